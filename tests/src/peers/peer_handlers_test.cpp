// The instance's handlers of the two neighbor collections: which keys they
// look at, what they remove, and what they leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "peers_fixture.h"

namespace {

using CorvexTest::PeersFixture;

class PeerHandlersTest : public PeersFixture {
 protected:
  void SetUp() override {
    PeersFixture::SetUp();
    dflt->neighborConfigIs(group);
  }

  Vyr::Ptr<PeerConfig> group = peer("group:G", 65100);
};

TEST_F(PeerHandlersTest, WithoutAnAsTheKeyedHandlersWriteNothingAndTheWalkersOnlyTheirEntry) {
  red->asNumberIs(0);
  dflt->asNumberIs(0);
  red->neighborConfigIs(peer("10.0.0.1", 65001));
  build();
  ASSERT_FALSE(sm->realConfig());
  sm->handleNeighborConfig(key("10.0.0.1"));
  sm->handleDefaultNeighborConfig(key("group:G"));
  EXPECT_TRUE(traces.empty());

  sm->handleNeighborConfig();
  sm->handleDefaultNeighborConfig();
  EXPECT_EQ(messagesOf("handleNeighborConfig"), Strings({"for VRF red"}));
  EXPECT_EQ(messagesOf("handleDefaultNeighborConfig"), Strings({"for VRF red"}));
  EXPECT_EQ(sm->peerConfigSize(), 0u);
}

TEST_F(PeerHandlersTest, KeysThatAreNoConfiguredNeighborOnlyWriteTheEntryTrace) {
  build();
  red->neighborConfigIs(peer("group:H", 65200));
  clear();
  sm->handleNeighborConfig(key("group:H"));
  sm->handleNeighborConfig(key("10.9.9.9"));  // neither configured nor a peer
  EXPECT_EQ(messagesOf("handleNeighborConfig"),
            Strings({"for VRF red for group:H", "for VRF red for 10.9.9.9"}));
  EXPECT_EQ(decisions(), Strings());
}

TEST_F(PeerHandlersTest, AnEmptyCollectionLeavesTheWalkersWithTheirEntryTrace) {
  dflt->neighborConfigDelAll();
  build();
  sm->handleNeighborConfig();
  sm->handleDefaultNeighborConfig();
  EXPECT_EQ(messagesOf("handleNeighborConfig"), Strings({"for VRF red"}));
  EXPECT_EQ(messagesOf("handleDefaultNeighborConfig"), Strings({"for VRF red"}));
}

TEST_F(PeerHandlersTest, NeighborLeavingTheConfigurationLeavesThePeerSet) {
  build();
  red->neighborConfigIs(peer("10.0.0.1", 65001));
  createdWith("10.0.0.1", 65001);
  clear();
  red->neighborConfigDel(key("10.0.0.1"));
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.1"}));
  EXPECT_EQ(sm->peerConfigSize(), 0u);
  EXPECT_EQ(sm->neighborConfigSize(), 0u);
  EXPECT_EQ(sm->neighborAsConfigSize(), 0u);
  // Counted by the gate only; the counters never go down.
  EXPECT_EQ(sm->peerAddCounter(), 1u);
  EXPECT_EQ(sm->peerDelCounter(), 0u);
}

TEST_F(PeerHandlersTest, DefaultVrfKeysThatStayRemoveNothing) {
  build();
  red->neighborConfigIs(peer("10.0.0.1", 0, group));
  clear();
  dflt->neighborConfigIs(peer("10.7.7.7", 65007));  // a neighbor key of the default VRF
  sm->handleDefaultNeighborConfig(key("group:G"));  // still defined
  EXPECT_EQ(decisions(), Strings());
  EXPECT_TRUE(sm->peerConfig(key("group:G")));
}

TEST_F(PeerHandlersTest, VanishedGroupLeavesThePeerSetAndOneNeverInItIsStillTraced) {
  build();
  red->neighborConfigIs(peer("10.0.0.1", 65001, group));
  dflt->neighborConfigIs(peer("group:H", 65200));
  clear();
  dflt->neighborConfigDel(key("group:H"));  // never a peer
  EXPECT_EQ(decisions(), Strings({"DELETING PEER GROUP group:H"}));
  EXPECT_TRUE(sm->peerConfig(key("group:G")));
}

// The whole default VRF collection reported at once: groups that vanished
// leave the peer set as they do on their own notification.
TEST_F(PeerHandlersTest, WholeCollectionNotificationRemovesVanishedGroupsFromThePeerSet) {
  build();
  red->neighborConfigIs(peer("10.0.0.1", 65001, group));
  createdWith("10.0.0.1", 65001);
  clear();
  dflt->neighborConfigDelAll();
  EXPECT_EQ(decisions(), Strings({"REMOVING PEER GROUP group:G FROM PEER 10.0.0.1", "DELETING PEER 10.0.0.1",
                                  "ADDING PEER 10.0.0.1", "DELETING PEER GROUP group:G"}));
  EXPECT_FALSE(sm->peerConfig(key("group:G")));
  EXPECT_FALSE(sm->vyrNeighborConfig(key("group:G")));
  EXPECT_TRUE(sm->peerConfig(key("10.0.0.1")));
}

// The same walk runs in the instance's construction and in the replays:
// groups still defined (static or dynamic) and listen ranges whose group the
// default VRF does not define are left alone.
TEST_F(PeerHandlersTest, TheWalkLeavesDefinedGroupsAndUndefinedListenRangesAlone) {
  red->neighborConfigIs(peer("10.0.0.1", 65001, group));
  red->listenRangeIs("H");  // group H is defined nowhere
  dflt->neighborConfigIs(peer("group:D", 65300));
  red->listenRangeIs("D");
  build(true);
  const Strings made = decisions();
  EXPECT_EQ(std::count_if(made.begin(), made.end(),
                          [](const std::string& d) { return d.rfind("DELETING PEER GROUP ", 0) == 0; }),
            0);
  EXPECT_TRUE(sm->peerConfig(key("group:G")));
  EXPECT_TRUE(sm->peerConfig(key("group:D")));
  EXPECT_FALSE(sm->peerConfig(key("group:H")));
  EXPECT_TRUE(sm->vyrListenRange("H"));

  clear();
  sm->handleDefaultNeighborConfig();
  EXPECT_EQ(decisions(), Strings());
  EXPECT_EQ(sm->peerConfigColl().keys(), std::vector<Key>({key("group:D"), key("group:G"), key("10.0.0.1")}));
  EXPECT_TRUE(sm->vyrListenRange("H"));
  EXPECT_TRUE(sm->vyrListenRange("D"));
}

TEST_F(PeerHandlersTest, MissingGateIsTracedAndNothingHappens) {
  build();
  red->neighborConfigIs(peer("10.0.0.1", 65001));
  sm->peerConfigDel(key("10.0.0.1"));
  sm->neighborAsConfigDel(key("10.0.0.1"));
  clear();
  sm->handleNeighborConfig(key("10.0.0.1"));
  EXPECT_TRUE(tracedAt(1, "neighbor 10.0.0.1 of VRF red has no remote-AS gate"));
  EXPECT_EQ(sm->peerConfigSize(), 0u);
}

}  // namespace
