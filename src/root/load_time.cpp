// Load-time definitions, in the order the library's static initialisation
// makes them: the type tree, the log catalogue, the root pointer, the trace
// tables and the redistributed protocols. They are destroyed in the reverse
// order at unload, so the root pointer lets go of its root before the log
// handles go.
#include "root/load_time.h"

#include "root/root.h"

namespace Corvex {

namespace {
// Turns type registration into a side effect of constructing an object, so that it happens during
// static initialisation without the host calling anything.
struct TypeTree {
  TypeTree() {
    registerTypes();
    // Asked for once more; a second call finds everything registered.
    registerTypes();
  }
};
// Nothing reads this object; it exists for its constructor. It must stay the first definition,
// because objects within one source file are initialised from top to bottom, and moving it down
// would build log handles before the types are registered.
const TypeTree typeTree;
}  // namespace

// The header's extern declaration gives these const handles external linkage; without that include
// each would be local to this file. The format takes four strings in order: peer, old state,
// event, new state.
const Vyr::LogHandle BGP_ADJCHANGE(
    "BGP_ADJCHANGE", Vyr::LogNotice, "peer %s old state %s event %s new state %s",
    "The given peer has moved into or out of the Established state.  If it is not Established, then route "
    "exchange with the BGP peer is not possible.",
    "If the peering has gone down unexpectedly, check the physical connection between the devices and the "
    "configuration of the system, including IP and BGP, on both ends.",
    0.0, 1.0, 0);

// Takes seven values: two strings, the code and subcode as numbers, their two names as strings,
// and the length. A cease, for example, has 6 as its code. Reordering the placeholders would
// mismatch strings and numbers.
const Vyr::LogHandle BGP_NOTIFICATION(
    "BGP_NOTIFICATION", Vyr::LogError, "%s neighbor %s %d/%d (%s/%s) %d bytes",
    "A BGP notification message of length bytes was seen from/to the given neighbor, with code/subcode "
    "(string names s/s).Such messages notify a peer either about errors in the BGP session or (in the case "
    "of CEASE (ErrorCode=6)) request the session to terminate. If an Error notification is received, this "
    "message means a neighbor believes this machine sent an invalid BGP message.If sent, this message means "
    "this machine believes that a neighbor sent an invalid BGP message. Either the message was malformed, or "
    "it arrived at a time when it was not expected.",
    "Some messages (such as 'cease') require no action.  Error messages (such as 'Message Header Error') can "
    "be symptomatic of some other BGP error. The data printed in the BGP-NOTIFICATION log entry may help a "
    "technical support person determine the underlying error.",
    0.0, 1.0, 0);

// The peer comes first as a string, then the configured limit as a number, not the count of routes
// received.
const Vyr::LogHandle BGP_IF_MAXROUTESLIMIT(
    "BGP_IF_MAXROUTESLIMIT", Vyr::LogNotice,
    "Peer %s has exceeded its configured maximum total number of routes (%d); Put into idle state forever",
    "BGP has received more routes than it is configured to handle from this BGP peer.  BGP route information "
    "is no longer being exchanged with peer, so no route additions or deletions will occur.   Routing "
    "information may be incomplete, and may get further out of date.",
    "Determine whether the number of shared BGP routes is reasonable.  If not, then, try to reduce the "
    "number of routes being shared by your BGP peers.  If the number of routes is reasonable, then increase "
    "the maximum-routes limit.  After taking either of these actions issue the 'clear ip bgp *|<peer>' "
    "command, to reset the BGP peer connection.",
    0.0, 1.0, 0);

const Vyr::LogHandle BGP_GRACEFUL_RESTART_TIMEOUT(
    "BGP_GRACEFUL_RESTART_TIMEOUT", Vyr::LogNotice, "Deleting stale routing information from peer %s",
    "Session with graceful restarting speaker has not been established within the advertised restart time.  "
    "Deleting the routes from this peer.",
    "Check to see why the peer session did not get re-established.", 0.0, 1.0, 0);

// The second string names the path attribute, so one entry serves both AS4_PATH and
// AS4_AGGREGATOR.
const Vyr::LogHandle BGP_INVALID_ZERO_ASN(
    "BGP_INVALID_ZERO_ASN", Vyr::LogNotice, "peer %s has sent invalid ASN 0 in the %s path attribute",
    "BGP has received an invalid ASN 0 in the AS4_PATH/AS4_AGGREGATOR path attribute from this peer",
    "Check to see why the peer sent ASN 0 in the AS4_PATH path attribute", 0.0, 1.0, 0);

// Takes peer, VRF and AS in that order, the same as the exit and send-community entries below, so
// the three can share one argument list.
const Vyr::LogHandle BGP_MAINTENANCE_MODE_ENTER("BGP_MAINTENANCE_MODE_ENTER", Vyr::LogInfo,
                                                "peer %s (VRF %s AS %d) is placed under maintenance",
                                                "The given peer is now under maintenance",
                                                Vyr::NoActionRequired, 0.0, 1.0, 0);

const Vyr::LogHandle BGP_MAINTENANCE_MODE_EXIT("BGP_MAINTENANCE_MODE_EXIT", Vyr::LogInfo,
                                               "peer %s (VRF %s AS %d) is taken out of maintenance",
                                               "The given peer is now no longer under maintenance",
                                               Vyr::NoActionRequired, 0.0, 1.0, 0);

const Vyr::LogHandle BGP_MAINTENANCE_MODE_SEND_COMM(
    "BGP_MAINTENANCE_MODE_SEND_COMM", Vyr::LogError,
    "peer %s (VRF %s AS %d) is placed under maintenance without enabling send-community",
    "The given peer is placed under maintenance with a route-map using community , however send-community is "
    "not enabled for the peer. This will prevent the community from being sent in the route updates",
    "Configure send-community for the peer", 0.0, 1.0, 0);

// This entry and BGP_DROP_UPDATE_LARGE_ATTR end in 60.0, 1.0, 2, while the other entries in the
// catalogue end in 0.0, 1.0, 0. Keep that difference when copying an entry.
const Vyr::LogHandle BGP_DROP_TXUPDATE(
    "BGP_DROP_TXUPDATE", Vyr::LogError,
    "Dropped updates for peer %s because a local Nexthop was not configured for AFI/SAFI %s/%s",
    "A local address has not been configured for this peer for the Afi/Safi. Updates with route "
    "advertisements using nexthop-self could not be sent out as they require a valid nexthop.",
    "Configure a local address that can be used as a nexthop in routes advertised to this peer, for the "
    "Afi/Safi.",
    60.0, 1.0, 2);

// Takes the same three strings as BGP_DROP_TXUPDATE: peer, AFI, SAFI. The 4096 octets in the text
// are the standard BGP message limit.
const Vyr::LogHandle BGP_DROP_UPDATE_LARGE_ATTR(
    "BGP_DROP_UPDATE_LARGE_ATTR", Vyr::LogError,
    "Dropped updates for peer %s for AFI/SAFI %s/%s due to oversised path attributes",
    "Updates for paths whose serialized length exceeds the BGP update maximum size (4096 octets) are sent "
    "out as withdrawals instead of positive advertisements. AS path prepend, peer specific outbound policy, "
    "export extended communities, or four-byte AS configuration may contribute to the size of the serialized "
    "path attributes.",
    "Look for BGP routes with large AS paths or large number of communities and modify configuration to "
    "reduce the attribute data that needs to be encoded in the BGP update.",
    60.0, 1.0, 2);

// Starts out naming no root. Its place below the log handles means that it is destroyed before
// them.
Vyr::Ptr<Root> bgpRoot = nullptr;

// Six facilities plus the terminator make the bound of 7, which the header repeats. A new facility
// needs both bounds raised and must go before the empty name, since the daemon stops reading
// there.
const Rib::TraceFacilityEntry bgpTraceFacilities[7] = {
    {"Route", 11}, {"Normal", 7}, {"Policy", 8}, {"Task", 9}, {"Timer", 10}, {"State", 6}, {"", 0},
};

// Four packet kinds plus the terminator. Each entry has two numbers, the first 5 above the second,
// as in 17 and 12 for Open, so swapping them would still compile.
const Rib::PktTraceFacilityEntry bgpPktTraceFacilities[5] = {
    {"Open", 17, 12}, {"Update", 18, 13}, {"Notification", 19, 14}, {"Keepalive", 20, 15}, {"", 0, 0},
};

// The order counts: 10 is redistributed before 20. The length is part of the type, so another
// protocol also changes the header's declaration.
const std::array<std::uint32_t, 2> bgpRedistributeProtos = {10, 20};

namespace {
// Unload destroys the tables before the root pointer; a root still named then
// would tear its VRFs down through tables already gone. Let it go first.
struct ReleaseRootFirst {
  // Drops this pointer's reference. If it was the last one, the root is torn down right here,
  // while the tables, log handles and types above still exist. The pointer is then null, so its
  // own destructor later finds nothing to release.
  ~ReleaseRootFirst() { bgpRoot = nullptr; }
};
// Must remain the last definition in this file. Static objects go in reverse order of definition,
// so the last one is destroyed first; anything defined below it would already be gone when the
// root is torn down.
const ReleaseRootFirst releaseRootFirst;
}  // namespace

}  // namespace Corvex
