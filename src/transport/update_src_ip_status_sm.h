// The update-source dispatcher of one per-neighbor reactor: it watches the
// update-source interface in the IPv4 and IPv6 status and gives the peer the
// interface's address as its local address.
//
// Built from eight inputs, in constructor order; the owning reactor compares
// them (by identity, the interface id and VRF name by value) before it builds
// a new one. Its address trackers are not built yet: so far it holds its
// inputs and the configuration-change mark of its future trackers.
#pragma once

#include "kavel/intf.h"
#include "model/ip.h"
#include "model/ip6.h"
#include "model/routing_bgp.h"
#include "model/types/vrf_name.h"
#include "vyr/ptr.h"

namespace Corvex {

class BgpConfigSm;

class UpdateSrcIpStatusSm : public Vyr::PtrInterface {
 public:
  static Vyr::Ptr<UpdateSrcIpStatusSm> UpdateSrcIpStatusSmIs(
      const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
      BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
      const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);

  const Vyr::Ptr<const Ip::Status>& ipStatus() const noexcept { return ipStatus_; }
  const Vyr::Ptr<const Ip6::Status>& ip6Status() const noexcept { return ip6Status_; }
  BgpConfigSm* bgpConfigSm() const noexcept { return bgpConfigSm_; }
  const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig() const noexcept { return peerConfig_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& realConfig() const noexcept { return realConfig_; }
  const Kavel::IntfId& updateSrcIntfId() const noexcept { return updateSrcIntfId_; }
  const L3::VrfName& vrfName() const noexcept { return vrfName_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig() const noexcept { return defaultVrfConfig_; }

  void hasNotificationActiveIs(bool active) override { active_ = active; }
  bool hasNotificationActive() const noexcept { return active_; }
  // The next local-address push of each tracker is a configuration change.
  void reviewUpdateSrcConfigChange() { updateSrcConfigChange_ = true; }
  bool isUpdateSrcConfigChange() const noexcept { return updateSrcConfigChange_; }

 private:
  UpdateSrcIpStatusSm(const Vyr::Ptr<const Ip::Status>& ipStatus,
                      const Vyr::Ptr<const Ip6::Status>& ip6Status, BgpConfigSm* bgpConfigSm,
                      const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                      const Kavel::IntfId& updateSrcIntfId, const L3::VrfName& vrfName,
                      const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);

  Vyr::Ptr<const Ip::Status> ipStatus_;
  Vyr::Ptr<const Ip6::Status> ip6Status_;
  BgpConfigSm* bgpConfigSm_;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfig_;
  Vyr::Ptr<const Routing::Bgp::Config> realConfig_;
  Kavel::IntfId updateSrcIntfId_;
  L3::VrfName vrfName_;
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig_;
  bool active_ = false;
  bool updateSrcConfigChange_ = false;
};

}  // namespace Corvex
