// The router-level value handlers that follow the handler pattern, one row
// each: the value sent when neither VRF sets the attribute (the handler's
// constant, with its default argument), when only the default VRF sets it
// (inherited, for the rules that inherit), when this VRF sets it too (its
// own value wins), and nothing at all without an AS. The own run also checks
// the entry message and a row's second trace.
#include <gtest/gtest.h>

#include <string>

#include "router_fixture.h"

namespace {

using CorvexTest::RouterFixture;
using CorvexTest::Strings;
using Config = Routing::Bgp::Config;
using Sm = Corvex::BgpConfigSm;

// Puts many BGP handlers through one test body, driven by a table. A row holds the handler, two
// functions that write its attribute and the value strings expected at each stage; RouterRows runs
// the handler with nothing written, then with the default VRF's value, then with this VRF's value
// on top, and last without an AS. The stages build on each other and nothing is undone between
// them, so their order matters. The single tests at the end cover what a row can't express:
// infinite and out-of-range timers, a distance without its flag, and instances with another or no
// default configuration.
struct RowCase {
  const char* label;
  void (Sm::*handler)();
  const char* operation;
  void (*setDefault)(Config&);  // the default VRF's value
  void (*setOwn)(Config&);      // this VRF's value
  const char* unset;            // neither VRF sets it
  const char* inherited;        // only the default VRF sets it
  const char* own;              // both set it
  Strings ownTraces;
};

// The label stands for the whole row in gtest's failure output, which would otherwise dump the
// pointers as bytes.
std::ostream& operator<<(std::ostream& os, const RowCase& c) { return os << c.label; }

// Must stay above kRows: the helpers below read it while that array is being initialised, and
// objects of one source file are initialised in the order of their definitions.
const std::string kFn = "Corvex::BgpConfigSm::";
// The single trace of a handler with the common prefix, as the fixture's sink joins it:
// "Corvex::BgpConfigSm::handleHoldTime: for VRF red".
Strings entry(const char* handler, const std::string& message) { return {kFn + handler + ": " + message}; }
// For handlers that also trace the value they are about to set. Both texts carry the same function
// name, and the entry message has to come first.
Strings entryAnd(const char* handler, const std::string& message, const std::string& second) {
  return {kFn + handler + ": " + message, kFn + handler + ": " + second};
}
// For handlers that trace an empty message: the sink then writes the colon without a space after
// it, so entry() with an empty text would not match.
Strings bare(const char* handler) { return {kFn + handler + ":"}; }
// The rows use 1 for off and 2 for on; 0, which no row writes, is the unset state.
Ip::TristateBool tri(uint32_t v) { return static_cast<Ip::TristateBool>(v); }

// The writers capture nothing, which lets them convert to the plain function pointers of RowCase.
// Zero is a value like any other for timers and counts: GrStalepathTime's own 0 is sent although
// the default VRF has 400, and so is ListenLimit's 0 over 500. Timers lose their fraction without
// rounding, so 2.9 becomes 2. In the rows for this VRF's values alone, the inherited string
// repeats the unset one. EcmpFast gives the default VRF the opposite of its constant, so that
// inheriting shows: constant 1, inherited 0.
const RowCase kRows[] = {
    // --- Timers: whole seconds, truncated.
    {"KeepaliveTime", &Sm::handleKeepaliveTime, "KeepaliveTime", [](Config& c) { c.keepaliveTimeIs(90.5); },
     [](Config& c) { c.keepaliveTimeIs(2.9); }, "u32:20=60|60", "u32:20=90|60", "u32:20=2|60",
     entry("handleKeepaliveTime", "for VRF red")},
    {"HoldTime", &Sm::handleHoldTime, "HoldTime", [](Config& c) { c.holdTimeIs(90); },
     [](Config& c) { c.holdTimeIs(30); }, "u32:19=180|180", "u32:19=90|180", "u32:19=30|180",
     entry("handleHoldTime", "for VRF red")},
    {"GrRestartTime", &Sm::handleGrRestartTime, "GrRestartTime", [](Config& c) { c.grRestartTimeIs(120); },
     [](Config& c) { c.grRestartTimeIs(45.5); }, "u32:23=300|300", "u32:23=120|300", "u32:23=45|300",
     entry("handleGrRestartTime", "Restart time: 45.5 for VRF red")},
    {"GrStalepathTime", &Sm::handleGrStalepathTime, "GrStalepathTime",
     [](Config& c) { c.grStalepathTimeIs(400); }, [](Config& c) { c.grStalepathTimeIs(0); }, "u32:44=300|300",
     "u32:44=400|300", "u32:44=0|300", entry("handleGrStalepathTime", "Stalepath time: 0 for VRF red")},
    {"ConvergenceTime", &Sm::handleConvergenceTime, "BgpConvergenceTime",
     [](Config& c) { c.convergenceTimeIs(100); }, [](Config& c) { c.convergenceTimeIs(200); },
     "u32:46=300|300", "u32:46=100|300", "u32:46=200|300",
     entry("handleConvergenceTime", "Convergence time: 200 for VRF red")},
    {"ConvergenceIdlePeerTime", &Sm::handleConvergenceIdlePeerTime, "BgpConvergenceTime",
     [](Config& c) { c.convergenceIdlePeerTimeIs(10); }, [](Config& c) { c.convergenceIdlePeerTimeIs(20); },
     "u32:47=90|90", "u32:47=10|90", "u32:47=20|90",
     entry("handleConvergenceIdlePeerTime", "Convergence idle peer time: 20 for VRF red")},
    {"PeerMacResolutionTimeout", &Sm::handlePeerMacResolutionTimeout, "BgpPeerMacResolutionTime",
     [](Config& c) { c.peerMacResolutionTimeoutIs(5); },
     [](Config& c) { c.peerMacResolutionTimeoutIs(12.7); }, "u32:49=0|0", "u32:49=5|0", "u32:49=12|0",
     entryAnd("handlePeerMacResolutionTimeout", "Peer MAC resolution time: 12.7 for VRF red",
              "setting macResTimeout to 12")},
    // --- Count: its constant goes with default argument 0.
    {"ListenLimit", &Sm::handleListenLimit, "BgpListenLimit", [](Config& c) { c.listenLimitIs(500); },
     [](Config& c) { c.listenLimitIs(0); }, "u32:37=1000|0", "u32:37=500|0", "u32:37=0|0",
     entry("handleListenLimit", "for VRF red")},
    // --- Distances: the default VRF's value counts without its present flag.
    {"InternalDistance", &Sm::handleInternalDistance, "InternalDistance",
     [](Config& c) { c.internalDistanceIs(150); },
     [](Config& c) {
       c.internalDistanceIs(20);
       // This VRF's distance needs the flag; without it the 20 would be passed over and the
       // default VRF's 150 sent.
       c.internalDistancePresentIs(true);
     },
     "u32:33=0|200", "u32:33=150|200", "u32:33=20|200",
     entry("handleInternalDistance", "for VRF red Internal Distance")},
    {"ExternalDistance", &Sm::handleExternalDistance, "ExternalDistance",
     [](Config& c) { c.externalDistanceIs(150); },
     [](Config& c) {
       // The writer for the default VRF sets no flag, and its 150 is expected all the same; only
       // this one sets both.
       c.externalDistanceIs(20);
       c.externalDistancePresentIs(true);
     },
     "u32:32=0|200", "u32:32=150|200", "u32:32=20|200",
     entry("handleExternalDistance", "for VRF red External distance")},
    {"LocalDistance", &Sm::handleLocalDistance, "LocalDistance", [](Config& c) { c.localDistanceIs(150); },
     [](Config& c) {
       c.localDistanceIs(20);
       // The value and its flag are separate attributes, so writing the 20 alone would not mark it
       // as present.
       c.localDistancePresentIs(true);
     },
     "u32:34=0|200", "u32:34=150|200", "u32:34=20|200",
     entry("handleLocalDistance", "for VRF red Local distance")},
    // --- This VRF's values alone.
    {"ReflectedRouteAttr", &Sm::handleReflectedRouteAttr, "ReflectedRouteAttr",
     [](Config& c) { c.reflectedRouteAttrIs(static_cast<Routing::Bgp::ReflectedRouteAttr>(3)); },
     [](Config& c) { c.reflectedRouteAttrIs(static_cast<Routing::Bgp::ReflectedRouteAttr>(2)); },
     "u32:57=0|0", "u32:57=0|0", "u32:57=2|0", entry("handleReflectedRouteAttr", "for VRF red")},
    {"LuFibInstall",
     &Sm::handleLuFibInstall,
     "LuFibInstall",
     [](Config& c) { c.luFibInstallIs(true); },
     [](Config& c) { c.luFibInstallIs(true); },
     "flag:78=0|0",
     "flag:78=0|0",
     "flag:78=1|0",
     {"void Corvex::BgpConfigSm::handleLuFibInstall()for VRF red"}},
    {"PicIPv4Uni", &Sm::handlePicIPv4Uni, "PicIPv4Uni", [](Config& c) { c.picIPv4UniIs(true); },
     [](Config& c) { c.picIPv4UniIs(true); }, "flag:58=0|0", "flag:58=0|0", "flag:58=1|0",
     entry("handlePicIPv4Uni", "for VRF red")},
    {"PicIPv6Uni", &Sm::handlePicIPv6Uni, "PicIPv6Uni", [](Config& c) { c.picIPv6UniIs(true); },
     [](Config& c) { c.picIPv6UniIs(true); }, "flag:59=0|0", "flag:59=0|0", "flag:59=1|0",
     entry("handlePicIPv6Uni", "for VRF red")},
    {"RRDisabled", &Sm::handleRRDisabled, "RRDisabled", [](Config& c) { c.rrDisabledIs(true); },
     [](Config& c) { c.rrDisabledIs(true); }, "flag:38=0|0", "flag:38=0|0", "flag:38=1|0",
     entry("handleRRDisabled", "for VRF red")},
    // --- Tri-states: the default VRF's on (off) is overridden by this VRF's off (on).
    {"AsPathCmpIncNh", &Sm::handleAsPathCmpIncNh, "AsPathCmpIncNh",
     [](Config& c) { c.asPathCmpIncNhIs(tri(2)); }, [](Config& c) { c.asPathCmpIncNhIs(tri(1)); },
     "flag:41=0|0", "flag:41=1|0", "flag:41=0|0", entry("handleAsPathCmpIncNh", "for VRF red")},
    {"EcmpFast", &Sm::handleEcmpFast, "EcmpFast", [](Config& c) { c.ecmpFastIs(tri(1)); },
     [](Config& c) { c.ecmpFastIs(tri(2)); }, "flag:63=1|1", "flag:63=0|1", "flag:63=1|1",
     entry("handleEcmpFast", "for VRF red")},
    {"EcmpTbOnAge", &Sm::handleEcmpTbOnAge, "EcmpTbOnAge", [](Config& c) { c.ecmpTbOnAgeIs(tri(2)); },
     [](Config& c) { c.ecmpTbOnAgeIs(tri(1)); }, "flag:15=0|0", "flag:15=1|0", "flag:15=0|0",
     entry("handleEcmpTbOnAge", "for VRF red")},
    {"EcmpTbOnRouterId", &Sm::handleEcmpTbOnRouterId, "EcmpTbOnRouterId",
     [](Config& c) { c.ecmpTbOnRouterIdIs(tri(2)); }, [](Config& c) { c.ecmpTbOnRouterIdIs(tri(1)); },
     "flag:11=0|0", "flag:11=1|0", "flag:11=0|0", entry("handleEcmpTbOnRouterId", "for VRF red")},
    {"EcmpTbOnOrigId", &Sm::handleEcmpTbOnOrigId, "EcmpTbOnOrigId",
     [](Config& c) { c.ecmpTbOnOrigIdIs(tri(2)); }, [](Config& c) { c.ecmpTbOnOrigIdIs(tri(1)); },
     "flag:29=0|0", "flag:29=1|0", "flag:29=0|0", entry("handleEcmpTbOnOrigId", "for VRF red")},
    {"EcmpTbOnClusterListLen", &Sm::handleEcmpTbOnClusterListLen, "EcmpTbOnClusterListLen",
     [](Config& c) { c.ecmpTbOnClusterListLenIs(tri(2)); },
     [](Config& c) { c.ecmpTbOnClusterListLenIs(tri(1)); }, "flag:28=0|0", "flag:28=1|0", "flag:28=0|0",
     entry("handleEcmpTbOnClusterListLen", "for VRF red")},
    {"AdvertiseInactive", &Sm::handleAdvertiseInactive, "AdvertiseInactive",
     [](Config& c) { c.advertiseInactiveIs(tri(2)); }, [](Config& c) { c.advertiseInactiveIs(tri(1)); },
     "flag:60=0|0", "flag:60=1|0", "flag:60=0|0", entry("handleAdvertiseInactive", "for VRF red")},
    {"ConvergenceNoSync", &Sm::handleConvergenceNoSync, "ConvergenceNoSync",
     [](Config& c) { c.convergenceNoSyncIs(tri(1)); }, [](Config& c) { c.convergenceNoSyncIs(tri(2)); },
     "flag:48=1|1", "flag:48=0|1", "flag:48=1|1", entry("handleConvergenceNoSync", "for VRF red")},
    {"AlwaysCompareMed", &Sm::handleAlwaysCompareMed, "AlwaysCompareMed",
     [](Config& c) { c.alwaysCompareMedIs(tri(2)); }, [](Config& c) { c.alwaysCompareMedIs(tri(1)); },
     "flag:1=0|0", "flag:1=1|0", "flag:1=0|0", bare("handleAlwaysCompareMed")},
    {"MedMissingAsWorst", &Sm::handleMedMissingAsWorst, "MedMissingAsWorst",
     [](Config& c) { c.medMissingAsWorstIs(tri(2)); }, [](Config& c) { c.medMissingAsWorstIs(tri(1)); },
     "flag:5=0|0", "flag:5=1|0", "flag:5=0|0", bare("handleMedMissingAsWorst")},
    {"MedConfed", &Sm::handleMedConfed, "MedConfed", [](Config& c) { c.medConfedIs(tri(2)); },
     [](Config& c) { c.medConfedIs(tri(1)); }, "flag:12=0|0", "flag:12=1|0", "flag:12=0|0",
     bare("handleMedConfed")},
    {"MedConfedMissingAsWorst", &Sm::handleMedConfedMissingAsWorst, "MedConfedMissingAsWorst",
     [](Config& c) { c.medConfedMissingAsWorstIs(tri(2)); },
     [](Config& c) { c.medConfedMissingAsWorstIs(tri(1)); }, "flag:54=0|0", "flag:54=1|0", "flag:54=0|0",
     bare("handleMedConfedMissingAsWorst")},
    {"AsPathMultiPathRelax", &Sm::handleAsPathMultiPathRelax, "AsPathMultiPathRelax",
     [](Config& c) { c.asPathMultiPathRelaxIs(tri(2)); }, [](Config& c) { c.asPathMultiPathRelaxIs(tri(1)); },
     "flag:56=1|1", "flag:56=1|1", "flag:56=0|1",
     entryAnd("handleAsPathMultiPathRelax", "as path multipath relax : 1 for VRF red",
              "setting asPathMultiPathRelax to 0")},
    {"IgnoreAsPathLen",
     &Sm::handleIgnoreAsPathLen,
     "IgnoreAsPathLen",
     [](Config& c) { c.ignoreAsPathLenIs(tri(1)); },
     [](Config& c) { c.ignoreAsPathLenIs(tri(2)); },
     "flag:10=0|0",
     "flag:10=0|0",
     "flag:10=1|0",
     {"void Corvex::BgpConfigSm::handleIgnoreAsPathLen()bestpath as path ignore : 2 for VRF red",
      "void Corvex::BgpConfigSm::handleIgnoreAsPathLen() setting ignoreAsPathLen to  1"}},
};

// gtest makes a new fixture object for each row, so no row sees the attributes or the instance
// another one left behind.
class RouterRows : public RouterFixture, public testing::WithParamInterface<RowCase> {};

// Four runs of the same handler on one pair of configurations. For HoldTime they give 180, then 90
// from the default VRF, then 30 from this one, then no line.
TEST_P(RouterRows, ConstantInheritedOwnAndNothingWithoutAs) {
  const RowCase& c = GetParam();
  // No take() is needed before this first run, since SetUp() ends with one.
  run(c.handler);
  // The distance rows expect 0 here, not their constant 200: the default VRF's configuration
  // exists, and the 0 stored in it counts even without a flag.
  EXPECT_EQ(take(), op(c.operation, c.unset)) << "neither VRF sets it";

  c.setDefault(*config);
  // Drops what the instance sent by itself in answer to the write, so that the explicit run is the
  // only source of the lines compared next.
  take();
  run(c.handler);
  EXPECT_EQ(take(), op(c.operation, c.inherited)) << "the default VRF sets it";

  // The default VRF's value stays in place, so this stage shows which of the two wins and not
  // merely that an own value is read.
  c.setOwn(*own);
  take();
  run(c.handler);
  EXPECT_EQ(take(), op(c.operation, c.own)) << "both set it";
  // These are the traces of the third run alone, moved here by the take() in the comparison above;
  // another take() in between would replace them. Some messages quote this VRF's value, such as
  // "Restart time: 45.5" where 45 is sent.
  EXPECT_EQ(lastTraces, c.ownTraces);

  // Both VRFs keep the attributes written above and lose only their AS numbers, so the silence
  // that follows is due to the AS and not to unset values.
  withoutAs();
  run(c.handler);
  EXPECT_EQ(take(), Strings()) << "without an AS";
  // In these handlers the AS check comes before the entry trace, so not even that is left.
  EXPECT_EQ(lastTraces, Strings());
}

// The label becomes the end of the test's name. gtest requires such names to be unique and made of
// letters, digits and underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Table, RouterRows, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<RowCase>& info) { return info.param.label; });

// --- Timers and distances beyond the table ------------------------------------------

TEST_F(RouterFixture, AnUnsetTimerShowsAsInfinityInItsMessage) {
  // An unset timer is stored as infinity. The message prints it as it is, while the value sent in
  // that state is the constant, 300 in the table.
  run(&Sm::handleGrRestartTime);
  take();
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleGrRestartTime: Restart time: inf for VRF red"}));
}

// A timer goes out as an unsigned 32-bit number, so the double is limited at both ends before it
// is converted; converting an out-of-range double directly would be undefined in C++.
TEST_F(RouterFixture, ATimerBeyondTheCountsRangeIsHeldToIt) {
  // Far above the largest count: it is held to 4294967295, that is 2^32 - 1.
  own->holdTimeIs(1e12);
  // A negative time counts as set. It is inherited, since this VRF has none, and held to 0 instead
  // of giving way to the constant 60.
  config->keepaliveTimeIs(-5);
  take();
  run(&Sm::handleHoldTime);
  run(&Sm::handleKeepaliveTime);
  const Strings expected = {"exec HoldTime " + CorvexTest::kRedPath + " u32:19=4294967295|180", "commit",
                            "exec KeepaliveTime " + CorvexTest::kRedPath + " u32:20=0|60", "commit"};
  EXPECT_EQ(take(), expected);
}

// A value of this VRF without its present flag does not count; the default
// VRF's value does, flag or not.
TEST_F(RouterFixture, ADistanceCountsOnlyWithThisVrfsPresentFlag) {
  // Written without its flag on purpose: the 20 must not appear in the line below.
  own->internalDistanceIs(20);
  config->internalDistanceIs(120);
  // Even an explicit false does not exclude the default VRF's value, so 120 is sent and not the
  // constant 200.
  config->internalDistancePresentIs(false);
  take();
  run(&Sm::handleInternalDistance);
  EXPECT_EQ(take(), op("InternalDistance", "u32:33=120|200"));
}

// The default VRF's own instance reads its configuration twice: an unset
// value gives the constant.
TEST_F(RouterFixture, TheDefaultVrfsOwnInstanceFallsBackToTheConstant) {
  // This instance belongs to the default VRF, so the AS it needs in order to send is the one in
  // `config`; it is set before the instance is built.
  config->asNumberIs(65000);
  // run() acts on whatever `instance` holds, so from here on the handlers are those of the default
  // VRF.
  instance = buildDefault();
  take();
  run(&Sm::handleHoldTime);
  // The lines are spelled out because op() would put in red's path; the default VRF's path has no
  // VRF elements.
  EXPECT_EQ(take(), Strings({"exec HoldTime [/2304] u32:19=180|180", "commit"}));
  // One write is enough, since this configuration serves as both the own and the inherited one: 75
  // replaces the constant 180.
  config->holdTimeIs(75);
  take();
  run(&Sm::handleHoldTime);
  EXPECT_EQ(take(), Strings({"exec HoldTime [/2304] u32:19=75|180", "commit"}));
}

// Without the default VRF's configuration its values read as unset.
TEST_F(RouterFixture, WithoutTheDefaultVrfsConfigurationTheConstantIsSent) {
  // Calls the factory directly in order to pass null for the default VRF's configuration. `own`
  // still has AS 65001 from SetUp(), so the handlers get past their AS check and send.
  instance = Sm::BgpConfigSmIs("red", ipStatus, ip6Status, nullptr, own, routingStatus, routing6Status,
                               routingHwStatus, nullptr, relay, nullptr, routingConfig, routing6Config,
                               bgpProfileDir, defaultBgpProfile, bgpExportConfig, aclConfig, aclHwConfig,
                               aclStatus, aclStatusDpDir, asnConfig);
  // Building an instance sends lines of its own; they are dropped before the three runs.
  take();
  run(&Sm::handleHoldTime);
  run(&Sm::handleEcmpFast);
  run(&Sm::handleInternalDistance);
  const Strings expected = {"exec HoldTime " + CorvexTest::kRedPath + " u32:19=180|180",
                            "commit",
                            "exec EcmpFast " + CorvexTest::kRedPath + " flag:63=1|1",
                            "commit",
                            "exec InternalDistance " + CorvexTest::kRedPath + " u32:33=200|200",
                            "commit"};
  // InternalDistance sends 200 here but 0 in the table's unset stage: with no configuration object
  // there is no stored 0 to inherit, so the constant applies. HoldTime and EcmpFast send the same
  // as when the object exists with nothing set.
  EXPECT_EQ(take(), expected);
}

}  // namespace
