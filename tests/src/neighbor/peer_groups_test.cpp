// Peer groups in the handler shape: a static peer group re-runs a handler on
// its members that have a per-neighbor reactor and pushes nothing for itself;
// a dynamic one pushes for itself with the group tags; one that is both does
// the members first; a plain one does nothing.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;

// Paths as the transcript prints them. Neighbors are identified by address and a group by its
// name, so a push that lands on the wrong object shows up in the comparison.
const std::string a = "[/2304 ip4:2314=10.0.0.1]";
const std::string b = "[/2304 ip4:2314=10.0.0.2]";
const std::string groupPath = "[/2304 str:2307=\"g\"]";

class PeerGroupTest : public NeighborFixture {};

// The two kinds are independent questions: a non-empty member set makes a group static, and a
// listen range of its name makes it dynamic. A group can therefore be neither, one or both, and a
// neighbor is neither.
TEST_F(PeerGroupTest, KindsOfPeerGroup) {
  const auto peer = neighbor("10.0.0.1");
  const auto plain = group("plain");
  const auto fixed = group("static");
  const auto dynamic = group("dynamic");
  const auto both = group("both");
  const auto neighborReactor = admit(peer);
  memberSet(fixed, {peer});
  memberSet(both, {peer});
  listenRange(dynamic, {"10.1.0.0/16"});
  listenRange(both, {"10.2.0.0/16"});
  // A group reactor with an empty member set does not make a group static.
  memberSet(plain, {});

  EXPECT_FALSE(neighborReactor->isStaticPeerGroup());
  EXPECT_FALSE(neighborReactor->isDynamicPeerGroup());
  EXPECT_FALSE(enter(plain)->isStaticPeerGroup());
  EXPECT_FALSE(enter(plain)->isDynamicPeerGroup());
  EXPECT_TRUE(enter(fixed)->isStaticPeerGroup());
  EXPECT_FALSE(enter(fixed)->isDynamicPeerGroup());
  EXPECT_FALSE(enter(dynamic)->isStaticPeerGroup());
  EXPECT_TRUE(enter(dynamic)->isDynamicPeerGroup());
  EXPECT_TRUE(enter(both)->isStaticPeerGroup());
  EXPECT_TRUE(enter(both)->isDynamicPeerGroup());
}

// Two members differ only in how far they were entered: one is in the peer set, the other has its
// remote-AS gate alone and so no per-neighbor reactor to run the handler on.
TEST_F(PeerGroupTest, StaticGroupRunsMembersWithAReactorAndPushesNothingItself) {
  const auto g = group("g");
  g->holdTimeIs(60);
  g->timersPresentIs(true);
  const auto withReactor = neighbor("10.0.0.1");
  const auto withoutReactor = neighbor("10.0.0.2");
  admit(withReactor, g);
  // Stops at the gate on purpose; using `admit` here would give this member a reactor too.
  instance->neighborAsConfigIs(withoutReactor);
  memberSet(g, {withReactor, withoutReactor});
  const auto reactor = enter(g);
  // Drops the output of entering the neighbor and the group, so the next read holds the handler's
  // pushes alone.
  lines();

  reactor->handleHoldTime();

  // The member has no hold time of its own, so the group's 60 is sent, under the peer tag 26 and
  // not the group tag 49.
  EXPECT_EQ(lines(), Strings({"exec HoldTime " + a + " u32:26=60", "commit"}));
}

// The change is pushed to both members, also to the one whose own password hides the group's. That
// one is sent "mine" again, unchanged.
TEST_F(PeerGroupTest, GroupPasswordChangeRePushesEveryMembersPassword) {
  const auto g = group("g");
  g->passwordIs(Routing::Bgp::BgpMd5Password("grp"));
  g->passwordPresentIs(true);
  const auto own = neighbor("10.0.0.1");
  own->passwordIs(Routing::Bgp::BgpMd5Password("mine"));
  own->passwordPresentIs(true);
  const auto inherits = neighbor("10.0.0.2");
  admit(own, g);
  admit(inherits, g);
  memberSet(g, {own, inherits});
  enter(g);
  lines();

  // Through the group reactor's callback.
  g->passwordIs(Routing::Bgp::BgpMd5Password("grp2"));

  const Strings out = lines();
  // The count rules out a third push for the group itself; the order of the two members is left
  // open.
  EXPECT_EQ(execsOf(out, "Password").size(), 2u);
  EXPECT_TRUE(has(out, "exec Password " + a + " str:15=\"mine\""));
  EXPECT_TRUE(has(out, "exec Password " + b + " str:15=\"grp2\""));
  EXPECT_TRUE(eachCommitted(out, "Password"));
}

TEST_F(PeerGroupTest, GroupThatIsBothRunsTheMembersFirstThenPushesWithTheGroupTag) {
  const auto g = group("g");
  g->remotePortIs(1179);
  g->remotePortPresentIs(true);
  g->descriptionIs("group");
  g->descriptionPresentIs(true);
  const auto member = neighbor("10.0.0.1");
  admit(member, g);
  memberSet(g, {member});
  // With the member set already in place, the listen range makes "g" both static and dynamic.
  listenRange(g, {"10.1.0.0/16"});
  const auto reactor = enter(g);
  lines();

  reactor->handleDescription();
  // An exact list, because the order matters here: the member's operation and its commit come
  // first, then the group's with its own commit and tag 76 instead of 72.
  EXPECT_EQ(lines(), Strings({"exec Description " + a + " str:72=\"group\"", "commit",
                              "exec Description " + groupPath + " str:76=\"group\"", "commit"}));
  reactor->handleRemotePort();
  // Tag 116 serves both pushes, so only the paths show that member and group were each served
  // once.
  EXPECT_EQ(lines(), Strings({"exec RemotePort " + a + " u32:116=1179", "commit",
                              "exec RemotePort " + groupPath + " u32:116=1179", "commit"}));
}

// One member inherits 1 and the other overrides it with 2, so the two pushes must set opposite
// flags.
TEST_F(PeerGroupTest, StallReachesTheMembersButNoGroup) {
  const auto g = group("g");
  g->stallIs(static_cast<Routing::Bgp::ArtificialStall>(1));
  g->stallPresentIs(true);
  const auto inherits = neighbor("10.0.0.1");
  const auto own = neighbor("10.0.0.2");
  own->stallIs(static_cast<Routing::Bgp::ArtificialStall>(2));
  own->stallPresentIs(true);
  admit(inherits, g);
  admit(own, g);
  memberSet(g, {inherits, own});
  // Makes the group dynamic, so that the missing push for it is due to the handler and not to the
  // kind of group.
  listenRange(g, {"10.1.0.0/16"});
  const auto reactor = enter(g);
  lines();

  reactor->handleStall();

  const Strings out = lines();
  // Two operations for two members leave none for the group.
  EXPECT_EQ(execsOf(out, "Stall").size(), 2u);
  EXPECT_TRUE(has(out, "exec Stall " + a + " flag:75=1|0 flag:76=0|0"));
  EXPECT_TRUE(has(out, "exec Stall " + b + " flag:75=0|0 flag:76=1|0"));
}

TEST_F(PeerGroupTest, PlainGroupWritesOnlyItsEntryTrace) {
  const auto g = group("g");
  g->holdTimeIs(60);
  g->timersPresentIs(true);
  const auto reactor = enter(g);
  lines();
  // Takes the traces of entering the group, which would otherwise stand before the four messages
  // expected below.
  takenTraces();
  reactor->handleHoldTime();
  reactor->handleAutoLocalAddr();
  reactor->handleRemoteIp6Addr();
  reactor->handleUpdateSrcIntf();
  EXPECT_EQ(lines(), Strings());
  // One message for each of the four calls. Unset values still appear in them: the address as "::"
  // and the update source as nothing after "set to ".
  EXPECT_EQ(takenMessages(), Strings({"for group:g to 60", "for group:g",
                                      "for group:g to ::", "for group:g update-source set to "}));
  // The update-source handler must also leave no address-watching object behind for such a group.
  EXPECT_FALSE(reactor->updateSrcIpStatusSm());
}

TEST_F(PeerGroupTest, StaticGroupRemovalQueuesTheMembersRuleRemovalsOnly) {
  const auto g = group("g");
  const auto withReactor = neighbor("10.0.0.1");
  const auto withoutReactor = neighbor("10.0.0.2");
  admit(withReactor, g);
  memberSet(g, {withReactor, withoutReactor});
  enter(g);
  // Admitting the first member has queued a request of its own. Without this clearing, the size
  // check below could not tell old requests from those of the removal.
  instance->bgpTtlSecConfigBacklog()->backlogDelAll();
  lines();

  instance->peerConfigDel(g->key());

  EXPECT_EQ(lines(), Strings());
  const auto backlog = instance->bgpTtlSecConfigBacklog();
  // One request, for the member with a reactor; the member without one and the group add nothing.
  EXPECT_EQ(backlog->backlogSize(), 1u);
  Routing::Bgp::TtlSecurityConfig request;
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  // A request with `create` false asks for the rule to be removed.
  EXPECT_FALSE(request.create);
}

}  // namespace
