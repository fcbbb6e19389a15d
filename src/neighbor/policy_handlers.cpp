// Neighbor policy: route maps and prefix lists, default-originate, and the
// plain per-neighbor values (next hop, local preference, reflection, soft
// reconfiguration, delays, allow-as and weights). Each is a row of a table;
// the handlers only name their row.
#include <cstdint>

#include "core/nuv_tags.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "neighbor/policy_trace.h"

namespace Corvex {

using R = BgpConfigSm::VyrNeighborConfig;

namespace {

using NeighborShape::Handler;
using NeighborShape::Operation;
using NeighborShape::Present;
using NeighborShape::Row;
using NeighborShape::Site;
using Routing::Bgp::PeerConfig;

// --- Route maps and prefix lists ---------------------------------------------

// The IPv6 unicast prefix lists live in their own namespace of the daemon.
constexpr const char* asConfigured = "";
constexpr const char* ipv6PrefixList = ".ipv6.";

using NamePush = void (R::*)(const Vyr::String8&, const Vyr::String8&, bool, uint32_t);

struct NameRow {
  const char* operation;
  Nuv::PeerTag tag;
  Present present;
  Vyr::String8 (PeerConfig::*value)() const;
  NamePush push;
  const char* namePrefix;  // only in front of a found name
};

// No entry trace: the shared push traces the name it sends.
void runName(R& r, const NameRow& row, Handler handler, const Site& site = Site::current()) {
  if (!NeighborShape::membersThenGate(r, handler)) return;
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(r, row.present, site);
  const Vyr::String8 name = from ? row.namePrefix + ((*from).*row.value)() : Vyr::String8();
  (r.*row.push)(row.operation, name, static_cast<bool>(from), row.tag.of(r.isDynamicPeerGroup()));
}

void pushName(const R& r, const Vyr::String8& operation, const Vyr::String8& name, bool present,
              uint32_t tag) {
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(operation, r.nuvPath());
  if (present) {
    op->value()->doPushString(tag, name);
  } else {
    op->value()->doPushReset(tag);
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// handler, operation, attribute (and its tag), shared push, name prefix.
#define CORVEX_POLICY_NAME_ROWS(ROW)                                                                        \
  ROW(handleRouteMapIn, "RouteMapIn", routeMapIn, handleRouteMap, asConfigured)                             \
  ROW(handleRouteMapOut, "RouteMapOut", routeMapOut, handleRouteMap, asConfigured)                          \
  ROW(handleRouteMapAfV4UniIn, "RouteMapV4UniIn", routeMapV4UniIn, handleRouteMap, asConfigured)            \
  ROW(handleRouteMapAfV4UniOut, "RouteMapV4UniOut", routeMapV4UniOut, handleRouteMap, asConfigured)         \
  ROW(handleRouteMapAfV6UniIn, "RouteMapV6UniIn", routeMapV6UniIn, handleRouteMap, asConfigured)            \
  ROW(handleRouteMapAfV6UniOut, "RouteMapV6UniOut", routeMapV6UniOut, handleRouteMap, asConfigured)         \
  ROW(handlePrefixListAfV4UniIn, "PrefixListV4UniIn", prefixListV4UniIn, handlePrefixList, asConfigured)    \
  ROW(handlePrefixListAfV4UniOut, "PrefixListV4UniOut", prefixListV4UniOut, handlePrefixList, asConfigured) \
  ROW(handlePrefixListAfV6UniIn, "PrefixListV6UniIn", prefixListV6UniIn, handlePrefixList, ipv6PrefixList)  \
  ROW(handlePrefixListAfV6UniOut, "PrefixListV6UniOut", prefixListV6UniOut, handlePrefixList, ipv6PrefixList)

// --- Default-originate ----------------------------------------------------------

// One present flag carries all three values.
struct OriginateRow {
  const char* operation;
  Nuv::PeerTag flagTag;
  Nuv::PeerTag routeMapTag;
  Nuv::PeerTag alwaysTag;
  Present present;
  bool (PeerConfig::*flag)() const;
  Vyr::String8 (PeerConfig::*routeMap)() const;
  bool (PeerConfig::*always)() const;
};

constexpr OriginateRow kOriginate[] = {
    {"DefaultOriginate", Nuv::defaultOriginate, Nuv::defaultOriginateRouteMap, Nuv::defaultOriginateAlways,
     &PeerConfig::defaultOriginatePresent, &PeerConfig::defaultOriginate,
     &PeerConfig::defaultOriginateRouteMap, &PeerConfig::defaultOriginateAlways},
    {"DefaultOriginateV4Uni", Nuv::defaultOriginateV4Uni, Nuv::defaultOriginateV4UniRouteMap,
     Nuv::defaultOriginateV4UniAlways, &PeerConfig::defaultOriginateV4UniPresent,
     &PeerConfig::defaultOriginateV4Uni, &PeerConfig::defaultOriginateV4UniRouteMap,
     &PeerConfig::defaultOriginateV4UniAlways},
    {"DefaultOriginateV6Uni", Nuv::defaultOriginateV6Uni, Nuv::defaultOriginateV6UniRouteMap,
     Nuv::defaultOriginateV6UniAlways, &PeerConfig::defaultOriginateV6UniPresent,
     &PeerConfig::defaultOriginateV6Uni, &PeerConfig::defaultOriginateV6UniRouteMap,
     &PeerConfig::defaultOriginateV6UniAlways},
};
enum OriginateIndex { originateAll, originateV4Uni, originateV6Uni };

void runOriginate(R& r, const OriginateRow& row, Handler handler, const Site& site = Site::current()) {
  PolicyTrace::prefixed(r, site, "for ", r.key());
  if (!NeighborShape::membersThenGate(r, handler)) return;
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(r, row.present, site);
  const bool dynamic = r.isDynamicPeerGroup();
  r.handleDefaultOriginateCommon(
      row.operation, from && ((*from).*row.flag)(), from ? ((*from).*row.routeMap)() : Vyr::String8(),
      from && ((*from).*row.always)(), static_cast<bool>(from), row.flagTag.of(dynamic),
      row.routeMapTag.of(dynamic), row.alwaysTag.of(dynamic));
}

// --- Plain values ------------------------------------------------------------------

template <class V>
void pushNumber(const Operation& o, const V& v) {
  o.values().doPushU32(o.tag(), static_cast<uint32_t>(v));
}

// The daemon knows modes 1 and 2; anything else is 0.
void pushSoftReconfigInbound(const Operation& o, const Routing::Bgp::SoftReconfigInboundState& v) {
  const uint32_t mode = static_cast<uint32_t>(v);
  o.values().doPushU32(o.tag(), mode == 1 || mode == 2 ? mode : 0);
}

// A row of the shape, with the words of its entry trace between the key and
// the neighbor's own value.
template <class V>
struct PlainRow {
  Row<V> row;
  const char* words;
};

template <class V>
void runPlain(R& r, const PlainRow<V>& plain, Handler handler, const Site& site = Site::current()) {
  PolicyTrace::prefixed(r, site, "for ", r.key(), plain.words,
                        NeighborShape::printable(((*r.watched()).*plain.row.value)()));
  if (NeighborShape::membersThenGate(r, handler)) NeighborShape::pushRow(r, plain.row, site);
}

// handler, value type, operation, attribute (and its tag), push, entry words.
#define CORVEX_POLICY_PLAIN_ROWS(ROW)                                                                      \
  ROW(handleNextHopSelf, bool, "NextHopSelf", nextHopSelf, NeighborShape::pushFlag, " to ")                \
  ROW(handleNextHopPeer, bool, "NextHopPeer", nextHopPeer, NeighborShape::pushFlag, " to ")                \
  ROW(handleImportLocalPref, uint32_t, "ImportLocalPref", importLocalPref, NeighborShape::pushU32, " to ") \
  ROW(handleExportLocalPref, uint32_t, "ExportLocalPref", exportLocalPref, NeighborShape::pushU32, " to ") \
  ROW(handleRRClient, Routing::Bgp::ReflectorClient, "RRClient", rrClient, pushNumber, " to ")             \
  ROW(handleSoftReconfigInbound, Routing::Bgp::SoftReconfigInboundState, "SoftReconfigInbound",            \
      softReconfigInbound, pushSoftReconfigInbound, " to ")                                                \
  ROW(handleOutDelay, uint32_t, "OutDelay", outDelay, NeighborShape::pushU32, " to ")                      \
  ROW(handleLinkBwDelay, uint32_t, "LinkbwDelay", linkbwDelay, NeighborShape::pushU32, " to ")             \
  ROW(handleAllowAs, uint8_t, "AllowAs", allowAs, pushNumber, " to ")                                      \
  ROW(handleWeight, uint32_t, "weight", weight, NeighborShape::pushU32, " weight set to ")                 \
  ROW(handleWeightV4, uint32_t, "weightV4", weightV4, NeighborShape::pushU32, " weightV4 set to ")         \
  ROW(handleWeightV6, uint32_t, "weightV6", weightV6, NeighborShape::pushU32, " weightV6 set to ")

}  // namespace

// --- The handlers ----------------------------------------------------------------

#define CORVEX_POLICY_NAME_HANDLER(handler, operation, attr, push, prefix)                 \
  void R::handler() {                                                                      \
    static constexpr NameRow row{operation,         Nuv::attr, &PeerConfig::attr##Present, \
                                 &PeerConfig::attr, &R::push,  prefix};                    \
    runName(*this, row, &R::handler);                                                      \
  }
CORVEX_POLICY_NAME_ROWS(CORVEX_POLICY_NAME_HANDLER)
#undef CORVEX_POLICY_NAME_HANDLER

#define CORVEX_POLICY_PLAIN_HANDLER(handler, V, operation, attr, push, words)                      \
  void R::handler() {                                                                              \
    static constexpr PlainRow<V> row{                                                              \
        Row<V>{operation, Nuv::attr, &PeerConfig::attr##Present, &PeerConfig::attr, push}, words}; \
    runPlain(*this, row, &R::handler);                                                             \
  }
CORVEX_POLICY_PLAIN_ROWS(CORVEX_POLICY_PLAIN_HANDLER)
#undef CORVEX_POLICY_PLAIN_HANDLER

void R::handleDefaultOriginate() {
  runOriginate(*this, kOriginate[originateAll], &R::handleDefaultOriginate);
}
void R::handleDefaultOriginateV4Uni() {
  runOriginate(*this, kOriginate[originateV4Uni], &R::handleDefaultOriginateV4Uni);
}
void R::handleDefaultOriginateV6Uni() {
  runOriginate(*this, kOriginate[originateV6Uni], &R::handleDefaultOriginateV6Uni);
}

// --- Shared pushes ------------------------------------------------------------------

void R::handleRouteMap(const Vyr::String8& operation, const Vyr::String8& name, bool present, uint32_t tag) {
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " route-map ", name);
  pushName(*this, operation, name, present, tag);
}

void R::handlePrefixList(const Vyr::String8& operation, const Vyr::String8& name, bool present,
                         uint32_t tag) {
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " prefix-list ", name);
  pushName(*this, operation, name, present, tag);
}

void R::handleDefaultOriginateCommon(const Vyr::String8& operation, bool originate,
                                     const Vyr::String8& routeMap, bool always, bool found, uint32_t flagTag,
                                     uint32_t routeMapTag, uint32_t alwaysTag) {
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " ", originate ? 1 : 0, " route-map ",
                        routeMap, " always ", always ? 1 : 0);
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(operation, nuvPath());
  Rib::NuvValueTagArray& values = *op->value();
  if (found) {
    values.doPushFlag(flagTag, originate);
    values.doPushString(routeMapTag, routeMap);
    values.doPushFlag(alwaysTag, always);
  } else {
    values.doPushReset(flagTag);
    values.doPushReset(routeMapTag);
    values.doPushReset(alwaysTag);
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
