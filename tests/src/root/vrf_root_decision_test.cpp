// The VRF decision: which VRFs are built and when, what goes with them, and
// the VRFs and inputs that it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "vrf_root_fixture.h"

namespace {

using CorvexTest::VrfRootFixture;

// Whether one of the lines begins with `prefix`.
std::size_t startingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  // The result is the number of matching lines, not a yes or no, so a test can tell one push from
  // two. Lines are matched from their first character on, and what follows the prefix is ignored.
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

// Used as a prefix: attributes that follow this value in the line are not compared.
const std::string redAs = "exec As [/7936 str:7937=\"red\" str:7938=\"red\" /7940 /256] u32:0=65000|0";
// Also looked up with std::find in the relay generation test, where it has to match the whole
// line. Keep it complete.
const std::string redBgpDelete = "exec Bgp [/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304] delete";

// --- readiness status, whenever it comes --------------------------------------------

TEST_F(VrfRootFixture, ReadinessStatusArrivingLastAndReadyBuildsTheVrf) {
  // The VRF root exists before any of red's state, so each step below reaches it as a change and
  // not as something found at construction.
  vrfRoot = build();
  routingStatusIs("red");
  vrfStateIs("red", Ip::vrfStateActive);
  bgpConfigIs("red");
  routingConfigsAre("red");
  readinessConfigIs("red");
  relayIs("red");
  // Six steps are done and red is still not built, so it is the seventh, the readiness status,
  // that tips the decision.
  ASSERT_FALSE(built("red"));
  readinessStatusIs("red");
  EXPECT_TRUE(built("red"));
  // The response directory is made along with the VRF, although red has no request directory.
  EXPECT_TRUE(vrfClearRespDir->clearResponseDir("red"));
  // Exactly one push: the earlier, undecided steps must not have sent anything for red.
  EXPECT_EQ(startingWith(execs(), redAs), 1u);
}

TEST_F(VrfRootFixture, ReadinessStatusMadeAgainKeepsABuiltVrf) {
  ready("red");
  vrfRoot = build();
  const auto sm = vrfRoot->bgpConfigSm("red");
  ASSERT_TRUE(sm);
  // Emptied after the first build, so that a teardown or a second build would be the only source
  // of lines.
  Rib::transcript().clear();
  // Neither the deletion nor the new status may replace the instance. The same pointer and an
  // empty transcript together rule out a quick remove and rebuild.
  ribReadyVrfStatusDir->entityPtrDel("red");
  readinessStatusIs("red");
  EXPECT_EQ(vrfRoot->bgpConfigSm("red"), sm);
  EXPECT_TRUE(execs().empty());
}

TEST_F(VrfRootFixture, ReadinessStatusThatIsNotReadyDecidesNothing) {
  ready("red");
  vrfRoot = build();
  recordTraces(8);
  // A new VrfStatus is not ready until grestartInit is set. Its handler therefore runs once and
  // returns without asking for a decision, which leaves red as it was.
  ribReadyVrfStatusDir->entityPtrIs("red", Vyr::make<RibReady::VrfStatus>("red"));
  EXPECT_EQ(tracedIn("VyrRibReadyVrfStatus::handleGrestartInit", "Vrf red"), 1u);
  EXPECT_EQ(tracedIn("handleVrf"), 0u);
  // Still built: the next other trigger removes it.
  EXPECT_TRUE(built("red"));
  // These two changes come from other inputs. By the end of them a decision has run, found the
  // status not ready and removed red.
  allVrfStatusLocal->vrf(L3::VrfName("red"))->stateIs(Ip::vrfStateActive);
  bgpConfigIs("red");
  EXPECT_FALSE(built("red"));
}

TEST_F(VrfRootFixture, VrfThatQualifiesAtConstructionIsBuiltOnce) {
  ready("red");
  // Present before construction, so the relay has to be built in the same pass as the VRF.
  vrfClearReqDir->clearRequestDirIs("red");
  recordTraces(8);
  vrfRoot = build();
  EXPECT_TRUE(built("red"));
  EXPECT_TRUE(vrfRoot->bgpClearSm("red"));
  const auto lines = execs();
  EXPECT_EQ(startingWith(lines, redAs), 1u);
  // Two decisions are made during construction, and the second must find the instance of the first
  // instead of tearing it down and building it again. A delete line here would mean a rebuild.
  EXPECT_EQ(startingWith(lines, redBgpDelete), 0u);
  // Decided by the relay status watcher and then by the VRF status watcher.
  EXPECT_EQ(tracedIn("handleVrfCreate", "Vrf is active: red"), 2u);
  // Construction does not go through the readiness status handler. A status that is already ready
  // is taken into account by the decisions that the other watchers start.
  EXPECT_EQ(tracedIn("VyrRibReadyVrfStatus::handleGrestartInit"), 0u);
}

TEST_F(VrfRootFixture, RootWithoutReadinessStatusBuildsNothing) {
  ready("red");
  // Cleared after ready() has filled the directory and before build(), so the VRF root is made
  // without it while red is otherwise complete.
  ribReadyVrfStatusDir = nullptr;
  vrfRoot = build();
  EXPECT_FALSE(built("red"));
}

// --- what the decision leaves alone -----------------------------------------------

TEST_F(VrfRootFixture, DefaultVrfIsTheRootsAndLeftAlone) {
  ready("default");
  vrfClearReqDir->clearRequestDirIs("default");
  vrfClearRespDir->clearResponseDirIs("default");
  // A removed VRF loses its requests from the map. One request for the default VRF is put in so
  // that its survival shows that even handleVrfDel stops short of that step.
  requestMap->requestHandleIs(1, "r1");
  requestMap->handleToVrfIs(1, "default");
  vrfRoot = build();
  // The three entry points are called directly, since it must be the decision itself that turns
  // the default VRF away and not merely its watchers.
  vrfRoot->handleVrf("default");
  vrfRoot->handleVrfCreate("default");
  vrfRoot->handleVrfDel("default");
  // For another VRF a new generation means teardown and rebuild; here it has to do nothing.
  allVrfNuvStatusLocal->vrf(L3::VrfName("default"))->genCountIs(1);
  EXPECT_FALSE(built("default"));
  EXPECT_FALSE(vrfRoot->bgpClearSm("default"));
  EXPECT_TRUE(vrfClearRespDir->clearResponseDir("default"));
  EXPECT_EQ(requestMap->requestHandle(1), "r1");
  EXPECT_EQ(requestMap->handleToVrf(1), L3::VrfName("default"));
  EXPECT_TRUE(execs().empty());
}

TEST_F(VrfRootFixture, NameTooLongForAVrfIsSkippedAndTheOthersDecided) {
  // The limit is 100 bytes: 101 is skipped and 100, the longest name allowed, is built like any
  // other.
  const std::string tooLong(101, 'x');
  const std::string longest(100, 'y');
  ready("red");
  ready(longest);
  bgpConfigIs(tooLong);
  readinessStatusIs(tooLong);
  recordTraces(8);
  // The name is turned into a VrfName during construction. If the range exception got out there,
  // red and `longest` would not be built either.
  ASSERT_NO_THROW(vrfRoot = build());
  EXPECT_TRUE(built("red"));
  EXPECT_TRUE(built(longest));

  traces.clear();
  // The same rule holds after construction. The trace gives the byte count, here 101, and the
  // name, so a skipped VRF can be found in the log.
  EXPECT_NO_THROW(bgpVrfConfigDir->vrfConfigDel(tooLong));
  EXPECT_TRUE(traced(1, "VrfName::bytes > 100 not allowed: VRF of 101 bytes skipped: " + tooLong));
  // Other directories report names too, and the handlers behind them have to skip this one in the
  // same way.
  EXPECT_NO_THROW(routingVrfStatusDir->entityPtrIs(tooLong, Vyr::make<Routing::RoutingInfo>("x")));
  EXPECT_NO_THROW(vrfClearReqDir->clearRequestDirIs(tooLong));
  EXPECT_TRUE(built("red"));
}

TEST_F(VrfRootFixture, MissingInputOfTheDecisionDecidesNothing) {
  ready("red");
  // A missing directory differs from one without an entry for red: in the second case red is built
  // and merely has no relay, in the first nothing is decided at all.
  vrfClearReqDir = nullptr;
  recordTraces(8);
  ASSERT_NO_THROW(vrfRoot = build());
  EXPECT_FALSE(built("red"));
  EXPECT_FALSE(vrfClearRespDir->clearResponseDir("red"));
  EXPECT_TRUE(traced(1, "an input of the VRF decision is missing: nothing decided"));
}

// --- what goes with a VRF ---------------------------------------------------------

TEST_F(VrfRootFixture, LostBgpConfigurationClearsTheReadinessRecordBuiltOrNot) {
  // Red gets a readiness configuration and a BGP configuration and nothing more, so it is never
  // built. The clearing therefore cannot depend on an instance being there.
  vrfRoot = build();
  readinessConfigIs("red");
  record("red")->configuredIs(true);
  record("red")->configPendingIs(true);
  bgpConfigIs("red");
  bgpVrfConfigDir->vrfConfigDel("red");
  EXPECT_FALSE(record("red")->configured());
  EXPECT_FALSE(record("red")->configPending());

  // Not initialized: the record is left alone.
  readinessConfigIs("blue", false);
  // The flag is set by hand, so that its survival after the same loss of configuration is down to
  // the uninitialized readiness configuration.
  record("blue")->configuredIs(true);
  bgpConfigIs("blue");
  bgpVrfConfigDir->vrfConfigDel("blue");
  EXPECT_TRUE(record("blue")->configured());
}

// The record is cleared only when the BGP configuration is gone: a VRF that
// has one, never built, keeps its record whichever later condition it fails.
TEST_F(VrfRootFixture, ALaterUnmetConditionLeavesTheReadinessRecord) {
  vrfRoot = build();
  // Each row takes away or spoils one condition that is checked after the BGP configuration. The
  // row's name is the VRF's name as well, so the cases do not touch one another's state.
  const struct {
    const char* vrf;
    std::function<void(const std::string&)> unmeet;
  } cases[] = {
      {"v6", [this](const std::string& v) { routing6VrfConfigDir->vrfConfigDel(v); }},
      {"status", [this](const std::string& v) { readinessStatusIs(v, false); }},
      {"relay", [this](const std::string& v) { relayIs(v, false); }},
  };
  for (const auto& c : cases) {
    // Puts the row's name into the message of a failure inside the loop.
    SCOPED_TRACE(c.vrf);
    readinessConfigIs(c.vrf);
    routingStatusIs(c.vrf);
    vrfStateIs(c.vrf, Ip::vrfStateActive);
    bgpConfigIs(c.vrf);
    routingConfigsAre(c.vrf);
    readinessStatusIs(c.vrf);
    c.unmeet(c.vrf);
    // The record is filled after the condition is spoiled and right before the explicit decision,
    // so clearing done by an earlier step cannot be mistaken for the decision's. The VRF must be
    // unbuilt for this: taking down a built one clears `configured`.
    record(c.vrf)->configuredIs(true);
    record(c.vrf)->configPendingIs(true);
    vrfRoot->handleVrf(L3::VrfName(c.vrf));
    EXPECT_FALSE(built(c.vrf));
    EXPECT_TRUE(record(c.vrf)->configured());
    EXPECT_TRUE(record(c.vrf)->configPending());
  }
}

TEST_F(VrfRootFixture, RelayComesWithTheRequestDirectoryAndStaysWithTheVrf) {
  ready("red");
  vrfRoot = build();
  ASSERT_TRUE(built("red"));
  EXPECT_TRUE(vrfClearRespDir->clearResponseDir("red"));
  // The response directory is there as soon as the VRF is, while the relay waits for a request
  // directory to read from.
  EXPECT_FALSE(vrfRoot->bgpClearSm("red"));

  const auto requestDir = vrfClearReqDir->clearRequestDirIs("red");
  const auto relay = vrfRoot->bgpClearSm("red");
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->requestDir(), requestDir);
  // The relay uses the response directory made when the VRF was built and does not get a second
  // one.
  EXPECT_EQ(relay->responseDir(), vrfClearRespDir->clearResponseDir("red"));
  EXPECT_EQ(relay->requestMap(), requestMap);

  // Taking the request directory away, and putting one in again, leaves the relay alone; it goes
  // when the VRF goes.
  vrfClearReqDir->clearRequestDirDel("red");
  EXPECT_EQ(vrfRoot->bgpClearSm("red"), relay);
  vrfClearReqDir->clearRequestDirIs("red");
  EXPECT_EQ(vrfRoot->bgpClearSm("red"), relay);
}

TEST_F(VrfRootFixture, VrfThatStopsQualifyingLosesOnlyItsOwnRequests) {
  ready("red");
  vrfClearReqDir->clearRequestDirIs("red");
  vrfRoot = build();
  ASSERT_TRUE(vrfRoot->bgpClearSm("red"));
  // Handles 1 and 3 belong to red and 2 to blue, so the purge has to pick its entries from both
  // sides of one that stays.
  for (const auto& [handle, vrf] : {std::pair<int, const char*>{1, "red"}, {2, "blue"}, {3, "red"}}) {
    requestMap->requestHandleIs(static_cast<Corvex::RequestMap::RequestHandle>(handle),
                                "r" + std::to_string(handle));
    requestMap->handleToVrfIs(static_cast<Corvex::RequestMap::RequestHandle>(handle), vrf);
  }
  // One change of state has to remove the instance, the relay, the response directory and red's
  // requests.
  allVrfStatusLocal->vrf(L3::VrfName("red"))->stateIs(Ip::vrfStateDeleting);
  EXPECT_FALSE(built("red"));
  EXPECT_FALSE(vrfRoot->bgpClearSm("red"));
  EXPECT_FALSE(vrfClearRespDir->clearResponseDir("red"));
  // Both maps are keyed by the handle and are purged together, so 2 is left in each. A handle left
  // in just one of them would be a request without a VRF, or the reverse.
  EXPECT_EQ(requestMap->requestHandleColl().keys(), std::vector<Corvex::RequestMap::RequestHandle>{2});
  EXPECT_EQ(requestMap->handleToVrfColl().keys(), std::vector<Corvex::RequestMap::RequestHandle>{2});
}

TEST_F(VrfRootFixture, WithdrawnBgpConfigurationClearsTheRecordAndPurgesTheRequests) {
  ready("red");
  vrfClearReqDir->clearRequestDirIs("red");
  vrfRoot = build();
  ASSERT_TRUE(vrfRoot->bgpClearSm("red"));
  // Set to true by hand, since a flag that was false from the start would prove nothing about the
  // clearing.
  record("red")->configuredIs(true);
  record("red")->configPendingIs(true);
  requestMap->requestHandleIs(7, "r7");
  requestMap->handleToVrfIs(7, "red");
  requestMap->requestHandleIs(8, "r8");
  requestMap->handleToVrfIs(8, "blue");
  // The loss of the configuration of a built VRF takes both paths at once: the record is cleared
  // and the VRF is taken down with its requests. Handle 7 goes with red and blue's 8 stays.
  bgpVrfConfigDir->vrfConfigDel("red");
  EXPECT_FALSE(built("red"));
  EXPECT_FALSE(vrfRoot->bgpClearSm("red"));
  EXPECT_FALSE(record("red")->configured());
  EXPECT_FALSE(record("red")->configPending());
  EXPECT_EQ(requestMap->requestHandleColl().keys(), std::vector<Corvex::RequestMap::RequestHandle>{8});
  EXPECT_EQ(requestMap->handleToVrfColl().keys(), std::vector<Corvex::RequestMap::RequestHandle>{8});
}

// --- relay generations --------------------------------------------------------------

TEST_F(VrfRootFixture, NewRelayGenerationRebuildsTheVrfAfterAServedTeardown) {
  ready("red");
  vrfRoot = build();
  const auto first = vrfRoot->bgpConfigSm("red");
  ASSERT_TRUE(first);
  // Drops the first build's lines, so that the As line counted below can only come from the
  // rebuild.
  Rib::transcript().clear();
  recordTraces(8);
  allVrfNuvStatusLocal->vrf(L3::VrfName("red"))->genCountIs(1);
  EXPECT_TRUE(traced(8, "deleting SM before re-creating  for red"));
  const auto second = vrfRoot->bgpConfigSm("red");
  ASSERT_TRUE(second);
  // `first` is still held, so its address cannot have been given to the new instance, and
  // different pointers do mean different instances.
  EXPECT_NE(second, first);
  const auto lines = execs();
  // The delete has to come first: sent after the rebuild, it would wipe out what was just
  // configured. Counting As lines from the delete onwards checks that order.
  const auto teardown = std::find(lines.begin(), lines.end(), redBgpDelete);
  ASSERT_NE(teardown, lines.end());
  EXPECT_EQ(startingWith({teardown, lines.end()}, redAs), 1u);
}

TEST_F(VrfRootFixture, NewGenerationOfADisabledRelayRemovesTheVrfSilently) {
  ready("red");
  vrfRoot = build();
  const auto relay = allVrfNuvStatusLocal->vrf(L3::VrfName("red"));
  // Disabling the relay does not start a decision by itself, so red is still built after this
  // line.
  relay->enabledIs(false);
  ASSERT_TRUE(built("red"));
  Rib::transcript().clear();
  recordTraces(8);
  // The new generation starts the decision, which now finds the relay disabled. Red is removed
  // without the step that precedes a rebuild.
  relay->genCountIs(1);
  EXPECT_FALSE(traced(8, "deleting SM before re-creating  for red"));
  EXPECT_FALSE(built("red"));
  // Unlike the teardown before a rebuild, this removal sends the daemon nothing, not even the
  // delete line.
  EXPECT_TRUE(execs().empty());
  EXPECT_FALSE(record("red")->configured());
}

// --- the root's VRF root ------------------------------------------------------------

TEST_F(VrfRootFixture, RebuiltVrfRootTakesOverTheVrfsItBuilds) {
  ready("red");
  ready("blue");
  const Vyr::Ptr<Corvex::Root> root = Corvex::rootFactory("bgp");
  // The map is the one argument that varies. All others are the same pointers in each call, so a
  // rebuild can be put down to the map alone.
  auto wire = [&](const Vyr::Ptr<Corvex::RequestMap>& map) {
    return root->vrfRootSmIs(bgpVrfConfigDir, allVrfStatusLocal, routingVrfStatusDir, routing6VrfStatusDir,
                             ipStatus, ip6Status, defaultVrfConfig, routingHwStatus, allVrfNuvStatusLocal,
                             vrfClearReqDir, vrfClearRespDir, map, ribReadyVrfConfigDir, ribReadyVrfStatusDir,
                             routingVrfConfigDir, routing6VrfConfigDir, bgpProfileDir, defaultBgpProfile,
                             bgpExportConfig, aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, asnConfig);
  };
  Vyr::Ptr<Corvex::VrfRootSm> first = wire(requestMap);
  // Equal arguments keep the VRF root, so hosts may repeat the call freely.
  EXPECT_EQ(wire(requestMap), first);
  Vyr::Ptr<Corvex::BgpConfigSm> old = first->bgpConfigSm("red");
  ASSERT_TRUE(old);
  // Taken while the first VRF root is in charge; the handover has to leave the daemon with these
  // same lines.
  const auto tree = Rib::daemonTreeLines();
  // The test lets go of the first VRF root, so that its release belongs to the replacement below.
  // `old` keeps just the one instance alive.
  first = nullptr;

  const Vyr::Ptr<Corvex::VrfRootSm> second = wire(Corvex::requestMapFactory("other"));
  EXPECT_EQ(root->vrfRootSm(), second);
  // The old instance is marked as replaced once the new VRF root has built its own for red.
  EXPECT_TRUE(old->replaced());
  EXPECT_NE(second->bgpConfigSm("red"), old);
  EXPECT_TRUE(second->bgpConfigSm("blue"));
  // Its release has to be silent. If a replaced instance still withdrew red's state, it would
  // remove what its successor has set up, and the tree below would differ.
  old = nullptr;
  EXPECT_EQ(Rib::daemonTreeLines(), tree);
  EXPECT_TRUE(vrfClearRespDir->clearResponseDir("red"));
  // The local AS of red is state outside the daemon that the old instance could also have reset on
  // its way out.
  EXPECT_TRUE(bgpExportConfig->ourAs(L3::VrfName("red")).value() != 0);

  // The VRF root removed from the root is switched off, even though the test still holds it.
  EXPECT_EQ(root->vrfRootSmDel(), second);
  EXPECT_FALSE(second->hasNotificationActive());
}

TEST_F(VrfRootFixture, RebuiltVrfRootKeepsWhatItAloneBuilt) {
  // Red qualifies only with the second BGP configuration directory, so only
  // the new VRF root builds it; the old one, released after, must leave red
  // to it.
  ready("red");
  routingVrfConfigDir->vrfConfig("red")->routingIs(true);
  vrfClearReqDir->clearRequestDirIs("red");
  // An empty directory: red meets the other conditions but has no BGP configuration here, so the
  // first VRF root does not build it.
  const auto withoutRed = Vyr::make<Routing::Bgp::VrfConfigDir>("withoutRed");
  const Vyr::Ptr<Corvex::Root> root = Corvex::rootFactory("bgp");
  auto wire = [&](const Vyr::Ptr<Routing::Bgp::VrfConfigDir>& dir) {
    return root->vrfRootSmIs(
        dir, allVrfStatusLocal, routingVrfStatusDir, routing6VrfStatusDir, ipStatus, ip6Status,
        defaultVrfConfig, routingHwStatus, allVrfNuvStatusLocal, vrfClearReqDir, vrfClearRespDir, requestMap,
        ribReadyVrfConfigDir, ribReadyVrfStatusDir, routingVrfConfigDir, routing6VrfConfigDir, bgpProfileDir,
        defaultBgpProfile, bgpExportConfig, aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, asnConfig);
  };
  // The returned pointer is a temporary and is gone after this statement, so the test does not
  // keep the first VRF root alive past its replacement.
  ASSERT_FALSE(wire(withoutRed)->bgpConfigSm("red"));
  const Vyr::Ptr<Corvex::VrfRootSm> second = wire(bgpVrfConfigDir);
  ASSERT_TRUE(second->bgpConfigSm("red"));
  const auto relay = second->bgpClearSm("red");
  ASSERT_TRUE(relay);
  EXPECT_TRUE(vrfClearRespDir->clearResponseDir("red"));
  // It has to be the same object, not just one for the same VRF: a directory removed and made
  // again would leave the relay answering into one that nobody reads.
  EXPECT_EQ(vrfClearRespDir->clearResponseDir("red"), relay->responseDir());
  // The old VRF root's release must not clear this record either, since red now belongs to the new
  // one.
  EXPECT_TRUE(record("red")->configured());
  root->vrfRootSmDel();
}

}  // namespace
