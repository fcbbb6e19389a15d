// The group reactor of one entry of the default VRF's neighbor collection:
// the group's member set, the adoption of neighbors that waited for the
// group, the re-run of the members' gates when the group's remote AS
// changes, and the release of the members when the group goes.
#include <string>
#include <vector>

#include "core/trace.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "vyr/exception.h"

namespace Corvex {

using Instance = BgpConfigSm;
using Group = BgpConfigSm::VyrDefaultNeighborAsConfig;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;

Group::VyrDefaultNeighborAsConfig(const Vyr::Ptr<const PeerConfig>& config, BgpConfigSm* instance)
    : Reactor(config, instance) {
  // The adopted neighbors' handlers may take and drop references to us.
  const ConstructionHold hold(*this);
  handlePeerGroupAsNumber();
  handleInitialized();
}

Group::~VyrDefaultNeighborAsConfig() {
  vyrDoZombieReactors(true);
  peerGroupPeer_.clear();
}

PeerConfigKey Group::key() const { return watched() ? watched()->key() : PeerConfigKey(); }

// --- The member set ------------------------------------------------------------

Vyr::Ptr<const PeerConfig> Group::peerGroupPeer(const PeerConfigKey& key) const {
  const Vyr::Ptr<VyrPeerGroupPeer>* member = peerGroupPeer_.find(key);
  return member ? (*member)->config() : nullptr;
}

Vyr::Ptr<Group::VyrPeerGroupPeer> Group::newPeerGroupPeer(const Vyr::Ptr<const PeerConfig>& config) {
  Vyr::Ptr<VyrPeerGroupPeer> member = Vyr::make<VyrPeerGroupPeer>(config);
  peerGroupPeer_.insertOrAssign(member->key(), member);
  return member;
}

void Group::peerGroupPeerIs(const Vyr::Ptr<const PeerConfig>& config) {
  if (!config) {
    throw Vyr::RangeException(
        std::string("null _peerGroupPeer parameter to mutator for "
                    "Corvex::BgpConfigSm::VyrDefaultNeighborAsConfig::peerGroupPeer not allowed") +
        '"');
  }
  if (Vyr::Ptr<VyrPeerGroupPeer>* member = peerGroupPeer_.find(config->key())) {
    if ((*member)->config() != config) (*member)->configIs(config);
    return;
  }
  newPeerGroupPeer(config);
}

Vyr::Ptr<const PeerConfig> Group::peerGroupPeerDel(const PeerConfigKey& key) {
  Vyr::Ptr<const PeerConfig> config = peerGroupPeer(key);
  peerGroupPeer_.erase(key);
  return config;
}

Vyr::Ptr<const PeerConfig> Group::peerGroupPeerDel(PeerGroupPeerColl::const_iterator it) {
  if (it == peerGroupPeer_.end()) return nullptr;
  return peerGroupPeerDel(PeerConfigKey(it->first));
}

void Group::peerGroupPeerDelAll() { peerGroupPeer_.clear(); }

// --- Handlers -------------------------------------------------------------------

void Group::handleInitialized() {
  CORVEX_TRACE(8, this, "");
  if (initialized_) return;
  Instance* sm = owner();
  if (!sm || !watched() || !watched()->isPeerGroup()) {
    initializedIs(true);
    return;
  }
  // Only neighbors waiting for this very entry: one that waits on another
  // object of the same key joins when the instance sees the group defined.
  for (const PeerConfigKey& waiting : sm->peerGroupPeerConfigColl().keys()) {
    if (!sm->peerGroupPeerConfig(waiting)) continue;
    const Vyr::Ptr<VyrNeighborAsConfig> gate = sm->vyrNeighborAsConfig(waiting);
    if (!gate) {
      CORVEX_TRACE(1, this, "neighbor " << waiting << " waits for a peer group but has no remote-AS gate");
      continue;
    }
    if (gate->peerGroupConfig().ptr() != watched() || peerGroupPeer(waiting)) continue;
    peerGroupPeerIs(Vyr::Ptr<const PeerConfig>(gate->watched()));
    gate->handleAsNumber();
    sm->peerGroupPeerConfigDel(waiting);
  }
  initializedIs(true);
}

void Group::handlePeerGroupAsNumber() {
  Instance* sm = owner();
  if (!sm || !sm->realConfig() || vyrZombie()) return;
  if (!initialized_) handleInitialized();
  const PeerConfigKey k = key();
  CORVEX_TRACE(8, this, "for VRF" << sm->vrfName() << " for " << k);
  if (!watched() || !k.isPeerGroup()) return;

  const Vyr::Ptr<const PeerConfig> entry(watched());
  const Vyr::Ptr<const Routing::Bgp::Config> own = sm->config();
  if (own && own->listenRange(k.name()) && !sm->vyrNeighborConfig(k)) {
    CORVEX_TRACE(8, this, "adding dynamic peer-group to peerConfig " << k.name());
    sm->peerConfigIs(entry);
  } else if (const Vyr::Ptr<const PeerConfig> admitted = sm->peerConfig(k); admitted && admitted != entry) {
    // The group's entry was replaced under the same key: the group's peer
    // follows the entry now defined.
    sm->peerConfigIs(entry);
  }
  for (const PeerConfigKey& member : peerGroupPeer_.keys())
    if (const Vyr::Ptr<VyrNeighborAsConfig> gate = sm->vyrNeighborAsConfig(member)) gate->handleAsNumber();
}

void Group::deletePeerGroup() {
  const PeerConfigKey k = key();
  CORVEX_TRACE(8, this, "for " << k);
  Instance* sm = owner();
  if (!sm || peerGroupPeer_.empty()) return;
  // A member that still names the group, now undefined, is left as one
  // configured so from the start: no group link, and waiting for the group
  // while it is no peer by its own AS.
  const Vyr::Ptr<const Routing::Bgp::Config> dflt = sm->defaultVrfConfig();
  const bool defined = dflt && dflt->neighborConfig(k);
  for (const PeerConfigKey& member : peerGroupPeer_.keys()) {
    const Vyr::Ptr<VyrNeighborAsConfig> gate = sm->vyrNeighborAsConfig(member);
    if (!gate || !gate->peerGroupConfig() || gate->peerGroupConfig()->key() != k) continue;
    CORVEX_TRACE(8, this, "REMOVING PEER GROUP " << k << " FROM PEER " << member);
    if (defined)
      gate->peerGroupConfigIs(nullptr);
    else
      gate->handlePeerGroup();
  }
}

void Group::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    if (live()) handlePeerGroupAsNumber();
  });
}

void Group::onAsNumber() {
  if (live()) handlePeerGroupAsNumber();
}

void Group::onAsNumberPresent() {
  if (live()) handlePeerGroupAsNumber();
}

void Group::vyrDoZombieReactors(bool zombie) {
  if (retire(zombie) && owner()) owner()->vyr_handleDefaultNeighborAsConfig(this);
}

}  // namespace Corvex
