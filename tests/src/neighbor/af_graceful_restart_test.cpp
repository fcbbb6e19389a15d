// Graceful restart per family with the instance's peer count, helper mode,
// and their router-level handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "af_fixture.h"
#include "neighbor/neighbor_config.h"

namespace {

using CorvexTest::AfFixture;
using CorvexTest::setFlag;
using Strings = std::vector<std::string>;
using PeerConfig = Routing::Bgp::PeerConfig;
using Key = Routing::Bgp::PeerConfigKey;

// Drives the graceful-restart and helper-mode handlers of red's peers and compares the exact lines
// they send. Two table-driven tests give a setting at the neighbor, its group, red and the default
// VRF, run the handler once more on the built peer, and check which level wins. The counting tests
// follow the instance's number of peers with graceful restart on in at least one family, since a
// change of that number makes a peer's run send the router-level flag as well. Most tests call
// lines() after the setup, because it empties the transcript and the next comparison then sees
// just the step under test.
struct LayerCase {
  const char* label;
  int g, a4, a6;  // the neighbor's general and per-family settings
  int groupG, groupA4, groupA6;
  // Router-level numbers are tristates: 0 leaves the level unset so the search goes on, 1 is off
  // and 2 is on. They differ from the peer columns, where -1 is unset and 0 is off.
  uint32_t r4, rG, d4, dG;  // router level: red's IPv4 and general, the default VRF's
  uint32_t r6, d6;          // the IPv6 per-family switches
  bool v4, v6;
};

// Each family is decided alone, in the order neighbor family, neighbor general, group family,
// group general, red family, red general, default VRF family, default VRF general, and off when
// nothing is set.
class GracefulRestartLayerTest : public AfFixture, public testing::WithParamInterface<LayerCase> {};

TEST_P(GracefulRestartLayerTest, OwnThenGroupFamilyBeforeGeneralThenVrfs) {
  const LayerCase& c = GetParam();
  own->gracefulRestartAfV4Is(Ip::TristateBool(c.r4));
  own->gracefulRestartIs(Ip::TristateBool(c.rG));
  own->gracefulRestartAfV6Is(Ip::TristateBool(c.r6));
  config->gracefulRestartAfV4Is(Ip::TristateBool(c.d4));
  config->gracefulRestartIs(Ip::TristateBool(c.dG));
  config->gracefulRestartAfV6Is(Ip::TristateBool(c.d6));
  const auto group = peer("group:G1", 65010);
  setFlag(*group, c.groupG, &PeerConfig::gracefulRestartIs, &PeerConfig::gracefulRestartPresentIs);
  setFlag(*group, c.groupA4, &PeerConfig::gracefulRestartAfV4Is, &PeerConfig::gracefulRestartAfV4PresentIs);
  setFlag(*group, c.groupA6, &PeerConfig::gracefulRestartAfV6Is, &PeerConfig::gracefulRestartAfV6PresentIs);
  configure(group);
  // Built without peer(), which would give the neighbor a remote AS of its own; here the group's
  // 65010 is the one it can be admitted with.
  auto n = Vyr::make<PeerConfig>(Key::fromString("10.0.0.1"));
  n->peerGroupAttrIs(group);
  setFlag(*n, c.g, &PeerConfig::gracefulRestartIs, &PeerConfig::gracefulRestartPresentIs);
  setFlag(*n, c.a4, &PeerConfig::gracefulRestartAfV4Is, &PeerConfig::gracefulRestartAfV4PresentIs);
  setFlag(*n, c.a6, &PeerConfig::gracefulRestartAfV6Is, &PeerConfig::gracefulRestartAfV6PresentIs);
  configure(n);
  lines();
  // One run decides both families and ends in one commit. A peer that is on was already counted
  // while configure(n) built it, so this run changes no count and no router-level line is
  // expected.
  reactor("10.0.0.1")->handleGracefulRestart();
  const std::string v4 = c.v4 ? "1" : "0";
  const std::string v6 = c.v6 ? "1" : "0";
  EXPECT_EQ(lines(), Strings({exec("gracefulRestartAfV4", "10.0.0.1", "flag:50=" + v4),
                              exec("gracefulRestartAfV6", "10.0.0.1", "flag:52=" + v6), "commit"}));
}

// In GroupFamilyBeatsGroupGeneral the group has general 0 and IPv6 1: IPv4 falls to the general
// value and is off, IPv6 stops at its own and is on. In VrfGeneralOffBeatsDefaultFamily red's
// general 1 ends the search as off before the default VRF's IPv6 value 2 is reached.
INSTANTIATE_TEST_SUITE_P(
    Layers, GracefulRestartLayerTest,
    testing::Values(
        //         label                      g   a4  a6  gG  gA4 gA6 r4 rG d4 dG r6 d6 v4     v6
        LayerCase{"OwnFamilyOffGroupGeneralOn", -1, 0, -1, 1, -1, -1, 0, 0, 0, 0, 0, 0, false, true},
        LayerCase{"OwnGeneralBeatsGroupFamily", 1, -1, -1, -1, 0, -1, 0, 0, 0, 0, 0, 0, true, true},
        LayerCase{"GroupFamilyBeatsGroupGeneral", -1, -1, -1, 0, -1, 1, 0, 0, 0, 0, 0, 0, false, true},
        LayerCase{"VrfGeneralWhenFamilyUnset", -1, -1, -1, -1, -1, -1, 0, 2, 0, 0, 0, 0, true, true},
        LayerCase{"VrfFamilyOffBeatsVrfGeneral", -1, -1, -1, -1, -1, -1, 1, 2, 0, 0, 0, 0, false, true},
        LayerCase{"DefaultVrfGeneral", -1, -1, -1, -1, -1, -1, 0, 0, 0, 2, 0, 0, true, true},
        LayerCase{"VrfGeneralOffBeatsDefaultFamily", -1, -1, -1, -1, -1, -1, 0, 1, 0, 0, 0, 2, false, false},
        LayerCase{"NothingIsOff", -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

// --- The peer count ------------------------------------------------------------------

class GracefulRestartCountTest : public AfFixture {
 protected:
  // The flag goes to the instance's path, with no peer element. The part after the bar stays 0
  // whether the flag is raised or lowered.
  static std::string globalFlag(bool on) {
    return "exec GlobalGracefulRestart " + instancePath() + " flag:64=" + (on ? "1" : "0") + "|0";
  }
};

// The router-level flag is pushed and committed inside the run that changes
// the count, before the run's own commit.
TEST_F(GracefulRestartCountTest, FirstPeerOnRaisesTheCountLastOneOffLowersIt) {
  const auto n = peer("10.0.0.1");
  configure(n);
  lines();
  ASSERT_EQ(instance->numGrPeersCfged(), 0u);

  // The value without its present flag does not count: the router-level line expected after the
  // next setter shows that the count was still 0 here.
  n->gracefulRestartAfV4Is(true);
  lines();
  n->gracefulRestartAfV4PresentIs(true);
  EXPECT_EQ(lines(), Strings({exec("gracefulRestartAfV4", "10.0.0.1", "flag:50=1"),
                              exec("gracefulRestartAfV6", "10.0.0.1", "flag:52=0"), globalFlag(true),
                              "commit", "commit"}));
  EXPECT_EQ(instance->numGrPeersCfged(), 1u);
  EXPECT_TRUE(reactor("10.0.0.1")->gracefulRestartConfigured());

  // IPv4 only to IPv6 only: still counted, nothing router-level.
  n->gracefulRestartAfV6Is(true);
  // IPv6 is on before IPv4 goes off, so the peer has a family on at each step. In the opposite
  // order the count would fall to 0 and rise again, sending the flag twice.
  n->gracefulRestartAfV6PresentIs(true);
  n->gracefulRestartAfV4Is(false);
  EXPECT_EQ(execsOf(lines(), "GlobalGracefulRestart"), Strings{});
  EXPECT_EQ(instance->numGrPeersCfged(), 1u);

  // IPv4 is already present with false, so this leaves the peer with no family on and takes the
  // count from 1 to 0.
  n->gracefulRestartAfV6Is(false);
  EXPECT_EQ(lines(), Strings({exec("gracefulRestartAfV4", "10.0.0.1", "flag:50=0"),
                              exec("gracefulRestartAfV6", "10.0.0.1", "flag:52=0"), globalFlag(false),
                              "commit", "commit"}));
  EXPECT_EQ(instance->numGrPeersCfged(), 0u);
  EXPECT_FALSE(reactor("10.0.0.1")->gracefulRestartConfigured());
}

// Every change of the count pushes the flag again; a re-run that changes
// nothing pushes nothing router-level.
TEST_F(GracefulRestartCountTest, EveryCountChangeRepushesTheFlag) {
  // Set while red has no peers, so nothing is counted yet; the peers configured below inherit it
  // and are counted as they are built.
  own->gracefulRestartIs(Ip::tristateTrue);
  lines();
  configure(peer("10.0.0.1"));
  EXPECT_EQ(execsOf(lines(), "GlobalGracefulRestart"), Strings({globalFlag(true)}));
  // The count goes from 1 to 2 and the flag is sent again although its value is still 1. Code that
  // sent it just on the step between 0 and 1 would fail here.
  configure(peer("10.0.0.2"));
  EXPECT_EQ(execsOf(lines(), "GlobalGracefulRestart"), Strings({globalFlag(true)}));
  EXPECT_EQ(instance->numGrPeersCfged(), 2u);
  reactor("10.0.0.1")->handleGracefulRestart();
  EXPECT_EQ(execsOf(lines(), "GlobalGracefulRestart"), Strings{});
  EXPECT_EQ(instance->numGrPeersCfged(), 2u);
}

// A peer rebuilt by its gate (another remote AS) leaves the count and comes
// back into it.
TEST_F(GracefulRestartCountTest, RebuiltPeerIsUncountedThenCountedAgain) {
  const auto n = peer("10.0.0.1");
  n->gracefulRestartIs(true);
  n->gracefulRestartPresentIs(true);
  configure(n);
  lines();
  ASSERT_EQ(instance->numGrPeersCfged(), 1u);
  // A new remote AS takes the old peer away, count 1 to 0, and builds another, count 0 to 1. This
  // is why a 0 and then a 1 are expected although the setting never changed.
  n->asNumberIs(Kavel::AutonomousSystem(65099));
  const Strings out = lines();
  EXPECT_EQ(execsOf(out, "GlobalGracefulRestart"), Strings({globalFlag(false), globalFlag(true)}));
  EXPECT_EQ(instance->numGrPeersCfged(), 1u);
  // The reactor is looked up again after the rebuild, so the answer comes from the peer that is
  // now in place.
  EXPECT_TRUE(reactor("10.0.0.1")->gracefulRestartConfigured());
}

TEST_F(GracefulRestartCountTest, DynamicPeerGroupIsCountedUnderItsGroupTags) {
  const auto group = peer("group:G2", 65020);
  group->gracefulRestartAfV4Is(true);
  group->gracefulRestartAfV4PresentIs(true);
  configure(group);
  // The group becomes a peer of red at this point, not when it is configured in the default VRF.
  // Its tags are 12 and 17 where a neighbor has 50 and 52.
  listenRange(group);
  const Strings out = lines();
  // Building a peer can send the same object more than once, so the last line is the one that
  // tells the final state.
  EXPECT_EQ(lastOf(out, "gracefulRestartAfV4", "group:G2"), "flag:12=1");
  EXPECT_EQ(lastOf(out, "gracefulRestartAfV6", "group:G2"), "flag:17=0");
  EXPECT_EQ(instance->numGrPeersCfged(), 1u);
}

// A router-level change sends nothing of its own and re-decides every peer.
TEST_F(GracefulRestartCountTest, RouterLevelChangeRerunsEveryPeer) {
  neighborAndDynamicGroup();
  // Neither the peers nor red set anything for IPv6, so the search reaches the default VRF and
  // both peers turn on.
  config->gracefulRestartAfV6Is(Ip::tristateTrue);
  Strings out = lines();
  Strings v6 = execsOf(out, "gracefulRestartAfV6");
  // Sorted because the order in which the peers are re-run is not part of what this test fixes.
  std::sort(v6.begin(), v6.end());
  EXPECT_EQ(v6, Strings({exec("gracefulRestartAfV6", "10.0.0.1", "flag:52=1"),
                         exec("gracefulRestartAfV6", "group:G2", "flag:17=1")}));
  // 0 to 1, then 1 to 2: pushed on each change.
  EXPECT_EQ(execsOf(out, "GlobalGracefulRestart"), Strings({globalFlag(true), globalFlag(true)}));
  EXPECT_EQ(instance->numGrPeersCfged(), 2u);

  withoutAs();
  config->gracefulRestartIs(Ip::tristateTrue);
  // Called directly as well, so the silence is shown to hold for the handler itself and not just
  // for the configuration change before it.
  instance->handleGlobalGracefulRestart();
  EXPECT_EQ(lines(), Strings{});
}

// --- Helper mode -------------------------------------------------------------------

struct HelperCase {
  const char* label;
  int own, group;      // -1: not present
  // Here too 0 is unset, 1 off and 2 on.
  uint32_t vrf, dflt;  // router-level grHelper
  bool on;
};

// The order is neighbor, group, red, default VRF. Unlike graceful restart, helper mode ends as on
// when no level is set.
class HelperTest : public AfFixture, public testing::WithParamInterface<HelperCase> {};

TEST_P(HelperTest, NeighborGroupThenVrfThenDefaultVrfOnByDefault) {
  const HelperCase& c = GetParam();
  own->grHelperIs(Ip::TristateBool(c.vrf));
  config->grHelperIs(Ip::TristateBool(c.dflt));
  const auto group = peer("group:G1", 65010);
  setFlag(*group, c.group, &PeerConfig::grHelperIs, &PeerConfig::grHelperPresentIs);
  configure(group);
  auto n = Vyr::make<PeerConfig>(Key::fromString("10.0.0.1"));
  n->peerGroupAttrIs(group);
  // c.own is the neighbor's number from the table, while the fixture's own is red's configuration.
  setFlag(*n, c.own, &PeerConfig::grHelperIs, &PeerConfig::grHelperPresentIs);
  configure(n);
  lines();
  reactor("10.0.0.1")->handleGrHelper();
  EXPECT_EQ(lines(),
            Strings({exec("grHelper", "10.0.0.1", std::string("flag:49=") + (c.on ? "1" : "0")), "commit"}));
}

// VrfOff has red at 1 and the default VRF at 2: red's value ends the search, so the result is off.
INSTANTIATE_TEST_SUITE_P(Helper, HelperTest,
                         testing::Values(HelperCase{"NothingIsOn", -1, -1, 0, 0, true},
                                         HelperCase{"VrfOff", -1, -1, 1, 2, false},
                                         HelperCase{"DefaultVrfOff", -1, -1, 0, 1, false},
                                         HelperCase{"OwnOffBeatsVrfOn", 0, 1, 2, 2, false},
                                         HelperCase{"GroupOn", -1, 1, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// "GlobalGrHelper" first; then red's configured neighbors, a configured one
// without a remote AS through its gate (which admits nothing), and red's
// dynamic peer group, which red's own collection does not hold.
TEST_F(HelperTest, RouterLevelChangePushesTheFlagThenRerunsRedsPeers) {
  const auto g2 = peer("group:G2", 65020);
  configure(g2);
  configure(peer("10.0.0.1"));
  configure(peer("10.0.0.2", 0));  // no remote AS: a gate, no peer
  listenRange(g2);
  lines();
  ASSERT_FALSE(reactor("10.0.0.2"));

  config->grHelperIs(Ip::tristateFalse);
  const Strings out = lines();
  // Stops the test before out[0] would be read from an empty transcript.
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], "exec GlobalGrHelper " + instancePath() + " flag:45=0|1");
  // Not sorted: the configured neighbor is expected before the dynamic group, which has tag 8 in
  // place of 49.
  EXPECT_EQ(execsOf(out, "grHelper"),
            Strings({exec("grHelper", "10.0.0.1", "flag:49=0"), exec("grHelper", "group:G2", "flag:8=0")}));
  EXPECT_EQ(execsOf(out, "Peer"), Strings{});
}

}  // namespace
