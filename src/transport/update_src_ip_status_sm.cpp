/*
 * Keeps at most one address tracker per family for the update-source interface, and keeps,
 * replaces or removes it as the interface status changes. A status notification or the constructor
 * leads to handleIpIntfStatus or handleIp6IntfStatus, which ignores other interfaces, looks the
 * status up afresh and ends in the family's Is or Del method. Is goes through trackerIs, Del
 * through trackerDel, and that choice decides whether the peer's address is withdrawn. The
 * statuses are reached through the watchers, so the watchers must exist before the first
 * evaluation.
 */
#include "transport/update_src_ip_status_sm.h"

#include <utility>

#include "core/trace.h"

namespace Corvex {

namespace {

// The tracker built for new inputs takes the slot; it was built (with its
// own first push) before the old one goes, which is not switched off and so
// withdraws nothing.
template <class Tracker>
Vyr::Ptr<Tracker> trackerIs(Vyr::Ptr<Tracker>& slot, const Vyr::Ptr<Tracker>& built) {
  // Drops the slot's reference to the old tracker without switching it off. The tracker's
  // destructor runs no handleDel, so the address the new tracker has just pushed is not followed
  // by a withdrawal.
  slot = built;
  // Has no effect on a tracker that is already active, since an unchanged state returns at once.
  built->hasNotificationActiveIs(true);
  return built;
}

// Empties the slot; the removed tracker is switched off, so it withdraws.
template <class Tracker>
Vyr::Ptr<Tracker> trackerDel(Vyr::Ptr<Tracker>& slot) {
  // The slot is emptied before the switch-off, so code reached from the withdrawal finds no
  // tracker here, while the local reference keeps the tracker alive until handleDel has returned.
  Vyr::Ptr<Tracker> removed = std::exchange(slot, nullptr);
  if (removed) removed->hasNotificationActiveIs(false);
  return removed;
}

}  // namespace

UpdateSrcIpStatusSm::UpdateSrcIpStatusSm(const Vyr::Ptr<const Ip::Status>& ipStatus,
                                         const Vyr::Ptr<const Ip6::Status>& ip6Status,
                                         BgpConfigSm* bgpConfigSm,
                                         const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                                         const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                                         const Kavel::IntfId& updateSrcIntfId, const L3::VrfName& vrfName,
                                         const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig)
    : bgpConfigSm_(bgpConfigSm),
      peerConfig_(peerConfig),
      realConfig_(realConfig),
      updateSrcIntfId_(updateSrcIntfId),
      vrfName_(vrfName) {
  // A null status gets no watcher; its accessor then returns null, which the evaluations treat
  // like an interface without a status.
  if (ipStatus) ipStatus_ = Vyr::make<VyrIpStatus>(ipStatus, this);
  if (ip6Status) ip6Status_ = Vyr::make<VyrIp6Status>(ip6Status, this);
  if (defaultVrfConfig) defaultVrfConfig_ = Vyr::make<VyrDefaultVrfConfig>(defaultVrfConfig, this);
  // Runs after the watchers are made, because the evaluations read the statuses and the default
  // VRF's configuration through them. A tracker can therefore be built, and push, before the
  // dispatcher itself is switched on.
  handleIpIntfStatus();
  handleIp6IntfStatus();
}

Vyr::Ptr<UpdateSrcIpStatusSm> UpdateSrcIpStatusSm::UpdateSrcIpStatusSmIs(
    const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
    BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
    const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  Vyr::Ptr<UpdateSrcIpStatusSm> sm(new UpdateSrcIpStatusSm(
      ipStatus, ip6Status, bgpConfigSm, peerConfig, realConfig, updateSrcIntfId, vrfName, defaultVrfConfig));
  // Trackers built by the constructor are active already, so this only changes the state of the
  // watchers.
  sm->hasNotificationActiveIs(true);
  return sm;
}

UpdateSrcIpStatusSm::~UpdateSrcIpStatusSm() {
  // The watchers are retired and lose their back references first, so that none starts an
  // evaluation that refills a slot while the trackers are being removed.
  vyrDoZombieReactors(true);
  if (ipStatus_) ipStatus_->ownerIs(nullptr);
  if (ip6Status_) ip6Status_->ownerIs(nullptr);
  if (defaultVrfConfig_) defaultVrfConfig_->ownerIs(nullptr);
  // If the dispatcher was switched off earlier, the tracker sees no change of state here and does
  // not withdraw a second time.
  updateSrcIpIntfStatusSmDel();
  updateSrcIp6IntfStatusSmDel();
}

Vyr::Ptr<const Ip::Status> UpdateSrcIpStatusSm::ipStatus() const {
  return ipStatus_ ? ipStatus_->notifier() : nullptr;
}

Vyr::Ptr<const Ip6::Status> UpdateSrcIpStatusSm::ip6Status() const {
  return ip6Status_ ? ip6Status_->notifier() : nullptr;
}

Vyr::Ptr<const Routing::Bgp::Config> UpdateSrcIpStatusSm::defaultVrfConfig() const {
  return defaultVrfConfig_ ? defaultVrfConfig_->notifier() : nullptr;
}

void UpdateSrcIpStatusSm::hasNotificationActiveIs(bool active) {
  if (active == active_) return;
  // Stored before it is handed on, so a nested call with the same value returns at the test above.
  active_ = active;
  if (ipStatus_) ipStatus_->hasNotificationActiveIs(active);
  if (ip6Status_) ip6Status_->hasNotificationActiveIs(active);
  if (defaultVrfConfig_) defaultVrfConfig_->hasNotificationActiveIs(active);
  // Held here: switching a tracker off may run daemon operations.
  if (const Vyr::Ptr<UpdateSrcIpIntfStatusSm> t = updateSrcIpIntfStatusSm_)
    t->hasNotificationActiveIs(active);
  if (const Vyr::Ptr<UpdateSrcIp6IntfStatusSm> t = updateSrcIp6IntfStatusSm_)
    t->hasNotificationActiveIs(active);
}

// Reaches the dispatcher's own watchers only; a tracker retires its watchers in its destructors.
void UpdateSrcIpStatusSm::vyrDoZombieReactors(bool zombie) {
  if (ipStatus_) ipStatus_->vyrDoZombieReactors(zombie);
  if (ip6Status_) ip6Status_->vyrDoZombieReactors(zombie);
  if (defaultVrfConfig_) defaultVrfConfig_->vyrDoZombieReactors(zombie);
}

Vyr::Ptr<const Routing::Bgp::ListenRange> UpdateSrcIpStatusSm::peerListenRange() const {
  if (!realConfig_ || !peerConfig_) return nullptr;
  const Routing::Bgp::PeerConfigKey key = peerConfig_->key();
  // Without a group name there is no listen range to look up. The null result is still a tracker
  // input, so a range that appears later makes the next evaluation build a new tracker.
  if (key.name().empty()) return nullptr;
  return realConfig_->listenRange(key.name());
}

void UpdateSrcIpStatusSm::handleIpIntfStatus(const Kavel::IntfId& intfId) {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << intfId.stringValue());
  // With Loopback0 as the update source, a notification for Ethernet1 ends here and leaves the
  // tracker as it is.
  if (intfId.stringValue() != updateSrcIntfId_.stringValue()) return;
  const Vyr::Ptr<const Ip::Status> status = ipStatus();
  const Vyr::Ptr<const Ip::IpIntfStatus> intf =
      status ? status->ipIntfStatus(Kavel::IntfId(updateSrcIntfId_.stringValue())) : nullptr;
  // Null means either that there is no IPv4 status at all or that the interface has no entry in
  // it; a held tracker is removed in both cases.
  if (!intf) {
    updateSrcIpIntfStatusSmDel();
    return;
  }
  // The listen range is read again on each evaluation, so a changed one is noticed here even if
  // the interface status is the same object. With all inputs unchanged the tracker stays and
  // nothing is pushed.
  updateSrcIpIntfStatusSmIs(intf, bgpConfigSm_, peerConfig_, realConfig_, vrfName_, peerListenRange(),
                            defaultVrfConfig());
}

void UpdateSrcIpStatusSm::handleIp6IntfStatus(const Kavel::IntfId& intfId) {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << intfId.stringValue());
  if (intfId.stringValue() != updateSrcIntfId_.stringValue()) return;
  const Vyr::Ptr<const Ip6::Status> status = ip6Status();
  const Vyr::Ptr<const Ip6::IntfStatus> intf =
      status ? status->intf(Kavel::IntfId(updateSrcIntfId_.stringValue())) : nullptr;
  // Only the IPv6 tracker goes; an interface can lose this family and keep its IPv4 tracker.
  if (!intf) {
    updateSrcIp6IntfStatusSmDel();
    return;
  }
  // The listen range comes before the VRF name here, the reverse of the IPv4 call.
  updateSrcIp6IntfStatusSmIs(intf, bgpConfigSm_, peerConfig_, realConfig_, peerListenRange(), vrfName_,
                             defaultVrfConfig());
}

Vyr::Ptr<UpdateSrcIpIntfStatusSm> UpdateSrcIpStatusSm::updateSrcIpIntfStatusSmIs(
    const Vyr::Ptr<const Ip::IpIntfStatus>& status, BgpConfigSm* bgpConfigSm,
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const L3::VrfName& vrfName,
    const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
    const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  const UpdateSrcIpIntfStatusSm* held = updateSrcIpIntfStatusSm_.ptr();
  if (held &&
      held->inputsAre(status, bgpConfigSm, peerConfig, realConfig, listenRange, vrfName, defaultVrfConfig))
    return updateSrcIpIntfStatusSm_;
  // The factory call is evaluated before trackerIs is entered, so the first push of the new
  // tracker happens while the slot still holds the old one.
  return trackerIs(updateSrcIpIntfStatusSm_,
                   UpdateSrcIpIntfStatusSm::UpdateSrcIpIntfStatusSmIs(
                       status, bgpConfigSm, peerConfig, realConfig, vrfName, listenRange, defaultVrfConfig));
}

Vyr::Ptr<UpdateSrcIp6IntfStatusSm> UpdateSrcIpStatusSm::updateSrcIp6IntfStatusSmIs(
    const Vyr::Ptr<const Ip6::IntfStatus>& status, BgpConfigSm* bgpConfigSm,
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
    const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, const L3::VrfName& vrfName,
    const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  const UpdateSrcIp6IntfStatusSm* held = updateSrcIp6IntfStatusSm_.ptr();
  // One differing input is enough to replace the tracker: another listen range object with equal
  // contents counts as a change, while an equal VRF name in another object does not.
  if (held &&
      held->inputsAre(status, bgpConfigSm, peerConfig, realConfig, listenRange, vrfName, defaultVrfConfig))
    return updateSrcIp6IntfStatusSm_;
  return trackerIs(updateSrcIp6IntfStatusSm_,
                   UpdateSrcIp6IntfStatusSm::UpdateSrcIp6IntfStatusSmIs(
                       status, bgpConfigSm, peerConfig, realConfig, listenRange, vrfName, defaultVrfConfig));
}

Vyr::Ptr<UpdateSrcIpIntfStatusSm> UpdateSrcIpStatusSm::updateSrcIpIntfStatusSmDel() {
  return trackerDel(updateSrcIpIntfStatusSm_);
}

Vyr::Ptr<UpdateSrcIp6IntfStatusSm> UpdateSrcIpStatusSm::updateSrcIp6IntfStatusSmDel() {
  return trackerDel(updateSrcIp6IntfStatusSm_);
}

void UpdateSrcIpStatusSm::reviewUpdateSrcConfigChange() {
  // Set even when neither family has a tracker. Nothing is pushed here, and trackers built later
  // need no call because they start with the mark set.
  configChangeReviewed_ = true;
  if (updateSrcIpIntfStatusSm_) updateSrcIpIntfStatusSm_->isUpdateSrcConfigChangeIs(true);
  if (updateSrcIp6IntfStatusSm_) updateSrcIp6IntfStatusSm_->isUpdateSrcConfigChangeIs(true);
}

}  // namespace Corvex
