// The daemon's path elements and value tags, by name.
//
// A path element is a level of the daemon's tree (pushed with doPushPath) or
// a keyed element (pushed with its value); a value tag names one value of an
// operation. Tags are only unique within their operation, so the same number
// appears under several names. A per-neighbor value has one tag for a
// neighbor and one for a dynamic peer group (PeerTag); docs/transcript.md has
// the same table.
#pragma once

#include <cstdint>

namespace Corvex::Nuv {

// A per-neighbor value's tag for a neighbor and for a dynamic peer group.
struct PeerTag {
  uint32_t peer;
  uint32_t group;
  constexpr uint32_t of(bool dynamicPeerGroup) const noexcept { return dynamicPeerGroup ? group : peer; }
};

// --- Path elements --------------------------------------------------------
namespace Path {
inline constexpr uint32_t bgpInstance = 2304;       // level: the VRF's BGP instance
inline constexpr uint32_t peerAddress = 2314;       // address: a neighbor below the instance
inline constexpr uint32_t peerGroupName = 2307;     // string: a peer group below the instance
inline constexpr uint32_t networkList = 2325;       // string: a group's network list (the group name)
inline constexpr uint32_t networkListEntry = 2326;  // string: one listen-range prefix of it
inline constexpr uint32_t vrfConfig = 512;          // level: the VRF's configuration objects
inline constexpr uint32_t allowList = 602;          // level: the allow lists
inline constexpr uint32_t allowListV4 = 517;        // string: an IPv4 allow list by name
inline constexpr uint32_t allowListV6 = 617;        // string: an IPv6 allow list by name
inline constexpr uint32_t allowListSeqno = 518;     // u32: an allow-list entry by sequence number
inline constexpr uint32_t aggregateInstance = 540;  // u32: the aggregate protocol instance (0)
}  // namespace Path

// --- Dynamic peer groups: allow lists, group object, network list ----------
namespace AllowAcl {
inline constexpr uint32_t name = 0;  // string
}
namespace AllowAclEntry {
inline constexpr uint32_t seqno = 9;  // u32
inline constexpr uint32_t deny = 8;   // flag, always false
inline constexpr uint32_t addr4 = 0;  // IPv4 address
inline constexpr uint32_t mask4 = 4;  // IPv4 netmask
inline constexpr uint32_t addr6 = 1;  // IPv6 address
inline constexpr uint32_t mask6 = 5;  // IPv6 mask
}  // namespace AllowAclEntry
namespace PeerGroup {
inline constexpr uint32_t name = 1;                 // string
inline constexpr uint32_t allowList = 2;            // string: the group's allow-list name
inline constexpr uint32_t logNeighborChanges = 36;  // flag
inline constexpr uint32_t dynamic = 9;              // flag, always true
inline constexpr uint32_t sendCommunity = 42;       // flag, always true
inline constexpr uint32_t afV4Uni = 11;             // flag
inline constexpr uint32_t afV6Uni = 16;             // flag
inline constexpr uint32_t maxRoutes = 22;           // u32
inline constexpr uint32_t maxAcceptedRoutes = 117;  // u32
inline constexpr uint32_t defaultMaxRoutes = 12000;
}  // namespace PeerGroup
namespace NetworkList {
inline constexpr uint32_t groupName = 1;  // string
}
namespace NetworkListEntry {
inline constexpr uint32_t addr4 = 1;        // IPv4 address
inline constexpr uint32_t addr6 = 2;        // IPv6 address
inline constexpr uint32_t length = 3;       // u32: prefix length
inline constexpr uint32_t remoteAs = 4;     // u32
inline constexpr uint32_t peerFilter = 11;  // string
}  // namespace NetworkListEntry

// A count that is not set.
inline constexpr uint32_t unsetU32 = 0xFFFFFFFF;

// --- Peers ------------------------------------------------------------------
namespace Peer {
inline constexpr uint32_t addr4 = 2;                // IPv4 address
inline constexpr uint32_t addr6 = 3;                // IPv6 address
inline constexpr uint32_t remoteAs = 43;            // u32
inline constexpr uint32_t peerGroup = 44;           // string: the group name
inline constexpr uint32_t logNeighborChanges = 13;  // flag
inline constexpr uint32_t active = 48;              // flag, always true
}  // namespace Peer

// Per-neighbor values (peer tag / dynamic peer group tag).
inline constexpr PeerTag removePrivateAs1{33, 7};
inline constexpr PeerTag removePrivateAs2{85, 8};
inline constexpr PeerTag removePrivateAs3{86, 9};
inline constexpr PeerTag forceLocalAddress{107, 10};
inline constexpr PeerTag keepaliveTime{27, 50};
inline constexpr PeerTag holdTime{26, 49};
inline constexpr PeerTag idleHoldTime{102, 105};
inline constexpr PeerTag localAsNumber{40, 5};
inline constexpr PeerTag localAsFlag{123, 28};
inline constexpr PeerTag password{15, 38};
inline constexpr PeerTag description{72, 76};
inline constexpr PeerTag dontCapabilityNegotiate{84, 7};
inline constexpr uint32_t stallOne = 75;  // neighbors only
inline constexpr uint32_t stallTwo = 76;  // neighbors only
inline constexpr PeerTag routeToPeer{21, 44};
inline constexpr PeerTag remotePort{116, 116};
inline constexpr PeerTag bfdEnabledState{83, 86};
inline constexpr PeerTag sockFault{82, 85};
inline constexpr PeerTag neighborShutdown{42, 31};
inline constexpr PeerTag passive{14, 37};
inline constexpr PeerTag localIp6Addr{38, 61};
inline constexpr PeerTag localIp4Addr{37, 60};
inline constexpr PeerTag autoLocalAddr{101, 104};
inline constexpr PeerTag remoteIp6Addr{5, 103};
inline constexpr PeerTag ebgpMultiHop{73, 77};
inline constexpr PeerTag ttl{22, 45};  // shared by multihop and TTL security
inline constexpr PeerTag bgpTtlSecMaxHop{121, 119};
inline constexpr uint32_t ttlSecurityTtl = 255;
inline constexpr PeerTag afV6Uni{46, 16};

// --- The BGP instance: VRF path, AS settings, instance, router id, shutdown --
namespace Path {
// The prefix of every path of a VRF other than the default VRF.
inline constexpr uint32_t vrf = 7936;           // level: a VRF by name
inline constexpr uint32_t vrfName = 7937;       // string: the VRF's name
inline constexpr uint32_t vrfNameAgain = 7938;  // string: the VRF's name, a second time
inline constexpr uint32_t vrfObjects = 7940;    // level: the VRF's objects
// Below the VRF prefix.
inline constexpr uint32_t asSettings = 256;  // level: the AS settings ("As", "AllowAs", "ConfedAs")
// Below the BGP instance.
inline constexpr uint32_t traceFacilities = 2313;    // level: the instance's daemon trace facilities
inline constexpr uint32_t redistribute = 2315;       // level: the redistribution entries
inline constexpr uint32_t redistributeProto = 2316;  // u32: one entry by route protocol
inline constexpr uint32_t confedPeer = 2319;         // u32: a confederation peer by AS
}  // namespace Path

// "As" (bring-up and teardown), "AllowAs" and "ConfedAs": one object.
namespace AsSettings {
inline constexpr uint32_t asNumber = 0;  // u32: the instance's AS
inline constexpr uint32_t allowAs = 1;   // u32: this VRF's own allow-as count
inline constexpr uint32_t confedId = 2;  // u32: the confederation id
}  // namespace AsSettings
namespace BgpInstance {                  // "Bgp"
inline constexpr uint32_t enabled = 31;  // flag: true at bring-up
}
namespace BgpRedistribute {              // "BgpRedistribute", at bring-up
inline constexpr uint32_t protocol = 1;  // u32: the route protocol
}
namespace AsnConfig {                           // "AsnConfig"
inline constexpr uint32_t notation = 82;        // u32: the AS-number notation
inline constexpr uint32_t defaultNotation = 1;  // its default
}  // namespace AsnConfig
namespace ConfedAsNumber {         // "confed-as-number"
inline constexpr uint32_t as = 1;  // u32: the peer AS
}
namespace RouterId {                      // "RouterId"
inline constexpr uint32_t routerId = 26;  // IPv4 address
}
namespace Shutdown {                     // "Shutdown"
inline constexpr uint32_t enabled = 22;  // flag: the instance runs
}
namespace DefaultMaintenanceRouteMap {    // "BgpDefaultMaintenanceRouteMap"
inline constexpr uint32_t routeMap = 61;  // string: the default profile's route map
}

// --- Route origination: redistribution, network statements, aggregates ------
namespace Path {
// Below 2315 (redistribute), beside redistributeProto: one entry of a family.
inline constexpr uint32_t redistributeV4Proto = 2323;  // u32: an IPv4 entry by route protocol
inline constexpr uint32_t redistributeV6Proto = 2324;  // u32: an IPv6 entry by route protocol
// Below the BGP instance.
inline constexpr uint32_t network = 2305;  // pfx4 / pfx6: a network statement by prefix
// Below the aggregate protocol instance (512, aggregateInstance).
inline constexpr uint32_t aggregateAddress = 541;       // string: an aggregate address, the prefix's text
inline constexpr uint32_t aggregateAddressEntry = 618;  // string: its sub-entry, the prefix's text again
}  // namespace Path

// "Redistribute", "RedistributeV4", "RedistributeV6".
namespace Redistribute {
inline constexpr uint32_t protocol = 1;      // u32: the route protocol ("Redistribute")
inline constexpr uint32_t protocolV4 = 4;    // u32: the route protocol ("RedistributeV4")
inline constexpr uint32_t protocolV6 = 5;    // u32: the route protocol ("RedistributeV6")
inline constexpr uint32_t secondText = 0;    // string: the entry's second text, also when empty
inline constexpr uint32_t firstNumber = 2;   // u32: the entry's first number when non-zero
inline constexpr uint32_t secondNumber = 3;  // u32: the entry's second number when non-zero
// Outside the address families, this protocol's entry is written a second
// time under the mirror protocol.
inline constexpr uint32_t mirroredProtocol = 24;
inline constexpr uint32_t mirrorProtocol = 47;
}  // namespace Redistribute

namespace Network {                    // "Network"
inline constexpr uint32_t addr4 = 3;   // IPv4 prefix address (with mask4)
inline constexpr uint32_t mask4 = 5;   // IPv4 netmask
inline constexpr uint32_t addr6 = 4;   // IPv6 prefix address (with mask6)
inline constexpr uint32_t mask6 = 6;   // IPv6 mask
inline constexpr uint32_t option = 2;  // flag: the network option, true or false
inline constexpr uint32_t number = 7;  // u32, always numberValue
inline constexpr uint32_t numberValue = 0;
inline constexpr uint32_t text = 1;  // string: the network text; reset when empty
}  // namespace Network

namespace AggregateInstance {                  // "Instance", on the aggregate protocol instance
inline constexpr uint32_t number = 0;          // u32: the instance number, always instanceNumber
inline constexpr uint32_t instanceNumber = 0;  // also the value of Path::aggregateInstance
}  // namespace AggregateInstance

namespace AggregateAddress {                 // "Address", on the address path
inline constexpr uint32_t addr4 = 0;         // IPv4 prefix address (with len4)
inline constexpr uint32_t len4 = 2;          // IPv4 prefix length
inline constexpr uint32_t addr6 = 1;         // IPv6 prefix address (with len6)
inline constexpr uint32_t len6 = 3;          // IPv6 prefix length
inline constexpr uint32_t option2Clear = 6;  // flag: true while the second option is clear, else reset
inline constexpr uint32_t option1 = 10;      // flag: true while the first option is set, else reset
inline constexpr uint32_t option3 = 7;       // flag: true while the third option is set, else reset
inline constexpr uint32_t enabled = 9;       // flag, always true
}  // namespace AggregateAddress

namespace AggregateEntry {            // "Address", on the sub-entry path
inline constexpr uint32_t first = 0;  // u32, always firstValue
inline constexpr uint32_t firstValue = 1;
inline constexpr uint32_t second = 2;  // u32, always secondValue
inline constexpr uint32_t secondValue = 0;
inline constexpr uint32_t matchMap = 4;  // string: the match map, only when not empty
inline constexpr uint32_t attrMap = 5;   // string: the attribute map, only when not empty
}  // namespace AggregateEntry
// --- Listen port and route-install maps --------------------------------------
namespace ListenPort {                // "BgpListenPort"
inline constexpr uint32_t port = 68;  // u32: the port the instance listens on; reset when unset
}
namespace RouteInstallMap {            // "routeInstallMapV4Uni", "routeInstallMapV6Uni"
inline constexpr uint32_t v4Uni = 66;  // str: the IPv4 unicast route-install map; reset for none
inline constexpr uint32_t v6Uni = 67;  // str: the IPv6 unicast route-install map; reset for none
}  // namespace RouteInstallMap
// --- Router-level values: timers, counts, distances, best-path, multipath ---
// Each is one value of the operation named beside it, on the instance path.
namespace Router {
inline constexpr uint32_t keepaliveTime = 20;             // u32 "KeepaliveTime", whole seconds
inline constexpr uint32_t holdTime = 19;                  // u32 "HoldTime", whole seconds
inline constexpr uint32_t grRestartTime = 23;             // u32 "GrRestartTime", whole seconds
inline constexpr uint32_t grStalepathTime = 44;           // u32 "GrStalepathTime", whole seconds
inline constexpr uint32_t convergenceTime = 46;           // u32 "BgpConvergenceTime", whole seconds
inline constexpr uint32_t convergenceIdlePeerTime = 47;   // u32 "BgpConvergenceTime", whole seconds
inline constexpr uint32_t peerMacResolutionTimeout = 49;  // u32 "BgpPeerMacResolutionTime", seconds
inline constexpr uint32_t listenLimit = 37;               // u32 "BgpListenLimit"
inline constexpr uint32_t internalDistance = 33;          // u32 "InternalDistance"
inline constexpr uint32_t externalDistance = 32;          // u32 "ExternalDistance"
inline constexpr uint32_t localDistance = 34;             // u32 "LocalDistance"
inline constexpr uint32_t missingPolicyActionIn = 80;     // u32 "MissingPolicyActionIn"
inline constexpr uint32_t missingPolicyActionOut = 81;    // u32 "MissingPolicyActionOut"
inline constexpr uint32_t reflectedRouteAttr = 57;        // u32 "ReflectedRouteAttr"
inline constexpr uint32_t defaultMetric = 8;              // u32 "BgpDefaultMetric", or its reset
inline constexpr uint32_t bgpClusterId = 7;               // ip4 "BgpClusterId"
inline constexpr uint32_t fibSyncEnabled = 50;            // flag "FibSync"
inline constexpr uint32_t fibSyncValue = 53;              // u32 "FibSync"
inline constexpr uint32_t redistInternalV4 = 42;          // flag "BgpRedistInternal", IPv4
inline constexpr uint32_t redistInternalV6 = 43;          // flag "BgpRedistInternal", IPv6
inline constexpr uint32_t gracefulRestart = 64;           // flag "GlobalGracefulRestart"
inline constexpr uint32_t luFibInstall = 78;              // flag "LuFibInstall"
inline constexpr uint32_t picIPv4Uni = 58;                // flag "PicIPv4Uni"
inline constexpr uint32_t picIPv6Uni = 59;                // flag "PicIPv6Uni"
inline constexpr uint32_t rrDisabled = 38;                // flag "RRDisabled"
inline constexpr uint32_t asPathCmpIncNh = 41;            // flag "AsPathCmpIncNh"
inline constexpr uint32_t ecmpFast = 63;                  // flag "EcmpFast"
inline constexpr uint32_t ecmpTbOnAge = 15;               // flag "EcmpTbOnAge"
inline constexpr uint32_t ecmpTbOnRouterId = 11;          // flag "EcmpTbOnRouterId"
inline constexpr uint32_t ecmpTbOnOrigId = 29;            // flag "EcmpTbOnOrigId"
inline constexpr uint32_t ecmpTbOnClusterListLen = 28;    // flag "EcmpTbOnClusterListLen"
inline constexpr uint32_t advertiseInactive = 60;         // flag "AdvertiseInactive"
inline constexpr uint32_t convergenceNoSync = 48;         // flag "ConvergenceNoSync"
inline constexpr uint32_t alwaysCompareMed = 1;           // flag "AlwaysCompareMed"
inline constexpr uint32_t medMissingAsWorst = 5;          // flag "MedMissingAsWorst"
inline constexpr uint32_t medConfed = 12;                 // flag "MedConfed"
inline constexpr uint32_t medConfedMissingAsWorst = 54;   // flag "MedConfedMissingAsWorst"
inline constexpr uint32_t asPathMultiPathRelax = 56;      // flag "AsPathMultiPathRelax"
inline constexpr uint32_t ignoreAsPathLen = 10;           // flag "IgnoreAsPathLen"
inline constexpr uint32_t maxPaths = 35;                  // u32 "BgpMaxPaths"
inline constexpr uint32_t maxEcmp = 36;                   // u32 "BgpMaxEcmp"
inline constexpr uint32_t ucmpMode = 72;                  // u32 "BgpMaxUcmp"
inline constexpr uint32_t maxUcmp = 69;                   // u32 "BgpMaxUcmp"
inline constexpr uint32_t ucmpDeviation = 73;             // str "BgpMaxUcmp", "%f"
inline constexpr uint32_t ucmpLinkbwDelay = 70;           // u32 "UcmpLinkbwDelay"
inline constexpr uint32_t ucmpLinkbwWeighted = 71;        // flag "UcmpLinkbwWeighted"
inline constexpr uint32_t ucmpTriggerFecThreshold = 74;   // u32 "UcmpTriggerFecThreshold"
inline constexpr uint32_t ucmpClearFecThreshold = 75;     // u32 "UcmpClearFecThreshold"
}  // namespace Router

// The values a router-level handler sends when neither this VRF nor the
// default VRF sets the attribute; most also go with the set call as its
// default.
namespace RouterDefault {
inline constexpr uint32_t keepaliveTime = 60;            // seconds
inline constexpr uint32_t holdTime = 180;                // seconds
inline constexpr uint32_t grRestartTime = 300;           // seconds
inline constexpr uint32_t grStalepathTime = 300;         // seconds
inline constexpr uint32_t convergenceTime = 300;         // seconds
inline constexpr uint32_t convergenceIdlePeerTime = 90;  // seconds
inline constexpr uint32_t peerMacResolutionTimeout = 0;  // seconds
inline constexpr uint32_t listenLimit = 1000;            // sent; its set call's default is 0
inline constexpr uint32_t distance = 200;                // the distances' set-call default only
inline constexpr uint32_t maxPaths = 1;                  // sent; its set call's default is 0
}  // namespace RouterDefault

// --- Clear requests: the query of one request -------------------------------
namespace ClearQuery {          // nuv_dget, nuv_dget_relay
inline constexpr int kind = 1;  // before the handle
inline constexpr int form = 2;  // after the handle
}  // namespace ClearQuery
namespace ClearRequest {
inline constexpr uint32_t peerIpv4 = 1;       // IPv4 address: a neighbor
inline constexpr uint32_t peerIpv6 = 2;       // IPv6 address: a neighbor
inline constexpr uint32_t peerGroupName = 7;  // string: a peer group
inline constexpr uint32_t tag3 = 3;           // u32, from the tag-3 selector
inline constexpr uint32_t tag4 = 4;           // u32, from the peer key's kind
inline constexpr uint32_t tag5 = 5;           // flag, always true
inline constexpr uint32_t tag6 = 6;           // flag, always true
// The values of tag 3 by selector, and of tag 4 by peer kind.
inline constexpr uint32_t tag3Selector1 = 1;
inline constexpr uint32_t tag3Selector2 = 2;
inline constexpr uint32_t tag3OfSelector1 = 2;
inline constexpr uint32_t tag3OfSelector2 = 3;
inline constexpr uint32_t tag3OfOtherSelector = 1;
inline constexpr uint32_t tag4OfIpv6Peer = 2;
inline constexpr uint32_t tag4OfOtherPeer = 1;
}  // namespace ClearRequest
// --- Neighbor policy and limits ----------------------------------------------
// Per-neighbor values (peer tag / dynamic peer group tag), each the value of
// the operation named beside it on the peer's path.
inline constexpr PeerTag routeMapIn{55, 78};          // str "RouteMapIn"
inline constexpr PeerTag routeMapOut{56, 79};         // str "RouteMapOut"
inline constexpr PeerTag routeMapV4UniIn{78, 81};     // str "RouteMapV4UniIn"
inline constexpr PeerTag routeMapV4UniOut{79, 82};    // str "RouteMapV4UniOut"
inline constexpr PeerTag routeMapV6UniIn{80, 83};     // str "RouteMapV6UniIn"
inline constexpr PeerTag routeMapV6UniOut{81, 84};    // str "RouteMapV6UniOut"
inline constexpr PeerTag prefixListV4UniIn{93, 95};   // str "PrefixListV4UniIn"
inline constexpr PeerTag prefixListV4UniOut{94, 96};  // str "PrefixListV4UniOut"
inline constexpr PeerTag prefixListV6UniIn{95, 97};   // str "PrefixListV6UniIn", ".ipv6." and the name
inline constexpr PeerTag prefixListV6UniOut{96, 98};  // str "PrefixListV6UniOut", ".ipv6." and the name
// Default-originate: the origination flag, its route map and the always flag.
inline constexpr PeerTag defaultOriginate{87, 89};               // flag "DefaultOriginate"
inline constexpr PeerTag defaultOriginateRouteMap{88, 90};       // str "DefaultOriginate"
inline constexpr PeerTag defaultOriginateAlways{124, 122};       // flag "DefaultOriginate"
inline constexpr PeerTag defaultOriginateV4Uni{89, 91};          // flag "DefaultOriginateV4Uni"
inline constexpr PeerTag defaultOriginateV4UniRouteMap{90, 92};  // str "DefaultOriginateV4Uni"
inline constexpr PeerTag defaultOriginateV4UniAlways{125, 123};  // flag "DefaultOriginateV4Uni"
inline constexpr PeerTag defaultOriginateV6Uni{91, 93};          // flag "DefaultOriginateV6Uni"
inline constexpr PeerTag defaultOriginateV6UniRouteMap{92, 94};  // str "DefaultOriginateV6Uni"
inline constexpr PeerTag defaultOriginateV6UniAlways{126, 124};  // flag "DefaultOriginateV6Uni"
inline constexpr PeerTag nextHopSelf{18, 41};                    // flag "NextHopSelf"
inline constexpr PeerTag nextHopPeer{74, 80};                    // flag "NextHopPeer"
inline constexpr PeerTag importLocalPref{24, 47};                // u32 "ImportLocalPref"
inline constexpr PeerTag exportLocalPref{25, 48};                // u32 "ExportLocalPref"
inline constexpr PeerTag rrClient{41, 18};                       // u32 "RRClient"
inline constexpr PeerTag softReconfigInbound{35, 58};            // u32 "SoftReconfigInbound"
inline constexpr PeerTag outDelay{16, 39};                       // u32 "OutDelay"
inline constexpr PeerTag linkbwDelay{109, 109};                  // u32 "LinkbwDelay"
inline constexpr PeerTag enforceFirstAs{7, 30};                  // flag "EnforceFirstAs"
inline constexpr PeerTag metricOut{30, 53};                      // u32 "MetricOut"
inline constexpr PeerTag maxRoutes{8, 22};                       // u32 "MaxRoutes"
inline constexpr PeerTag maxRoutesThreshold{60, 65};             // u32 "MaxRoutesThreshold"
inline constexpr PeerTag maxRoutesRestart{61, 66};               // u32 "MaxRoutesRestart"
inline constexpr PeerTag maxAcceptedRoutes{119, 117};            // u32 "max-accepted-routes"
inline constexpr PeerTag weight{6, 29};                          // u32 "weight"
inline constexpr PeerTag weightV4{97, 99};                       // u32 "weightV4"
inline constexpr PeerTag weightV6{98, 100};                      // u32 "weightV6"
inline constexpr PeerTag allowAs{63, 64};                        // u32 "AllowAs"
inline constexpr PeerTag sendCommunity{19, 42};                  // flag "SendCommunity", true: none sent
// The link-bandwidth operations use one tag set for neighbors and dynamic
// peer groups alike.
namespace SendCommunityLinkBw {                // "SendCommunityLinkBw", by the mode
inline constexpr uint32_t modeOneOrTwo = 112;  // flag: mode 1 or 2
inline constexpr uint32_t additiveRef = 113;   // str: mode 2's reference, "%f"; else empty
inline constexpr uint32_t modeThree = 114;     // flag: mode 3
inline constexpr uint32_t modeFour = 115;      // flag: mode 4
}  // namespace SendCommunityLinkBw
namespace LinkBw {                          // "handleLinkBw", by the mode
inline constexpr uint32_t enabled = 108;    // flag: mode 1, 2 or 3
inline constexpr uint32_t defaultBw = 111;  // str: mode 2's default, "%f"; else empty
inline constexpr uint32_t modeThree = 110;  // flag: mode 3
}  // namespace LinkBw
// Route-limit values.
namespace MaxRoutes {
inline constexpr uint32_t noLimit = 0xFFFFFFFF;          // "MaxRoutes" for a configured limit of 0
inline constexpr uint32_t unsetLimit = 12000;            // "MaxRoutes" when nothing is configured
inline constexpr uint32_t unsetThreshold = 0;            // "MaxRoutesThreshold" likewise
inline constexpr uint32_t restartWarningOnly = 0x10001;  // "MaxRoutesRestart": warning only
inline constexpr uint32_t restartNone = 0x10000;         // "MaxRoutesRestart": no restart time
inline constexpr uint32_t unsetAccepted = 0;             // "max-accepted-routes" when nothing is configured
}  // namespace MaxRoutes
// The instance's own enforce-first-AS ("EnforceFirstAs" on the instance path).
namespace Router {
inline constexpr uint32_t enforceFirstAs = 52;  // flag, default true
inline constexpr bool enforceFirstAsDefault = true;
}  // namespace Router
// --- Maintenance mode ---------------------------------------------------------
namespace Path {
inline constexpr uint32_t maintenanceIntf = 2327;  // string: an interface's maintenance entry (its key)
}  // namespace Path
namespace MaintenanceIntf {              // "MAINTENANCE_IF", on the interface's entry
inline constexpr uint32_t intfName = 1;  // string: the interface's key again
inline constexpr uint32_t routeMap = 2;  // string: the profile's route map ("" for none)
}  // namespace MaintenanceIntf
namespace NeighborMaint {                            // "NeighborMaintMode", on the peer's path
inline constexpr PeerTag underMaintenance{99, 101};  // flag: in maintenance (default false)
inline constexpr PeerTag routeMap{100, 102};         // string: the maintenance route map (default "")
}  // namespace NeighborMaint
// --- Address families and capabilities ---------------------------------------
// Per-neighbor values (peer tag / dynamic peer group tag); afV6Uni is above.
inline constexpr PeerTag afV4Uni{77, 11};
inline constexpr uint32_t afV4UniOverV6 = 121;  // dynamic peer group only: members reached over IPv6
inline constexpr PeerTag afV4UniLab{117, 10};
inline constexpr PeerTag afV6UniLab{118, 15};  // in the operation "afV6Uni"
inline constexpr PeerTag v6NextHopAfV4{122, 120};
inline constexpr PeerTag gracefulRestartAfV4{50, 12};
inline constexpr PeerTag gracefulRestartAfV6{52, 17};
inline constexpr PeerTag grHelper{49, 8};
inline constexpr PeerTag apRecvIPv4Uni{103, 106};
inline constexpr PeerTag apRecvIPv6Uni{104, 107};
inline constexpr PeerTag apRecvIPv4LabeledUni{120, 118};
namespace Path {
// Below a peer: one add-path send object by application type (u32).
inline constexpr PeerTag apSendIPv4Uni{2328, 2330};
inline constexpr PeerTag apSendIPv6Uni{2329, 2331};
}  // namespace Path
namespace ApSend {                      // "apSendIPv4Uni", "apSendIPv6Uni": the object's record
inline constexpr uint32_t appType = 1;  // u32: the application type, always
inline constexpr uint32_t number = 2;   // u32: the record's number, when not 0
inline constexpr uint32_t text = 3;     // str: the record's text, when not empty
}  // namespace ApSend
// Router-level switches, on the instance path.
namespace AddressFamily {
inline constexpr uint32_t defaultIPv4Unicast = 39;          // flag "DefaultIPv4Unicast"
inline constexpr uint32_t defaultIPv4UnicastOverIpv6 = 65;  // flag "DefaultIPv4UnicastOverIpv6"
inline constexpr uint32_t defaultIPv6Unicast = 40;          // flag "DefaultIPv6Unicast"
inline constexpr uint32_t globalGrHelper = 45;              // flag "GlobalGrHelper"
inline constexpr uint32_t v6NextHop = 79;                   // flag "V6NextHop"
}  // namespace AddressFamily
// --- TTL security and update source: the local address of a peer -----------
// "LocalAddress" on the peer's path (2304, then 2314 = the neighbor's address,
// or 2307 and 2325 = the group name and 2326 = the listen-range prefix).
namespace LocalAddress {
inline constexpr uint32_t neighborV4First = 36;  // ip4: first push, or after a configuration change
inline constexpr uint32_t neighborV4 = 105;      // ip4: any later push
inline constexpr uint32_t neighborV6First = 65;  // ip6: first push, or after a configuration change
inline constexpr uint32_t neighborV6 = 106;      // ip6: any later push
inline constexpr uint32_t groupPrefixV4 = 5;     // ip4: a dynamic group's listen-range prefix
inline constexpr uint32_t groupPrefixV6 = 6;     // ip6: a dynamic group's listen-range prefix
}  // namespace LocalAddress

}  // namespace Corvex::Nuv
