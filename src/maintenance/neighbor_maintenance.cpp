// The per-neighbor reactor's side of maintenance mode: the trigger handler
// that writes the neighbor's "NeighborMaintMode" entry (or hands the state
// on to a static peer group's members), and the take-over, at the reactor's
// construction, of a maintenance state the peer or its group already has.
// Neither commits.
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "maintenance/maintenance_reactors.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "rib/nuv.h"
#include "root/root.h"

namespace Corvex {

using R = BgpConfigSm::VyrNeighborConfig;

namespace {

// The maintenance state machine that decides: the one being built (its
// start-up runs before the root holds it), else the root's.
MaintenanceSm* maintenanceSmNow() {
  if (MaintenanceSm* sm = MaintenanceSm::building()) return sm;
  return bgpRoot ? bgpRoot->maintenanceSm().ptr() : nullptr;
}

// The maintenance record of a key in the VRF: the peer reactor of the
// maintenance state machine, or null.
MaintenanceSm::VyrBgpNeighborToGroup* recordOf(const L3::VrfName& vrfName,
                                               const Routing::Bgp::PeerConfigKey& key) {
  MaintenanceSm* sm = maintenanceSmNow();
  return sm ? sm->getVyrBgpNeighborToGroup(vrfName, key) : nullptr;
}

bool inMaintenance(const MaintenanceSm::VyrBgpNeighborToGroup* record) {
  return record && record->underMaintenance();
}

// The key of the configuration's peer group; the empty key when it names none.
Routing::Bgp::PeerConfigKey groupKeyOf(const Routing::Bgp::PeerConfig* config) {
  if (!config || !config->isPeerGroupPeer() || !config->peerGroupAttr()) return Routing::Bgp::PeerConfigKey();
  return config->peerGroupAttr()->key();
}

// A member's own type-1 profile route map, when it selects a profile of the
// profile directory other than the default one.
bool memberOwnRouteMap(const L3::VrfName& vrfName, const Routing::Bgp::PeerConfigKey& memberKey,
                       Vyr::String8& routeMap) {
  if (!bgpRoot || !bgpRoot->vrfNeighborToGroupDir() || !bgpRoot->bgpProfileDir()) return false;
  Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir> dir =
      bgpRoot->vrfNeighborToGroupDir()->vrfBgpNeighborToGroup(vrfName);
  if (!dir) return false;
  Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup> entry = dir->bgpNeighborToGroup(memberKey);
  if (!entry) return false;
  const Vyr::String8 name = Maint::bgpProfileKey(*entry).name;
  if (name.empty() || name == Maint::defaultProfileName) return false;
  Vyr::Ptr<const BgpMaintenanceProfile::Config> profile = bgpRoot->bgpProfileDir()->config(name);
  if (!profile) return false;
  routeMap = profile->routeMapInOut();
  return true;
}

}  // namespace

void R::maintTriggerIs(bool trigger) {
  if (trigger == maintTrigger_) return;
  maintTrigger_ = trigger;
  handleMaintTrigger();
}

void R::handleMaintTrigger() {
  CORVEX_TRACE(8, this, "for " << key() << " to " << maintOp_);
  if (maintOp_ != Maint::enter && maintOp_ != Maint::exit) {
    CORVEX_TRACE(5, this, "Maintenance op " << maintOp_ << " is not supported");
    return;
  }
  BgpConfigSm* sm = owner();
  const Routing::Bgp::PeerConfig* config = watched();
  if (!sm || !config) return;
  const L3::VrfName& vrfName = sm->vrfName();

  if (isStaticPeerGroup()) {
    const Vyr::Ptr<VyrDefaultNeighborAsConfig> group = sm->vyrDefaultNeighborAsConfig(key());
    if (!group) return;
    for (const Routing::Bgp::PeerConfigKey& entryKey : group->peerGroupPeerColl().keys()) {
      const Vyr::Ptr<const Routing::Bgp::PeerConfig> memberConfig = group->peerGroupPeer(entryKey);
      const Routing::Bgp::PeerConfigKey memberKey = memberConfig ? memberConfig->key() : entryKey;
      const Vyr::Ptr<VyrNeighborConfig> member = sm->vyrNeighborConfig(memberKey);
      if (!member) {
        CORVEX_TRACE(5, this, "Neighbor config not found for " << memberKey);
        continue;
      }
      if (maintOp_ == Maint::enter) {
        Vyr::String8 routeMap = maintRouteMap();
        if (memberOwnRouteMap(vrfName, memberKey, routeMap)) member->maintRouteMapPresentIs(true);
        member->maintRouteMapIs(routeMap);
        member->maintOpIs(maintOp_);
        member->maintTriggerIs(!member->maintTrigger());
      } else {
        if (inMaintenance(recordOf(vrfName, memberKey))) {
          CORVEX_TRACE(5, this,
                       "Static peer group member " << memberKey << " is explicitly under maintenance");
          continue;
        }
        CORVEX_TRACE(5, this, "tbng is either null or not under maintenance");
        member->maintOpIs(maintOp_);
        member->maintTriggerIs(!member->maintTrigger());
      }
    }
    return;
  }
  const bool dynamic = isDynamicPeerGroup();
  if (config->isPeerGroup() && !dynamic) return;

  const Routing::Bgp::PeerConfigKey groupKey = groupKeyOf(config);
  if (maintOp_ == Maint::exit && !groupKey.isEmpty() && inMaintenance(recordOf(vrfName, groupKey))) {
    CORVEX_TRACE(5, this,
                 "Peer group " << groupKey << " is still under maintenance."
                               << " Ignoring maintenance exit for peer " << key());
    maintOpIs(Maint::enter);
    maintTriggerIs(!maintTrigger_);
    return;
  }

  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("NeighborMaintMode", nuvPath());
  if (maintOp_ == Maint::enter) {
    Vyr::String8 routeMap = maintRouteMap();
    if (!maintRouteMapPresent_ && config->isPeerGroupPeer()) {
      const MaintenanceSm::VyrBgpNeighborToGroup* group =
          groupKey.isEmpty() ? nullptr : recordOf(vrfName, groupKey);
      routeMap = group && group->maintRouteMapPresent() ? group->maintRouteMap() : Vyr::String8();
    }
    op->doSetFlag(Nuv::NeighborMaint::underMaintenance.of(dynamic), true, false);
    op->doSetString(Nuv::NeighborMaint::routeMap.of(dynamic), routeMap, "");
  } else {
    op->doSetFlag(Nuv::NeighborMaint::underMaintenance.of(dynamic), false, false);
    op->doSetString(Nuv::NeighborMaint::routeMap.of(dynamic), "", "");
  }
  op->doExecute();
}

void R::handleMaintInitialized() {
  CORVEX_TRACE(8, this, "");
  if (!maintenanceSmNow()) {
    CORVEX_TRACE(5, this, "Peer " << key() << " maintenanceSm is NULL");
    return;
  }
  BgpConfigSm* sm = owner();
  if (!sm) return;
  // A peer group built with the other peers meets its members and its listen
  // range only after it: whether it has an entry of its own (dynamic, not
  // static) is known once they are all built, as when they came one by one.
  if (sm->maintTakeOverDeferring() && watched() && watched()->isPeerGroup() && !isStaticPeerGroup()) {
    sm->maintTakeOverDeferredIs(key());
    return;
  }
  const L3::VrfName& vrfName = sm->vrfName();
  const MaintenanceSm::VyrBgpNeighborToGroup* peer = recordOf(vrfName, key());
  const Routing::Bgp::PeerConfigKey groupKey = watched() && watched()->peerGroupAttr()
                                                   ? watched()->peerGroupAttr()->key()
                                                   : Routing::Bgp::PeerConfigKey();
  const MaintenanceSm::VyrBgpNeighborToGroup* group =
      groupKey.isEmpty() ? nullptr : recordOf(vrfName, groupKey);

  if (inMaintenance(peer)) {
    CORVEX_TRACE(6, this, "Peer " << key() << " is already underMaintenance");
  } else if (inMaintenance(group)) {
    CORVEX_TRACE(6, this, "Peer " << key() << " is already underMaintenance via peerGroup");
  } else if (peer || group) {
    CORVEX_TRACE(5, this, "Peer " << key() << " is not underMaintenance. So returning");
    return;
  } else {
    CORVEX_TRACE(6, this, "Peer " << key() << " neither peerTbng nor peerGroupTbng found.");
    return;
  }

  bool present = false;
  Vyr::String8 routeMap;
  if (peer && (peer->maintRouteMapPresent() || !group)) {
    routeMap = peer->maintRouteMap();
    present = true;
  } else if (group) {
    routeMap = group->maintRouteMap();
  }
  maintRouteMapPresentIs(present);
  maintRouteMapIs(routeMap);
  maintOpIs(Maint::enter);
  maintTriggerIs(!maintTrigger_);
}

void BgpConfigSm::maintTakeOverHoldDel() {
  if (--maintTakeOverHolds_ > 0) return;
  const std::unique_ptr<std::vector<Routing::Bgp::PeerConfigKey>> deferred =
      std::move(maintTakeOverDeferred_);
  if (!deferred) return;
  bool sent = false;
  for (const Routing::Bgp::PeerConfigKey& key : *deferred) {
    const Vyr::Ptr<VyrNeighborConfig> group = vyrNeighborConfig(key);
    // A static group's members took its maintenance over themselves.
    if (!group || group->isStaticPeerGroup()) continue;
    const bool trigger = group->maintTrigger();
    group->handleMaintInitialized();
    sent = sent || group->maintTrigger() != trigger;
  }
  if (sent) Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
