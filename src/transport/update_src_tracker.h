// What the IPv4 and IPv6 update-source address trackers share: their inputs
// but the interface status, the configuration-change mark, the watchers of
// the listen range, the default VRF's configuration and the interface's L3
// status, the VRF test, the dynamic-group test and the checks of a
// withdrawal.
//
// A tracker acts only while its interface is in the peer's VRF. The VRF is
// read through the interface status's own L3 status from the first
// evaluation on, so that the first push in a VRF other than the default is
// not lost before the L3 status watcher is bound (it is bound at the end of
// construction, for its VRF changes).
#pragma once

#include <utility>

#include "core/reactor.h"
#include "kavel/ip.h"
#include "model/l3_intf.h"
#include "model/routing_bgp.h"
#include "model/types/vrf_name.h"
#include "vyr/ptr.h"

namespace Corvex {

class BgpConfigSm;

class UpdateSrcIntfTracker : public Vyr::PtrInterface {
 public:
  class VyrListenRange;
  class VyrDefaultVrfConfig;
  class VyrL3Status;

  ~UpdateSrcIntfTracker() override;

  BgpConfigSm* bgpConfigSm() const noexcept { return bgpConfigSm_; }
  const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig() const noexcept { return peerConfig_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& realConfig() const noexcept { return realConfig_; }
  Vyr::Ptr<const Routing::Bgp::ListenRange> listenRange() const;
  const L3::VrfName& vrfName() const noexcept { return vrfName_; }
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig() const;
  Vyr::Ptr<const L3::Intf::Status> l3Status() const;

  bool isUpdateSrcConfigChange() const noexcept { return isUpdateSrcConfigChange_; }
  void isUpdateSrcConfigChangeIs(bool mark) noexcept { isUpdateSrcConfigChange_ = mark; }

  // Unchanged: nothing. Else handed to the watchers; off: the withdrawal.
  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return active_; }
  void vyrDoZombieReactors(bool zombie) override;

  // The address handler of the tracker's family.
  virtual void handleAddress() = 0;
  virtual void handleListenRangePrefix(const Kavel::IpGenPrefix& prefix) = 0;
  // The withdrawal.
  virtual void handleDel() = 0;

 protected:
  UpdateSrcIntfTracker(BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                       const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                       const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, L3::VrfName vrfName,
                       const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);

  Routing::Bgp::PeerConfigKey key() const;
  // The interface's L3 status as its interface status names it.
  virtual Vyr::Ptr<const L3::Intf::Status> intfL3Status() const = 0;
  // Whether the interface is in the peer's VRF (no L3 status or no VRF
  // name: the default VRF).
  bool inPeerVrf() const;
  // The listen range of a dynamic peer group in `realConfig`, read afresh;
  // null for a neighbor or a group without one.
  Vyr::Ptr<const Routing::Bgp::ListenRange> dynamicGroupRange() const;
  // Whether the tracker's instance has been replaced by a rebuilt one, whose
  // own trackers push the peer's local address: this one sends nothing then.
  bool instanceReplaced() const;
  // Whether a withdrawal may be sent: the instance is not replaced, the peer
  // is still configured, known to the instance (a group with its listen range
  // there) and the VRF's daemon relay is up.
  bool withdrawalAllowed() const;
  // Binds the L3 status watcher (runs no handler).
  void l3StatusIs(const Vyr::Ptr<const L3::Intf::Status>& l3Status);
  // Watchers of the derived class, switched and retired with the shared ones.
  virtual void familyNotificationActiveIs(bool active) = 0;
  virtual void familyZombieIs(bool zombie) = 0;

 private:
  void sharedZombieIs(bool zombie);

  BgpConfigSm* bgpConfigSm_;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfig_;
  Vyr::Ptr<const Routing::Bgp::Config> realConfig_;
  Vyr::Ptr<VyrListenRange> listenRange_;
  L3::VrfName vrfName_;
  Vyr::Ptr<VyrDefaultVrfConfig> defaultVrfConfig_;
  Vyr::Ptr<VyrL3Status> l3Status_;
  bool isUpdateSrcConfigChange_ = true;
  bool active_ = false;
};

class UpdateSrcIntfTracker::VyrListenRange : public Reactor<Routing::Bgp::ListenRange, UpdateSrcIntfTracker> {
 public:
  using Reactor::Reactor;
  void onPrefixList(const Kavel::IpGenPrefix& prefix) override {
    if (live()) owner()->handleListenRangePrefix(prefix);
  }
  void onPrefixListvyrImmediate() override {}
};

// Holds the default VRF's configuration, where peer groups are defined.
class UpdateSrcIntfTracker::VyrDefaultVrfConfig : public Reactor<Routing::Bgp::Config, UpdateSrcIntfTracker> {
 public:
  using Reactor::Reactor;
};

class UpdateSrcIntfTracker::VyrL3Status : public Reactor<L3::Intf::Status, UpdateSrcIntfTracker> {
 public:
  using Reactor::Reactor;
  void onVrf() override {
    if (live()) owner()->handleAddress();
  }
};

// A tracker of one address family: holds the watcher of the family's
// interface status (built before the first evaluation, retired with the
// shared ones) and reads the interface's L3 status through it.
template <class Status, class Watcher>
class UpdateSrcFamilyTracker : public UpdateSrcIntfTracker {
 public:
  // Whether the tracker was built from these inputs (by identity, the VRF
  // name by value).
  bool inputsAre(const Vyr::Ptr<const Status>& status, BgpConfigSm* sm,
                 const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peer,
                 const Vyr::Ptr<const Routing::Bgp::Config>& real,
                 const Vyr::Ptr<const Routing::Bgp::ListenRange>& range, const L3::VrfName& vrf,
                 const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrf) const {
    return familyStatus() == status && bgpConfigSm() == sm && peerConfig() == peer && realConfig() == real &&
           vrfName() == vrf && listenRange() == range && defaultVrfConfig() == defaultVrf;
  }

 protected:
  UpdateSrcFamilyTracker(const Vyr::Ptr<const Status>& status, BgpConfigSm* bgpConfigSm,
                         const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                         const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                         const Vyr::Ptr<const Routing::Bgp::ListenRange>& listenRange, L3::VrfName vrfName,
                         const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig)
      : UpdateSrcIntfTracker(bgpConfigSm, peerConfig, realConfig, listenRange, std::move(vrfName),
                             defaultVrfConfig) {
    if (status) status_ = Vyr::make<Watcher>(status, this);
  }
  ~UpdateSrcFamilyTracker() override {
    familyZombieIs(true);
    if (status_) status_->ownerIs(nullptr);
  }

  Vyr::Ptr<const Status> familyStatus() const { return status_ ? status_->notifier() : nullptr; }
  Vyr::Ptr<const L3::Intf::Status> intfL3Status() const override {
    const Vyr::Ptr<const Status> status = familyStatus();
    return status ? status->intfStatus() : nullptr;
  }
  void familyNotificationActiveIs(bool active) override {
    if (status_) status_->hasNotificationActiveIs(active);
  }
  void familyZombieIs(bool zombie) override {
    if (status_) status_->vyrDoZombieReactors(zombie);
  }

 private:
  Vyr::Ptr<Watcher> status_;
};

}  // namespace Corvex
