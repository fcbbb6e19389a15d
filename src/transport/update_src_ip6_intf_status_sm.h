// The IPv6 update-source address tracker: gives the peer the interface's
// IPv6 source address toward it as its local address.
//
// A neighbor's source address is chosen toward the neighbor's address, a
// dynamic peer group's per IPv6 listen-range prefix toward the prefix's
// address; :: and link-local answers count as no address. The address last
// offered is kept per prefix (::/0 for a neighbor) and only a change is
// pushed; a prefix offered for the first time pushes even ::. A neighbor that
// loses its source address is withdrawn (::). The mark of the first push
// is as for the IPv4 tracker. A prefix removed from the listen range drops
// its entry, so that the prefix added again gets its address afresh.
#pragma once

#include <map>

#include "model/ip6.h"
#include "transport/update_src_tracker.h"

namespace Corvex {

class VyrUpdateSrcIp6IntfStatus : public Reactor<Ip6::IntfStatus, UpdateSrcIntfTracker> {
 public:
  using Reactor::Reactor;
  void onAddr(const Kavel::Ip6AddrWithMask&) override {
    if (live()) owner()->handleAddress();
  }
  void onAddrvyrImmediate() override {
    if (live()) owner()->handleAddress();
  }
};

class UpdateSrcIp6IntfStatusSm : public UpdateSrcFamilyTracker<Ip6::IntfStatus, VyrUpdateSrcIp6IntfStatus> {
 public:
  using UpdateSrcIp6AddrColl = std::map<Kavel::IpGenPrefix, Kavel::Ip6Addr>;

  // Builds the tracker (its first evaluation runs) and switches it on.
  static Vyr::Ptr<UpdateSrcIp6IntfStatusSm> UpdateSrcIp6IntfStatusSmIs(
      const Vyr::Ptr<const Ip6::IntfStatus>& ip6IntfStatus, BgpConfigSm* bgpConfigSm,
      const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
      const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, const L3::VrfName& vrfName,
      const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);

  std::string fwkType() const { return "Corvex::UpdateSrcIp6IntfStatusSm"; }
  Vyr::Ptr<const Ip6::IntfStatus> ip6IntfStatus() const { return familyStatus(); }

  void handleIp6AddrWithMasks();
  // The gate: only an IPv6 neighbor or a peer group goes on.
  void doApplyUpdateSrcIp6Addr(const Kavel::Ip6Addr& addr, const Kavel::IpGenPrefix& prefix);
  // Stores a changed (or first) address of a prefix and pushes it.
  void updateSrcIp6AddrIs(const Kavel::IpGenPrefix& prefix, const Kavel::Ip6Addr& addr);
  void handleUpdateSrcIp6Addr(const Kavel::IpGenPrefix& prefix);
  // Drops the prefix's entry (pushes nothing); returns its address, :: if none.
  Kavel::Ip6Addr updateSrcIp6AddrDel(const Kavel::IpGenPrefix& prefix);
  Kavel::Ip6Addr updateSrcIp6Addr(const Kavel::IpGenPrefix& prefix) const;
  const UpdateSrcIp6AddrColl& updateSrcIp6AddrColl() const noexcept { return updateSrcIp6Addr_; }

  void handleAddress() override { handleIp6AddrWithMasks(); }
  void handleListenRangePrefix(const Kavel::IpGenPrefix& prefix) override;
  void handleDel() override;

 private:
  UpdateSrcIp6IntfStatusSm(const Vyr::Ptr<const Ip6::IntfStatus>& ip6IntfStatus, BgpConfigSm* bgpConfigSm,
                           const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                           const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                           const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange,
                           const L3::VrfName& vrfName,
                           const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  // The usable source address toward `destination`, :: when none.
  Kavel::Ip6Addr usableSource(const Kavel::Ip6Addr& destination) const;

  UpdateSrcIp6AddrColl updateSrcIp6Addr_;
};

}  // namespace Corvex
