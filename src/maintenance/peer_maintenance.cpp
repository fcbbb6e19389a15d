// Peer maintenance: the per-VRF and per-peer reactors on the BGP peers'
// maintenance-group entries, the peers' maintenance records, and the hand-over
// to the instance's per-neighbor reactor.
#include "core/keyed_collection.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "maintenance/maint_log.h"
#include "maintenance/maintenance_reactors.h"
#include "neighbor/neighbor_config.h"
#include "rib/nuv.h"
#include "root/root.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

using Machine = MaintenanceSm;
using Peer = MaintenanceSm::VyrBgpNeighborToGroup;

// The default VRF's instance hangs directly off the root, the others are looked up by name in the
// VRF root. Null while the root, the VRF root or the instance does not exist, so callers check
// before use.
BgpConfigSm* instanceOf(const L3::VrfName& vrfName) {
  if (!bgpRoot) return nullptr;
  if (vrfName.isDefault()) return bgpRoot->bgpConfigSm().ptr();
  if (!bgpRoot->vrfRootSm()) return nullptr;
  return bgpRoot->vrfRootSm()->bgpConfigSm(vrfName).ptr();
}

// A peer key in the trace file: the address, the group's name, or "Unknown".
std::string peerLogText(const Routing::Bgp::PeerConfigKey& key) {
  if (key.kind() == Routing::Bgp::peerIpv4 || key.kind() == Routing::Bgp::peerIpv6) return key.stringValue();
  if (key.isPeerGroup()) return key.name();
  return "Unknown";
}

// What a peer's entry asks for.
struct PeerDecision {
  // The defaults are the decision to leave: a peer without an entry, or whose entry selects no
  // profile, keeps enter false, an empty route map and present false.
  bool enter = false;
  Vyr::String8 routeMap;
  // Tells a route map taken from a profile, even an empty one, from having none. When false, a
  // neighbor that belongs to a peer group takes its group's route map instead on entering.
  bool present = false;
};

}  // namespace

// For callers that do not hold the record, such as the stage processing: null makes the other
// overload look it up.
void Machine::processPeerMaintenanceMode(const Routing::Bgp::PeerConfigKey& peerKey,
                                         Maintenance::Unit::MaintenanceOp op, const L3::VrfName& vrfName) {
  processPeerMaintenanceMode(peerKey, op, vrfName, nullptr);
}

// Works out the peer's state from its entry in the directory and writes it first to the record,
// then to the neighbor. The op reaches just the trace and the log: called with Maint::exit for a
// peer whose entry still selects a profile, this still puts the neighbor into maintenance. Nothing
// is committed here, so the caller commits and can cover many peers at once.
void Machine::processPeerMaintenanceMode(const Routing::Bgp::PeerConfigKey& peerKey,
                                         Maintenance::Unit::MaintenanceOp op, const L3::VrfName& vrfName,
                                         VyrBgpNeighborToGroup* record) {
  CORVEX_TRACE(8, this, "peerKey " << peerKey << " maintOp " << op << " vrfName " << vrfName);
  CORVEX_MAINT_LOG(4,
                   ({"processPeerMaintenanceMode", " peerKey=", Brisklog::arg, " maintOp=", Brisklog::arg,
                     " vrfName=", Brisklog::arg}),
                   peerLogText(peerKey), op, vrfName);
  const BgpMaintenance::VrfBgpNeighborToGroupDir* input =
      vyrVrfNeighborToGroupDir_ ? vyrVrfNeighborToGroupDir_->watched() : nullptr;
  Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir> vrfDir =
      input ? input->vrfBgpNeighborToGroup(vrfName) : nullptr;
  // Without the VRF's directory neither the record nor the neighbor is touched. The deletion of a
  // whole VRF therefore goes through doPeerMaintenanceExit() instead.
  if (!vrfDir) {
    CORVEX_TRACE(5, this, "VrfName " << vrfName << " is not found in vrfBgpNeighborToGroup mapping");
    return;
  }

  PeerDecision d;
  if (Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup> entry = vrfDir->bgpNeighborToGroup(peerKey)) {
    const Maintenance::Profile::ProfileKey key = Maint::bgpProfileKey(*entry);
    // A default-constructed key means that no profile is selected, which is the decision to leave.
    if (key != Maintenance::Profile::ProfileKey()) {
      d.enter = true;
      // The default profile, or a name the profile directory does not hold, still enters
      // maintenance, but with present false and no route map. A named profile that is found, with
      // route map RM1 say, gives enter true, present true and RM1.
      if (key.name != Maint::defaultProfileName) {
        if (Vyr::Ptr<const BgpMaintenanceProfile::Config> profile = bgpProfileConfig(key.name)) {
          d.routeMap = profile->routeMapInOut();
          d.present = true;
        }
      }
    }
  }

  // The record is written before the neighbor is triggered. A member told to exit looks up its
  // group's record and goes back to maintenance if that still says so, so a group's exit handed on
  // ahead of this write would be undone by its own members.
  if (!record) record = getVyrBgpNeighborToGroup(vrfName, peerKey);
  if (record) {
    record->underMaintenanceIs(d.enter);
    record->maintRouteMapIs(d.routeMap);
    record->maintRouteMapPresentIs(d.present);
  }

  BgpConfigSm* instance = instanceOf(vrfName);
  Vyr::Ptr<BgpConfigSm::VyrNeighborConfig> neighbor =
      instance ? instance->vyrNeighborConfig(peerKey) : nullptr;
  // The record above already holds the decision, so a neighbor built later finds it in
  // handleMaintInitialized() and enters maintenance then.
  if (!neighbor) {
    CORVEX_TRACE(5, this, "No BgpConfigSm/VyrNeighborConfig found for " << peerKey << " vrfName " << vrfName);
    CORVEX_MAINT_LOG(
        2, ({"No BgpConfigSm/VyrNeighborConfig found for ", Brisklog::arg, " vrfName ", Brisklog::arg}),
        peerLogText(peerKey), vrfName);
    return;
  }
  // The trigger comes last because maintTriggerIs() runs the handler at once, and the handler
  // reads the op and the route map set here. It is flipped rather than set, since an unchanged
  // value is ignored: false becomes true now and false again next time, so the same op sent twice
  // still runs twice.
  neighbor->maintRouteMapPresentIs(d.present);
  neighbor->maintRouteMapIs(d.routeMap);
  neighbor->maintOpIs(d.enter ? Maint::enter : Maint::exit);
  neighbor->maintTriggerIs(!neighbor->maintTrigger());
}

// Sends the exit without asking the directory or changing the record, for peers whose state can no
// longer be read from an entry. The neighbor may still stay in maintenance when its peer group's
// record is under maintenance. The caller commits.
void Machine::doPeerMaintenanceExit(const Routing::Bgp::PeerConfigKey& peerKey, const L3::VrfName& vrfName) {
  CORVEX_TRACE(8, this, "peerKey " << peerKey << " vrfName " << vrfName);
  BgpConfigSm* instance = instanceOf(vrfName);
  Vyr::Ptr<BgpConfigSm::VyrNeighborConfig> neighbor =
      instance ? instance->vyrNeighborConfig(peerKey) : nullptr;
  if (!neighbor) return;
  neighbor->maintRouteMapPresentIs(false);
  neighbor->maintRouteMapIs("");
  neighbor->maintOpIs(Maint::exit);
  neighbor->maintTriggerIs(!neighbor->maintTrigger());
}

// Null when either the VRF or the peer has no reactor. The result is a plain pointer that keeps
// nothing alive, so use it at once and do not store it.
Machine::VyrBgpNeighborToGroup* Machine::getVyrBgpNeighborToGroup(
    const L3::VrfName& vrfName, const Routing::Bgp::PeerConfigKey& peerKey) const {
  CORVEX_TRACE(8, this, "vrfName: " << vrfName << " peerKey: " << peerKey);
  // Also during the construction: a static peer group's members look up
  // their group's record while the start-up hands the group over.
  const Vyr::Ptr<VyrVrfNeighborToGroup>* vrf = vrfNeighborToGroup_.find(vrfName);
  if (!vrf) return nullptr;
  return (*vrf)->vyrBgpNeighborToGroup(peerKey).ptr();
}

// --- The per-VRF reactors -----------------------------------------------------------------

void Machine::vrfNeighborToGroupIs(const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir>& dir) {
  // Its peers only once it is in the collection, so that each record is
  // found while they start.
  memberIsMade<VyrVrfNeighborToGroup>(
      vrfNeighborToGroup_, dir, this, true,
      [](const BgpMaintenance::BgpNeighborToGroupDir& d) { return d.vrfName(); },
      [](const Vyr::Ptr<VyrVrfNeighborToGroup>& r) { r->upkeep(); }, "MaintenanceSm", "vrfNeighborToGroup");
}

Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir> Machine::vrfNeighborToGroupDel(
    const L3::VrfName& vrfName) {
  return memberDel(vrfNeighborToGroup_, vrfName);
}

void Machine::vrfNeighborToGroupDelAll() {
  // Goes over the keys and not the entries, as each pass takes an entry out of the collection.
  for (const L3::VrfName& k : vrfNeighborToGroup_.keys()) vrfNeighborToGroupDel(k);
}

Machine::VyrVrfNeighborToGroup::VyrVrfNeighborToGroup(
    const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir>& dir, MaintenanceSm* sm)
    : Reactor(dir, sm) {}

// The peers are retired while they still have their owner, as their deletion handling goes through
// the state machine. The owner is cleared after that, so that a peer still held elsewhere does not
// point to a destroyed object.
Machine::VyrVrfNeighborToGroup::~VyrVrfNeighborToGroup() {
  vyrDoZombieReactors(true);
  for (auto& [k, r] : bgpNeighborToGroup_) r->ownerIs(nullptr);
  bgpNeighborToGroup_.clear();
}

// Another directory object may hold other peers altogether, so the whole collection is compared
// again.
void Machine::VyrVrfNeighborToGroup::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { upkeep(); });
}

namespace {

// The returned function refers to the directory without holding it, so it must not outlive the
// directory.
auto peerEntryOf(const BgpMaintenance::BgpNeighborToGroupDir& dir) {
  return [&dir](const Routing::Bgp::PeerConfigKey& k) { return dir.bgpNeighborToGroup(k); };
}

}  // namespace

// A change of one peer's entry: whether the reactor is made or deleted follows from what the
// directory holds for the key now, not from the kind of change.
void Machine::VyrVrfNeighborToGroup::onBgpNeighborToGroup(const Routing::Bgp::PeerConfigKey& peerKey) {
  if (!live() || !watched()) return;
  upkeepKey(
      peerKey, peerEntryOf(*watched()), [this](const auto& entry) { bgpNeighborToGroupIs(entry); },
      [this](const Routing::Bgp::PeerConfigKey& k) { bgpNeighborToGroupDel(k); });
}

// No key is given here, so all peers are gone through.
void Machine::VyrVrfNeighborToGroup::onBgpNeighborToGroupvyrImmediate() {
  if (live()) upkeep();
}

void Machine::VyrVrfNeighborToGroup::vyrDoZombieReactors(bool zombie) {
  if (!retire(zombie)) return;
  // Each peer is looked up again in case an earlier retirement took it out, and a pointer of its
  // own keeps it alive until its retirement is done.
  for (const Routing::Bgp::PeerConfigKey& k : bgpNeighborToGroup_.keys())
    if (Vyr::Ptr<VyrBgpNeighborToGroup>* r = bgpNeighborToGroup_.find(k))
      Vyr::Ptr<VyrBgpNeighborToGroup>(*r)->vyrDoZombieReactors(true);
}

void Machine::VyrVrfNeighborToGroup::hasNotificationActiveIs(bool active) {
  Reactor::hasNotificationActiveIs(active);
  for (auto& [k, r] : bgpNeighborToGroup_) r->hasNotificationActiveIs(active);
}

void Machine::VyrVrfNeighborToGroup::upkeep() {
  if (!watched()) return;
  // Held for the whole pass: peers start up during it, and the entry lookup refers to this
  // directory.
  const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir> dir = watchedPtr();
  upkeepAll(
      dir->bgpNeighborToGroupColl().keys(), peerEntryOf(*dir),
      [this](const auto& entry) { bgpNeighborToGroupIs(entry); },
      [this] { return bgpNeighborToGroup_.keys(); },
      [this](const Routing::Bgp::PeerConfigKey& k) { bgpNeighborToGroupDel(k); });
}

Vyr::Ptr<Peer> Machine::VyrVrfNeighborToGroup::vyrBgpNeighborToGroup(
    const Routing::Bgp::PeerConfigKey& peerKey) const {
  return member(bgpNeighborToGroup_, peerKey);
}

void Machine::VyrVrfNeighborToGroup::bgpNeighborToGroupIs(
    const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup>& entry) {
  // The start-up comes once the record can be found: a static peer group's
  // members read their group's record while it hands them over.
  memberIsMade<Peer>(
      bgpNeighborToGroup_, entry, this, true,
      [](const BgpMaintenance::BgpNeighborToGroup& e) { return e.peerKey(); },
      [](const Vyr::Ptr<Peer>& r) { r->handleInitialized(); }, "MaintenanceSm::VyrVrfNeighborToGroup",
      "bgpNeighborToGroup");
}

Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup> Machine::VyrVrfNeighborToGroup::bgpNeighborToGroupDel(
    const Routing::Bgp::PeerConfigKey& peerKey) {
  return memberDel(bgpNeighborToGroup_, peerKey);
}

void Machine::VyrVrfNeighborToGroup::bgpNeighborToGroupDelAll() {
  for (const Routing::Bgp::PeerConfigKey& k : bgpNeighborToGroup_.keys()) bgpNeighborToGroupDel(k);
}

// --- The per-peer reactors ------------------------------------------------------------------

Peer::VyrBgpNeighborToGroup(const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup>& entry,
                            VyrVrfNeighborToGroup* owner)
    : MaintGroupEntryReactor(entry, owner) {}

// A peer dropped without having been retired still goes through its deletion handling.
Peer::~VyrBgpNeighborToGroup() { vyrDoZombieReactors(true); }

void Peer::handleInitialized() {
  CORVEX_TRACE(8, this, "");
  // The start-up runs once; later changes come through the handlers below.
  if (initialized()) return;
  CORVEX_MAINT_LOG(
      4,
      ({"VyrVrfNeighborToGroup::VyrBgpNeighborToGroup::", "handleInitialized", " peerKey=", Brisklog::arg}),
      peerLogText(peerKey()));
  handleSelectedProfile();
  handleProfileChangeCause();
  initializedIs(true);
}

// Deleting the entry and tearing down the whole machine both end here;
// handleBgpNeighborToGroupDel() tells the two apart.
void Peer::vyrDoZombieReactors(bool zombie) {
  if (retire(zombie)) handleBgpNeighborToGroupDel();
}

void Peer::handleSelectedProfile(Maintenance::Profile::ProfileType type) {
  const L3::VrfName vrf = vrfName();
  CORVEX_TRACE(8, this, "peerKey " << peerKey() << " vrfName " << vrf);
  CORVEX_MAINT_LOG(4,
                   ({"VyrVrfNeighborToGroup::VyrBgpNeighborToGroup::", "handleSelectedProfile",
                     " peerKey=", Brisklog::arg, " vrfName=", Brisklog::arg}),
                   peerLogText(peerKey()), vrf);
  MaintenanceSm* sm = machine();
  if (!watched() || !sm) return;
  const Maintenance::Profile::ProfileKey key = watched()->selectedProfile(type);
  // A change made by a stage is left alone, with nothing written and nothing committed.
  // processStage() handles this peer together with the rest of its unit and then sets the
  // completion flag.
  if (watched()->profileChangeCause() == Maint::causeStage) {
    CORVEX_TRACE(5, this,
                 "Deferring to active stage processing"
                     << " vrfName " << vrf << " profileKey " << key.name);
    CORVEX_MAINT_LOG(
        5, ({"Deferring to active stage processing vrfName=", Brisklog::arg, " profileKey ", Brisklog::arg}),
        vrf, key);
    return;
  }
  // Derived from the given type for the trace and log; the called method reads the type-1
  // selection again and decides by that.
  const Maintenance::Unit::MaintenanceOp op =
      key == Maintenance::Profile::ProfileKey() ? Maint::exit : Maint::enter;
  // The record is this reactor's own: a neighbor rebuilt later takes it over.
  sm->processPeerMaintenanceMode(peerKey(), op, vrf, this);
  // The neighbor's handler executes its writes but does not commit them.
  Rib::NuvCommit::doCommit();
}

void Peer::handleSelectedProfile() {
  CORVEX_TRACE(8, this, "");
  if (!watched()) return;
  // Keeps the entry alive while its types are gone through, as each one runs the neighbor's
  // handlers and a commit.
  const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup> entry = watchedPtr();
  for (const Maintenance::Profile::ProfileType& type : entry->selectedProfileColl().keys())
    handleSelectedProfile(type);
}

void Peer::handleProfileChangeCause() {
  if (!watched()) return;
  const Maintenance::ProfileChangeCause cause = watched()->profileChangeCause();
  CORVEX_TRACE(8, this,
               " peerKey " << peerKey() << " vrfName " << vrfName() << " profileChangeCause " << cause);
  CORVEX_MAINT_LOG(4,
                   ({"handleProfileChangeCause", " peerKey=", Brisklog::arg, " vrfName=", Brisklog::arg,
                     " profileChangeCause=", Brisklog::arg}),
                   peerLogText(peerKey()), vrfName(), cause);
  // A re-evaluation runs the type-1 profile again even if the selection itself is unchanged. Other
  // causes need nothing here.
  if (cause == Maint::causeReevaluate) handleSelectedProfile(Maint::bgpProfileType);
}

void Peer::handleBgpNeighborToGroupDel() {
  CORVEX_TRACE(8, this, "");
  CORVEX_MAINT_LOG(
      4, ({"handleBgpNeighborToGroupDel", " vrfName: ", Brisklog::arg, " peerKey: ", Brisklog::arg}),
      vrfName(), peerLogText(peerKey()));
  // Without the state machine the neighbor cannot be reached, so its state stays as it is.
  MaintenanceSm* sm = machine();
  if (!sm) return;
  const L3::VrfName vrf = vrfName();
  if (const Vyr::Ptr<MaintenanceSm>& next = sm->successor()) {
    // A replaced machine: a peer its successor keeps a record of is the
    // successor's; any other that this one put into maintenance leaves it,
    // as a fresh start without its entry never puts it in.
    if (underMaintenance() && !next->getVyrBgpNeighborToGroup(vrf, peerKey())) {
      // The exit is sent directly, because the directory may still hold an entry that would keep
      // the peer in maintenance.
      sm->doPeerMaintenanceExit(peerKey(), vrf);
      Rib::NuvCommit::doCommit();
    }
    return;
  }
  // A machine going away puts no peer into maintenance that it did not have
  // there (a change left to a stage that has not come): its successor's
  // start-up, as a fresh start, applies the stages there are.
  if (sm->vyrZombie() && !underMaintenance()) return;
  const BgpMaintenance::VrfBgpNeighborToGroupDir* input =
      sm->vrfNeighborToGroupDir() ? sm->vrfNeighborToGroupDir().ptr() : nullptr;
  // With the VRF's directory gone, processPeerMaintenanceMode() would return before reaching the
  // neighbor, hence the direct exit.
  if (input && !input->vrfBgpNeighborToGroup(vrf) && !sm->vyrZombie()) {
    // The VRF's whole directory went: its peers leave maintenance as if
    // each entry had gone.
    sm->doPeerMaintenanceExit(peerKey(), vrf);
  } else {
    // If just this entry went, the lookup finds nothing and the peer leaves. On a teardown the
    // entry can still be there: a peer that selects a profile is then sent enter again and stays
    // in maintenance, despite the op given here.
    sm->processPeerMaintenanceMode(peerKey(), Maint::exit, vrf);
  }
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
