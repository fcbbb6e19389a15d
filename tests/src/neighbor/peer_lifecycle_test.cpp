// The per-neighbor reactor's life: "Peer" and the replay of a new neighbor,
// the remote AS and group link, the log-neighbor-changes flag, "RemovePeer",
// rebinding, the retirement mark and a missing remote-AS gate.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;

// The tests act on the instance's peer set or directly on a reactor and read the result from the
// transcript, the traces and the TTL-security backlog. Reading the transcript or traces also
// empties them, so a bare `lines()` or `takenTraces()` marks the point from which output counts.
class PeerLifecycleTest : public NeighborFixture {};

const std::string v4Path = "[/2304 ip4:2314=10.0.0.1]";

// What an unconfigured neighbor's replay sends of the session settings, in
// the replay's order, each in its own operation and commit.
Strings sessionReplay(const std::string& path) {
  // Not the whole replay: ImportLocalPref, ExportLocalPref and SoftReconfigInbound, for instance,
  // go out before LocalAs. The rebinding test replaces entries 1 and 2 by index, so a line added
  // at the top must be matched there. RouteToPeer has no reset form and sends 1 when unset.
  return {
      "exec LocalAs " + path + " reset:40 reset:123",
      "exec KeepaliveTime " + path + " reset:27",
      "exec HoldTime " + path + " reset:26",
      "exec idleholdtime " + path + " reset:102",
      "exec Password " + path + " reset:15",
      "exec RouteToPeer " + path + " flag:21=1",
      "exec EbgpMultiHop " + path + " reset:73 reset:22",
      "exec BgpTtlSecMaxHop " + path + " reset:121 reset:22",
      "exec NeighborShutdown " + path + " reset:42",
      "exec DontCapabilityNegotiate " + path + " reset:84",
      "exec Description " + path + " reset:72",
      "exec LocalIp6Addr " + path + " reset:38",
      "exec RemoteIp6Addr " + path + " reset:5",
      "exec LocalIp4Addr " + path + " reset:37",
      "exec AutoLocalAddr " + path + " reset:101",
      "exec Stall " + path + " reset:75 reset:76",
      "exec SockFault " + path + " reset:82",
      "exec Passive " + path + " reset:14",
      "exec RemotePort " + path + " reset:116",
      "exec bfd-enable " + path + " reset:83",
  };
}

TEST_F(PeerLifecycleTest, NewIpv4NeighborIsCreatedThenEverySettingIsPushedInReplayOrder) {
  admit(neighbor("10.0.0.1"));
  const Strings out = lines();

  ASSERT_GE(out.size(), 2u);
  // "Peer" has to come first, since the settings after it are addressed to the peer it creates.
  // Without a group, the attribute for the group name (44) is left out.
  EXPECT_EQ(out[0], "exec Peer " + v4Path + " ip4:2=10.0.0.1|0.0.0.0 u32:43=65001|0 flag:13=1|0 flag:48=1|0");
  EXPECT_EQ(out[1], "commit");
  EXPECT_EQ(execsOf(out, "Peer").size(), 1u);
  EXPECT_TRUE(inOrder(out, sessionReplay(v4Path)));
  // One commit a run: the route limits' three operations share theirs, and
  // so do graceful restart's two families.
  for (const std::string& name : execNames(out))
    if (name != "MaxRoutes" && name != "MaxRoutesThreshold" && name != "gracefulRestartAfV4") {
      EXPECT_TRUE(eachCommitted(out, name)) << name;
    }

  // Its TTL-security rule, without a TTL match.
  Routing::Bgp::TtlSecurityConfig request;
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  // The values are the host prefix, `ttl` 0, `noTtl` true and `create` true, with one more flag
  // false. The removal tests expect the same request with `create` false.
  EXPECT_EQ(request, (Routing::Bgp::TtlSecurityConfig{Kavel::IpGenAddrWithMask::fromString("10.0.0.1/32"), 0,
                                                      true, true, false}));

  const auto reactor = instance->vyrNeighborConfig(Key::fromString("10.0.0.1"));
  ASSERT_TRUE(reactor);
  EXPECT_EQ(reactor->asNumberInUse(), Kavel::AutonomousSystem(65001));
  EXPECT_FALSE(reactor->peerGroupConfigInUse());
  // The reactor must be listening once admitted, or later changes to the configuration would not
  // be pushed.
  EXPECT_TRUE(reactor->isRegisteredNotifiee());
}

TEST_F(PeerLifecycleTest, NewIpv6NeighborCarriesItsAddressUnderTagThree) {
  admit(neighbor("2001:db8::1", 65002));
  const Strings out = lines();
  const std::string path = "[/2304 ip6:2314=2001:db8::1]";
  ASSERT_FALSE(out.empty());
  // Only the address attribute (tag 3 instead of 2) and the path differ from an IPv4 neighbor.
  EXPECT_EQ(out[0], "exec Peer " + path + " ip6:3=2001:db8::1|:: u32:43=65002|0 flag:13=1|0 flag:48=1|0");
  EXPECT_TRUE(inOrder(out, sessionReplay(path)));
}

TEST_F(PeerLifecycleTest, RemoteAsFromThePeerGroupAndTheGroupNameGoWithPeer) {
  const auto g = group("g");
  g->asNumberIs(Kavel::AutonomousSystem(65002));
  g->asNumberPresentIs(true);
  // The 0 leaves the neighbor without a remote AS, so the number has to be resolved from the
  // group.
  const auto reactor = admit(neighbor("10.0.0.1", 0), g);

  const Strings out = lines();
  ASSERT_FALSE(out.empty());
  // The group's 65002 is sent as if it were the neighbor's own, and the group name travels in the
  // same operation.
  EXPECT_EQ(out[0], "exec Peer " + v4Path +
                        " ip4:2=10.0.0.1|0.0.0.0 u32:43=65002|0 str:44=\"g\" flag:13=1|0 flag:48=1|0");
  EXPECT_EQ(reactor->asNumberInUse(), Kavel::AutonomousSystem(65002));
  EXPECT_EQ(reactor->peerGroupConfigInUse(), Vyr::Ptr<const PeerConfig>(g));
  const Strings messages = takenMessages();
  EXPECT_TRUE(inOrder(messages, {"10.0.0.1", "Present in peer-group config group:g"}));
}

TEST_F(PeerLifecycleTest, OwnRemoteAsWinsOverTheGroups) {
  const auto g = group("g");
  g->asNumberIs(Kavel::AutonomousSystem(65002));
  g->asNumberPresentIs(true);
  admit(neighbor("10.0.0.1", 65001), g);
  const Strings out = lines();
  ASSERT_FALSE(out.empty());
  // The neighbor's 65001 beats the group's 65002, yet the group name is still sent: the link does
  // not depend on where the number came from.
  EXPECT_NE(out[0].find(" u32:43=65001|0 str:44=\"g\" "), std::string::npos) << out[0];
}

TEST_F(PeerLifecycleTest, PeerGroupIsNoPeerAndPushesNothingUnlessDynamic) {
  const auto reactor = enter(group("g"));
  // A group does get a reactor in the peer set; it just has nothing to send, and its remote AS in
  // use stays the default even after the replay.
  ASSERT_TRUE(reactor);
  EXPECT_EQ(lines(), Strings());
  EXPECT_EQ(reactor->asNumberInUse(), Kavel::AutonomousSystem());
  // Nothing queued for a group without a listen range either.
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog()->backlogSize(), 0u);
}

TEST_F(PeerLifecycleTest, MissingRemoteAsGateCountsAsNoPeerGroup) {
  // Straight into the peer set, without a gate.
  instance->peerConfigIs(neighbor("10.0.0.1"));
  const Strings out = lines();
  ASSERT_FALSE(out.empty());
  // The peer is still created from the neighbor's own remote AS, with no group name.
  EXPECT_EQ(out[0], "exec Peer " + v4Path + " ip4:2=10.0.0.1|0.0.0.0 u32:43=65001|0 flag:13=1|0 flag:48=1|0");
  EXPECT_TRUE(inOrder(out, sessionReplay(v4Path)));
  bool levelOne = false;
  for (const Vyr::TraceRecord& r : takenTraces()) levelOne = levelOne || r.level == 1;
  // The missing gate must leave a level-1 trace; its wording is not fixed here.
  EXPECT_TRUE(levelOne);
}

// The gate never admits one; should a neighbor come in without a remote AS,
// nothing is created for it and the fault is traced.
TEST_F(PeerLifecycleTest, NeighborWithoutRemoteAsCreatesNoPeer) {
  // The gate exists here but neither it nor a group supplies a number. The reactor is made all the
  // same, so the check is on the absence of "Peer" and not of the reactor.
  const auto reactor = admit(neighbor("10.0.0.1", 0));
  EXPECT_TRUE(execsOf(lines(), "Peer").empty());
  EXPECT_EQ(reactor->asNumberInUse(), Kavel::AutonomousSystem());
  bool levelOne = false;
  for (const Vyr::TraceRecord& r : takenTraces()) levelOne = levelOne || r.level == 1;
  EXPECT_TRUE(levelOne);
}

// --- Log-neighbor-changes ----------------------------------------------------------

struct LogCase {
  // Used as the test's name, so it must be unique and made of letters and digits.
  const char* label;
  // The VRF's own setting as a raw tristate number, cast in the test; 0 stands for unset.
  uint32_t own;
  // The default VRF's setting, which counts only while `own` is 0.
  uint32_t inherited;
  // The outcome expected both from the instance and in flag 13 of "Peer".
  bool enabled;
};

class LogNeighborChangesRuleTest : public NeighborFixture, public testing::WithParamInterface<LogCase> {};

// Another VRF, so that its own value and the default VRF's differ.
TEST_P(LogNeighborChangesRuleTest, PeerCarriesTheRulesValue) {
  const LogCase& c = GetParam();
  auto own = Vyr::make<Routing::Bgp::Config>("red");
  own->asNumberIs(65100);
  own->logNeighborChangesIs(static_cast<Ip::TristateBool>(c.own));
  config->logNeighborChangesIs(static_cast<Ip::TristateBool>(c.inherited));
  // Replaces the fixture's default instance, so `admit` below works on "red", while `config`
  // remains the default VRF's configuration.
  instance = build("red", own, nullptr);
  EXPECT_EQ(instance->logNeighborChangesEnabled(), c.enabled);

  // Discards what building the instance wrote.
  Rib::transcript().clear();
  admit(neighbor("10.0.0.1"));
  const Strings peer = execsOf(lines(), "Peer");
  ASSERT_EQ(peer.size(), 1u);
  // The spaces around the searched text pin it to the whole attribute, so that a longer tag or
  // value can't match by accident.
  EXPECT_NE(peer[0].find(std::string(" flag:13=") + (c.enabled ? "1" : "0") + "|0 "), std::string::npos)
      << peer[0];
}

// An own value decides alone, and only 2 means on: own 3 with inherited 2 is off. With own 0 the
// default VRF's value decides by the same test, so inherited 3 is off. When both are 0 the result
// is on.
INSTANTIATE_TEST_SUITE_P(Cases, LogNeighborChangesRuleTest,
                         testing::Values(LogCase{"BothUnset", 0, 0, true}, LogCase{"OwnOn", 2, 1, true},
                                         LogCase{"OwnOffWhateverTheDefault", 1, 2, false},
                                         LogCase{"OwnOtherValueIsOff", 3, 2, false},
                                         LogCase{"InheritedOn", 0, 2, true},
                                         LogCase{"InheritedOff", 0, 3, false}),
                         [](const testing::TestParamInfo<LogCase>& info) { return info.param.label; });

// The set-up has two plain neighbors, a dynamic group and a static group with one member, to show
// who is addressed: every neighbor and the dynamic group, but not the static group.
TEST_F(PeerLifecycleTest, LogNeighborChangesRepushReachesNeighborsAndDynamicGroupsWithOneCommit) {
  admit(neighbor("10.0.0.1"));
  admit(neighbor("2001:db8::1"));
  const auto dynamic = group("dyn");
  listenRange(dynamic, {"10.1.0.0/16"});
  enter(dynamic);
  const auto fixed = group("static");
  const auto member = neighbor("10.0.0.9");
  admit(member, fixed);
  memberSet(fixed, {member});
  enter(fixed);
  // Set before the transcript is emptied, so a push caused by the change itself is not counted
  // with the direct call below.
  config->logNeighborChangesIs(Ip::tristateFalse);
  lines();

  instance->handleLogNeighborChanges();

  const Strings out = lines();
  // All peers share one commit at the end, unlike the session settings, which commit after each
  // operation.
  EXPECT_EQ(std::count(out.begin(), out.end(), "commit"), 1);
  EXPECT_EQ(out.back(), "commit");
  EXPECT_TRUE(has(out, "exec Peer " + v4Path + " flag:13=0|0"));
  EXPECT_TRUE(has(out, "exec Peer [/2304 ip6:2314=2001:db8::1] flag:13=0|0"));
  EXPECT_TRUE(has(out, "exec Peer [/2304 ip4:2314=10.0.0.9] flag:13=0|0"));
  EXPECT_TRUE(has(out, "exec PeerGroup [/2304 str:2307=\"dyn\"] flag:36=0|0"));
  EXPECT_EQ(execsOf(out, "PeerGroup").size(), 1u);
  // Three "Peer" operations and one "PeerGroup" make four.
  EXPECT_EQ(execNames(out).size(), 4u);
}

TEST_F(PeerLifecycleTest, LogNeighborChangesRepushWithoutPeersStillCommitsAndWithoutAsDoesNothing) {
  instance->handleLogNeighborChanges();
  // The commit does not depend on whether there was a peer to push for.
  EXPECT_EQ(lines(), Strings({"commit"}));

  config->asNumberIs(0);
  lines();
  takenTraces();
  instance->handleLogNeighborChanges();
  EXPECT_EQ(lines(), Strings());
  // With AS number 0 the call returns before it even traces. The two clearing calls above remove
  // what the change to 0 itself produced.
  EXPECT_TRUE(takenTraces().empty());
}

// --- Removal -------------------------------------------------------------------------

TEST_F(PeerLifecycleTest, RemovalSendsRemovePeerAndQueuesTheRuleRemoval) {
  admit(neighbor("10.0.0.1"));
  lines();
  instance->peerConfigDel(Key::fromString("10.0.0.1"));
  // Exactly one operation and one commit; no setting is reset one by one before the peer goes.
  EXPECT_EQ(lines(), Strings({"exec RemovePeer " + v4Path + " delete", "commit"}));
  EXPECT_FALSE(instance->vyrNeighborConfig(Key::fromString("10.0.0.1")));
  Routing::Bgp::TtlSecurityConfig request;
  // Admission queued a request under this same prefix with `create` true, so finding it false
  // shows that the removal's request took its place.
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  EXPECT_FALSE(request.create);
  EXPECT_TRUE(request.noTtl);
  EXPECT_EQ(request.ttl, 0u);
}

TEST_F(PeerLifecycleTest, IPv6RemovalQueuesTheRuleRemovalForItsHostPrefix) {
  admit(neighbor("2001:db8::1"));
  instance->peerConfigDel(Key::fromString("2001:db8::1"));
  Routing::Bgp::TtlSecurityConfig request;
  // The host prefix is /128 for IPv6, where the IPv4 tests look up /32.
  ASSERT_TRUE(queued("2001:db8::1/128", request));
  EXPECT_EQ(request, (Routing::Bgp::TtlSecurityConfig{Kavel::IpGenAddrWithMask::fromString("2001:db8::1/128"),
                                                      0, true, false, false}));
}

TEST_F(PeerLifecycleTest, RemovalWhileTheDaemonNoLongerServesTheVrfOnlyUncountsGracefulRestart) {
  auto own = Vyr::make<Routing::Bgp::Config>("red");
  own->asNumberIs(65100);
  auto relay = Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("relay");
  // The VRF has to be served while the neighbor is admitted; it is switched off only afterwards.
  relay->vrfIs(L3::VrfName("red"))->enabledIs(true);
  instance = build("red", own, relay);
  const auto reactor = admit(neighbor("10.0.0.1"));
  // Sets the reactor's mark and the instance's count by hand, as a matching pair, so that the
  // removal has one peer to take off the count.
  reactor->gracefulRestartConfiguredIs(true);
  instance->numGrPeersCfgedIs(1);
  // Switched off before the transcript is emptied, so what follows comes from the removal.
  relay->vrf(L3::VrfName("red"))->enabledIs(false);
  lines();

  instance->peerConfigDel(Key::fromString("10.0.0.1"));

  EXPECT_TRUE(execsOf(lines(), "RemovePeer").empty());
  // The count goes from 1 to 0 even though nothing is sent, because it is the instance's own
  // bookkeeping and not state of the daemon.
  EXPECT_EQ(instance->numGrPeersCfged(), 0u);
}

TEST_F(PeerLifecycleTest, TeardownRemovesNoSinglePeer) {
  admit(neighbor("10.0.0.1"));
  lines();
  // AS number 0 tears the whole instance down, which drops its neighbors without a "RemovePeer"
  // for each.
  config->asNumberIs(0);
  EXPECT_TRUE(execsOf(lines(), "RemovePeer").empty());
  EXPECT_EQ(instance->neighborConfigSize(), 0u);
}

TEST_F(PeerLifecycleTest, PeerGroupRemovalSendsNoRemovePeer) {
  const auto dynamic = group("dyn");
  listenRange(dynamic, {"10.1.0.0/16"});
  enter(dynamic);
  lines();
  instance->peerConfigDel(dynamic->key());
  // The group is dynamic and so has pushed for itself, but it was not created with "Peer" and is
  // not removed as one.
  EXPECT_TRUE(execsOf(lines(), "RemovePeer").empty());
}

// --- Rebinding ------------------------------------------------------------------------

TEST_F(PeerLifecycleTest, RebindingToANewObjectReplaysWithoutPeer) {
  admit(neighbor("10.0.0.1"));
  lines();
  const auto replacement = neighbor("10.0.0.1");
  replacement->holdTimeIs(90);
  replacement->timersPresentIs(true);

  // The same key with a different object: the existing reactor is bound to the new object and
  // replays its settings, while the daemon's peer stays, so no "Peer" is sent.
  instance->peerConfigIs(replacement);

  const Strings out = lines();
  EXPECT_TRUE(execsOf(out, "Peer").empty());
  Strings expected = sessionReplay(v4Path);
  expected[2] = "exec HoldTime " + v4Path + " u32:26=90";
  // The presence flag covers both timers. With only the hold time set, the keepalive counts as
  // configured too and is sent as 0 instead of being reset.
  expected[1] = "exec KeepaliveTime " + v4Path + " u32:27=0";
  EXPECT_TRUE(inOrder(out, expected));
  const auto reactor = instance->vyrNeighborConfig(Key::fromString("10.0.0.1"));
  EXPECT_EQ(reactor->watched(), replacement.ptr());
  EXPECT_TRUE(reactor->isRegisteredNotifiee());

  // Its callbacks come from the new object now.
  replacement->holdTimeIs(120);
  // One push of 120 shows that the reactor is registered with the new object once.
  EXPECT_EQ(execsOf(lines(), "HoldTime"), Strings({"exec HoldTime " + v4Path + " u32:26=120"}));
}

TEST_F(PeerLifecycleTest, RebindingToTheSameObjectOrToNoneReplaysNothing) {
  const auto peer = neighbor("10.0.0.1");
  const auto reactor = admit(peer);
  lines();
  // Binding to the object already watched must not count as a change, or each repeat would push
  // every setting again.
  reactor->notifierIs(peer);
  EXPECT_EQ(lines(), Strings());
  reactor->notifierIs(nullptr);
  EXPECT_EQ(lines(), Strings());
  // Unbinding sends nothing either, and leaves the reactor without an object to watch.
  EXPECT_EQ(reactor->watched(), nullptr);
}

TEST_F(PeerLifecycleTest, MarkSetDuringTheRebindingReplayStopsIt) {
  const auto reactor = admit(neighbor("10.0.0.1"));
  lines();
  // Retired as the hold-time handler starts: that handler still runs to its
  // end, the rest of the replay does not run.
  Vyr::traceSinkIs([&reactor](const Vyr::TraceRecord& r) {
    // The trace sink serves as a hook into the middle of the replay: it is called at the handler's
    // trace, before its push.
    if (r.function == "Corvex::BgpConfigSm::VyrNeighborConfig::handleHoldTime")
      reactor->vyrDoZombieReactors(true);
  });
  instance->peerConfigIs(neighbor("10.0.0.1"));
  // Retiring sends "RemovePeer" at once, from inside the hold-time handler, so it stands before
  // "HoldTime" in the list. "idleholdtime", next in the replay, is no longer reached.
  EXPECT_EQ(execNames(lines()), Strings({"ImportLocalPref", "ExportLocalPref", "SoftReconfigInbound",
                                         "LocalAs", "KeepaliveTime", "RemovePeer", "HoldTime"}));
}

// --- Retirement mark --------------------------------------------------------------------

TEST_F(PeerLifecycleTest, CallbacksAfterRetirementRunNoHandler) {
  const auto peer = neighbor("10.0.0.1");
  // Holding this pointer keeps the reactor alive after the instance has dropped it, so the late
  // callbacks have an object to run on.
  const auto reactor = admit(peer);
  instance->peerConfigDel(peer->key());
  lines();
  takenTraces();
  reactor->onHoldTime();
  reactor->onTimersPresent();
  // The third call goes through the configuration's setter, to cover the notification path as well
  // as the direct callbacks.
  peer->holdTimeIs(30);
  EXPECT_EQ(lines(), Strings());
  EXPECT_TRUE(handlersRun().empty());
}

TEST_F(PeerLifecycleTest, RetirementSwitchesNotificationsOffAndRunsTheRemovalOnce) {
  const auto peer = neighbor("10.0.0.1");
  const auto reactor = admit(peer);
  lines();
  reactor->vyrDoZombieReactors(true);
  EXPECT_FALSE(reactor->hasNotificationActive());
  reactor->vyrDoZombieReactors(true);
  // Two calls with true, one "RemovePeer": the second finds the mark already set.
  EXPECT_EQ(execsOf(lines(), "RemovePeer").size(), 1u);
  // Cleared: notifications on again, no removal.
  reactor->vyrDoZombieReactors(false);
  EXPECT_TRUE(reactor->hasNotificationActive());
  // Clearing the mark does not create the peer again or replay its settings.
  EXPECT_EQ(lines(), Strings());
}

TEST_F(PeerLifecycleTest, UnboundReactorHasTheEmptyKeyAndRunsNoHandler) {
  // Built directly with an instance but no configuration, so nothing supplies a key, and `key()`
  // must cope with that by returning the empty one.
  auto reactor = Vyr::make<R>(nullptr, instance.ptr());
  const Key k = reactor->key();
  EXPECT_EQ(k.kind(), 0u);
  EXPECT_TRUE(k.name().empty());
  EXPECT_TRUE(k.ipv4Addr().isZero());
  EXPECT_TRUE(k.ipv6Addr().isZero());
  EXPECT_EQ(lines(), Strings());
  // Only the maintenance take-over ran.
  EXPECT_EQ(handlersRun(), std::vector<std::string>({"handleMaintInitialized"}));
  reactor = nullptr;
  // Destroying it must send no "RemovePeer" either, since no peer was created for it.
  EXPECT_EQ(lines(), Strings());
}

// --- Maintenance -------------------------------------------------------------------------

TEST_F(PeerLifecycleTest, MaintenanceTakeOverRunsLastAndOnlyAtConstruction) {
  const auto reactor = admit(neighbor("10.0.0.1"));
  const auto ran = handlersRun();
  ASSERT_FALSE(ran.empty());
  // The take-over comes after every setting of the replay.
  EXPECT_EQ(ran.back(), "handleMaintInitialized");
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "handleMaintInitialized"), 1);

  // A new object under the same key rebinds the reactor instead of constructing one, so the
  // settings are replayed without the take-over.
  instance->peerConfigIs(neighbor("10.0.0.1"));
  const auto rebound = handlersRun();
  EXPECT_EQ(std::count(rebound.begin(), rebound.end(), "handleMaintInitialized"), 0);
}

TEST_F(PeerLifecycleTest, MaintenanceTriggerRunsThePushOnAChangeOnly) {
  const auto reactor = admit(neighbor("10.0.0.1"));
  takenTraces();
  // The trigger starts out false, so setting false is no change and runs nothing.
  reactor->maintTriggerIs(false);
  EXPECT_TRUE(handlersRun().empty());
  reactor->maintTriggerIs(true);
  EXPECT_TRUE(reactor->maintTrigger());
  EXPECT_EQ(handlersRun(), std::vector<std::string>({"handleMaintTrigger"}));
  reactor->maintTriggerIs(true);
  // Repeating true is no change either; only the step from false to true ran the handler.
  EXPECT_TRUE(handlersRun().empty());
}

}  // namespace
