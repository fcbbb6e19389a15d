// Interface maintenance: the interface reactors, the per-VRF sets of
// interfaces under maintenance and the daemon's "MAINTENANCE_IF" entry.
#include <cctype>

#include "core/keyed_collection.h"
#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "maintenance/maint_log.h"
#include "maintenance/maintenance_reactors.h"
#include "root/root.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

using Machine = MaintenanceSm;

// The VRF's BGP instance, or null.
BgpConfigSm* instanceOf(const L3::VrfName& vrfName) {
  if (!bgpRoot) return nullptr;
  // The raw pointer does not keep the instance alive, so it is for use within the current call and
  // not for storing.
  if (vrfName.isDefault()) return bgpRoot->bgpConfigSm().ptr();
  if (!bgpRoot->vrfRootSm()) return nullptr;
  return bgpRoot->vrfRootSm()->bgpConfigSm(vrfName).ptr();
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Builds the key of the daemon's entry. A short name "Et3/1" becomes "et3_1", while "Vlan100"
// skips the shortening and becomes "vlan100". Entering and leaving must produce the same text, or
// the deletion would miss the entry.
std::string maintenanceIntfName(const Kavel::IntfId& intfId) {
  const std::string full = intfId.stringValue();
  if (full.compare(0, 4, "Vlan") == 0) return lowerCase(full);
  std::string name = lowerCase(intfId.shortName());
  for (char& c : name)
    if (c == '/') c = '_';
  // The daemon's key is never empty.
  return name.empty() ? std::string("0") : name;
}

// --- The VRF of an interface ---------------------------------------------------------

L3::VrfName Machine::getIntfVrfName(const Kavel::IntfId& intfId) const {
  CORVEX_TRACE(8, this, "intfId: " << intfId);
  Vyr::Ptr<const Ip::IpIntfStatus> ip = in_.ipStatus ? in_.ipStatus->ipIntfStatus(intfId) : nullptr;
  Vyr::Ptr<const Ip6::IntfStatus> ip6 = in_.ip6Status ? in_.ip6Status->intf(intfId) : nullptr;
  // When both families know the interface but disagree on the VRF, the mismatch is only logged and
  // the IPv4 answer is used.
  if (ip && ip6) {
    if (ip->vrf() != ip6->vrf()) {
      CORVEX_TRACE(5, this,
                   "intfId: " << intfId << " vrfName mismatch"
                              << " vrfNameIp: " << ip->vrf() << " vrfNameIp6: " << ip6->vrf());
      CORVEX_MAINT_LOG(0,
                       ({"getIntfVrfName", " intfId: ", Brisklog::arg, " vrfName mismatch ",
                         "vrfNameIp: ", Brisklog::arg, " vrfNameIp6: ", Brisklog::arg}),
                       intfId, ip->vrf(), ip6->vrf());
    }
    return ip->vrf();
  }
  if (ip) return ip->vrf();
  if (ip6) return ip6->vrf();
  CORVEX_TRACE(5, this, "intfId: " << intfId << " has no ipIntfStatus or ip6IntfStatus");
  CORVEX_MAINT_LOG(
      2, ({"getIntfVrfName", " intfId: ", Brisklog::arg, " has no ipIntfStatus or ip6IntfStatus "}), intfId);
  // The empty name means the VRF is unknown; processMaintenance and handleIntfToGroupDel stop on
  // it.
  return L3::VrfName();
}

// --- Applying one interface ------------------------------------------------------------

void Machine::processIntfMaintenanceMode(const Kavel::IntfId& intfId, Maintenance::Unit::MaintenanceOp op,
                                         const L3::VrfName& vrfName, bool leftVrf) {
  CORVEX_TRACE(8, this, "intfId " << intfId << " maintOp " << op << " vrfName " << vrfName);
  CORVEX_MAINT_LOG(4,
                   ({"processIntfMaintenanceMode", " intfId=", Brisklog::arg, " maintOp=", Brisklog::arg,
                     " vrfName=", Brisklog::arg}),
                   intfId, op, vrfName);
  // Other operations return before the set or the daemon is touched.
  if (op != Maint::enter && op != Maint::exit) {
    CORVEX_TRACE(5, this, "Maintenance op " << op << " not supported");
    return;
  }
  BgpConfigSm* instance = instanceOf(vrfName);

  // This creates the set if the VRF has none, even for an exit. The exit branch drops a set that
  // ends up empty, so an exit for a VRF without entries leaves nothing behind.
  const Vyr::Ptr<VrfIntf> set = intfsUnderMaintenanceIs(vrfName);
  if (op == Maint::enter) {
    set->intfIs(intfId, true);
  } else {
    set->intfDel(intfId);
    if (set->intfColl().size() == 0) intfsUnderMaintenanceDel(vrfName);
  }

  // The set above is updated even without a running instance, but the daemon entry is sent only
  // with one. The operation is not passed on: doIntfMaintenanceMode derives enter or exit again
  // from the group entry, and only leftVrf forces an exit.
  if (instance && instance->realConfig()) {
    doIntfMaintenanceMode(intfId, vrfName, leftVrf);
  } else {
    CORVEX_TRACE(5, this, "No BgpConfigSm or realConfig found " << intfId << " vrfName " << vrfName);
    CORVEX_MAINT_LOG(
        2, ({"No BgpConfigSm or realConfig found for intfId=", Brisklog::arg, " vrfName=", Brisklog::arg}),
        intfId, vrfName);
  }
}

// Writes or deletes the interface's daemon entry in one VRF. The operation is executed here but
// not committed; processMaintenance, handleIntfToGroupDel and maintExitOnVrfDelete commit once
// this has returned.
void Machine::doIntfMaintenanceMode(Kavel::IntfId intfId, L3::VrfName vrfName, bool forceExit) {
  CORVEX_TRACE(8, this, "Interface " << intfId << " vrf " << vrfName);
  // The entry follows the interface's group entry and profile now.
  Maintenance::Profile::ProfileKey key;
  // With forceExit the key stays at its default, which means deletion below. An interface that
  // moves from VRF red to blue may still have a profile selected, and without the flag its entry
  // in red would be written again instead of removed.
  if (!forceExit && vyrIntfToGroupDir_ && vyrIntfToGroupDir_->watched()) {
    if (Vyr::Ptr<const IntfMaintenance::IntfToGroup> entry =
            vyrIntfToGroupDir_->watched()->intfToGroup(intfId))
      key = Maint::bgpProfileKey(*entry);
  }
  const bool enter = key != Maintenance::Profile::ProfileKey();
  Vyr::String8 routeMap;
  // The default profile and a profile without a configuration both leave the route map empty. The
  // interface still enters maintenance, because the key alone decides that.
  if (enter && key.name != Maint::defaultProfileName) {
    if (Vyr::Ptr<const BgpMaintenanceProfile::Config> profile = bgpProfileConfig(key.name))
      routeMap = profile->routeMapInOut();
  }
  const std::string intfName = maintenanceIntfName(intfId);

  // The path names the entry by VRF and interface name, so a deletion needs no value.
  Vyr::Ptr<Rib::NuvTagArray> path = getNuvRootPath(vrfName);
  path->doPushPath(Nuv::Path::bgpInstance);
  path->doPushString(Nuv::Path::maintenanceIntf, intfName);
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("MAINTENANCE_IF", path);
  if (!enter) {
    CORVEX_MAINT_LOG(5, ({"doIntfMaintenanceMode", "Exit maintenance intf=", Brisklog::arg}), intfName);
    op->deletionIs(true);
  } else {
    CORVEX_MAINT_LOG(5,
                     ({"doIntfMaintenanceMode", " Putting intf=", Brisklog::arg, " in maintenance",
                       " applied route-map=", Brisklog::arg}),
                     intfName, routeMap);
    op->value()->doPushString(Nuv::MaintenanceIntf::intfName, intfName);
    op->value()->doPushString(Nuv::MaintenanceIntf::routeMap, routeMap);
  }
  op->doExecute();
}

// --- The per-VRF sets ------------------------------------------------------------------

Vyr::Ptr<VrfIntf> Machine::intfsUnderMaintenance(const L3::VrfName& vrfName) const {
  const Vyr::Ptr<VrfIntf>* v = intfsUnderMaintenance_.find(vrfName);
  return v ? *v : nullptr;
}

Vyr::Ptr<VrfIntf> Machine::intfsUnderMaintenanceIs(const L3::VrfName& vrfName) {
  // An existing set is returned as it is, so the interfaces already recorded in it are kept.
  if (Vyr::Ptr<VrfIntf> held = intfsUnderMaintenance(vrfName)) return held;
  Vyr::Ptr<VrfIntf> set = Vyr::make<VrfIntf>(vrfName);
  intfsUnderMaintenance_.insertOrAssign(vrfName, set);
  return set;
}

Vyr::Ptr<VrfIntf> Machine::intfsUnderMaintenanceDel(const L3::VrfName& vrfName) {
  // Taken before the erase so that the caller still gets the removed set; null when the VRF had
  // none.
  Vyr::Ptr<VrfIntf> held = intfsUnderMaintenance(vrfName);
  intfsUnderMaintenance_.erase(vrfName);
  return held;
}

// --- The interface reactors ------------------------------------------------------------

Vyr::Ptr<Machine::VyrIntfToGroup> Machine::vyrIntfToGroup(const Kavel::IntfId& intfId) const {
  return member(intfToGroup_, intfId);
}

Vyr::Ptr<const IntfMaintenance::IntfToGroup> Machine::intfToGroup(const Kavel::IntfId& intfId) const {
  return memberEntity(intfToGroup_, intfId);
}

// Creating a member has effects beyond the collection: the reactor's constructor applies the
// current selection and may send and commit a daemon change.
void Machine::intfToGroupIs(const Vyr::Ptr<const IntfMaintenance::IntfToGroup>& entry) {
  memberIsMade<VyrIntfToGroup>(
      intfToGroup_, entry, this, notificationActive_,
      [](const IntfMaintenance::IntfToGroup& e) { return e.intfId(); }, noStartUp, "MaintenanceSm",
      "intfToGroup");
}

Vyr::Ptr<const IntfMaintenance::IntfToGroup> Machine::intfToGroupDel(const Kavel::IntfId& intfId) {
  return memberDel(intfToGroup_, intfId);
}

void Machine::intfToGroupDelAll() {
  // Goes over the keys and not the members, since each step removes one from the collection.
  for (const Kavel::IntfId& k : intfToGroup_.keys()) intfToGroupDel(k);
}

Machine::VyrIntfToGroup::VyrIntfToGroup(const Vyr::Ptr<const IntfMaintenance::IntfToGroup>& entry,
                                        MaintenanceSm* sm)
    : MaintGroupEntryReactor(entry, sm) {
  handleInitialized();
}

// The reactor's end counts as the group entry's removal, so the interface's exit is attempted from
// here too.
Machine::VyrIntfToGroup::~VyrIntfToGroup() { vyrDoZombieReactors(true); }

void Machine::VyrIntfToGroup::handleInitialized() {
  CORVEX_TRACE(8, this, "");
  // Ensures that the selection is applied as a start-up step only once; the flag is set after the
  // selection has been handled.
  if (initialized()) return;
  CORVEX_MAINT_LOG(4, ({"VyrIntfToGroup::", "handleInitialized", " called for intf=", Brisklog::arg}),
                   intfId());
  handleSelectedProfile();
  initializedIs(true);
}

void Machine::VyrIntfToGroup::vyrDoZombieReactors(bool zombie) {
  // The exit runs only when retire() reports that this call is the one to act on.
  if (retire(zombie)) handleIntfToGroupDel();
}

void Machine::VyrIntfToGroup::handleSelectedProfile(Maintenance::Profile::ProfileType type) {
  CORVEX_TRACE(8, this, "profileType " << type);
  if (!watched() || !owner()) return;
  const Maintenance::Profile::ProfileKey key = watched()->selectedProfile(type);
  // Under this cause nothing is applied here. When the cause changes to causeReevaluate,
  // handleProfileChangeCause goes through the selection again and applies it.
  if (watched()->profileChangeCause() == Maint::causeStage) {
    CORVEX_TRACE(5, this,
                 "Deferring to active stage processing"
                     << " intfId " << intfId() << " profileKey " << key);
    CORVEX_MAINT_LOG(
        5, ({"Deferring to active stage processing intfId: ", Brisklog::arg, " profileKey ", Brisklog::arg}),
        intfId(), key);
    return;
  }
  processMaintenance(key);
}

void Machine::VyrIntfToGroup::handleSelectedProfile() {
  CORVEX_TRACE(8, this, "");
  if (!watched()) return;
  // The pointer is held for the whole walk, because handling a type can reach the daemon and the
  // entry has to outlast that.
  const Vyr::Ptr<const IntfMaintenance::IntfToGroup> entry = watchedPtr();
  for (const Maintenance::Profile::ProfileType& type : entry->selectedProfileColl().keys())
    handleSelectedProfile(type);
}

void Machine::VyrIntfToGroup::handleProfileChangeCause() {
  if (!watched()) return;
  const Maintenance::ProfileChangeCause cause = watched()->profileChangeCause();
  CORVEX_TRACE(8, this, " intfId " << intfId() << " profileChangeCause " << cause);
  CORVEX_MAINT_LOG(
      4, ({"handleProfileChangeCause", " intfId=", Brisklog::arg, " profileChangeCause=", Brisklog::arg}),
      intfId(), cause);
  if (cause != Maint::causeReevaluate) return;
  // With nothing selected the walk over the types would do nothing and an interface under
  // maintenance would stay there. Handling the BGP type directly still reaches processMaintenance,
  // where a default key becomes an exit.
  if (watched()->selectedProfileSize() > 0)
    handleSelectedProfile();
  else
    handleSelectedProfile(Maint::bgpProfileType);
}

// Turns a profile key into an enter or exit in the interface's present VRF and commits it.
// Repeating it is expected: selection changes, re-evaluation and VRF tracking all end here.
void Machine::VyrIntfToGroup::processMaintenance(const Maintenance::Profile::ProfileKey& key) {
  CORVEX_TRACE(8, this, "intfId: " << intfId() << " profileKey: " << key);
  MaintenanceSm* sm = owner();
  if (!sm) return;
  const L3::VrfName vrfName = sm->getIntfVrfName(intfId());
  // Without a VRF there is no entry to address. Nothing is remembered for later; when a VRF's
  // status lists the interface, updateVrfInfo calls this method again.
  if (vrfName.empty()) {
    CORVEX_MAINT_LOG(0, ({"processMaintenance", " vrfName is empty for intfId=", Brisklog::arg}), intfId());
    return;
  }
  // A default-constructed key stands for no BGP profile and so for leaving maintenance.
  const Maintenance::Unit::MaintenanceOp op =
      key == Maintenance::Profile::ProfileKey() ? Maint::exit : Maint::enter;
  sm->processIntfMaintenanceMode(intfId(), op, vrfName);
  Rib::NuvCommit::doCommit();
}

void Machine::VyrIntfToGroup::handleIntfToGroupDel() {
  CORVEX_TRACE(8, this, "intfId: " << intfId());
  CORVEX_MAINT_LOG(4, ({"handleIntfToGroupDel", " called for intfId=", Brisklog::arg}), intfId());
  MaintenanceSm* sm = owner();
  if (!sm) return;
  // A replaced machine leaves the interface to its successor when that one
  // follows the interface too; else the entry goes whatever its selection
  // says, as a fresh start on the successor's inputs never sends it.
  const bool replaced = sm->successor() != nullptr;
  // Both machines would address the same daemon entry, so an exit sent from here could remove what
  // the successor has put there.
  if (replaced && sm->successor()->vyrIntfToGroup(intfId())) return;
  const L3::VrfName vrfName = sm->getIntfVrfName(intfId());
  if (vrfName.empty()) return;
  // With a successor the exit is forced. Without one, doIntfMaintenanceMode looks the interface up
  // again: a group entry gone from the directory gives the default key and therefore a deletion.
  sm->processIntfMaintenanceMode(intfId(), Maint::exit, vrfName, replaced);
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
