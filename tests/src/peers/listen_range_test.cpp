// Listen ranges: the dynamic peer group's daemon objects, the per-prefix
// entries and their sequence numbers, the group's place in the peer set, and
// what a leaving prefix or range withdraws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "peers_fixture.h"

namespace {

using CorvexTest::PeersFixture;
using Routing::Bgp::PeerSpecifier;

PeerSpecifier admitsAs(uint32_t as) { return PeerSpecifier{true, as, ""}; }
PeerSpecifier admitsFilter(const char* filter) { return PeerSpecifier{false, 0, filter}; }
Kavel::IpGenPrefix prefix(const char* text) { return Kavel::IpGenPrefix::fromString(text); }

// Daemon lines of the default VRF's group G.
const std::string groupPath = R"([/2304 str:2307="G")";
const std::string listPath = R"([/2304 str:2307="G" str:2325="G")";
const std::string allow4 = R"([/512 /602 str:517=".BGP_ALLOWG")";
const std::string allow6 = R"([/512 /602 str:617=".BGP_ALLOWG")";

// The default VRF's instance (AS 65000) with group G defined, its
// remove-private-AS set.
class ListenRangeTest : public PeersFixture {
 protected:
  void SetUp() override {
    PeersFixture::SetUp();
    group->removePrivateAsIs(Routing::Bgp::RemovePrivateAs{true, false, false});
    group->removePrivateAsPresentIs(true);
    dflt->neighborConfigIs(group);
    buildDefault();
  }

  // A range for G with two IPv4 prefixes: AS 65001, and peer filter F.
  Vyr::Ptr<Routing::Bgp::ListenRange> twoPrefixes() {
    auto range = Vyr::make<Routing::Bgp::ListenRange>("G");
    range->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
    range->prefixListIs(prefix("10.2.0.0/16"), admitsFilter("F"));
    return range;
  }

  Vyr::Ptr<Sm::VyrListenRange> worker() const { return sm->vyrListenRange("G"); }

  Vyr::Ptr<PeerConfig> group = peer("group:G", 65100);
};

TEST_F(ListenRangeTest, NewRangeCreatesTheGroupAndPushesEveryPrefixThenTheGroupBecomesAPeer) {
  dflt->listenRangeIs(twoPrefixes());
  EXPECT_EQ(
      transcriptBefore("ADDING DYNAMIC PEER GROUP G"),
      Strings({
          "exec AllowAcl " + allow4 + R"(] str:0=".BGP_ALLOWG")",
          "commit",
          "exec AllowAcl " + allow6 + R"(] str:0=".BGP_ALLOWG")",
          "commit",
          "exec PeerGroup " + groupPath + R"(] str:1="G" str:2=".BGP_ALLOWG")",
          "commit",
          "exec PeerGroup " + groupPath +
              R"(] str:1="G" str:2=".BGP_ALLOWG" flag:36=1|0 flag:9=1|0 flag:42=1|0 flag:11=1|0)"
              R"( flag:16=0|0 u32:22=12000|4294967295 u32:117=4294967295|4294967295)",
          "commit",
          "exec PeerGroupNetworkList " + listPath + R"(] str:1="G")",
          "commit",
          "exec AllowAclEntry " + allow4 + " u32:518=1] u32:9=1 flag:8=0 ip4:0=10.1.0.0 ip4:4=255.255.0.0",
          "commit",
          "exec RemovePrivateAs " + listPath + R"( str:2326="10.1.0.0/16"] flag:7=1 flag:8=0 flag:9=0)",
          "commit",
          "exec peerGroupNetworkListEntry " + listPath +
              R"( str:2326="10.1.0.0/16"] ip4:1=10.1.0.0 u32:3=16 u32:4=65001)",
          "commit",
          "exec AllowAclEntry " + allow4 + " u32:518=2] u32:9=2 flag:8=0 ip4:0=10.2.0.0 ip4:4=255.255.0.0",
          "commit",
          "exec RemovePrivateAs " + listPath + R"( str:2326="10.2.0.0/16"] flag:7=1 flag:8=0 flag:9=0)",
          "commit",
          "exec peerGroupNetworkListEntry " + listPath +
              R"( str:2326="10.2.0.0/16"] ip4:1=10.2.0.0 u32:3=16 str:11=".PEER_FILTER.F")",
          "commit",
      }));
  // The group was no peer yet while its prefixes went out.
  EXPECT_EQ(queuedBefore("ADDING DYNAMIC PEER GROUP G"), Strings());
  EXPECT_EQ(sm->peerConfig(key("group:G")), Vyr::Ptr<const PeerConfig>(group));
  ASSERT_TRUE(worker());
  EXPECT_EQ(worker()->prefixCounter(), 2u);
  EXPECT_TRUE(worker()->initialized());
  EXPECT_TRUE(sm->vyrDynamicPeerGroup("G"));
}

TEST_F(ListenRangeTest, GroupUndefinedInTheDefaultVrfGetsItsDaemonObjectsButNoPeer) {
  auto range = Vyr::make<Routing::Bgp::ListenRange>("H");
  range->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
  dflt->listenRangeIs(range);
  EXPECT_EQ(execs("AllowAcl").size(), 2u);
  EXPECT_EQ(execs("PeerGroup").size(), 2u);
  EXPECT_EQ(execs("AllowAclEntry").size(), 1u);
  EXPECT_EQ(execs("peerGroupNetworkListEntry").size(), 1u);
  // Not defined in this VRF either: no remove-private-AS of its own.
  EXPECT_EQ(execs("RemovePrivateAs").size(), 0u);
  EXPECT_EQ(decisions(), Strings());
  EXPECT_FALSE(sm->peerConfig(key("group:H")));
  EXPECT_EQ(backlog->queued, Strings());
}

TEST_F(ListenRangeTest, GroupWithoutRemovePrivateAsSendsNoneForItsPrefixes) {
  group->removePrivateAsIs(Routing::Bgp::RemovePrivateAs{});
  dflt->listenRangeIs(twoPrefixes());
  const Strings worker = transcriptBefore("ADDING DYNAMIC PEER GROUP G");
  EXPECT_EQ(execs("RemovePrivateAs", worker).size(), 0u);
  EXPECT_EQ(execs("peerGroupNetworkListEntry", worker).size(), 2u);
}

TEST_F(ListenRangeTest, LeavingPrefixIsWithdrawnAndComesBackWithTheNextNumber) {
  group->bgpTtlSecMaxHopIs(3);
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  clear();
  range->prefixListDel(prefix("10.1.0.0/16"));
  EXPECT_EQ(transcript(),
            Strings({
                "exec AllowAclEntry " + allow4 + " u32:518=1] delete",
                "commit",
                "exec peerGroupNetworkListEntry " + listPath + R"( str:2326="10.1.0.0/16"] delete)",
                "commit",
            }));
  EXPECT_EQ(backlog->queued, Strings({"10.1.0.0/16 ttl=3 noTtl=0 create=0 dynamic=1"}));
  EXPECT_EQ(worker()->prefixToSeqno(prefix("10.1.0.0/16")), 0u);

  clear();
  range->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
  EXPECT_EQ(execs("AllowAclEntry"),
            Strings({"exec AllowAclEntry " + allow4 +
                     " u32:518=3] u32:9=3 flag:8=0 ip4:0=10.1.0.0 ip4:4=255.255.0.0"}));
  EXPECT_EQ(worker()->prefixToSeqno(prefix("10.1.0.0/16")), 3u);
}

TEST_F(ListenRangeTest, ChangedSpecifierResendsAllButTheAllowListEntry) {
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  clear();
  range->prefixListIs(prefix("10.2.0.0/16"), admitsAs(65002));
  EXPECT_EQ(transcript(),
            Strings({
                "exec RemovePrivateAs " + listPath + R"( str:2326="10.2.0.0/16"] flag:7=1 flag:8=0 flag:9=0)",
                "commit",
                "exec peerGroupNetworkListEntry " + listPath +
                    R"( str:2326="10.2.0.0/16"] ip4:1=10.2.0.0 u32:3=16 u32:4=65002)",
                "commit",
            }));
  // The group is a peer by now; without a hop count of its own: no TTL.
  EXPECT_EQ(backlog->queued, Strings({"10.2.0.0/16 ttl=0 noTtl=1 create=1 dynamic=1"}));
}

TEST_F(ListenRangeTest, PrefixOfTheGroupsOwnAsResetsRemovePrivateAs) {
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  clear();
  range->prefixListIs(prefix("10.2.0.0/16"), admitsAs(65000));
  EXPECT_EQ(execs("RemovePrivateAs"), Strings({"exec RemovePrivateAs " + listPath +
                                               R"( str:2326="10.2.0.0/16"] reset:7 reset:8 reset:9)"}));
}

TEST_F(ListenRangeTest, IPv6PrefixSharesTheNumbersAndGoesToTheIPv6List) {
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  clear();
  range->prefixListIs(prefix("2001:db8::/32"), admitsAs(65001));
  EXPECT_EQ(execs("AllowAclEntry"),
            Strings({"exec AllowAclEntry " + allow6 +
                     " u32:518=3] u32:9=3 flag:8=0 ip6:1=2001:db8:: ip6:5=ffff:ffff::"}));
  EXPECT_EQ(execs("peerGroupNetworkListEntry"),
            Strings({"exec peerGroupNetworkListEntry " + listPath +
                     R"( str:2326="2001:db8::/32"] ip6:2=2001:db8:: u32:3=32 u32:4=65001)"}));
}

TEST_F(ListenRangeTest, EveryRunForAPresentRangeRebuildsTheGroupsPeer) {
  dflt->listenRangeIs(twoPrefixes());
  const auto before = sm->vyrNeighborConfig(key("group:G"));
  clear();
  sm->handleListenRange("G");
  EXPECT_EQ(decisions(), Strings({"DELETING PEER GROUP group:G", "ADDING DYNAMIC PEER GROUP G"}));
  EXPECT_NE(sm->vyrNeighborConfig(key("group:G")), before);
  // The worker stays: nothing of the group's own objects is sent again.
  EXPECT_EQ(execs("PeerGroupNetworkList").size(), 0u);
  EXPECT_EQ(execs("AllowAclEntry").size(), 0u);
}

TEST_F(ListenRangeTest, WholeRangeNotificationRerunsEveryPresentPrefix) {
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  clear();
  worker()->onPrefixListvyrImmediate();
  EXPECT_EQ(execs("AllowAclEntry").size(), 0u);
  EXPECT_EQ(execs("peerGroupNetworkListEntry").size(), 2u);
}

// What removing range G of twoPrefixes() sends and queues: its allow lists
// and group deleted, a rule removal per prefix.
std::vector<std::string> removedRangeOps(const std::string& allow4, const std::string& allow6,
                                         const std::string& groupPath) {
  return {"exec AllowAcl " + allow4 + "] delete",     "commit",
          "exec AllowAcl " + allow6 + "] delete",     "commit",
          "exec PeerGroup " + groupPath + "] delete", "commit"};
}
const std::vector<std::string> removedRangeRules = {"10.1.0.0/16 ttl=0 noTtl=1 create=0 dynamic=1",
                                                    "10.2.0.0/16 ttl=0 noTtl=1 create=0 dynamic=1"};

// The range leaves the configuration: its daemon objects go, every prefix's
// TTL-security rule is queued for removal while the worker still knows the
// range, and the group leaves the peer set.
TEST_F(ListenRangeTest, RemovedRangeDeletesItsObjectsQueuesItsRuleRemovalsAndTheGroupLeaves) {
  dflt->listenRangeIs(twoPrefixes());
  sm->bgpTtlSecConfigBacklog()->backlogDelAll();
  clear();
  dflt->listenRangeDel("G");
  EXPECT_EQ(transcriptBefore("DELETING PEER GROUP group:G"), removedRangeOps(allow4, allow6, groupPath));
  EXPECT_EQ(queuedBefore("DELETING PEER GROUP group:G"), removedRangeRules);
  EXPECT_FALSE(sm->peerConfig(key("group:G")));
  EXPECT_FALSE(worker());
  EXPECT_FALSE(sm->vyrDynamicPeerGroup("G"));
}

// Without the group's per-neighbor reactor it is unknown whether the group is
// also static: the range's own objects and rule removals still go, the group
// stays in the peer set, and a level-1 trace says why.
TEST_F(ListenRangeTest, RemovedRangeOfAGroupWithoutItsReactorLeavesThePeerEntry) {
  dflt->listenRangeIs(twoPrefixes());
  sm->neighborConfigDel(key("group:G"));
  sm->bgpTtlSecConfigBacklog()->backlogDelAll();
  clear();
  dflt->listenRangeDel("G");
  EXPECT_TRUE(tracedAt(1, "peer group:G of VRF default has no per-neighbor reactor"));
  EXPECT_EQ(transcript(), removedRangeOps(allow4, allow6, groupPath));
  EXPECT_EQ(backlog->queued, removedRangeRules);
  EXPECT_EQ(decisions(), Strings());
  EXPECT_TRUE(sm->peerConfig(key("group:G")));
  EXPECT_FALSE(worker());
}

TEST_F(ListenRangeTest, RemovedRangeOfAGroupThatIsNoPeerQueuesNothing) {
  auto range = Vyr::make<Routing::Bgp::ListenRange>("H");
  range->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
  dflt->listenRangeIs(range);
  clear();
  dflt->listenRangeDel("H");
  EXPECT_EQ(execs("AllowAcl").size(), 2u);
  EXPECT_EQ(backlog->queued, Strings());
  EXPECT_EQ(decisions(), Strings());
}

// A new range object under the same name: the worker replays the new range
// and withdraws what only the old one had.
TEST_F(ListenRangeTest, ReplacedRangeWithdrawsThePrefixesOnlyThePreviousRangeHad) {
  dflt->listenRangeIs(twoPrefixes());
  clear();
  auto replacement = Vyr::make<Routing::Bgp::ListenRange>("G");
  replacement->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
  replacement->prefixListIs(prefix("10.3.0.0/16"), admitsAs(65003));
  dflt->listenRangeIs(replacement);
  const Strings replay = transcriptBefore("DELETING PEER GROUP group:G");
  EXPECT_EQ(execs("AllowAclEntry", replay),
            Strings({"exec AllowAclEntry " + allow4 +
                         " u32:518=3] u32:9=3 flag:8=0 ip4:0=10.3.0.0 ip4:4=255.255.0.0",
                     "exec AllowAclEntry " + allow4 + " u32:518=2] delete"}));
  EXPECT_EQ(execs("peerGroupNetworkListEntry", replay),
            Strings({"exec peerGroupNetworkListEntry " + listPath +
                         R"( str:2326="10.1.0.0/16"] ip4:1=10.1.0.0 u32:3=16 u32:4=65001)",
                     "exec peerGroupNetworkListEntry " + listPath +
                         R"( str:2326="10.3.0.0/16"] ip4:1=10.3.0.0 u32:3=16 u32:4=65003)",
                     "exec peerGroupNetworkListEntry " + listPath + R"( str:2326="10.2.0.0/16"] delete)"}));
  EXPECT_EQ(
      queuedBefore("DELETING PEER GROUP group:G"),
      Strings({"10.1.0.0/16 ttl=0 noTtl=1 create=1 dynamic=1", "10.3.0.0/16 ttl=0 noTtl=1 create=1 dynamic=1",
               "10.2.0.0/16 ttl=0 noTtl=0 create=0 dynamic=1"}));
  EXPECT_EQ(worker()->prefixToSeqnoColl().keys(),
            std::vector<Kavel::IpGenPrefix>({prefix("10.1.0.0/16"), prefix("10.3.0.0/16")}));
  EXPECT_EQ(worker()->prefixCounter(), 3u);
  EXPECT_EQ(decisions(), Strings({"DELETING PEER GROUP group:G", "ADDING DYNAMIC PEER GROUP G"}));
}

TEST_F(ListenRangeTest, ARangeThatComesBackCountsFromOneAgain) {
  dflt->listenRangeIs(twoPrefixes());
  dflt->listenRangeDel("G");
  clear();
  dflt->listenRangeIs(twoPrefixes());
  EXPECT_EQ(worker()->prefixToSeqno(prefix("10.1.0.0/16")), 1u);
  EXPECT_EQ(worker()->prefixToSeqno(prefix("10.2.0.0/16")), 2u);
}

// The group defined after its range: the group reactor makes it a peer.
TEST_F(ListenRangeTest, GroupDefinedAfterItsRangeBecomesADynamicPeer) {
  auto range = Vyr::make<Routing::Bgp::ListenRange>("H");
  range->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
  dflt->listenRangeIs(range);
  clear();
  const auto defined = peer("group:H", 65200);
  dflt->neighborConfigIs(defined);
  EXPECT_EQ(decisions(), Strings({"adding dynamic peer-group to peerConfig H"}));
  EXPECT_EQ(sm->peerConfig(key("group:H")), Vyr::Ptr<const PeerConfig>(defined));
}

TEST_F(ListenRangeTest, ReplacedGroupEntryTakesOverTheDynamicPeer) {
  dflt->listenRangeIs(twoPrefixes());
  const auto reactor = sm->vyrNeighborConfig(key("group:G"));
  clear();
  const auto replacement = peer("group:G", 65100);
  dflt->neighborConfigIs(replacement);
  EXPECT_EQ(decisions(), Strings());
  EXPECT_EQ(sm->vyrNeighborConfig(key("group:G")), reactor);
  EXPECT_EQ(sm->peerConfig(key("group:G")), Vyr::Ptr<const PeerConfig>(replacement));
}

// The group's definition goes while its range stays: the daemon group loses
// everything the definition pushed by being made again as the range alone
// makes it (numbers from 1, no TTL-security requests, no peer).
TEST_F(ListenRangeTest, GroupRemovedWhileItsRangeStaysLeavesTheDaemonGroupAsTheRangeAloneMakesIt) {
  group->bgpTtlSecMaxHopIs(2);
  group->bgpTtlSecMaxHopPresentIs(true);
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  range->prefixListDel(prefix("10.1.0.0/16"));
  ASSERT_EQ(worker()->prefixToSeqno(prefix("10.2.0.0/16")), 2u);
  clear();
  dflt->neighborConfigDel(key("group:G"));
  EXPECT_EQ(decisions(), Strings({"DELETING PEER GROUP group:G"}));
  EXPECT_FALSE(sm->peerConfig(key("group:G")));
  EXPECT_EQ(execs("AllowAcl"),
            Strings({"exec AllowAcl " + allow4 + "] delete", "exec AllowAcl " + allow6 + "] delete",
                     "exec AllowAcl " + allow4 + R"(] str:0=".BGP_ALLOWG")",
                     "exec AllowAcl " + allow6 + R"(] str:0=".BGP_ALLOWG")"}));
  const Strings groups = execs("PeerGroup");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], "exec PeerGroup " + groupPath + "] delete");
  EXPECT_EQ(execs("AllowAclEntry"),
            Strings({"exec AllowAclEntry " + allow4 +
                     " u32:518=1] u32:9=1 flag:8=0 ip4:0=10.2.0.0 ip4:4=255.255.0.0"}));
  EXPECT_EQ(execs("peerGroupNetworkListEntry").size(), 1u);
  EXPECT_EQ(execs("RemovePrivateAs").size(), 0u);
  // Only the removals of the rules the group's TTL security had made.
  for (const std::string& q : backlog->queued) EXPECT_NE(q.find("create=0"), std::string::npos) << q;
  EXPECT_EQ(worker()->prefixCounter(), 1u);
}

// A prefix that enters the range after the group has its update source gets
// the force-local-address flag (group tag 10) on its network-list entry.
TEST_F(ListenRangeTest, PrefixEnteringAfterTheGroupsUpdateSourceGetsTheForceLocalAddressFlag) {
  group->updateSrcIntfIs(Kavel::IntfId("Loopback0"));
  group->updateSrcIntfPresentIs(true);
  auto range = twoPrefixes();
  dflt->listenRangeIs(range);
  clear();
  range->prefixListIs(prefix("10.3.0.0/16"), admitsAs(65001));
  EXPECT_EQ(execs("ForceLocalAddress"),
            Strings({"exec ForceLocalAddress " + listPath + R"( str:2326="10.3.0.0/16"] flag:10=1)"}));
  // A prefix already in the range, its specifier changed: nothing again.
  clear();
  range->prefixListIs(prefix("10.3.0.0/16"), admitsAs(65002));
  EXPECT_EQ(execs("ForceLocalAddress"), Strings());
}

// An instance built in place of another (an input replaced) numbers the
// prefixes from 1: it deletes the entries its predecessor left under numbers
// it does not use in the same family's list, and no other.
TEST_F(ListenRangeTest, SuccessorDeletesTheAllowListEntriesItsPredecessorLeftUnderOtherNumbers) {
  auto range = twoPrefixes();
  range->prefixListIs(prefix("2001:db8:1::/48"), admitsAs(65001));
  dflt->listenRangeIs(range);
  range->prefixListDel(prefix("10.1.0.0/16"));  // left: 10.2 as 2, the IPv6 prefix as 3
  const Vyr::Ptr<Sm> predecessor = sm;
  buildDefault();
  ASSERT_EQ(worker()->prefixToSeqno(prefix("10.2.0.0/16")), 1u);
  ASSERT_EQ(worker()->prefixToSeqno(prefix("2001:db8:1::/48")), 2u);
  sm->takeOverAllowLists(*predecessor);
  predecessor->replacedIs(true);
  EXPECT_EQ(transcript(), Strings({"exec AllowAclEntry " + allow4 + " u32:518=2] delete", "commit",
                                   "exec AllowAclEntry " + allow6 + " u32:518=3] delete", "commit"}));
}

// The AS goes: the instance's teardown removes the dynamic peer groups with
// their daemon objects, then every peer and every gate; the group reactors
// stay, their members and the pending set are emptied by the gates.
TEST_F(ListenRangeTest, TeardownRemovesRangesPeersAndGatesButKeepsTheGroupReactors) {
  dflt->listenRangeIs(twoPrefixes());
  const auto undefined = peer("group:H");
  dflt->neighborConfigIs(peer("10.0.0.1", 0, group));
  dflt->neighborConfigIs(peer("10.0.0.2", 0, undefined));
  ASSERT_TRUE(sm->peerGroupPeerConfig(key("10.0.0.2")));
  clear();
  dflt->asNumberIs(0);
  EXPECT_FALSE(sm->realConfig());
  EXPECT_EQ(execs("AllowAcl").size(), 2u);
  EXPECT_EQ(execs("PeerGroup"), Strings({"exec PeerGroup " + groupPath + "] delete"}));
  EXPECT_EQ(sm->listenRangeSize(), 0u);
  EXPECT_EQ(sm->peerConfigSize(), 0u);
  EXPECT_EQ(sm->neighborConfigSize(), 0u);
  EXPECT_EQ(sm->neighborAsConfigSize(), 0u);
  EXPECT_EQ(sm->peerGroupPeerConfigSize(), 0u);
  ASSERT_TRUE(sm->vyrDefaultNeighborAsConfig(key("group:G")));
  EXPECT_EQ(sm->vyrDefaultNeighborAsConfig(key("group:G"))->peerGroupPeerColl().size(), 0u);
}

// Released without a teardown: the members are retired, the range's daemon
// objects go with its worker, and nothing is admitted on the way out.
TEST_F(ListenRangeTest, ReleasedInstanceAdmitsNothingOnItsWayOut) {
  dflt->listenRangeIs(twoPrefixes());
  dflt->neighborConfigIs(peer("10.0.0.1", 65001, group));
  dflt->neighborConfigIs(peer("10.0.0.2", 0, group));
  clear();
  sm = nullptr;
  for (const std::string& d : decisions()) EXPECT_EQ(d.rfind("ADDING", 0), std::string::npos) << d;
  EXPECT_EQ(execs("PeerGroup"), Strings({"exec PeerGroup " + groupPath + "] delete"}));
}

// A VRF without AS: ranges are ignored until the AS comes, and the group's
// AS handler writes nothing at all.
class ListenRangeWithoutAsTest : public PeersFixture {};

TEST_F(ListenRangeWithoutAsTest, RangesWaitForTheAsAndTheGroupsAsHandlerWritesNothing) {
  red->asNumberIs(0);
  dflt->asNumberIs(0);
  dflt->neighborConfigIs(peer("group:G", 65100));
  build();
  auto range = Vyr::make<Routing::Bgp::ListenRange>("G");
  range->prefixListIs(prefix("10.1.0.0/16"), admitsAs(65001));
  red->listenRangeIs(range);
  sm->handleListenRange("G");
  sm->handleListenRange();
  sm->vyrDefaultNeighborAsConfig(key("group:G"))->handlePeerGroupAsNumber();
  EXPECT_TRUE(traces.empty());
  EXPECT_EQ(transcript(), Strings());
  EXPECT_FALSE(sm->vyrListenRange("G"));

  red->asNumberIs(65010);
  ASSERT_TRUE(sm->realConfig());
  EXPECT_TRUE(sm->vyrListenRange("G"));
  EXPECT_EQ(decisions(), Strings({"ADDING DYNAMIC PEER GROUP G"}));
}

struct SpecCase {
  const char* label;
  PeerSpecifier spec;
  uint32_t as;
  const char* filter;
};

class PeerSpecTest : public testing::TestWithParam<SpecCase> {};

TEST_P(PeerSpecTest, NamesTheAsOrTheFilter) {
  EXPECT_EQ(Corvex::getAsFromPeerSpec(GetParam().spec), GetParam().as);
  EXPECT_EQ(Corvex::getPeerFilterFromPeerSpec(GetParam().spec), GetParam().filter);
}

INSTANTIATE_TEST_SUITE_P(
    Specifiers, PeerSpecTest,
    testing::Values(SpecCase{"As", admitsAs(65001), 65001, ""},
                    SpecCase{"AsWithAFilterNameToo", PeerSpecifier{true, 7, "F"}, 7, ""},
                    SpecCase{"Filter", admitsFilter("F"), 0, ".PEER_FILTER.F"},
                    SpecCase{"FilterWithAnAsToo", PeerSpecifier{false, 7, "F"}, 0, ".PEER_FILTER.F"}),
    [](const testing::TestParamInfo<SpecCase>& info) { return std::string(info.param.label); });

}  // namespace
