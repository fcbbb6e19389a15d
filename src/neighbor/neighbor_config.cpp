// The per-neighbor reactor: key, daemon path and retirement. Creating the
// peer and pushing its attributes comes with the neighbor subsystem; for now
// each handler writes its entry trace.
#include "neighbor/neighbor_config.h"

#include <cassert>

#include "root/trace.h"

namespace Corvex {

using Sm = BgpConfigSm;

Sm::VyrNeighborConfig::VyrNeighborConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config,
                                         BgpConfigSm* instance)
    : Reactor(config, instance) {}

Routing::Bgp::PeerConfigKey Sm::VyrNeighborConfig::key() const {
  return watched() ? watched()->key() : Routing::Bgp::PeerConfigKey();
}

Vyr::Ptr<Rib::NuvTagArray> Sm::VyrNeighborConfig::nuvPath() const {
  Vyr::Ptr<Rib::NuvTagArray> path = bgpConfigSm()->nuvPath();
  const Routing::Bgp::PeerConfigKey k = key();
  switch (k.kind()) {
    case Routing::Bgp::peerIpv4:
      path->doPushIpAddr(2314, k.ipv4Addr());
      break;
    case Routing::Bgp::peerIpv6:
      path->doPushIp6Addr(2314, k.ipv6Addr());
      break;
    case Routing::Bgp::peerGroup:
      path->doPushString(2307, k.name());
      break;
    default:
      assert(!"a bound configuration has a peer key");
  }
  return path;
}

void Sm::VyrNeighborConfig::vyrDoZombieReactors(bool zombie) {
  const bool retire = retiring(zombie);
  Reactor::vyrDoZombieReactors(zombie);
  if (retire) bgpConfigSm()->vyr_handleNeighborConfig(this);
}

#define CORVEX_NEIGHBOR_STUB(name) \
  void Sm::VyrNeighborConfig::name() { CORVEX_TRACE(8, this, "for " << key()); }
CORVEX_NEIGHBOR_STUB(deletePeer)
CORVEX_NEIGHBOR_STUB(handleAutoLocalAddr)
CORVEX_NEIGHBOR_STUB(handleAfV4Uni)
CORVEX_NEIGHBOR_STUB(handleAfV6Uni)
CORVEX_NEIGHBOR_STUB(handleGracefulRestart)
CORVEX_NEIGHBOR_STUB(handleGrHelper)
CORVEX_NEIGHBOR_STUB(handleAPRecv)
CORVEX_NEIGHBOR_STUB(handleAPRecvIPv4Uni)
CORVEX_NEIGHBOR_STUB(handleAPRecvIPv6Uni)
CORVEX_NEIGHBOR_STUB(handleAPRecvIPv4LabeledUni)
CORVEX_NEIGHBOR_STUB(handleV6NextHop)
CORVEX_NEIGHBOR_STUB(handleEnforceFirstAs)
CORVEX_NEIGHBOR_STUB(handleRemovePrivateAs)
#undef CORVEX_NEIGHBOR_STUB

void Sm::VyrNeighborConfig::handleAPSend(Routing::Bgp::AddPathAppType app) {
  CORVEX_TRACE(8, this, "for " << key() << " app " << app);
}
void Sm::VyrNeighborConfig::handleAPSendIPv4Uni(Routing::Bgp::AddPathAppType app) {
  CORVEX_TRACE(8, this, "for " << key() << " app " << app);
}
void Sm::VyrNeighborConfig::handleAPSendIPv6Uni(Routing::Bgp::AddPathAppType app) {
  CORVEX_TRACE(8, this, "for " << key() << " app " << app);
}

}  // namespace Corvex
