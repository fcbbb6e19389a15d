// The instance's three reactors on a Routing::Bgp::Config (VyrConfig,
// VyrRealConfig, VyrDefaultVrfConfig) as one table: one row per attribute
// they hear, and one per replay step that has no callback of its own. A row
// says which callback it is, which handlers that callback runs, and for each
// reactor whether it hears the attribute and whether, and where, its replay
// runs the row. What each reactor hears, what each callback runs and the
// replay lists are all read from it, so they cannot drift apart.
//
// Rows, the three columns first (C: VyrConfig, R: VyrRealConfig,
// D: VyrDefaultVrfConfig):
//   one(C, R, D, callback, handler)         the callback runs handler().
//   two(C, R, D, callback, first, second)   it runs first(), then second()
//                                           unless the reactor was marked as
//                                           being deleted meanwhile.
//   coll(C, R, D, callback, whole, keyed)   a collection's per-key callback
//                                           runs keyed(key), its
//                                           whole-collection one whole() (the
//                                           two overloads of one handler).
//   step(C, R, D, handler)                  no callback: a replay step only.
//
// Column values:
//   no    the reactor neither hears the row nor replays it
//   on    it hears it; its replay does not run it
//   re    it hears it, and its replay runs the row's handlers (a coll row's
//         whole-collection form)
//   re1   it hears a two row; its replay runs the first handler only
//   pre   D only: it hears it, and its replay runs it before the upkeep of
//         the group reactors
//
// A replay runs its rows in table order, so the rows stand in replay order;
// a row that no reactor replays may stand anywhere. VyrRealConfig's replay
// begins with the upkeep of the remote-AS gates, VyrDefaultVrfConfig's runs
// that of the group reactors after its `pre` rows (reactors.cpp). The
// neighbor collection has no callback row: its callbacks first keep those
// gates in step and are written by hand (reactors.cpp); only its walkers are
// rows. A table that breaks these rules does not compile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include "instance/bgp_config_sm.h"

namespace Corvex {

using Instance = BgpConfigSm;
using Callback = Routing::Bgp::Config::Callback;

namespace {

enum class Column : std::uint8_t { no, on, re, re1, pre };
using enum Column;

// A collection's per-key handler, by the key it takes.
using KeyedHandler =
    std::variant<std::monostate, void (Instance::*)(const Vyr::String8&),
                 void (Instance::*)(Kavel::AutonomousSystem), void (Instance::*)(Routing::Rib::RouteProto),
                 void (Instance::*)(const Kavel::IpGenPrefix&),
                 void (Instance::*)(Routing::Bgp::AddPathAppType)>;

// The callback of a replay step.
constexpr Vyr::CallbackId noCallback = Callback::count;

// Member pointers are not compared while compiling (not every build can),
// so a row also says how many handlers it has.
struct Row {
  Column c, r, d;
  Vyr::CallbackId callback;  // a collection's per-key one
  std::uint8_t handlers;     // 1 or 2
  Instance::Handler first;
  Instance::Handler second;
  KeyedHandler keyed;  // a collection's only
};

constexpr Row one(Column c, Column r, Column d, Vyr::CallbackId callback, Instance::Handler handler) {
  return {c, r, d, callback, 1, handler, nullptr, {}};
}
constexpr Row two(Column c, Column r, Column d, Vyr::CallbackId callback, Instance::Handler first,
                  Instance::Handler second) {
  return {c, r, d, callback, 2, first, second, {}};
}
template <class Key>
constexpr Row coll(Column c, Column r, Column d, Vyr::CallbackId callback, Instance::Handler whole,
                   void (Instance::*keyed)(Key)) {
  return {c, r, d, callback, 1, whole, nullptr, keyed};
}
constexpr Row step(Column c, Column r, Column d, Instance::Handler handler) {
  return {c, r, d, noCallback, 1, handler, nullptr, {}};
}

// clang-format off
constexpr Row kRows[] = {
    //   C    R    D
    one( re,  no,  pre, Callback::onAllowAs,                  &Instance::handleAllowAs),
    one( re,  no,  pre, Callback::onAsNumber,                 &Instance::handleAsNumber),
    two( no,  re,  no,  Callback::onShutdown,                 &Instance::handleAggregateOnShutdown, &Instance::handleShutdown),
    one( no,  re,  no,  Callback::onRouterId,                 &Instance::handleRouterId),
    one( no,  re,  re,  Callback::onKeepaliveTime,            &Instance::handleKeepaliveTime),
    one( no,  re,  re,  Callback::onHoldTime,                 &Instance::handleHoldTime),
    coll(no,  re,  no,  Callback::onListenRange,              &Instance::handleListenRange, &Instance::handleListenRange),
    step(no,  re,  no,                                        &Instance::handleNeighborConfig),
    step(no,  no,  re,                                        &Instance::handleDefaultNeighborConfig),
    coll(no,  re,  no,  Callback::onConfedPeer,               &Instance::handleConfedPeer, &Instance::handleConfedPeer),
    one( no,  re,  re,  Callback::onLogNeighborChanges,       &Instance::handleLogNeighborChanges),
    coll(no,  re,  no,  Callback::onRedistributeConfig,       &Instance::handleRedistributeConfig, &Instance::handleRedistributeConfig),
    coll(no,  re,  no,  Callback::onRedistributeConfigAfV4,   &Instance::handleRedistributeConfigV4, &Instance::handleRedistributeConfigV4),
    coll(no,  re,  no,  Callback::onRedistributeConfigAfV6,   &Instance::handleRedistributeConfigV6, &Instance::handleRedistributeConfigV6),
    one( no,  re,  no,  Callback::onBgpRedistInternal,        &Instance::handleBgpRedistInternal),
    one( no,  re,  no,  Callback::onBgpRedistInternalAfV4,    &Instance::handleBgpRedistInternalAfV4),
    one( no,  re,  no,  Callback::onBgpRedistInternalAfV6,    &Instance::handleBgpRedistInternalAfV6),
    coll(no,  re,  no,  Callback::onNetworkList,              &Instance::handleNetworkList, &Instance::handleNetworkList),
    coll(no,  re,  no,  Callback::onAggregateList,            &Instance::handleAggAddressList, &Instance::handleAggAddressList),
    one( no,  re,  re,  Callback::onListenLimit,              &Instance::handleListenLimit),
    one( no,  re,  re,  Callback::onDefaultV4Uni,             &Instance::handleDefaultIPv4Uni),
    one( no,  re,  re,  Callback::onDefaultV4UniOverV6,       &Instance::handleDefaultIPv4UniOverIPv6),
    one( no,  re,  re,  Callback::onDefaultV6Uni,             &Instance::handleDefaultIPv6Uni),
    one( no,  re,  re,  Callback::onMissingPolicyActionIn,    &Instance::handleMissingPolicyActionIn),
    one( no,  re,  re,  Callback::onMissingPolicyActionOut,   &Instance::handleMissingPolicyActionOut),
    one( no,  re,  re,  Callback::onInternalDistance,         &Instance::handleInternalDistance),
    one( no,  re,  re,  Callback::onExternalDistance,         &Instance::handleExternalDistance),
    one( no,  re,  re,  Callback::onLocalDistance,            &Instance::handleLocalDistance),
    two( no,  re1,re1,Callback::onMaxPaths,&Instance::handleMaxPaths,                  &Instance::handleMaxUcmp),
    one( no,  re,  re,  Callback::onMaxUcmp,                  &Instance::handleMaxUcmp),
    one( no,  on,  on,  Callback::onUcmpMode,                 &Instance::handleMaxUcmp),
    one( no,  on,  on,  Callback::onUcmpDeviation,            &Instance::handleMaxUcmp),
    two( no,  re1,re1,Callback::onMaxEcmp,&Instance::handleMaxEcmp,                   &Instance::handleMaxUcmp),
    one( no,  re,  no,  Callback::onConfedId,                 &Instance::handleConfedId),
    one( no,  re,  re,  Callback::onUcmpLinkbwDelay,          &Instance::handleUcmpLinkbwDelay),
    one( no,  re,  re,  Callback::onUcmpLinkbwWeighted,       &Instance::handleUcmpLinkbwWeighted),
    one( no,  re,  re,  Callback::onUcmpTriggerFecThreshold,  &Instance::handleUcmpTriggerFecThreshold),
    one( no,  re,  re,  Callback::onUcmpClearFecThreshold,    &Instance::handleUcmpClearFecThreshold),
    one( no,  re,  no,  Callback::onRrDisabled,               &Instance::handleRRDisabled),
    one( no,  re,  no,  Callback::onBgpClusterId,             &Instance::handleBgpClusterId),
    one( no,  re,  re,  Callback::onAsPathCmpIncNh,           &Instance::handleAsPathCmpIncNh),
    one( no,  re,  re,  Callback::onEcmpFast,                 &Instance::handleEcmpFast),
    one( no,  re,  re,  Callback::onEcmpTbOnAge,              &Instance::handleEcmpTbOnAge),
    one( no,  re,  re,  Callback::onEcmpTbOnRouterId,         &Instance::handleEcmpTbOnRouterId),
    one( no,  re,  re,  Callback::onEcmpTbOnOrigId,           &Instance::handleEcmpTbOnOrigId),
    one( no,  re,  re,  Callback::onEcmpTbOnClusterListLen,   &Instance::handleEcmpTbOnClusterListLen),
    one( no,  re,  re,  Callback::onGrRestartTime,            &Instance::handleGrRestartTime),
    one( no,  re,  re,  Callback::onAdvertiseInactive,        &Instance::handleAdvertiseInactive),
    one( no,  re,  re,  Callback::onLuFibInstall,             &Instance::handleLuFibInstall),
    one( no,  re,  re,  Callback::onGrStalepathTime,          &Instance::handleGrStalepathTime),
    one( no,  re,  no,  Callback::onRouteInstallMap,          &Instance::handleRouteInstallMap),
    one( no,  re,  no,  Callback::onRouteInstallMapV4Uni,     &Instance::handleRouteInstallMapV4Uni),
    one( no,  re,  no,  Callback::onRouteInstallMapV6Uni,     &Instance::handleRouteInstallMapV6Uni),
    one( no,  re,  re,  Callback::onAutoLocalAddr,            &Instance::handleAutoLocalAddr),
    one( no,  re,  re,  Callback::onGracefulRestart,          &Instance::handleGlobalGracefulRestart),
    one( no,  on,  on,  Callback::onGracefulRestartAfV4,      &Instance::handleGlobalGracefulRestart),
    one( no,  on,  on,  Callback::onGracefulRestartAfV6,      &Instance::handleGlobalGracefulRestart),
    one( no,  re,  re,  Callback::onGrHelper,                 &Instance::handleGlobalGrHelper),
    one( no,  re,  re,  Callback::onConvergenceTime,          &Instance::handleConvergenceTime),
    one( no,  re,  re,  Callback::onEnforceFirstAs,           &Instance::handleEnforceFirstAs),
    one( no,  re,  re,  Callback::onListenPort,               &Instance::handleListenPort),
    one( no,  re,  re,  Callback::onReflectedRouteAttr,       &Instance::handleReflectedRouteAttr),
    one( no,  re,  no,  Callback::onFibSync,                  &Instance::handleFibSync),
    one( no,  re,  re,  Callback::onConvergenceIdlePeerTime,  &Instance::handleConvergenceIdlePeerTime),
    one( no,  re,  no,  Callback::onConvergenceNoSync,        &Instance::handleConvergenceNoSync),
    one( no,  re,  re,  Callback::onPeerMacResolutionTimeout, &Instance::handlePeerMacResolutionTimeout),
    one( no,  re,  re,  Callback::onDefaultMetric,            &Instance::handleDefaultMetric),
    one( no,  on,  on,  Callback::onDefaultMetricPresent,     &Instance::handleDefaultMetric),
    one( no,  re,  re,  Callback::onAlwaysCompareMed,         &Instance::handleAlwaysCompareMed),
    one( no,  re,  re,  Callback::onMedMissingAsWorst,        &Instance::handleMedMissingAsWorst),
    one( no,  re,  re,  Callback::onMedConfed,                &Instance::handleMedConfed),
    one( no,  re,  re,  Callback::onMedConfedMissingAsWorst,  &Instance::handleMedConfedMissingAsWorst),
    one( no,  re,  re,  Callback::onAsPathMultiPathRelax,     &Instance::handleAsPathMultiPathRelax),
    one( no,  re,  re,  Callback::onIgnoreAsPathLen,          &Instance::handleIgnoreAsPathLen),
    one( no,  re,  no,  Callback::onPicIPv4Uni,               &Instance::handlePicIPv4Uni),
    one( no,  re,  no,  Callback::onPicIPv6Uni,               &Instance::handlePicIPv6Uni),
    one( no,  re,  re,  Callback::onApRecv,                   &Instance::handleAPRecv),
    one( no,  re,  re,  Callback::onApRecvIPv4Uni,            &Instance::handleAPRecvIPv4Uni),
    one( no,  re,  re,  Callback::onApRecvIPv6Uni,            &Instance::handleAPRecvIPv6Uni),
    one( no,  re,  re,  Callback::onApRecvIPv4LabeledUni,     &Instance::handleAPRecvIPv4LabeledUni),
    one( no,  re,  no,  Callback::onV6NextHopAfV4Uni,         &Instance::handleV6NextHop),
    coll(no,  re,  no,  Callback::onApSend,                   &Instance::handleAPSend, &Instance::handleAPSend),
    coll(no,  re,  no,  Callback::onApSendIPv4Uni,            &Instance::handleAPSendIPv4Uni, &Instance::handleAPSendIPv4Uni),
    coll(no,  re,  no,  Callback::onApSendIPv6Uni,            &Instance::handleAPSendIPv6Uni, &Instance::handleAPSendIPv6Uni),
};
// clang-format on

// The key a per-key handler takes.
template <class H>
struct KeyOf;
template <class K>
struct KeyOf<void (Instance::*)(K)> {
  using type = std::remove_cvref_t<K>;
};

template <class D>
constexpr Column Row::*columnOf = nullptr;
template <>
constexpr Column Row::*columnOf<Instance::VyrConfig> = &Row::c;
template <>
constexpr Column Row::*columnOf<Instance::VyrRealConfig> = &Row::r;
template <>
constexpr Column Row::*columnOf<Instance::VyrDefaultVrfConfig> = &Row::d;

static_assert(std::size(kRows) < 255, "row numbers are kept in a byte");

// The row each of a reactor's callbacks runs, by callback id: its index + 1,
// 0 for none. A callback in two rows, a replay step heard, `re1` on a row of
// one handler or `pre` outside D stops the compilation.
template <Column Row::*column>
constexpr std::array<std::uint8_t, Callback::count> kRowOf = [] {
  std::array<std::uint8_t, Callback::count> rowOf{};
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    const Column col = row.*column;
    if (col == pre && column != &Row::d) throw "only D replays before its upkeep";
    if (col == re1 && row.handlers != 2) throw "re1 on a row of one handler";
    if (row.callback == noCallback) {
      if (col != no && col != re) throw "a replay step has no callback to hear";
      continue;
    }
    if (col == no) continue;
    auto take = [&](Vyr::CallbackId id) {
      if (rowOf[id] != 0) throw "a callback in two rows";
      rowOf[id] = static_cast<std::uint8_t>(i + 1);
    };
    take(row.callback);
    if (!std::holds_alternative<std::monostate>(row.keyed)) {
      if (row.callback % 2 != 0) throw "a coll row names the per-key callback";
      take(row.callback + 1);  // the whole-collection one (Vyr::wholeCallbackOf)
    }
  }
  return rowOf;
}();

const Row* rowOf(std::span<const std::uint8_t, Callback::count> rows, Vyr::CallbackId id) {
  return id < rows.size() && rows[id] != 0 ? &kRows[rows[id] - 1] : nullptr;
}

// How many of a row's handlers a part of a reactor's replay runs: `before`
// the part ahead of D's upkeep, else the whole replay (C, R) or the part
// after the upkeep (D).
constexpr std::size_t stepsOf(const Row& row, Column col, bool before) {
  const std::size_t all = row.handlers;
  if (before) return col == pre ? all : 0;
  return col == re ? all : col == re1 ? 1 : 0;
}

template <Column Row::*column, bool before>
constexpr std::size_t kReplaySize = [] {
  std::size_t n = 0;
  for (const Row& row : kRows) n += stepsOf(row, row.*column, before);
  return n;
}();

template <Column Row::*column, bool before>
constexpr std::array<Instance::Handler, kReplaySize<column, before>> kReplay = [] {
  std::array<Instance::Handler, kReplaySize<column, before>> list{};
  std::size_t n = 0;
  for (const Row& row : kRows) {
    const std::size_t steps = stepsOf(row, row.*column, before);
    if (steps >= 1) list[n++] = row.first;
    if (steps == 2) list[n++] = row.second;
  }
  return list;
}();

}  // namespace

// --- Hearing and dispatch ------------------------------------------------------

template <class D>
bool Instance::ConfigReactor<D>::vyrHears(Vyr::CallbackId id) {
  return rowOf(kRowOf<columnOf<D>>, id) != nullptr;
}

template <class D>
void Instance::ConfigReactor<D>::onCallback(Vyr::CallbackId id) {
  const Row* row = rowOf(kRowOf<columnOf<D>>, id);
  if (!row) return;
  if (row->handlers == 2)
    this->run(row->first, row->second);
  else
    this->run(row->first);
}

template <class D>
void Instance::ConfigReactor<D>::onKeyedCallback(Vyr::CallbackId id, const void* key, const void* keyType) {
  const Row* row = rowOf(kRowOf<columnOf<D>>, id);
  if (!row) return;
  std::visit(
      [&](auto handler) {
        if constexpr (!std::is_same_v<decltype(handler), std::monostate>) {
          using Key = typename KeyOf<decltype(handler)>::type;
          if (keyType == &keyTypeTag<Key>) this->runKeyed(handler, *static_cast<const Key*>(key));
        }
      },
      row->keyed);
}

template class Instance::ConfigReactor<Instance::VyrConfig>;
template class Instance::ConfigReactor<Instance::VyrRealConfig>;
template class Instance::ConfigReactor<Instance::VyrDefaultVrfConfig>;

// --- Replay lists ----------------------------------------------------------------

std::span<const Instance::Handler> Instance::VyrConfig::replayList() { return kReplay<&Row::c, false>; }
// After the upkeep of the remote-AS gates: every router-level value of the
// VRF reaches the new daemon instance in this order.
std::span<const Instance::Handler> Instance::VyrRealConfig::replayList() { return kReplay<&Row::r, false>; }
// Around the upkeep of the group reactors: before it the AS, after it the
// values every VRF inherits from the default VRF.
std::span<const Instance::Handler> Instance::VyrDefaultVrfConfig::replayBeforeUpkeep() {
  return kReplay<&Row::d, true>;
}
std::span<const Instance::Handler> Instance::VyrDefaultVrfConfig::replayAfterUpkeep() {
  return kReplay<&Row::d, false>;
}

}  // namespace Corvex
