// The update-source dispatcher of one neighbor or dynamic peer group: it
// follows the update-source interface in the IPv4 and IPv6 status and keeps
// one address tracker per family in which the interface has a status; the
// trackers push the local address.
//
// Built from eight inputs, in constructor order; the owning reactor compares
// them (by identity, the interface id and VRF name by value) before it builds
// a new one. A tracker is replaced (not switched off, so it withdraws
// nothing) when one of its inputs changes; it is removed and switched off,
// and so withdraws its address, when the interface leaves that family's
// status or the dispatcher is switched off or destroyed.
#pragma once

#include "kavel/intf.h"
#include "model/ip.h"
#include "model/ip6.h"
#include "model/routing_bgp.h"
#include "model/types/vrf_name.h"
#include "transport/update_src_ip6_intf_status_sm.h"
#include "transport/update_src_ip_intf_status_sm.h"
#include "vyr/ptr.h"

namespace Corvex {

class BgpConfigSm;

class UpdateSrcIpStatusSm : public Vyr::PtrInterface {
 public:
  class VyrIpStatus : public Reactor<Ip::Status, UpdateSrcIpStatusSm> {
   public:
    using Reactor::Reactor;
    void onIpIntfStatus(const Kavel::IntfId& intfId) override {
      if (live()) owner()->handleIpIntfStatus(intfId);
    }
    void onIpIntfStatusvyrImmediate() override {
      if (live()) owner()->handleIpIntfStatus();
    }
  };
  class VyrIp6Status : public Reactor<Ip6::Status, UpdateSrcIpStatusSm> {
   public:
    using Reactor::Reactor;
    void onIntf(const Kavel::IntfId& intfId) override {
      if (live()) owner()->handleIp6IntfStatus(intfId);
    }
    void onIntfvyrImmediate() override {
      if (live()) owner()->handleIp6IntfStatus();
    }
  };
  class VyrDefaultVrfConfig : public Reactor<Routing::Bgp::Config, UpdateSrcIpStatusSm> {
   public:
    using Reactor::Reactor;
  };

  static Vyr::Ptr<UpdateSrcIpStatusSm> UpdateSrcIpStatusSmIs(
      const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
      BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
      const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  ~UpdateSrcIpStatusSm() override;

  std::string fwkType() const { return "Corvex::UpdateSrcIpStatusSm"; }

  Vyr::Ptr<const Ip::Status> ipStatus() const;
  Vyr::Ptr<const Ip6::Status> ip6Status() const;
  BgpConfigSm* bgpConfigSm() const noexcept { return bgpConfigSm_; }
  const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig() const noexcept { return peerConfig_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& realConfig() const noexcept { return realConfig_; }
  const Kavel::IntfId& updateSrcIntfId() const noexcept { return updateSrcIntfId_; }
  const L3::VrfName& vrfName() const noexcept { return vrfName_; }
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig() const;

  // Handed on to the watchers and both trackers, only when it changes.
  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return active_; }
  void vyrDoZombieReactors(bool zombie) override;

  // The evaluations of one notified interface, or of the update-source one.
  void handleIpIntfStatus(const Kavel::IntfId& intfId);
  void handleIpIntfStatus() { handleIpIntfStatus(updateSrcIntfId_); }
  void handleIp6IntfStatus(const Kavel::IntfId& intfId);
  void handleIp6IntfStatus() { handleIp6IntfStatus(updateSrcIntfId_); }

  const Vyr::Ptr<UpdateSrcIpIntfStatusSm>& updateSrcIpIntfStatusSm() const noexcept {
    return updateSrcIpIntfStatusSm_;
  }
  const Vyr::Ptr<UpdateSrcIp6IntfStatusSm>& updateSrcIp6IntfStatusSm() const noexcept {
    return updateSrcIp6IntfStatusSm_;
  }
  // Keep the tracker when every input is the same, else build a new one.
  Vyr::Ptr<UpdateSrcIpIntfStatusSm> updateSrcIpIntfStatusSmIs(
      const Vyr::Ptr<const Ip::IpIntfStatus>& status, BgpConfigSm* bgpConfigSm,
      const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const L3::VrfName& vrfName,
      const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
      const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  Vyr::Ptr<UpdateSrcIp6IntfStatusSm> updateSrcIp6IntfStatusSmIs(
      const Vyr::Ptr<const Ip6::IntfStatus>& status, BgpConfigSm* bgpConfigSm,
      const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
      const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, const L3::VrfName& vrfName,
      const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  // Remove the tracker and switch it off (it withdraws); null if none.
  Vyr::Ptr<UpdateSrcIpIntfStatusSm> updateSrcIpIntfStatusSmDel();
  Vyr::Ptr<UpdateSrcIp6IntfStatusSm> updateSrcIp6IntfStatusSmDel();

  // The next push of each tracker carries the configuration-change mark.
  void reviewUpdateSrcConfigChange();
  // Whether the owner has reviewed this dispatcher's configuration (it does
  // so right before replacing it).
  bool configChangeReviewed() const noexcept { return configChangeReviewed_; }

 private:
  UpdateSrcIpStatusSm(const Vyr::Ptr<const Ip::Status>& ipStatus,
                      const Vyr::Ptr<const Ip6::Status>& ip6Status, BgpConfigSm* bgpConfigSm,
                      const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                      const Kavel::IntfId& updateSrcIntfId, const L3::VrfName& vrfName,
                      const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  // The listen range of the peer group of `peerConfig` in `realConfig`.
  Vyr::Ptr<const Routing::Bgp::ListenRange> peerListenRange() const;

  Vyr::Ptr<VyrIpStatus> ipStatus_;
  Vyr::Ptr<VyrIp6Status> ip6Status_;
  BgpConfigSm* bgpConfigSm_;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfig_;
  Vyr::Ptr<const Routing::Bgp::Config> realConfig_;
  Kavel::IntfId updateSrcIntfId_;
  L3::VrfName vrfName_;
  Vyr::Ptr<VyrDefaultVrfConfig> defaultVrfConfig_;
  Vyr::Ptr<UpdateSrcIpIntfStatusSm> updateSrcIpIntfStatusSm_;
  Vyr::Ptr<UpdateSrcIp6IntfStatusSm> updateSrcIp6IntfStatusSm_;
  bool active_ = false;
  bool configChangeReviewed_ = false;
};

}  // namespace Corvex
