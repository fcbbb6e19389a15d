// The router id and the enabled state of a running daemon instance.
#include "instance/router_id.h"

#include <optional>

#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"

namespace Corvex {

// One pass keeps two running maxima, loopback and other, so the order of the collection does not
// affect the result.
Kavel::IpAddr pickRouterId(const Ip::Status& ipStatus, const L3::VrfName& vrfName) {
  std::optional<uint32_t> bestLoopback;
  std::optional<uint32_t> bestOther;
  for (const auto& [intfId, intfStatus] : ipStatus.ipIntfStatusColl()) {
    const Vyr::Name name = intfId.stringValue();
    if (isManagementOrInternalInterface(name)) continue;
    const Kavel::IpAddr addr = intfStatus->activeAddrWithMask().addr();
    if (addr.isZero()) continue;
    const L3::VrfName intfVrf = intfStatus->vrf().empty() ? L3::VrfName("default") : intfStatus->vrf();
    if (intfVrf != vrfName) continue;
    std::optional<uint32_t>& best = isLoopbackInterface(name) ? bestLoopback : bestOther;
    if (!best || addr.value() > *best) best = addr.value();
  }
  if (bestLoopback) return Kavel::IpAddr(*bestLoopback);
  if (bestOther) return Kavel::IpAddr(*bestOther);
  return Kavel::IpAddr();
}

void BgpConfigSm::handleRouterId() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("RouterId", instancePath());
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;  // only reached while the instance runs

  // A configured id is used as it is; zero counts as unset and starts the pick from the interface
  // addresses.
  Kavel::IpAddr routerId = real->routerId();
  if (routerId.isZero()) {
    if (const Vyr::Ptr<const Ip::Status> status = ipStatus()) {
      routerId = pickRouterId(*status, vrfName_);
    } else {
      // The id stays zero in this case and is still pushed below, as it is when no interface
      // qualifies.
      CORVEX_TRACE(1, this, "no IP status for VRF " << vrfName_ << ": no router id to pick");
    }
  }
  CORVEX_TRACE_TEXT(1, "Picked router ID " << routerId);

  op->value()->doPushIpAddr(Nuv::RouterId::routerId, routerId);
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

void BgpConfigSm::handleShutdown() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;

  // The daemon follows the routing status, the readiness record the routing
  // configuration; a missing one counts as not routing.
  const Vyr::Ptr<const Routing::RoutingInfo> status = routingStatus();
  const Vyr::Ptr<const Routing6::RoutingInfo> status6 = routing6Status();
  // Shutdown overrides both families, and one routing family is enough: with no IPv4 status and
  // IPv6 routing, the daemon is enabled.
  const bool enabled =
      !real->shutdown() && ((status && status->routing()) || (status6 && status6->routing()));

  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("Shutdown", instancePath());
  CORVEX_TRACE_TEXT(8, "Enabled: " << (enabled ? 1 : 0));
  op->value()->doPushFlag(Nuv::Shutdown::enabled, enabled);

  // The record can differ from the flag pushed above: with routing configured but not yet reported
  // by either status, configured is true while enabled is false.
  if (bgpRibReadyConfig_) {
    const Vyr::Ptr<const Routing::Config> config4 = routingConfig();
    const Vyr::Ptr<const Routing6::Config> config6 = routing6Config();
    bgpRibReadyConfig_->configuredIs(!real->shutdown() &&
                                     ((config4 && config4->routing()) || (config6 && config6->routing())));
    // Cleared after the configured value is set, so that whoever sees nothing pending finds the
    // new value.
    bgpRibReadyConfig_->configPendingIs(false);
  }

  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
