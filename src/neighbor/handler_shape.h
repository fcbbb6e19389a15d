// The neighbor handler shape: the steps every per-neighbor attribute handler
// takes, as shared functions, and the row that describes a plain attribute.
//
// A run, in order: entry trace (level 8, "for KEY to OWN VALUE"); static
// fan-out (a static peer group re-runs the same handler on every member that
// has a per-neighbor reactor); the peer-group gate (a peer group pushes for
// itself only while it is a dynamic peer group); the operation, opened on the
// peer's path, with the group tag for a dynamic peer group and the peer tag
// otherwise; the source (the neighbor's own configuration when its present
// flag is set, else its peer group's when that one's is, else none, each
// traced); a push of the source's value or, without a source, the row's unset
// form (a reset of the tag as a rule); execute; commit.
//
// A plain attribute is one Row, run by runRow(). A handler with extra steps
// calls the steps it needs (entry, fanOut, pushesForItself, membersThenGate,
// source, Operation, pushRow) and adds its own. Every step takes the caller's
// source location, so traces name the handler that runs, not this file.
#pragma once

#include <cstdint>
#include <limits>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "instance/config_values.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex::NeighborShape {

using Reactor = BgpConfigSm::VyrNeighborConfig;
using Config = Routing::Bgp::PeerConfig;
using Handler = void (Reactor::*)();
using Present = bool (Config::*)() const;
using Site = std::source_location;

// --- Traces ----------------------------------------------------------------
// The writers behind the two below, for a level that is on.
void tracePrefixedOn(int level, const Reactor& r, std::string_view text, const Site& site);
void traceTextOn(int level, std::string_view text, const Site& site);

// "Corvex:LINE:FUNCTION OBJECT TEXT", with the site's line and function and
// the reactor's address. The level is asked here, so that the rows' traces
// cost no call while it is off.
inline void tracePrefixed(int level, const Reactor& r, std::string_view text, const Site& site) {
  if (traceHandle().enabled(level)) tracePrefixedOn(level, r, text, site);
}
// The text alone.
inline void traceText(int level, std::string_view text, const Site& site) {
  if (traceHandle().enabled(level)) traceTextOn(level, text, site);
}

// --- Steps -----------------------------------------------------------------
// The neighbor's peer group: the group link of its remote-AS gate. Null for a
// peer group, for a neighbor without a group, and for a neighbor without a
// gate (traced at level 1; treated as having no group).
Vyr::Ptr<const Config> groupLink(const Reactor& r, const Site& site = Site::current());

// A static peer group runs `handler` on each member of its member set that
// has a per-neighbor reactor, in set order; anything else does nothing.
void fanOut(Reactor& r, Handler handler);

// The same for a handler that takes arguments: `visit(memberReactor)` on
// each member that has a per-neighbor reactor, in set order; nothing unless
// the reactor stands for a static peer group.
template <class F>
void forEachMember(Reactor& r, F&& visit) {
  if (!r.isStaticPeerGroup()) return;
  BgpConfigSm& sm = *r.owner();
  const std::vector<Routing::Bgp::PeerConfigKey> members =
      sm.vyrDefaultNeighborAsConfig(r.key())->peerGroupPeerColl().keys();
  for (const Routing::Bgp::PeerConfigKey& member : members)
    if (const Vyr::Ptr<Reactor> reactor = sm.vyrNeighborConfig(member)) visit(*reactor);
}

// A neighbor, or a peer group that is a dynamic peer group.
bool pushesForItself(const Reactor& r);

// fanOut, then pushesForItself: false when the run ends here.
bool membersThenGate(Reactor& r, Handler handler);

// The configuration whose value applies: the reactor's own when its present
// flag is set, else its group link's when that one's is, else null; each
// outcome traced at level 8 ("Present in neighbor config", "Present in
// peer-group config " and the group's key, "Attribute not present").
Vyr::Ptr<const Config> source(const Reactor& r, Present present, const Site& site = Site::current());

// The daemon operation a handler opened on the peer's path, with the tag of
// the attribute it writes: the group tag for a dynamic peer group, else the
// peer tag. Values go into the operation's value array.
class Operation {
 public:
  Operation(const Reactor& r, const char* name, Nuv::PeerTag tag, const Site& site = Site::current());

  Rib::NuvOp& op() const noexcept { return *op_; }
  Rib::NuvValueTagArray& values() const { return *op_->value(); }
  bool dynamicPeerGroup() const noexcept { return dynamic_; }
  uint32_t tag() const noexcept { return tag_; }
  // Another attribute's tag for the same peer.
  uint32_t tag(Nuv::PeerTag other) const noexcept { return other.of(dynamic_); }
  void reset() const { values().doPushReset(tag_); }
  // A level-8 trace of the handler that opened the operation.
  void trace(std::string_view text) const { tracePrefixed(8, reactor_, text, site_); }
  void execute() const { op_->doExecute(); }
  void executeAndCommit() const;

 private:
  const Reactor& reactor_;
  Site site_;
  Vyr::Ptr<Rib::NuvOp> op_;
  bool dynamic_;
  uint32_t tag_;
};

// --- Pushes of one value (a row's conversion) ------------------------------
using ::Corvex::wholeSeconds;

inline void reset(const Operation& o) { o.reset(); }
inline void pushTrue(const Operation& o) { o.values().doPushFlag(o.tag(), true); }
inline void pushFlag(const Operation& o, const bool& v) { o.values().doPushFlag(o.tag(), v); }
inline void pushNegatedFlag(const Operation& o, const bool& v) { o.values().doPushFlag(o.tag(), !v); }
// The operation's set call, with default false.
inline void setFlag(const Operation& o, const bool& v) { o.op().doSetFlag(o.tag(), v, false); }
inline void pushU32(const Operation& o, const uint32_t& v) { o.values().doPushU32(o.tag(), v); }
inline void pushText(const Operation& o, const Vyr::String8& v) { o.values().doPushString(o.tag(), v); }
inline void pushSeconds(const Operation& o, const double& v) {
  o.values().doPushU32(o.tag(), wholeSeconds(v));
}
// An all-zero address counts as none: a reset.
inline void pushAddress(const Operation& o, const Kavel::IpAddr& v) {
  if (v.isZero()) {
    o.reset();
  } else {
    o.values().doPushIpAddr(o.tag(), v);
  }
}
inline void pushAddress(const Operation& o, const Kavel::Ip6Addr& v) {
  if (v.isZero()) {
    o.reset();
  } else {
    o.values().doPushIp6Addr(o.tag(), v);
  }
}

// --- Rows ------------------------------------------------------------------
// What the entry trace shows after "for KEY": " to " and the own value, nothing
// more (a secret, or a value the handler does not show), or no text at all.
enum class Entry { value, keyOnly, bare };

// One plain attribute: its operation, tags, present flag, value and how the
// value (or its absence) goes into the operation.
template <class V>
struct Row {
  const char* operation;
  Nuv::PeerTag tag;
  Present present;
  V (Config::*value)() const;
  void (*push)(const Operation&, const V&);
  void (*unset)(const Operation&) = reset;
  Entry entry = Entry::value;
};

// Trace texts of values: numbers in decimal, also the 8-bit ones.
template <class V>
const V& printable(const V& v) {
  return v;
}
inline unsigned printable(uint8_t v) { return v; }

template <class V>
void entry(const Reactor& r, const Row<V>& row, const Site& site = Site::current()) {
  if (!traceHandle().enabled(8)) return;
  std::ostringstream text;
  if (row.entry != Entry::bare) text << "for " << r.key();
  if (row.entry == Entry::value) text << " to " << printable(((*r.watched()).*row.value)());
  tracePrefixed(8, r, text.str(), site);
}

// Operation, tag, source, push or unset, execute, commit.
template <class V>
void pushRow(const Reactor& r, const Row<V>& row, const Site& site = Site::current()) {
  const Operation o(r, row.operation, row.tag, site);
  if (const Vyr::Ptr<const Config> from = source(r, row.present, site)) {
    row.push(o, ((*from).*row.value)());
  } else {
    row.unset(o);
  }
  o.executeAndCommit();
}

// The whole shape for a plain attribute; `handler` is the one being run,
// re-run on the members of a static peer group.
template <class V>
void runRow(Reactor& r, const Row<V>& row, Handler handler, const Site& site = Site::current()) {
  entry(r, row, site);
  if (membersThenGate(r, handler)) pushRow(r, row, site);
}

// --- Router-level fallbacks --------------------------------------------------
using ::Corvex::triState;

// A router-level tri-state switch of Routing::Bgp::Config (0 not set, 2 on,
// other values off).
using Switch = Ip::TristateBool (Routing::Bgp::Config::*)() const;

// `s` of `own` when it sets the switch, else of the default VRF's
// configuration when that one sets it, else `unset`. A missing configuration
// reads as not set.
bool switchRule(const Vyr::Ptr<const Routing::Bgp::Config>& own, const BgpConfigSm& sm, Switch s, bool unset);

// The on-by-default and off-by-default rules: this VRF's configuration
// (config()) decides when it sets the switch, else the default VRF's, else
// on (respectively off). A missing configuration reads as not set.
bool onByDefault(const BgpConfigSm& sm, Switch s);
bool offByDefault(const BgpConfigSm& sm, Switch s);
// The same rules with this VRF's running configuration (realConfig()) first.
bool onByDefaultRunning(const BgpConfigSm& sm, Switch s);
bool offByDefaultRunning(const BgpConfigSm& sm, Switch s);

// One form of a setting that a peer has per address family and in general:
// the peer's flag with its present flag, and the router level's switch.
struct SettingForm {
  bool (Config::*value)() const;
  Present present;
  Switch routerLevel;
};
// The value of such a setting from the sources that source() found for its
// per-family and its general form: the neighbor's own per-family flag, its
// own general flag, its group's per-family flag, its group's general flag;
// else the first switch set of this VRF's running configuration (per-family,
// then general) and the default VRF's (the same), 2 on; `unset` when none is.
bool perFamilyOrGeneral(const Reactor& r, const Vyr::Ptr<const Config>& perFamilySource,
                        SettingForm perFamily, const Vyr::Ptr<const Config>& generalSource,
                        SettingForm general, bool unset);

// The source of `present` as source() finds it, without its traces: for
// decisions about a peer that its own handler then traces.
Vyr::Ptr<const Config> quietSource(const Reactor& r, Present present);

// --- Router-level re-runs ----------------------------------------------------
// Two walks over the peers of an instance. Each takes its keys before the
// first visit and looks each reactor up when it comes to it, so a visit that
// adds or removes peers neither invalidates the walk nor reaches a reactor
// that is gone.

// One key of the peer set, taken before a walk's first visit, with the
// reactor filed under it then when the reactor collection holds it at the
// same place (the two are filled together, so they run in step).
struct PeerVisit {
  Routing::Bgp::PeerConfigKey key;
  Reactor* filed;
  uint64_t filedAt;

  // The reactor filed under the key now: the one taken while no reactor
  // collection changed since, else looked up.
  Vyr::Ptr<Reactor> reactor(const BgpConfigSm& sm) const {
    if (filed && filedAt == neighborReactorChanges()) return Vyr::Ptr<Reactor>(filed);
    return sm.vyrNeighborConfig(key);
  }
};
// The peer set's keys in its order, as PeerVisit takes them.
std::vector<PeerVisit> peerVisits(const BgpConfigSm& sm);

// The instance's peer set (neighbors, static and dynamic peer groups) in its
// own order: `visit(reactor)` for every member with a per-neighbor reactor.
template <class F>
void forEachPeer(BgpConfigSm& sm, F&& visit) {
  for (const PeerVisit& peer : peerVisits(sm))
    if (const Vyr::Ptr<Reactor> reactor = peer.reactor(sm)) visit(*reactor);
}

// The neighbor collection of this VRF's running configuration in key order:
// `visit(key, reactor)`, the reactor null for a key that has none; then, so
// that no peer is left out, `visit(key, reactor)` for every member of the
// peer set that the collection does not hold and that pushes for itself: a
// dynamic peer group of a VRF other than the default VRF, whose groups live
// in the default VRF's configuration. (A static group there is left out: its
// members are in the collection and have had their run.) Nothing without a
// running configuration.
template <class F>
void forEachConfiguredNeighbor(BgpConfigSm& sm, F&& visit) {
  const Vyr::Ptr<const Routing::Bgp::Config> real = sm.realConfig();
  if (!real) return;
  const std::vector<Routing::Bgp::PeerConfigKey> configured = real->neighborConfigColl().keys();
  for (const Routing::Bgp::PeerConfigKey& key : configured) visit(key, sm.vyrNeighborConfig(key));
  // Only a peer group can be a dynamic one: the neighbors of the peer set,
  // nearly all of it, are passed over before any lookup.
  std::vector<Routing::Bgp::PeerConfigKey> groups;
  for (const auto& [key, holder] : sm.peerConfigColl())
    if (key.isPeerGroup()) groups.push_back(key);
  for (const Routing::Bgp::PeerConfigKey& key : groups) {
    if (real->neighborConfigColl().contains(key)) continue;
    const Vyr::Ptr<Reactor> reactor = sm.vyrNeighborConfig(key);
    if (reactor && reactor->isDynamicPeerGroup()) visit(key, reactor);
  }
}

// The dynamic peer groups that the daemon holds and the peer set does not:
// the group of a listen range that the default VRF does not define (the
// range came first, or the definition went while the range stays). Having no
// per-neighbor reactor, the walks above pass them by, yet their daemon object
// took the router-level switches it carries (see
// BgpConfigSm::doPushPeerGroupSwitch) when it was made: a handler of such a
// switch reaches them here. Their names, in the order of the instance's
// listen ranges.
std::vector<Vyr::String8> undefinedDynamicGroups(const BgpConfigSm& sm);

// `handler` on every reactor of the peer set.
void runOnPeers(BgpConfigSm& sm, Handler handler);
// The same, then the router-level switch `s` pushed to every dynamic peer
// group of undefinedDynamicGroups, as its daemon object was
// made with it: for the switches behind a value of that object.
void runOnPeersAndUndefinedGroups(BgpConfigSm& sm, Handler handler, Switch s);
// `handler` on every reactor that forEachConfiguredNeighbor reaches and
// `admits` (null: all).
void runOnConfigured(BgpConfigSm& sm, Handler handler, bool (*admits)(const Reactor&) = nullptr);

}  // namespace Corvex::NeighborShape
