// The remote-AS gate of one neighbor: admits the neighbor to the peer set
// while it has an effective remote AS (its own, else its peer group's), and
// keeps its peer-group membership (member of the group's member set, or
// waiting in the pending set until the group reactor exists or, for a group
// the default VRF does not define, until the group is defined).
//
// A change of AS or of group object always deletes the peer and creates it
// anew: the per-neighbor reactor records both when it creates the peer.
#include "core/trace.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;

namespace {

// The remote AS the neighbor's peer is created with: its own when present,
// else its group's when present there, else 0 (not a peer).
uint32_t effectiveRemoteAs(const PeerConfig& neighbor, const PeerConfig* group) {
  if (neighbor.asNumberPresent()) return neighbor.asNumber().value();
  if (group && group->asNumberPresent()) return group->asNumber().value();
  return 0;
}

}  // namespace

Instance::VyrNeighborAsConfig::VyrNeighborAsConfig(const Vyr::Ptr<const PeerConfig>& config,
                                                   BgpConfigSm* instance)
    : Reactor(config, instance) {
  handleInitialized();
}

Instance::VyrNeighborAsConfig::~VyrNeighborAsConfig() { vyrDoZombieReactors(true); }

PeerConfigKey Instance::VyrNeighborAsConfig::key() const {
  return watched() ? watched()->key() : PeerConfigKey();
}

Instance* Instance::VyrNeighborAsConfig::actingInstance() const {
  if (!initialized_) return nullptr;
  Instance* sm = owner();
  if (!sm || vyrZombie()) return nullptr;
  if (!watched()) {
    CORVEX_TRACE(1, this, "remote-AS gate bound to no configuration in VRF " << sm->vrfName());
    return nullptr;
  }
  return sm;
}

Instance* Instance::VyrNeighborAsConfig::actingForNeighbor(const std::source_location& site) const {
  Instance* sm = actingInstance();
  if (!sm) return nullptr;
  const PeerConfigKey k = key();
  if (traceHandle().enabled(8)) {
    std::ostringstream text;
    text << "for VRF" << sm->vrfName() << " for " << k;
    tracePrefixed(8, this, text.str(), site);
  }
  return k.isPeerGroup() ? nullptr : sm;
}

void Instance::VyrNeighborAsConfig::handleInitialized() {
  CORVEX_TRACE(8, this, "for " << key());
  initializedIs(true);
}

void Instance::VyrNeighborAsConfig::handleAsNumber() {
  Instance* sm = actingForNeighbor();
  if (!sm) return;
  const PeerConfigKey k = key();

  const uint32_t remoteAs = effectiveRemoteAs(*watched(), peerGroupConfig_.ptr());
  bool samePeer = false;
  if (const Vyr::Ptr<const PeerConfig> admitted = sm->peerConfig(k)) {
    const Vyr::Ptr<VyrNeighborConfig> peer = sm->vyrNeighborConfig(k);
    // The reactor can be gone while the entry stays (removed on its own, or
    // its construction threw): without it the peer in use is unknown.
    if (!peer) {
      CORVEX_TRACE(
          1, this,
          "peer " << k << " of VRF " << sm->vrfName() << " has no per-neighbor reactor: AS change skipped");
      return;
    }
    samePeer = remoteAs == peer->asNumberInUse().value() && peer->peerGroupConfigInUse() == peerGroupConfig_;
    if (samePeer) {
      // A configuration object replaced under the same key takes over the
      // peer, so that the peer follows the one now configured.
      if (admitted.ptr() != watched()) sm->peerConfigIs(config());
    } else {
      CORVEX_TRACE(8, this, "DELETING PEER " << k);
      sm->peerDelCounterInc(1);
      sm->peerConfigDel(k);
    }
  }
  if (!samePeer && remoteAs != 0) {
    CORVEX_TRACE(8, this, "ADDING PEER " << k);
    sm->peerAddCounterInc(1);
    sm->peerConfigIs(config());
  }

  // A neighbor naming an undefined group waits for it while it is no peer
  // by its own AS: never in both sets.
  if (!waitingForUndefinedGroup()) return;
  if (!sm->peerConfig(k))
    sm->peerGroupPeerConfigIs(config());
  else if (sm->peerGroupPeerConfig(k))
    sm->peerGroupPeerConfigDel(k);
}

void Instance::VyrNeighborAsConfig::handlePeerGroup() {
  Instance* sm = actingForNeighbor();
  if (!sm) return;
  const PeerConfigKey k = key();

  const Vyr::Ptr<const PeerConfig> named = watched()->peerGroupAttr();
  if (!named) {
    if (waitingForUndefinedGroup())
      handlePeerGroupConfig();
    else
      peerGroupConfigIs(nullptr);
    return;
  }
  // Groups are defined in the default VRF: its entry is the group, whichever
  // object the neighbor names under that key. A group it does not define
  // (yet) is waited for.
  const Vyr::Ptr<const Routing::Bgp::Config> dflt = sm->defaultVrfConfig();
  if (const Vyr::Ptr<const PeerConfig> group = dflt ? dflt->neighborConfig(named->key()) : nullptr) {
    peerGroupConfigIs(group);
    return;
  }
  if (!dflt) {
    CORVEX_TRACE(
        1, this,
        "no default VRF configuration: " << k << " takes peer group " << named->key() << " as named");
    peerGroupConfigIs(named);
    return;
  }
  CORVEX_TRACE(
      5, this,
      "peer group " << named->key() << " of " << k << " is not defined in the default VRF: waiting for it");
  waitForUndefinedGroup(*sm, named);
}

// Until the group is defined the neighbor counts as naming none: no group
// link, a peer by its own AS if it has one. The group's definition relinks
// it (the instance's handler of the default VRF's neighbor collection).
void Instance::VyrNeighborAsConfig::waitForUndefinedGroup(BgpConfigSm& sm,
                                                          const Vyr::Ptr<const PeerConfig>& named) {
  if (!waitingForUndefinedGroup() || oldPeerGroupAttr_ != named) {
    peerGroupConfig_ = nullptr;
    remoteAsGateLinkChanged();
    if (oldPeerGroupAttr_) leavePeerGroup(sm, key());
    oldPeerGroupAttrIs(named);
  }
  handleAsNumber();
}

void Instance::VyrNeighborAsConfig::peerGroupConfigIs(const Vyr::Ptr<const PeerConfig>& group) {
  if (group == peerGroupConfig_) return;
  peerGroupConfig_ = group;
  remoteAsGateLinkChanged();
  handlePeerGroupConfig();
}

void Instance::VyrNeighborAsConfig::handlePeerGroupConfig() {
  Instance* sm = actingInstance();
  if (!sm) return;
  const PeerConfigKey k = key();
  CORVEX_TRACE(8, this, "for VRF " << sm->vrfName() << " for " << k);
  if (oldPeerGroupAttr_) leavePeerGroup(*sm, k);
  if (peerGroupConfig_ && !joinPeerGroup(*sm, k)) return;
  handleAsNumber();
}

void Instance::VyrNeighborAsConfig::leavePeerGroup(BgpConfigSm& sm, const PeerConfigKey& self) {
  const PeerConfigKey group = oldPeerGroupAttr_->key();
  if (const Vyr::Ptr<VyrDefaultNeighborAsConfig> reactor = sm.vyrDefaultNeighborAsConfig(group);
      reactor && reactor->peerGroupPeer(self)) {
    CORVEX_TRACE(8, this, "REMOVING PEER FROM PEER GROUP " << group);
    reactor->peerGroupPeerDel(self);
    // A group without members and without listen range is no peer any more.
    if (reactor->peerGroupPeerColl().empty() && !sm.vyrListenRange(group.name()) && sm.peerConfig(group)) {
      CORVEX_TRACE(8, this, "DELETING PEER GROUP " << group);
      sm.peerConfigDel(group);
    }
  }
  oldPeerGroupAttrIs(nullptr);
  if (sm.peerGroupPeerConfig(self)) sm.peerGroupPeerConfigDel(self);
}

bool Instance::VyrNeighborAsConfig::joinPeerGroup(BgpConfigSm& sm, const PeerConfigKey& self) {
  const Vyr::Ptr<const PeerConfig> group = peerGroupConfig_;
  const PeerConfigKey groupKey = group->key();
  if (!sm.vyrNeighborConfig(groupKey)) {
    const Vyr::Ptr<const Routing::Bgp::Config> dflt = sm.defaultVrfConfig();
    if (const Vyr::Ptr<const PeerConfig> entry = dflt ? dflt->neighborConfig(groupKey) : nullptr) {
      CORVEX_TRACE(8, this, "ADDING STATIC PEER GROUP " << groupKey);
      sm.peerConfigIs(entry);
    } else {
      CORVEX_TRACE(1, this,
                   "peer group " << groupKey << " is not in the default VRF's configuration: "
                                 << "not added for " << self);
    }
  }
  oldPeerGroupAttrIs(group);
  if (const Vyr::Ptr<VyrDefaultNeighborAsConfig> reactor = sm.vyrDefaultNeighborAsConfig(groupKey)) {
    CORVEX_TRACE(8, this, "ADDING PEER TO PEER GROUP " << groupKey);
    reactor->peerGroupPeerIs(config());
    return true;
  }
  // The group reactor adopts the neighbor, and runs its gate, once it exists.
  sm.peerGroupPeerConfigIs(config());
  return false;
}

void Instance::VyrNeighborAsConfig::deletePeer() {
  const PeerConfigKey k = key();
  CORVEX_TRACE(8, this, "for " << k);
  Instance* sm = owner();
  if (!sm) return;
  if (peerGroupConfig_) {
    const PeerConfigKey group = peerGroupConfig_->key();
    if (const Vyr::Ptr<VyrDefaultNeighborAsConfig> reactor = sm->vyrDefaultNeighborAsConfig(group);
        reactor && reactor->peerGroupPeer(k)) {
      CORVEX_TRACE(8, this, "REMOVING PEER " << k << " FROM PEER GROUP " << group);
      reactor->peerGroupPeerDel(k);
    }
  }
  if (sm->peerGroupPeerConfig(k)) sm->peerGroupPeerConfigDel(k);
}

void Instance::VyrNeighborAsConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    if (!live()) return;
    handleAsNumber();
    if (!live()) return;
    handlePeerGroup();
  });
}

void Instance::VyrNeighborAsConfig::onAsNumber() {
  if (live()) handleAsNumber();
}

void Instance::VyrNeighborAsConfig::onAsNumberPresent() {
  if (live()) handleAsNumber();
}

void Instance::VyrNeighborAsConfig::onPeerGroupAttr() {
  if (live()) handlePeerGroup();
}

void Instance::VyrNeighborAsConfig::vyrDoZombieReactors(bool zombie) {
  if (retire(zombie) && owner()) owner()->vyr_handleNeighborAsConfig(this);
}

}  // namespace Corvex
