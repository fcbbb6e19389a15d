// The TTL-security ACL state machine of one VRF.
//
// It is built by the VRF's BGP instance with the instance's TTL-security
// backlog and drains that backlog into ACL rules on its own clock. Its
// destruction removes the VRF's TTL-security service ACLs (handleDestruction
// -> removeServiceAcl), unless it was handed over: an instance that its owner
// replaced by a rebuilt one marks its state machine so, because the service
// ACLs of the VRF then belong to the new instance's state machine.
//
// Only construction, the inputs and the removal entry point exist so far: the
// backlog is not drained yet and removeServiceAcl writes its trace and changes
// nothing.
#pragma once

#include <cstdint>

#include "model/acl.h"
#include "model/routing_bgp.h"
#include "model/types/vrf_name.h"
#include "obrik/timed_worker.h"
#include "vyr/clock.h"
#include "vyr/dir.h"

namespace Corvex {

class BgpTtlSecAclSm : public Obrik::TimedWorker {
 public:
  // Builds the state machine and switches its notifications on.
  static Vyr::Ptr<BgpTtlSecAclSm> BgpTtlSecAclSmIs(
      const Vyr::Ptr<const Vyr::Clock>& clock,
      const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
      const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
      const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
      const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName);
  ~BgpTtlSecAclSm() override;

  std::string fwkType() const override { return "Corvex::BgpTtlSecAclSm"; }

  // The inputs it was built with (its owner compares them before rebuilding).
  const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog() const { return backlog_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& config() const { return config_; }
  const Vyr::Ptr<Acl::Config>& aclConfig() const { return aclConfig_; }
  const Vyr::Ptr<Acl::HwConfig>& aclHwConfig() const { return aclHwConfig_; }
  const Vyr::Ptr<Acl::Status>& aclStatus() const { return aclStatus_; }
  const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir() const { return aclStatusDpDir_; }
  const L3::VrfName& vrfName() const { return vrfName_; }

  // Removes the VRF's TTL-security ACLs and unbinds them from the BGP service.
  void removeServiceAcl();

  // Set: the VRF's service ACLs belong to a successor, so destruction leaves
  // them alone.
  bool handedOver() const { return handedOver_; }
  void handedOverIs(bool handedOver) { handedOver_ = handedOver; }

  uint64_t backlogSize() const override;
  uint64_t processBacklog(double startTime) override;

 private:
  BgpTtlSecAclSm(const Vyr::Ptr<const Vyr::Clock>& clock,
                 const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                 const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
                 const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
                 const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName);
  void handleDestruction();

  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> backlog_;
  Vyr::Ptr<const Routing::Bgp::Config> config_;
  Vyr::Ptr<Acl::Config> aclConfig_;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig_;
  Vyr::Ptr<Acl::Status> aclStatus_;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir_;
  L3::VrfName vrfName_;
  bool handedOver_ = false;
};

}  // namespace Corvex
