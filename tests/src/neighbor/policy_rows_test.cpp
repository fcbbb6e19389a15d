// The plain policy handlers (route maps, prefix lists, next hop, local
// preference, reflection, soft reconfiguration, delays, allow-as, weights)
// as one table: the neighbor's own value under the peer tag, its peer
// group's under the peer tag, a reset when neither has one, and a dynamic
// peer group's value or reset under the group tag on the group's path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "handler_row_fixture.h"
#include "neighbor/neighbor_config.h"

namespace {

using CorvexTest::HandlerRow;
using CorvexTest::HandlerRowFixture;
using CorvexTest::NeighborFixture;
using CorvexTest::Strings;
using PeerConfig = Routing::Bgp::PeerConfig;
using R = Corvex::BgpConfigSm::VyrNeighborConfig;

// Drives the policy handlers of the neighbor reactor in two ways. The table pairs a handler
// pointer with a setter and the operands expected from it, and one parameterized test runs a row
// against a chosen source of the setting. The later tests build neighbors and groups by hand for
// what the row shape cannot express: empty names, trace order, unknown modes and static groups.
// Both compare the transcript that lines() hands out and empties, so output from the setup has to
// be drained before the call under test.
const std::string peerPath = "[/2304 ip4:2314=10.0.0.1]";
const std::string groupPath = "[/2304 str:2307=\"g\"]";

// The columns are a label, the operation name in the transcript, the handler, the setter, then
// four operands: value and reset for a neighbor, value and reset for a dynamic group. A setter has
// to raise the present flag along with the value, because the flag decides what is sent. A tag has
// meaning only within its operation: 78 is the group tag of RouteMapIn and also the peer tag of
// RouteMapV4UniIn.
const HandlerRow kRows[] = {
    {"RouteMapIn", "RouteMapIn", &R::handleRouteMapIn,
     [](PeerConfig& c) {
       c.routeMapInIs("RM-IN");
       c.routeMapInPresentIs(true);
     },
     "str:55=\"RM-IN\"", "reset:55", "str:78=\"RM-IN\"", "reset:78"},
    {"RouteMapOut", "RouteMapOut", &R::handleRouteMapOut,
     [](PeerConfig& c) {
       c.routeMapOutIs("RM-OUT");
       c.routeMapOutPresentIs(true);
     },
     "str:56=\"RM-OUT\"", "reset:56", "str:79=\"RM-OUT\"", "reset:79"},
    {"RouteMapV4UniIn", "RouteMapV4UniIn", &R::handleRouteMapAfV4UniIn,
     [](PeerConfig& c) {
       c.routeMapV4UniInIs("A");
       c.routeMapV4UniInPresentIs(true);
     },
     "str:78=\"A\"", "reset:78", "str:81=\"A\"", "reset:81"},
    {"RouteMapV4UniOut", "RouteMapV4UniOut", &R::handleRouteMapAfV4UniOut,
     [](PeerConfig& c) {
       c.routeMapV4UniOutIs("B");
       c.routeMapV4UniOutPresentIs(true);
     },
     "str:79=\"B\"", "reset:79", "str:82=\"B\"", "reset:82"},
    {"RouteMapV6UniIn", "RouteMapV6UniIn", &R::handleRouteMapAfV6UniIn,
     [](PeerConfig& c) {
       c.routeMapV6UniInIs("C");
       c.routeMapV6UniInPresentIs(true);
     },
     "str:80=\"C\"", "reset:80", "str:83=\"C\"", "reset:83"},
    {"RouteMapV6UniOut", "RouteMapV6UniOut", &R::handleRouteMapAfV6UniOut,
     [](PeerConfig& c) {
       c.routeMapV6UniOutIs("D");
       c.routeMapV6UniOutPresentIs(true);
     },
     "str:81=\"D\"", "reset:81", "str:84=\"D\"", "reset:84"},
    {"PrefixListV4UniIn", "PrefixListV4UniIn", &R::handlePrefixListAfV4UniIn,
     [](PeerConfig& c) {
       // This name goes out unchanged although the IPv6 row below uses the same text: the
       // handler's address family decides on the .ipv6. prefix, not the name.
       c.prefixListV4UniInIs("PL6");
       c.prefixListV4UniInPresentIs(true);
     },
     "str:93=\"PL6\"", "reset:93", "str:95=\"PL6\"", "reset:95"},
    {"PrefixListV4UniOut", "PrefixListV4UniOut", &R::handlePrefixListAfV4UniOut,
     [](PeerConfig& c) {
       c.prefixListV4UniOutIs("PL4");
       c.prefixListV4UniOutPresentIs(true);
     },
     "str:94=\"PL4\"", "reset:94", "str:96=\"PL4\"", "reset:96"},
    {"PrefixListV6UniIn", "PrefixListV6UniIn", &R::handlePrefixListAfV6UniIn,
     [](PeerConfig& c) {
       c.prefixListV6UniInIs("PL6");
       c.prefixListV6UniInPresentIs(true);
     },
     "str:95=\".ipv6.PL6\"", "reset:95", "str:97=\".ipv6.PL6\"", "reset:97"},
    {"PrefixListV6UniOut", "PrefixListV6UniOut", &R::handlePrefixListAfV6UniOut,
     [](PeerConfig& c) {
       c.prefixListV6UniOutIs("X");
       c.prefixListV6UniOutPresentIs(true);
     },
     "str:96=\".ipv6.X\"", "reset:96", "str:98=\".ipv6.X\"", "reset:98"},
    {"NextHopSelf", "NextHopSelf", &R::handleNextHopSelf,
     [](PeerConfig& c) {
       // False with the flag raised is a configured value, so flag:18=0 is expected and not
       // reset:18.
       c.nextHopSelfIs(false);
       c.nextHopSelfPresentIs(true);
     },
     "flag:18=0", "reset:18", "flag:41=0", "reset:41"},
    {"NextHopPeer", "NextHopPeer", &R::handleNextHopPeer,
     [](PeerConfig& c) {
       c.nextHopPeerIs(true);
       c.nextHopPeerPresentIs(true);
     },
     "flag:74=1", "reset:74", "flag:80=1", "reset:80"},
    {"ImportLocalPref", "ImportLocalPref", &R::handleImportLocalPref,
     [](PeerConfig& c) {
       // Zero counts as a value too: u32:24=0 has to stay distinct from reset:24, which stands for
       // no setting at all.
       c.importLocalPrefIs(0);
       c.importLocalPrefPresentIs(true);
     },
     "u32:24=0", "reset:24", "u32:47=0", "reset:47"},
    {"ExportLocalPref", "ExportLocalPref", &R::handleExportLocalPref,
     [](PeerConfig& c) {
       c.exportLocalPrefIs(150);
       c.exportLocalPrefPresentIs(true);
     },
     "u32:25=150", "reset:25", "u32:48=150", "reset:48"},
    {"RRClient", "RRClient", &R::handleRRClient,
     [](PeerConfig& c) {
       // The group tag 18 is lower than the peer tag 41 here, the reverse of NextHopSelf's 18 and
       // 41, so the operand columns must not be reordered to match the other rows.
       c.rrClientIs(static_cast<Routing::Bgp::ReflectorClient>(3));
       c.rrClientPresentIs(true);
     },
     "u32:41=3", "reset:41", "u32:18=3", "reset:18"},
    {"SoftReconfigInbound", "SoftReconfigInbound", &R::handleSoftReconfigInbound,
     [](PeerConfig& c) {
       // Mode 2 passes through as 2; a mode other than 1 or 2 would arrive as 0 and not show that
       // the configured number was used.
       c.softReconfigInboundIs(static_cast<Routing::Bgp::SoftReconfigInboundState>(2));
       c.softReconfigInboundPresentIs(true);
     },
     "u32:35=2", "reset:35", "u32:58=2", "reset:58"},
    {"OutDelay", "OutDelay", &R::handleOutDelay,
     [](PeerConfig& c) {
       c.outDelayIs(7);
       c.outDelayPresentIs(true);
     },
     "u32:16=7", "reset:16", "u32:39=7", "reset:39"},
    // One tag for a neighbor and a dynamic peer group.
    {"LinkbwDelay", "LinkbwDelay", &R::handleLinkBwDelay,
     [](PeerConfig& c) {
       c.linkbwDelayIs(9);
       c.linkbwDelayPresentIs(true);
     },
     "u32:109=9", "reset:109", "u32:109=9", "reset:109"},
    {"AllowAs", "AllowAs", &R::handleAllowAs,
     [](PeerConfig& c) {
       c.allowAsIs(255);
       c.allowAsPresentIs(true);
     },
     "u32:63=255", "reset:63", "u32:64=255", "reset:64"},
    {"Weight", "weight", &R::handleWeight,
     [](PeerConfig& c) {
       // Label and operation differ in case for the weight rows, and the transcript comparison is
       // exact.
       c.weightIs(100);
       c.weightPresentIs(true);
     },
     "u32:6=100", "reset:6", "u32:29=100", "reset:29"},
    {"WeightV4", "weightV4", &R::handleWeightV4,
     [](PeerConfig& c) {
       c.weightV4Is(40);
       c.weightV4PresentIs(true);
     },
     "u32:97=40", "reset:97", "u32:99=40", "reset:99"},
    {"WeightV6", "weightV6", &R::handleWeightV6,
     [](PeerConfig& c) {
       c.weightV6Is(60);
       c.weightV6PresentIs(true);
     },
     "u32:98=60", "reset:98", "u32:100=60", "reset:100"},
};

class PolicyRowTest : public HandlerRowFixture {};

// The source settles three things that arrange() returns together: the reactor to call, the path
// in the operation and which of the row's operands to expect. Reactor and operand are asserted
// first because the lines below use both without a further check.
TEST_P(PolicyRowTest, PushesTheResolvedValueUnderTheRightTag) {
  const auto& [row, source] = GetParam();
  const Run run = arrange();
  ASSERT_TRUE(run.reactor);
  ASSERT_TRUE(run.expected);

  ((*run.reactor).*row.handler)();

  // Comparing the whole transcript also rejects a second operation or a missing commit. It relies
  // on arrange() leaving no output of its own setup behind.
  EXPECT_EQ(lines(),
            Strings({"exec " + std::string(row.operation) + " " + run.path + " " + run.expected, "commit"}));
  // The operand cannot tell a neighbor's own value from one inherited from its group, since both
  // give, say, str:55="RM-IN"; only the source trace separates them.
  EXPECT_TRUE(has(takenMessages(), sourceTrace(source)));
}

// A new row needs no further code here, because the parameters are generated from the table.
INSTANTIATE_TEST_SUITE_P(Rows, PolicyRowTest, CorvexTest::everySource(kRows), CorvexTest::rowName);

class PolicyNameTest : public NeighborFixture {};

// The present flag decides, not the text: an empty configured name is sent
// as an empty string (".ipv6." alone for an IPv6 prefix list), and a name
// without its flag is ignored.
TEST_F(PolicyNameTest, PresentFlagDecidesEvenForAnEmptyName) {
  // Two settings get a flag without a name and the third a name without a flag, so flag and text
  // disagree in both directions.
  const auto peer = neighbor("10.0.0.1");
  peer->routeMapInPresentIs(true);
  peer->prefixListV6UniInPresentIs(true);
  peer->routeMapOutIs("IGNORED");
  const auto g = group("g");
  // A usable name in the group makes a wrong fallback visible: treating the neighbor's empty name
  // as unset would send GROUP.
  g->routeMapInIs("GROUP");
  g->routeMapInPresentIs(true);
  const auto reactor = admit(peer, g);
  lines();

  reactor->handleRouteMapIn();
  reactor->handlePrefixListAfV6UniIn();
  reactor->handleRouteMapOut();
  EXPECT_EQ(lines(), Strings({"exec RouteMapIn " + peerPath + " str:55=\"\"", "commit",
                              "exec PrefixListV6UniIn " + peerPath + " str:95=\".ipv6.\"", "commit",
                              "exec RouteMapOut " + peerPath + " reset:56", "commit"}));
}

// No entry trace: the source trace first, then the push's trace of the name
// it sends, under the push's own name.
TEST_F(PolicyNameTest, TracesTheSourceThenTheNameSent) {
  const auto peer = neighbor("10.0.0.1");
  const auto g = group("g");
  g->prefixListV6UniOutIs("PL");
  g->prefixListV6UniOutPresentIs(true);
  const auto reactor = admit(peer, g);
  // Admission has already traced its own handler runs; dropping those records leaves just the two
  // calls below.
  takenTraces();

  reactor->handlePrefixListAfV6UniOut();
  reactor->handleRouteMapIn();
  using Seen = std::vector<std::pair<std::string, std::string>>;
  Seen seen;
  // Keeps what follows the last "::" of the qualified function name, so only the method name is
  // compared.
  for (const Vyr::TraceRecord& r : takenTraces())
    seen.emplace_back(r.function.substr(r.function.rfind("::") + 2), CorvexTest::messageOf(r.text));
  // The push traces the name as sent, prefix included. It runs for a reset as well, with an empty
  // name, which is why the last text ends in a space.
  EXPECT_EQ(seen, (Seen{{"handlePrefixListAfV6UniOut", "Present in peer-group config group:g"},
                        {"handlePrefixList", "for 10.0.0.1 prefix-list .ipv6.PL"},
                        {"handleRouteMapIn", "Attribute not present"},
                        {"handleRouteMap", "for 10.0.0.1 route-map "}}));
}

// Soft reconfiguration knows modes 1 and 2; any other configured value is 0,
// not a reset.
TEST_F(PolicyNameTest, SoftReconfigurationModesOutsideOneAndTwoAreZero) {
  const auto peer = neighbor("10.0.0.1");
  peer->softReconfigInboundPresentIs(true);
  const auto reactor = admit(peer);
  // Covers 0, 1 and 3; mode 2 has its row in the table. Only the first element spells out the pair
  // type, which the others then take.
  for (const auto& [mode, sent] : {std::pair{0u, "u32:35=0"}, {1u, "u32:35=1"}, {3u, "u32:35=0"}}) {
    peer->softReconfigInboundIs(static_cast<Routing::Bgp::SoftReconfigInboundState>(mode));
    // A setter on an admitted neighbor can push by itself, so its output is dropped and the one
    // expected line comes from the direct call.
    lines();
    reactor->handleSoftReconfigInbound();
    EXPECT_EQ(execsOf(lines(), "SoftReconfigInbound"),
              Strings({"exec SoftReconfigInbound " + peerPath + " " + sent}))
        << mode;
  }
}

// A static peer group that no listen range names: its members run (the one
// with its own value keeps it), the group sends nothing. With a listen range
// as well, the group is sent last with the group tag.
TEST_F(PolicyNameTest, StaticGroupRunsItsMembersThenSendsItselfOnlyWhenDynamic) {
  const auto g = group("g");
  const auto own = neighbor("10.0.0.1");
  // The neighbor's 5 has to survive the group's 50, while the other member, without a weight, gets
  // the 50.
  own->weightIs(5);
  own->weightPresentIs(true);
  const auto inherits = neighbor("10.0.0.2");
  admit(own, g);
  admit(inherits, g);
  memberSet(g, {own, inherits});
  g->weightIs(50);
  g->weightPresentIs(true);
  const auto reactor = enter(g);
  lines();
  reactor->handleWeight();
  Strings out = lines();
  // Sorting makes the check independent of the order in which members run. The two commits come
  // first, so which commit followed which operation is not checked here.
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, Strings({"commit", "commit", "exec weight " + peerPath + " u32:6=5",
                          "exec weight [/2304 ip4:2314=10.0.0.2] u32:6=50"}));

  // The listen range turns the same group dynamic, and a reactor entered afterwards is the one
  // that reports it.
  listenRange(g, {"10.9.0.0/16"});
  const auto dynamic = enter(g);
  ASSERT_TRUE(dynamic && dynamic->isDynamicPeerGroup());
  lines();
  dynamic->handleWeight();
  out = lines();
  // Two members and the group give three operations with a commit after each, six lines. Indexes 0
  // to 3 belong to the members, so the group's operation is at 4, with tag 29 instead of the
  // members' 6.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[4], "exec weight " + groupPath + " u32:29=50");
}

}  // namespace
