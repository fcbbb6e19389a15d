// The root's owned attributes that do not need the default VRF's instance:
// the maintenance state machine, the clear relay and the request map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <type_traits>

#include "clear/bgp_clear_sm.h"
#include "maintenance/maintenance_sm.h"
#include "root_fixture.h"

namespace {

using CorvexTest::RootFixture;

// The maintenance machine's sixteen inputs, one fresh entity each.
struct MaintenanceInputs {
#define CORVEX_TEST_MEMBER(name, type) Vyr::Ptr<type> name = Vyr::make<std::remove_const_t<type>>(#name);
  CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_TEST_MEMBER)
#undef CORVEX_TEST_MEMBER

  // Gives input `index` (constructor order) a new entity of its type.
  void vary(std::size_t index) {
    std::size_t i = 0;
#define CORVEX_TEST_VARY(name, type) \
  if (i++ == index) name = Vyr::make<std::remove_const_t<type>>(#name "-other");
    CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_TEST_VARY)
#undef CORVEX_TEST_VARY
  }

  // Whether the machine holds these inputs, one by one.
  std::vector<bool> heldBy(const Corvex::MaintenanceSm& sm) const {
    std::vector<bool> held;
#define CORVEX_TEST_HELD(name, type) held.push_back(sm.name() == name);
    CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_TEST_HELD)
#undef CORVEX_TEST_HELD
    return held;
  }

  Vyr::Ptr<Corvex::MaintenanceSm> set(Corvex::Root& root) const {
    return root.maintenanceSmIs(ipStatus, ip6Status, intfToGroupDir, vrfNeighborToGroupDir, groupToUnitDir,
                                unitStatusDir, intfGroupDir, bgpGroupDir, bgpProfileDir, defaultBgpProfile,
                                maintEnterStatus, maintExitStatus, maintEnterProgressDir,
                                maintExitProgressDir, maintEnterAgentConfig, maintExitAgentConfig);
  }
};

constexpr std::size_t maintenanceInputCount = 16;

// --- maintenance state machine ----------------------------------------------

TEST_F(RootFixture, MaintenanceSmWithTheSameInputsIsKeptSilently) {
  MaintenanceInputs in;
  observe();
  Vyr::Ptr<Corvex::MaintenanceSm> first = in.set(*root);
  ASSERT_TRUE(first);
  EXPECT_EQ(root->maintenanceSm(), first);
  EXPECT_TRUE(first->hasNotificationActive());
  EXPECT_EQ(in.heldBy(*first), std::vector<bool>(maintenanceInputCount, true));
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});

  EXPECT_EQ(in.set(*root), first);
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});
}

class MaintenanceInput : public RootFixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MaintenanceInput, AnotherEntityRebuildsTheMachine) {
  MaintenanceInputs in;
  Vyr::Ptr<Corvex::MaintenanceSm> old = in.set(*root);
  observe();
  in.vary(GetParam());
  Vyr::Ptr<Corvex::MaintenanceSm> fresh = in.set(*root);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(root->maintenanceSm(), fresh);
  EXPECT_EQ(in.heldBy(*fresh), std::vector<bool>(maintenanceInputCount, true));
  EXPECT_TRUE(fresh->hasNotificationActive());
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});
  // Released without being switched off: only this test still holds it.
  EXPECT_EQ(old->references(), 1);
  EXPECT_TRUE(old->hasNotificationActive());
}

TEST_P(MaintenanceInput, NullInsteadOfAnEntityRebuildsTheMachine) {
  MaintenanceInputs in;
  Vyr::Ptr<Corvex::MaintenanceSm> old = in.set(*root);
  std::size_t i = 0;
#define CORVEX_TEST_NULL(name, type) \
  if (i++ == GetParam()) in.name = nullptr;
  CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_TEST_NULL)
#undef CORVEX_TEST_NULL
  Vyr::Ptr<Corvex::MaintenanceSm> fresh = in.set(*root);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(in.heldBy(*fresh), std::vector<bool>(maintenanceInputCount, true));
  // Null again counts as equal.
  EXPECT_EQ(in.set(*root), fresh);
}

// A case is named for the input it varies.
std::string maintenanceInputName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::vector<std::string> names;
#define CORVEX_TEST_NAME(name, type) names.push_back(#name);
  CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_TEST_NAME)
#undef CORVEX_TEST_NAME
  return names.at(info.param);
}

INSTANTIATE_TEST_SUITE_P(EachOfTheSixteen, MaintenanceInput,
                         ::testing::Range<std::size_t>(0, maintenanceInputCount), maintenanceInputName);

TEST_F(RootFixture, MaintenanceSmDelSwitchesTheMachineOffAndReturnsIt) {
  MaintenanceInputs in;
  Vyr::Ptr<Corvex::MaintenanceSm> sm = in.set(*root);
  observe();
  EXPECT_EQ(root->maintenanceSmDel(), sm);
  EXPECT_FALSE(root->maintenanceSm());
  EXPECT_FALSE(sm->hasNotificationActive());
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});

  EXPECT_FALSE(root->maintenanceSmDel());
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});
}

TEST_F(RootFixture, MaintenanceSmForTheHostTakesTheSixteenMountsByName) {
  const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr("maintenanceSm");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, Vyr::AttrKind::Owned);
  EXPECT_EQ(a->argNames,
            (std::vector<std::string>{"ipStatus", "ip6Status", "intfToGroupDir", "vrfNeighborToGroupDir",
                                      "groupToUnitDir", "unitStatusDir", "intfGroupDir", "bgpGroupDir",
                                      "bgpProfileDir", "defaultBgpProfile", "maintEnterStatus",
                                      "maintExitStatus", "maintEnterProgressDir", "maintExitProgressDir",
                                      "maintEnterAgentConfig", "maintExitAgentConfig"}));
  MaintenanceInputs in;
  std::vector<Vyr::OwnedArg> args;
#define CORVEX_TEST_ARG(name, type) \
  args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<std::remove_const_t<type>*>(in.name.ptr())));
  CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_TEST_ARG)
#undef CORVEX_TEST_ARG
  a->setOwned(*root, args);
  ASSERT_TRUE(root->maintenanceSm());
  EXPECT_EQ(in.heldBy(*root->maintenanceSm()), std::vector<bool>(maintenanceInputCount, true));

  // An entity of another type, a name where an entity goes, a short list.
  std::vector<Vyr::OwnedArg> wrong = args;
  wrong[2] = Vyr::Ptr<Vyr::Entity>(Vyr::make<Stage::Status>("x"));
  EXPECT_THROW(a->setOwned(*root, wrong), Vyr::RangeException);
  wrong = args;
  wrong[0] = std::string("ipStatus");
  EXPECT_THROW(a->setOwned(*root, wrong), Vyr::RangeException);
  wrong.pop_back();
  EXPECT_THROW(a->setOwned(*root, wrong), Vyr::RangeException);

  a->delOwned(*root);
  EXPECT_FALSE(root->maintenanceSm());
}

// --- the default VRF's clear relay --------------------------------------------

TEST_F(RootFixture, ClearRelayExistsWhileItsThreeInputsAreSet) {
  // Whatever the order in which they come.
  std::array<std::string, 3> order = {"clearRequestDir", "clearResponseDir", "requestMap"};
  do {
    SCOPED_TRACE(order[0] + " " + order[1] + " " + order[2]);
    for (const std::string& name : order) {
      EXPECT_FALSE(root->bgpClearSm());
      if (name == "requestMap")
        root->requestMapIs("requestMap");
      else
        wire(name);
    }
    Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->vrfName(), L3::VrfName("default"));
    EXPECT_EQ(relay->requestDir(), inputs["clearRequestDir"]);
    EXPECT_EQ(relay->responseDir(), inputs["clearResponseDir"]);
    EXPECT_EQ(relay->requestMap(), root->requestMap());
    EXPECT_TRUE(relay->hasNotificationActive());
    // Any one of them withdrawn removes it.
    unwire(order[0] == "requestMap" ? order[1] : order[0]);
    EXPECT_FALSE(root->bgpClearSm());
    EXPECT_FALSE(relay->hasNotificationActive());
    unwire("clearRequestDir");
    unwire("clearResponseDir");
    root->requestMapDel();
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(RootFixture, ClearRelayWithTheSameInputsIsKept) {
  root->requestMapIs("requestMap");
  wire("clearRequestDir");
  wire("clearResponseDir");
  Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
  observe();
  root->handleClearSmCtorArg();
  EXPECT_EQ(root->bgpClearSm(), relay);
  EXPECT_TRUE(calls().empty());

  // Without a request directory, the relay's null one counts as equal.
  auto response = input<Routing::Bgp::ClearResponseDir>("clearResponseDir");
  Vyr::Ptr<Corvex::BgpClearSm> noRequests =
      root->bgpClearSmIs("default", nullptr, response, root->requestMap());
  EXPECT_NE(noRequests, relay);
  EXPECT_FALSE(noRequests->requestDir());
  EXPECT_EQ(root->bgpClearSmIs("default", nullptr, response, root->requestMap()), noRequests);
  EXPECT_EQ(calls(), std::vector<std::string>{"bgpClearSm"});
}

TEST_F(RootFixture, ClearRelayIsBuiltBeforeTheOldOneIsReleased) {
  root->requestMapIs("requestMap");
  wire("clearRequestDir");
  wire("clearResponseDir");
  const Corvex::BgpClearSm* old = root->bgpClearSm().ptr();
  ASSERT_TRUE(old);
  // The relay traces from its constructor; the root must still hold the old
  // one then.
  std::vector<const Corvex::BgpClearSm*> heldWhileBuilding;
  traceTo(8, [&](const Vyr::TraceRecord& r) {
    if (r.text.ends_with("for every request")) heldWhileBuilding.push_back(root->bgpClearSm().ptr());
  });
  Vyr::Ptr<Corvex::BgpClearSm> fresh =
      root->bgpClearSmIs("red", input<Routing::Bgp::ClearRequestDir>("clearRequestDir"),
                         input<Routing::Bgp::ClearResponseDir>("clearResponseDir"), root->requestMap());
  EXPECT_EQ(heldWhileBuilding, std::vector<const Corvex::BgpClearSm*>{old});
  EXPECT_EQ(root->bgpClearSm(), fresh);
  EXPECT_EQ(fresh->vrfName(), L3::VrfName("red"));
}

TEST_F(RootFixture, BgpClearSmDelWithoutRelayTellsNobody) {
  observe();
  EXPECT_FALSE(root->bgpClearSmDel());
  EXPECT_TRUE(calls().empty());
}

// --- request map ----------------------------------------------------------------

TEST_F(RootFixture, RequestMapOfTheSameNameIsKept) {
  wire("clearRequestDir");
  wire("clearResponseDir");
  Vyr::Ptr<Corvex::RequestMap> map = root->requestMapIs("requestMap");
  Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
  observe();
  EXPECT_EQ(root->requestMapIs("requestMap"), map);
  EXPECT_EQ(root->bgpClearSm(), relay);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(map->parent(), root.ptr());
  EXPECT_EQ(map->parentAttr(), "requestMap");
}

TEST_F(RootFixture, RequestMapOfAnotherNameReplacesItAndRebuildsTheRelay) {
  wire("clearRequestDir");
  wire("clearResponseDir");
  Vyr::Ptr<Corvex::RequestMap> old = root->requestMapIs("one");
  Vyr::Ptr<Corvex::BgpClearSm> oldRelay = root->bgpClearSm();
  observe();
  Vyr::Ptr<Corvex::RequestMap> map = root->requestMapIs("two");
  EXPECT_NE(map, old);
  EXPECT_EQ(map->name(), "two");
  EXPECT_EQ(root->requestMap(), map);
  EXPECT_EQ(map->parent(), root.ptr());
  EXPECT_EQ(map->parentAttr(), "requestMap");
  EXPECT_EQ(old->parent(), nullptr);
  ASSERT_TRUE(root->bgpClearSm());
  EXPECT_NE(root->bgpClearSm(), oldRelay);
  EXPECT_EQ(root->bgpClearSm()->requestMap(), map);
  // The relay is rebuilt before the observers hear of the new map.
  EXPECT_EQ(calls(), (std::vector<std::string>{"bgpClearSm", "requestMap"}));
}

// Hears of the request map's removal and looks at the relay then.
class RelayAtRequestMap : public CorvexTest::RootObserver {
 public:
  void onRequestMap() override {
    RootObserver::onRequestMap();
    relayThen = notifier()->bgpClearSm();
  }
  Vyr::Ptr<Corvex::BgpClearSm> relayThen;
};

TEST_F(RootFixture, RequestMapDelRemovesTheRelayBeforeTellingTheObservers) {
  wire("clearRequestDir");
  wire("clearResponseDir");
  Vyr::Ptr<Corvex::RequestMap> map = root->requestMapIs("requestMap");
  ASSERT_TRUE(root->bgpClearSm());
  auto watcher = Vyr::make<RelayAtRequestMap>();
  watcher->relayThen = root->bgpClearSm();
  watcher->notifierIs(root);
  EXPECT_EQ(root->requestMapDel(), map);
  EXPECT_FALSE(root->requestMap());
  EXPECT_FALSE(watcher->relayThen);
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"bgpClearSm", "requestMap"}));
  EXPECT_EQ(map->parent(), nullptr);

  EXPECT_FALSE(root->requestMapDel());
  EXPECT_EQ(watcher->calls.size(), 2u);
  watcher->notifierIs(nullptr);
}

TEST_F(RootFixture, RequestMapForTheHostTakesALiteralName) {
  const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr("requestMap");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, Vyr::AttrKind::Owned);
  EXPECT_EQ(a->argNames, std::vector<std::string>{"=requestMap"});
  Vyr::Ptr<Vyr::Entity> map = a->setOwned(*root, {std::string("requestMap")});
  ASSERT_TRUE(map);
  EXPECT_EQ(map, root->requestMap());
  EXPECT_EQ(a->getRef(*root), map);
  EXPECT_THROW(a->setOwned(*root, {Vyr::Ptr<Vyr::Entity>()}), Vyr::RangeException);
  a->delOwned(*root);
  EXPECT_FALSE(root->requestMap());
}

// --- the root pointer and the inputs ------------------------------------------

TEST_F(RootFixture, TheLatestEvaluatedRootIsTheGlobalRoot) {
  EXPECT_EQ(Corvex::bgpRoot, root);
  Vyr::Ptr<Corvex::Root> second = Corvex::rootFactory("second");
  EXPECT_EQ(Corvex::bgpRoot, second);
  root->handleConfigSmCtorArg();
  EXPECT_EQ(Corvex::bgpRoot, root);
  second->asnConfigIs(input<Routing::AsnConfig>("asnConfig"));
  EXPECT_EQ(Corvex::bgpRoot, second);
  // No evaluation depends on the neighbor-to-group directory.
  wire("vrfNeighborToGroupDir");
  EXPECT_EQ(Corvex::bgpRoot, second);
  // The global keeps its root alive.
  Corvex::Root* named = second.ptr();
  second = nullptr;
  EXPECT_EQ(Corvex::bgpRoot.ptr(), named);
  EXPECT_EQ(named->references(), 1);
}

TEST_F(RootFixture, EachInputTellsItsOwnCallbackOnceAndOnlyWhenItChanges) {
  // Without readiness the default VRF is not built, so no other callback
  // comes between.
  statusDir()->entityPtrDel("default");
  observe();
  for (const Vyr::AttrInfo& a : Corvex::Root::typeInfoStatic().attrs) {
    if (a.kind != Vyr::AttrKind::Ref) continue;
    SCOPED_TRACE(a.name);
    observer->calls.clear();
    wire(a.name);
    EXPECT_EQ(a.getRef(*root), inputs[a.name]);
    EXPECT_EQ(calls(), std::vector<std::string>{a.name});
    observer->calls.clear();
    wire(a.name);
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(RootFixture, SettingTheHeldReferenceRunsNoEvaluation) {
  wire("config");
  Vyr::Ptr<Corvex::Root> second = Corvex::rootFactory("second");
  wire("config");
  EXPECT_EQ(Corvex::bgpRoot, second);
  unwire("config");
  EXPECT_EQ(Corvex::bgpRoot, root);
}

TEST_F(RootFixture, AttributesAreDeclaredInTheirOrder) {
  std::vector<std::string> names;
  for (const Vyr::AttrInfo& a : Corvex::Root::typeInfoStatic().attrs) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"config",
                                             "ipStatus",
                                             "ip6Status",
                                             "routingConfig",
                                             "routing6Config",
                                             "routingStatus",
                                             "routing6Status",
                                             "routingHwStatus",
                                             "ribReadyVrfConfigDir",
                                             "ribReadyVrfStatusDir",
                                             "bgpExportConfig",
                                             "aclConfig",
                                             "aclHwConfig",
                                             "aclStatus",
                                             "aclStatusDpDir",
                                             "asnConfig",
                                             "bgpConfigSm",
                                             "vrfRootSm",
                                             "bgpProfileDir",
                                             "defaultBgpProfile",
                                             "vrfNeighborToGroupDir",
                                             "handleConfigSmCtorArg",
                                             "clearRequestDir",
                                             "clearResponseDir",
                                             "bgpClearSm",
                                             "requestMap",
                                             "handleClearSmCtorArg",
                                             "maintenanceSm"}));
  EXPECT_EQ(root->attributeString(Corvex::Root::attrConfig), "config");
  EXPECT_EQ(root->attributeString(Corvex::Root::attrBgpConfigSm), "bgpConfigSm");
  EXPECT_EQ(root->attributeString(Corvex::Root::attrMaintenanceSm), "maintenanceSm");
  // The two the root builds itself are not the host's to set.
  for (const char* own : {"bgpConfigSm", "bgpClearSm"}) {
    const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr(own);
    EXPECT_FALSE(a->setOwned) << own;
    EXPECT_FALSE(a->delOwned) << own;
  }
}

TEST_F(RootFixture, InputOfTheWrongTypeIsRefused) {
  const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr("config");
  EXPECT_THROW(a->setRef(*root, inputs["ipStatus"]), Vyr::RangeException);
  EXPECT_FALSE(root->config());
}

}  // namespace
