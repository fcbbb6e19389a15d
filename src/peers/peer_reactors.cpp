// Members of the remote-AS and listen-range collections: binding, keys and
// retirement. What a gate, a group reactor or a worker decides on
// construction and what its removal does comes with the peer-group logic.
#include "peers/peer_reactors.h"

#include "root/trace.h"

namespace Corvex {

using Sm = BgpConfigSm;

// All work is left to the Reactor base, so no gate and no membership step runs here. Until a
// setter is called, oldPeerGroupAttr_ and peerGroupConfig_ are null and initialized_ is false.
Sm::VyrNeighborAsConfig::VyrNeighborAsConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config,
                                             BgpConfigSm* instance)
    : Reactor(config, instance) {}

// Read through watched() on each call instead of being stored, so it follows a rebinding. While
// unbound it yields a default-constructed key.
Routing::Bgp::PeerConfigKey Sm::VyrNeighborAsConfig::key() const {
  return watched() ? watched()->key() : Routing::Bgp::PeerConfigKey();
}

void Sm::VyrNeighborAsConfig::vyrDoZombieReactors(bool zombie) {
  // Asked before the base call, since the base then handles the same zombie change and the answer
  // could differ afterwards.
  const bool retire = retiring(zombie);
  Reactor::vyrDoZombieReactors(zombie);
  // Comes last, once the base has finished, and nothing here touches the object after the
  // instance's handler has received it. The owner is dereferenced unchecked, which relies on
  // retiring() being true only while attached.
  if (retire) bgpConfigSm()->vyr_handleNeighborAsConfig(this);
}

Sm::VyrDefaultNeighborAsConfig::VyrDefaultNeighborAsConfig(
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance)
    : Reactor(config, instance) {}

Routing::Bgp::PeerConfigKey Sm::VyrDefaultNeighborAsConfig::key() const {
  return watched() ? watched()->key() : Routing::Bgp::PeerConfigKey();
}

void Sm::VyrDefaultNeighborAsConfig::vyrDoZombieReactors(bool zombie) {
  // Same order as in the gate: ask, let the base act, then tell the instance, here through the
  // group reactor's own handler.
  const bool retire = retiring(zombie);
  Reactor::vyrDoZombieReactors(zombie);
  if (retire) bgpConfigSm()->vyr_handleDefaultNeighborAsConfig(this);
}

Sm::VyrDynamicPeerGroup::VyrDynamicPeerGroup(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range,
                                             BgpConfigSm* instance)
    : Reactor(range, instance) {}

// The range name is the key here and in VyrListenRange, so the holder and the worker of one range
// have equal keys.
Vyr::String8 Sm::VyrDynamicPeerGroup::key() const { return watched() ? watched()->name() : Vyr::String8(); }

Sm::VyrListenRange::VyrListenRange(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range,
                                   BgpConfigSm* instance)
    : Reactor(range, instance) {}

Vyr::String8 Sm::VyrListenRange::key() const { return watched() ? watched()->name() : Vyr::String8(); }

void Sm::VyrListenRange::vyrDoZombieReactors(bool zombie) {
  const bool retire = retiring(zombie);
  Reactor::vyrDoZombieReactors(zombie);
  if (retire) bgpConfigSm()->vyr_handleListenRange(this);
}

}  // namespace Corvex
