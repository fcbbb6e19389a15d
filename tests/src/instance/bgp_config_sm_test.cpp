// The instance's data model: construction, the setter family of its watched
// inputs, the real configuration, the reactor collections and the counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_record_fixture.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "vyr/exception.h"

namespace {

using CorvexTest::HandlerRecordFixture;
using Sm = Corvex::BgpConfigSm;
using Strings = std::vector<std::string>;
using Routing::Bgp::PeerConfigKey;

PeerConfigKey key(const char* text) { return PeerConfigKey::fromString(text); }

// --- Construction ------------------------------------------------------------------

TEST(Construction, RunsTheListedHandlerSequence) {
  // The repeats are part of the contract: handleAllowAs and handleAsNumber run twice and
  // handleShutdown four times. A change that removes a repeat or moves a step fails here with its
  // number, counted from 1.
  const std::vector<Sm::Handler> listed = {
      &Sm::handleAllowAs,  &Sm::handleAsNumber,  &Sm::handleDefaultNeighborConfig,
      &Sm::handleAllowAs,  &Sm::handleAsNumber,  &Sm::handleShutdown,
      &Sm::handleShutdown, &Sm::handleHwMaxEcmp, &Sm::handleHwMaxUcmp,
      &Sm::handleShutdown, &Sm::handleShutdown,  &Sm::handleAsnConfig};
  const std::span<const Sm::Handler> sequence = Sm::constructionSequence();
  // Fatal, because the loop indexes the sequence by the length of the expected list and would read
  // past the end of a shorter one.
  ASSERT_EQ(sequence.size(), listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_TRUE(sequence[i] == listed[i]) << "step " << i + 1;
}

TEST_F(HandlerRecordFixture, ConstructedWithoutAsOnlyTheGroupReactorsMirrorTheirCollection) {
  config->neighborConfigIs(key("10.0.0.1"));
  defaultVrfConfig->neighborConfigIs(key("group:g"));
  defaultVrfConfig->neighborConfigIs(key("10.9.9.9"));
  build();
  EXPECT_EQ(sm->asNumber(), Kavel::AutonomousSystem(0));
  EXPECT_FALSE(sm->realConfig());
  EXPECT_EQ(sm->neighborAsConfigSize(), 0u);
  EXPECT_EQ(sm->defaultNeighborAsConfigColl().keys(),
            (std::vector<PeerConfigKey>{key("10.9.9.9"), key("group:g")}));
  EXPECT_TRUE(sm->initialized());
  EXPECT_FALSE(sm->maintInitialized());
  EXPECT_EQ(sm->peerAddCounter(), 0u);
  EXPECT_EQ(sm->numGrPeersCfged(), 0u);
}

TEST_F(HandlerRecordFixture, ConstructedWithAsHasAGatePerNeighbor) {
  // The AS has to be there before build, since the reactors for the neighbors are made only when
  // the instance has one. The neighbors are added as .2 then .1 and are listed as .1 then .2.
  config->asNumberIs(65000);
  config->neighborConfigIs(key("10.0.0.2"));
  config->neighborConfigIs(key("10.0.0.1"));
  build();
  EXPECT_EQ(sm->asNumber(), Kavel::AutonomousSystem(65000));
  EXPECT_EQ(sm->realConfig(), Vyr::Ptr<const Routing::Bgp::Config>(config));
  EXPECT_EQ(sm->neighborAsConfigColl().keys(),
            (std::vector<PeerConfigKey>{key("10.0.0.1"), key("10.0.0.2")}));
}

TEST_F(HandlerRecordFixture, AbsentInputsHaveNoReactor) {
  // The inputs are cleared before build. For each of them no reactor is made, so the accessor for
  // the watched entity answers null as well, and the inputs that are present stay unaffected.
  ipStatus = nullptr;
  ip6Status = nullptr;
  allVrfStatusLocal = nullptr;
  build();
  EXPECT_FALSE(sm->vyrIpStatus());
  EXPECT_FALSE(sm->ipStatus());
  EXPECT_FALSE(sm->ip6Status());
  EXPECT_FALSE(sm->allVrfStatusLocal());
  EXPECT_EQ(sm->config(), Vyr::Ptr<const Routing::Bgp::Config>(config));
  EXPECT_EQ(sm->aclStatusDpDir(), aclStatusDpDir);
  EXPECT_EQ(sm->fwkKey(), L3::VrfName("red"));
  EXPECT_EQ(sm->fwkType(), "Corvex::BgpConfigSm");
}

// --- Setter family -----------------------------------------------------------------

TEST_F(HandlerRecordFixture, SetterWithTheWatchedEntityDoesNothing) {
  running();
  // Kept to compare identity afterwards: setting the same entity must neither replace the reactor
  // nor replay its handlers.
  const auto reactor = sm->vyrConfig();
  sm->configIs(config);
  EXPECT_EQ(sm->vyrConfig(), reactor);
  EXPECT_EQ(handlers(), Strings());
}

TEST_F(HandlerRecordFixture, SetterWithAnotherEntityRebindsTheSameReactorAndReplaysOnce) {
  running();
  const auto reactor = sm->vyrConfig();
  // Another object counts as a change even though it holds no settings, because the setter
  // compares entities and not their contents.
  const auto other = Vyr::make<Routing::Bgp::Config>("red2");
  sm->configIs(other);
  EXPECT_EQ(sm->vyrConfig(), reactor);
  EXPECT_EQ(sm->config(), Vyr::Ptr<const Routing::Bgp::Config>(other));
  EXPECT_EQ(handlers(), Strings({"handleAllowAs", "handleAsNumber"}));
  // The old entity is no longer heard.
  clear();
  // The record is cleared first, so a handler seen after this change could only come from the
  // entity that was let go.
  config->allowAsIs(9);
  EXPECT_EQ(handlers(), Strings());
}

TEST_F(HandlerRecordFixture, SetterWithNullDropsTheReactorWithoutHandler) {
  // Measured before the drop and compared as a difference, so the check doesn't depend on how many
  // observers the configuration has in all.
  const std::size_t observers = config->notifieeCount();
  sm->configIs(nullptr);
  EXPECT_FALSE(sm->vyrConfig());
  EXPECT_FALSE(sm->config());
  EXPECT_EQ(config->notifieeCount(), observers - 1);
  EXPECT_EQ(handlers(), Strings());
  sm->configIs(nullptr);  // none left: nothing
  EXPECT_EQ(handlers(), Strings());
}

TEST_F(HandlerRecordFixture, SetterWithoutReactorMakesOneAndReplaysOnce) {
  // Both inputs are absent at the build, so the setters below find no reactor to rebind and have
  // to make one.
  ipStatus = nullptr;
  routingStatus = nullptr;
  build();
  const auto status = Vyr::make<Ip::Status>("ipStatus2");
  // This input has no handlers to replay, in contrast to the routing status below, which replays
  // two. Together they show that the replay depends on the input.
  sm->ipStatusIs(status);
  ASSERT_TRUE(sm->vyrIpStatus());
  EXPECT_EQ(sm->ipStatus(), Vyr::Ptr<const Ip::Status>(status));
  EXPECT_EQ(handlers(), Strings());  // no replay

  const auto routing = Vyr::make<Routing::RoutingInfo>("routingStatus2");
  sm->routingStatusIs(routing);
  EXPECT_EQ(handlers(), Strings({"handleAggregateOnShutdown", "handleShutdown"}));
  clear();
  routing->routingIs(true);  // and it is heard from now on
  EXPECT_EQ(handlers(), Strings({"handleAggregateOnShutdown", "handleShutdown"}));
}

TEST_F(HandlerRecordFixture, SetterGivesTheReactorTheInstancesMark) {
  routingStatus = nullptr;
  build();
  sm->vyrDoZombieReactors(true);
  // A new reactor replays before it takes the mark; a marked one replays nothing.
  sm->routingStatusIs(Vyr::make<Routing::RoutingInfo>("a"));
  EXPECT_EQ(handlers(), Strings({"handleAggregateOnShutdown", "handleShutdown"}));
  EXPECT_TRUE(sm->vyrRoutingStatus()->vyrZombie());
  clear();
  // The marked reactor is still rebound to the new entity, but its replay is suppressed and the
  // mark stays.
  sm->routingStatusIs(Vyr::make<Routing::RoutingInfo>("b"));
  EXPECT_EQ(handlers(), Strings());
  EXPECT_TRUE(sm->vyrRoutingStatus()->vyrZombie());
}

TEST_F(HandlerRecordFixture, RemoverReturnsTheWatchedEntityOnce) {
  const std::size_t observers = config->notifieeCount();
  // The remover hands back the entity that was watched. A second call finds no reactor and returns
  // null, and neither call runs a handler.
  EXPECT_EQ(sm->configDel(), Vyr::Ptr<const Routing::Bgp::Config>(config));
  EXPECT_FALSE(sm->config());
  EXPECT_EQ(config->notifieeCount(), observers - 1);
  EXPECT_EQ(sm->configDel(), nullptr);
  EXPECT_EQ(handlers(), Strings());
}

// --- The real configuration ----------------------------------------------------------

TEST_F(HandlerRecordFixture, RealConfigurationDropRunsShutdownWithoutIt) {
  running();
  // Cleared so that the transcript holds only what the drop itself sends.
  Rib::transcript().clear();
  sm->realConfigIs(nullptr);
  EXPECT_FALSE(sm->realConfig());
  EXPECT_EQ(handlers(), Strings({"handleShutdown"}));
  // handleShutdown found no real configuration: nothing reached the daemon.
  EXPECT_EQ(Rib::transcript().lines(), Strings());
  clear();
  // Nothing is left to drop, so handleShutdown must not run a second time.
  sm->realConfigIs(nullptr);
  EXPECT_EQ(handlers(), Strings());
}

TEST_F(HandlerRecordFixture, RealConfigurationSameEntityRunsNothing) {
  running();
  sm->realConfigIs(config);
  EXPECT_EQ(handlers(), Strings());
}

TEST_F(HandlerRecordFixture, RealConfigurationRemoverRunsShutdownOnce) {
  running();
  // Ends in the same state as realConfigIs(nullptr) and runs the same handler, but also returns
  // the entity that was dropped.
  EXPECT_EQ(sm->realConfigDel(), Vyr::Ptr<const Routing::Bgp::Config>(config));
  EXPECT_FALSE(sm->realConfig());
  EXPECT_EQ(handlers(), Strings({"handleShutdown"}));
  EXPECT_EQ(sm->realConfigDel(), nullptr);
}

// --- Notifications -----------------------------------------------------------------

TEST_F(HandlerRecordFixture, NotificationSwitchReachesEveryReactor) {
  running();
  // One switch on the instance silences reactors on three different entities, which is why each of
  // the three is changed while it is off.
  sm->hasNotificationActiveIs(false);
  config->keepaliveTimeIs(30);
  routingConfig->routingIs(true);
  defaultVrfConfig->holdTimeIs(90);
  EXPECT_EQ(handlers(), Strings());
  sm->hasNotificationActiveIs(true);
  // Only the change made now is heard. Those made while the switch was off aren't caught up on,
  // and 31 differs from the 30 set then, so this is a real change.
  config->keepaliveTimeIs(31);
  EXPECT_EQ(handlers(), Strings({"handleKeepaliveTime"}));
}

// --- Collections ---------------------------------------------------------------------

struct NullCase {
  const char* collection;
  // Wraps the setter call, because each collection takes a different type and the test body has to
  // stay the same for all of them.
  std::function<void(Sm&)> add;
};

class NullMember : public HandlerRecordFixture, public testing::WithParamInterface<NullCase> {};

TEST_P(NullMember, IsRefusedWithTheCollectionsText) {
  // Caught by hand and not with EXPECT_THROW, because the text has to be compared too. It names
  // the collection twice, first as the parameter and then as the member.
  try {
    GetParam().add(*sm);
    // Reached only when the setter accepted the null.
    FAIL() << "no RangeException";
  } catch (const Vyr::RangeException& e) {
    const std::string name = GetParam().collection;
    EXPECT_EQ(std::string(e.what()),
              "null _" + name + " parameter to mutator for Corvex::BgpConfigSm::" + name + " not allowed\"");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Collections, NullMember,
    testing::Values(NullCase{"peerConfig", [](Sm& s) { s.peerConfigIs(nullptr); }},
                    NullCase{"neighborConfig", [](Sm& s) { s.neighborConfigIs(nullptr); }},
                    NullCase{"peerGroupPeerConfig", [](Sm& s) { s.peerGroupPeerConfigIs(nullptr); }},
                    NullCase{"neighborAsConfig", [](Sm& s) { s.neighborAsConfigIs(nullptr); }},
                    NullCase{"defaultNeighborAsConfig", [](Sm& s) { s.defaultNeighborAsConfigIs(nullptr); }},
                    NullCase{"dynamicPeerGroup", [](Sm& s) { s.dynamicPeerGroupIs(nullptr); }},
                    NullCase{"listenRange", [](Sm& s) { s.listenRangeIs(nullptr); }}),
    [](const testing::TestParamInfo<NullCase>& info) { return std::string(info.param.collection); });

// Follows one key through its whole life. Setting a peer makes two reactors under that key, a
// holder in the peer set and a per-neighbor one, and the two must be rebound and removed together.
TEST_F(HandlerRecordFixture, PeerSetMemberBringsItsPerNeighborReactor) {
  const auto first = neighbor("10.0.0.1");
  sm->peerConfigIs(first);
  // These pointers keep both reactors alive after the removal, so that their detached state can
  // still be looked at.
  const auto holder = sm->vyrPeerConfig(key("10.0.0.1"));
  const auto reactor = sm->vyrNeighborConfig(key("10.0.0.1"));
  ASSERT_TRUE(holder);
  ASSERT_TRUE(reactor);
  EXPECT_EQ(sm->neighborConfig(key("10.0.0.1")), Vyr::Ptr<const Routing::Bgp::PeerConfig>(first));

  sm->peerConfigIs(first);  // the same object: nothing
  EXPECT_EQ(sm->peerConfigSize(), 1u);
  EXPECT_EQ(sm->vyrNeighborConfig(key("10.0.0.1")), reactor);

  const auto second = neighbor("10.0.0.1");  // same key, another object: both rebound
  sm->peerConfigIs(second);
  EXPECT_EQ(sm->vyrPeerConfig(key("10.0.0.1")), holder);
  EXPECT_EQ(sm->vyrNeighborConfig(key("10.0.0.1")), reactor);
  EXPECT_EQ(sm->peerConfig(key("10.0.0.1")), Vyr::Ptr<const Routing::Bgp::PeerConfig>(second));
  EXPECT_EQ(sm->neighborConfig(key("10.0.0.1")), Vyr::Ptr<const Routing::Bgp::PeerConfig>(second));

  // Returns the second object, since the rebinding replaced the first. Removing from the peer set
  // empties the neighbor collection as well.
  EXPECT_EQ(sm->peerConfigDel(key("10.0.0.1")), Vyr::Ptr<const Routing::Bgp::PeerConfig>(second));
  EXPECT_EQ(sm->peerConfigSize(), 0u);
  EXPECT_EQ(sm->neighborConfigSize(), 0u);
  // Whoever still holds a removed reactor finds it without an owner, so it can no longer reach the
  // instance.
  EXPECT_FALSE(holder->owner());
  EXPECT_FALSE(reactor->owner());
  EXPECT_FALSE(reactor->hasNotificationActive());
  // An unknown key is no error: the remover answers null.
  EXPECT_EQ(sm->peerConfigDel(key("10.0.0.1")), nullptr);
}

TEST_F(HandlerRecordFixture, RetiredMemberRunsItsRemovalWhileAttachedButNoLongerFound) {
  sm->peerConfigIs(neighbor("10.0.0.1"));
  int removals = 0;
  bool attached = false;
  // Starts as true, so that only a lookup made during the removal can turn it to false.
  bool found = true;
  // The sink serves as a probe. deletePeer traces while the removal is under way, so a lookup made
  // in here sees the collection as it is at that moment.
  Vyr::traceSinkIs([&](const Vyr::TraceRecord& r) {
    // Other functions trace during the removal too and would spoil the count.
    if (r.function != "Corvex::BgpConfigSm::VyrNeighborConfig::deletePeer") return;
    ++removals;
    const auto reactor = sm->vyrNeighborConfig(key("10.0.0.1"));
    found = bool(reactor);
    attached = true;
  });
  sm->peerConfigDel(key("10.0.0.1"));
  EXPECT_EQ(removals, 1);
  EXPECT_TRUE(attached);
  EXPECT_FALSE(found);
}

TEST_F(HandlerRecordFixture, DynamicPeerGroupBringsItsListenRangeWorker) {
  const auto range = Vyr::make<Routing::Bgp::ListenRange>("grp");
  // Setting the group also makes the listen range worker under the same name, and removing the
  // group takes the worker away again.
  sm->dynamicPeerGroupIs(range);
  EXPECT_EQ(sm->listenRange("grp"), Vyr::Ptr<const Routing::Bgp::ListenRange>(range));
  EXPECT_EQ(sm->vyrDynamicPeerGroup("grp")->key(), "grp");
  EXPECT_EQ(sm->dynamicPeerGroupDel("grp"), Vyr::Ptr<const Routing::Bgp::ListenRange>(range));
  EXPECT_EQ(sm->dynamicPeerGroupSize(), 0u);
  EXPECT_EQ(sm->listenRangeSize(), 0u);
}

TEST_F(HandlerRecordFixture, RemoveAllEmptiesInCollectionOrder) {
  // Added as 3, 1, 2 and expected to go in that same order. A collection sorted by key would give
  // 1, 2, 3 and fail below.
  for (const char* k : {"10.0.0.3", "10.0.0.1", "10.0.0.2"}) sm->peerConfigIs(neighbor(k));
  std::vector<std::string> removed;
  Vyr::traceSinkIs([&](const Vyr::TraceRecord& r) {
    if (r.function == "Corvex::BgpConfigSm::VyrNeighborConfig::deletePeer") removed.push_back(r.text);
  });
  sm->peerConfigDelAll();
  EXPECT_EQ(sm->peerConfigSize(), 0u);
  EXPECT_EQ(sm->neighborConfigSize(), 0u);
  // Fatal, since the three lines below index the vector.
  ASSERT_EQ(removed.size(), 3u);
  EXPECT_TRUE(removed[0].ends_with("for 10.0.0.3"));
  EXPECT_TRUE(removed[1].ends_with("for 10.0.0.1"));
  EXPECT_TRUE(removed[2].ends_with("for 10.0.0.2"));
}

TEST_F(HandlerRecordFixture, MemberAddedWhileTheInstanceIsRetiredIsRetiredAtOnce) {
  // The mark is set before the member is added. The member is still stored and can be found, but
  // it takes over the instance's mark at once.
  sm->vyrDoZombieReactors(true);
  sm->neighborAsConfigIs(neighbor("10.0.0.1"));
  ASSERT_TRUE(sm->vyrNeighborAsConfig(key("10.0.0.1")));
  EXPECT_TRUE(sm->vyrNeighborAsConfig(key("10.0.0.1"))->vyrZombie());
}

// --- Counters and flags ----------------------------------------------------------------

TEST_F(HandlerRecordFixture, CountersAddAndSet) {
  // The setters ending in Is overwrite and those ending in Inc add: 3 then 5 gives 8, 2 and 2 give
  // 4, and a final 0 discards the sum.
  sm->peerAddCounterIs(3);
  sm->peerAddCounterInc(5);
  EXPECT_EQ(sm->peerAddCounter(), 8u);
  sm->peerDelCounterInc(2);
  sm->peerDelCounterInc(2);
  EXPECT_EQ(sm->peerDelCounter(), 4u);
  sm->peerDelCounterIs(0);
  EXPECT_EQ(sm->peerDelCounter(), 0u);
}

}  // namespace
