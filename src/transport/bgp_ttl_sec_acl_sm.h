// The TTL-security ACL state machine of one VRF.
//
// Neighbors and listen-range prefixes queue TTL-security requests in the
// instance's backlog; this state machine drains the backlog in time slices
// on its clock. Each request installs or removes one numbered rule in the
// VRF's IPv4 or IPv6 control-plane ACL, in one batch per ACL and run, and
// every run binds both ACLs to the VRF's BGP service.
//
// Runs: a queued request schedules one 0.2 s later (each further request
// moves it), and so does construction on a backlog that holds entries. A run
// handles entries from the bookmark on, in the backlog's order, wrapping once
// at the end; after 0.12 s past its start time (and at least one entry) it
// stops, keeps its place and runs again 0.2 s later.
//
// Rule numbers: neighbors take them upward from the record's next number,
// listen-range prefixes downward from the top; freed numbers are reused
// first, each kind from its own free set.
//
// Removal (removeServiceAcl) deletes both ACLs and the BGP service's entry.
// It runs at construction, at destruction, and when the instance is torn down
// or listens on another port. After a removal no run binds the service again
// until a new request is queued, so that a wake-up set before a teardown does
// not bind the service to ACLs the teardown removed.
//
// Handed over: once its instance is replaced by a rebuilt one, whose state
// machine owns the ACLs of the same names and the binding, this one neither
// schedules nor runs, and removes and binds nothing, destruction included.
//
// The listen port that decides the binding is the VRF's own, else the
// default VRF's (defaultVrfConfigIs), as for the queueing of requests and the
// removal.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "acl/api.h"
#include "core/reactor.h"
#include "model/acl.h"
#include "model/routing_bgp.h"
#include "model/types/vrf_name.h"
#include "obrik/timed_worker.h"
#include "vyr/clock.h"
#include "vyr/dir.h"

namespace Corvex {

class BgpTtlSecAclSm : public Obrik::TimedWorker {
 public:
  // Watches the backlog and schedules a run for each queued request.
  class VyrBacklog : public Corvex::Reactor<Routing::Bgp::TtlSecurityConfigBacklog, BgpTtlSecAclSm> {
   public:
    using Reactor::Reactor;
    void onBacklog(const Kavel::IpGenAddrWithMask& key) override;
    void onBacklogvyrImmediate() override {}
  };

  static constexpr double backlogQuantumDefault = 0.12;
  static constexpr double backlogProcessDelayDefault = 0.2;

  // Builds the state machine and switches its notifications on.
  static Vyr::Ptr<BgpTtlSecAclSm> BgpTtlSecAclSmIs(
      const Vyr::Ptr<const Vyr::Clock>& clock,
      const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
      const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
      const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
      const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName);
  ~BgpTtlSecAclSm() override;

  std::string fwkType() const override { return "Corvex::BgpTtlSecAclSm"; }
  void hasNotificationActiveIs(bool active) override;
  void vyrDoZombieReactors(bool zombie) override;

  // The inputs it was built with (its owner compares them before rebuilding).
  const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog() const { return backlog_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& config() const { return config_; }
  const Vyr::Ptr<Acl::Config>& aclConfig() const { return aclConfig_; }
  const Vyr::Ptr<Acl::HwConfig>& aclHwConfig() const { return aclHwConfig_; }
  const Vyr::Ptr<Acl::Status>& aclStatus() const { return aclStatus_; }
  const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir() const { return aclStatusDpDir_; }
  const L3::VrfName& vrfName() const { return vrfName_; }
  // Rebinds the backlog watcher (null: none); replays nothing.
  void backlogIs(const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog);
  const Vyr::Ptr<VyrBacklog>& vyrBacklog() const noexcept { return vyrBacklog_; }

  // The default VRF's configuration, whose listen port stands where the
  // VRF sets none; not needed for the default VRF itself.
  const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig() const noexcept { return defaultVrfConfig_; }
  void defaultVrfConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& config) { defaultVrfConfig_ = config; }
  // This VRF's port, else the default VRF's; 0 when neither sets one.
  uint32_t effectiveListenPort() const;

  // --- Operations -----------------------------------------------------------
  // Removes both TTL-security ACLs and unbinds them from the BGP service.
  void removeServiceAcl();
  // Binds both ACLs to the VRF's BGP service, while the VRF listens on 179.
  void attachServiceAcl();
  // Schedules a run when the backlog holds an entry under `addr`.
  void handleTtlSecConfigBacklog(const Kavel::IpGenAddrWithMask& addr);
  uint64_t backlogSize() const override;
  uint64_t processBacklog(double startTime) override;
  void createAclRule(const Kavel::IpGenAddrWithMask& addr, Acl::AclType aclType, uint32_t ttl, bool noTtl,
                     bool dynamic);
  void removeAclRule(const Kavel::IpGenAddrWithMask& addr, Acl::AclType aclType, bool dynamic);
  // Commits and closes the open batch of each ACL type.
  void commit();

  // --- State ----------------------------------------------------------------
  double backlogProcessDelay() const noexcept { return backlogProcessDelay_; }
  void backlogProcessDelayIs(double seconds) noexcept { backlogProcessDelay_ = seconds; }
  // Unset until a run stops short of the end.
  const Kavel::IpGenAddrWithMask& bookmark() const noexcept;
  void bookmarkIs(const Kavel::IpGenAddrWithMask& key);
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool initialized) noexcept { initialized_ = initialized; }
  // Whether a run binds the service: not after a removal until a request is
  // queued.
  bool serviceBindingArmed() const noexcept { return serviceBindingArmed_; }

  // The open batch of a type; made (ApiSmIs, notifications on) only when the
  // type has none, else returned whatever the arguments.
  Vyr::Ptr<AclApi::ApiSm> commitAclApiIs(const Vyr::Name& aclName, Acl::AclType aclType, bool standard,
                                         AclApi::ApiType apiType, const AclApi::ApiSm::Handle& config,
                                         const AclApi::ApiSm::Handle& intfConfig,
                                         const AclApi::ApiSm::Handle& hwConfig,
                                         const AclApi::ApiSm::Handle& aclStatus,
                                         const AclApi::ApiSm::Handle& statusDpDir);
  // Drops the batch of a type uncommitted.
  Vyr::Ptr<AclApi::ApiSm> commitAclApiDel(Acl::AclType aclType);
  void commitAclApiDelAll();
  Vyr::Ptr<AclApi::ApiSm> commitAclApi(Acl::AclType aclType) const;
  // How many batches are open.
  size_t commitAclApiCount() const noexcept;

  // The sequence-number record of a type. A record that exists but was
  // never read is held as a flag only and made, with its defaults, on the
  // first read: most VRFs never take a rule number.
  Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum> ttlSecAclSeqNumIs(Acl::AclType aclType);
  void ttlSecAclSeqNumDel(Acl::AclType aclType);
  void ttlSecAclSeqNumDelAll();
  Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum> ttlSecAclSeqNum(Acl::AclType aclType) const;

  // Set: the VRF's service ACLs belong to a successor; a wake-up set goes.
  bool handedOver() const { return handedOver_; }
  void handedOverIs(bool handedOver) {
    handedOver_ = handedOver;
    if (handedOver) timeMinIs(0);
  }

 private:
  BgpTtlSecAclSm(const Vyr::Ptr<const Vyr::Clock>& clock,
                 const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                 const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
                 const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
                 const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName);
  void handleInitialized();
  void handleDestruction();
  // The wake-up 0.2 s from now, with the service binding armed.
  void scheduleRun();
  // The rule batch of a type, opened on first use in a run.
  Vyr::Ptr<AclApi::ApiSm> ruleBatch(const Vyr::Name& aclName, Acl::AclType aclType);

  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> backlog_;
  Vyr::Ptr<VyrBacklog> vyrBacklog_;  // exactly while a backlog is bound
  Vyr::Ptr<const Routing::Bgp::Config> config_;
  Vyr::Ptr<Acl::Config> aclConfig_;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig_;
  Vyr::Ptr<Acl::Status> aclStatus_;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir_;
  L3::VrfName vrfName_;
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig_;

  double backlogProcessDelay_ = backlogProcessDelayDefault;
  // Made by the first run that stops short: most VRFs never take a rule.
  std::unique_ptr<Kavel::IpGenAddrWithMask> bookmark_;
  // Per ACL type, indexed by its value: the batch open in a run, and the
  // sequence-number record (made on the first read) with whether it exists.
  static size_t aclTypeIndex(Acl::AclType aclType);
  std::array<Vyr::Ptr<AclApi::ApiSm>, 2> commitAclApi_;
  mutable std::array<Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum>, 2> ttlSecAclSeqNum_;
  std::array<bool, 2> ttlSecAclSeqNumPresent_{};
  bool initialized_ = false;
  bool serviceBindingArmed_ = false;
  bool handedOver_ = false;
};

// The generic constructor's factory: BgpTtlSecAclSm::BgpTtlSecAclSmIs.
Vyr::Ptr<BgpTtlSecAclSm> bgpTtlSecAclSmFactory(
    const Vyr::Ptr<const Vyr::Clock>& clock, const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
    const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
    const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
    const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName);

}  // namespace Corvex
