// Neighbor sessions: the addresses of a peer's transport session (fixed local
// IPv4 and IPv6 source, automatic local address, remote IPv6 address), and
// the instance's re-run of the automatic local address for every peer.
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;

namespace {

using NeighborShape::Row;
using Routing::Bgp::PeerConfig;

// An all-zero address is sent like none (NeighborShape::pushAddress).
constexpr Row<Kavel::Ip6Addr> kLocalIp6Addr{"LocalIp6Addr", Nuv::localIp6Addr,
                                            &PeerConfig::localIp6AddrPresent, &PeerConfig::localIp6Addr,
                                            NeighborShape::pushAddress};
constexpr Row<Kavel::IpAddr> kLocalIp4Addr{"LocalIp4Addr", Nuv::localIp4Addr,
                                           &PeerConfig::localIp4AddrPresent, &PeerConfig::localIp4Addr,
                                           NeighborShape::pushAddress};
constexpr Row<Kavel::Ip6Addr> kRemoteIp6Addr{"RemoteIp6Addr", Nuv::remoteIp6Addr,
                                             &PeerConfig::remoteIp6AddrPresent, &PeerConfig::remoteIp6Addr,
                                             NeighborShape::pushAddress};

}  // namespace

// An IPv4 neighbor's IPv6 labeled-unicast activation depends on its local
// IPv6 address: it is sent again after each push of that address.
void R::handleLocalIp6Addr() {
  NeighborShape::runRow(*this, kLocalIp6Addr, &R::handleLocalIp6Addr);
  if (key().kind() == Routing::Bgp::peerIpv4) handleAfV6UniLab();
}
void R::handleLocalIp4Addr() { NeighborShape::runRow(*this, kLocalIp4Addr, &R::handleLocalIp4Addr); }

// An IPv4 neighbor's IPv6 unicast activation depends on its remote IPv6
// address: it is sent again after each push of that address.
void R::handleRemoteIp6Addr() {
  NeighborShape::runRow(*this, kRemoteIp6Addr, &R::handleRemoteIp6Addr);
  if (key().kind() == Routing::Bgp::peerIpv4) handleAfV6Uni();
}

// Without a neighbor or group setting, the VRF's router-level setting
// decides (off unless set on). Only ever sent as true; off is a reset.
void R::handleAutoLocalAddr() {
  CORVEX_TRACE(8, this, "for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleAutoLocalAddr)) return;
  const NeighborShape::Operation o(*this, "AutoLocalAddr", Nuv::autoLocalAddr);
  bool enabled = false;
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::autoLocalAddrPresent)) {
    enabled = from->autoLocalAddr();
  } else {
    enabled = owner()->vrfSwitch(&Routing::Bgp::Config::autoLocalAddr, false);
  }
  CORVEX_TRACE(5, this, "ALA enabled is " << enabled << " for " << key());
  if (enabled) {
    NeighborShape::pushTrue(o);
  } else {
    o.reset();
  }
  o.executeAndCommit();
}

void Instance::handleAutoLocalAddr() {
  if (!realConfig()) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  NeighborShape::runOnPeers(*this, &R::handleAutoLocalAddr);
}

}  // namespace Corvex
