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

}  // namespace Corvex
