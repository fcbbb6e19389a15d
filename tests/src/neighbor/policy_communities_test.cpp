// Community sending and the two link-bandwidth operations: the mode tables,
// the negated community flag that is never reset, the shared tags of the
// link-bandwidth operations, the empty text in place of a reset, and the
// send-community present flag that also governs the link-bandwidth
// community.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;
using PeerConfig = Routing::Bgp::PeerConfig;

// Path text expected for a neighbor keyed by its IPv4 address; a group is keyed by its name under
// another tag, so the path alone shows which kind of object an operation was sent for.
const std::string peerPath = "[/2304 ip4:2314=10.0.0.1]";
const std::string groupPath = "[/2304 str:2307=\"g\"]";

// The field sent is compared in full and also cut after its first eight characters, so each row
// has to keep the form "flag:19=" followed by the value.
struct CommunityCase {
  const char* label;
  bool present, standard, extended;
  const char* sent;
};

class SendCommunityTest : public NeighborFixture, public testing::WithParamInterface<CommunityCase> {};

// The daemon flag is true when no community is sent.
TEST_P(SendCommunityTest, FlagIsTheNegationOfTheSwitches) {
  const CommunityCase& c = GetParam();
  const auto peer = neighbor("10.0.0.1");
  peer->sendStandardCommunityIs(c.standard);
  peer->sendExtendedCommunityIs(c.extended);
  peer->sendCommunityPresentIs(c.present);
  const auto reactor = admit(peer);
  // Admission and the setters before it may already have produced output. Taking and discarding
  // both records here lets the exact comparison below see the handler's own operation and commit
  // only.
  lines();
  takenTraces();
  reactor->handleSendCommunity();
  EXPECT_EQ(lines(), Strings({"exec SendCommunity " + peerPath + " " + c.sent, "commit"}));
  // The prefix "flag:19=" is eight characters long, so "flag:19=1" leaves "1", the value the last
  // trace message has to end with.
  const std::string flag = std::string(c.sent).substr(8);
  // The first message reads "to 0" in each row, including those that send 1, so it does not report
  // the sent value; the last message does.
  EXPECT_TRUE(inOrder(takenMessages(),
                      {"for 10.0.0.1 to 0", "10.0.0.1 setting NUV ", "10.0.0.1 setting to " + flag}));
}

// One switch is enough to turn the flag to 0. NotConfigured has both switches on but no present
// flag and still gives 1: the present flag is decided first, and its absence is sent as a value,
// not as a reset.
INSTANTIATE_TEST_SUITE_P(Switches, SendCommunityTest,
                         testing::Values(CommunityCase{"Standard", true, true, false, "flag:19=0"},
                                         CommunityCase{"Extended", true, false, true, "flag:19=0"},
                                         CommunityCase{"NoneOn", true, false, false, "flag:19=1"},
                                         CommunityCase{"NotConfigured", false, true, true, "flag:19=1"}),
                         [](const testing::TestParamInfo<CommunityCase>& info) { return info.param.label; });

class CommunitiesTest : public NeighborFixture {};

TEST_F(CommunitiesTest, SendCommunityFromTheGroupAndForADynamicGroup) {
  const auto g = group("g");
  g->sendExtendedCommunityIs(true);
  g->sendCommunityPresentIs(true);
  // The neighbor sets no present flag, so the handler falls back to the linked group, where the
  // extended switch alone gives 0.
  const auto reactor = admit(neighbor("10.0.0.1"), g);
  lines();
  reactor->handleSendCommunity();
  EXPECT_EQ(execsOf(lines(), "SendCommunity"), Strings({"exec SendCommunity " + peerPath + " flag:19=0"}));

  // The listen range is what makes the group dynamic. Its reactor then sends an operation of its
  // own, under the group path and with tag 42 in place of the neighbor's 19.
  listenRange(g, {"10.1.0.0/16"});
  const auto dynamic = enter(g);
  lines();
  dynamic->handleSendCommunity();
  EXPECT_EQ(lines(), Strings({"exec SendCommunity " + groupPath + " flag:42=0", "commit"}));
}

// Shared by both link-bandwidth suites. The mode is a plain number cast to the enum in the test,
// which lets rows use values such as 9 or 7 that the handlers have no case for.
struct ModeCase {
  const char* label;
  uint32_t mode;
  float bandwidth;
  const char* sent;
};

class LinkBwCommunityTest : public NeighborFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(LinkBwCommunityTest, ModeGivesFourValues) {
  const ModeCase& c = GetParam();
  const auto peer = neighbor("10.0.0.1");
  peer->sendCommunityLinkBwIs(static_cast<Routing::Bgp::SendCommunityLinkBandwidthState>(c.mode));
  peer->sendCommunityLinkBwAdditiveRefIs(c.bandwidth);
  // There is no separate present flag for this community; without this line the handler would send
  // resets and ignore the mode.
  peer->sendCommunityPresentIs(true);
  const auto reactor = admit(peer);
  lines();
  reactor->handleSendCommunityLinkBandwidth();
  EXPECT_EQ(lines(), Strings({"exec SendCommunityLinkBw " + peerPath + " " + c.sent, "commit"}));
}

// Modes 1 and 2 share flag 112 and differ in the text only: the reference is 1.5 in each row, but
// just mode 2 sends it, printed with six decimals. Modes 0 and 9 send three flags of 0, which is
// still a configured value and not a reset.
INSTANTIATE_TEST_SUITE_P(
    Modes, LinkBwCommunityTest,
    testing::Values(ModeCase{"One", 1, 1.5f, "flag:112=1 str:113=\"\" flag:114=0 flag:115=0"},
                    ModeCase{"TwoWithReference", 2, 1.5f,
                             "flag:112=1 str:113=\"1.500000\" flag:114=0 flag:115=0"},
                    ModeCase{"Three", 3, 1.5f, "flag:112=0 str:113=\"\" flag:114=1 flag:115=0"},
                    ModeCase{"Four", 4, 1.5f, "flag:112=0 str:113=\"\" flag:114=0 flag:115=1"},
                    ModeCase{"Zero", 0, 1.5f, "flag:112=0 str:113=\"\" flag:114=0 flag:115=0"},
                    ModeCase{"Unknown", 9, 1.5f, "flag:112=0 str:113=\"\" flag:114=0 flag:115=0"}),
    [](const testing::TestParamInfo<ModeCase>& info) { return info.param.label; });

class LinkBwGenerationTest : public NeighborFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(LinkBwGenerationTest, ModeGivesThreeValues) {
  const ModeCase& c = GetParam();
  const auto peer = neighbor("10.0.0.1");
  peer->linkBwIs(static_cast<Routing::Bgp::LinkBandwidthGenerationState>(c.mode));
  peer->linkBwDefIs(c.bandwidth);
  // This operation has its own present flag, unlike the community operation above.
  peer->linkBwPresentIs(true);
  const auto reactor = admit(peer);
  lines();
  reactor->handleLinkBw();
  EXPECT_EQ(lines(), Strings({"exec handleLinkBw " + peerPath + " " + c.sent, "commit"}));
}

// Flag 108 stays 1 for modes 1 to 3, so mode 3 sets 108 and 110 together, where the community
// operation sets one flag per mode. The default of 10 is sent in mode 2 only.
INSTANTIATE_TEST_SUITE_P(Modes, LinkBwGenerationTest,
                         testing::Values(ModeCase{"One", 1, 10.0f, "flag:108=1 str:111=\"\" flag:110=0"},
                                         ModeCase{"TwoWithDefault", 2, 10.0f,
                                                  "flag:108=1 str:111=\"10.000000\" flag:110=0"},
                                         ModeCase{"Three", 3, 10.0f, "flag:108=1 str:111=\"\" flag:110=1"},
                                         ModeCase{"Zero", 0, 10.0f, "flag:108=0 str:111=\"\" flag:110=0"},
                                         ModeCase{"Unknown", 7, 10.0f, "flag:108=0 str:111=\"\" flag:110=0"}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return info.param.label; });

// Without a present flag (neighbor and group): resets and an empty text, the
// text never reset; a dynamic group uses the same tags as a neighbor.
TEST_F(CommunitiesTest, LinkBandwidthUnsetAndForADynamicGroup) {
  // Mode 3 is stored for both operations, yet neither present flag is set here or on the group, so
  // the stored modes must not show up in what is sent.
  const auto peer = neighbor("10.0.0.1");
  peer->sendCommunityLinkBwIs(static_cast<Routing::Bgp::SendCommunityLinkBandwidthState>(3));
  peer->linkBwIs(static_cast<Routing::Bgp::LinkBandwidthGenerationState>(3));
  const auto reactor = admit(peer, group("g"));
  lines();
  reactor->handleSendCommunityLinkBandwidth();
  reactor->handleLinkBw();
  // Compare mode 0 with a present flag, which sends flag:112=0; here the same tag is sent as
  // reset:112.
  EXPECT_EQ(
      lines(),
      Strings({"exec SendCommunityLinkBw " + peerPath + " reset:112 str:113=\"\" reset:114 reset:115",
               "commit", "exec handleLinkBw " + peerPath + " reset:108 str:111=\"\" reset:110", "commit"}));

  // Mode 4 on the group sets flag 115, as it does for a neighbor. Plain community sending differs,
  // since it has a separate tag for groups.
  const auto g = group("dyn");
  g->sendCommunityLinkBwIs(static_cast<Routing::Bgp::SendCommunityLinkBandwidthState>(4));
  g->sendCommunityPresentIs(true);
  listenRange(g, {"10.1.0.0/16"});
  const auto dynamic = enter(g);
  lines();
  dynamic->handleSendCommunityLinkBandwidth();
  EXPECT_EQ(lines(),
            Strings({"exec SendCommunityLinkBw [/2304 str:2307=\"dyn\"] flag:112=0 str:113=\"\" flag:114=0 "
                     "flag:115=1",
                     "commit"}));
}

// The send-community present flag is the link-bandwidth community's as well:
// setting it sends both operations again, so the community mode configured
// before takes effect at once.
TEST_F(CommunitiesTest, SendCommunityPresentAlsoResendsTheLinkBandwidthCommunity) {
  const auto peer = neighbor("10.0.0.1");
  peer->sendCommunityLinkBwIs(static_cast<Routing::Bgp::SendCommunityLinkBandwidthState>(2));
  peer->sendCommunityLinkBwAdditiveRefIs(2.25f);
  const auto reactor = admit(peer);
  lines();
  // No handler is called here: the setter on an admitted peer triggers both sends. Neither
  // community switch is on, so the first operation carries 1, while the stored mode 2 and
  // reference 2.25 fill the second.
  peer->sendCommunityPresentIs(true);
  EXPECT_EQ(lines(), Strings({"exec SendCommunity " + peerPath + " flag:19=1", "commit",
                              "exec SendCommunityLinkBw " + peerPath +
                                  " flag:112=1 str:113=\"2.250000\" flag:114=0 "
                                  "flag:115=0",
                              "commit"}));
  // Mode and reference stay stored, but without the flag they no longer count and the operation
  // goes back to resets.
  peer->sendCommunityPresentIs(false);
  EXPECT_EQ(
      execsOf(lines(), "SendCommunityLinkBw"),
      Strings({"exec SendCommunityLinkBw " + peerPath + " reset:112 str:113=\"\" reset:114 reset:115"}));
}

// A static group that no listen range names: its line, its members, no
// operation of its own.
TEST_F(CommunitiesTest, StaticGroupTracesItselfAndRunsItsMembers) {
  const auto g = group("g");
  g->linkBwIs(static_cast<Routing::Bgp::LinkBandwidthGenerationState>(1));
  g->linkBwPresentIs(true);
  const auto member = neighbor("10.0.0.1");
  // The member sets nothing itself, so the flag:108=1 expected below can only come from the
  // group's mode 1. Adding it to the member set as well is what lets the group's handler reach it.
  admit(member, g);
  memberSet(g, {member});
  const auto reactor = enter(g);
  lines();
  takenTraces();
  reactor->handleLinkBw();
  EXPECT_EQ(lines(),
            Strings({"exec handleLinkBw " + peerPath + " flag:108=1 str:111=\"\" flag:110=0", "commit"}));
  const Strings messages = takenMessages();
  EXPECT_TRUE(has(messages, "group:g is a static peer group "));
  // A "setting NUV" message for the group would mean that it had built an operation under its own
  // path.
  EXPECT_FALSE(has(messages, "group:g setting NUV "));
}

}  // namespace
