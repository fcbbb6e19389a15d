// Bring-up and teardown of the daemon instance beyond what the scenarios
// drive: VRFs other than the default, the daemon relay status, interfaces
// under maintenance, and the names of the trace facilities.
#include "instance/bring_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "instance_inputs_fixture.h"
#include "maintenance/maintenance_sm.h"

namespace {

using CorvexTest::InstanceInputsFixture;

// Paths of VRF red begin with this and carry the VRF's name twice. Paths of the default VRF have
// no such part and begin directly with /2304.
const std::string redPrefix = "/7936 str:7937=\"red\" str:7938=\"red\" /7940";
// The tail of both the instantiate line and the delete line. Sharing it makes sure a facility is
// deleted with the same tables it was made with.
const std::string traceTables =
    "Route=11 Normal=7 Policy=8 Task=9 Timer=10 State=6 | Open=17/12 Update=18/13 Notification=19/14 "
    "Keepalive=20/15";

TEST(BgpTraceFacilityTest, DefaultVrfIsNamedBgp) {
  EXPECT_EQ(Corvex::bgpTraceFacilityName("default"), "Bgp");
  EXPECT_EQ(Corvex::bgpTraceFacilityPath("default")->text(), "[/2304 /2313]");
}

TEST(BgpTraceFacilityTest, OtherVrfJoinsItsNameWithoutSeparator) {
  EXPECT_EQ(Corvex::bgpTraceFacilityName("red"), "Bgpred");
  // The comparison with "default" is case-sensitive, so "Default" is just another VRF and has its
  // name appended.
  EXPECT_EQ(Corvex::bgpTraceFacilityName("Default"), "BgpDefault");
  EXPECT_EQ(Corvex::bgpTraceFacilityPath("red")->text(), "[" + redPrefix + " /2304 /2313]");
}

// Red has an allow-AS count of 2 and no AS, while the default VRF has 7 and 65000. The values
// differ so that the lines sent show whose setting was used.
class OtherVrfTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    // The entry is needed for the daemon to be served: outside the default VRF, a relay status
    // with no entry for the VRF counts as disabled.
    relay->vrfIs(L3::VrfName("red"))->enabledIs(true);
    config->asNumberIs(65000);
    config->allowAsIs(7);
    red->allowAsIs(2);
  }
  Vyr::Ptr<Routing::Bgp::Config> red = Vyr::make<Routing::Bgp::Config>("red");
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> relay =
      Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal");
};

TEST_F(OtherVrfTest, WithoutAsOfItsOwnRunsWithTheDefaultVrfsAndItsOwnAllowAs) {
  instance = build("red", red, relay);
  const std::vector<std::string> lines = taken();

  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(65000));
  // The AS is borrowed, but the real configuration is still red's own.
  EXPECT_EQ(instance->realConfig(), red);
  EXPECT_EQ(bgpExportConfig->ourAs("red"), Kavel::AutonomousSystem(65000));
  ASSERT_FALSE(lines.empty());
  // Both sources meet in this one line: 65000 comes from the default VRF, and 2 is red's own
  // allow-AS count and not the 7. It must be the first line of the bring-up.
  EXPECT_EQ(lines.front(), "exec As [" + redPrefix + " /256] u32:0=65000|0 u32:1=2|0");
  EXPECT_TRUE(contains(lines, "exec Bgp [" + redPrefix + " /2304] flag:31=1|0"));
  EXPECT_TRUE(
      contains(lines, "tracing instantiate [" + redPrefix + " /2304 /2313] \"Bgpred\" " + traceTables));
  // Nothing is torn down while no VRF root holds the instance.
  EXPECT_FALSE(contains(lines, "tracing delete [" + redPrefix + " /2304 /2313] \"Bgpred\" " + traceTables));
}

TEST_F(OtherVrfTest, ItsOwnEqualAsChangesNothingAndAnotherRebuilds) {
  instance = build("red", red, relay);
  // Discards the lines of the bring-up, so that the next call returns only what the change causes.
  taken();

  // Red already runs with a borrowed 65000. Setting the same number as its own leaves the
  // effective AS as it was, so nothing is torn down or sent.
  red->asNumberIs(65000);
  EXPECT_EQ(taken(), std::vector<std::string>());

  // The effective AS moves from 65000 to 65002, so the instance is rebuilt. The trace facility
  // must be deleted before the new bring-up, hence the check on the first line.
  red->asNumberIs(65002);
  const std::vector<std::string> lines = taken();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "tracing delete [" + redPrefix + " /2304 /2313] \"Bgpred\" " + traceTables);
  EXPECT_TRUE(contains(lines, "exec As [" + redPrefix + " /256] u32:0=65002|0 u32:1=2|0"));
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(65002));
}

// The instance paths are kept for the VRF asked last: instances taking turns,
// and one made after another was let go (perhaps where it was), each send at
// their own VRF's path.
TEST_F(OtherVrfTest, InstancesTakingTurnsAndOneMadeAfterAnotherSendAtTheirOwnPaths) {
  // Builds for a given name what redPrefix holds for red, so that one expectation serves three
  // VRFs.
  const auto prefixOf = [](const std::string& vrf) {
    return "/7936 str:7937=\"" + vrf + "\" str:7938=\"" + vrf + "\" /7940";
  };
  const auto holdTime = [&](const std::string& vrf, uint32_t seconds) {
    return "exec HoldTime [" + prefixOf(vrf) + " /2304] u32:19=" + std::to_string(seconds) + "|180";
  };
  Vyr::Ptr<Routing::Bgp::Config> blue = Vyr::make<Routing::Bgp::Config>("blue");
  relay->vrfIs(L3::VrfName("blue"))->enabledIs(true);
  instance = build("red", red, relay);
  Vyr::Ptr<Corvex::BgpConfigSm> other = build("blue", blue, relay);
  taken();

  red->holdTimeIs(75);
  EXPECT_TRUE(contains(taken(), holdTime("red", 75)));
  blue->holdTimeIs(60);
  EXPECT_TRUE(contains(taken(), holdTime("blue", 60)));
  // Going back to red after blue is the point of this step: a path still kept from blue would send
  // red's 76 to the wrong VRF.
  red->holdTimeIs(76);
  EXPECT_TRUE(contains(taken(), holdTime("red", 76)));

  // Let go before the next build. Assigning the new instance directly would construct green while
  // blue was still alive, and green could then never take blue's place in memory.
  other = nullptr;
  Vyr::Ptr<Routing::Bgp::Config> green = Vyr::make<Routing::Bgp::Config>("green");
  relay->vrfIs(L3::VrfName("green"))->enabledIs(true);
  other = build("green", green, relay);
  taken();
  green->holdTimeIs(61);
  EXPECT_TRUE(contains(taken(), holdTime("green", 61)));
  // The older instance must also find its own path again after the new one has sent.
  red->holdTimeIs(77);
  EXPECT_TRUE(contains(taken(), holdTime("red", 77)));
}

TEST_F(OtherVrfTest, ChangeOfTheDefaultVrfsAsLeavesAVrfWithItsOwnAlone) {
  // Set before the build, so red never depends on the default VRF's AS and the later change from
  // 65000 to 65001 has no effect on it.
  red->asNumberIs(65002);
  instance = build("red", red, relay);
  taken();

  config->asNumberIs(65001);

  EXPECT_EQ(taken(), std::vector<std::string>());
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(65002));
}

TEST_F(OtherVrfTest, TeardownOfAVrfTheDaemonNoLongerServesSendsNothingToIt) {
  instance = build("red", red, relay);
  // Switched off only after the bring-up, so the instance has something to tear down although the
  // daemon no longer serves its VRF.
  relay->vrf(L3::VrfName("red"))->enabledIs(false);
  taken();

  red->asNumberIs(65002);

  // The teardown stops the trace facilities only; the bring-up follows. (The
  // service ACL removal goes to the ACL interface, not to the daemon.)
  std::vector<std::string> lines = taken();
  std::erase_if(lines, [](const std::string& l) { return l.starts_with("acl "); });
  // Splits the transcript at the start of the new bring-up. Whatever stands before it belongs to
  // the teardown and must be the one trace line.
  const auto bringUp =
      std::find(lines.begin(), lines.end(), "exec As [" + redPrefix + " /256] u32:0=65002|0 u32:1=2|0");
  ASSERT_NE(bringUp, lines.end());
  EXPECT_EQ(
      std::vector<std::string>(lines.begin(), bringUp),
      std::vector<std::string>{"tracing delete [" + redPrefix + " /2304 /2313] \"Bgpred\" " + traceTables});
  EXPECT_EQ(instance->realConfig(), red);
}

struct RelayCase {
  const char* label;
  const char* vrf;
  // When false, the instance gets a null relay status, and that counts as enabled. A relay status
  // that merely lacks the VRF's entry counts as disabled.
  bool withRelay;
  bool withEntry;
  bool enabled;
  bool expected;
};

class VrfNuvStatusTest : public InstanceInputsFixture, public testing::WithParamInterface<RelayCase> {};

TEST_P(VrfNuvStatusTest, FollowsTheRelayStatusOutsideTheDefaultVrf) {
  const RelayCase& c = GetParam();
  auto relay = Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal");
  if (c.withEntry) relay->vrfIs(L3::VrfName(c.vrf))->enabledIs(c.enabled);
  // The relay object is always built, and a case without one just doesn't pass it on.
  instance = build(c.vrf, Vyr::make<Routing::Bgp::Config>(c.vrf), c.withRelay ? relay : nullptr);
  EXPECT_EQ(instance->vrfNuvStatusEnabled(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrfNuvStatusTest,
    testing::Values(RelayCase{"DefaultWhateverTheRelaySays", "default", true, true, false, true},
                    RelayCase{"DefaultWithoutEntry", "default", true, false, false, true},
                    RelayCase{"NoRelayStatus", "red", false, false, false, true},
                    RelayCase{"NoEntry", "red", true, false, false, false},
                    RelayCase{"EntryEnabled", "red", true, true, true, true},
                    RelayCase{"EntryDisabled", "red", true, true, false, false}),
    [](const testing::TestParamInfo<RelayCase>& info) { return info.param.label; });

// Makes the root and its maintenance state machine before the instance exists, so that interfaces
// can be put under maintenance first and the bring-up has to find them.
class MaintenanceBringUpTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    root = Corvex::rootFactory("bgp");
    maintenance =
        root->maintenanceSmIs(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    config->asNumberIs(65000);
  }
  void TearDown() override {
    // The base's teardown runs while the root is still held, and only then is the root let go.
    InstanceInputsFixture::TearDown();
    root = nullptr;
  }
  // The lines after the last redistribution entry, which the bring-up sends
  // twice, up to the next commit, which ends the bring-up.
  static std::vector<std::string> afterRouteMaps(const std::vector<std::string>& lines) {
    const std::string last = "exec BgpRedistribute [/2304 /2315 u32:2316=20] u32:1=20|0";
    // Guards the search below: if the entry were missing, the search would yield the start of the
    // list and return lines from before the route maps.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), last), 2);
    // Searches from the back for the last of the two entries. The base of a reverse iterator
    // points one past the element found, so the entry itself is left out.
    const auto from = std::find(lines.rbegin(), lines.rend(), last).base();
    const auto commit = std::find(from, lines.end(), "commit");
    // The commit is included in the result. If there is none, the rest of the lines is returned
    // and the comparison in the test fails.
    return std::vector<std::string>(from, commit == lines.end() ? commit : commit + 1);
  }
  Vyr::Ptr<Corvex::Root> root;
  Vyr::Ptr<Corvex::MaintenanceSm> maintenance;
};

TEST_F(MaintenanceBringUpTest, EveryInterfaceOfTheVrfGoesBackBeforeTheLastCommit) {
  const auto intfs = maintenance->intfsUnderMaintenanceIs("default");
  // Added as 2 then 1, with different flags, yet both must go back and in the order 1, 2. The
  // interface in red must not show up at all.
  intfs->intfIs(Kavel::IntfId("Ethernet2"), false);
  intfs->intfIs(Kavel::IntfId("Ethernet1"), true);
  maintenance->intfsUnderMaintenanceIs("red")->intfIs(Kavel::IntfId("Ethernet9"), true);
  // Puts traces and daemon lines into one list, which lets the test check that each interface's
  // trace directly precedes its entry.
  traceIntoTranscript(5);

  instance = buildDefault();

  std::vector<std::string> tail = afterRouteMaps(taken());
  // Drops the other traces, so that only those about interfaces stay between the daemon lines.
  std::erase_if(
      tail, [](const std::string& l) { return l.starts_with("trace ") && !l.starts_with("trace Putting"); });
  // Without an interface-to-group entry each entry goes as a deletion.
  EXPECT_EQ(tail,
            (std::vector<std::string>{"trace Putting intf Ethernet1 into maintenance mode in vrf default",
                                      "exec MAINTENANCE_IF [/2304 str:2327=\"et1\"] delete",
                                      "trace Putting intf Ethernet2 into maintenance mode in vrf default",
                                      "exec MAINTENANCE_IF [/2304 str:2327=\"et2\"] delete", "commit"}));
}

TEST_F(MaintenanceBringUpTest, NoSetForTheVrfPutsNothingBack) {
  // Maintenance is in use, but only for another VRF, so this shows that the interfaces are looked
  // up by VRF.
  maintenance->intfsUnderMaintenanceIs("red")->intfIs(Kavel::IntfId("Ethernet9"), true);
  traceIntoTranscript(5);

  instance = buildDefault();

  std::vector<std::string> tail = afterRouteMaps(taken());
  std::erase_if(
      tail, [](const std::string& l) { return l.starts_with("trace ") && !l.starts_with("trace Putting"); });
  // The commit must still be sent when there is no interface to put back.
  EXPECT_EQ(tail, std::vector<std::string>{"commit"});
}

}  // namespace
