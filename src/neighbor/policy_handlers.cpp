// Neighbor policy: route maps and prefix lists, default-originate, and the
// plain per-neighbor values (next hop, local preference, reflection, soft
// reconfiguration, delays, allow-as and weights). Each is a row; the
// handlers only name their row.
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
using Routing::Bgp::ReflectorClient;
using Routing::Bgp::SoftReconfigInboundState;

// --- Route maps and prefix lists ---------------------------------------------

// The IPv6 unicast prefix lists live in their own namespace of the daemon.
constexpr const char* asConfigured = "";
// A found list named EDGE goes out as .ipv6.EDGE, because runName puts this text in front of the
// configured name. The two IPv6 prefix-list rows use it; the IPv6 route-map rows do not.
constexpr const char* ipv6PrefixList = ".ipv6.";

using NamePush = void (R::*)(const Vyr::String8&, const Vyr::String8&, bool, uint32_t);

// One route-map or prefix-list setting, held as member pointers so that runName can serve all ten
// handlers of this kind without a branch per setting. A further setting needs a row here and a
// one-line handler below.
struct NameRow {
  // Handed to NuvOpIs as the operation's name, so the spelling counts and need not match the C++
  // constant.
  const char* operation;
  // Stays unresolved in the row: of() picks the tag at run time, by whether the peer is a dynamic
  // peer group.
  Nuv::PeerTag tag;
  // Given to source() to find the configuration to read from; a null result there turns the push
  // into a reset.
  Present present;
  Vyr::String8 (PeerConfig::*value)() const;
  // Either handleRouteMap or handlePrefixList. They trace a different word and both end in
  // pushName; both must keep the NamePush signature for the rows to compile.
  NamePush push;
  const char* namePrefix;  // only in front of a found name
};

// No entry trace: the shared push traces the name it sends.
void runName(R& r, const NameRow& row, Handler handler, const Site& site = Site::current()) {
  // A false result ends the run before a configuration is looked up or an operation opened, so
  // this call sends and commits nothing for the peer itself.
  if (!NeighborShape::membersThenGate(r, handler)) return;
  // The site comes from the calling handler, because a default argument is evaluated where the
  // call is written. It must be passed on, or later traces would name this helper.
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(r, row.present, site);
  // Prefix and name are joined only for a found configuration. Without one, a default String8
  // travels with a false present flag, and pushName resets the tag without using the name.
  const Vyr::String8 name = from ? row.namePrefix + ((*from).*row.value)() : Vyr::String8();
  (r.*row.push)(row.operation, name, static_cast<bool>(from), row.tag.of(r.isDynamicPeerGroup()));
}

// Common end of the route-map and prefix-list pushes: one operation with one value, then its own
// commit. The present flag alone chooses between push and reset, so a found but empty name is
// still pushed as a string.
void pushName(const R& r, const Vyr::String8& operation, const Vyr::String8& name, bool present,
              uint32_t tag) {
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(operation, r.sharedNuvPath());
  if (present) {
    op->value()->doPushString(tag, name);
  } else {
    op->value()->doPushReset(tag);
  }
  // The value has to be in the operation before it executes, and the commit comes after the
  // execute.
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// operation, tag, present flag, name, shared push, name prefix.
constexpr NameRow kRouteMapIn{
    "RouteMapIn",       Nuv::routeMapIn, &PeerConfig::routeMapInPresent, &PeerConfig::routeMapIn,
    &R::handleRouteMap, asConfigured};
constexpr NameRow kRouteMapOut{
    "RouteMapOut",      Nuv::routeMapOut, &PeerConfig::routeMapOutPresent, &PeerConfig::routeMapOut,
    &R::handleRouteMap, asConfigured};
// The constant says Af but the operation string does not; the string is what NuvOpIs receives, so
// renaming one must not drag the other along.
constexpr NameRow kRouteMapAfV4UniIn{"RouteMapV4UniIn",
                                     Nuv::routeMapV4UniIn,
                                     &PeerConfig::routeMapV4UniInPresent,
                                     &PeerConfig::routeMapV4UniIn,
                                     &R::handleRouteMap,
                                     asConfigured};
constexpr NameRow kRouteMapAfV4UniOut{"RouteMapV4UniOut",
                                      Nuv::routeMapV4UniOut,
                                      &PeerConfig::routeMapV4UniOutPresent,
                                      &PeerConfig::routeMapV4UniOut,
                                      &R::handleRouteMap,
                                      asConfigured};
// IPv6 route maps take asConfigured like the IPv4 ones; the separate namespace concerns prefix
// lists.
constexpr NameRow kRouteMapAfV6UniIn{"RouteMapV6UniIn",
                                     Nuv::routeMapV6UniIn,
                                     &PeerConfig::routeMapV6UniInPresent,
                                     &PeerConfig::routeMapV6UniIn,
                                     &R::handleRouteMap,
                                     asConfigured};
constexpr NameRow kRouteMapAfV6UniOut{"RouteMapV6UniOut",
                                      Nuv::routeMapV6UniOut,
                                      &PeerConfig::routeMapV6UniOutPresent,
                                      &PeerConfig::routeMapV6UniOut,
                                      &R::handleRouteMap,
                                      asConfigured};
// From here on the rows push through handlePrefixList, so the trace says prefix-list instead of
// route-map.
constexpr NameRow kPrefixListAfV4UniIn{"PrefixListV4UniIn",
                                       Nuv::prefixListV4UniIn,
                                       &PeerConfig::prefixListV4UniInPresent,
                                       &PeerConfig::prefixListV4UniIn,
                                       &R::handlePrefixList,
                                       asConfigured};
constexpr NameRow kPrefixListAfV4UniOut{"PrefixListV4UniOut",
                                        Nuv::prefixListV4UniOut,
                                        &PeerConfig::prefixListV4UniOutPresent,
                                        &PeerConfig::prefixListV4UniOut,
                                        &R::handlePrefixList,
                                        asConfigured};
constexpr NameRow kPrefixListAfV6UniIn{"PrefixListV6UniIn",
                                       Nuv::prefixListV6UniIn,
                                       &PeerConfig::prefixListV6UniInPresent,
                                       &PeerConfig::prefixListV6UniIn,
                                       &R::handlePrefixList,
                                       ipv6PrefixList};
// Inbound and outbound need the same prefix, as both name lists in the same IPv6 namespace.
constexpr NameRow kPrefixListAfV6UniOut{"PrefixListV6UniOut",
                                        Nuv::prefixListV6UniOut,
                                        &PeerConfig::prefixListV6UniOutPresent,
                                        &PeerConfig::prefixListV6UniOut,
                                        &R::handlePrefixList,
                                        ipv6PrefixList};

// --- Default-originate ----------------------------------------------------------

// One present flag carries all three values.
struct OriginateRow {
  const char* operation;
  // The three tags are resolved with the same dynamic-group answer, so flag, route map and always
  // go to the same kind of object.
  Nuv::PeerTag flagTag;
  Nuv::PeerTag routeMapTag;
  Nuv::PeerTag alwaysTag;
  // Decides the source for the whole row and also push or reset for all three values; there is no
  // way to reset just one of them.
  Present present;
  bool (PeerConfig::*flag)() const;
  Vyr::String8 (PeerConfig::*routeMap)() const;
  bool (PeerConfig::*always)() const;
};

constexpr OriginateRow kDefaultOriginate{"DefaultOriginate",
                                         Nuv::defaultOriginate,
                                         Nuv::defaultOriginateRouteMap,
                                         Nuv::defaultOriginateAlways,
                                         &PeerConfig::defaultOriginatePresent,
                                         &PeerConfig::defaultOriginate,
                                         &PeerConfig::defaultOriginateRouteMap,
                                         &PeerConfig::defaultOriginateAlways};
// Has its own present flag and tags, so it is pushed or reset independently of kDefaultOriginate
// and of the IPv6 row.
constexpr OriginateRow kDefaultOriginateV4Uni{"DefaultOriginateV4Uni",
                                              Nuv::defaultOriginateV4Uni,
                                              Nuv::defaultOriginateV4UniRouteMap,
                                              Nuv::defaultOriginateV4UniAlways,
                                              &PeerConfig::defaultOriginateV4UniPresent,
                                              &PeerConfig::defaultOriginateV4Uni,
                                              &PeerConfig::defaultOriginateV4UniRouteMap,
                                              &PeerConfig::defaultOriginateV4UniAlways};
constexpr OriginateRow kDefaultOriginateV6Uni{"DefaultOriginateV6Uni",
                                              Nuv::defaultOriginateV6Uni,
                                              Nuv::defaultOriginateV6UniRouteMap,
                                              Nuv::defaultOriginateV6UniAlways,
                                              &PeerConfig::defaultOriginateV6UniPresent,
                                              &PeerConfig::defaultOriginateV6Uni,
                                              &PeerConfig::defaultOriginateV6UniRouteMap,
                                              &PeerConfig::defaultOriginateV6UniAlways};

void runOriginate(R& r, const OriginateRow& row, Handler handler, const Site& site = Site::current()) {
  // Written before the gate, so a run that is held back still leaves a line. It shows the key
  // only; the values follow in the trace of handleDefaultOriginateCommon.
  PolicyTrace::prefixed(r, site, "for ", r.key());
  if (!NeighborShape::membersThenGate(r, handler)) return;
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(r, row.present, site);
  const bool dynamic = r.isDynamicPeerGroup();
  // The checks on from guard each dereference: without a configuration the call carries false, a
  // default name, false and found as false. With originate on, route map RM and always off it
  // carries true, RM, false and found as true.
  r.handleDefaultOriginateCommon(
      row.operation, from && ((*from).*row.flag)(), from ? ((*from).*row.routeMap)() : Vyr::String8(),
      from && ((*from).*row.always)(), static_cast<bool>(from), row.flagTag.of(dynamic),
      row.routeMapTag.of(dynamic), row.alwaysTag.of(dynamic));
}

// --- Plain values ------------------------------------------------------------------

template <class V>
void pushNumber(const Operation& o, const V& v) {
  // For value types other than uint32_t, here an enumeration and a uint8_t. The cast widens the
  // uint8_t without loss: 3 goes out as 3.
  o.values().doPushU32(o.tag(), static_cast<uint32_t>(v));
}

// The daemon knows modes 1 and 2; anything else is 0.
void pushSoftReconfigInbound(const Operation& o, const Routing::Bgp::SoftReconfigInboundState& v) {
  const uint32_t mode = static_cast<uint32_t>(v);
  // The condition covers both comparisons before the choice is made: 2 stays 2, while 3 becomes 0.
  // That 0 is pushed as a value and is not a reset.
  o.values().doPushU32(o.tag(), mode == 1 || mode == 2 ? mode : 0);
}

// A row of the shape, with the words of its entry trace between the key and
// the neighbor's own value.
template <class V>
struct PlainRow {
  Row<V> row;
  const char* words;
};

// Runs one plain setting: trace, gate, then the row's push. Unlike runName, it leaves the choice
// of source and the commit to pushRow.
template <class V>
void runPlain(R& r, const PlainRow<V>& plain, Handler handler, const Site& site = Site::current()) {
  // The value is read straight from watched(), without asking the present flag and before the
  // gate, so the line can show a value that is not the one sent. A watched configuration must
  // exist on entry.
  PolicyTrace::prefixed(r, site, "for ", r.key(), plain.words,
                        NeighborShape::printable(((*r.watched()).*plain.row.value)()));
  if (NeighborShape::membersThenGate(r, handler)) NeighborShape::pushRow(r, plain.row, site);
}

// {operation, tag, present flag, value, push}, entry words.
constexpr PlainRow<bool> kNextHopSelf{{"NextHopSelf", Nuv::nextHopSelf, &PeerConfig::nextHopSelfPresent,
                                       &PeerConfig::nextHopSelf, NeighborShape::pushFlag},
                                      " to "};
constexpr PlainRow<bool> kNextHopPeer{{"NextHopPeer", Nuv::nextHopPeer, &PeerConfig::nextHopPeerPresent,
                                       &PeerConfig::nextHopPeer, NeighborShape::pushFlag},
                                      " to "};
constexpr PlainRow<uint32_t> kImportLocalPref{
    {"ImportLocalPref", Nuv::importLocalPref, &PeerConfig::importLocalPrefPresent,
     &PeerConfig::importLocalPref, NeighborShape::pushU32},
    " to "};
constexpr PlainRow<uint32_t> kExportLocalPref{
    {"ExportLocalPref", Nuv::exportLocalPref, &PeerConfig::exportLocalPrefPresent,
     &PeerConfig::exportLocalPref, NeighborShape::pushU32},
    " to "};
// pushNumber is a template; the type of the push field selects the instance for ReflectorClient,
// and the enumerator's number is what is sent.
constexpr PlainRow<ReflectorClient> kRRClient{
    {"RRClient", Nuv::rrClient, &PeerConfig::rrClientPresent, &PeerConfig::rrClient, pushNumber}, " to "};
// Needs its own push instead of pushNumber, which would let values other than 1 and 2 through
// unchanged.
constexpr PlainRow<SoftReconfigInboundState> kSoftReconfigInbound{
    {"SoftReconfigInbound", Nuv::softReconfigInbound, &PeerConfig::softReconfigInboundPresent,
     &PeerConfig::softReconfigInbound, pushSoftReconfigInbound},
    " to "};
constexpr PlainRow<uint32_t> kOutDelay{
    {"OutDelay", Nuv::outDelay, &PeerConfig::outDelayPresent, &PeerConfig::outDelay, NeighborShape::pushU32},
    " to "};
constexpr PlainRow<uint32_t> kLinkBwDelay{{"LinkbwDelay", Nuv::linkbwDelay, &PeerConfig::linkbwDelayPresent,
                                           &PeerConfig::linkbwDelay, NeighborShape::pushU32},
                                          " to "};
constexpr PlainRow<uint8_t> kAllowAs{
    {"AllowAs", Nuv::allowAs, &PeerConfig::allowAsPresent, &PeerConfig::allowAs, pushNumber}, " to "};
// With these words a weight of 100 on a neighbor is traced as its key followed by "weight set to
// 100". The spaces at both ends belong to the text, as the parts are streamed without separators.
constexpr PlainRow<uint32_t> kWeight{
    {"weight", Nuv::weight, &PeerConfig::weightPresent, &PeerConfig::weight, NeighborShape::pushU32},
    " weight set to "};
constexpr PlainRow<uint32_t> kWeightV4{
    {"weightV4", Nuv::weightV4, &PeerConfig::weightV4Present, &PeerConfig::weightV4, NeighborShape::pushU32},
    " weightV4 set to "};
constexpr PlainRow<uint32_t> kWeightV6{
    {"weightV6", Nuv::weightV6, &PeerConfig::weightV6Present, &PeerConfig::weightV6, NeighborShape::pushU32},
    " weightV6 set to "};

}  // namespace

// --- Route maps and prefix lists ----------------------------------------------

void R::handleRouteMapIn() { runName(*this, kRouteMapIn, &R::handleRouteMapIn); }
// Row and handler address must name the same setting: the row decides what is sent, the address is
// what membersThenGate works with. A copied line needs both changed.
void R::handleRouteMapOut() { runName(*this, kRouteMapOut, &R::handleRouteMapOut); }
void R::handleRouteMapAfV4UniIn() { runName(*this, kRouteMapAfV4UniIn, &R::handleRouteMapAfV4UniIn); }
void R::handleRouteMapAfV4UniOut() { runName(*this, kRouteMapAfV4UniOut, &R::handleRouteMapAfV4UniOut); }
void R::handleRouteMapAfV6UniIn() { runName(*this, kRouteMapAfV6UniIn, &R::handleRouteMapAfV6UniIn); }
void R::handleRouteMapAfV6UniOut() { runName(*this, kRouteMapAfV6UniOut, &R::handleRouteMapAfV6UniOut); }
void R::handlePrefixListAfV4UniIn() { runName(*this, kPrefixListAfV4UniIn, &R::handlePrefixListAfV4UniIn); }
void R::handlePrefixListAfV4UniOut() {
  runName(*this, kPrefixListAfV4UniOut, &R::handlePrefixListAfV4UniOut);
}
void R::handlePrefixListAfV6UniIn() { runName(*this, kPrefixListAfV6UniIn, &R::handlePrefixListAfV6UniIn); }
void R::handlePrefixListAfV6UniOut() {
  runName(*this, kPrefixListAfV6UniOut, &R::handlePrefixListAfV6UniOut);
}

// --- Default-originate ----------------------------------------------------------

void R::handleDefaultOriginate() { runOriginate(*this, kDefaultOriginate, &R::handleDefaultOriginate); }
// The default site argument is taken in this body, so the traces of runOriginate carry this
// handler's name.
void R::handleDefaultOriginateV4Uni() {
  runOriginate(*this, kDefaultOriginateV4Uni, &R::handleDefaultOriginateV4Uni);
}
void R::handleDefaultOriginateV6Uni() {
  runOriginate(*this, kDefaultOriginateV6Uni, &R::handleDefaultOriginateV6Uni);
}

// --- Plain values -------------------------------------------------------------------

void R::handleNextHopSelf() { runPlain(*this, kNextHopSelf, &R::handleNextHopSelf); }
void R::handleNextHopPeer() { runPlain(*this, kNextHopPeer, &R::handleNextHopPeer); }
void R::handleImportLocalPref() { runPlain(*this, kImportLocalPref, &R::handleImportLocalPref); }
void R::handleExportLocalPref() { runPlain(*this, kExportLocalPref, &R::handleExportLocalPref); }
void R::handleRRClient() { runPlain(*this, kRRClient, &R::handleRRClient); }
void R::handleSoftReconfigInbound() { runPlain(*this, kSoftReconfigInbound, &R::handleSoftReconfigInbound); }
void R::handleOutDelay() { runPlain(*this, kOutDelay, &R::handleOutDelay); }
void R::handleLinkBwDelay() { runPlain(*this, kLinkBwDelay, &R::handleLinkBwDelay); }
void R::handleAllowAs() { runPlain(*this, kAllowAs, &R::handleAllowAs); }
void R::handleWeight() { runPlain(*this, kWeight, &R::handleWeight); }
void R::handleWeightV4() { runPlain(*this, kWeightV4, &R::handleWeightV4); }
void R::handleWeightV6() { runPlain(*this, kWeightV6, &R::handleWeightV6); }

// --- Shared pushes ------------------------------------------------------------------

void R::handleRouteMap(const Vyr::String8& operation, const Vyr::String8& name, bool present, uint32_t tag) {
  // The site is taken here, so the line names handleRouteMap for all six route maps. A reset is
  // traced too, with the default name.
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " route-map ", name);
  pushName(*this, operation, name, present, tag);
}

void R::handlePrefixList(const Vyr::String8& operation, const Vyr::String8& name, bool present,
                         uint32_t tag) {
  // The name arrives with its prefix already added, so an IPv6 list is traced in the form the
  // daemon gets.
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " prefix-list ", name);
  pushName(*this, operation, name, present, tag);
}

void R::handleDefaultOriginateCommon(const Vyr::String8& operation, bool originate,
                                     const Vyr::String8& routeMap, bool always, bool found, uint32_t flagTag,
                                     uint32_t routeMapTag, uint32_t alwaysTag) {
  // Booleans are written as 1 or 0, for example "1 route-map RM always 0". The found flag is not
  // in the text, so a reset reads like a configuration with both flags off.
  PolicyTrace::prefixed(*this, Site::current(), "for ", key(), " ", originate ? 1 : 0, " route-map ",
                        routeMap, " always ", always ? 1 : 0);
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(operation, sharedNuvPath());
  Rib::NuvValueTagArray& values = *op->value();
  // The test is on found, not on originate: a configuration that turns originate off is pushed as
  // false, while a missing one resets the tags.
  if (found) {
    values.doPushFlag(flagTag, originate);
    values.doPushString(routeMapTag, routeMap);
    values.doPushFlag(alwaysTag, always);
  } else {
    // All three tags are reset together, so that no route map or always flag from an earlier push
    // is left behind.
    values.doPushReset(flagTag);
    values.doPushReset(routeMapTag);
    values.doPushReset(alwaysTag);
  }
  // One execute and one commit carry the three values, which keeps flag, route map and always from
  // being sent in separate steps.
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
