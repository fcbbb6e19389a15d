// Neighbor limits and AS rules: enforce-first-AS (per neighbor and for the
// instance), the outbound metric, the route limits and remove-private-AS.
#include <cstdint>

#include "core/nuv_tags.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "neighbor/policy_trace.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;

namespace {

using NeighborShape::Operation;
using NeighborShape::Site;
using Routing::Bgp::PeerConfig;

// metricOutState: the configuration's own metric applies, or none of its own
// (its peer group's may apply); any other state sends none.
constexpr uint32_t metricOutNone = 0;
constexpr uint32_t metricOutOwn = 1;

uint32_t metricState(const PeerConfig& c) { return static_cast<uint32_t>(c.metricOutState()); }

// "MaxRoutesRestart": warning only wins over a restart time.
uint32_t restartValue(const Routing::Bgp::MaxRoutesConfig& limits) {
  if (limits.warningOnly) return Nuv::MaxRoutes::restartWarningOnly;
  return limits.restartTime != 0 ? limits.restartTime : Nuv::MaxRoutes::restartNone;
}

// One of the three route-limit operations: opened, filled, executed.
void pushLimit(const R& r, const char* operation, Nuv::PeerTag tag, uint32_t value) {
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(operation, r.sharedNuvPath());
  op->value()->doPushU32(tag.of(r.isDynamicPeerGroup()), value);
  op->doExecute();
}

}  // namespace

// --- Enforce-first-AS -------------------------------------------------------------

// Always a flag: the neighbor's, else the group it names, else this VRF's.
void R::handleEnforceFirstAs() {
  PolicyTrace::prefixed(*this, Site::current(), "for ", key());
  if (!NeighborShape::membersThenGate(*this, &R::handleEnforceFirstAs)) return;
  const PeerConfig& own = *watched();
  const Vyr::Ptr<const PeerConfig> group = own.peerGroupAttr();
  // The fallback is this VRF's running configuration, which every
  // per-neighbor reactor of a running instance has; without it there is
  // nothing to send.
  const Vyr::Ptr<const Routing::Bgp::Config> real = owner()->realConfig();
  if (!own.enforceFirstAsPresent() && !(group && group->enforceFirstAsPresent()) && !real) {
    PolicyTrace::level1(*this, Site::current(), "realConfig does not hold for ", key(), ": nothing sent");
    return;
  }
  const Operation o(*this, "EnforceFirstAs", Nuv::enforceFirstAs);
  bool value = false;
  if (own.enforceFirstAsPresent()) {
    value = own.enforceFirstAs();
  } else if (group && group->enforceFirstAsPresent()) {
    value = group->enforceFirstAs();
  } else {
    value = real->enforceFirstAs();
  }
  NeighborShape::pushFlag(o, value);
  o.executeAndCommit();
}

// This VRF's own flag for the instance, then every peer again.
void Instance::handleEnforceFirstAs() {
  if (!realConfig()) return;
  CORVEX_TRACE(8, this, "");
  const Vyr::Ptr<const Routing::Bgp::Config> own = config();
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("EnforceFirstAs", nuvPath());
  op->doSetFlag(Nuv::Router::enforceFirstAs, own && own->enforceFirstAs(),
                Nuv::Router::enforceFirstAsDefault);
  op->doExecute();
  Rib::NuvCommit::doCommit();
  NeighborShape::runOnPeers(*this, &R::handleEnforceFirstAs);
}

// --- Outbound metric ------------------------------------------------------------------

void R::handleMetricOut() {
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " to ", watched()->metricOut());
  if (!NeighborShape::membersThenGate(*this, &R::handleMetricOut)) return;
  const Operation o(*this, "MetricOut", Nuv::metricOut);
  const PeerConfig& own = *watched();
  switch (metricState(own)) {
    case metricOutOwn:
      NeighborShape::pushU32(o, own.metricOut());
      break;
    case metricOutNone: {
      // The group counts only once the remote-AS gate has linked it.
      const Vyr::Ptr<const PeerConfig> named = own.peerGroupAttr();
      const Vyr::Ptr<VyrNeighborAsConfig> gate =
          own.isPeerGroup() ? nullptr : owner()->vyrNeighborAsConfig(key());
      if (named && gate && gate->peerGroupConfig() && metricState(*named) == metricOutOwn) {
        NeighborShape::pushU32(o, named->metricOut());
      } else {
        o.reset();
      }
      break;
    }
    default:
      o.reset();
      break;
  }
  o.executeAndCommit();
}

// --- Route limits ----------------------------------------------------------------------

void R::handleMaxRoutes() {
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " to ",
                        watched()->maxRoutesConfig().routeLimit);
  handleMaxRoutesInternal();
}

// Three operations from one record, one commit.
void R::handleMaxRoutesInternal() {
  const Site site = Site::current();
  if (!NeighborShape::membersThenGate(*this, &R::handleMaxRoutesInternal)) return;
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("MaxRoutes", sharedNuvPath());
  const uint32_t limitTag = Nuv::maxRoutes.of(isDynamicPeerGroup());
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::maxRoutesConfigPresent, site)) {
    const Routing::Bgp::MaxRoutesConfig limits = from->maxRoutesConfig();
    op->value()->doPushU32(limitTag, limits.routeLimit == 0 ? Nuv::MaxRoutes::noLimit : limits.routeLimit);
    op->doExecute();
    pushLimit(*this, "MaxRoutesThreshold", Nuv::maxRoutesThreshold, limits.warningThreshold);
    pushLimit(*this, "MaxRoutesRestart", Nuv::maxRoutesRestart, restartValue(limits));
  } else {
    op->value()->doPushU32(limitTag, Nuv::MaxRoutes::unsetLimit);
    op->doExecute();
    pushLimit(*this, "MaxRoutesThreshold", Nuv::maxRoutesThreshold, Nuv::MaxRoutes::unsetThreshold);
    pushLimit(*this, "MaxRoutesRestart", Nuv::maxRoutesRestart, Nuv::MaxRoutes::restartNone);
  }
  Rib::NuvCommit::doCommit();
}

// Traces in the signature form; never a reset.
void R::handleMaxAcceptedRoutes() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << key() << " to " << watched()->maxAcceptedRoutes());
  if (!NeighborShape::membersThenGate(*this, &R::handleMaxAcceptedRoutes)) return;
  const Operation o(*this, "max-accepted-routes", Nuv::maxAcceptedRoutes);
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::maxAcceptedRoutesPresent)) {
    CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " push config to NUV ");
    NeighborShape::pushU32(o, from->maxAcceptedRoutes());
  } else {
    CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " reset config ");
    NeighborShape::pushU32(o, Nuv::MaxRoutes::unsetAccepted);
  }
  o.executeAndCommit();
}

// --- Remove-private-AS --------------------------------------------------------------

// Sent through the instance's push, which resets the flags for an internal
// peer: once for a neighbor, once per listen-range prefix for a dynamic peer
// group, each with its own commit.
void R::handleRemovePrivateAs() {
  const Site site = Site::current();
  PolicyTrace::prefixed(*this, site, "for ", key(), " to ", watched()->removePrivateAs());
  if (!NeighborShape::membersThenGate(*this, &R::handleRemovePrivateAs)) return;
  const Vyr::Ptr<const PeerConfig> from =
      NeighborShape::source(*this, &PeerConfig::removePrivateAsPresent, site);
  Instance& sm = *owner();
  const Routing::Bgp::PeerConfigKey self = key();
  if (isDynamicPeerGroup()) {
    const Vyr::Ptr<const Routing::Bgp::Config> own = sm.config();
    const Vyr::Ptr<const Routing::Bgp::ListenRange> range = own ? own->listenRange(self.name()) : nullptr;
    if (!range) return;
    for (const Kavel::IpGenPrefix& prefix : range->prefixListColl().keys())
      sm.doPushRemovePrivateAs(self, from, getAsFromPeerSpec(range->prefixList(prefix)),
                               prefix.stringValue());
    return;
  }
  // The remote-AS gate keeps a reactor only for a neighbor with a remote AS;
  // as at the peer's creation, a neighbor without one is traced, not sent.
  const Vyr::Ptr<const PeerConfig> config = NeighborShape::source(*this, &PeerConfig::asNumberPresent, site);
  if (!config) {
    PolicyTrace::level1(*this, site, "config does not hold for ", self, ": nothing sent");
    return;
  }
  sm.doPushRemovePrivateAs(self, from, config->asNumber().value(), Vyr::String8());
}

}  // namespace Corvex
