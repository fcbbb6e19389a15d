// Interface VRF tracking: one reactor per VRF and family follows the
// interfaces listed in that VRF's status; an interface added there has its
// selection applied again, one removed leaves maintenance in that VRF once
// neither family lists it there.
#include "core/keyed_collection.h"
#include "core/trace.h"
#include "maintenance/maint_log.h"
#include "maintenance/maintenance_reactors.h"
#include "rib/nuv.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

using Machine = MaintenanceSm;

// Whether a VRF's status of one family lists the interface with an object.
bool listsIntf(const Ip::VrfIpIntfStatus& status, const Kavel::IntfId& intfId) {
  // A key whose object is null counts as not listed, so an entry without an object cannot hold an
  // interface in the VRF.
  return static_cast<bool>(status.ipIntfStatus(intfId));
}
bool listsIntf(const Ip6::VrfIp6IntfStatus& status, const Kavel::IntfId& intfId) {
  return static_cast<bool>(status.ip6IntfStatus(intfId));
}
// The keys may include some without an object, which is why the walks below also ask listsIntf.
std::vector<Kavel::IntfId> intfsOf(const Ip::VrfIpIntfStatus& status) {
  return status.ipIntfStatusColl().keys();
}
std::vector<Kavel::IntfId> intfsOf(const Ip6::VrfIp6IntfStatus& status) {
  return status.ip6IntfStatusColl().keys();
}

// A VRF status that left: its interfaces leave maintenance there.
template <class Status>
void exitIntfsOfVrf(MaintenanceSm& sm, const Vyr::Ptr<const Status>& status) {
  // Nothing was held under that VRF name, so there is nothing to leave.
  if (!status) return;
  // Walks the departed status only to learn which interfaces it had. Whether each one really
  // leaves is decided in maintExitOnVrfDelete from the machine's current inputs.
  for (const Kavel::IntfId& intfId : intfsOf(*status))
    if (listsIntf(*status, intfId)) sm.maintExitOnVrfDelete(intfId, status->vrfName());
}

}  // namespace

// Asks the machine's status inputs, not its reactors, so the answer does not depend on which
// reactors exist at the moment. One family listing the interface is enough.
bool Machine::vrfListsIntf(const L3::VrfName& vrfName, const Kavel::IntfId& intfId) const {
  if (in_.ipStatus)
    if (Vyr::Ptr<const Ip::VrfIpIntfStatus> s = in_.ipStatus->vrfIpIntfStatus(vrfName))
      if (listsIntf(*s, intfId)) return true;
  if (in_.ip6Status)
    if (Vyr::Ptr<const Ip6::VrfIp6IntfStatus> s = in_.ip6Status->vrfIp6IntfStatus(vrfName))
      if (listsIntf(*s, intfId)) return true;
  return false;
}

// Applies the interface's selection again after a VRF has listed it. The given VRF name only goes
// to the log; processMaintenance finds the VRF through getIntfVrfName, where IPv4 comes first.
void Machine::updateVrfInfo(const Kavel::IntfId& intfId, const L3::VrfName& vrfName) {
  CORVEX_TRACE(8, this, "vrfName: " << vrfName << " intfId: " << intfId);
  CORVEX_MAINT_LOG(4, ({"updateVrfInfo", " vrfName: ", Brisklog::arg, "intfId: ", Brisklog::arg}), vrfName,
                   intfId);
  Vyr::Ptr<VyrIntfToGroup> reactor = vyrIntfToGroup(intfId);
  // An interface in no group has no selection to apply. If its group entry arrives later, the new
  // reactor applies the selection itself, so the order of the two events does not matter.
  if (!reactor || !reactor->watched()) {
    CORVEX_TRACE(5, this, "intfToGroup is not present for " << intfId);
    CORVEX_MAINT_LOG(2, ({"updateVrfInfo", " intfToGroup is not present for ", Brisklog::arg}), intfId);
    return;
  }
  reactor->processMaintenance(Maint::bgpProfileKey(*reactor->watched()));
}

// Reached when one family drops the interface and when a whole VRF status goes away, possibly once
// for each family.
void Machine::maintExitOnVrfDelete(const Kavel::IntfId& intfId, const L3::VrfName& vrfName) {
  CORVEX_TRACE(8, this, "vrfName: " << vrfName << " intfId: " << intfId);
  CORVEX_MAINT_LOG(4, ({"maintExitOnVrfDelete", " vrfName: ", Brisklog::arg, " intfId: ", Brisklog::arg}),
                   vrfName, intfId);
  // If IPv4 drops the interface from VRF red while IPv6 still lists it there, the entry in red
  // stays. When IPv6 drops it too, this check fails and the exit goes out.
  if (vrfListsIntf(vrfName, intfId)) {
    CORVEX_TRACE(8, this, "intf " << intfId << " still has an address in vrf " << vrfName);
    CORVEX_MAINT_LOG(5,
                     ({"maintExitOnVrfDelete", " atleast one of ip or ipv6 address is present",
                       " for intf: ", Brisklog::arg, " vrf: ", Brisklog::arg}),
                     intfId, vrfName);
    return;
  }
  // The interface is gone from the VRF: its entry there is deleted, whatever
  // its selection says (that applies in the VRF it joins).
  processIntfMaintenanceMode(intfId, Maint::exit, vrfName, true);
  Rib::NuvCommit::doCommit();
}

// --- The per-VRF reactors ------------------------------------------------------------------

template <class Status, class IntfStatus>
void MaintVrfIntfStatus<Status, IntfStatus>::handleIntfStatus(const Kavel::IntfId& intfId) {
  // Serves additions and removals alike: the status is read afresh, and what it lists now decides,
  // not what the callback was raised for.
  const L3::VrfName vrf = vrfName();
  CORVEX_TRACE(8, this, "vrfName: " << vrf << " intfId: " << intfId);
  CORVEX_MAINT_LOG(4, ({Brisklog::arg, " vrfName: ", Brisklog::arg, " intfId: ", Brisklog::arg}),
                   handlerName(), vrf, intfId);
  MaintenanceSm* sm = this->owner();
  // Without a machine or a status, "not listed" cannot be told from "unknown", so no exit is sent.
  if (!sm || !this->watched()) return;
  if (listsIntf(*this->watched(), intfId))
    sm->updateVrfInfo(intfId, vrf);
  else
    sm->maintExitOnVrfDelete(intfId, vrf);
}

template <class Status, class IntfStatus>
void MaintVrfIntfStatus<Status, IntfStatus>::handleInitialized() {
  MaintenanceSm* sm = this->owner();
  const bool smInitialized = sm && sm->initialized();
  CORVEX_TRACE(8, this,
               "vrfName: " << vrfName() << " MaintenanceSm::initialized=" << smInitialized
                           << " initialized=" << initialized_);
  // The walk must not be repeated, since it would apply and commit every listed interface's
  // selection again.
  if (initialized_) return;
  CORVEX_MAINT_LOG(4,
                   ({Brisklog::arg, "handleInitialized", " vrfName: ", Brisklog::arg,
                     " MaintenanceSm::initialized=", Brisklog::arg, " initialized=", Brisklog::arg}),
                   className(), vrfName(), static_cast<int>(smInitialized), static_cast<int>(initialized_));
  // The first walk: every interface already in the VRF's status of this
  // family counts as just added.
  if (sm && this->watched()) {
    // Held so that the status being walked outlives the loop, whose handlers reach into the
    // machine and commit. With two interfaces listed and only one in a group, one selection is
    // applied and the other interface is skipped in updateVrfInfo.
    const Vyr::Ptr<const Status> status = this->watchedPtr();
    for (const Kavel::IntfId& intfId : intfsOf(*status))
      if (listsIntf(*status, intfId)) handleIntfStatus(intfId);
  }
  // Set only after the walk, so the reactor does not count as initialized while listed interfaces
  // are still being handled.
  initializedIs(true);
}

// The member bodies are in this source file, so code elsewhere links against these two
// instantiations. Another address family would need a line here and its own listsIntf and intfsOf
// overloads.
template class MaintVrfIntfStatus<Ip::VrfIpIntfStatus, Ip::IpIntfStatus>;
template class MaintVrfIntfStatus<Ip6::VrfIp6IntfStatus, Ip6::IntfStatus>;

Machine::VyrVrfIpIntfStatus::VyrVrfIpIntfStatus(const Vyr::Ptr<const Ip::VrfIpIntfStatus>& status,
                                                MaintenanceSm* sm)
    : MaintVrfIntfStatus(status, sm) {
  // The first walk runs during construction and reads the machine's inputs and group reactors, so
  // those have to be usable by then.
  handleInitialized();
}

Machine::VyrVrfIp6IntfStatus::VyrVrfIp6IntfStatus(const Vyr::Ptr<const Ip6::VrfIp6IntfStatus>& status,
                                                  MaintenanceSm* sm)
    : MaintVrfIntfStatus(status, sm) {
  handleInitialized();
}

// --- The collections ------------------------------------------------------------------------

void Machine::vrfIpIntfStatusIs(const Vyr::Ptr<const Ip::VrfIpIntfStatus>& status) {
  memberIsMade<VyrVrfIpIntfStatus>(
      vrfIpIntfStatus_, status, this, notificationActive_,
      [](const Ip::VrfIpIntfStatus& e) { return e.vrfName(); }, noStartUp, "MaintenanceSm",
      "vrfIpIntfStatus");
}

// Both families keep separate collections under the same VRF names, so a VRF with IPv4 and IPv6
// has two reactors that may report the same interface.
void Machine::vrfIp6IntfStatusIs(const Vyr::Ptr<const Ip6::VrfIp6IntfStatus>& status) {
  memberIsMade<VyrVrfIp6IntfStatus>(
      vrfIp6IntfStatus_, status, this, notificationActive_,
      [](const Ip6::VrfIp6IntfStatus& e) { return e.vrfName(); }, noStartUp, "MaintenanceSm",
      "vrfIp6IntfStatus");
}

Vyr::Ptr<const Ip::VrfIpIntfStatus> Machine::vrfIpIntfStatusDel(const L3::VrfName& vrfName) {
  // The reactor is removed before the exits are sent, and the returned pointer keeps the status
  // readable for the walk that follows.
  const Vyr::Ptr<const Ip::VrfIpIntfStatus> status = memberDel(vrfIpIntfStatus_, vrfName);
  exitIntfsOfVrf(*this, status);
  return status;
}

Vyr::Ptr<const Ip6::VrfIp6IntfStatus> Machine::vrfIp6IntfStatusDel(const L3::VrfName& vrfName) {
  const Vyr::Ptr<const Ip6::VrfIp6IntfStatus> status = memberDel(vrfIp6IntfStatus_, vrfName);
  // An interface that the IPv4 status still lists in this VRF remains under maintenance; only
  // those listed by neither family lose their entry.
  exitIntfsOfVrf(*this, status);
  return status;
}

// --- The status reactors ----------------------------------------------------------------------

}  // namespace Corvex
