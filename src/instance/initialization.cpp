// The instance's last construction steps, the default maintenance profile's
// route map and the TTL-security request queue.
#include "instance/initialization.h"

#include <utility>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "root/root.h"
#include "transport/bgp_ttl_sec_acl_sm.h"
#include "vyr/clock.h"

namespace Corvex {

namespace {

// The profile that stands for "no profile of its own".
const Vyr::String8 builtInDefaultProfile = "#DEFAULTPROFILE";
constexpr uint32_t standardBgpPort = 179;

// Whether the root has a VRF root state machine.
bool vrfRootSmPresent() { return bgpRoot && bgpRoot->vrfRootSm(); }

}  // namespace

// The result is empty in two cases: for the built-in name, which is never looked up, and for a
// name the directory does not hold. The caller writes the empty string like any other value.
Vyr::String8 defaultMaintenanceRouteMap(const Vyr::String8& profileName,
                                        const BgpMaintenanceProfile::ConfigDir& profileDir) {
  if (profileName == builtInDefaultProfile) return {};
  const auto profile = profileDir.config(profileName);
  return profile ? profile->routeMapInOut() : Vyr::String8();
}

// Port 0 means that no port is set and counts as the standard one: 0 and 179 give true, 1179 gives
// false.
bool ttlSecRequestsQueued(uint32_t listenPort) { return listenPort == 0 || listenPort == standardBgpPort; }

// A port of 0 in this VRF's configuration falls through to the default VRF, just as a null
// configuration does. With own port 0 and default 1179 the result is 1179; with neither set it is
// 0.
uint32_t BgpConfigSm::effectiveListenPort() const {
  if (const Vyr::Ptr<const Routing::Bgp::Config> own = config(); own && own->listenPort() != 0)
    return own->listenPort();
  if (const Vyr::Ptr<const Routing::Bgp::Config> inherited = defaultVrfConfig())
    return inherited->listenPort();
  return 0;
}

// The three early returns come before the operation is created, so without a real configuration, a
// default profile or a profile directory nothing is written or committed.
void BgpConfigSm::handleDefaultBgpProfile() {
  if (!realConfig()) return;
  const Vyr::Ptr<const Maintenance::Profile::DefaultProfile> profile = defaultBgpProfile();
  if (!profile) {
    CORVEX_TRACE(1, this, "no default maintenance profile for VRF " << vrfName_);
    return;
  }
  if (!bgpProfileDir_) {
    CORVEX_TRACE(1, this, "no maintenance profile directory for VRF " << vrfName_);
    return;
  }
  CORVEX_TRACE(8, this, "default profile " << profile->profileName());

  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("BgpDefaultMaintenanceRouteMap", instancePath());
  op->doSetString(Nuv::DefaultMaintenanceRouteMap::routeMap,
                  defaultMaintenanceRouteMap(profile->profileName(), *bgpProfileDir_), "");
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// Only traces; it changes no state of the instance.
void BgpConfigSm::handleMaintInitialized() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  if (!vrfRootSmPresent()) CORVEX_TRACE_TEXT(5, "VrfRootSm is NULL");
}

// The order matters: the backlog must exist before the state machine that receives it is built,
// and the instance is marked initialized only once that machine is in place.
void BgpConfigSm::handleInitialized() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  if (!bgpTtlSecConfigBacklog_) bgpTtlSecConfigBacklogIs();
  // A repeated call with equal inputs keeps the machine. The default VRF's configuration is not
  // among the compared inputs, so it is handed over separately each time, to a kept machine as
  // well as a new one.
  bgpTtlSecAclSmIs(Vyr::activityManager()->clock(), bgpTtlSecConfigBacklog_, config(), aclConfig_,
                   aclHwConfig_, aclStatus_, aclStatusDpDir_, vrfName_);
  // Its service binding follows the same listen port as the queue.
  bgpTtlSecAclSm_->defaultVrfConfigIs(defaultVrfConfig());
  initializedIs(true);
}

// Holds at most one request per address, the latest one. The backlog is created even when the port
// check then drops the request.
void BgpConfigSm::addToBgpTtlSecConfigBacklog(const Kavel::IpGenAddrWithMask& addr,
                                              const Routing::Bgp::TtlSecurityConfig& ttlSecConf) {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << addr);
  const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> backlog = bgpTtlSecConfigBacklogIs();

  // The port the VRF listens on, as the listen-port handler takes it: on
  // another port the service rules would filter the wrong one.
  if (!config())
    CORVEX_TRACE(1, this, "no configuration for VRF " << vrfName_ << ": its own listen port counts as unset");
  // With own port 0 and default VRF port 1179 the request is dropped here, and an entry already
  // queued for the address stays as it was.
  if (!ttlSecRequestsQueued(effectiveListenPort())) return;

  // A new request always enters as a new entry, even with an equal value.
  backlog->backlogDel(addr);
  backlog->backlogIs(addr, ttlSecConf);
}

// Creates the backlog on first use; later calls return the same object until it is deleted.
Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> BgpConfigSm::bgpTtlSecConfigBacklogIs() {
  if (!bgpTtlSecConfigBacklog_) bgpTtlSecConfigBacklog_ = newBgpTtlSecConfigBacklog();
  return bgpTtlSecConfigBacklog_;
}

// Hands the backlog to the caller and leaves the member null. The next request creates a different
// object, so the pointer comparison in bgpTtlSecAclSmIs() then fails and the state machine is
// rebuilt around it.
Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> BgpConfigSm::bgpTtlSecConfigBacklogDel() {
  return std::exchange(bgpTtlSecConfigBacklog_, nullptr);
}

Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> BgpConfigSm::newBgpTtlSecConfigBacklog() {
  return Vyr::make<Routing::Bgp::TtlSecurityConfigBacklog>();
}

// Rebuilds the state machine only when one of its eight inputs differs from what the held one was
// built with; pointers are compared by identity, not by content.
void BgpConfigSm::bgpTtlSecAclSmIs(const Vyr::Ptr<const Vyr::Clock>& clock,
                                   const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                                   const Vyr::Ptr<const Routing::Bgp::Config>& config,
                                   const Vyr::Ptr<Acl::Config>& aclConfig,
                                   const Vyr::Ptr<Acl::HwConfig>& aclHwConfig,
                                   const Vyr::Ptr<Acl::Status>& aclStatus,
                                   const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName) {
  if (const BgpTtlSecAclSm* held = bgpTtlSecAclSm_.ptr();
      held && held->clock() == clock && held->backlog() == backlog && held->config() == config &&
      held->aclConfig() == aclConfig && held->aclHwConfig() == aclHwConfig &&
      held->aclStatus() == aclStatus && held->aclStatusDpDir() == aclStatusDpDir &&
      held->vrfName() == vrfName)
    return;
  // The name is moved only here, after the comparison above has read it. The old machine is still
  // held while the new one is built.
  Vyr::Ptr<BgpTtlSecAclSm> built = newBgpTtlSecAclSm(clock, backlog, config, aclConfig, aclHwConfig,
                                                     aclStatus, aclStatusDpDir, std::move(vrfName));
  // The old one, if any, goes with this assignment.
  bgpTtlSecAclSm_ = built;
  // Notifications are switched on only after the member refers to the new machine.
  bgpTtlSecAclSm_->hasNotificationActiveIs(true);
}

// Leaves the member null, so the next bgpTtlSecAclSmIs() builds a new machine even for unchanged
// inputs.
Vyr::Ptr<BgpTtlSecAclSm> BgpConfigSm::bgpTtlSecAclSmDel() { return std::exchange(bgpTtlSecAclSm_, nullptr); }

Vyr::Ptr<BgpTtlSecAclSm> BgpConfigSm::newBgpTtlSecAclSm(
    const Vyr::Ptr<const Vyr::Clock>& clock, const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
    const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
    const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
    const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName) {
  return BgpTtlSecAclSm::BgpTtlSecAclSmIs(clock, backlog, config, aclConfig, aclHwConfig, aclStatus,
                                          aclStatusDpDir, std::move(vrfName));
}

}  // namespace Corvex
