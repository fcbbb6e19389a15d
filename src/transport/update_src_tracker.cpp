/*
 * Holds the state and the decisions that the trackers of both address families rely on: switching
 * their watchers, and judging whether the interface belongs to the peer's VRF and whether a
 * withdrawal may be sent. Going from on to off is what starts a withdrawal here, through the
 * derived class's handleDel. The tests read the configuration and the instance at each call and
 * cache nothing, so two calls can give different answers.
 */
#include "transport/update_src_tracker.h"

#include "instance/bgp_config_sm.h"
#include "root/root.h"
#include "root/vrf_root_sm.h"
#include "transport/watcher_slot.h"

namespace Corvex {

// Runs no evaluation: the handlers are pure virtual here and the derived part does not exist yet.
// The L3 status watcher stays unset until l3StatusIs is called.
UpdateSrcIntfTracker::UpdateSrcIntfTracker(BgpConfigSm* bgpConfigSm,
                                           const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                                           const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                                           const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
                                           L3::VrfName vrfName,
                                           const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig)
    : bgpConfigSm_(bgpConfigSm),
      peerConfig_(peerConfig),
      realConfig_(realConfig),
      vrfName_(std::move(vrfName)) {
  if (listenRange) listenRange_ = Vyr::make<VyrListenRange>(listenRange, this);
  if (defaultVrfConfig) defaultVrfConfig_ = Vyr::make<VyrDefaultVrfConfig>(defaultVrfConfig, this);
}

// Calls sharedZombieIs instead of vyrDoZombieReactors, because the latter calls familyZombieIs,
// which is pure virtual once the derived part is gone. Destruction sends no withdrawal; the
// tracker must be switched off first for that.
UpdateSrcIntfTracker::~UpdateSrcIntfTracker() {
  // The derived class has retired its own watchers already.
  sharedZombieIs(true);
  if (listenRange_) listenRange_->ownerIs(nullptr);
  if (defaultVrfConfig_) defaultVrfConfig_->ownerIs(nullptr);
  if (l3Status_) l3Status_->ownerIs(nullptr);
}

Vyr::Ptr<const Routing::Bgp::ListenRange> UpdateSrcIntfTracker::listenRange() const {
  return listenRange_ ? listenRange_->notifier() : nullptr;
}

Vyr::Ptr<const Routing::Bgp::Config> UpdateSrcIntfTracker::defaultVrfConfig() const {
  return defaultVrfConfig_ ? defaultVrfConfig_->notifier() : nullptr;
}

Vyr::Ptr<const L3::Intf::Status> UpdateSrcIntfTracker::l3Status() const {
  return l3Status_ ? l3Status_->notifier() : nullptr;
}

void UpdateSrcIntfTracker::l3StatusIs(const Vyr::Ptr<const L3::Intf::Status>& l3Status) {
  watcherIs(l3Status_, l3Status, this);
}

void UpdateSrcIntfTracker::hasNotificationActiveIs(bool active) {
  // Limits the withdrawal to one per switch-off; a tracker that was never switched on withdraws
  // nothing.
  if (active == active_) return;
  active_ = active;
  familyNotificationActiveIs(active);
  if (listenRange_) listenRange_->hasNotificationActiveIs(active);
  if (defaultVrfConfig_) defaultVrfConfig_->hasNotificationActiveIs(active);
  if (l3Status_) l3Status_->hasNotificationActiveIs(active);
  // Comes last, when the watchers are already off, so that a notification does not push an address
  // again after the withdrawal.
  if (!active) handleDel();
}

void UpdateSrcIntfTracker::vyrDoZombieReactors(bool zombie) {
  familyZombieIs(zombie);
  sharedZombieIs(zombie);
}

void UpdateSrcIntfTracker::sharedZombieIs(bool zombie) {
  if (listenRange_) listenRange_->vyrDoZombieReactors(zombie);
  if (defaultVrfConfig_) defaultVrfConfig_->vyrDoZombieReactors(zombie);
  if (l3Status_) l3Status_->vyrDoZombieReactors(zombie);
}

Routing::Bgp::PeerConfigKey UpdateSrcIntfTracker::key() const {
  return peerConfig_ ? peerConfig_->key() : Routing::Bgp::PeerConfigKey();
}

// Both sides fall back to the name "default" before they are compared: an interface without a VRF
// matches a peer with an empty VRF name, while an interface in "red" does not.
bool UpdateSrcIntfTracker::inPeerVrf() const {
  const Vyr::Ptr<const L3::Intf::Status> l3 = intfL3Status();
  const L3::VrfName intfVrf = l3 && !l3->vrf().empty() ? l3->vrf() : L3::VrfName("default");
  const L3::VrfName peerVrf = vrfName_.empty() ? L3::VrfName("default") : vrfName_;
  return intfVrf == peerVrf;
}

Vyr::Ptr<const Routing::Bgp::ListenRange> UpdateSrcIntfTracker::dynamicGroupRange() const {
  const Routing::Bgp::PeerConfigKey k = key();
  if (!k.isPeerGroup() || !realConfig_) return nullptr;
  // Looked up in the configuration instead of taken from the watcher, which would still hold a
  // range that has since been removed from the group.
  return realConfig_->listenRange(k.name());
}

bool UpdateSrcIntfTracker::instanceReplaced() const { return bgpConfigSm_ && bgpConfigSm_->replaced(); }

bool UpdateSrcIntfTracker::withdrawalAllowed() const {
  // Tested first because key() would otherwise return an empty key and the lookups below would run
  // with it.
  if (!peerConfig_) return false;
  // The peer's local address is the successor instance's to send.
  if (instanceReplaced()) return false;
  const Routing::Bgp::PeerConfigKey k = key();
  // Peer groups are defined in the default VRF's configuration.
  const Vyr::Ptr<const Routing::Bgp::Config> config = k.isPeerGroup() ? defaultVrfConfig() : realConfig_;
  if (!config || !config->neighborConfig(k)) return false;
  if (!bgpConfigSm_ || !bgpConfigSm_->neighborConfig(k)) return false;
  if (peerConfig_->isPeerGroup() && !bgpConfigSm_->listenRange(k.name())) return false;
  // The default VRF needs no relay check. For a peer in "red", the relay status of "red" must
  // exist and be enabled; a missing root object counts as a relay that is down.
  if (vrfName_.isDefault()) return true;
  if (!bgpRoot || !bgpRoot->vrfRootSm()) return false;
  const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> relay = bgpRoot->vrfRootSm()->vrfNuvStatusLocal(vrfName_);
  return relay && relay->enabled();
}

}  // namespace Corvex
