// What loading the library defines: the log catalogue, the daemon trace
// tables, the redistributed protocols and the type tree.
#include "root/load_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "root/root.h"
#include "vyr/log.h"
#include "vyr/reflect.h"

namespace {

// One expected row. severity and byte are held as int and the test casts the handle's values to
// int as well, so a mismatch prints as plain numbers. The position of a row in the table is part
// of the expectation, because rows are matched to handles by index and not by name.
struct LogCase {
  const char* name;
  int severity;
  double firstNumber;
  double secondNumber;
  int byte;
  std::string format;
  std::string explanation;
  std::string action;
};

// The table is a local static, so it is built at the first call, which comes from a test body. The
// two rows that take Vyr::NoActionRequired therefore read it after static initialisation, whose
// order between translation units is not fixed.
const std::vector<LogCase>& catalogue() {
  // Adjacent literals join with nothing between them, so a blank at a seam has to stand inside one
  // of the two pieces: "so route " and "exchange with" give "so route exchange with". When a text
  // is wrapped anew, keep those blanks, or the exact comparison fails.
  static const std::vector<LogCase> cases = {
      {"BGP_ADJCHANGE", 5, 0.0, 1.0, 0, "peer %s old state %s event %s new state %s",
       "The given peer has moved into or out of the Established state.  If it is not Established, then route "
       "exchange with the BGP peer is not possible.",
       "If the peering has gone down unexpectedly, check the physical connection between the devices and the "
       "configuration of the system, including IP and BGP, on both ends."},
      {"BGP_NOTIFICATION", 3, 0.0, 1.0, 0, "%s neighbor %s %d/%d (%s/%s) %d bytes",
       "A BGP notification message of length bytes was seen from/to the given neighbor, with code/subcode "
       "(string names s/s).Such messages notify a peer either about errors in the BGP session or (in the "
       "case of CEASE (ErrorCode=6)) request the session to terminate. If an Error notification is received, "
       "this message means a neighbor believes this machine sent an invalid BGP message.If sent, this "
       "message means this machine believes that a neighbor sent an invalid BGP message. Either the message "
       "was malformed, or it arrived at a time when it was not expected.",
       "Some messages (such as 'cease') require no action.  Error messages (such as 'Message Header Error') "
       "can be symptomatic of some other BGP error. The data printed in the BGP-NOTIFICATION log entry may "
       "help a technical support person determine the underlying error."},
      {"BGP_IF_MAXROUTESLIMIT", 5, 0.0, 1.0, 0,
       "Peer %s has exceeded its configured maximum total number of routes (%d); Put into idle state forever",
       "BGP has received more routes than it is configured to handle from this BGP peer.  BGP route "
       "information is no longer being exchanged with peer, so no route additions or deletions will occur.   "
       "Routing information may be incomplete, and may get further out of date.",
       "Determine whether the number of shared BGP routes is reasonable.  If not, then, try to reduce the "
       "number of routes being shared by your BGP peers.  If the number of routes is reasonable, then "
       "increase the maximum-routes limit.  After taking either of these actions issue the 'clear ip bgp "
       "*|<peer>' command, to reset the BGP peer connection."},
      {"BGP_GRACEFUL_RESTART_TIMEOUT", 5, 0.0, 1.0, 0, "Deleting stale routing information from peer %s",
       "Session with graceful restarting speaker has not been established within the advertised restart "
       "time.  Deleting the routes from this peer.",
       "Check to see why the peer session did not get re-established."},
      {"BGP_INVALID_ZERO_ASN", 5, 0.0, 1.0, 0, "peer %s has sent invalid ASN 0 in the %s path attribute",
       "BGP has received an invalid ASN 0 in the AS4_PATH/AS4_AGGREGATOR path attribute from this peer",
       "Check to see why the peer sent ASN 0 in the AS4_PATH path attribute"},
      {"BGP_MAINTENANCE_MODE_ENTER", 6, 0.0, 1.0, 0, "peer %s (VRF %s AS %d) is placed under maintenance",
       "The given peer is now under maintenance", Vyr::NoActionRequired},
      {"BGP_MAINTENANCE_MODE_EXIT", 6, 0.0, 1.0, 0, "peer %s (VRF %s AS %d) is taken out of maintenance",
       "The given peer is now no longer under maintenance", Vyr::NoActionRequired},
      {"BGP_MAINTENANCE_MODE_SEND_COMM", 3, 0.0, 1.0, 0,
       "peer %s (VRF %s AS %d) is placed under maintenance without enabling send-community",
       "The given peer is placed under maintenance with a route-map using community , however send-community "
       "is not enabled for the peer. This will prevent the community from being sent in the route updates",
       "Configure send-community for the peer"},
      {"BGP_DROP_TXUPDATE", 3, 60.0, 1.0, 2,
       "Dropped updates for peer %s because a local Nexthop was not configured for AFI/SAFI %s/%s",
       "A local address has not been configured for this peer for the Afi/Safi. Updates with route "
       "advertisements using nexthop-self could not be sent out as they require a valid nexthop.",
       "Configure a local address that can be used as a nexthop in routes advertised to this peer, for the "
       "Afi/Safi."},
      {"BGP_DROP_UPDATE_LARGE_ATTR", 3, 60.0, 1.0, 2,
       "Dropped updates for peer %s for AFI/SAFI %s/%s due to oversised path attributes",
       "Updates for paths whose serialized length exceeds the BGP update maximum size (4096 octets) are sent "
       "out as withdrawals instead of positive advertisements. AS path prepend, peer specific outbound "
       "policy, export extended communities, or four-byte AS configuration may contribute to the size of the "
       "serialized path attributes.",
       "Look for BGP routes with large AS paths or large number of communities and modify configuration to "
       "reduce the attribute data that needs to be encoded in the BGP update."},
  };
  return cases;
}

TEST(LogCatalogue, HoldsTheTenMessagesInOrder) {
  const std::vector<const Vyr::LogHandle*>& handles = Vyr::logCatalogue();
  // Ends the test on a different count, since the loop indexes the expected table by the handles'
  // positions and would read past its end if there were more handles than rows.
  ASSERT_EQ(handles.size(), catalogue().size());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    const LogCase& c = catalogue()[i];
    const Vyr::LogHandle& h = *handles[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h.name(), c.name);
    EXPECT_EQ(static_cast<int>(h.severity()), c.severity);
    EXPECT_EQ(h.format(), c.format);
    EXPECT_EQ(h.explanation(), c.explanation);
    EXPECT_EQ(h.action(), c.action);
    // Exact comparison of doubles is sound here: 0.0, 1.0 and 60.0 all have exact binary
    // representations, so no tolerance is needed.
    EXPECT_EQ(h.firstNumber(), c.firstNumber);
    EXPECT_EQ(h.secondNumber(), c.secondNumber);
    EXPECT_EQ(static_cast<int>(h.byte()), c.byte);
  }
}

// The full comparison above cannot notice a blank lost on both sides, in the library and in the
// expected table alike. These short fragments state the odd spacing a second time, apart from the
// table.
TEST(LogCatalogue, KeepsTheRunsOfBlanksInsideTheTexts) {
  const std::vector<const Vyr::LogHandle*>& h = Vyr::logCatalogue();
  // Needed before the fixed indexes below, the highest of which is 7.
  ASSERT_EQ(h.size(), 10u);
  // find() gives npos when the fragment is absent. With the two blanks after "state." collapsed
  // into one, "state.  If" would no longer occur and the check would fail.
  EXPECT_NE(h[0]->explanation().find("state.  If"), std::string::npos);
  EXPECT_NE(h[1]->action().find("action.  Error"), std::string::npos);
  // Three blanks here, where the other fragments with a run of blanks have two.
  EXPECT_NE(h[2]->explanation().find("occur.   Routing"), std::string::npos);
  EXPECT_NE(h[2]->action().find("limit.  After"), std::string::npos);
  EXPECT_NE(h[3]->explanation().find("time.  Deleting"), std::string::npos);
  // Run together in the catalogue's own text.
  EXPECT_NE(h[1]->explanation().find("s/s).Such"), std::string::npos);
  // The blank before the comma belongs to the text and must not be tidied away.
  EXPECT_NE(h[7]->explanation().find("community , however"), std::string::npos);
}

// Each check compares two booleans, so it works both ways: the property must hold at the named
// positions and must be missing at the others.
TEST(LogCatalogue, OnlyTheMaintenanceMessagesNeedNoAction) {
  const std::vector<const Vyr::LogHandle*>& h = Vyr::logCatalogue();
  ASSERT_EQ(h.size(), 10u);
  for (std::size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(h[i]->name());
    // At i = 7, BGP_MAINTENANCE_MODE_SEND_COMM, the right side is false, so that message must have
    // an action text of its own although it is a maintenance message too.
    EXPECT_EQ(h[i]->action() == Vyr::NoActionRequired, i == 5 || i == 6);
    // The left side is true only if both values match. Elsewhere one of the two could match
    // unnoticed here; the row by row test above compares each value separately.
    EXPECT_EQ(h[i]->firstNumber() == 60.0 && h[i]->byte() == 2, i == 8 || i == 9);
  }
  // The handles are globals of their own.
  EXPECT_EQ(h[0], &Corvex::BGP_ADJCHANGE);
  // Comparing addresses shows that the catalogue points at the globals themselves and not at
  // copies with equal texts. The first and the last entry are checked.
  EXPECT_EQ(h[9], &Corvex::BGP_DROP_UPDATE_LARGE_ATTR);
}

// std::size counts the whole array, so the end entry is one of the seven and has to be listed
// among the expected rows.
TEST(TraceTables, FacilitiesInOrderWithTheirEndEntry) {
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"Route", 11}, {"Normal", 7}, {"Policy", 8}, {"Task", 9}, {"Timer", 10}, {"State", 6}, {"", 0}};
  ASSERT_EQ(std::size(Corvex::bgpTraceFacilities), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The right side is a std::string, so the comparison is by content even if the table holds
    // plain character pointers.
    EXPECT_EQ(Corvex::bgpTraceFacilities[i].name, expected[i].first);
    EXPECT_EQ(Corvex::bgpTraceFacilities[i].number, expected[i].second);
  }
}

TEST(TraceTables, PacketFacilitiesInOrderWithTheirEndEntry) {
  // A struct of its own because these rows carry two numbers to a name, which the pair used above
  // has no room for.
  struct Entry {
    std::string name;
    uint32_t first;
    uint32_t second;
  };
  const std::vector<Entry> expected = {
      {"Open", 17, 12}, {"Update", 18, 13}, {"Notification", 19, 14}, {"Keepalive", 20, 15}, {"", 0, 0}};
  ASSERT_EQ(std::size(Corvex::bgpPktTraceFacilities), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Corvex::bgpPktTraceFacilities[i].name, expected[i].name);
    // In each named row the first number is five above the second, as with 17 and 12 for Open, so
    // swapped columns fail here.
    EXPECT_EQ(Corvex::bgpPktTraceFacilities[i].first, expected[i].first);
    EXPECT_EQ(Corvex::bgpPktTraceFacilities[i].second, expected[i].second);
  }
}

TEST(RedistributeProtos, TenThenTwenty) {
  // Array equality is by position, so {20, 10} would fail. The outer parentheses are needed: the
  // preprocessor does not group by angle brackets or braces and would split the macro's arguments
  // at the inner commas.
  EXPECT_EQ(Corvex::bgpRedistributeProtos, (std::array<uint32_t, 2>{10, 20}));
}

// The lookups run before this test calls registerTypes() itself, so they rest on what loading has
// registered. A nested type is known by its whole path, so VyrBgpNeighborToGroup has to be asked
// for through both of its enclosing classes.
TEST(TypeTree, EveryPluginTypeIsKnownByItsQualifiedName) {
  for (const char* name :
       {"Corvex::MaintenanceSm::VyrVrfNeighborToGroup::VyrBgpNeighborToGroup",
        "Corvex::MaintenanceSm::VyrIntfToGroup", "Corvex::MaintenanceSm::VyrVrfIpIntfStatus",
        "Corvex::MaintenanceSm::VyrVrfIp6IntfStatus", "Corvex::MaintenanceSm::VyrVrfNeighborToGroup",
        "Corvex::MaintenanceSm::VyrBgpProfile", "Corvex::UpdateSrcIpIntfStatusSm",
        "Corvex::UpdateSrcIp6IntfStatusSm", "Corvex::UpdateSrcIpStatusSm", "Corvex::BgpTtlSecAclSm",
        "Corvex::BgpConfigSm", "Corvex::RequestMap", "Corvex::BgpClearSm", "Corvex::VrfIntf",
        "Corvex::MaintStageHelperSm", "Corvex::MaintenanceSm", "Corvex::VrfRootSm", "Corvex::Root"}) {
    SCOPED_TRACE(name);
    const Vyr::TypeInfo* info = Vyr::typeRegistry().type(name);
    // Ends the test at the first name that is not found, because the next line dereferences the
    // result; the trace above says which name it was.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->qualifiedName, name);
  }
  // Registering again changes nothing.
  const Vyr::TypeInfo* root = Vyr::typeRegistry().type("Corvex::Root");
  // A second registration must keep the existing entry, so that a TypeInfo pointer taken earlier
  // still is the one the registry gives out.
  Corvex::registerTypes();
  EXPECT_EQ(Vyr::typeRegistry().type("Corvex::Root"), root);
  // The registry hands out the address of the class's own static type information, so comparing
  // pointers is enough to compare types.
  EXPECT_EQ(root, &Corvex::Root::typeInfoStatic());
}

// The root is made from its type name alone, without naming the C++ class. The global bgpRoot must
// then point at it, which shows that this way of building runs the same set-up as the others.
TEST(TypeTree, TheGenericConstructorMakesTheRoot) {
  Vyr::Ptr<Vyr::Entity> e = Vyr::typeRegistry().create("Corvex::Root", "bgp");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->fwkType(), "Corvex::Root");
  EXPECT_EQ(e->name(), "bgp");
  EXPECT_EQ(Corvex::bgpRoot.ptr(), e.ptr());
  // The global holds a counted reference, so without this line the root would outlive the test and
  // still be bgpRoot when the next one starts.
  Corvex::bgpRoot = nullptr;
}

}  // namespace
