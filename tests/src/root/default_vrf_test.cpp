// The root's default-VRF evaluation: when it builds, keeps, rebuilds and
// removes the default VRF's instance, and the root's destruction.
#include <gtest/gtest.h>

#include <algorithm>

#include "case_names.h"
#include "instance/bgp_config_sm.h"
#include "root_fixture.h"

namespace {

using CorvexTest::RootFixture;

// Compares whole lines, so a daemon line that merely contains the text does not count.
bool transcriptHas(const std::string& line) {
  const std::vector<std::string>& lines = Rib::transcript().lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every input without which the default VRF has no instance.
const std::vector<std::string> requiredInputs = {"config",
                                                 "ipStatus",
                                                 "ribReadyVrfConfigDir",
                                                 "ribReadyVrfStatusDir",
                                                 "routingHwStatus",
                                                 "bgpProfileDir",
                                                 "defaultBgpProfile",
                                                 "bgpExportConfig",
                                                 "aclConfig",
                                                 "aclHwConfig",
                                                 "aclStatus",
                                                 "aclStatusDpDir",
                                                 "asnConfig"};

// The parameter is the name of one input. With 13 names and two tests the suite runs 26 cases.
class RequiredInput : public RootFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(RequiredInput, ArrivingLastBuildsTheInstance) {
  // With everything else in place first, the missing instance can be put down to this one input.
  wireAllBut({GetParam()});
  EXPECT_FALSE(root->bgpConfigSm());
  // Recording starts after the bulk wiring, so calls() holds just what the last input causes.
  observe();
  wire(GetParam());
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = root->bgpConfigSm();
  ASSERT_TRUE(sm);
  // The order is checked too: the change of instance is reported before the input that caused it.
  EXPECT_EQ(calls(), (std::vector<std::string>{"bgpConfigSm", GetParam()}));
  EXPECT_TRUE(sm->hasNotificationActive());
  // Built from the root's inputs, the configuration twice.
  EXPECT_EQ(sm->vrfName(), L3::VrfName("default"));
  EXPECT_EQ(sm->ipStatus(), inputs["ipStatus"]);
  EXPECT_EQ(sm->ip6Status(), inputs["ip6Status"]);
  // For the default VRF the shared configuration and the instance's own are one and the same
  // object.
  EXPECT_EQ(sm->defaultVrfConfig(), inputs["config"]);
  EXPECT_EQ(sm->config(), inputs["config"]);
  EXPECT_EQ(sm->routingStatus(), inputs["routingStatus"]);
  EXPECT_EQ(sm->routing6Status(), inputs["routing6Status"]);
  EXPECT_EQ(sm->routingHwStatus(), inputs["routingHwStatus"]);
  // The root hands the default VRF's instance neither of the two all-VRF statuses, so both stay
  // null.
  EXPECT_FALSE(sm->allVrfStatusLocal());
  EXPECT_FALSE(sm->allVrfNuvStatusLocal());
  EXPECT_EQ(sm->bgpRibReadyConfig(), readinessRecord());
  EXPECT_EQ(sm->routingConfig(), inputs["routingConfig"]);
  EXPECT_EQ(sm->routing6Config(), inputs["routing6Config"]);
  EXPECT_EQ(sm->bgpProfileDir(), inputs["bgpProfileDir"]);
  EXPECT_EQ(sm->defaultBgpProfile(), inputs["defaultBgpProfile"]);
  EXPECT_EQ(sm->bgpExportConfig(), inputs["bgpExportConfig"]);
  EXPECT_EQ(sm->aclConfig(), inputs["aclConfig"]);
  EXPECT_EQ(sm->aclHwConfig(), inputs["aclHwConfig"]);
  EXPECT_EQ(sm->aclStatus(), inputs["aclStatus"]);
  EXPECT_EQ(sm->aclStatusDpDir(), inputs["aclStatusDpDir"]);
  EXPECT_EQ(sm->asnConfig(), inputs["asnConfig"]);
}

TEST_P(RequiredInput, WithdrawnRemovesTheInstanceAfterItsCleanUp) {
  wireAllBut({});
  // This reference keeps the removed instance alive, so that its state can still be asked for
  // after the root has let go of it.
  const Vyr::Ptr<Corvex::BgpConfigSm> old = root->bgpConfigSm();
  ASSERT_TRUE(old);
  // Both flags are raised first, so that finding them false after the withdrawal shows that the
  // removal reset them.
  readinessRecord()->configuredIs(true);
  readinessRecord()->configPendingIs(true);
  // Emptied here so that the delete line looked for below cannot stem from the construction.
  Rib::transcript().clear();
  observe();
  unwire(GetParam());
  EXPECT_FALSE(root->bgpConfigSm());
  EXPECT_EQ(calls(), (std::vector<std::string>{"bgpConfigSm", GetParam()}));
  EXPECT_FALSE(old->hasNotificationActive());
  // The daemon clean-up ran: the instance is deleted.
  EXPECT_TRUE(transcriptHas("exec Bgp [/2304] delete"));
  EXPECT_FALSE(readinessRecord()->configured());
  EXPECT_FALSE(readinessRecord()->configPending());

  // Again: a fresh one.
  wire(GetParam());
  ASSERT_TRUE(root->bgpConfigSm());
  // The old instance is still held by the test, so the new one cannot have been given its address
  // and the comparison of pointers is meaningful.
  EXPECT_NE(root->bgpConfigSm(), old);
}

// The input names are plain letters and digits, which gtest accepts as they are for case names.
INSTANTIATE_TEST_SUITE_P(Each, RequiredInput, ::testing::ValuesIn(requiredInputs),
                         [](const auto& info) { return info.param; });

// The inputs left out of the wiring, and whether an instance is expected without them.
struct RoutingCase {
  std::vector<std::string> absent;
  bool built;
};

class RoutingInputs : public RootFixture, public ::testing::WithParamInterface<RoutingCase> {};

// At least one of the two routing configurations and one of the two routing statuses must be
// there. They need not be of the same family: without routingConfig and routing6Status, what
// remains is routing6Config with routingStatus, and the instance is built. Losing both
// configurations or both statuses prevents it. The last two cases leave out inputs that are
// optional altogether.
TEST_P(RoutingInputs, EitherFamilyIsEnough) {
  wireAllBut(GetParam().absent);
  EXPECT_EQ(static_cast<bool>(root->bgpConfigSm()), GetParam().built);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingInputs,
    ::testing::Values(RoutingCase{{"routingConfig"}, true}, RoutingCase{{"routing6Config"}, true},
                      RoutingCase{{"routingStatus"}, true}, RoutingCase{{"routing6Status"}, true},
                      RoutingCase{{"routingConfig", "routing6Status"}, true},
                      RoutingCase{{"routingConfig", "routing6Config"}, false},
                      RoutingCase{{"routingStatus", "routing6Status"}, false},
                      RoutingCase{{"ip6Status"}, true},
                      RoutingCase{{"vrfNeighborToGroupDir", "clearRequestDir", "clearResponseDir"}, true}),
    [](const auto& info) {
      // Gives for example "without routingConfig routing6Config". The spaces are not allowed in a
      // gtest name, hence the pass through caseName().
      std::string words = "without";
      for (const std::string& input : info.param.absent) words += " " + input;
      return CorvexTest::caseName(words);
    });

TEST_F(RootFixture, WithdrawingWithoutAnInstanceDoesNothing) {
  // One required input is missing from the start, so there is no instance to remove when the
  // configuration goes as well.
  wireAllBut({"asnConfig"});
  Rib::transcript().clear();
  observe();
  unwire("config");
  // No "bgpConfigSm" entry: going from no instance to no instance is not reported as a change.
  EXPECT_EQ(calls(), std::vector<std::string>{"config"});
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

TEST_F(RootFixture, TheSameInputsKeepTheInstanceSilently) {
  wireAllBut({});
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = root->bgpConfigSm();
  Rib::transcript().clear();
  observe();
  // Called directly, with no input changed, so a rebuild here could only come from the evaluation
  // itself.
  root->handleConfigSmCtorArg();
  EXPECT_EQ(root->bgpConfigSm(), sm);
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

TEST_F(RootFixture, AnotherInputRebuildsTheInstanceWhileTheOldOneExists) {
  wireAllBut({"ip6Status"});
  // A bare pointer, so that the test does not prolong the old instance's life. Once the rebuild
  // has run it is only compared, no longer dereferenced.
  const Corvex::BgpConfigSm* old = root->bgpConfigSm().ptr();
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->ip6Status());
  // The new instance's handlers trace while it is built: the root still
  // holds the old one then.
  std::vector<const Corvex::BgpConfigSm*> held;
  // Notes at every trace line which instance the root holds at that moment.
  traceTo(8, [&](const Vyr::TraceRecord&) { held.push_back(root->bgpConfigSm().ptr()); });
  observe();
  wire("ip6Status");
  // Ends the recording, so that held covers the wiring of ip6Status alone.
  Vyr::traceSinkIs(nullptr);
  const Vyr::Ptr<Corvex::BgpConfigSm> fresh = root->bgpConfigSm();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh.ptr(), old);
  EXPECT_EQ(fresh->ip6Status(), inputs["ip6Status"]);
  EXPECT_TRUE(fresh->hasNotificationActive());
  EXPECT_EQ(calls(), (std::vector<std::string>{"bgpConfigSm", "ip6Status"}));
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.front(), old);
}

TEST_F(RootFixture, TheNeighborToGroupDirectoryRunsNoEvaluation) {
  wireAllBut({"vrfNeighborToGroupDir"});
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = root->bgpConfigSm();
  int evaluations = 0;
  traceTo(8, [&](const Vyr::TraceRecord& r) {
    // The comparison adds 1 for a trace of the evaluation and 0 for others. Both setting and
    // withdrawing the directory must leave the sum at 0.
    evaluations += r.function == "Corvex::Root::handleConfigSmCtorArg";
  });
  wire("vrfNeighborToGroupDir");
  unwire("vrfNeighborToGroupDir");
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(root->bgpConfigSm(), sm);
}

TEST_F(RootFixture, EvaluationTracesItsEntryAlone) {
  std::vector<std::string> texts;
  traceTo(8, [&](const Vyr::TraceRecord& r) {
    // Other functions' traces are dropped, so the two direct calls must yield exactly two texts,
    // one from each evaluation.
    if (r.function == "Corvex::Root::handleConfigSmCtorArg" ||
        r.function == "Corvex::Root::handleClearSmCtorArg")
      texts.push_back(r.text);
  });
  root->handleConfigSmCtorArg();
  root->handleClearSmCtorArg();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[0].starts_with("Corvex:")) << texts[0];
  // The source line number between the two checked ends is left open. The text ends with the space
  // after the object name, which means that the message itself is empty.
  EXPECT_TRUE(texts[0].ends_with(":Corvex::Root::handleConfigSmCtorArg bgp ")) << texts[0];
  EXPECT_TRUE(texts[1].ends_with(":Corvex::Root::handleClearSmCtorArg bgp ")) << texts[1];
}

// --- the readiness status "default" ---------------------------------------------

TEST_F(RootFixture, ReadinessStatusArrivingLastBuildsTheInstance) {
  // Taken out before the wiring, so that the root's first look at the directory finds no entry.
  statusDir()->entityPtrDel("default");
  wireAllBut({});
  EXPECT_FALSE(root->bgpConfigSm());
  auto status = Vyr::make<RibReady::VrfStatus>("default");
  statusDir()->entityPtrIs("default", status);
  EXPECT_FALSE(root->bgpConfigSm());  // there, but not ready
  // The flag changes on an entry already in the directory, so the root has to follow the entry's
  // attribute and not just its arrival.
  status->grestartInitIs(true);
  EXPECT_TRUE(root->bgpConfigSm());
}

TEST_F(RootFixture, ReadinessStatusOfAnotherVrfIsNoCause) {
  statusDir()->entityPtrDel("default");
  wireAllBut({});
  auto other = Vyr::make<RibReady::VrfStatus>("red");
  // Ready before it is inserted, so the name is the one thing that keeps it from counting.
  other->grestartInitIs(true);
  statusDir()->entityPtrIs("red", other);
  EXPECT_FALSE(root->bgpConfigSm());
}

TEST_F(RootFixture, ReadinessStatusInANewDirectoryIsWatchedThere) {
  auto ready = Vyr::make<RibReady::VrfStatus>("default");
  ready->grestartInitIs(true);
  auto notReady = Vyr::make<RibReady::VrfStatus>("default");
  auto fresh = Vyr::make<Vyr::Dir>("fresh");
  // Both records are called "default", so they differ in their directory and readiness alone. The
  // ready one goes into the directory that the root must ignore.
  fresh->entityPtrIs("default", notReady);
  wireAllBut({"ribReadyVrfStatusDir"});
  root->ribReadyVrfStatusDirIs(fresh);
  EXPECT_FALSE(root->bgpConfigSm());
  // The old directory and its entry are no longer looked at.
  statusDir()->entityPtrIs("default", ready);
  EXPECT_FALSE(root->bgpConfigSm());
  notReady->grestartInitIs(true);
  EXPECT_TRUE(root->bgpConfigSm());
}

TEST_F(RootFixture, ReadinessStatusEmptiedAndRefilledIsWatchedAgain) {
  // The configuration is held back so that no instance exists while the directory is emptied.
  // Wiring it then shows that the empty directory blocks the build.
  wireAllBut({"config"});
  statusDir()->entityPtrDelAll();
  wire("config");
  EXPECT_FALSE(root->bgpConfigSm());
  auto status = Vyr::make<RibReady::VrfStatus>("default");
  // Set before the insertion, so the arrival of the entry is by itself enough to build.
  status->grestartInitIs(true);
  statusDir()->entityPtrIs("default", status);
  EXPECT_TRUE(root->bgpConfigSm());
}

TEST_F(RootFixture, ReadinessStatusLostLeavesARunningInstance) {
  wireAllBut({});
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = root->bgpConfigSm();
  ASSERT_TRUE(sm);
  // The entry's readiness is a condition for building, not for keeping. Withdrawing the whole
  // directory is different: that removes the instance.
  statusDir()->entityPtrDel("default");
  EXPECT_EQ(root->bgpConfigSm(), sm);
}

// --- destruction ----------------------------------------------------------------

TEST_F(RootFixture, DestructionRemovesTheChildrenInOrderAndSendsNothing) {
  wireAllBut({});
  root->requestMapIs("requestMap");
  root->maintenanceSmIs(input<Ip::Status>("ipStatus"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // These references let the children outlive the root, so that their state can be read during and
  // after its destruction.
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = root->bgpConfigSm();
  const Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
  const Vyr::Ptr<Corvex::RequestMap> map = root->requestMap();
  const Vyr::Ptr<Corvex::MaintenanceSm> maintenance = root->maintenanceSm();
  ASSERT_TRUE(sm && relay && map && maintenance);
  // Must not be a counted reference, which would keep the root alive. It serves as an address to
  // compare with.
  const Vyr::Entity* named = root.ptr();
  Rib::transcript().clear();

  // The request map's removal runs the clear evaluation: by then the instance
  // and the relay are gone, the maintenance machine not yet.
  struct Seen {
    // The state of the children at the moment of the clear evaluation. It has to be captured then,
    // as afterwards all of them are off.
    bool instanceOn, relayOn, maintenanceOn;
    const Vyr::Entity* mapParent;
  };
  std::vector<Seen> seen;
  traceTo(8, [&](const Vyr::TraceRecord& r) {
    if (r.function == "Corvex::Root::handleClearSmCtorArg")
      seen.push_back({sm->hasNotificationActive(), relay->hasNotificationActive(),
                      maintenance->hasNotificationActive(), map->parent()});
  });
  // The global reference is dropped first, so that releasing the fixture's own one below sets off
  // the destruction.
  Corvex::bgpRoot = nullptr;
  root = nullptr;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].instanceOn);
  EXPECT_FALSE(seen[0].relayOn);
  EXPECT_TRUE(seen[0].maintenanceOn);
  // The map still has its parent while the evaluation runs, and has lost it once the destruction
  // is over.
  EXPECT_EQ(seen[0].mapParent, named);
  EXPECT_EQ(map->parent(), nullptr);
  EXPECT_FALSE(maintenance->hasNotificationActive());
  // Unlike the withdrawal of an input, which has the daemon delete its BGP instance, destroying
  // the root leaves the daemon's state untouched.
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

}  // namespace
