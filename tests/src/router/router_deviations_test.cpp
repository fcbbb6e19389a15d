// The router-level handlers whose middle differs from the pattern: the
// tri-state switches with both defaults, the missing-policy actions, the
// default metric, the cluster id, FIB sync, redistribution of internal
// routes and the instance-level graceful-restart flag.
#include <gtest/gtest.h>

#include <string>

#include "router/router_values.h"
#include "router_fixture.h"

namespace {

using CorvexTest::RouterFixture;
using CorvexTest::Strings;
using Sm = Corvex::BgpConfigSm;

// Runs single handlers of a BGP instance and compares the exact daemon lines and traces they
// leave. The parameterised tests write a row's values on `own` and `config`, call take() to drop
// what those writes sent, run handlers through member pointers and compare the next take() with
// op(), which pairs an operation with its commit. Since take() also moves the traces into
// lastTraces, a trace check belongs after the take() that follows the run. The graceful-restart
// tests call the instance's setter instead, which does the sending itself.
Ip::TristateBool tri(uint32_t v) { return static_cast<Ip::TristateBool>(v); }

// --- Tri-state switches ----------------------------------------------------------------

struct TriStateCase {
  // Raw numbers, so that a row can go beyond the meaningful values: 0 is unset, 1 off, 2 on, and 7
  // counts as set and off.
  uint32_t own;
  uint32_t inherited;
  const char* ecmpFast;     // on when neither VRF sets it
  const char* ecmpTbOnAge;  // off when neither VRF sets it
};

// gtest prints the parameter with this when a case fails; without it the row would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const TriStateCase& c) {
  return os << "own " << c.own << ", default VRF " << c.inherited;
}

class TriStates : public RouterFixture, public testing::WithParamInterface<TriStateCase> {};

// Two handlers with opposite defaults share each row, so the all-unset row tells them apart:
// EcmpFast sends 1 and EcmpTbOnAge sends 0. In the other rows both must agree.
TEST_P(TriStates, OwnThenDefaultVrfThenTheHandlersDefault) {
  const TriStateCase& c = GetParam();
  own->ecmpFastIs(tri(c.own));
  own->ecmpTbOnAgeIs(tri(c.own));
  config->ecmpFastIs(tri(c.inherited));
  config->ecmpTbOnAgeIs(tri(c.inherited));
  take();
  run(&Sm::handleEcmpFast);
  run(&Sm::handleEcmpTbOnAge);
  // The number after the bar is the handler's default and stays the same whatever is sent: an own
  // value of 1 gives "flag:63=0|1".
  Strings expected = op("EcmpFast", std::string("flag:63=") + c.ecmpFast + "|1");
  for (const std::string& line : op("EcmpTbOnAge", std::string("flag:15=") + c.ecmpTbOnAge + "|0"))
    expected.push_back(line);
  EXPECT_EQ(take(), expected);
}

// The last row shows that an unknown inherited number is not taken for unset: with 0 and 7
// EcmpFast sends 0, although its default is 1.
INSTANTIATE_TEST_SUITE_P(Cases, TriStates,
                         testing::Values(TriStateCase{0, 0, "1", "0"},  // both unset: the defaults
                                         TriStateCase{2, 1, "1", "1"},  // own on
                                         TriStateCase{1, 2, "0", "0"},  // own off over the default VRF's on
                                         TriStateCase{7, 2, "0", "0"},  // any other own value is off
                                         TriStateCase{0, 2, "1", "1"},  // inherited on
                                         TriStateCase{0, 1, "0", "0"},  // inherited off
                                         TriStateCase{0, 7, "0", "0"}),
                         [](const auto& info) {
                           return "Own" + std::to_string(info.param.own) + "Default" +
                                  std::to_string(info.param.inherited);
                         });

// --- Missing-policy actions ---------------------------------------------------------

TEST(NuvPolicyAction, MapsTwoAndThreeAndEverythingElseToZero) {
  // Only 2 and 3 have codes of their own, 1 and 2. The neighbours 1 and 4 and the largest 32-bit
  // value check that nothing is shifted or clamped into them.
  const struct {
    uint32_t action;
    uint32_t code;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Corvex::nuvPolicyAction(static_cast<Routing::Bgp::PolicyActionType>(c.action)), c.code)
        << c.action;
}

// `own` and `inherited` are action numbers, `sent` is the code after nuvPolicyAction(). Action 0
// is unset and lets the default VRF decide; action 1 is set, though it maps to code 0 as well.
struct PolicyCase {
  uint32_t own;
  uint32_t inherited;
  uint32_t sent;
};

class MissingPolicyActions : public RouterFixture, public testing::WithParamInterface<PolicyCase> {};

TEST_P(MissingPolicyActions, ThisVrfsActionStopsTheInheritance) {
  const PolicyCase& c = GetParam();
  // Both directions get the same action, so one row checks both handlers; their operations differ
  // in name and in id, 80 for in and 81 for out.
  own->missingPolicyActionInIs(static_cast<Routing::Bgp::PolicyActionType>(c.own));
  own->missingPolicyActionOutIs(static_cast<Routing::Bgp::PolicyActionType>(c.own));
  config->missingPolicyActionInIs(static_cast<Routing::Bgp::PolicyActionType>(c.inherited));
  config->missingPolicyActionOutIs(static_cast<Routing::Bgp::PolicyActionType>(c.inherited));
  take();
  run(&Sm::handleMissingPolicyActionIn);
  run(&Sm::handleMissingPolicyActionOut);
  Strings expected = op("MissingPolicyActionIn", "u32:80=" + std::to_string(c.sent) + "|0");
  for (const std::string& line : op("MissingPolicyActionOut", "u32:81=" + std::to_string(c.sent) + "|0"))
    expected.push_back(line);
  EXPECT_EQ(take(), expected);
}

// Own 1 over default 2 is the telling row: it sends 0, where inheriting would have sent 1. Own 0
// over default 3 does inherit and sends 2, and an inherited 5 falls to 0.
INSTANTIATE_TEST_SUITE_P(Cases, MissingPolicyActions,
                         testing::Values(PolicyCase{0, 3, 2}, PolicyCase{1, 2, 0}, PolicyCase{0, 0, 0},
                                         PolicyCase{2, 3, 1}, PolicyCase{3, 0, 2}, PolicyCase{0, 5, 0}),
                         [](const auto& info) {
                           return "Own" + std::to_string(info.param.own) + "Default" +
                                  std::to_string(info.param.inherited);
                         });

// Both handlers pass through one shared body. Its trace holds the full signature with no separator
// before "for VRF", and the operation name at its end tells which direction ran. The AS check lies
// in front of that body, which the direct call below shows.
TEST_F(RouterFixture, TheMissingPolicyBodyTracesInSignatureFormAndHasNoGuard) {
  run(&Sm::handleMissingPolicyActionIn);
  // The returned lines are of no interest here; the call is needed to move the traces into
  // lastTraces.
  take();
  EXPECT_EQ(lastTraces, Strings({"void Corvex::BgpConfigSm::handleMissingPolicyAction(const Vyr::String8&, "
                                 "Routing::Bgp::PolicyActionType, Routing::Bgp::PolicyActionType, uint32_t)"
                                 "for VRF red MissingPolicyActionIn"}));
  withoutAs();
  run(&Sm::handleMissingPolicyActionOut);
  EXPECT_EQ(take(), Strings());
  // Called directly, the body sends even with no AS in either VRF. Own action 3 becomes code 2 and
  // goes out under the id given as last argument, 81.
  instance->handleMissingPolicyAction("MissingPolicyActionOut",
                                      static_cast<Routing::Bgp::PolicyActionType>(3),
                                      Routing::Bgp::policyActionUnset, 81);
  EXPECT_EQ(take(), op("MissingPolicyActionOut", "u32:81=2|0"));
}

// --- Default metric, cluster id, FIB sync -----------------------------------------------

struct MetricCase {
  const char* label;
  bool ownPresent;
  bool inheritedPresent;
  // "u32:8=N" when either VRF has its present flag, "reset:8" when neither has; the second trace
  // appears only in the first case.
  const char* values;
  Strings traces;
};

std::ostream& operator<<(std::ostream& os, const MetricCase& c) { return os << c.label; }

class DefaultMetric : public RouterFixture, public testing::WithParamInterface<MetricCase> {};

TEST_P(DefaultMetric, ByThePresentFlagsElseAReset) {
  const MetricCase& c = GetParam();
  // 0 is a valid metric, so the flag and not the number decides. With the flag the 0 is sent;
  // without it the 50 of the default VRF is used, and only if that one has its own flag.
  own->defaultMetricIs(0);
  own->defaultMetricPresentIs(c.ownPresent);
  config->defaultMetricIs(50);
  config->defaultMetricPresentIs(c.inheritedPresent);
  take();
  run(&Sm::handleDefaultMetric);
  EXPECT_EQ(take(), op("BgpDefaultMetric", c.values));
  EXPECT_EQ(lastTraces, c.traces);
}

const std::string kMetricEntry = "Corvex::BgpConfigSm::handleDefaultMetric: for VRF red";
const std::string kMetricSet = "Corvex::BgpConfigSm::handleDefaultMetric: setting defaultMetric to ";

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultMetric,
    testing::Values(MetricCase{"OwnZero", true, true, "u32:8=0", {kMetricEntry, kMetricSet + "0"}},
                    MetricCase{"Inherited", false, true, "u32:8=50", {kMetricEntry, kMetricSet + "50"}},
                    MetricCase{"Neither", false, false, "reset:8", {kMetricEntry}}),
    [](const testing::TestParamInfo<MetricCase>& info) { return info.param.label; });

TEST_F(RouterFixture, TheClusterIdIsSentAsItStandsFromThisVrfOnly) {
  config->bgpClusterIdIs(Kavel::IpAddr::fromString("9.9.9.9"));
  take();
  run(&Sm::handleBgpClusterId);
  EXPECT_EQ(take(), op("BgpClusterId", "ip4:7=0.0.0.0"));
  own->bgpClusterIdIs(Kavel::IpAddr::fromString("1.2.3.4"));
  take();
  run(&Sm::handleBgpClusterId);
  EXPECT_EQ(take(), op("BgpClusterId", "ip4:7=1.2.3.4"));
}

TEST_F(RouterFixture, FibSyncSendsBothPartsAndTracesEvenWithoutAnAs) {
  // The two configurations differ in both parts, so a part taken from the default VRF would show
  // as 0 or 3. Both parts travel in one operation, under a single commit.
  own->fibSyncIs(Routing::Bgp::FibSync{true, 7});
  config->fibSyncIs(Routing::Bgp::FibSync{false, 3});
  take();
  run(&Sm::handleFibSync);
  EXPECT_EQ(take(), op("FibSync", "flag:50=1 u32:53=7"));

  withoutAs();
  // The entry trace comes before the AS check in this handler, so it remains although no line is
  // sent.
  run(&Sm::handleFibSync);
  EXPECT_EQ(take(), Strings());
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleFibSync: for VRF red"}));
}

// --- Redistribution of internal routes ---------------------------------------------------

struct RedistCase {
  const char* label;
  // A member pointer lets the general, the IPv4 and the IPv6 handler share one test body.
  void (Sm::*handler)();
  uint32_t state;
  Strings lines;  // values of each "BgpRedistInternal" operation, in order
};

std::ostream& operator<<(std::ostream& os, const RedistCase& c) { return os << c.label; }

class RedistInternal : public RouterFixture, public testing::WithParamInterface<RedistCase> {};

// The unset rows expect no line at all, not even a default, while the default VRF has all three
// attributes enabled. State 5 is set but not 1 and therefore sends 0.
TEST_P(RedistInternal, UnsetSendsNothingOneIsOnAnyOtherOff) {
  const RedistCase& c = GetParam();
  const auto state = static_cast<Routing::Bgp::RedistInternalState>(c.state);
  // All three attributes get the row's state, so the body need not know which of them the handler
  // reads.
  own->bgpRedistInternalIs(state);
  own->bgpRedistInternalAfV4Is(state);
  own->bgpRedistInternalAfV6Is(state);
  // Nothing is inherited.
  config->bgpRedistInternalIs(Routing::Bgp::redistInternalEnabled);
  config->bgpRedistInternalAfV4Is(Routing::Bgp::redistInternalEnabled);
  config->bgpRedistInternalAfV6Is(Routing::Bgp::redistInternalEnabled);
  take();
  run(c.handler);
  Strings expected;
  // Each string stands for an operation with its own commit: two strings give four lines, and an
  // empty list leaves nothing expected.
  for (const std::string& values : c.lines)
    for (const std::string& line : op("BgpRedistInternal", values)) expected.push_back(line);
  EXPECT_EQ(take(), expected);
}

// The general handler sends id 42 and then id 43, the two that the IPv4 and the IPv6 handler send
// singly. The default after the bar stays 1 even when 0 is sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedistInternal,
    testing::Values(RedistCase{"GeneralUnset", &Sm::handleBgpRedistInternal, 0, {}},
                    RedistCase{"GeneralOn", &Sm::handleBgpRedistInternal, 1, {"flag:42=1|1", "flag:43=1|1"}},
                    RedistCase{"GeneralOff", &Sm::handleBgpRedistInternal, 2, {"flag:42=0|1", "flag:43=0|1"}},
                    RedistCase{"V4On", &Sm::handleBgpRedistInternalAfV4, 1, {"flag:42=1|1"}},
                    RedistCase{"V4Unset", &Sm::handleBgpRedistInternalAfV4, 0, {}},
                    RedistCase{"V6OtherIsOff", &Sm::handleBgpRedistInternalAfV6, 5, {"flag:43=0|1"}}),
    [](const testing::TestParamInfo<RedistCase>& info) { return info.param.label; });

// The common body runs once for each of the two ids, so its pair of traces appears twice. It
// reports the raw state, 2, beside the flag derived from it, 0.
TEST_F(RouterFixture, RedistInternalTracesTheStateAndWhatItSends) {
  own->bgpRedistInternalIs(static_cast<Routing::Bgp::RedistInternalState>(2));
  take();
  run(&Sm::handleBgpRedistInternal);
  take();
  const std::string common = "Corvex::BgpConfigSm::handleBgpRedistInternalCommon: ";
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleBgpRedistInternal: for VRF red",
                                 common + "for VRF red State: 2", common + "Enabled: 0",
                                 common + "for VRF red State: 2", common + "Enabled: 0"}));
}

// --- Graceful-restart count -----------------------------------------------------------------

TEST_F(RouterFixture, EveryChangeOfTheGracefulRestartCountSendsTheFlag) {
  // The instance already holds 0, so this is no change and nothing goes out.
  instance->numGrPeersCfgedIs(0);
  EXPECT_EQ(take(), Strings()) << "the stored count";
  instance->numGrPeersCfgedIs(1);
  EXPECT_EQ(take(), op("GlobalGracefulRestart", "flag:64=1|0"));
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleNumGrPeersConfigured:"}));
  // The flag is 1 before and after, yet it is sent again: the comparison is on the count, not on
  // the flag derived from it.
  instance->numGrPeersCfgedIs(2);
  EXPECT_EQ(take(), op("GlobalGracefulRestart", "flag:64=1|0"));
  instance->numGrPeersCfgedIs(2);
  EXPECT_EQ(take(), Strings());
  instance->numGrPeersCfgedIs(1);
  EXPECT_EQ(take(), op("GlobalGracefulRestart", "flag:64=1|0"));
  // Only a count of 0 turns the flag off; the step from 2 to 1 above still sent 1.
  instance->numGrPeersCfgedIs(0);
  EXPECT_EQ(take(), op("GlobalGracefulRestart", "flag:64=0|0"));
}

// Here the AS check comes before the trace as well as the sending, unlike in handleFibSync. The
// count itself must still be kept.
TEST_F(RouterFixture, WithoutAnAsTheGracefulRestartCountIsStoredAndNothingSent) {
  withoutAs();
  instance->numGrPeersCfgedIs(3);
  EXPECT_EQ(take(), Strings());
  EXPECT_EQ(lastTraces, Strings());
  EXPECT_EQ(instance->numGrPeersCfged(), 3u);
}

}  // namespace
