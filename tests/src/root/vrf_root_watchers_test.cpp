// The VRF root's watchers: the input setter family, the per-key and full
// upkeep of the per-VRF collections, and which handler each change runs.
#include <gtest/gtest.h>

#include <string>

#include "vrf_root_fixture.h"

namespace {

using CorvexTest::VrfRootFixture;

// --- input setters ----------------------------------------------------------------

TEST_F(VrfRootFixture, RebindingAReplayingInputKeepsItsWatcherAndReplays) {
  vrfRoot = build();
  // Held so that the later comparison can tell a rebound watcher from a newly made one.
  const auto watcher = vrfRoot->vyrRoutingVrfConfigDir();
  ASSERT_TRUE(watcher);
  recordTraces(8);
  // Setting the entity already watched is no change, so nothing is replayed.
  vrfRoot->routingVrfConfigDirIs(routingVrfConfigDir);
  EXPECT_TRUE(traces.empty());

  const auto other = Vyr::make<Routing::VrfConfigDir>("other");
  vrfRoot->routingVrfConfigDirIs(other);
  EXPECT_EQ(vrfRoot->vyrRoutingVrfConfigDir(), watcher);
  EXPECT_EQ(vrfRoot->routingVrfConfigDir(), other);
  // The replay for a new directory is a single handler run for the whole directory, even though
  // `other` is empty.
  EXPECT_EQ(tracedIn("handleVrfRoutingConfig"), 1u);

  // The old directory is no longer heard, the new one is.
  traces.clear();
  // A key added to the replaced directory must stay silent; the same key in `other` then gives
  // exactly one trace, ending in that key.
  routingVrfConfigDir->vrfConfigIs("red");
  EXPECT_TRUE(traces.empty());
  other->vrfConfigIs("red");
  EXPECT_EQ(tracedIn("handleVrfRoutingConfig", "red"), 1u);
}

TEST_F(VrfRootFixture, RebindingTheInputsWithoutReplayRunsNothing) {
  vrfRoot = build();
  recordTraces(8);
  // Each of the three receives a different entity, so the silence comes from these inputs having
  // no replay, not from an unchanged value.
  vrfRoot->vrfClearReqDirIs(Vyr::make<Routing::Bgp::VrfClearRequestDir>("other"));
  vrfRoot->ribReadyVrfStatusDirIs(Vyr::make<Vyr::Dir>("other"));
  vrfRoot->asnConfigIs(Vyr::make<Routing::AsnConfig>("other"));
  EXPECT_TRUE(traces.empty());
}

TEST_F(VrfRootFixture, AnInputWithoutWatcherGetsOneBoundThroughItsReplay) {
  // All 24 inputs are null: the root can exist with nothing to watch and gain its inputs later
  // through the setters.
  vrfRoot =
      Corvex::VrfRootSm::VrfRootSmIs(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Placed before the root knows this collection, so only the replay in allVrfStatusLocalIs() can
  // bring red to it.
  vrfStateIs("red", Ip::vrfStateActive);
  recordTraces(8);
  vrfRoot->bgpVrfConfigDirIs(bgpVrfConfigDir);
  EXPECT_EQ(tracedIn("handleBgpVrfConfig"), 1u);
  // Keeping a collection, its watcher makes red's VRF status watcher.
  vrfRoot->allVrfStatusLocalIs(allVrfStatusLocal);
  ASSERT_EQ(vrfRoot->vrfStatusLocalColl().size(), 1u);
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "Vrf is Active:red"), 1u);
}

TEST_F(VrfRootFixture, RemovingAnInputReturnsWhatItWatched) {
  vrfRoot = build();
  // The first removal hands back the watched entity and the second, with nothing left to remove,
  // gives null.
  EXPECT_EQ(vrfRoot->allVrfNuvStatusLocalDel(), allVrfNuvStatusLocal);
  EXPECT_FALSE(vrfRoot->allVrfNuvStatusLocal());
  EXPECT_FALSE(vrfRoot->allVrfNuvStatusLocalDel());

  // Setting null has the effect of a removal: the watcher is gone, and a following removal has
  // nothing to return.
  vrfRoot->bgpVrfConfigDirIs(nullptr);
  EXPECT_FALSE(vrfRoot->vyrBgpVrfConfigDir());
  EXPECT_FALSE(vrfRoot->bgpVrfConfigDirDel());
}

TEST_F(VrfRootFixture, ARetiredInputWatcherIsNotReused) {
  vrfRoot = build();
  // Holding this pointer keeps the retired watcher alive, so its state can be inspected and a new
  // watcher cannot reuse its address and spoil the final comparison.
  const auto old = vrfRoot->vyrRoutingVrfStatusDir();
  vrfRoot->routingVrfStatusDirDel();
  EXPECT_TRUE(old->vyrZombie());
  EXPECT_EQ(old->owner(), nullptr);
  // Even for the very same directory a new watcher is made, because a zombie is never bound again.
  vrfRoot->routingVrfStatusDirIs(routingVrfStatusDir);
  EXPECT_NE(vrfRoot->vyrRoutingVrfStatusDir(), old);
}

// --- upkeep -----------------------------------------------------------------------

TEST_F(VrfRootFixture, DirectoryTriggersCreateNoWatcher) {
  vrfRoot = build();
  recordTraces(8);
  bgpConfigIs("red");
  routingStatusIs("red");
  routing6VrfStatusDir->entityPtrIs("red", Vyr::make<Routing6::RoutingInfo>("red"));
  EXPECT_EQ(tracedIn("handleBgpVrfConfig", "red"), 1u);
  // Two traces because the IPv4 and IPv6 status directories run the same handler, once each.
  EXPECT_EQ(tracedIn("handleVrfRoutingStatus", "red"), 2u);
  bgpVrfConfigDir->vrfConfigDel("red");
  // A deletion runs the same handler as an addition, so the running count goes from 1 to 2.
  EXPECT_EQ(tracedIn("handleBgpVrfConfig", "red"), 2u);
  EXPECT_TRUE(vrfRoot->vrfStatusLocalColl().empty());
  EXPECT_TRUE(vrfRoot->ribReadyVrfConfigColl().empty());
}

TEST_F(VrfRootFixture, ReadinessConfigurationDecidesBeforeItsWatcherIsMade) {
  vrfRoot = build();
  recordTraces(8);
  // Starts uninitialized so that the flag can change later. The arrival runs the directory handler
  // once, and making the per-VRF watcher does not run handleInitialized.
  readinessConfigIs("red", false);
  EXPECT_EQ(tracedIn("handleRibReadyVrfConfig", "red"), 1u);
  ASSERT_EQ(vrfRoot->ribReadyVrfConfigColl().size(), 1u);
  EXPECT_EQ(tracedIn("VyrRibReadyVrfConfig::handleInitialized"), 0u);

  ribReadyVrfConfigDir->vrfConfig("red")->initializedIs(true);
  EXPECT_EQ(tracedIn("VyrRibReadyVrfConfig::handleInitialized"), 1u);
  // The flag's change passes from the per-VRF watcher on to the handler for its key: one run from
  // the arrival plus this one makes 2, and the deletion below makes 3.
  EXPECT_EQ(tracedIn("handleRibReadyVrfConfig", "red"), 2u);

  ribReadyVrfConfigDir->vrfConfigDel("red");
  EXPECT_TRUE(vrfRoot->ribReadyVrfConfigColl().empty());
  EXPECT_EQ(tracedIn("handleRibReadyVrfConfig", "red"), 3u);
}

TEST_F(VrfRootFixture, ReadinessStatusOfAnotherTypeGetsNoWatcher) {
  vrfRoot = build();
  // The directory accepts any entity type, so the root must check the type before it makes a
  // readiness watcher.
  ribReadyVrfStatusDir->entityPtrIs("red", Vyr::make<Routing::RoutingInfo>("red"));
  EXPECT_TRUE(vrfRoot->ribReadyVrfStatusColl().empty());
  readinessStatusIs("red");
  EXPECT_EQ(vrfRoot->ribReadyVrfStatusColl().size(), 1u);
  // Replacing the entry under the same key with another type must also retire the watcher made for
  // the previous entity.
  ribReadyVrfStatusDir->entityPtrIs("red", Vyr::make<Routing::RoutingInfo>("red"));
  EXPECT_TRUE(vrfRoot->ribReadyVrfStatusColl().empty());
}

TEST_F(VrfRootFixture, RelayStatusReactsToItsGenerationAlone) {
  vrfRoot = build();
  recordTraces(8);
  const auto relay = relayIs("red", false);
  // A new relay is evaluated at once, here with the flag off, hence the 0 in the text.
  EXPECT_EQ(tracedIn("VyrVrfNuvStatusLocal::handleEnable", "change to 0 for red"), 1u);
  EXPECT_EQ(vrfRoot->vrfNuvStatusLocal("red"), relay);
  EXPECT_FALSE(vrfRoot->vrfNuvStatusLocal("blue"));
  relay->enabledIs(true);
  // Still the one run from the arrival: the flag alone triggers nothing. The generation count
  // does, and the handler then reads the flag as it stands, so the flag must be set first.
  EXPECT_EQ(tracedIn("VyrVrfNuvStatusLocal::handleEnable"), 1u);
  relay->genCountIs(1);
  EXPECT_EQ(tracedIn("VyrVrfNuvStatusLocal::handleEnable", "change to 1 for red"), 1u);

  // Its entry going runs nothing.
  traces.clear();
  allVrfNuvStatusLocal->vrfDel("red");
  EXPECT_FALSE(vrfRoot->vrfNuvStatusLocal("red"));
  // Checks the whole vector rather than one function, so no handler at all may trace here.
  EXPECT_TRUE(traces.empty());
}

TEST_F(VrfRootFixture, VrfStatusEntryGoingRunsItsDeletionHandlerWithTheEntryGone) {
  ready("red");
  // Built after ready(), so the instance already exists when recording starts and its removal can
  // be tied to the status entry going.
  vrfRoot = build();
  ASSERT_TRUE(built("red"));
  recordTraces(8);
  allVrfStatusLocal->vrfDel("red");
  EXPECT_TRUE(vrfRoot->vrfStatusLocalColl().empty());
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleDel", "for red"), 1u);
  EXPECT_FALSE(built("red"));
}

TEST_F(VrfRootFixture, FullUpkeepKeepsTheWatchersThatStillWatchTheirEntry) {
  vrfStateIs("red", Ip::vrfStateActive);
  vrfStateIs("green", Ip::vrfStateActive);
  vrfRoot = build();
  // Copies the watcher pointer out of the collection, to compare identity after the input is
  // replaced.
  const auto redWatcher = *vrfRoot->vrfStatusLocalColl().find("red");

  // Another status of every VRF: red's entity again, blue new, green gone.
  const auto other = Vyr::make<Ip::AllVrfStatusLocal>("other");
  // The same entity sits in both collections, which is what lets red's watcher survive; an equal
  // but new entity would be rebound and evaluated again.
  other->vrfIs(allVrfStatusLocal->vrf(L3::VrfName("red")));
  auto blue = Vyr::make<Ip::VrfStatusLocal>(L3::VrfName("blue"));
  // A state other than red's gives blue a trace text of its own, so the counts below cannot mix
  // the two.
  blue->stateIs(Ip::vrfStateDeleting);
  other->vrfIs(blue);
  recordTraces(8);
  vrfRoot->allVrfStatusLocalIs(other);

  EXPECT_EQ(*vrfRoot->vrfStatusLocalColl().find("red"), redWatcher);
  EXPECT_TRUE(vrfRoot->vrfStatusLocalColl().find("blue"));
  EXPECT_FALSE(vrfRoot->vrfStatusLocalColl().find("green"));
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "Vrf is deleting: blue"), 1u);
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleDel", "for green"), 1u);
  // No evaluation for red at all: its watcher was kept, not rebound.
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "red"), 0u);

  // A whole-collection change takes every watcher out, each deciding.
  traces.clear();
  other->vrfDelAll();
  EXPECT_TRUE(vrfRoot->vrfStatusLocalColl().empty());
  // Two, for red and blue; green had already left when the input was replaced.
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleDel"), 2u);
}

TEST_F(VrfRootFixture, VrfStateTracesNameTheState) {
  vrfRoot = build();
  recordTraces(8);
  // A value without a text of its own is traced by its number, so the cast 5 appears as "State :
  // 5".
  vrfStateIs("red", static_cast<Ip::VrfState>(5));
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "Vrf is in State : 5 : red"), 1u);
  // Changes the entity already in the collection, so this evaluation comes from the per-VRF
  // watcher and not from a new entry.
  allVrfStatusLocal->vrf(L3::VrfName("red"))->stateIs(Ip::vrfStateActive);
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "Vrf is Active:red"), 1u);

  // Made unbound through the collection's factory, a VRF status watcher
  // still evaluates.
  traces.clear();
  vrfRoot->newVrfStatusLocal(nullptr);
  // With no entity there is no name to print, so the text ends right after the colon and space.
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "vrfStatusLocal is NULL, removing Vrf: "), 1u);
}

TEST_F(VrfRootFixture, EntryOfTheSameKeyIsRebound) {
  vrfStateIs("red", Ip::vrfStateActive);
  vrfRoot = build();
  const auto watcher = *vrfRoot->vrfStatusLocalColl().find("red");
  recordTraces(8);
  // Passing the entity the watcher already holds changes nothing and must not evaluate again.
  vrfRoot->vrfStatusLocalIs(allVrfStatusLocal->vrf(L3::VrfName("red")));
  EXPECT_TRUE(traces.empty());

  auto again = Vyr::make<Ip::VrfStatusLocal>(L3::VrfName("red"));
  again->stateIs(Ip::vrfStateDeleting);
  vrfRoot->vrfStatusLocalIs(again);
  // The watcher found by key is reused for the new entity and evaluates it once, so pointers held
  // to it stay valid.
  EXPECT_EQ(*vrfRoot->vrfStatusLocalColl().find("red"), watcher);
  EXPECT_EQ(watcher->entity(), again);
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleVrfState", "Vrf is deleting: red"), 1u);
}

TEST_F(VrfRootFixture, RemovingEveryEntryRetiresEachWatcher) {
  vrfRoot = build();
  // Removing from an empty collection must be harmless; the root goes on to watch the entries
  // added next.
  vrfRoot->vrfStatusLocalDelAll();
  vrfStateIs("red", Ip::vrfStateActive);
  vrfStateIs("blue", Ip::vrfStateActive);
  // Keeps one watcher alive past its removal so that its retired state can be checked.
  const auto red = *vrfRoot->vrfStatusLocalColl().find("red");
  recordTraces(8);
  vrfRoot->vrfStatusLocalDelAll();
  EXPECT_TRUE(vrfRoot->vrfStatusLocalColl().empty());
  EXPECT_TRUE(red->vyrZombie());
  EXPECT_EQ(red->owner(), nullptr);
  // One deletion run per entry, red and blue. The collection is then empty, so removing red by key
  // returns null.
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleDel"), 2u);
  EXPECT_FALSE(vrfRoot->vrfStatusLocalDel("red"));
}

}  // namespace
