// The IPv4 update-source address tracker: gives the peer the interface's
// active IPv4 address as its local address.
//
// One address serves the neighbor and every IPv4 prefix of a dynamic peer
// group. Only a change of the stored address is pushed (0.0.0.0 at first, so
// a tracker built while the interface has no address pushes nothing); losing
// the address pushes 0.0.0.0. A prefix added to the group's listen range is
// pushed the stored address at once. The first push after the tracker was
// built, or after the update-source setting was handled again, carries the
// configuration-change mark. Nothing goes to the daemon for an IPv6
// neighbor, nor for a peer group that no longer has its listen range.
#pragma once

#include "model/ip.h"
#include "transport/update_src_tracker.h"

namespace Corvex {

class VyrUpdateSrcIpIntfStatus : public Reactor<Ip::IpIntfStatus, UpdateSrcIntfTracker> {
 public:
  using Reactor::Reactor;
  void onActiveAddrWithMask() override {
    if (live()) owner()->handleAddress();
  }
};

class UpdateSrcIpIntfStatusSm : public UpdateSrcFamilyTracker<Ip::IpIntfStatus, VyrUpdateSrcIpIntfStatus> {
 public:
  // Builds the tracker (its first evaluation runs) and switches it on.
  static Vyr::Ptr<UpdateSrcIpIntfStatusSm> UpdateSrcIpIntfStatusSmIs(
      const Vyr::Ptr<const Ip::IpIntfStatus>& ipIntfStatus, BgpConfigSm* bgpConfigSm,
      const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const L3::VrfName& vrfName,
      const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
      const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);

  std::string fwkType() const { return "Corvex::UpdateSrcIpIntfStatusSm"; }
  Vyr::Ptr<const Ip::IpIntfStatus> ipIntfStatus() const { return familyStatus(); }
  Kavel::IpAddr updateSrcIpAddr() const noexcept { return updateSrcIpAddr_; }

  void handleActiveAddrWithMask();
  // The gate: only an IPv4 neighbor or a peer group goes on.
  void doApplyUpdateSrcAddr(const Kavel::IpAddr& addr);
  // Stores a changed address and pushes it.
  void updateSrcIpAddrIs(const Kavel::IpAddr& addr);
  void handleUpdateSrcIpAddr();

  void handleAddress() override { handleActiveAddrWithMask(); }
  void handleListenRangePrefix(const Kavel::IpGenPrefix& prefix) override;
  void handleDel() override;

 private:
  UpdateSrcIpIntfStatusSm(const Vyr::Ptr<const Ip::IpIntfStatus>& ipIntfStatus, BgpConfigSm* bgpConfigSm,
                          const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                          const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const L3::VrfName& vrfName,
                          const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
                          const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  void push(const Kavel::IpGenPrefix& prefix);

  Kavel::IpAddr updateSrcIpAddr_;
};

}  // namespace Corvex
