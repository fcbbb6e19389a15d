/*
 * Carries a peer attribute from configuration to the daemon and re-runs handlers over an
 * instance's peers. A handler first goes through membersThenGate, which runs it on a static
 * group's members and tells whether the reactor itself should push. source then picks the
 * neighbor's or its group's configuration, and an Operation takes the value to execute and commit.
 * Where neither sets it, the router-level rules fall back from this VRF to the default VRF. The
 * walks at the end take their peer keys up front, because the handlers they run may change the
 * peer set.
 */
#include "neighbor/handler_shape.h"

#include <cmath>
#include <vector>

#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex::NeighborShape {

// Texts are turned into strings only while the level is on.
void tracePrefixedOn(int level, const Reactor& r, std::string_view text, const Site& site) {
  ::Corvex::tracePrefixed(level, static_cast<const void*>(&r), std::string(text), site);
}

void traceTextOn(int level, std::string_view text, const Site& site) {
  ::Corvex::traceText(level, std::string(text), site);
}

namespace {

// groupLink without a reference taken: the gate holds the group.
const Config* groupOf(const Reactor& r, const Site& site) {
  const Config& own = *r.watched();
  if (own.isPeerGroup()) return nullptr;
  // Asked for every attribute row: the gate and group link the reactor found
  // last while no gate changed.
  const Reactor::RemoteAsLink& link = r.remoteAsLink();
  // Having no gate differs from having a gate without a group: both give null, but just the first
  // is traced.
  if (!link.gate) {
    if (traceHandle().enabled(1)) {
      std::ostringstream text;
      text << "no remote-AS gate for " << r.key() << ": taken as without peer group";
      tracePrefixed(1, r, text.str(), site);
    }
    return nullptr;
  }
  return link.group;
}

}  // namespace

Vyr::Ptr<const Config> groupLink(const Reactor& r, const Site& site) {
  return Vyr::Ptr<const Config>(groupOf(r, site));
}

void fanOut(Reactor& r, Handler handler) {
  if (!r.isStaticPeerGroup()) return;
  BgpConfigSm& sm = *r.owner();
  const Vyr::Ptr<BgpConfigSm::VyrDefaultNeighborAsConfig> group = sm.vyrDefaultNeighborAsConfig(r.key());
  // The keys first: the set is walked as it stands when the group's run starts.
  const std::vector<Routing::Bgp::PeerConfigKey> members = group->peerGroupPeerColl().keys();
  // A member without a per-neighbor reactor is skipped. The Ptr stays in scope for the whole
  // handler call.
  for (const Routing::Bgp::PeerConfigKey& member : members)
    if (const Vyr::Ptr<Reactor> reactor = sm.vyrNeighborConfig(member)) (reactor.ptr()->*handler)();
}

bool pushesForItself(const Reactor& r) { return !r.watched()->isPeerGroup() || r.isDynamicPeerGroup(); }

// Members run before the gate is asked, since a static group fails the gate and its handler
// returns at once: its members would otherwise miss the change.
bool membersThenGate(Reactor& r, Handler handler) {
  fanOut(r, handler);
  return pushesForItself(r);
}

Vyr::Ptr<const Config> source(const Reactor& r, Present present, const Site& site) {
  const Config& own = *r.watched();
  if ((own.*present)()) {
    traceText(8, "Present in neighbor config", site);
    return Vyr::Ptr<const Config>(&own);
  }
  // The present flag decides, not the value: a neighbor that sets its flag to false has returned
  // above, so a group's true cannot override it.
  if (const Config* const group = groupOf(r, site); group && (group->*present)()) {
    if (traceHandle().enabled(8)) {
      std::ostringstream text;
      text << "Present in peer-group config " << group->key();
      traceText(8, text.str(), site);
    }
    return Vyr::Ptr<const Config>(group);
  }
  traceText(8, "Attribute not present", site);
  return nullptr;
}

// The tag is computed from dynamic_, so dynamic_ must stay declared before tag_ in the class:
// members are initialized in declaration order.
Operation::Operation(const Reactor& r, const char* name, Nuv::PeerTag tag, const Site& site)
    : reactor_(r),
      site_(site),
      op_(Rib::NuvOp::NuvOpIs(name, r.sharedNuvPath())),
      dynamic_(r.isDynamicPeerGroup()),
      tag_(tag.of(dynamic_)) {}

// A handler with several operations calls execute() on each and commits once itself, as
// handleGracefulRestart does.
void Operation::executeAndCommit() const {
  op_->doExecute();
  Rib::NuvCommit::doCommit();
}

// --- Router-level fallbacks and re-runs -------------------------------------------

bool switchRule(const Vyr::Ptr<const Routing::Bgp::Config>& own, const BgpConfigSm& sm, Switch s,
                bool unset) {
  const Vyr::Ptr<const Routing::Bgp::Config> inherited = sm.defaultVrfConfig();
  return triState(own ? ((*own).*s)() : Ip::tristateUnset,
                  inherited ? ((*inherited).*s)() : Ip::tristateUnset, unset);
}

bool onByDefault(const BgpConfigSm& sm, Switch s) { return switchRule(sm.config(), sm, s, true); }
bool offByDefault(const BgpConfigSm& sm, Switch s) { return switchRule(sm.config(), sm, s, false); }
bool onByDefaultRunning(const BgpConfigSm& sm, Switch s) { return switchRule(sm.realConfig(), sm, s, true); }
bool offByDefaultRunning(const BgpConfigSm& sm, Switch s) {
  return switchRule(sm.realConfig(), sm, s, false);
}

bool perFamilyOrGeneral(const Reactor& r, const Vyr::Ptr<const Config>& perFamilySource,
                        SettingForm perFamily, const Vyr::Ptr<const Config>& generalSource,
                        SettingForm general, bool unset) {
  const Config* own = r.watched();
  // Comparing pointers tells the neighbor's own configuration from its group's. With an own
  // general flag of true and a group per-family flag of false, this test fails, the next one
  // matches, and the result is true.
  if (perFamilySource.ptr() == own) return ((*perFamilySource).*perFamily.value)();
  if (generalSource.ptr() == own) return ((*generalSource).*general.value)();
  if (perFamilySource) return ((*perFamilySource).*perFamily.value)();
  if (generalSource) return ((*generalSource).*general.value)();
  const BgpConfigSm& sm = *r.owner();
  const Vyr::Ptr<const Routing::Bgp::Config> real = sm.realConfig();
  const Vyr::Ptr<const Routing::Bgp::Config> inherited = sm.defaultVrfConfig();
  // Both forms of the running configuration come before either of the default VRF. With levels 0,
  // 1, 2, 0 the loop stops at the 1 and returns false, although the default VRF's per-family
  // switch is on.
  const uint32_t levels[] = {
      real ? ((*real).*perFamily.routerLevel)() : Ip::tristateUnset,
      real ? ((*real).*general.routerLevel)() : Ip::tristateUnset,
      inherited ? ((*inherited).*perFamily.routerLevel)() : Ip::tristateUnset,
      inherited ? ((*inherited).*general.routerLevel)() : Ip::tristateUnset,
  };
  for (const uint32_t level : levels)
    if (level != Ip::tristateUnset) return level == Ip::tristateTrue;
  return unset;
}

Vyr::Ptr<const Config> quietSource(const Reactor& r, Present present) {
  const Config& own = *r.watched();
  if ((own.*present)()) return Vyr::Ptr<const Config>(&own);
  if (own.isPeerGroup()) return nullptr;
  const Config* const group = r.remoteAsLink().group;
  return group && (group->*present)() ? Vyr::Ptr<const Config>(group) : nullptr;
}

std::vector<PeerVisit> peerVisits(const BgpConfigSm& sm) {
  // Stamps each visit, so that PeerVisit::reactor uses the raw pointer only while this count is
  // unchanged and otherwise looks the key up again.
  const uint64_t now = neighborReactorChanges();
  std::vector<PeerVisit> visits;
  visits.reserve(sm.peerConfigColl().size());
  auto at = sm.neighborConfigColl().begin();
  const auto end = sm.neighborConfigColl().end();
  for (const auto& [key, holder] : sm.peerConfigColl()) {
    // Steps through both collections together. With peers A, B, C and reactors for A and C, B gets
    // null while the iterator waits at C, which then matches. A null entry costs a lookup later
    // but loses no peer.
    if (at != end && at->first == key) {
      visits.push_back({key, at->second.ptr(), now});
      ++at;
    } else {
      visits.push_back({key, nullptr, now});
    }
  }
  return visits;
}

void runOnPeers(BgpConfigSm& sm, Handler handler) {
  forEachPeer(sm, [handler](Reactor& reactor) { (reactor.*handler)(); });
}

std::vector<Vyr::String8> undefinedDynamicGroups(const BgpConfigSm& sm) {
  std::vector<Vyr::String8> names;
  // Ranges that watch no configuration are passed over.
  for (const auto& [name, range] : sm.listenRangeColl())
    if (range->watched() && !sm.peerConfig(Routing::Bgp::PeerConfigKey::peerGroupKey(name)))
      names.push_back(name);
  return names;
}

void runOnPeersAndUndefinedGroups(BgpConfigSm& sm, Handler handler, Switch s) {
  runOnPeers(sm, handler);
  // The names are gathered after the peers' handlers have run, so a group defined or removed by
  // them is judged by its new state.
  for (const Vyr::String8& name : undefinedDynamicGroups(sm)) sm.doPushPeerGroupSwitch(name, s);
}

void runOnConfigured(BgpConfigSm& sm, Handler handler, bool (*admits)(const Reactor&)) {
  forEachConfiguredNeighbor(
      sm, [handler, admits](const Routing::Bgp::PeerConfigKey&, const Vyr::Ptr<Reactor>& reactor) {
        // The walk also passes keys whose reactor is null, so that test must come before admits,
        // which takes a reference.
        if (reactor && (!admits || admits(*reactor))) (reactor.ptr()->*handler)();
      });
}

}  // namespace Corvex::NeighborShape
