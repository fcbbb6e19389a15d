// Neighbor sessions: multihop and TTL security, and the TTL-security requests
// a peer queues into the instance's backlog.
//
// Both operations carry the peer's TTL under one tag. While TTL security is
// configured (on the neighbor or its peer group) that tag belongs to it and
// carries 255, and multihop sends only its flag; when TTL security goes, its
// handler resets the tag and runs multihop again, which sends its TTL if
// multihop is configured. So the daemon ends in the same state whichever of
// the two settings changes first.
#include <string>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "router/router_pattern.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;
using Routing::Bgp::PeerConfig;

namespace {

constexpr uint8_t ipv4HostLength = 32;
constexpr uint8_t ipv6HostLength = 128;

Kavel::IpGenAddrWithMask addrWithMask(const Kavel::IpGenPrefix& prefix) {
  if (prefix.isV6()) return Kavel::Ip6AddrWithMask(prefix.v6Prefix().addr(), prefix.len());
  return Kavel::IpAddrWithMask(prefix.v4Prefix().addr(), prefix.len());
}

}  // namespace

void R::handleEbgpMultiHop() {
  CORVEX_TRACE(8, this, "for " << key() << " to " << unsigned{watched()->ebgpMultiHop()});
  NeighborShape::fanOut(*this, &R::handleEbgpMultiHop);
  const bool ttlSecurity = NeighborShape::source(*this, &PeerConfig::bgpTtlSecMaxHopPresent) != nullptr;
  if (!NeighborShape::pushesForItself(*this)) return;

  const NeighborShape::Operation o(*this, "EbgpMultiHop", Nuv::ebgpMultiHop);
  const uint32_t ttlTag = o.tag(Nuv::ttl);
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::ebgpMultiHopPresent)) {
    NeighborShape::pushTrue(o);
    if (!ttlSecurity) o.values().doPushU32(ttlTag, from->ebgpMultiHop());
  } else {
    o.reset();
    if (!ttlSecurity) o.values().doPushReset(ttlTag);
  }
  o.executeAndCommit();
}

// Its entry trace is the full signature.
void R::handleBgpTtlSecMaxHop() {
  CORVEX_TRACE_TEXT(
      8, __PRETTY_FUNCTION__ << " for " << key() << " to " << unsigned{watched()->bgpTtlSecMaxHop()});
  if (!NeighborShape::membersThenGate(*this, &R::handleBgpTtlSecMaxHop)) return;

  const NeighborShape::Operation o(*this, "BgpTtlSecMaxHop", Nuv::bgpTtlSecMaxHop);
  const uint32_t ttlTag = o.tag(Nuv::ttl);
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::bgpTtlSecMaxHopPresent)) {
    const uint32_t maxHop = from->bgpTtlSecMaxHop();
    o.values().doPushU32(o.tag(), maxHop);
    o.values().doPushU32(ttlTag, Nuv::ttlSecurityTtl);
    configureBgpTtlSecAcl(true, maxHop, false);
    o.executeAndCommit();
    return;
  }
  o.reset();
  o.values().doPushReset(ttlTag);
  // The peer keeps its rule, without a TTL match.
  configureBgpTtlSecAcl(true, 0, true);
  o.executeAndCommit();
  // The TTL tag is multihop's again.
  if (NeighborShape::source(*this, &PeerConfig::ebgpMultiHopPresent)) handleEbgpMultiHop();
}

void R::configureBgpTtlSecAcl(bool create, uint32_t ttl, bool noTtl) {
  const Routing::Bgp::PeerConfigKey k = key();
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << k << " with ttl " << ttl << " , create as " << create
                                           << " and noTtl flag as " << noTtl);
  BgpConfigSm& sm = *owner();
  if (!isDynamicPeerGroup()) {
    Kavel::IpGenAddrWithMask addr;
    if (k.kind() == Routing::Bgp::peerIpv4) {
      addr = Kavel::IpAddrWithMask(k.ipv4Addr(), ipv4HostLength);
    } else if (k.kind() == Routing::Bgp::peerIpv6) {
      addr = Kavel::Ip6AddrWithMask(k.ipv6Addr(), ipv6HostLength);
    } else {
      return;  // a peer group that is not dynamic has no address of its own
    }
    sm.addToBgpTtlSecConfigBacklog(addr, Routing::Bgp::TtlSecurityConfig{addr, ttl, noTtl, create, false});
    return;
  }
  const Vyr::Ptr<const Routing::Bgp::Config> config = sm.config();
  const Vyr::Ptr<const Routing::Bgp::ListenRange> range = config ? config->listenRange(k.name()) : nullptr;
  if (!range) return;
  for (const Kavel::IpGenPrefix& prefix : range->prefixListColl().keys()) {
    const Kavel::IpGenAddrWithMask addr = addrWithMask(prefix);
    sm.addToBgpTtlSecConfigBacklog(addr, Routing::Bgp::TtlSecurityConfig{addr, ttl, noTtl, create, true});
  }
}

void R::removeBgpTtlSecServiceAcl() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << key());
  if (isStaticPeerGroup()) {
    NeighborShape::fanOut(*this, &R::removeBgpTtlSecServiceAcl);
    return;
  }
  configureBgpTtlSecAcl(false, 0, true);
}

// The listen port's service ACL is rebuilt from every peer's request.
void Instance::restoreServiceAclRules() {
  RouterPattern::traceSignature(8, std::string());
  // Over the keys taken first, in the collection's order.
  NeighborShape::forEachPeer(*this, [](VyrNeighborConfig& reactor) { reactor.handleBgpTtlSecMaxHop(); });
}

}  // namespace Corvex
