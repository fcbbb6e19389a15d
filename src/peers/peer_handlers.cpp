// The instance's handlers of the two neighbor collections (this VRF's real
// configuration and the default VRF's, where peer groups are defined) and
// the removal handlers of retired collection members. The callers keep the
// gates and group reactors in step with the collections first.
#include <vector>

#include "core/trace.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;

void Instance::handleNeighborConfig(const PeerConfigKey& key) {
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for " << key);
  if (key.isPeerGroup()) return;

  if (const Vyr::Ptr<const PeerConfig> neighbor = real->neighborConfig(key)) {
    const Vyr::Ptr<VyrNeighborAsConfig> gate = vyrNeighborAsConfig(key);
    if (!gate) {
      CORVEX_TRACE(1, this, "neighbor " << key << " of VRF " << vrfName_ << " has no remote-AS gate");
      return;
    }
    if (neighbor->peerGroupAttr())
      gate->handlePeerGroup();
    else
      gate->handleAsNumber();
    return;
  }
  if (peerConfig(key)) {
    CORVEX_TRACE(8, this, "DELETING PEER " << key);
    peerConfigDel(key);
  }
}

void Instance::handleNeighborConfig() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;
  for (const PeerConfigKey& key : real->neighborConfigColl().keys()) handleNeighborConfig(key);
}

void Instance::handleDefaultNeighborConfig(const PeerConfigKey& key) {
  if (!realConfig()) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for " << key);
  if (!key.isPeerGroup()) return;
  const Vyr::Ptr<const Routing::Bgp::Config> dflt = defaultVrfConfig();
  if (!dflt) {
    CORVEX_TRACE(
        1, this,
        "no default VRF configuration for VRF " << vrfName_ << ": group " << key << " not looked up");
    return;
  }

  if (const Vyr::Ptr<const PeerConfig> group = dflt->neighborConfig(key)) {
    // Neighbors naming this group but not linked to this entry (they waited
    // for a group not defined yet, or the entry was replaced) take it now.
    std::vector<Vyr::Ptr<VyrNeighborAsConfig>> relink;
    for (const auto& [neighborKey, gate] : neighborAsConfig_) {
      const PeerConfig* neighbor = gate->watched();
      const Vyr::Ptr<const PeerConfig> named = neighbor ? neighbor->peerGroupAttr() : nullptr;
      if (named && named->key() == key && gate->peerGroupConfig() != group) relink.push_back(gate);
    }
    for (const Vyr::Ptr<VyrNeighborAsConfig>& gate : relink) gate->handlePeerGroup();
    return;
  }
  CORVEX_TRACE(8, this, "DELETING PEER GROUP " << key);
  peerGroupUndefined(key);
}

void Instance::peerGroupUndefined(const PeerConfigKey& key) {
  if (!peerConfigDel(key)) return;
  // The daemon group of a listen range that stays still carries what the
  // group's definition pushed: it is made again as the range alone makes it.
  if (!vyrListenRange(key.name())) return;
  CORVEX_TRACE(8, this, "RENEWING DYNAMIC PEER GROUP " << key.name());
  dynamicPeerGroupDel(key.name());
  handleListenRange(key.name());
}

void Instance::handleDefaultNeighborConfig() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const Vyr::Ptr<const Routing::Bgp::Config> dflt = defaultVrfConfig();
  if (!dflt) return;
  for (const PeerConfigKey& key : dflt->neighborConfigColl().keys()) handleDefaultNeighborConfig(key);

  // The walk sees only the groups still defined: those that vanished leave
  // the peer set as they would on their own notification.
  if (!realConfig()) return;
  std::vector<PeerConfigKey> vanished;
  for (const auto& [key, holder] : peerConfig_)
    if (key.isPeerGroup() && !dflt->neighborConfigColl().contains(key)) vanished.push_back(key);
  for (const PeerConfigKey& key : vanished) {
    if (!peerConfig(key)) continue;
    CORVEX_TRACE(8, this, "DELETING PEER GROUP " << key);
    peerGroupUndefined(key);
  }
}

void Instance::vyr_handleNeighborConfig(const Vyr::Ptr<VyrNeighborConfig>& reactor) { reactor->deletePeer(); }

void Instance::vyr_handleNeighborAsConfig(const Vyr::Ptr<VyrNeighborAsConfig>& reactor) {
  reactor->deletePeer();
}

void Instance::vyr_handleDefaultNeighborAsConfig(const Vyr::Ptr<VyrDefaultNeighborAsConfig>& reactor) {
  reactor->deletePeerGroup();
}

}  // namespace Corvex
