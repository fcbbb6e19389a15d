// The per-neighbor reactor: one for every member of the instance's peer set,
// watching that member's Routing::Bgp::PeerConfig. When it is retired (marked
// as being deleted while attached) the instance's removal handler runs once,
// which removes the peer (deletePeer).
#pragma once

#include "instance/bgp_config_sm.h"

namespace Corvex {

class BgpConfigSm::VyrNeighborConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  VyrNeighborConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);

  // The key of the bound configuration; the empty key while unbound.
  Routing::Bgp::PeerConfigKey key() const;
  // The instance path and the peer's element: IPv4 or IPv6 address 2314 for
  // a neighbor, string 2307 = the name for a peer group. A new path every call.
  Vyr::Ptr<Rib::NuvTagArray> nuvPath() const;

  void vyrDoZombieReactors(bool zombie) override;

  void deletePeer();

  // Handlers the instance re-runs on every peer.
  void handleAutoLocalAddr();
  void handleAfV4Uni();
  void handleAfV6Uni();
  void handleGracefulRestart();
  void handleGrHelper();
  void handleAPRecv();
  void handleAPRecvIPv4Uni();
  void handleAPRecvIPv6Uni();
  void handleAPRecvIPv4LabeledUni();
  void handleAPSend(Routing::Bgp::AddPathAppType app);
  void handleAPSendIPv4Uni(Routing::Bgp::AddPathAppType app);
  void handleAPSendIPv6Uni(Routing::Bgp::AddPathAppType app);
  void handleV6NextHop();
  void handleEnforceFirstAs();
  void handleRemovePrivateAs();
};

}  // namespace Corvex
