/*
 * Turns an interface's IPv6 status into local-address pushes for one BGP peer. An evaluation picks
 * a source per destination, passes it through a family gate and compares it with a per-prefix map;
 * a new or changed entry goes to doApplyUpdateSrcIpGenAddr. Address events evaluate the whole peer
 * again, listen-range events a single prefix, and a withdrawal stores :: along the same path. The
 * map is written before the push, which reads the address back from it.
 */
#include "transport/update_src_ip6_intf_status_sm.h"

#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "transport/local_address_push.h"

namespace Corvex {

namespace {

// The prefix a neighbor's entry is kept under.
const Kavel::IpGenPrefix neighborPrefix = Kavel::IpGenPrefix(Kavel::Ip6Prefix());

}  // namespace

Vyr::Ptr<UpdateSrcIp6IntfStatusSm> UpdateSrcIp6IntfStatusSm::UpdateSrcIp6IntfStatusSmIs(
    const Vyr::Ptr<const Ip6::IntfStatus>& ip6IntfStatus, BgpConfigSm* bgpConfigSm,
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
    const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, const L3::VrfName& vrfName,
    const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  Vyr::Ptr<UpdateSrcIp6IntfStatusSm> sm(new UpdateSrcIp6IntfStatusSm(
      ip6IntfStatus, bgpConfigSm, peerConfig, realConfig, listenRange, vrfName, defaultVrfConfig));
  sm->hasNotificationActiveIs(true);
  return sm;
}

UpdateSrcIp6IntfStatusSm::UpdateSrcIp6IntfStatusSm(
    const Vyr::Ptr<const Ip6::IntfStatus>& ip6IntfStatus, BgpConfigSm* bgpConfigSm,
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
    const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, const L3::VrfName& vrfName,
    const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig)
    : UpdateSrcFamilyTracker(ip6IntfStatus, bgpConfigSm, peerConfig, realConfig, listenRange, vrfName,
                             defaultVrfConfig) {
  // The first pushes can leave from here, before the factory switches notifications on. Without an
  // interface status this returns at once, having pushed nothing.
  handleIp6AddrWithMasks();
  if (ip6IntfStatus) l3StatusIs(ip6IntfStatus->intfStatus());
}

Kavel::Ip6Addr UpdateSrcIp6IntfStatusSm::usableSource(const Kavel::Ip6Addr& destination) const {
  const Vyr::Ptr<const Ip6::IntfStatus> status = ip6IntfStatus();
  if (!status) return {};
  const Kavel::Ip6Addr source = status->sourceAddressForDestination(destination);
  // Filtered here for every caller: fe80::1 becomes ::, while 2001:db8::1 passes unchanged.
  return source.isZero() || source.isLinkLocal() ? Kavel::Ip6Addr() : source;
}

void UpdateSrcIp6IntfStatusSm::handleIp6AddrWithMasks() {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << key());
  // Leaving here keeps the stored addresses as they are; nothing is withdrawn.
  if (!ip6IntfStatus() || !inPeerVrf()) return;
  const Routing::Bgp::PeerConfigKey k = key();
  const Vyr::Ptr<const Routing::Bgp::ListenRange> range = dynamicGroupRange();
  if (!range) {
    // A peer group without its listen range has no daemon object to give
    // an address to.
    if (k.isPeerGroup()) return;
    const Kavel::Ip6Addr source = usableSource(k.ipv6Addr());
    if (source.isZero()) {
      // Goes through handleDel instead of offering :: directly, so that withdrawalAllowed() can
      // hold the withdrawal back.
      handleDel();
      return;
    }
    doApplyUpdateSrcIp6Addr(source, neighborPrefix);
    return;
  }
  for (const auto& [prefix, spec] : range->prefixListColl()) {
    if (!prefix.isV6()) continue;
    // An unusable prefix is offered :: (no withdrawal of the group).
    doApplyUpdateSrcIp6Addr(usableSource(prefix.v6Prefix().addr()), prefix);
  }
}

void UpdateSrcIp6IntfStatusSm::doApplyUpdateSrcIp6Addr(const Kavel::Ip6Addr& addr,
                                                       const Kavel::IpGenPrefix& prefix) {
  const Routing::Bgp::PeerConfigKey k = key();
  // A neighbor without an IPv6 address in its key stops before the map, so it leaves no entry
  // behind. A group passes whatever its key's address.
  if (k.ipv6Addr().isZero() && !k.isPeerGroup()) return;
  updateSrcIp6AddrIs(prefix, addr);
}

void UpdateSrcIp6IntfStatusSm::updateSrcIp6AddrIs(const Kavel::IpGenPrefix& prefix,
                                                  const Kavel::Ip6Addr& addr) {
  const auto it = updateSrcIp6Addr_.find(prefix);
  // The test for a missing entry matters: the first :: for a prefix is stored and pushed, a second
  // :: equals the entry and stops here. Comparing with updateSrcIp6Addr() instead would lose that
  // first push, since it returns :: for a missing entry as well.
  if (it != updateSrcIp6Addr_.end() && it->second == addr) return;
  updateSrcIp6Addr_[prefix] = addr;
  handleUpdateSrcIp6Addr(prefix);
}

void UpdateSrcIp6IntfStatusSm::handleUpdateSrcIp6Addr(const Kavel::IpGenPrefix& prefix) {
  const auto it = updateSrcIp6Addr_.find(prefix);
  // On a replaced instance the new address stays in the map unsent, and the first-push mark stays
  // set.
  if (it == updateSrcIp6Addr_.end() || instanceReplaced()) return;
  doApplyUpdateSrcIpGenAddr(Kavel::IpGenAddr(it->second), prefix, peerConfig(), vrfName(),
                            isUpdateSrcConfigChange());
  // Cleared after one push, so when several prefixes are pushed in a row only the first call
  // carries the mark.
  isUpdateSrcConfigChangeIs(false);
}

Kavel::Ip6Addr UpdateSrcIp6IntfStatusSm::updateSrcIp6AddrDel(const Kavel::IpGenPrefix& prefix) {
  const auto it = updateSrcIp6Addr_.find(prefix);
  if (it == updateSrcIp6Addr_.end()) return {};
  const Kavel::Ip6Addr removed = it->second;
  updateSrcIp6Addr_.erase(it);
  handleUpdateSrcIp6Addr(prefix);  // finds no entry: nothing is pushed
  return removed;
}

Kavel::Ip6Addr UpdateSrcIp6IntfStatusSm::updateSrcIp6Addr(const Kavel::IpGenPrefix& prefix) const {
  const auto it = updateSrcIp6Addr_.find(prefix);
  return it == updateSrcIp6Addr_.end() ? Kavel::Ip6Addr() : it->second;
}

void UpdateSrcIp6IntfStatusSm::handleListenRangePrefix(const Kavel::IpGenPrefix& prefix) {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << key() << "prefix" << prefix);
  if (!ip6IntfStatus() || !inPeerVrf()) return;
  const Vyr::Ptr<const Routing::Bgp::ListenRange> range = dynamicGroupRange();
  if (!range) return;
  // The range as it stands now tells a removal from an addition, since both arrive through this
  // same call.
  if (!range->prefixListContains(prefix)) {
    updateSrcIp6AddrDel(prefix);
    return;
  }
  if (!prefix.isV6()) return;
  const Kavel::Ip6Addr source = usableSource(prefix.v6Prefix().addr());
  // Unlike the full evaluation, this does not offer :: for an unusable source: the prefix's entry
  // stays as it was, or absent.
  if (!source.isZero()) doApplyUpdateSrcIp6Addr(source, prefix);
}

void UpdateSrcIp6IntfStatusSm::handleDel() {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for " << key());
  if (!withdrawalAllowed()) return;
  const Routing::Bgp::PeerConfigKey k = key();
  if (peerConfig()->isPeerGroup()) {
    const Vyr::Ptr<const Routing::Bgp::ListenRange> range = bgpConfigSm()->listenRange(k.name());
    // Entries are set to :: rather than erased: a repeated withdrawal then finds no change and
    // pushes nothing, while a returning address differs from :: and is pushed.
    for (const auto& [prefix, spec] : range->prefixListColl())
      if (prefix.isV6()) doApplyUpdateSrcIp6Addr(Kavel::Ip6Addr(), prefix);
    return;
  }
  doApplyUpdateSrcIp6Addr(Kavel::Ip6Addr(), neighborPrefix);
}

}  // namespace Corvex
