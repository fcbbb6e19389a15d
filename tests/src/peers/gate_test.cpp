// The remote-AS gate and peer-group membership: when a neighbor becomes a
// peer, with which AS and group, and how it joins, waits for and leaves its
// peer group.
#include <gtest/gtest.h>

#include <algorithm>

#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "peers_fixture.h"
#include "vyr/exception.h"

namespace {

using CorvexTest::PeersFixture;
using Keys = std::vector<Routing::Bgp::PeerConfigKey>;

class GateTest : public PeersFixture {
 protected:
  void SetUp() override {
    PeersFixture::SetUp();
    dflt->neighborConfigIs(group);
    build();
  }

  Vyr::Ptr<Sm::VyrNeighborAsConfig> gate(const char* k) const { return sm->vyrNeighborAsConfig(key(k)); }
  Vyr::Ptr<Sm::VyrDefaultNeighborAsConfig> groupReactor(const char* k) const {
    return sm->vyrDefaultNeighborAsConfig(key(k));
  }
  Keys members(const char* k) const { return groupReactor(k)->peerGroupPeerColl().keys(); }

  // The group G of the default VRF, remote AS 65100.
  Vyr::Ptr<PeerConfig> group = peer("group:G", 65100);
};

// --- The gate -------------------------------------------------------------------

TEST_F(GateTest, NeighborWithItsOwnAsIsAddedOnceAndAgainChangesNothing) {
  const auto neighbor = peer("10.0.0.1", 65001);
  red->neighborConfigIs(neighbor);
  EXPECT_EQ(decisions(), Strings({"ADDING PEER 10.0.0.1"}));
  EXPECT_EQ(sm->peerConfig(key("10.0.0.1")), Vyr::Ptr<const PeerConfig>(neighbor));
  EXPECT_EQ(sm->neighborConfig(key("10.0.0.1")), Vyr::Ptr<const PeerConfig>(neighbor));
  EXPECT_EQ(sm->peerAddCounter(), 1u);
  EXPECT_EQ(sm->peerDelCounter(), 0u);

  createdWith("10.0.0.1", 65001);
  clear();
  gate("10.0.0.1")->handleAsNumber();
  EXPECT_EQ(messagesOf("VyrNeighborAsConfig::handleAsNumber"), Strings({"for VRFred for 10.0.0.1"}));
  EXPECT_EQ(sm->peerAddCounter(), 1u);
  EXPECT_EQ(sm->peerDelCounter(), 0u);
}

TEST_F(GateTest, ChangedRemoteAsDeletesThePeerAndAddsItAgain) {
  const auto neighbor = peer("10.0.0.1", 65001);
  red->neighborConfigIs(neighbor);
  createdWith("10.0.0.1", 65001);
  const auto before = sm->vyrNeighborConfig(key("10.0.0.1"));
  clear();
  neighbor->asNumberIs(65002);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.1", "ADDING PEER 10.0.0.1"}));
  EXPECT_NE(sm->vyrNeighborConfig(key("10.0.0.1")), before);  // no update in place
  EXPECT_EQ(sm->peerAddCounter(), 2u);
  EXPECT_EQ(sm->peerDelCounter(), 1u);
}

TEST_F(GateTest, OwnAsGoesToTheGroupsAsAndWithBothGoneThePeerGoes) {
  const auto neighbor = peer("10.0.0.1", 65001, group);
  red->neighborConfigIs(neighbor);
  createdWith("10.0.0.1", 65001);
  clear();

  neighbor->asNumberPresentIs(false);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.1", "ADDING PEER 10.0.0.1"}));
  // Created with the group's AS: a gate run with it finds the same peer.
  createdWith("10.0.0.1", 65100);
  clear();
  gate("10.0.0.1")->handleAsNumber();
  EXPECT_EQ(decisions(), Strings());

  group->asNumberPresentIs(false);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.1"}));
  EXPECT_FALSE(sm->peerConfig(key("10.0.0.1")));
  EXPECT_EQ(sm->neighborConfigSize(), 1u);  // the group's own
  EXPECT_EQ(sm->peerAddCounter(), 2u);
  EXPECT_EQ(sm->peerDelCounter(), 2u);
}

TEST_F(GateTest, NeighborWithoutAnyAsIsNoPeerUntilItGetsOne) {
  const auto neighbor = peer("10.0.0.1");
  red->neighborConfigIs(neighbor);
  EXPECT_EQ(decisions(), Strings());
  neighbor->asNumberIs(65001);  // not present yet
  EXPECT_EQ(decisions(), Strings());
  neighbor->asNumberPresentIs(true);
  EXPECT_EQ(decisions(), Strings({"ADDING PEER 10.0.0.1"}));
}

TEST_F(GateTest, PeerGroupKeysOfTheVrfNeverReachThePeerSetThroughTheGate) {
  red->neighborConfigIs(peer("group:H", 65200));
  ASSERT_TRUE(gate("group:H"));
  gate("group:H")->handleAsNumber();
  gate("group:H")->handlePeerGroup();
  EXPECT_EQ(decisions(), Strings());
  EXPECT_EQ(sm->peerConfigSize(), 0u);
  EXPECT_EQ(sm->peerAddCounter(), 0u);
}

TEST_F(GateTest, ReplacedNeighborObjectTakesOverThePeerWithoutANewOne) {
  red->neighborConfigIs(peer("10.0.0.1", 65001));
  createdWith("10.0.0.1", 65001);
  const auto reactor = sm->vyrNeighborConfig(key("10.0.0.1"));
  clear();
  const auto replacement = peer("10.0.0.1", 65001);
  red->neighborConfigIs(replacement);
  EXPECT_EQ(decisions(), Strings());
  EXPECT_EQ(sm->vyrNeighborConfig(key("10.0.0.1")), reactor);
  EXPECT_EQ(sm->peerConfig(key("10.0.0.1")), Vyr::Ptr<const PeerConfig>(replacement));
  EXPECT_EQ(sm->neighborConfig(key("10.0.0.1")), Vyr::Ptr<const PeerConfig>(replacement));
  EXPECT_EQ(sm->peerAddCounter(), 1u);
}

// A peer whose per-neighbor reactor went on its own: the gate cannot tell the
// peer in use, so an AS change leaves it alone and says so at level 1; a
// neighbor beside it is rebuilt as usual.
TEST_F(GateTest, PeerWithoutItsReactorIsSkippedByAnAsChange) {
  const auto lost = peer("10.0.0.1", 65001);
  const auto kept = peer("10.0.0.2", 65001);
  red->neighborConfigIs(lost);
  red->neighborConfigIs(kept);
  createdWith("10.0.0.2", 65001);
  sm->neighborConfigDel(key("10.0.0.1"));
  clear();

  lost->asNumberIs(65002);
  EXPECT_TRUE(tracedAt(1, "peer 10.0.0.1 of VRF red has no per-neighbor reactor"));
  EXPECT_EQ(decisions(), Strings());
  EXPECT_EQ(transcript(), Strings());
  EXPECT_TRUE(sm->peerConfig(key("10.0.0.1")));
  EXPECT_EQ(sm->peerDelCounter(), 0u);

  kept->asNumberIs(65002);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.2", "ADDING PEER 10.0.0.2"}));
}

// --- Membership -------------------------------------------------------------------

TEST_F(GateTest, NeighborJoinsItsGroupWhichEntersThePeerSetFirst) {
  red->neighborConfigIs(peer("10.0.0.1", 0, group));
  EXPECT_EQ(decisions(), Strings({"ADDING STATIC PEER GROUP group:G", "ADDING PEER TO PEER GROUP group:G",
                                  "ADDING PEER 10.0.0.1"}));
  EXPECT_EQ(sm->peerConfig(key("group:G")), Vyr::Ptr<const PeerConfig>(group));
  EXPECT_EQ(members("group:G"), Keys({key("10.0.0.1")}));
  EXPECT_EQ(gate("10.0.0.1")->peerGroupConfig(), Vyr::Ptr<const PeerConfig>(group));
  EXPECT_EQ(gate("10.0.0.1")->oldPeerGroupAttr(), Vyr::Ptr<const PeerConfig>(group));
  EXPECT_EQ(sm->peerGroupPeerConfigSize(), 0u);
  // Peer groups are not counted.
  EXPECT_EQ(sm->peerAddCounter(), 1u);
}

TEST_F(GateTest, TheGroupIsTheDefaultVrfsEntryWhicheverObjectTheNeighborNames) {
  const auto own = peer("group:G", 65300);  // this VRF's object of the same key
  red->neighborConfigIs(own);
  red->neighborConfigIs(peer("10.0.0.1", 0, own));
  EXPECT_EQ(gate("10.0.0.1")->peerGroupConfig(), Vyr::Ptr<const PeerConfig>(group));
  createdWith("10.0.0.1", 65100);  // the default VRF's group gives the AS
  clear();
  gate("10.0.0.1")->handleAsNumber();
  EXPECT_EQ(decisions(), Strings());
}

TEST_F(GateTest, LastMemberLeavingTakesTheGroupOutOfThePeerSet) {
  const auto neighbor = peer("10.0.0.1", 65001, group);
  red->neighborConfigIs(neighbor);
  createdWith("10.0.0.1", 65001);
  clear();
  neighbor->peerGroupAttrIs(nullptr);
  EXPECT_EQ(decisions(), Strings({"REMOVING PEER FROM PEER GROUP group:G", "DELETING PEER GROUP group:G",
                                  "DELETING PEER 10.0.0.1", "ADDING PEER 10.0.0.1"}));
  EXPECT_FALSE(sm->peerConfig(key("group:G")));
  EXPECT_EQ(members("group:G"), Keys());
  EXPECT_FALSE(gate("10.0.0.1")->oldPeerGroupAttr());
}

TEST_F(GateTest, MovingToAnotherGroupWithTheSameAsStillRebuildsThePeer) {
  const auto other = peer("group:G2", 65100);
  dflt->neighborConfigIs(other);
  const auto neighbor = peer("10.0.0.1", 0, group);
  red->neighborConfigIs(neighbor);
  createdWith("10.0.0.1", 65100);
  clear();
  neighbor->peerGroupAttrIs(other);
  EXPECT_EQ(decisions(), Strings({"REMOVING PEER FROM PEER GROUP group:G", "DELETING PEER GROUP group:G",
                                  "ADDING STATIC PEER GROUP group:G2", "ADDING PEER TO PEER GROUP group:G2",
                                  "DELETING PEER 10.0.0.1", "ADDING PEER 10.0.0.1"}));
  EXPECT_EQ(members("group:G2"), Keys({key("10.0.0.1")}));
}

TEST_F(GateTest, GroupWithAListenRangeStaysWhenItsLastMemberLeaves) {
  red->listenRangeIs("G");
  const auto neighbor = peer("10.0.0.1", 65001, group);
  red->neighborConfigIs(neighbor);
  createdWith("10.0.0.1", 65001);
  clear();
  neighbor->peerGroupAttrIs(nullptr);
  EXPECT_EQ(decisions(), Strings({"REMOVING PEER FROM PEER GROUP group:G", "DELETING PEER 10.0.0.1",
                                  "ADDING PEER 10.0.0.1"}));
  EXPECT_TRUE(sm->peerConfig(key("group:G")));
}

TEST_F(GateTest, DeletedMemberLeavesTheMemberSetButTheGroupStays) {
  red->neighborConfigIs(peer("10.0.0.1", 65001, group));
  createdWith("10.0.0.1", 65001);
  clear();
  red->neighborConfigDel(key("10.0.0.1"));
  EXPECT_EQ(decisions(),
            Strings({"REMOVING PEER 10.0.0.1 FROM PEER GROUP group:G", "DELETING PEER 10.0.0.1"}));
  EXPECT_EQ(members("group:G"), Keys());
  EXPECT_TRUE(sm->peerConfig(key("group:G")));
  EXPECT_FALSE(gate("10.0.0.1"));
  // Removed by the instance's neighbor handler, not by the gate.
  EXPECT_EQ(sm->peerDelCounter(), 0u);
}

TEST_F(GateTest, RemovedGroupReleasesEveryMemberInMemberSetOrder) {
  red->neighborConfigIs(peer("10.0.0.2", 65002, group));
  red->neighborConfigIs(peer("10.0.0.1", 0, group));
  createdWith("10.0.0.2", 65002);
  createdWith("10.0.0.1", 65100);
  clear();
  dflt->neighborConfigDel(key("group:G"));
  EXPECT_EQ(decisions(), Strings({"REMOVING PEER GROUP group:G FROM PEER 10.0.0.2", "DELETING PEER 10.0.0.2",
                                  "ADDING PEER 10.0.0.2", "REMOVING PEER GROUP group:G FROM PEER 10.0.0.1",
                                  "DELETING PEER 10.0.0.1", "DELETING PEER GROUP group:G"}));
  EXPECT_FALSE(groupReactor("group:G"));
  EXPECT_FALSE(sm->peerConfig(key("group:G")));
  EXPECT_TRUE(sm->peerConfig(key("10.0.0.2")));
  EXPECT_FALSE(sm->peerConfig(key("10.0.0.1")));
  // Both still name the group: no group link; only the one that is no peer waits.
  EXPECT_FALSE(gate("10.0.0.2")->peerGroupConfig());
  EXPECT_FALSE(gate("10.0.0.1")->peerGroupConfig());
  EXPECT_FALSE(sm->peerGroupPeerConfig(key("10.0.0.2")));
  EXPECT_TRUE(sm->peerGroupPeerConfig(key("10.0.0.1")));
}

TEST_F(GateTest, GroupAsChangeRerunsEveryMembersGateInMemberSetOrder) {
  red->neighborConfigIs(peer("10.0.0.2", 0, group));
  red->neighborConfigIs(peer("10.0.0.1", 0, group));
  red->neighborConfigIs(peer("10.0.0.3", 65003, group));
  createdWith("10.0.0.2", 65100);
  createdWith("10.0.0.1", 65100);
  createdWith("10.0.0.3", 65003);
  clear();
  group->asNumberIs(65200);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.2", "ADDING PEER 10.0.0.2", "DELETING PEER 10.0.0.1",
                                  "ADDING PEER 10.0.0.1"}));
  EXPECT_EQ(messagesOf("VyrNeighborAsConfig::handleAsNumber"),
            Strings({"for VRFred for 10.0.0.2", "DELETING PEER 10.0.0.2", "ADDING PEER 10.0.0.2",
                     "for VRFred for 10.0.0.1", "DELETING PEER 10.0.0.1", "ADDING PEER 10.0.0.1",
                     "for VRFred for 10.0.0.3"}));
}

// Neighbors and groups configured before the instance exists: the neighbor
// joins while its group has no group reactor yet, waits in the pending set,
// and is adopted (its gate runs) when the reactor is made.
TEST_F(GateTest, NeighborWaitingForItsGroupReactorIsAdoptedWhenItIsMade) {
  red->neighborConfigIs(peer("10.0.0.1", 0, group));
  build(true);
  // Adopted, not joined: no "ADDING PEER TO PEER GROUP ". (The group reactor
  // then re-runs its members' gates, which finds the same peer.)
  const Strings made = decisions();
  ASSERT_GE(made.size(), 2u);
  EXPECT_EQ(Strings(made.begin(), made.begin() + 2),
            Strings({"ADDING STATIC PEER GROUP group:G", "ADDING PEER 10.0.0.1"}));
  EXPECT_EQ(std::count(made.begin(), made.end(), "ADDING PEER TO PEER GROUP group:G"), 0);
  EXPECT_EQ(members("group:G"), Keys({key("10.0.0.1")}));
  EXPECT_EQ(sm->peerGroupPeerConfigSize(), 0u);
  EXPECT_TRUE(sm->peerConfig(key("10.0.0.1")));
  EXPECT_TRUE(groupReactor("group:G")->initialized());
}

// A group that the default VRF does not define (yet): the neighbor counts as
// naming none (no group link: nothing of the group reaches its peer), is a
// peer by its own AS if it has one and waits in the pending set only while it
// is none; it joins when the group is defined.
TEST_F(GateTest, NeighborNamingAnUndefinedGroupCountsAsNamingNoneUntilTheGroupIsDefined) {
  const auto own = peer("group:H", 65300);  // defined in this VRF only
  const auto withAs = peer("10.0.0.1", 65001, own);
  red->neighborConfigIs(own);
  red->neighborConfigIs(withAs);
  red->neighborConfigIs(peer("10.0.0.2", 0, own));
  EXPECT_EQ(decisions(), Strings({"ADDING PEER 10.0.0.1"}));
  EXPECT_TRUE(
      tracedAt(5, "peer group group:H of 10.0.0.2 is not defined in the default VRF: waiting for it"));
  createdWith("10.0.0.1", 65001);
  EXPECT_FALSE(gate("10.0.0.1")->peerGroupConfig());
  EXPECT_FALSE(gate("10.0.0.2")->peerGroupConfig());
  EXPECT_FALSE(sm->peerGroupPeerConfig(key("10.0.0.1")));
  EXPECT_TRUE(sm->peerGroupPeerConfig(key("10.0.0.2")));
  EXPECT_FALSE(sm->peerConfig(key("10.0.0.2")));
  EXPECT_FALSE(sm->peerConfig(key("group:H")));

  // Its own AS changes: still no group link, still in one set only.
  clear();
  withAs->asNumberIs(65002);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER 10.0.0.1", "ADDING PEER 10.0.0.1"}));
  createdWith("10.0.0.1", 65002);
  EXPECT_FALSE(gate("10.0.0.1")->peerGroupConfig());
  EXPECT_FALSE(sm->peerGroupPeerConfig(key("10.0.0.1")));

  clear();
  const auto defined = peer("group:H", 65400);
  dflt->neighborConfigIs(defined);
  const Strings made = decisions();
  EXPECT_EQ(std::count(made.begin(), made.end(), "ADDING PEER TO PEER GROUP group:H"), 2);
  EXPECT_EQ(std::count(made.begin(), made.end(), "ADDING PEER 10.0.0.1"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "ADDING PEER 10.0.0.2"), 1);
  for (const char* n : {"10.0.0.1", "10.0.0.2"}) {
    EXPECT_EQ(gate(n)->peerGroupConfig(), Vyr::Ptr<const PeerConfig>(defined)) << n;
    EXPECT_TRUE(sm->peerConfig(key(n))) << n;
  }
  EXPECT_EQ(sm->peerConfig(key("group:H")), Vyr::Ptr<const PeerConfig>(defined));
  EXPECT_EQ(members("group:H"), Keys({key("10.0.0.1"), key("10.0.0.2")}));
  EXPECT_EQ(sm->peerGroupPeerConfigSize(), 0u);
}

// A peer that comes to name an undefined group keeps its own AS and no group;
// one without an AS of its own leaves the peer set and waits.
TEST_F(GateTest, MemberMovedToAnUndefinedGroupLeavesItsGroupAndCountsAsNamingNone) {
  const auto first = peer("10.0.0.1", 65001, group);
  const auto second = peer("10.0.0.2", 0, group);
  red->neighborConfigIs(first);
  red->neighborConfigIs(second);
  createdWith("10.0.0.1", 65001);
  createdWith("10.0.0.2", 65100);
  const auto undefined = peer("group:H");
  clear();
  first->peerGroupAttrIs(undefined);
  second->peerGroupAttrIs(undefined);
  EXPECT_EQ(decisions(), Strings({"REMOVING PEER FROM PEER GROUP group:G", "DELETING PEER 10.0.0.1",
                                  "ADDING PEER 10.0.0.1", "REMOVING PEER FROM PEER GROUP group:G",
                                  "DELETING PEER GROUP group:G", "DELETING PEER 10.0.0.2"}));
  EXPECT_FALSE(gate("10.0.0.1")->peerGroupConfig());
  EXPECT_FALSE(sm->peerGroupPeerConfig(key("10.0.0.1")));
  EXPECT_FALSE(sm->peerConfig(key("10.0.0.2")));
  EXPECT_TRUE(sm->peerGroupPeerConfig(key("10.0.0.2")));
  EXPECT_EQ(members("group:G"), Keys());

  // Naming no group any more: the waiting neighbor leaves the pending set.
  second->peerGroupAttrIs(nullptr);
  EXPECT_EQ(sm->peerGroupPeerConfigSize(), 0u);
  EXPECT_FALSE(gate("10.0.0.2")->oldPeerGroupAttr());
}

TEST_F(GateTest, WaitingNeighborThatIsRemovedLeavesThePendingSet) {
  const auto own = peer("group:H");
  red->neighborConfigIs(own);
  red->neighborConfigIs(peer("10.0.0.1", 0, own));
  ASSERT_TRUE(sm->peerGroupPeerConfig(key("10.0.0.1")));
  red->neighborConfigDel(key("10.0.0.1"));
  EXPECT_EQ(sm->peerGroupPeerConfigSize(), 0u);
  // Defining the group later finds nobody waiting.
  clear();
  dflt->neighborConfigIs(peer("group:H", 65400));
  EXPECT_EQ(decisions(), Strings());
}

// Not expected to happen (the instance always watches the default VRF's
// configuration), but traced, and nothing throws: the neighbor is linked to
// the group it names, joins the group reactor that still exists, and the
// group, whose entry cannot be read, is not added.
TEST_F(GateTest, WithoutTheDefaultVrfsConfigurationTheNamedGroupIsTakenAsItIs) {
  sm->defaultVrfConfigIs(nullptr);
  clear();
  red->neighborConfigIs(peer("10.0.0.1", 65001, group));
  EXPECT_TRUE(tracedAt(1, "no default VRF configuration: 10.0.0.1 takes peer group group:G as named"));
  EXPECT_TRUE(
      tracedAt(1, "peer group group:G is not in the default VRF's configuration: not added for 10.0.0.1"));
  EXPECT_EQ(decisions(), Strings({"ADDING PEER TO PEER GROUP group:G", "ADDING PEER 10.0.0.1"}));
  EXPECT_EQ(gate("10.0.0.1")->peerGroupConfig(), Vyr::Ptr<const PeerConfig>(group));
  EXPECT_FALSE(sm->peerConfig(key("group:G")));

  sm->handleDefaultNeighborConfig(key("group:G"));
  sm->handleListenRange("G");
  EXPECT_TRUE(tracedAt(1, "no default VRF configuration for VRF red: group group:G not looked up"));
}

TEST_F(GateTest, MemberSetRefusesANullMemberWithItsText) {
  try {
    groupReactor("group:G")->peerGroupPeerIs(nullptr);
    FAIL() << "no RangeException";
  } catch (const Vyr::RangeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "null _peerGroupPeer parameter to mutator for "
              "Corvex::BgpConfigSm::VyrDefaultNeighborAsConfig::peerGroupPeer not allowed\"");
  }
  EXPECT_EQ(members("group:G"), Keys());
}

}  // namespace
