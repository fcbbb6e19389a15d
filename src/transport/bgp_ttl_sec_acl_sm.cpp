#include "transport/bgp_ttl_sec_acl_sm.h"

#include "root/trace.h"

namespace Corvex {

Vyr::Ptr<BgpTtlSecAclSm> BgpTtlSecAclSm::BgpTtlSecAclSmIs(
    const Vyr::Ptr<const Vyr::Clock>& clock, const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
    const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
    const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
    const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName) {
  Vyr::Ptr<BgpTtlSecAclSm> sm(new BgpTtlSecAclSm(clock, backlog, config, aclConfig, aclHwConfig, aclStatus,
                                                 aclStatusDpDir, std::move(vrfName)));
  sm->hasNotificationActiveIs(true);
  return sm;
}

BgpTtlSecAclSm::BgpTtlSecAclSm(const Vyr::Ptr<const Vyr::Clock>& clock,
                               const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                               const Vyr::Ptr<const Routing::Bgp::Config>& config,
                               const Vyr::Ptr<Acl::Config>& aclConfig,
                               const Vyr::Ptr<Acl::HwConfig>& aclHwConfig,
                               const Vyr::Ptr<Acl::Status>& aclStatus,
                               const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName)
    : Obrik::TimedWorker(clock),
      backlog_(backlog),
      config_(config),
      aclConfig_(aclConfig),
      aclHwConfig_(aclHwConfig),
      aclStatus_(aclStatus),
      aclStatusDpDir_(aclStatusDpDir),
      vrfName_(std::move(vrfName)) {}

BgpTtlSecAclSm::~BgpTtlSecAclSm() { handleDestruction(); }

void BgpTtlSecAclSm::handleDestruction() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  if (handedOver_) return;
  removeServiceAcl();
}

void BgpTtlSecAclSm::removeServiceAcl() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << "for VRF " << vrfName_.name());
}

uint64_t BgpTtlSecAclSm::backlogSize() const { return backlog_ ? backlog_->backlogSize() : 0; }

uint64_t BgpTtlSecAclSm::processBacklog(double) { return 0; }

}  // namespace Corvex
