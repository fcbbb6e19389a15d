// Add-path send: one daemon object per peer, family (IPv4 and IPv6 unicast)
// and application type, one path element below the peer. It is written from
// the first record found for the type, or deleted when that record is
// disabled or there is none; and the router-level re-runs.
#include <array>
#include <sstream>
#include <string>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/af_rules.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;
using Routing::Bgp::AddPathAppType;
using Routing::Bgp::AddPathSendConfig;
using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;

namespace {

// The three application types, in the order the all-types handlers push them.
constexpr std::array<AddPathAppType, 3> kAppTypes{AddPathAppType(0), AddPathAppType(1), AddPathAppType(2)};

// One family: its operation, the tags of its path element, and where its
// per-family records stand in a peer's and in the VRF's configuration.
struct Family {
  const char* operation;
  Nuv::PeerTag element;
  bool (PeerConfig::*peerHas)(const AddPathAppType&) const;
  AddPathSendConfig (PeerConfig::*peerRecord)(const AddPathAppType&) const;
  bool (Config::*vrfHas)(const AddPathAppType&) const;
  AddPathSendConfig (Config::*vrfRecord)(const AddPathAppType&) const;
};

constexpr Family kIPv4Uni{"apSendIPv4Uni",
                          Nuv::Path::apSendIPv4Uni,
                          &PeerConfig::apSendIPv4UniContains,
                          &PeerConfig::apSendIPv4Uni,
                          &Config::apSendIPv4UniContains,
                          &Config::apSendIPv4Uni};
constexpr Family kIPv6Uni{"apSendIPv6Uni",
                          Nuv::Path::apSendIPv6Uni,
                          &PeerConfig::apSendIPv6UniContains,
                          &PeerConfig::apSendIPv6Uni,
                          &Config::apSendIPv6UniContains,
                          &Config::apSendIPv6Uni};

using Site = std::source_location;

// The handler's full signature and the text, at level 8.
void traceSigned(const std::string& text, const Site& site) {
  NeighborShape::traceText(8, std::string(site.function_name()) + text, site);
}

// One pair of levels of a peer: the neighbor's own collection, then its
// group's; the outcome traced as the frame traces a source. Null when
// neither holds the type.
const PeerConfig* findPair(const PeerConfig& own, const Vyr::Ptr<const PeerConfig>& group,
                           bool (PeerConfig::*has)(const AddPathAppType&) const, AddPathAppType app,
                           const Site& site) {
  if ((own.*has)(app)) {
    NeighborShape::traceText(8, "Present in neighbor config", site);
    return &own;
  }
  if (group && ((*group).*has)(app)) {
    if (traceHandle().enabled(8)) {
      std::ostringstream text;
      text << "Present in peer-group config " << group->key();
      NeighborShape::traceText(8, text.str(), site);
    }
    return group.ptr();
  }
  NeighborShape::traceText(8, "Attribute not present", site);
  return nullptr;
}

// The first record of the type: the neighbor's and its group's per-family
// collections, then their general ones, then the VRF's per-family and
// general ones (the default VRF's are no level). False when none holds it.
bool findRecord(const R& r, const Family& f, AddPathAppType app, AddPathSendConfig& out, const Site& site) {
  const PeerConfig& own = *r.watched();
  const Vyr::Ptr<const PeerConfig> group = NeighborShape::groupLink(r, site);
  if (const PeerConfig* at = findPair(own, group, f.peerHas, app, site)) {
    out = (at->*f.peerRecord)(app);
    return true;
  }
  if (const PeerConfig* at = findPair(own, group, &PeerConfig::apSendContains, app, site)) {
    out = at->apSend(app);
    return true;
  }
  const Vyr::Ptr<const Config> real = r.owner()->realConfig();
  if (!real) return false;
  if (((*real).*f.vrfHas)(app)) {
    out = ((*real).*f.vrfRecord)(app);
    return true;
  }
  if (real->apSendContains(app)) {
    out = real->apSend(app);
    return true;
  }
  return false;
}

// The entry traces of the handlers, for all types and for one.
void traceEntry(const R& r, const Site& site = Site::current()) {
  if (!traceHandle().enabled(8)) return;
  std::ostringstream text;
  text << " for " << r.key();
  traceSigned(text.str(), site);
}
void traceEntry(const R& r, AddPathAppType app, const Site& site = Site::current()) {
  if (!traceHandle().enabled(8)) return;
  std::ostringstream text;
  text << " for " << r.key() << " app " << static_cast<uint32_t>(app);
  traceSigned(text.str(), site);
}

// The per-type push of one family; `handler` re-runs it on the members of a
// static peer group.
void pushType(R& r, const Family& f, void (R::*handler)(AddPathAppType), AddPathAppType app,
              const Site& site = Site::current()) {
  traceEntry(r, app, site);
  NeighborShape::forEachMember(r, [handler, app](R& member) { (member.*handler)(app); });
  if (!NeighborShape::pushesForItself(r)) return;

  const Vyr::Ptr<Rib::NuvTagArray> path = r.nuvPath();
  path->doPushU32(f.element.of(r.isDynamicPeerGroup()), app);
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(f.operation, path);
  AddPathSendConfig record;
  if (findRecord(r, f, app, record, site) && record.enabled) {
    // Only what the record holds: no reset for an absent tag.
    const Vyr::Ptr<Rib::NuvValueTagArray> value = Rib::NuvValueTagArray::NuvValueTagArrayIs();
    value->doPushU32(Nuv::ApSend::appType, app);
    if (record.number != 0) value->doPushU32(Nuv::ApSend::number, record.number);
    if (!record.text.empty()) value->doPushString(Nuv::ApSend::text, record.text);
    op->valueIs(value);
    if (traceHandle().enabled(8)) {
      std::ostringstream text;
      text << " set " << f.operation << "/app " << static_cast<uint32_t>(app) << " to " << record.number
           << "/" << record.text;
      traceSigned(text.str(), site);
    }
  } else {
    // A disabled record ends the search like an enabled one would.
    op->deletionIs(true);
    if (traceHandle().enabled(8)) {
      std::ostringstream text;
      text << " remove " << f.operation << "/app " << static_cast<uint32_t>(app);
      traceSigned(text.str(), site);
    }
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace

// --- Per neighbor ---------------------------------------------------------------------

void R::handleAPSendIPv4Uni(AddPathAppType app) { pushType(*this, kIPv4Uni, &R::handleAPSendIPv4Uni, app); }
void R::handleAPSendIPv6Uni(AddPathAppType app) { pushType(*this, kIPv6Uni, &R::handleAPSendIPv6Uni, app); }

// Each type runs on its own, with its own fan-out, operation and commit.
void R::handleAPSendIPv4Uni() {
  traceEntry(*this);
  for (const AddPathAppType app : kAppTypes) handleAPSendIPv4Uni(app);
}
void R::handleAPSendIPv6Uni() {
  traceEntry(*this);
  for (const AddPathAppType app : kAppTypes) handleAPSendIPv6Uni(app);
}

// The general records stand for both families.
void R::handleAPSend(AddPathAppType app) {
  traceEntry(*this, app);
  NeighborShape::forEachMember(*this, [app](R& member) { member.handleAPSend(app); });
  if (!NeighborShape::pushesForItself(*this)) return;
  handleAPSendIPv4Uni(app);
  handleAPSendIPv6Uni(app);
}

void R::handleAPSend() {
  traceEntry(*this);
  if (!NeighborShape::membersThenGate(*this, &R::handleAPSend)) return;
  handleAPSendIPv4Uni();
  handleAPSendIPv6Uni();
}

// --- Router level -------------------------------------------------------------------------
// Only this VRF's records are a level of the peers' search, so only this
// VRF's real configuration runs these. The family handlers concern the
// peers activated for the family, by the rule of their activation handlers.

namespace {

void traceRouterLevel(const Instance& sm, const char* what, const Site& site = Site::current()) {
  if (!traceHandle().enabled(8)) return;
  NeighborShape::traceText(8, std::string(site.function_name()) + what + sm.vrfName().name(), site);
}

void traceRouterLevel(const Instance& sm, AddPathAppType app, const Site& site = Site::current()) {
  if (!traceHandle().enabled(8)) return;
  std::ostringstream text;
  text << site.function_name() << " app " << static_cast<uint32_t>(app) << " for VRF " << sm.vrfName().name();
  NeighborShape::traceText(8, text.str(), site);
}

// `run(reactor)` on every peer of the VRF that `admits` (null: all).
template <class F>
void rerun(Instance& sm, bool (*admits)(const R&), F&& run) {
  NeighborShape::forEachConfiguredNeighbor(
      sm, [admits, &run](const Routing::Bgp::PeerConfigKey&, const Vyr::Ptr<R>& reactor) {
        if (reactor && (!admits || admits(*reactor))) run(*reactor);
      });
}

}  // namespace

void Instance::handleAPSendIPv4Uni() {
  if (!realConfig()) return;
  traceRouterLevel(*this, "Add-path send IPv4-Uni: VRF ");
  rerun(*this, NeighborShape::activeV4Uni, [](R& peer) { peer.handleAPSendIPv4Uni(); });
}

void Instance::handleAPSendIPv6Uni() {
  if (!realConfig()) return;
  traceRouterLevel(*this, "Add-path send IPv6-Uni: VRF ");
  rerun(*this, NeighborShape::activeV6Uni, [](R& peer) { peer.handleAPSendIPv6Uni(); });
}

void Instance::handleAPSend() {
  if (!realConfig()) return;
  traceRouterLevel(*this, "Add-path send: VRF ");
  rerun(*this, nullptr, [](R& peer) { peer.handleAPSend(); });
}

void Instance::handleAPSendIPv4Uni(AddPathAppType app) {
  if (!realConfig()) return;
  traceRouterLevel(*this, app);
  rerun(*this, NeighborShape::activeV4Uni, [app](R& peer) { peer.handleAPSendIPv4Uni(app); });
}

void Instance::handleAPSendIPv6Uni(AddPathAppType app) {
  if (!realConfig()) return;
  traceRouterLevel(*this, app);
  rerun(*this, NeighborShape::activeV6Uni, [app](R& peer) { peer.handleAPSendIPv6Uni(app); });
}

void Instance::handleAPSend(AddPathAppType app) {
  if (!realConfig()) return;
  traceRouterLevel(*this, app);
  rerun(*this, nullptr, [app](R& peer) { peer.handleAPSend(app); });
}

}  // namespace Corvex
