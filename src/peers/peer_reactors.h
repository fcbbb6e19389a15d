// Members of the instance's remote-AS and listen-range collections.
//
// A remote-AS gate (VyrNeighborAsConfig) watches one neighbor or peer group
// of the VRF's real configuration; a group reactor (VyrDefaultNeighborAsConfig)
// one entry of the default VRF's neighbor collection; a dynamic peer group
// holder and a listen-range worker one listen range. Gates, group reactors
// and workers run the instance's removal handler once when they are retired
// while attached.
#pragma once

#include "instance/bgp_config_sm.h"

namespace Corvex {

class BgpConfigSm::VyrNeighborAsConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  VyrNeighborAsConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);

  Routing::Bgp::PeerConfigKey key() const;
  void vyrDoZombieReactors(bool zombie) override;

  // The remote-AS step and the peer-group membership step.
  void handleAsNumber();
  void handlePeerGroup();
  // Takes the neighbor out of its group's member set and the pending set.
  void deletePeer();
};

class BgpConfigSm::VyrDefaultNeighborAsConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  VyrDefaultNeighborAsConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);

  Routing::Bgp::PeerConfigKey key() const;
  void vyrDoZombieReactors(bool zombie) override;

  // Detaches every member neighbor from the group.
  void deletePeerGroup();
};

class BgpConfigSm::VyrDynamicPeerGroup : public Reactor<Routing::Bgp::ListenRange> {
 public:
  VyrDynamicPeerGroup(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range, BgpConfigSm* instance);

  // The bound range's name; empty while unbound.
  Vyr::String8 key() const;
};

class BgpConfigSm::VyrListenRange : public Reactor<Routing::Bgp::ListenRange> {
 public:
  VyrListenRange(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range, BgpConfigSm* instance);

  Vyr::String8 key() const;
  // Set once the group's daemon objects were created.
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) noexcept { initialized_ = v; }
  void vyrDoZombieReactors(bool zombie) override;

  // Removes the range's allow list and peer group; nothing for a worker that
  // was never initialized.
  void deleteListenRange();

 private:
  bool initialized_ = false;
};

}  // namespace Corvex
