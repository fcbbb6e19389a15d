#include "transport/update_src_ip_intf_status_sm.h"

#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "transport/local_address_push.h"

namespace Corvex {

Vyr::Ptr<UpdateSrcIpIntfStatusSm> UpdateSrcIpIntfStatusSm::UpdateSrcIpIntfStatusSmIs(
    const Vyr::Ptr<const Ip::IpIntfStatus>& ipIntfStatus, BgpConfigSm* bgpConfigSm,
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const L3::VrfName& vrfName,
    const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
    const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  Vyr::Ptr<UpdateSrcIpIntfStatusSm> sm(new UpdateSrcIpIntfStatusSm(
      ipIntfStatus, bgpConfigSm, peerConfig, realConfig, vrfName, listenRange, defaultVrfConfig));
  // Switched on last, when the constructor has finished its first evaluation and a pointer holds
  // the tracker.
  sm->hasNotificationActiveIs(true);
  return sm;
}

// The base takes the listen range ahead of the VRF name, the reverse of the order here.
UpdateSrcIpIntfStatusSm::UpdateSrcIpIntfStatusSm(const Vyr::Ptr<const Ip::IpIntfStatus>& ipIntfStatus,
                                                 BgpConfigSm* bgpConfigSm,
                                                 const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                                                 const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                                                 const L3::VrfName& vrfName,
                                                 const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
                                                 const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig)
    : UpdateSrcFamilyTracker(ipIntfStatus, bgpConfigSm, peerConfig, realConfig, listenRange, vrfName,
                             defaultVrfConfig) {
  handleActiveAddrWithMask();
  if (ipIntfStatus) l3StatusIs(ipIntfStatus->intfStatus());
}

void UpdateSrcIpIntfStatusSm::handleActiveAddrWithMask() {
  const Vyr::Ptr<const Ip::IpIntfStatus> status = ipIntfStatus();
  if (!status) return;
  if (!inPeerVrf()) return;
  doApplyUpdateSrcAddr(status->activeAddrWithMask().addr());
}

void UpdateSrcIpIntfStatusSm::doApplyUpdateSrcAddr(const Kavel::IpAddr& addr) {
  const Routing::Bgp::PeerConfigKey k = key();
  if (k.ipv4Addr().isZero() && !k.isPeerGroup()) return;
  updateSrcIpAddrIs(addr);
}

void UpdateSrcIpIntfStatusSm::updateSrcIpAddrIs(const Kavel::IpAddr& addr) {
  // There is no separate first offer as with the IPv6 tracker's map: an address equal to the
  // stored one ends here, even on the first call.
  if (addr == updateSrcIpAddr_) return;
  updateSrcIpAddr_ = addr;
  handleUpdateSrcIpAddr();
}

void UpdateSrcIpIntfStatusSm::push(const Kavel::IpGenPrefix& prefix) {
  // The address is already stored by now, so a replaced instance keeps it unsent and leaves the
  // first-push mark set.
  if (instanceReplaced()) return;
  doApplyUpdateSrcIpGenAddr(Kavel::IpGenAddr(updateSrcIpAddr_), prefix, peerConfig(), vrfName(),
                            isUpdateSrcConfigChange());
  isUpdateSrcConfigChangeIs(false);
}

void UpdateSrcIpIntfStatusSm::handleUpdateSrcIpAddr() {
  const Vyr::Ptr<const Routing::Bgp::ListenRange> range = dynamicGroupRange();
  if (!range) {
    // A peer group without its listen range has no daemon object for a
    // prefix: nothing is sent rather than a made-up 0.0.0.0/0.
    if (key().isPeerGroup()) return;
    push(Kavel::IpGenPrefix());
    return;
  }
  for (const auto& [prefix, spec] : range->prefixListColl())
    if (prefix.isV4()) push(prefix);
}

void UpdateSrcIpIntfStatusSm::handleListenRangePrefix(const Kavel::IpGenPrefix& prefix) {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << key() << "prefix" << prefix);
  if (!ipIntfStatus() || !inPeerVrf()) return;
  const Vyr::Ptr<const Routing::Bgp::ListenRange> range = dynamicGroupRange();
  if (!range) return;
  // A removed prefix needs no clean-up here, as no address is kept per prefix.
  if (!range->prefixListContains(prefix) || !prefix.isV4()) return;
  // Pushed directly because the address itself has not changed: updateSrcIpAddrIs would stop at
  // its comparison and the added prefix would get nothing.
  push(prefix);
}

void UpdateSrcIpIntfStatusSm::handleDel() {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << key());
  if (!withdrawalAllowed()) return;
  doApplyUpdateSrcAddr(Kavel::IpAddr());
}

}  // namespace Corvex
