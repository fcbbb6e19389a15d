// The per-neighbor reactor's callbacks and its replay. One row a callback,
// in the observer interface's order: which handlers it runs.
//
//   one(callback, handler)           the callback runs handler().
//   two(callback, first, second)     it runs first(), then second() unless
//                                    the reactor was marked as being deleted
//                                    meanwhile.
//   keyed(callback, handler)         a collection's per-key callback runs
//                                    handler(key).
//
// The reactor hears exactly the rows' callbacks. Callbacks without a row
// are not heard: the remote AS and the group link (the remote-AS gate
// watches them), the IPv4 multicast and EVPN attributes, the route-limit
// percentage, the two display texts, next-hop-unchanged, the next-hop-self
// source interfaces and BMP.
//
// The replay that the constructor (after addPeer) and a rebinding run is
// the list below it, in order. Every handler a row runs stands in it once,
// and it runs no other (a test holds the two against each other).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "neighbor/neighbor_config.h"

namespace Corvex {

using R = BgpConfigSm::VyrNeighborConfig;
using Callback = Routing::Bgp::PeerConfig::Callback;

namespace {

using KeyedHandler = void (R::*)(Routing::Bgp::AddPathAppType);

// A row has one of three shapes, and no tag says which: the null pointers tell them apart. A plain
// row sets first alone, a double row sets first and second, and a keyed row sets keyed alone. The
// dispatch functions test these pointers, so a row built by hand with both first and keyed set
// would answer to both kinds of callback. Build rows through one(), two() and keyed() to keep the
// shapes apart.
struct Row {
  // Doubles as an index into kRowOf, so it has to be below Callback::count and may stand in one
  // row only. The same handler, by contrast, may stand in many rows, as handleGracefulRestart does
  // in six.
  Vyr::CallbackId callback;
  // Null in a keyed row, which is how onCallback() knows to leave such a row alone.
  R::NeighborHandler first;
  // Runs only after first, and only if runHandler() returned true for first.
  R::NeighborHandler second;  // null: one handler
  // Has its own pointer type because the handler takes the key as an argument. It therefore can't
  // go through runHandler(), and onKeyedCallback() makes the call itself.
  KeyedHandler keyed;         // a per-key callback's, instead of the two
};

// The parameter type also chooses the overload. handleAPSend is named both in a one() row and in a
// keyed() row; here the expected pointer type picks the form without a key. All three builders are
// constexpr so that kRows, and the index computed from it, can be built during compilation.
constexpr Row one(Vyr::CallbackId callback, R::NeighborHandler handler) {
  return {callback, handler, nullptr, nullptr};
}
// The order of the two arguments is the order of the calls. For onTimersPresent the keepalive
// handler runs before the hold-time handler, and the latter is skipped if the former leaves the
// reactor marked as being deleted.
constexpr Row two(Vyr::CallbackId callback, R::NeighborHandler first, R::NeighborHandler second) {
  return {callback, first, second, nullptr};
}
// Leaves first and second null, so the row is invisible to onCallback() and adds nothing to
// callbackHandlers(). The KeyedHandler parameter picks the overload that takes an AddPathAppType.
constexpr Row keyed(Vyr::CallbackId callback, KeyedHandler handler) {
  return {callback, nullptr, nullptr, handler};
}

// clang-format off
constexpr Row kRows[] = {
    // Session timers, identity and authentication
    one(Callback::onKeepaliveTime,                  &R::handleKeepaliveTime),
    two(Callback::onTimersPresent,                  &R::handleKeepaliveTime, &R::handleHoldTime),
    one(Callback::onHoldTime,                       &R::handleHoldTime),
    one(Callback::onIdleHoldTime,                   &R::handleIdleHoldTime),
    one(Callback::onIdleHoldTimePresent,            &R::handleIdleHoldTime),
    one(Callback::onLocalAs,                        &R::handleLocalAs),
    one(Callback::onLocalAsPresent,                 &R::handleLocalAs),
    one(Callback::onPassword,                       &R::handlePassword),
    one(Callback::onPasswordPresent,                &R::handlePassword),
    one(Callback::onDescription,                    &R::handleDescription),
    one(Callback::onDescriptionPresent,             &R::handleDescription),
    // Session flags and ports
    one(Callback::onDontCapabilityNegotiate,        &R::handleDontCapabilityNegotiate),
    one(Callback::onDontCapabilityNegotiatePresent, &R::handleDontCapabilityNegotiate),
    one(Callback::onStall,                          &R::handleStall),
    one(Callback::onStallPresent,                   &R::handleStall),
    one(Callback::onRouteToPeer,                    &R::handleRouteToPeer),
    one(Callback::onRouteToPeerPresent,             &R::handleRouteToPeer),
    one(Callback::onRemotePort,                     &R::handleRemotePort),
    one(Callback::onRemotePortPresent,              &R::handleRemotePort),
    one(Callback::onBfdEnabledState,                &R::handleBfdEnabledState),
    one(Callback::onBfdEnabledStatePresent,         &R::handleBfdEnabledState),
    one(Callback::onSockFault,                      &R::handleSockFault),
    one(Callback::onSockFaultPresent,               &R::handleSockFault),
    one(Callback::onNeighborShutdown,               &R::handleNeighborShutdown),
    one(Callback::onNeighborShutdownPresent,        &R::handleNeighborShutdown),
    one(Callback::onPassive,                        &R::handlePassive),
    one(Callback::onPassivePresent,                 &R::handlePassive),
    // Local and remote addresses
    one(Callback::onLocalIp6Addr,                   &R::handleLocalIp6Addr),
    one(Callback::onLocalIp6AddrPresent,            &R::handleLocalIp6Addr),
    one(Callback::onLocalIp4Addr,                   &R::handleLocalIp4Addr),
    one(Callback::onLocalIp4AddrPresent,            &R::handleLocalIp4Addr),
    one(Callback::onAutoLocalAddr,                  &R::handleAutoLocalAddr),
    one(Callback::onAutoLocalAddrPresent,           &R::handleAutoLocalAddr),
    one(Callback::onRemoteIp6Addr,                  &R::handleRemoteIp6Addr),
    one(Callback::onRemoteIp6AddrPresent,           &R::handleRemoteIp6Addr),
    // Multihop and TTL security
    one(Callback::onEbgpMultiHop,                   &R::handleEbgpMultiHop),
    one(Callback::onEbgpMultiHopPresent,            &R::handleEbgpMultiHop),
    one(Callback::onBgpTtlSecMaxHop,                &R::handleBgpTtlSecMaxHop),
    one(Callback::onBgpTtlSecMaxHopPresent,         &R::handleBgpTtlSecMaxHop),
    one(Callback::onBgpTtlSecMaxHopLog,             &R::handleBgpTtlSecMaxHop),
    // Update source
    one(Callback::onUpdateSrcIntf,                  &R::handleUpdateSrcIntf),
    one(Callback::onUpdateSrcIntfPresent,           &R::handleUpdateSrcIntf),
    // Address families and capabilities
    one(Callback::onAfV4Uni,                        &R::handleAfV4Uni),
    one(Callback::onAfV4UniPresent,                 &R::handleAfV4Uni),
    one(Callback::onAfV6Uni,                        &R::handleAfV6Uni),
    one(Callback::onAfV6UniPresent,                 &R::handleAfV6Uni),
    one(Callback::onAfV4UniLab,                     &R::handleAfV4UniLab),
    one(Callback::onAfV4UniLabPresent,              &R::handleAfV4UniLab),
    one(Callback::onAfV6UniLab,                     &R::handleAfV6UniLab),
    one(Callback::onAfV6UniLabPresent,              &R::handleAfV6UniLab),
    one(Callback::onV6NextHopAfV4Uni,               &R::handleV6NextHop),
    one(Callback::onV6NextHopAfV4UniPresent,        &R::handleV6NextHop),
    one(Callback::onGracefulRestart,                &R::handleGracefulRestart),
    one(Callback::onGracefulRestartPresent,         &R::handleGracefulRestart),
    one(Callback::onGracefulRestartAfV4,            &R::handleGracefulRestart),
    one(Callback::onGracefulRestartAfV4Present,     &R::handleGracefulRestart),
    one(Callback::onGracefulRestartAfV6,            &R::handleGracefulRestart),
    one(Callback::onGracefulRestartAfV6Present,     &R::handleGracefulRestart),
    one(Callback::onGrHelper,                       &R::handleGrHelper),
    one(Callback::onGrHelperPresent,                &R::handleGrHelper),
    one(Callback::onApRecv,                         &R::handleAPRecv),
    one(Callback::onApRecvPresent,                  &R::handleAPRecv),
    one(Callback::onApRecvIPv4Uni,                  &R::handleAPRecvIPv4Uni),
    one(Callback::onApRecvIPv4UniPresent,           &R::handleAPRecvIPv4Uni),
    one(Callback::onApRecvIPv6Uni,                  &R::handleAPRecvIPv6Uni),
    one(Callback::onApRecvIPv6UniPresent,           &R::handleAPRecvIPv6Uni),
    one(Callback::onApRecvIPv4LabeledUni,           &R::handleAPRecvIPv4LabeledUni),
    one(Callback::onApRecvIPv4LabeledUniPresent,    &R::handleAPRecvIPv4LabeledUni),
    one(Callback::onApSendvyrImmediate,             &R::handleAPSend),
    one(Callback::onApSendIPv4UnivyrImmediate,      &R::handleAPSendIPv4Uni),
    one(Callback::onApSendIPv6UnivyrImmediate,      &R::handleAPSendIPv6Uni),
    // Neighbor policy and limits
    one(Callback::onRouteMapIn,                     &R::handleRouteMapIn),
    one(Callback::onRouteMapInPresent,              &R::handleRouteMapIn),
    one(Callback::onRouteMapOut,                    &R::handleRouteMapOut),
    one(Callback::onRouteMapOutPresent,             &R::handleRouteMapOut),
    one(Callback::onRouteMapV4UniIn,                &R::handleRouteMapAfV4UniIn),
    one(Callback::onRouteMapV4UniInPresent,         &R::handleRouteMapAfV4UniIn),
    one(Callback::onRouteMapV4UniOut,               &R::handleRouteMapAfV4UniOut),
    one(Callback::onRouteMapV4UniOutPresent,        &R::handleRouteMapAfV4UniOut),
    one(Callback::onRouteMapV6UniIn,                &R::handleRouteMapAfV6UniIn),
    one(Callback::onRouteMapV6UniInPresent,         &R::handleRouteMapAfV6UniIn),
    one(Callback::onRouteMapV6UniOut,               &R::handleRouteMapAfV6UniOut),
    one(Callback::onRouteMapV6UniOutPresent,        &R::handleRouteMapAfV6UniOut),
    one(Callback::onPrefixListV4UniIn,              &R::handlePrefixListAfV4UniIn),
    one(Callback::onPrefixListV4UniInPresent,       &R::handlePrefixListAfV4UniIn),
    one(Callback::onPrefixListV4UniOut,             &R::handlePrefixListAfV4UniOut),
    one(Callback::onPrefixListV4UniOutPresent,      &R::handlePrefixListAfV4UniOut),
    one(Callback::onPrefixListV6UniIn,              &R::handlePrefixListAfV6UniIn),
    one(Callback::onPrefixListV6UniInPresent,       &R::handlePrefixListAfV6UniIn),
    one(Callback::onPrefixListV6UniOut,             &R::handlePrefixListAfV6UniOut),
    one(Callback::onPrefixListV6UniOutPresent,      &R::handlePrefixListAfV6UniOut),
    one(Callback::onDefaultOriginate,               &R::handleDefaultOriginate),
    one(Callback::onDefaultOriginatePresent,        &R::handleDefaultOriginate),
    one(Callback::onDefaultOriginateRouteMap,       &R::handleDefaultOriginate),
    one(Callback::onDefaultOriginateAlways,         &R::handleDefaultOriginate),
    one(Callback::onDefaultOriginateV4Uni,          &R::handleDefaultOriginateV4Uni),
    one(Callback::onDefaultOriginateV4UniPresent,   &R::handleDefaultOriginateV4Uni),
    one(Callback::onDefaultOriginateV4UniRouteMap,  &R::handleDefaultOriginateV4Uni),
    one(Callback::onDefaultOriginateV4UniAlways,    &R::handleDefaultOriginateV4Uni),
    one(Callback::onDefaultOriginateV6Uni,          &R::handleDefaultOriginateV6Uni),
    one(Callback::onDefaultOriginateV6UniPresent,   &R::handleDefaultOriginateV6Uni),
    one(Callback::onDefaultOriginateV6UniRouteMap,  &R::handleDefaultOriginateV6Uni),
    one(Callback::onDefaultOriginateV6UniAlways,    &R::handleDefaultOriginateV6Uni),
    one(Callback::onNextHopSelf,                    &R::handleNextHopSelf),
    one(Callback::onNextHopSelfPresent,             &R::handleNextHopSelf),
    one(Callback::onNextHopPeer,                    &R::handleNextHopPeer),
    one(Callback::onNextHopPeerPresent,             &R::handleNextHopPeer),
    one(Callback::onImportLocalPref,                &R::handleImportLocalPref),
    one(Callback::onImportLocalPrefPresent,         &R::handleImportLocalPref),
    one(Callback::onExportLocalPref,                &R::handleExportLocalPref),
    one(Callback::onExportLocalPrefPresent,         &R::handleExportLocalPref),
    one(Callback::onRrClient,                       &R::handleRRClient),
    one(Callback::onRrClientPresent,                &R::handleRRClient),
    one(Callback::onSoftReconfigInbound,            &R::handleSoftReconfigInbound),
    one(Callback::onSoftReconfigInboundPresent,     &R::handleSoftReconfigInbound),
    one(Callback::onOutDelay,                       &R::handleOutDelay),
    one(Callback::onOutDelayPresent,                &R::handleOutDelay),
    one(Callback::onLinkbwDelay,                    &R::handleLinkBwDelay),
    one(Callback::onLinkbwDelayPresent,             &R::handleLinkBwDelay),
    one(Callback::onEnforceFirstAs,                 &R::handleEnforceFirstAs),
    one(Callback::onEnforceFirstAsPresent,          &R::handleEnforceFirstAs),
    one(Callback::onMetricOut,                      &R::handleMetricOut),
    one(Callback::onMetricOutState,                 &R::handleMetricOut),
    one(Callback::onMaxRoutesConfig,                &R::handleMaxRoutes),
    one(Callback::onMaxRoutesConfigPresent,         &R::handleMaxRoutes),
    one(Callback::onMaxAcceptedRoutes,              &R::handleMaxAcceptedRoutes),
    one(Callback::onMaxAcceptedRoutesPresent,       &R::handleMaxAcceptedRoutes),
    one(Callback::onWeight,                         &R::handleWeight),
    one(Callback::onWeightPresent,                  &R::handleWeight),
    one(Callback::onWeightV4,                       &R::handleWeightV4),
    one(Callback::onWeightV4Present,                &R::handleWeightV4),
    one(Callback::onWeightV6,                       &R::handleWeightV6),
    one(Callback::onWeightV6Present,                &R::handleWeightV6),
    one(Callback::onAllowAs,                        &R::handleAllowAs),
    one(Callback::onAllowAsPresent,                 &R::handleAllowAs),
    one(Callback::onRemovePrivateAs,                &R::handleRemovePrivateAs),
    one(Callback::onRemovePrivateAsPresent,         &R::handleRemovePrivateAs),
    one(Callback::onSendCommunity,                  &R::handleSendCommunity),
    // The link-bandwidth community shares this present flag
    two(Callback::onSendCommunityPresent,           &R::handleSendCommunity, &R::handleSendCommunityLinkBandwidth),
    one(Callback::onSendStandardCommunity,          &R::handleSendCommunity),
    one(Callback::onSendExtendedCommunity,          &R::handleSendCommunity),
    one(Callback::onSendCommunityLinkBw,            &R::handleSendCommunityLinkBandwidth),
    one(Callback::onSendCommunityLinkBwAdditiveRef, &R::handleSendCommunityLinkBandwidth),
    one(Callback::onLinkBw,                         &R::handleLinkBw),
    one(Callback::onLinkBwPresent,                  &R::handleLinkBw),
    one(Callback::onLinkBwDef,                      &R::handleLinkBw),
    // One entry of the add-path send collections, its key passed on
    keyed(Callback::onApSend,                       &R::handleAPSend),
    keyed(Callback::onApSendIPv4Uni,                &R::handleAPSendIPv4Uni),
    keyed(Callback::onApSendIPv6Uni,                &R::handleAPSendIPv6Uni),
};
// clang-format on

constexpr R::NeighborHandler kReplay[] = {
    &R::handleImportLocalPref,
    &R::handleExportLocalPref,
    &R::handleSoftReconfigInbound,
    &R::handleLocalAs,
    &R::handleKeepaliveTime,
    &R::handleHoldTime,
    &R::handleIdleHoldTime,
    &R::handleRouteMapIn,
    &R::handleRouteMapOut,
    &R::handleRouteMapAfV4UniIn,
    &R::handleRouteMapAfV4UniOut,
    &R::handleRouteMapAfV6UniIn,
    &R::handleRouteMapAfV6UniOut,
    &R::handlePrefixListAfV4UniIn,
    &R::handlePrefixListAfV4UniOut,
    &R::handlePrefixListAfV6UniIn,
    &R::handlePrefixListAfV6UniOut,
    &R::handleMaxRoutes,
    &R::handleMaxAcceptedRoutes,
    &R::handlePassword,
    &R::handleNextHopSelf,
    &R::handleNextHopPeer,
    &R::handleUpdateSrcIntf,
    &R::handleRouteToPeer,
    &R::handleEbgpMultiHop,
    &R::handleBgpTtlSecMaxHop,
    &R::handleRRClient,
    &R::handleNeighborShutdown,
    &R::handleDontCapabilityNegotiate,
    &R::handleDescription,
    &R::handleSendCommunity,
    &R::handleSendCommunityLinkBandwidth,
    &R::handleRemovePrivateAs,
    &R::handleLocalIp6Addr,
    &R::handleRemoteIp6Addr,
    &R::handleLocalIp4Addr,
    &R::handleAutoLocalAddr,
    &R::handleAfV4Uni,
    &R::handleAfV6Uni,
    &R::handleAfV4UniLab,
    &R::handleAfV6UniLab,
    &R::handleGracefulRestart,
    &R::handleGrHelper,
    &R::handleOutDelay,
    &R::handleLinkBwDelay,
    &R::handleAllowAs,
    &R::handleWeight,
    &R::handleWeightV4,
    &R::handleWeightV6,
    &R::handleAPRecv,
    &R::handleAPRecvIPv4Uni,
    &R::handleAPRecvIPv6Uni,
    &R::handleAPRecvIPv4LabeledUni,
    &R::handleAPSend,
    &R::handleAPSendIPv4Uni,
    &R::handleAPSendIPv6Uni,
    &R::handleStall,
    &R::handleSockFault,
    &R::handlePassive,
    &R::handleRemotePort,
    &R::handleBfdEnabledState,
    &R::handleLinkBw,
    &R::handleDefaultOriginate,
    &R::handleDefaultOriginateV4Uni,
    &R::handleDefaultOriginateV6Uni,
    &R::handleEnforceFirstAs,
    &R::handleMetricOut,
    &R::handleV6NextHop,
};

// Row numbers start at 1, so the largest one stored equals the number of rows, and this bound
// keeps it at 254 or less. Without the check a 256th row would be cast from 256 to 0, which reads
// as "no row", and its callback would be dropped silently. A table that outgrows the bound needs a
// wider element type in kRowOf, in the array inside the lambda and in the cast.
static_assert(std::size(kRows) < 255, "row numbers are kept in a byte");

// The row of each callback, by callback id: its index + 1, 0 for none. A
// callback in two rows stops the compilation.
constexpr std::array<std::uint8_t, Callback::count> kRowOf = [] {
  // The braces zero every element. That matters twice: 0 is the mark for a callback without a row,
  // and the duplicate check below relies on untouched elements being 0.
  std::array<std::uint8_t, Callback::count> rowOf{};
  // Numbers follow the position in kRows: onKeepaliveTime at index 0 gets 1, onTimersPresent at
  // index 1 gets 2. Inserting or moving a row renumbers the rest by itself, so nothing else has to
  // be edited by hand.
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Nothing is thrown at run time. The lambda initializes a constexpr variable, and reaching a
    // throw during constant evaluation makes the initializer invalid, so the compiler stops here.
    // Without this check the later of two rows would overwrite the earlier one, whose handlers
    // would then never run for that callback. A callback id of Callback::count or more would index
    // past the array, which constant evaluation rejects too.
    if (rowOf[kRows[i].callback] != 0) throw "a callback in two rows";
    // The + 1 keeps the first row distinct from "no row"; rowOf() takes it off again. The cast
    // loses nothing, because the assertion above limits the number of rows.
    rowOf[kRows[i].callback] = static_cast<std::uint8_t>(i + 1);
  }
  return rowOf;
}();

// Finds a callback's row with one array access instead of a search through kRows. The result
// points into the constant table, so it stays valid for the whole run and the caller owns nothing.
// Null means the callback isn't heard, and each caller has to check for it.
const Row* rowOf(Vyr::CallbackId id) {
  // The range test comes first and guards both reads of kRowOf, so an id at or beyond
  // Callback::count yields null rather than a read past the end. For a stored number of 2 the
  // result is &kRows[1], the onTimersPresent row.
  return id < kRowOf.size() && kRowOf[id] != 0 ? &kRows[kRowOf[id] - 1] : nullptr;
}

}  // namespace

// Hands out a view of the static array without copying it, so the span may be kept for as long as
// the program runs. The elements come in replay order, from handleImportLocalPref to
// handleV6NextHop, 68 in all. Reordering kReplay changes what a replay does first, while
// reordering kRows doesn't affect it.
std::span<const R::NeighborHandler> R::replayList() { return kReplay; }

// Flattens the rows into the handlers they run, in table order and with repeats. The first three
// rows alone give handleKeepaliveTime twice and then handleHoldTime twice. Since kReplay holds
// each handler once, a comparison with replayList() has to ignore both repeats and order.
std::vector<R::NeighborHandler> R::callbackHandlers() {
  std::vector<NeighborHandler> handlers;
  for (const Row& row : kRows) {
    // A keyed row fails both tests and adds nothing, since its pointer has another type. The
    // add-path send handlers still appear in the result, through the rows of the three callbacks
    // ending in vyrImmediate, which name the forms without a key.
    if (row.first) handlers.push_back(row.first);
    if (row.second) handlers.push_back(row.second);
  }
  return handlers;
}

// Uses the same lookup as the dispatch below, so the set of heard callbacks can't drift from the
// table. It is true for keyed rows as well, although onCallback() does nothing for those and only
// onKeyedCallback() serves them. An id out of range gives false.
bool R::vyrHears(Vyr::CallbackId id) { return rowOf(id) != nullptr; }

// Entry point for callbacks that carry no key. The callback only selects handlers and no value is
// passed on to them, which is why a value's callback and its present flag can share one handler.
void R::onCallback(Vyr::CallbackId id) {
  const Row* row = rowOf(id);
  // Two cases end here without effect: a callback that has no row, and one whose row is keyed and
  // so has no first handler.
  if (!row || !row->first) return;
  // The order of the operands matters. The first handler has to run before row->second is looked
  // at; with the operands swapped, every row made by one() would do nothing, because its second is
  // null. A false result from the first call ends the row, so the second handler isn't started on
  // a reactor that is being deleted.
  if (runHandler(row->first) && row->second) runHandler(row->second);
}

// Counterpart of onCallback() for the add-path send collections, where one entry changed and app
// is its key. An id whose row isn't keyed is ignored here, just as a keyed one is ignored there.
void R::onKeyedCallback(Vyr::CallbackId id, Routing::Bgp::AddPathAppType app) {
  const Row* row = rowOf(id);
  // live() is asked here because the handler is called directly and not through runHandler(). The
  // null tests stand before it, so row is never dereferenced when the lookup failed. The
  // parentheses around this->*row->keyed are required: a call binds more tightly than ->*, so
  // without them the expression wouldn't compile.
  if (row && row->keyed && live()) (this->*row->keyed)(app);
}

}  // namespace Corvex
