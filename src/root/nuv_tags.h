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
