// Multipath limits: the UCMP bound, maximum paths and maximum ECMP within
// and beyond the hardware limits, the UCMP settings, the hardware handlers,
// the two pattern rows and the FEC thresholds.
#include "router/multipath.h"

#include <gtest/gtest.h>

#include <string>

#include "router_fixture.h"

namespace {

using CorvexTest::RouterFixture;
using CorvexTest::Strings;
using Sm = Corvex::BgpConfigSm;

// --- The UCMP bound -------------------------------------------------------------------

struct BoundCase {
  // The first four are the arguments of bgpComputeMaxUcmp in order, the last is its result. The
  // printer below leaves out the result, which the failed comparison shows anyway.
  uint32_t hardware, lower, upper, requested, expected;
};

std::ostream& operator<<(std::ostream& os, const BoundCase& c) {
  return os << "(" << c.hardware << ", " << c.lower << ", " << c.upper << ", " << c.requested << ")";
}

class ComputeMaxUcmp : public testing::TestWithParam<BoundCase> {};

TEST_P(ComputeMaxUcmp, BoundsTheRequest) {
  const BoundCase& c = GetParam();
  EXPECT_EQ(Corvex::bgpComputeMaxUcmp(c.hardware, c.lower, c.upper, c.requested), c.expected);
}

// The ceiling is the smaller of hardware and upper, where hardware 0 means no hardware limit. A
// request from lower up to the ceiling is kept; anything else gives the ceiling, even a request
// that is too low. So (4, 2, 8, 3) gives 3, while (4, 2, 8, 1) gives 4 and not 2.
INSTANTIATE_TEST_SUITE_P(Cases, ComputeMaxUcmp,
                         testing::Values(BoundCase{0, 2, 8, 4, 4}, BoundCase{0, 2, 8, 10, 8},
                                         BoundCase{0, 2, 8, 1, 8}, BoundCase{4, 2, 8, 6, 4},
                                         BoundCase{4, 2, 8, 3, 3}, BoundCase{4, 2, 8, 1, 4},
                                         BoundCase{16, 2, 8, 12, 8}, BoundCase{4, 2, 8, 0, 4},
                                         // unsigned: all ones is above every bound
                                         BoundCase{0, 2, 8, 0xFFFFFFFF, 8}, BoundCase{8, 2, 8, 8, 8}),
                         [](const auto& info) {
                           // The name leaves out the lower and upper bounds, which are 2 and 8 in
                           // all rows. A row that differed from another in those alone would
                           // produce a duplicate test name.
                           return "Hardware" + std::to_string(info.param.hardware) + "Requested" +
                                  std::to_string(info.param.requested);
                         });

// --- Maximum paths and maximum ECMP -----------------------------------------------------

class Multipath : public RouterFixture {
 protected:
  // Changing the limits can run the hardware handlers, so their output is dropped here. Called
  // last in a test's setup, this also drops what earlier configuration changes wrote, leaving the
  // next run's lines alone.
  void hardware(uint32_t ecmp, uint16_t ucmp) {
    routingHwStatus->maxEcmpIs(ecmp);
    routingHwStatus->maxUcmpIs(ucmp);
    take();
  }
  // Joins the expected lines of several handlers that run between two reads, each with its own
  // commit.
  static Strings concat(std::initializer_list<Strings> parts) {
    Strings out;
    for (const Strings& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // One exec line without a commit, for the case where two writes share a single commit and op()
  // does not fit.
  static std::string exec(const std::string& name, const std::string& values) {
    return "exec " + name + " " + CorvexTest::kRedPath + " " + values;
  }
};

TEST_F(Multipath, MaxPathsUnsetInBothSendsOneAndNoMaxEcmp) {
  // The hardware limit of 64 is set on purpose: it shows that maximum ECMP is left out for want of
  // an own maximum paths, not for want of a limit to send.
  hardware(64, 0);
  run(&Sm::handleMaxPaths);
  EXPECT_EQ(take(), op("BgpMaxPaths", "u32:35=1|0"));
}

TEST_F(Multipath, MaxPathsOfTheDefaultVrfSendsNoMaxEcmp) {
  // An inherited value is sent like an own one, but does not bring the hardware limit along as
  // maximum ECMP.
  config->maxPathsIs(8);
  hardware(64, 0);
  run(&Sm::handleMaxPaths);
  EXPECT_EQ(take(), op("BgpMaxPaths", "u32:35=8|0"));
}

TEST_F(Multipath, OwnMaxPathsWithoutOwnMaxEcmpAlsoSendsTheHardwareLimit) {
  own->maxPathsIs(4);
  config->maxEcmpIs(16);  // counts for handleMaxEcmp, not here
  hardware(64, 0);
  run(&Sm::handleMaxPaths);
  EXPECT_EQ(take(),
            Strings({exec("BgpMaxPaths", "u32:35=4|0"), exec("BgpMaxEcmp", "u32:36=64|0"), "commit"}));

  // With a hardware limit of 0 there is nothing to send as maximum ECMP, so the second line is
  // left out instead of carrying 0.
  hardware(0, 0);
  run(&Sm::handleMaxPaths);
  EXPECT_EQ(take(), op("BgpMaxPaths", "u32:35=4|0"));

  // An own maximum ECMP also suppresses the second line, even though the hardware limit is back at
  // 64.
  own->maxEcmpIs(8);
  hardware(64, 0);
  run(&Sm::handleMaxPaths);
  EXPECT_EQ(take(), op("BgpMaxPaths", "u32:35=4|0"));
}

// The two configured values are tried in this order against a hardware limit of 32; the last field
// is the number expected on the wire.
struct EcmpCase {
  const char* label;
  uint32_t own;
  uint32_t inherited;
  uint32_t sent;
};

std::ostream& operator<<(std::ostream& os, const EcmpCase& c) { return os << c.label; }

class MaxEcmp : public Multipath, public testing::WithParamInterface<EcmpCase> {};

TEST_P(MaxEcmp, AValueCountsWithinTheHardwareLimitElseTheNextSource) {
  const EcmpCase& c = GetParam();
  own->maxEcmpIs(c.own);
  config->maxEcmpIs(c.inherited);
  hardware(32, 0);
  run(&Sm::handleMaxEcmp);
  EXPECT_EQ(take(), op("BgpMaxEcmp", "u32:36=" + std::to_string(c.sent) + "|0"));
}

// All ones stands for a value that is not configured. Zero has the same effect on maximum ECMP:
// the next source is tried.
constexpr uint32_t kUnset = 0xFFFFFFFF;
// A value counts from 1 up to and including 32. Own 64 is too large, so the inherited 16 is sent;
// with own 64 and inherited 40 both fail and the limit itself, 32, goes out. A value above the
// limit is passed over, not cut down to it.
INSTANTIATE_TEST_SUITE_P(Cases, MaxEcmp,
                         testing::Values(EcmpCase{"Own", 8, 16, 8}, EcmpCase{"OwnAtTheLimit", 32, 16, 32},
                                         EcmpCase{"OwnAboveTheLimit", 64, 16, 16},
                                         EcmpCase{"OwnZero", 0, 16, 16}, EcmpCase{"OwnUnset", kUnset, 16, 16},
                                         EcmpCase{"NeitherCounts", 64, 40, 32},
                                         EcmpCase{"BothUnset", kUnset, kUnset, 32},
                                         EcmpCase{"InheritedZero", kUnset, 0, 32}),
                         [](const testing::TestParamInfo<EcmpCase>& info) { return info.param.label; });

TEST_F(Multipath, WithoutHardwareEcmpNeitherMaxEcmpNorUcmpIsSent) {
  own->maxEcmpIs(8);
  own->ucmpModeIs(static_cast<Routing::Bgp::UcmpMode>(1));
  // UCMP is allowed by its own limit of 16 here, so it is the missing ECMP limit that stops both
  // handlers. Each still leaves its entry trace, so the check comes after it.
  hardware(0, 16);
  run(&Sm::handleMaxEcmp);
  run(&Sm::handleMaxUcmp);
  EXPECT_EQ(take(), Strings());
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleMaxEcmp: for VRF red",
                                 "Corvex::BgpConfigSm::handleMaxUcmp: for VRF red"}));
  // The reverse case: an ECMP limit without a UCMP limit also keeps the UCMP settings from being
  // sent.
  hardware(16, 0);
  run(&Sm::handleMaxUcmp);
  EXPECT_EQ(take(), Strings());
}

// A change of this VRF's maximum paths leaves the hardware limit as maximum
// ECMP; only the next run of handleMaxEcmp sends the default VRF's value.
TEST_F(Multipath, MaxPathsAloneLeavesTheHardwareLimitUntilMaxEcmpRuns) {
  config->maxEcmpIs(16);
  hardware(64, 0);
  // The change itself runs the maximum paths handler. The inherited 16 would be valid under the
  // limit of 64, yet 64 is what goes out beside the paths until handleMaxEcmp runs.
  own->maxPathsIs(4);
  const Strings lines = take();
  EXPECT_EQ(lines, Strings({exec("BgpMaxPaths", "u32:35=4|0"), exec("BgpMaxEcmp", "u32:36=64|0"), "commit"}));
  run(&Sm::handleMaxEcmp);
  EXPECT_EQ(take(), op("BgpMaxEcmp", "u32:36=16|0"));
}

// --- UCMP --------------------------------------------------------------------------------

struct UcmpCase {
  // The function pointer takes lambdas without captures, so a row can set up either VRF. The first
  // argument is this VRF, the second the default one.
  const char* label;
  void (*configure)(Routing::Bgp::Config& own, Routing::Bgp::Config& inherited);
  const char* values;
};

std::ostream& operator<<(std::ostream& os, const UcmpCase& c) { return os << c.label; }

class MaxUcmp : public Multipath, public testing::WithParamInterface<UcmpCase> {};

TEST_P(MaxUcmp, ModePathsAndDeviation) {
  const UcmpCase& c = GetParam();
  // Configured before hardware(), whose read then drops whatever these changes caused. The rows
  // all run with a hardware ECMP limit of 64 and a UCMP limit of 16, which the expected values
  // rely on.
  c.configure(*own, *config);
  hardware(64, 16);
  run(&Sm::handleMaxUcmp);
  EXPECT_EQ(take(), op("BgpMaxUcmp", c.values));
}

// Modes are given as raw numbers because the cases depend on the value alone, including 255, which
// is handled apart from the others.
Routing::Bgp::UcmpMode mode(uint32_t m) { return static_cast<Routing::Bgp::UcmpMode>(m); }

INSTANTIATE_TEST_SUITE_P(Cases, MaxUcmp,
                         testing::Values(
                             // No mode in either VRF: mode 0, no paths, this VRF's deviation as read.
                             UcmpCase{"NoMode", [](auto& o, auto&) { o.ucmpDeviationIs(1.25); },
                                      "u32:72=0|0 u32:69=0|0 str:73=\"1.250000\""},
                             // An own mode: paths held to the hardware UCMP limit, no path counts
                             // anywhere: unbounded; deviation 0 gives 5.
                             UcmpCase{"OwnModeDefaultDeviation",
                                      [](auto& o, auto&) { o.ucmpModeIs(mode(1)); },
                                      "u32:72=1|0 u32:69=16|0 str:73=\"5.000000\""},
                             UcmpCase{"OwnModeOwnDeviation",
                                      [](auto& o, auto&) {
                                        // With an own mode the deviation keeps its fraction: 2.5
                                        // is sent as it is, where an inherited one would lose the
                                        // half. The 8 paths are below the hardware UCMP limit of
                                        // 16 and pass unchanged.
                                        o.ucmpModeIs(mode(1));
                                        o.maxUcmpIs(8);
                                        o.ucmpDeviationIs(2.5);
                                      },
                                      "u32:72=1|0 u32:69=8|0 str:73=\"2.500000\""},
                             // Mode 255: mode 0 with this VRF's values as they stand.
                             UcmpCase{"ModeUnbounded",
                                      [](auto& o, auto&) {
                                        // No bound applies in this mode: 100 paths go out despite
                                        // the hardware limit of 16 and a maximum paths of 2, and
                                        // the deviation 0.5 is not replaced by 5.
                                        o.ucmpModeIs(mode(255));
                                        o.maxUcmpIs(100);
                                        o.ucmpDeviationIs(0.5);
                                        o.maxPathsIs(2);
                                      },
                                      "u32:72=0|0 u32:69=100|0 str:73=\"0.500000\""},
                             // The default VRF's mode: its paths (0 gives the hardware limit) and
                             // its deviation truncated to a whole number.
                             UcmpCase{"InheritedModeTruncatedDeviation",
                                      [](auto&, auto& d) {
                                        d.ucmpModeIs(mode(2));
                                        d.maxUcmpIs(6);
                                        d.ucmpDeviationIs(2.7);
                                      },
                                      "u32:72=2|0 u32:69=6|0 str:73=\"2.000000\""},
                             UcmpCase{"InheritedModeSmallDeviationGivesFive",
                                      [](auto&, auto& d) {
                                        // The fraction is cut before the zero check: 0.9 becomes
                                        // 0, and 0 then gives 5. The path count of 0 likewise
                                        // gives the hardware UCMP limit, 16.
                                        d.ucmpModeIs(mode(2));
                                        d.maxUcmpIs(0);
                                        d.ucmpDeviationIs(0.9);
                                      },
                                      "u32:72=2|0 u32:69=16|0 str:73=\"5.000000\""},
                             // An own path count of 0 keeps 0 and this VRF's deviation.
                             UcmpCase{"InheritedModeOwnZeroPaths",
                                      [](auto& o, auto& d) {
                                        // A configured 0 differs from an unset count: it blocks
                                        // the default VRF's 6 paths and its deviation 7. The own
                                        // 3.5 is sent without being truncated.
                                        o.maxUcmpIs(0);
                                        o.ucmpDeviationIs(3.5);
                                        d.ucmpModeIs(mode(2));
                                        d.maxUcmpIs(6);
                                        d.ucmpDeviationIs(7);
                                      },
                                      "u32:72=2|0 u32:69=0|0 str:73=\"3.500000\""},
                             // Bounded by this VRF's path counts (bgpComputeMaxUcmp(64, 4, 8, 12) = 8).
                             UcmpCase{"BoundedByOwnPathCounts",
                                      [](auto& o, auto&) {
                                        // 12 is within the UCMP limit of 16, so the path counts
                                        // decide: the ceiling is the smaller of 64 and 8, and 12
                                        // lies above it.
                                        o.ucmpModeIs(mode(1));
                                        o.maxUcmpIs(12);
                                        o.maxPathsIs(4);
                                        o.maxEcmpIs(8);
                                      },
                                      "u32:72=1|0 u32:69=8|0 str:73=\"5.000000\""},
                             // No maximum ECMP anywhere: below maximum paths gives the hardware
                             // ECMP limit.
                             UcmpCase{"BelowMaxPathsWithoutMaxEcmp",
                                      [](auto& o, auto&) {
                                        // 2 is below the maximum paths of 4, so the result jumps
                                        // to the ECMP limit of 64 and is not held to the UCMP
                                        // limit of 16.
                                        o.ucmpModeIs(mode(1));
                                        o.maxUcmpIs(2);
                                        o.maxPathsIs(4);
                                      },
                                      "u32:72=1|0 u32:69=64|0 str:73=\"5.000000\""},
                             UcmpCase{"WithinMaxPathsWithoutMaxEcmp",
                                      [](auto& o, auto&) {
                                        // 6 is not below 4 and no maximum ECMP gives an upper
                                        // bound, so the request passes unchanged.
                                        o.ucmpModeIs(mode(1));
                                        o.maxUcmpIs(6);
                                        o.maxPathsIs(4);
                                      },
                                      "u32:72=1|0 u32:69=6|0 str:73=\"5.000000\""},
                             // This VRF's maximum ECMP unset: the default VRF's bounds
                             // (bgpComputeMaxUcmp(64, 4, 5, 12) = 5).
                             UcmpCase{"OwnPathsInheritedEcmp",
                                      [](auto& o, auto& d) {
                                        // The bounds come from both VRFs: the lower one is this
                                        // VRF's 4 paths, the upper one the default VRF's 5. The
                                        // request of 12 is above that ceiling and gives 5.
                                        o.ucmpModeIs(mode(1));
                                        o.maxUcmpIs(12);
                                        o.maxPathsIs(4);
                                        d.maxEcmpIs(5);
                                      },
                                      "u32:72=1|0 u32:69=5|0 str:73=\"5.000000\""},
                             // This VRF's maximum paths unset: the default VRF's maximum paths and
                             // maximum ECMP, whatever this VRF's maximum ECMP is
                             // (bgpComputeMaxUcmp(64, 2, 3, 12) = 3).
                             UcmpCase{"InheritedPathsAndEcmp",
                                      [](auto& o, auto& d) {
                                        // The own maximum ECMP of 10 would allow 10 paths. The
                                        // expected 3 shows that it is ignored as long as this VRF
                                        // has no maximum paths.
                                        o.ucmpModeIs(mode(1));
                                        o.maxUcmpIs(12);
                                        o.maxEcmpIs(10);
                                        d.maxPathsIs(2);
                                        d.maxEcmpIs(3);
                                      },
                                      "u32:72=1|0 u32:69=3|0 str:73=\"5.000000\""}),
                         [](const testing::TestParamInfo<UcmpCase>& info) { return info.param.label; });

// --- Hardware handlers -------------------------------------------------------------------

TEST_F(Multipath, HardwareEcmpRunsMaxEcmpThenMaxUcmp) {
  own->ucmpModeIs(mode(1));
  take();
  // The UCMP limit is set first and its output dropped. Without it, the ECMP change below would
  // send maximum ECMP alone, since the UCMP handler needs both limits.
  routingHwStatus->maxUcmpIs(16);
  take();
  routingHwStatus->maxEcmpIs(32);
  EXPECT_EQ(take(), concat({op("BgpMaxEcmp", "u32:36=32|0"),
                            op("BgpMaxUcmp", "u32:72=1|0 u32:69=16|0 str:73=\"5.000000\"")}));
  // The single trace shows that the handler stops before it calls the other two, which would have
  // left traces of their own.
  routingHwStatus->maxEcmpIs(0);
  EXPECT_EQ(take(), Strings()) << "a drop to 0 sends nothing";
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleHwMaxEcmp: for VRF red"}));
}

TEST_F(Multipath, HardwareUcmpRunsMaxUcmp) {
  hardware(32, 0);
  routingHwStatus->maxUcmpIs(4);
  // With no mode configured, the deviation of 0 is sent as read; the replacement by 5 belongs to
  // the cases with a mode.
  EXPECT_EQ(take(), op("BgpMaxUcmp", "u32:72=0|0 u32:69=0|0 str:73=\"0.000000\""));
  routingHwStatus->maxUcmpIs(0);
  EXPECT_EQ(take(), Strings());
}

TEST_F(Multipath, WithoutAnAsOnlyTheHardwareUcmpHandlerTraces) {
  // Both limits are non-zero, so the silence is due to the missing AS. handleHwMaxUcmp traces
  // before it looks at the AS, the other handlers run here after it.
  withoutAs();
  hardware(32, 4);
  run(&Sm::handleHwMaxEcmp);
  run(&Sm::handleHwMaxUcmp);
  run(&Sm::handleMaxPaths);
  run(&Sm::handleMaxEcmp);
  run(&Sm::handleMaxUcmp);
  EXPECT_EQ(take(), Strings());
  EXPECT_EQ(lastTraces, Strings({"Corvex::BgpConfigSm::handleHwMaxUcmp: for VRF red"}));
}

TEST_F(Multipath, WithoutAHardwareStatusNothingIsBounded) {
  own->maxPathsIs(4);
  own->ucmpModeIs(mode(1));
  // A missing status acts like limits of 0. Maximum paths is still sent, but without the ECMP line
  // that an own value would otherwise bring, and the ECMP and UCMP handlers send nothing.
  instance->routingHwStatusIs(nullptr);
  take();
  run(&Sm::handleMaxPaths);
  run(&Sm::handleMaxEcmp);
  run(&Sm::handleMaxUcmp);
  run(&Sm::handleHwMaxUcmp);
  EXPECT_EQ(take(), op("BgpMaxPaths", "u32:35=4|0"));
}

// --- The pattern rows and the thresholds ---------------------------------------------------

TEST_F(Multipath, LinkBandwidthDelayAndWeightingInherit) {
  run(&Sm::handleUcmpLinkbwDelay);
  run(&Sm::handleUcmpLinkbwWeighted);
  EXPECT_EQ(take(), concat({op("UcmpLinkbwDelay", "u32:70=0|0"), op("UcmpLinkbwWeighted", "flag:71=0|0")}));
  config->ucmpLinkbwDelayIs(30);
  // The flag is 1 for the value 2, while both 1 and the unconfigured state send 0.
  config->ucmpLinkbwWeightedIs(static_cast<Ip::TristateBool>(2));
  take();
  run(&Sm::handleUcmpLinkbwDelay);
  run(&Sm::handleUcmpLinkbwWeighted);
  EXPECT_EQ(take(), concat({op("UcmpLinkbwDelay", "u32:70=30|0"), op("UcmpLinkbwWeighted", "flag:71=1|0")}));
  own->ucmpLinkbwDelayIs(5);
  // An own 1 must count as configured. Were it treated like an unset value, the default VRF's 2
  // would win and the flag would stay 1.
  own->ucmpLinkbwWeightedIs(static_cast<Ip::TristateBool>(1));
  take();
  run(&Sm::handleUcmpLinkbwDelay);
  run(&Sm::handleUcmpLinkbwWeighted);
  EXPECT_EQ(take(), concat({op("UcmpLinkbwDelay", "u32:70=5|0"), op("UcmpLinkbwWeighted", "flag:71=0|0")}));
}

TEST_F(Multipath, ThresholdsAreThisVrfsAsTheyStand) {
  // All ones is not taken as a reason to inherit here: it is sent literally, and the default VRF's
  // 10 and 20 appear nowhere. The clear threshold is left alone and goes out as 0.
  own->ucmpTriggerFecThresholdIs(0xFFFFFFFF);
  config->ucmpTriggerFecThresholdIs(10);
  config->ucmpClearFecThresholdIs(20);
  take();
  run(&Sm::handleUcmpTriggerFecThreshold);
  run(&Sm::handleUcmpClearFecThreshold);
  EXPECT_EQ(take(), concat({op("UcmpTriggerFecThreshold", "u32:74=4294967295|4294967295"),
                            op("UcmpClearFecThreshold", "u32:75=0|4294967295")}));
  // These two traces carry the whole function signature and run straight into "for VRF" without a
  // separator, unlike the other handlers' "name: text" form.
  EXPECT_EQ(
      lastTraces,
      Strings(
          {"void Corvex::BgpConfigSm::handleUcmpTriggerFecThreshold()for VRF red trig threshold 4294967295",
           "void Corvex::BgpConfigSm::handleUcmpClearFecThreshold()for VRF red clear threshold 0"}));
}

}  // namespace
