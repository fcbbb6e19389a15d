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
  // The members stand in the order in which maintenanceSmIs() takes them, and the methods below
  // repeat that order by hand. A new input therefore has to be added at the same place in vary(),
  // nullIs(), names(), ownedArgs(), heldBy() and set(), and counted in maintenanceInputCount.
  Vyr::Ptr<const Ip::Status> ipStatus = Vyr::make<Ip::Status>("ipStatus");
  Vyr::Ptr<const Ip6::Status> ip6Status = Vyr::make<Ip6::Status>("ip6Status");
  Vyr::Ptr<const IntfMaintenance::IntfToGroupDir> intfToGroupDir =
      Vyr::make<IntfMaintenance::IntfToGroupDir>("intfToGroupDir");
  Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir> vrfNeighborToGroupDir =
      Vyr::make<BgpMaintenance::VrfBgpNeighborToGroupDir>("vrfNeighborToGroupDir");
  Vyr::Ptr<const Maintenance::GroupToUnitDir> groupToUnitDir =
      Vyr::make<Maintenance::GroupToUnitDir>("groupToUnitDir");
  Vyr::Ptr<const Maintenance::Unit::StatusDir> unitStatusDir =
      Vyr::make<Maintenance::Unit::StatusDir>("unitStatusDir");
  Vyr::Ptr<const IntfGroup::StatusDir> intfGroupDir = Vyr::make<IntfGroup::StatusDir>("intfGroupDir");
  Vyr::Ptr<const BgpGroup::StatusDir> bgpGroupDir = Vyr::make<BgpGroup::StatusDir>("bgpGroupDir");
  Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir =
      Vyr::make<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir");
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile =
      Vyr::make<Maintenance::Profile::DefaultProfile>("defaultBgpProfile");
  Vyr::Ptr<const Stage::Status> maintEnterStatus = Vyr::make<Stage::Status>("maintEnterStatus");
  Vyr::Ptr<const Stage::Status> maintExitStatus = Vyr::make<Stage::Status>("maintExitStatus");
  Vyr::Ptr<const Stage::ProgressDir> maintEnterProgressDir =
      Vyr::make<Stage::ProgressDir>("maintEnterProgressDir");
  Vyr::Ptr<const Stage::ProgressDir> maintExitProgressDir =
      Vyr::make<Stage::ProgressDir>("maintExitProgressDir");
  // The two agent configurations are the only inputs held through pointers to non-const; the
  // fourteen before them are pointers to const.
  Vyr::Ptr<Stage::AgentConfig> maintEnterAgentConfig = Vyr::make<Stage::AgentConfig>("maintEnterAgentConfig");
  Vyr::Ptr<Stage::AgentConfig> maintExitAgentConfig = Vyr::make<Stage::AgentConfig>("maintExitAgentConfig");

  // Gives input `index` (constructor order) a new entity of its type.
  void vary(std::size_t index) {
    // Replaces one pointer and leaves the other fifteen as they were, so a machine that is rebuilt
    // afterwards can only have reacted to this one input. An index of 16 or more matches no case
    // and changes nothing.
    switch (index) {
      case 0:
        ipStatus = Vyr::make<Ip::Status>("ipStatus-other");
        break;
      case 1:
        ip6Status = Vyr::make<Ip6::Status>("ip6Status-other");
        break;
      case 2:
        intfToGroupDir = Vyr::make<IntfMaintenance::IntfToGroupDir>("intfToGroupDir-other");
        break;
      case 3:
        vrfNeighborToGroupDir =
            Vyr::make<BgpMaintenance::VrfBgpNeighborToGroupDir>("vrfNeighborToGroupDir-other");
        break;
      case 4:
        groupToUnitDir = Vyr::make<Maintenance::GroupToUnitDir>("groupToUnitDir-other");
        break;
      case 5:
        unitStatusDir = Vyr::make<Maintenance::Unit::StatusDir>("unitStatusDir-other");
        break;
      case 6:
        intfGroupDir = Vyr::make<IntfGroup::StatusDir>("intfGroupDir-other");
        break;
      case 7:
        bgpGroupDir = Vyr::make<BgpGroup::StatusDir>("bgpGroupDir-other");
        break;
      case 8:
        bgpProfileDir = Vyr::make<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir-other");
        break;
      case 9:
        defaultBgpProfile = Vyr::make<Maintenance::Profile::DefaultProfile>("defaultBgpProfile-other");
        break;
      case 10:
        maintEnterStatus = Vyr::make<Stage::Status>("maintEnterStatus-other");
        break;
      case 11:
        maintExitStatus = Vyr::make<Stage::Status>("maintExitStatus-other");
        break;
      case 12:
        maintEnterProgressDir = Vyr::make<Stage::ProgressDir>("maintEnterProgressDir-other");
        break;
      case 13:
        maintExitProgressDir = Vyr::make<Stage::ProgressDir>("maintExitProgressDir-other");
        break;
      case 14:
        maintEnterAgentConfig = Vyr::make<Stage::AgentConfig>("maintEnterAgentConfig-other");
        break;
      case 15:
        maintExitAgentConfig = Vyr::make<Stage::AgentConfig>("maintExitAgentConfig-other");
        break;
    }
  }

  // Makes input `index` (constructor order) null.
  void nullIs(std::size_t index) {
    // The case numbers must agree with those of vary() and with the order of names(), since the
    // same parameter drives all three.
    switch (index) {
      case 0:
        ipStatus = nullptr;
        break;
      case 1:
        ip6Status = nullptr;
        break;
      case 2:
        intfToGroupDir = nullptr;
        break;
      case 3:
        vrfNeighborToGroupDir = nullptr;
        break;
      case 4:
        groupToUnitDir = nullptr;
        break;
      case 5:
        unitStatusDir = nullptr;
        break;
      case 6:
        intfGroupDir = nullptr;
        break;
      case 7:
        bgpGroupDir = nullptr;
        break;
      case 8:
        bgpProfileDir = nullptr;
        break;
      case 9:
        defaultBgpProfile = nullptr;
        break;
      case 10:
        maintEnterStatus = nullptr;
        break;
      case 11:
        maintExitStatus = nullptr;
        break;
      case 12:
        maintEnterProgressDir = nullptr;
        break;
      case 13:
        maintExitProgressDir = nullptr;
        break;
      case 14:
        maintEnterAgentConfig = nullptr;
        break;
      case 15:
        maintExitAgentConfig = nullptr;
        break;
    }
  }

  // The inputs' names, in constructor order.
  static std::vector<std::string> names() {
    // The strings also serve as suffixes of the test names, so they must be unique and made of
    // characters GoogleTest accepts there. Index 4 gives "groupToUnitDir", the input that case 4
    // of vary() replaces.
    return {"ipStatus",
            "ip6Status",
            "intfToGroupDir",
            "vrfNeighborToGroupDir",
            "groupToUnitDir",
            "unitStatusDir",
            "intfGroupDir",
            "bgpGroupDir",
            "bgpProfileDir",
            "defaultBgpProfile",
            "maintEnterStatus",
            "maintExitStatus",
            "maintEnterProgressDir",
            "maintExitProgressDir",
            "maintEnterAgentConfig",
            "maintExitAgentConfig"};
  }

  // The inputs as the host passes them.
  std::vector<Vyr::OwnedArg> ownedArgs() const {
    // The receiver tells the arguments apart by position, so the entries are added in constructor
    // order.
    std::vector<Vyr::OwnedArg> args;
    // OwnedArg takes a pointer to a non-const Entity while this input is held as const. Removing
    // const is well defined because Vyr::make created the object as non-const; the step from
    // Ip::Status to Entity is then an ordinary conversion to a base.
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Ip::Status*>(ipStatus.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Ip6::Status*>(ip6Status.ptr())));
    args.emplace_back(
        Vyr::Ptr<Vyr::Entity>(const_cast<IntfMaintenance::IntfToGroupDir*>(intfToGroupDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(
        const_cast<BgpMaintenance::VrfBgpNeighborToGroupDir*>(vrfNeighborToGroupDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Maintenance::GroupToUnitDir*>(groupToUnitDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Maintenance::Unit::StatusDir*>(unitStatusDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<IntfGroup::StatusDir*>(intfGroupDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<BgpGroup::StatusDir*>(bgpGroupDir.ptr())));
    args.emplace_back(
        Vyr::Ptr<Vyr::Entity>(const_cast<BgpMaintenanceProfile::ConfigDir*>(bgpProfileDir.ptr())));
    args.emplace_back(
        Vyr::Ptr<Vyr::Entity>(const_cast<Maintenance::Profile::DefaultProfile*>(defaultBgpProfile.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Stage::Status*>(maintEnterStatus.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Stage::Status*>(maintExitStatus.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Stage::ProgressDir*>(maintEnterProgressDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Stage::ProgressDir*>(maintExitProgressDir.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Stage::AgentConfig*>(maintEnterAgentConfig.ptr())));
    args.emplace_back(Vyr::Ptr<Vyr::Entity>(const_cast<Stage::AgentConfig*>(maintExitAgentConfig.ptr())));
    return args;
  }

  // Whether the machine holds these inputs, one by one.
  std::vector<bool> heldBy(const Corvex::MaintenanceSm& sm) const {
    // Gives sixteen separate answers rather than one, so that a failed comparison shows which
    // input differs: a false in fifth place means groupToUnitDir. A null input matches when the
    // machine's is null as well.
    return {sm.ipStatus() == ipStatus,
            sm.ip6Status() == ip6Status,
            sm.intfToGroupDir() == intfToGroupDir,
            sm.vrfNeighborToGroupDir() == vrfNeighborToGroupDir,
            sm.groupToUnitDir() == groupToUnitDir,
            sm.unitStatusDir() == unitStatusDir,
            sm.intfGroupDir() == intfGroupDir,
            sm.bgpGroupDir() == bgpGroupDir,
            sm.bgpProfileDir() == bgpProfileDir,
            sm.defaultBgpProfile() == defaultBgpProfile,
            sm.maintEnterStatus() == maintEnterStatus,
            sm.maintExitStatus() == maintExitStatus,
            sm.maintEnterProgressDir() == maintEnterProgressDir,
            sm.maintExitProgressDir() == maintExitProgressDir,
            sm.maintEnterAgentConfig() == maintEnterAgentConfig,
            sm.maintExitAgentConfig() == maintExitAgentConfig};
  }

  // Passes the present inputs and returns the machine the root holds afterwards, which may be a
  // new one or the one it had. Calling it twice without vary() or nullIs() in between is how the
  // tests ask for an unchanged set.
  Vyr::Ptr<Corvex::MaintenanceSm> set(Corvex::Root& root) const {
    return root.maintenanceSmIs(ipStatus, ip6Status, intfToGroupDir, vrfNeighborToGroupDir, groupToUnitDir,
                                unitStatusDir, intfGroupDir, bgpGroupDir, bgpProfileDir, defaultBgpProfile,
                                maintEnterStatus, maintExitStatus, maintEnterProgressDir,
                                maintExitProgressDir, maintEnterAgentConfig, maintExitAgentConfig);
  }
};

// Serves both as the end of the parameter range and as the length of the all-true vectors. If it
// differed from the number of entries in heldBy(), those comparisons would fail on length alone.
constexpr std::size_t maintenanceInputCount = 16;

// --- maintenance state machine ----------------------------------------------

TEST_F(RootFixture, MaintenanceSmWithTheSameInputsIsKeptSilently) {
  MaintenanceInputs in;
  // Observing starts before the first build, so that both the callback of the build and the
  // silence of the repeated call are recorded.
  observe();
  Vyr::Ptr<Corvex::MaintenanceSm> first = in.set(*root);
  ASSERT_TRUE(first);
  EXPECT_EQ(root->maintenanceSm(), first);
  EXPECT_TRUE(first->hasNotificationActive());
  EXPECT_EQ(in.heldBy(*first), std::vector<bool>(maintenanceInputCount, true));
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});

  EXPECT_EQ(in.set(*root), first);
  // The list adds up over the test, so the one entry is still that of the first build and the
  // second call has added none.
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});
}

// WithParamInterface adds the parameter to a fixture that is already a test class. TestWithParam
// would bring in a second testing::Test base next to the one RootFixture has.
class MaintenanceInput : public RootFixture, public ::testing::WithParamInterface<std::size_t> {};

// Runs once for each input, which shows that each of the sixteen takes part in the root's
// comparison. An input left out of it would keep the old machine and fail at its own index.
TEST_P(MaintenanceInput, AnotherEntityRebuildsTheMachine) {
  MaintenanceInputs in;
  Vyr::Ptr<Corvex::MaintenanceSm> old = in.set(*root);
  // Starts after the first build, so the list holds only what the rebuild causes.
  observe();
  in.vary(GetParam());
  Vyr::Ptr<Corvex::MaintenanceSm> fresh = in.set(*root);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(root->maintenanceSm(), fresh);
  EXPECT_EQ(in.heldBy(*fresh), std::vector<bool>(maintenanceInputCount, true));
  EXPECT_TRUE(fresh->hasNotificationActive());
  // Replacing a machine is one change for the observers: a single callback, not one for the
  // removal and another for the new machine.
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});
  // Released without being switched off: only this test still holds it.
  EXPECT_EQ(old->references(), 1);
  // This is where a replacement differs from maintenanceSmDel(), which does switch the machine off
  // before handing it back.
  EXPECT_TRUE(old->hasNotificationActive());
}

TEST_P(MaintenanceInput, NullInsteadOfAnEntityRebuildsTheMachine) {
  MaintenanceInputs in;
  Vyr::Ptr<Corvex::MaintenanceSm> old = in.set(*root);
  in.nullIs(GetParam());
  Vyr::Ptr<Corvex::MaintenanceSm> fresh = in.set(*root);
  EXPECT_NE(fresh, old);
  // At the varied index heldBy() now compares null with null, so the expected vector is all true
  // here as well.
  EXPECT_EQ(in.heldBy(*fresh), std::vector<bool>(maintenanceInputCount, true));
  // Null again counts as equal.
  EXPECT_EQ(in.set(*root), fresh);
}

// A case is named for the input it varies.
std::string maintenanceInputName(const ::testing::TestParamInfo<std::size_t>& info) {
  // at() throws on an index beyond the list, where the plain subscript would be undefined
  // behaviour.
  return MaintenanceInputs::names().at(info.param);
}

// The end of the range is excluded, so the parameters are 0 to 15, and with the two test bodies
// that makes 32 tests. Index 4 of the first body is named
// EachOfTheSixteen/MaintenanceInput.AnotherEntityRebuildsTheMachine/groupToUnitDir.
INSTANTIATE_TEST_SUITE_P(EachOfTheSixteen, MaintenanceInput,
                         ::testing::Range<std::size_t>(0, maintenanceInputCount), maintenanceInputName);

TEST_F(RootFixture, MaintenanceSmDelSwitchesTheMachineOffAndReturnsIt) {
  MaintenanceInputs in;
  Vyr::Ptr<Corvex::MaintenanceSm> sm = in.set(*root);
  observe();
  // The removed machine is returned to the caller, and the pointer held here keeps it alive for
  // the check of its notification state below.
  EXPECT_EQ(root->maintenanceSmDel(), sm);
  EXPECT_FALSE(root->maintenanceSm());
  EXPECT_FALSE(sm->hasNotificationActive());
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});

  // With nothing left to remove, the call returns null and the list does not grow: the single
  // entry is from the first removal.
  EXPECT_FALSE(root->maintenanceSmDel());
  EXPECT_EQ(calls(), std::vector<std::string>{"maintenanceSm"});
}

TEST_F(RootFixture, MaintenanceSmForTheHostTakesTheSixteenMountsByName) {
  const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr("maintenanceSm");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, Vyr::AttrKind::Owned);
  // The names tell the host which entity goes at which position, so they have to follow the order
  // of the constructor's parameters. They are compared as a whole list, order included.
  EXPECT_EQ(a->argNames,
            (std::vector<std::string>{"ipStatus", "ip6Status", "intfToGroupDir", "vrfNeighborToGroupDir",
                                      "groupToUnitDir", "unitStatusDir", "intfGroupDir", "bgpGroupDir",
                                      "bgpProfileDir", "defaultBgpProfile", "maintEnterStatus",
                                      "maintExitStatus", "maintEnterProgressDir", "maintExitProgressDir",
                                      "maintEnterAgentConfig", "maintExitAgentConfig"}));
  MaintenanceInputs in;
  std::vector<Vyr::OwnedArg> args = in.ownedArgs();
  // The host's route, with untyped arguments in a list, must give the same result as the typed
  // call in set().
  a->setOwned(*root, args);
  ASSERT_TRUE(root->maintenanceSm());
  EXPECT_EQ(in.heldBy(*root->maintenanceSm()), std::vector<bool>(maintenanceInputCount, true));

  // An entity of another type, a name where an entity goes, a short list.
  std::vector<Vyr::OwnedArg> wrong = args;
  // A Stage::Status is an Entity too, so the compiler accepts it in this place. The mismatch with
  // IntfToGroupDir can only be found at run time, hence the exception.
  wrong[2] = Vyr::Ptr<Vyr::Entity>(Vyr::make<Stage::Status>("x"));
  EXPECT_THROW(a->setOwned(*root, wrong), Vyr::RangeException);
  // Copied afresh, so that the string put in first place next is the only difference from the list
  // accepted above.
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
  // The array starts in sorted order, so next_permutation goes through all six orders and ends the
  // loop when it comes back to the sorted one.
  do {
    SCOPED_TRACE(order[0] + " " + order[1] + " " + order[2]);
    for (const std::string& name : order) {
      // Checked before each input is set, that is with none, one and two of the three present: the
      // relay may only appear with the last.
      EXPECT_FALSE(root->bgpClearSm());
      if (name == "requestMap")
        root->requestMapIs("requestMap");
      else
        wire(name);
    }
    // Held here so that the relay can still be looked at after the root has let go of it.
    Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->vrfName(), L3::VrfName("default"));
    EXPECT_EQ(relay->requestDir(), inputs["clearRequestDir"]);
    EXPECT_EQ(relay->responseDir(), inputs["clearResponseDir"]);
    EXPECT_EQ(relay->requestMap(), root->requestMap());
    EXPECT_TRUE(relay->hasNotificationActive());
    // Any one of them withdrawn removes it.
    unwire(order[0] == "requestMap" ? order[1] : order[0]);
    // The input withdrawn is the directory that was set first. For the order requestMap,
    // clearResponseDir, clearRequestDir it is clearResponseDir, as order[0] is then the map.
    EXPECT_FALSE(root->bgpClearSm());
    EXPECT_FALSE(relay->hasNotificationActive());
    // Takes the remaining inputs away so that the next order starts from none. One of the two
    // directories is already withdrawn by now, and withdrawing it again does no harm.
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
  // Runs the evaluation by hand with nothing changed. It must find the relay's name and inputs
  // equal to the root's and leave it alone, without a callback.
  root->handleClearSmCtorArg();
  EXPECT_EQ(root->bgpClearSm(), relay);
  EXPECT_TRUE(calls().empty());

  // Without a request directory, the relay's null one counts as equal.
  auto response = input<Routing::Bgp::ClearResponseDir>("clearResponseDir");
  // Calls the setter directly, because the evaluation would not build a relay while an input is
  // missing. The relay held so far has a request directory, so null differs from it and a new
  // relay is made.
  Vyr::Ptr<Corvex::BgpClearSm> noRequests =
      root->bgpClearSmIs("default", nullptr, response, root->requestMap());
  EXPECT_NE(noRequests, relay);
  EXPECT_FALSE(noRequests->requestDir());
  EXPECT_EQ(root->bgpClearSmIs("default", nullptr, response, root->requestMap()), noRequests);
  // One entry for the two calls: the first replaced the relay, the second found null equal to
  // null.
  EXPECT_EQ(calls(), std::vector<std::string>{"bgpClearSm"});
}

TEST_F(RootFixture, ClearRelayIsBuiltBeforeTheOldOneIsReleased) {
  root->requestMapIs("requestMap");
  wire("clearRequestDir");
  wire("clearResponseDir");
  // Only the address is wanted, to compare with later. A counted pointer would add a reference of
  // the test's own, and the old relay may be gone once it is replaced, so this one is not to be
  // dereferenced after that.
  const Corvex::BgpClearSm* old = root->bgpClearSm().ptr();
  ASSERT_TRUE(old);
  // The relay traces from its constructor; the root must still hold the old
  // one then.
  std::vector<const Corvex::BgpClearSm*> heldWhileBuilding;
  traceTo(8, [&](const Vyr::TraceRecord& r) {
    // Other trace records may reach this function as well. The ending picks out the constructor's
    // message, and at that moment the relay the root holds is noted.
    if (r.text.ends_with("for every request")) heldWhileBuilding.push_back(root->bgpClearSm().ptr());
  });
  // Only the VRF name differs from the relay in place, and that is enough to have a new one built.
  Vyr::Ptr<Corvex::BgpClearSm> fresh =
      root->bgpClearSmIs("red", input<Routing::Bgp::ClearRequestDir>("clearRequestDir"),
                         input<Routing::Bgp::ClearResponseDir>("clearResponseDir"), root->requestMap());
  // Had the root released the old relay first, the list would hold null; had it stored the new one
  // already, the address would differ. The single entry also shows that only one relay was built.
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
  // Both directories are in place first, so that setting the map completes the three inputs and
  // builds the relay.
  wire("clearRequestDir");
  wire("clearResponseDir");
  Vyr::Ptr<Corvex::RequestMap> map = root->requestMapIs("requestMap");
  Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
  observe();
  // The name is what decides: an equal one gives back the map in place, and with the map unchanged
  // the relay has no reason to be rebuilt either.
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
  // The replaced map is detached from the root. It can still be asked here because this test holds
  // a reference to it.
  EXPECT_EQ(old->parent(), nullptr);
  ASSERT_TRUE(root->bgpClearSm());
  EXPECT_NE(root->bgpClearSm(), oldRelay);
  // The relay keeps a pointer to the map it was built with, so it has to be replaced together with
  // the map; otherwise it would go on working on the released one.
  EXPECT_EQ(root->bgpClearSm()->requestMap(), map);
  // The relay is rebuilt before the observers hear of the new map.
  EXPECT_EQ(calls(), (std::vector<std::string>{"bgpClearSm", "requestMap"}));
}

// Hears of the request map's removal and looks at the relay then.
class RelayAtRequestMap : public CorvexTest::RootObserver {
 public:
  // Runs inside the root's notification, so it sees the relay as it stands at that moment and not
  // as it is once the whole call has finished.
  void onRequestMap() override {
    // The base class does the recording in calls; without this line "requestMap" would be missing
    // from the list.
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
  // Preset to the existing relay, so that null afterwards can only have come from the callback.
  // Left empty, it would look the same if the callback had not run at all.
  watcher->relayThen = root->bgpClearSm();
  // Attached only after the map and the relay are built, so the list holds nothing but the
  // removal.
  watcher->notifierIs(root);
  EXPECT_EQ(root->requestMapDel(), map);
  EXPECT_FALSE(root->requestMap());
  EXPECT_FALSE(watcher->relayThen);
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"bgpClearSm", "requestMap"}));
  EXPECT_EQ(map->parent(), nullptr);

  EXPECT_FALSE(root->requestMapDel());
  // The second removal finds no map and tells nobody, so the two entries of the first remain the
  // only ones.
  EXPECT_EQ(watcher->calls.size(), 2u);
  watcher->notifierIs(nullptr);
}

TEST_F(RootFixture, RequestMapForTheHostTakesALiteralName) {
  const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr("requestMap");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kind, Vyr::AttrKind::Owned);
  // The equals sign marks a literal, the name to give the map; the maintenance machine's argument
  // names have none and stand for entities.
  EXPECT_EQ(a->argNames, std::vector<std::string>{"=requestMap"});
  Vyr::Ptr<Vyr::Entity> map = a->setOwned(*root, {std::string("requestMap")});
  ASSERT_TRUE(map);
  EXPECT_EQ(map, root->requestMap());
  EXPECT_EQ(a->getRef(*root), map);
  // The reverse of a name where an entity goes: here a string is expected, and an entity pointer,
  // even a null one, is refused.
  EXPECT_THROW(a->setOwned(*root, {Vyr::Ptr<Vyr::Entity>()}), Vyr::RangeException);
  a->delOwned(*root);
  EXPECT_FALSE(root->requestMap());
}

// --- the root pointer and the inputs ------------------------------------------

TEST_F(RootFixture, TheLatestEvaluatedRootIsTheGlobalRoot) {
  EXPECT_EQ(Corvex::bgpRoot, root);
  // Building a root evaluates it, which is enough to make it the global one without a further
  // call.
  Vyr::Ptr<Corvex::Root> second = Corvex::rootFactory("second");
  EXPECT_EQ(Corvex::bgpRoot, second);
  // Evaluating the older root takes the global back, so what counts is the latest evaluation and
  // not the latest construction.
  root->handleConfigSmCtorArg();
  EXPECT_EQ(Corvex::bgpRoot, root);
  // Setting an input evaluates the root it is set on, here the second.
  second->asnConfigIs(input<Routing::AsnConfig>("asnConfig"));
  EXPECT_EQ(Corvex::bgpRoot, second);
  // No evaluation depends on the neighbor-to-group directory.
  wire("vrfNeighborToGroupDir");
  // wire() sets the input on the fixture's root, so an evaluation would have made that one global
  // again. The second still being there shows that none was run.
  EXPECT_EQ(Corvex::bgpRoot, second);
  // The global keeps its root alive.
  Corvex::Root* named = second.ptr();
  second = nullptr;
  EXPECT_EQ(Corvex::bgpRoot.ptr(), named);
  // With the local pointer cleared, the one reference left is the global's, which is also what
  // makes it valid to use the plain pointer here.
  EXPECT_EQ(named->references(), 1);
}

TEST_F(RootFixture, EachInputTellsItsOwnCallbackOnceAndOnlyWhenItChanges) {
  // Without readiness the default VRF is not built, so no other callback
  // comes between.
  statusDir()->entityPtrDel("default");
  observe();
  // Goes by the reflected attributes instead of a list of names, so an added reference input is
  // covered without a change here, provided the fixture has an entity under its name.
  for (const Vyr::AttrInfo& a : Corvex::Root::typeInfoStatic().attrs) {
    // Skips what the root owns or computes; only plain references are set from outside in this
    // way.
    if (a.kind != Vyr::AttrKind::Ref) continue;
    SCOPED_TRACE(a.name);
    // The list would otherwise still hold the callbacks of the step before, and the exact
    // comparisons below would fail.
    observer->calls.clear();
    wire(a.name);
    EXPECT_EQ(a.getRef(*root), inputs[a.name]);
    EXPECT_EQ(calls(), std::vector<std::string>{a.name});
    observer->calls.clear();
    // The same entity a second time must be recognised as no change.
    wire(a.name);
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(RootFixture, SettingTheHeldReferenceRunsNoEvaluation) {
  wire("config");
  // The global root serves as the probe: it now points at the second root, and any evaluation of
  // the first would move it back.
  Vyr::Ptr<Corvex::Root> second = Corvex::rootFactory("second");
  wire("config");
  EXPECT_EQ(Corvex::bgpRoot, second);
  // Withdrawing the input is a real change, so the evaluation does run. That also shows that the
  // probe works and that the check before it was not met by accident.
  unwire("config");
  EXPECT_EQ(Corvex::bgpRoot, root);
}

TEST_F(RootFixture, AttributesAreDeclaredInTheirOrder) {
  std::vector<std::string> names;
  for (const Vyr::AttrInfo& a : Corvex::Root::typeInfoStatic().attrs) names.push_back(a.name);
  // Compared as one list, so an attribute added, dropped or moved fails here. The two handle...
  // entries are evaluations and not values, but they have their place in the order as well.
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
  // Three samples, the first, the seventeenth and the last of the list, show that the attribute
  // constants stay in step with the declared names.
  EXPECT_EQ(root->attributeString(Corvex::Root::attrConfig), "config");
  EXPECT_EQ(root->attributeString(Corvex::Root::attrBgpConfigSm), "bgpConfigSm");
  EXPECT_EQ(root->attributeString(Corvex::Root::attrMaintenanceSm), "maintenanceSm");
  // The two the root builds itself are not the host's to set.
  for (const char* own : {"bgpConfigSm", "bgpClearSm"}) {
    const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr(own);
    // An empty setter tests as false. The maintenance machine and the request map, also owned by
    // the root, do have one, as the tests above use it.
    EXPECT_FALSE(a->setOwned) << own;
    EXPECT_FALSE(a->delOwned) << own;
  }
}

TEST_F(RootFixture, InputOfTheWrongTypeIsRefused) {
  const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr("config");
  // The entity is a valid one, only of another class, so the refusal comes at run time from the
  // setter's type check.
  EXPECT_THROW(a->setRef(*root, inputs["ipStatus"]), Vyr::RangeException);
  // The exception must leave the root as it was, with no configuration set.
  EXPECT_FALSE(root->config());
}

}  // namespace
