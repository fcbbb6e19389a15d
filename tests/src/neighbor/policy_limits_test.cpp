// Default-originate, enforce-first-AS, the outbound metric and the route
// limits: the handlers whose value rule is not the plain one.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;
using R = Corvex::BgpConfigSm::VyrNeighborConfig;

const std::string peerPath = "[/2304 ip4:2314=10.0.0.1]";
const std::string groupPath = "[/2304 str:2307=\"g\"]";

class PolicyLimitsTest : public NeighborFixture {};

// --- Default-originate --------------------------------------------------------------

// One present flag carries the three values: all from the neighbor, all from
// the group, or three resets; a dynamic group uses its own three tags.
TEST_F(PolicyLimitsTest, DefaultOriginateSendsThreeValuesFromOneSource) {
  // Each address-family variant has its own setters and present flag, so the general values set
  // here have no effect on the V4Uni and V6Uni operations.
  const auto own = neighbor("10.0.0.1");
  own->defaultOriginateIs(true);
  own->defaultOriginateRouteMapIs("RM-DEF");
  own->defaultOriginatePresentIs(true);
  // These two values must be dropped as a whole. If sources were mixed field by field, "IGNORED"
  // and an always value of 1 would appear next to the group's flag.
  const auto inherits = neighbor("10.0.0.2");
  inherits->defaultOriginateV4UniRouteMapIs("IGNORED");  // no present flag of its own
  inherits->defaultOriginateV4UniAlwaysIs(true);
  const auto g = group("g");
  // An explicit false under a present flag is a value: the second peer gets flag:89=0 with an
  // empty route map, not resets.
  g->defaultOriginateV4UniIs(false);
  g->defaultOriginateV4UniPresentIs(true);
  const auto first = admit(own, g);
  const auto second = admit(inherits, g);
  lines();
  takenTraces();

  // The calls cover the three outcomes in turn: the neighbor's own values, the group's V4Uni
  // values, and resets for V6Uni, for which neither side has a present flag.
  first->handleDefaultOriginate();
  second->handleDefaultOriginateV4Uni();
  second->handleDefaultOriginateV6Uni();
  EXPECT_EQ(
      lines(),
      Strings({"exec DefaultOriginate " + peerPath + " flag:87=1 str:88=\"RM-DEF\" flag:124=0", "commit",
               "exec DefaultOriginateV4Uni [/2304 ip4:2314=10.0.0.2] flag:89=0 str:90=\"\" flag:125=0",
               "commit", "exec DefaultOriginateV6Uni [/2304 ip4:2314=10.0.0.2] reset:91 reset:92 reset:126",
               "commit"}));
  // Entry (key only), source, then what is sent.
  const Strings messages = takenMessages();
  // The last two value messages are identical, although one stands for the group's values and the
  // other for resets. Only the source message before each tells them apart, so the order matters.
  // The double space is the empty route map.
  EXPECT_TRUE(inOrder(
      messages, {"for 10.0.0.1", "Present in neighbor config", "for 10.0.0.1 1 route-map RM-DEF always 0",
                 "for 10.0.0.2", "Present in peer-group config group:g", "for 10.0.0.2 0 route-map  always 0",
                 "for 10.0.0.2", "Attribute not present", "for 10.0.0.2 0 route-map  always 0"}));

  // Tag numbers have meaning only together with the operation and the kind of path: 89 and 90 are
  // used here for the general operation of a group, but above for the V4Uni operation of a
  // neighbor.
  const auto dynamic = group("dyn");
  dynamic->defaultOriginateAlwaysIs(true);
  dynamic->defaultOriginatePresentIs(true);
  listenRange(dynamic, {"10.1.0.0/16"});
  const auto reactor = enter(dynamic);
  lines();
  reactor->handleDefaultOriginate();
  reactor->handleDefaultOriginateV6Uni();
  EXPECT_EQ(
      lines(),
      Strings({"exec DefaultOriginate [/2304 str:2307=\"dyn\"] flag:89=0 str:90=\"\" flag:122=1", "commit",
               "exec DefaultOriginateV6Uni [/2304 str:2307=\"dyn\"] reset:93 reset:94 reset:124", "commit"}));
}

// --- Enforce-first-AS -----------------------------------------------------------------

// The neighbor's own flag, else the group its configuration names, else this
// VRF's flag; never a reset.
TEST_F(PolicyLimitsTest, EnforceFirstAsHasThreeSources) {
  // The VRF flag is the opposite of the neighbor's and the group's, so a 1 in the result proves
  // that the last source was used and a 0 that it was not.
  config->enforceFirstAsIs(true);
  const auto own = neighbor("10.0.0.1");
  own->enforceFirstAsIs(false);
  own->enforceFirstAsPresentIs(true);
  const auto g = group("g");
  g->enforceFirstAsIs(false);
  g->enforceFirstAsPresentIs(true);
  const auto named = neighbor("10.0.0.2");
  // The group is named in the configuration but not passed to admit. The outbound metric behaves
  // differently: there a group that is named but not linked gives a reset.
  named->peerGroupAttrIs(g);  // the gate need not link it
  const auto bare = neighbor("10.0.0.3");
  const auto a = admit(own);
  const auto b = admit(named);
  const auto c = admit(bare);
  lines();
  a->handleEnforceFirstAs();
  b->handleEnforceFirstAs();
  c->handleEnforceFirstAs();
  EXPECT_EQ(execsOf(lines(), "EnforceFirstAs"),
            Strings({"exec EnforceFirstAs " + peerPath + " flag:7=0",
                     "exec EnforceFirstAs [/2304 ip4:2314=10.0.0.2] flag:7=0",
                     "exec EnforceFirstAs [/2304 ip4:2314=10.0.0.3] flag:7=1"}));

  // This group has no flag of its own, so it takes the VRF's true, sent with the group tag 30 in
  // place of 7.
  const auto dynamic = group("dyn");
  listenRange(dynamic, {"10.1.0.0/16"});
  const auto reactor = enter(dynamic);
  lines();
  reactor->handleEnforceFirstAs();
  EXPECT_EQ(lines(), Strings({"exec EnforceFirstAs [/2304 str:2307=\"dyn\"] flag:30=1", "commit"}));
}

// The instance's own operation with this VRF's flag (default true), then
// every peer again; a peer-set entry without a reactor is skipped.
TEST_F(PolicyLimitsTest, RouterLevelEnforceFirstAsSendsTheInstanceThenEveryPeer) {
  const auto kept = neighbor("10.0.0.1");
  const auto dropped = neighbor("10.0.0.2");
  admit(kept);
  admit(dropped);
  // This removes the reactor but leaves the peer in the peer set. The two assertions below check
  // that state, without which the test would not exercise the skip.
  instance->neighborConfigDel(dropped->key());
  ASSERT_TRUE(instance->peerConfig(dropped->key()));
  ASSERT_FALSE(instance->vyrNeighborConfig(dropped->key()));
  // Set before the record is cleared, so that anything the setter sends by itself is not counted
  // as output of the call under test.
  config->enforceFirstAsIs(true);
  lines();

  instance->handleEnforceFirstAs();
  const Strings out = lines();
  // Stops the test before the indexed reads if the record is too short. Four entries are the least
  // expected: the instance's operation and commit, then those of the remaining peer.
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0], "exec EnforceFirstAs [/2304] flag:52=1|1");
  EXPECT_EQ(out[1], "commit");
  // The full list also proves that nothing was sent for 10.0.0.2.
  EXPECT_EQ(execsOf(out, "EnforceFirstAs"), Strings({"exec EnforceFirstAs [/2304] flag:52=1|1",
                                                     "exec EnforceFirstAs " + peerPath + " flag:7=1"}));
}

TEST_F(PolicyLimitsTest, RouterLevelEnforceFirstAsDoesNothingWithoutAnAs) {
  admit(neighbor("10.0.0.1"));
  // An AS number of 0 ends the handler before its first operation: no commit is made and the
  // admitted peer is not sent again.
  config->asNumberIs(0);
  lines();
  instance->handleEnforceFirstAs();
  EXPECT_EQ(lines(), Strings());
}

// --- Outbound metric ----------------------------------------------------------------

struct MetricCase {
  const char* label;
  // For both states 1 means that the metric is sent. An own state of 0 hands the decision to the
  // linked group; any other own state tested settles it here. The fields are raw numbers so that
  // rows can also use 2 and 3.
  uint32_t ownState;
  uint32_t groupState;
  bool linked;  // the remote-AS gate links the group
  const char* sent;
};

class MetricOutTest : public NeighborFixture, public testing::WithParamInterface<MetricCase> {};

TEST_P(MetricOutTest, StateDecidesTheMetric) {
  const MetricCase& c = GetParam();
  const auto g = group("g");
  // The group's metric of 50 and the neighbor's 0 differ, so the sent number shows its source.
  g->metricOutIs(50);
  g->metricOutStateIs(static_cast<Routing::Bgp::MetricOutState>(c.groupState));
  const auto peer = neighbor("10.0.0.1");
  // Zero is a legitimate metric: with state 1 it is sent as u32:30=0. Whether to send depends on
  // the state, not on the number.
  peer->metricOutIs(0);
  peer->metricOutStateIs(static_cast<Routing::Bgp::MetricOutState>(c.ownState));
  // The group is named in each row, linked or not; only the argument to admit changes.
  peer->peerGroupAttrIs(g);
  const auto reactor = admit(peer, c.linked ? g : nullptr);
  lines();
  takenTraces();
  reactor->handleMetricOut();
  EXPECT_EQ(lines(), Strings({"exec MetricOut " + peerPath + " " + c.sent, "commit"}));
  // The entry message shows the neighbor's own metric, so it reads 0 even in the row that sends
  // the group's 50.
  EXPECT_TRUE(has(takenMessages(), "for 10.0.0.1 to 0"));
}

// In the last row the group could supply 50 with state 1, but the neighbor's state 3 is not 0, so
// the group is not consulted and the tag is reset.
INSTANTIATE_TEST_SUITE_P(States, MetricOutTest,
                         testing::Values(MetricCase{"OwnZeroIsSent", 1, 1, true, "u32:30=0"},
                                         MetricCase{"GroupWhenLinked", 0, 1, true, "u32:30=50"},
                                         MetricCase{"GroupNotLinkedYet", 0, 1, false, "reset:30"},
                                         MetricCase{"GroupWithoutOwnState", 0, 0, true, "reset:30"},
                                         MetricCase{"GroupOtherState", 0, 2, true, "reset:30"},
                                         MetricCase{"OwnOtherStateWinsOverGroup", 3, 1, true, "reset:30"}),
                         [](const testing::TestParamInfo<MetricCase>& info) { return info.param.label; });

TEST_F(PolicyLimitsTest, DynamicGroupMetricUsesItsOwnStateOnly) {
  const auto dynamic = group("g");
  dynamic->metricOutIs(20);
  dynamic->metricOutStateIs(static_cast<Routing::Bgp::MetricOutState>(1));
  listenRange(dynamic, {"10.1.0.0/16"});
  const auto reactor = enter(dynamic);
  lines();
  reactor->handleMetricOut();
  // The setter alone triggers the second operation. The metric of 20 is still stored, yet state 0
  // turns it into a reset.
  dynamic->metricOutStateIs(static_cast<Routing::Bgp::MetricOutState>(0));
  EXPECT_EQ(execsOf(lines(), "MetricOut"), Strings({"exec MetricOut " + groupPath + " u32:53=20",
                                                    "exec MetricOut " + groupPath + " reset:53"}));
}

// --- Route limits ---------------------------------------------------------------------

struct LimitCase {
  const char* label;
  bool present;
  // The record is filled by position: limit, threshold, restart time, warning-only. Swapping
  // numbers in a row would still compile.
  Routing::Bgp::MaxRoutesConfig limits;
  const char* limit;
  const char* threshold;
  const char* restart;
};

class MaxRoutesTest : public NeighborFixture, public testing::WithParamInterface<LimitCase> {};

// Three operations, one commit after the last; fixed values, never a reset.
TEST_P(MaxRoutesTest, SendsLimitThresholdAndRestart) {
  const LimitCase& c = GetParam();
  const auto peer = neighbor("10.0.0.1");
  peer->maxRoutesConfigIs(c.limits);
  peer->maxRoutesConfigPresentIs(c.present);
  const auto reactor = admit(peer);
  lines();
  reactor->handleMaxRoutes();
  EXPECT_EQ(lines(), Strings({"exec MaxRoutes " + peerPath + " " + c.limit,
                              "exec MaxRoutesThreshold " + peerPath + " " + c.threshold,
                              "exec MaxRoutesRestart " + peerPath + " " + c.restart, "commit"}));
}

// A limit of 0 is sent as 4294967295, the largest 32-bit value, while an unset one is sent as
// 12000, so the two must not be merged. The third operation sends 65537 for warning-only whatever
// the restart time, 65536 when that time is 0, and otherwise the time itself, such as 10. The last
// row fills all fields without the present flag, and none of them gets through.
INSTANTIATE_TEST_SUITE_P(
    Limits, MaxRoutesTest,
    testing::Values(
        LimitCase{"Configured", true, {5000, 80, 0, false}, "u32:8=5000", "u32:60=80", "u32:61=65536"},
        LimitCase{"ZeroIsNoLimit", true, {0, 0, 0, false}, "u32:8=4294967295", "u32:60=0", "u32:61=65536"},
        LimitCase{"WarningOnlyHidesTheRestartTime",
                  true,
                  {100, 90, 10, true},
                  "u32:8=100",
                  "u32:60=90",
                  "u32:61=65537"},
        LimitCase{"RestartTime", true, {100, 90, 10, false}, "u32:8=100", "u32:60=90", "u32:61=10"},
        LimitCase{"Unset", false, {5000, 80, 10, true}, "u32:8=12000", "u32:60=0", "u32:61=65536"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.label; });

// The group supplies the whole record under the group's present flag; a
// static group's fan-out runs the internal push, without entry traces.
TEST_F(PolicyLimitsTest, MaxRoutesFromTheGroupAndThroughItsFanOut) {
  const auto g = group("g");
  // Expected for the member: limit 300, threshold 70, and 65537 because warning-only is set. None
  // of the neighbor's ones may be mixed in.
  g->maxRoutesConfigIs({300, 70, 0, true});
  g->maxRoutesConfigPresentIs(true);
  const auto peer = neighbor("10.0.0.1");
  peer->maxRoutesConfigIs({1, 1, 1, false});  // no present flag: ignored
  admit(peer, g);
  memberSet(g, {peer});
  const auto reactor = enter(g);
  lines();
  takenTraces();
  reactor->handleMaxRoutes();
  EXPECT_EQ(lines(), Strings({"exec MaxRoutes " + peerPath + " u32:8=300",
                              "exec MaxRoutesThreshold " + peerPath + " u32:60=70",
                              "exec MaxRoutesRestart " + peerPath + " u32:61=65537", "commit"}));
  Strings entries;
  for (const Vyr::TraceRecord& r : takenTraces())
    if (r.function.ends_with("::handleMaxRoutes")) entries.push_back(CorvexTest::messageOf(r.text));
  EXPECT_EQ(entries, Strings({"for group:g to 300"}));
}

// A value when present (0 included), else 0; never a reset. The traces are in
// the signature form.
TEST_F(PolicyLimitsTest, MaxAcceptedRoutesIsAlwaysAValue) {
  const auto peer = neighbor("10.0.0.1");
  // Zero together with the present flag checks that the handler looks at the flag and does not
  // take 0 for unset.
  peer->maxAcceptedRoutesIs(0);
  peer->maxAcceptedRoutesPresentIs(true);
  const auto reactor = admit(peer);
  lines();
  takenTraces();
  reactor->handleMaxAcceptedRoutes();
  // From here on the setters send by themselves: first 40, with the flag still set, then 0 once
  // the flag is cleared, although 40 remains stored. With the explicit call above that makes three
  // operations.
  peer->maxAcceptedRoutesIs(40);
  peer->maxAcceptedRoutesPresentIs(false);
  EXPECT_EQ(lines(), Strings({"exec max-accepted-routes " + peerPath + " u32:119=0", "commit",
                              "exec max-accepted-routes " + peerPath + " u32:119=40", "commit",
                              "exec max-accepted-routes " + peerPath + " u32:119=0", "commit"}));
  const std::string signature = "void Corvex::BgpConfigSm::VyrNeighborConfig::handleMaxAcceptedRoutes()";
  // The closing "reset config" message goes with an operation that carries the value 0, so this
  // trace must not be read as a reset of the tag.
  EXPECT_TRUE(inOrder(takenMessages(), {signature + " for 10.0.0.1 to 0", "Present in neighbor config",
                                        signature + " push config to NUV ", signature + " for 10.0.0.1 to 40",
                                        "Attribute not present", signature + " reset config "}));

  // A dynamic group follows the same value rule but sends under tag 117, where a neighbor uses
  // 119.
  const auto dynamic = group("g");
  dynamic->maxAcceptedRoutesIs(7);
  dynamic->maxAcceptedRoutesPresentIs(true);
  listenRange(dynamic, {"10.1.0.0/16"});
  const auto groupReactor = enter(dynamic);
  lines();
  groupReactor->handleMaxAcceptedRoutes();
  EXPECT_EQ(lines(), Strings({"exec max-accepted-routes " + groupPath + " u32:117=7", "commit"}));
}

}  // namespace
