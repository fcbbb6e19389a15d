// The VRF root's collections: the refusal of a null per-VRF entry, the
// instance and relay collections that never rebuild an entry, and the flags
// the VRF root passes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vrf_root_fixture.h"
#include "vyr/exception.h"

namespace {

using CorvexTest::VrfRootFixture;

// --- null entries ---------------------------------------------------------------

struct NullEntryCase {
  // Also the suffix of the generated test name, so it must be unique and hold letters, digits and
  // underscores alone.
  const char* collection;
  // Setter and size are type-erased functions because the four collections have different entry
  // types; one test body then serves them all.
  std::function<void(Corvex::VrfRootSm&)> setNull;
  std::function<std::size_t(const Corvex::VrfRootSm&)> size;
  const char* text;
};

// The fixture already derives from ::testing::Test, so the parameter interface is added by itself;
// TestWithParam would bring in a second Test base.
class NullEntry : public VrfRootFixture, public ::testing::WithParamInterface<NullEntryCase> {};

// The collection needs an entry beforehand: with size 1 before and after, the test tells a refusal
// from a setter that empties the collection or adds a null to it.
TEST_P(NullEntry, IsRefusedWithItsTextAndChangesNothing) {
  ready("red");
  vrfRoot = build();
  // Recording starts after construction, whose own lines would otherwise make the last check fail.
  recordTraces(8);
  const std::size_t before = GetParam().size(*vrfRoot);
  ASSERT_EQ(before, 1u);
  try {
    GetParam().setNull(*vrfRoot);
    // Reached when the setter returns normally. FAIL leaves the test by return, not by throwing,
    // so the handler below does not swallow it.
    FAIL() << "no exception";
  } catch (const Vyr::RangeException& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().text);
  }
  EXPECT_EQ(GetParam().size(*vrfRoot), before);
  // No line at all means that the null was turned down before a watcher's handler ran.
  EXPECT_TRUE(traces.empty());
}

// The expected texts are spelled out in full instead of being put together from the collection's
// name, so a change in the wording for a single collection shows up.
INSTANTIATE_TEST_SUITE_P(
    PerVrfCollections, NullEntry,
    ::testing::Values(
        NullEntryCase{
            "ribReadyVrfConfig", [](Corvex::VrfRootSm& sm) { sm.ribReadyVrfConfigIs(nullptr); },
            [](const Corvex::VrfRootSm& sm) { return sm.ribReadyVrfConfigColl().size(); },
            "null _ribReadyVrfConfig parameter to mutator for Corvex::VrfRootSm::ribReadyVrfConfig not "
            "allowed\""},
        NullEntryCase{
            "ribReadyVrfStatus", [](Corvex::VrfRootSm& sm) { sm.ribReadyVrfStatusIs(nullptr); },
            [](const Corvex::VrfRootSm& sm) { return sm.ribReadyVrfStatusColl().size(); },
            "null _ribReadyVrfStatus parameter to mutator for Corvex::VrfRootSm::ribReadyVrfStatus not "
            "allowed\""},
        NullEntryCase{
            "vrfStatusLocal", [](Corvex::VrfRootSm& sm) { sm.vrfStatusLocalIs(nullptr); },
            [](const Corvex::VrfRootSm& sm) { return sm.vrfStatusLocalColl().size(); },
            "null _vrfStatusLocal parameter to mutator for Corvex::VrfRootSm::vrfStatusLocal not allowed\""},
        NullEntryCase{
            "vrfNuvStatusLocal", [](Corvex::VrfRootSm& sm) { sm.vrfNuvStatusLocalIs(nullptr); },
            [](const Corvex::VrfRootSm& sm) { return sm.vrfNuvStatusLocalColl().size(); },
            "null _vrfNuvStatusLocal parameter to mutator for Corvex::VrfRootSm::vrfNuvStatusLocal not "
            "allowed\""}),
    [](const ::testing::TestParamInfo<NullEntryCase>& info) { return std::string(info.param.collection); });

// --- instances --------------------------------------------------------------------

// Calls bgpConfigSmIs for the instance's VRF with the instance's own inputs,
// after `vary` has had its chance to change some.
struct InstanceInputs {
  // Every field starts with the very pointer the instance holds, so set() on an unchanged object
  // repeats the instance's own arguments. A test then replaces single fields, and those are the
  // only differences bgpConfigSmIs can find.
  explicit InstanceInputs(const Corvex::BgpConfigSm& sm)
      : ipStatus(sm.ipStatus()),
        ip6Status(sm.ip6Status()),
        defaultVrfConfig(sm.defaultVrfConfig()),
        config(sm.config()),
        routingStatus(sm.routingStatus()),
        routing6Status(sm.routing6Status()),
        routingHwStatus(sm.routingHwStatus()),
        allVrfStatusLocal(sm.allVrfStatusLocal()),
        allVrfNuvStatusLocal(sm.allVrfNuvStatusLocal()),
        bgpRibReadyConfig(sm.bgpRibReadyConfig()),
        routingConfig(sm.routingConfig()),
        routing6Config(sm.routing6Config()),
        bgpProfileDir(sm.bgpProfileDir()),
        defaultBgpProfile(sm.defaultBgpProfile()),
        bgpExportConfig(sm.bgpExportConfig()),
        aclConfig(sm.aclConfig()),
        aclHwConfig(sm.aclHwConfig()),
        aclStatus(sm.aclStatus()),
        aclStatusDpDir(sm.aclStatusDpDir()),
        asnConfig(sm.asnConfig()) {}

  // The arguments follow the parameter order of bgpConfigSmIs, which is also the order in which
  // differences are looked for: the first one found gives the exception its text.
  Vyr::Ptr<Corvex::BgpConfigSm> set(Corvex::VrfRootSm& root, const L3::VrfName& vrf) const {
    return root.bgpConfigSmIs(vrf, ipStatus, ip6Status, defaultVrfConfig, config, routingStatus,
                              routing6Status, routingHwStatus, allVrfStatusLocal, allVrfNuvStatusLocal,
                              bgpRibReadyConfig, routingConfig, routing6Config, bgpProfileDir,
                              defaultBgpProfile, bgpExportConfig, aclConfig, aclHwConfig, aclStatus,
                              aclStatusDpDir, asnConfig);
  }

  Vyr::Ptr<const Ip::Status> ipStatus;
  Vyr::Ptr<const Ip6::Status> ip6Status;
  // This and the next field have the same type, so exchanging them in the constructor or in set()
  // would still compile.
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig;
  Vyr::Ptr<const Routing::Bgp::Config> config;
  Vyr::Ptr<const Routing::RoutingInfo> routingStatus;
  Vyr::Ptr<const Routing6::RoutingInfo> routing6Status;
  Vyr::Ptr<const Routing::Hardware::Status> routingHwStatus;
  Vyr::Ptr<const Ip::AllVrfStatusLocal> allVrfStatusLocal;
  Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal;
  Vyr::Ptr<RibReady::RouteConfig> bgpRibReadyConfig;
  Vyr::Ptr<const Routing::Config> routingConfig;
  Vyr::Ptr<const Routing6::Config> routing6Config;
  Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir;
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile;
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig;
  Vyr::Ptr<Acl::Config> aclConfig;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig;
  Vyr::Ptr<Acl::Status> aclStatus;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir;
  Vyr::Ptr<const Routing::AsnConfig> asnConfig;
};

// `given` is the argument of the refused call and `held` the value in the existing object; the
// message names them in this order. Addresses change from run to run, so the text is built from
// the live pointers. Either may be null.
std::string nameInUse(const std::string& input, const void* given, const void* held) {
  return "Reinstantiating the pointer interface where constructor parameter attribute " + input +
         " has a different value of " + Vyr::valueToStrepOfRawPtr(given) + " than the current value of " +
         Vyr::valueToStrepOfRawPtr(held) + " not allowed";
}

TEST_F(VrfRootFixture, InstanceWithTheSameInputsIsReturnedAndNothingIsPushed) {
  ready("red");
  vrfRoot = build();
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = vrfRoot->bgpConfigSm("red");
  ASSERT_TRUE(sm);
  // Building has already pushed red's state. Clearing here makes the empty transcript below speak
  // for the second call alone.
  Rib::transcript().clear();
  // Pointers are compared, so an equal but newly built instance would fail.
  EXPECT_EQ(InstanceInputs(*sm).set(*vrfRoot, "red"), sm);
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

// Three refused calls in a row, each with a different set of arguments, and then a check that none
// of them left a mark on the instance or the daemon.
TEST_F(VrfRootFixture, InstanceWithAnotherInputRaisesNameInUseNamingTheFirstThatDiffers) {
  ready("red");
  vrfRoot = build();
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = vrfRoot->bgpConfigSm("red");
  ASSERT_TRUE(sm);
  Rib::transcript().clear();

  InstanceInputs other(*sm);
  // What counts is the object and not its name or contents: this configuration is for red too, and
  // is refused because it is another object. It stays in a local so that its address is still
  // valid for the expected text.
  const auto config = Vyr::make<Routing::Bgp::Config>("red");
  other.config = config;
  try {
    other.set(*vrfRoot, "red");
    FAIL() << "no exception";
  } catch (const Vyr::NameInUseException& e) {
    EXPECT_EQ(std::string(e.what()), nameInUse("_config", config.ptr(), sm->config().ptr()));
  }

  // Two differ: the first in argument order is named.
  const auto ipStatusOther = Vyr::make<Ip::Status>("ipStatus-other");
  // `other` still carries the foreign configuration from the first call, so `_ipStatus` and
  // `_config` now both differ. The held value in the expected text is the fixture's own
  // `ipStatus`, which also shows where the instance got it from.
  other.ipStatus = ipStatusOther;
  try {
    other.set(*vrfRoot, "red");
    FAIL() << "no exception";
  } catch (const Vyr::NameInUseException& e) {
    EXPECT_EQ(std::string(e.what()), nameInUse("_ipStatus", ipStatusOther.ptr(), ipStatus.ptr()));
  }

  // A null where the instance holds one differs too.
  InstanceInputs missing(*sm);
  // Null is compared like a value; it does not mean "leave as it is".
  missing.routingStatus = nullptr;
  EXPECT_THROW(missing.set(*vrfRoot, "red"), Vyr::NameInUseException);

  // The instance is still the one in the collection, holds its old configuration, and nothing has
  // reached the daemon.
  EXPECT_EQ(vrfRoot->bgpConfigSm("red"), sm);
  EXPECT_NE(sm->config(), config);
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

// Removal from the collection and teardown are separate things. The returned pointer keeps the
// instance alive during the checks, so an empty transcript and a notification flag still on show
// that the removal itself neither withdraws red's state nor switches the instance off.
TEST_F(VrfRootFixture, RemovingAnInstanceOnlyTakesItOut) {
  ready("red");
  vrfRoot = build();
  // Blue was never built, so there is nothing to hand back and the result is null.
  EXPECT_FALSE(vrfRoot->bgpConfigSmDel("blue"));
  Rib::transcript().clear();
  const Vyr::Ptr<Corvex::BgpConfigSm> sm = vrfRoot->bgpConfigSmDel("red");
  ASSERT_TRUE(sm);
  EXPECT_TRUE(sm->hasNotificationActive());
  EXPECT_FALSE(vrfRoot->bgpConfigSm("red"));
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

// --- relays -----------------------------------------------------------------------

TEST_F(VrfRootFixture, RelayWithAnotherRequestMapRaisesNameInUse) {
  ready("red");
  // The relay is built together with the VRF when the request directory is there beforehand;
  // without this line bgpClearSm("red") would be null.
  vrfClearReqDir->clearRequestDirIs("red");
  vrfRoot = build();
  const Vyr::Ptr<Corvex::BgpClearSm> relay = vrfRoot->bgpClearSm("red");
  ASSERT_TRUE(relay);
  // The same three arguments give back the existing relay, as with the instances.
  EXPECT_EQ(vrfRoot->bgpClearSmIs("red", relay->requestDir(), relay->responseDir(), requestMap), relay);

  // Both directories stay the same and the map alone differs, so `_requestMap` has to be the name
  // in the message.
  const Vyr::Ptr<Corvex::RequestMap> otherMap = Corvex::requestMapFactory("other");
  try {
    vrfRoot->bgpClearSmIs("red", relay->requestDir(), relay->responseDir(), otherMap);
    FAIL() << "no exception";
  } catch (const Vyr::NameInUseException& e) {
    EXPECT_EQ(std::string(e.what()), nameInUse("_requestMap", otherMap.ptr(), requestMap.ptr()));
  }
  // The refusal leaves the relay in place with the map it was built with.
  EXPECT_EQ(vrfRoot->bgpClearSm("red"), relay);
  EXPECT_EQ(relay->requestMap(), requestMap);
}

TEST_F(VrfRootFixture, RelayWithoutRequestDirComparesItAsNull) {
  // No VRF is ready, so construction builds no relay for red and the call below is the one that
  // creates it.
  vrfRoot = build();
  const auto responseDir = vrfClearRespDir->clearResponseDirIs("red");
  const Vyr::Ptr<Corvex::BgpClearSm> relay = vrfRoot->bgpClearSmIs("red", nullptr, responseDir, requestMap);
  ASSERT_TRUE(relay);
  // Null against null counts as equal, so the relay comes back instead of an exception.
  EXPECT_EQ(vrfRoot->bgpClearSmIs("red", nullptr, responseDir, requestMap), relay);
  // Not in the request directories: that would decide for red.
  const auto requestDir = Vyr::make<Routing::Bgp::ClearRequestDir>("red");
  try {
    vrfRoot->bgpClearSmIs("red", requestDir, responseDir, requestMap);
    FAIL() << "no exception";
  } catch (const Vyr::NameInUseException& e) {
    // The held value is null here, the reverse of the missing routing status above: a relay made
    // without a request directory does not take one later through this call.
    EXPECT_EQ(std::string(e.what()), nameInUse("_requestDir", requestDir.ptr(), nullptr));
  }
}

// --- flags ------------------------------------------------------------------------

TEST_F(VrfRootFixture, NotificationsReachEveryWatcherInstanceAndRelay) {
  ready("red");
  vrfClearReqDir->clearRequestDirIs("red");
  vrfRoot = build();
  const auto sm = vrfRoot->bgpConfigSm("red");
  const auto relay = vrfRoot->bgpClearSm("red");
  ASSERT_TRUE(sm && relay);
  // One call on the VRF root has to reach objects of four sorts: a watcher of an input, a per-VRF
  // watcher, the instance and the relay. A sort added to the VRF root needs its own check here.
  vrfRoot->hasNotificationActiveIs(false);
  EXPECT_FALSE(vrfRoot->hasNotificationActive());
  EXPECT_FALSE(vrfRoot->vyrBgpVrfConfigDir()->hasNotificationActive());
  EXPECT_FALSE(vrfRoot->vrfStatusLocalColl().find("red")->ptr()->hasNotificationActive());
  EXPECT_FALSE(sm->hasNotificationActive());
  EXPECT_FALSE(relay->hasNotificationActive());

  // Switched off, a change of a watched entity reaches nobody.
  recordTraces(8);
  // With notifications on, this state would take red's instance away. That it is still in the
  // collection shows that no handler ran.
  allVrfStatusLocal->vrf(L3::VrfName("red"))->stateIs(Ip::vrfStateDeleting);
  EXPECT_TRUE(traces.empty());
  EXPECT_TRUE(vrfRoot->bgpConfigSm("red"));

  // The setter works both ways. `sm` is held by the test, so its flag can be read whatever the
  // collection holds by now.
  vrfRoot->hasNotificationActiveIs(true);
  EXPECT_TRUE(sm->hasNotificationActive());
  EXPECT_TRUE(vrfRoot->vyrAllVrfStatusLocal()->hasNotificationActive());
}

TEST_F(VrfRootFixture, MarkingRetiresTheWatchersButNoInstance) {
  ready("red");
  ready("blue");
  vrfRoot = build();
  const auto sm = vrfRoot->bgpConfigSm("red");
  ASSERT_TRUE(sm);
  // Construction is left out of the record, so the counts below belong to the marking.
  recordTraces(8);
  vrfRoot->vyrDoZombieReactors(true);
  EXPECT_TRUE(vrfRoot->vyrZombie());
  EXPECT_TRUE(vrfRoot->vyrRibReadyVrfStatusDir()->vyrZombie());
  EXPECT_TRUE(vrfRoot->vrfNuvStatusLocalColl().find("red")->ptr()->vyrZombie());
  // Instances are not among what the VRF root marks. A marked one would no longer serve its VRF
  // although it is still in the collection.
  EXPECT_FALSE(sm->vyrZombie());
  // Each VRF status watcher's deletion handler ran once; both VRFs still
  // qualify, so they keep their instances.
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleDel", "for red"), 1u);
  // Two ready VRFs give one line each, which shows that the walk goes through the whole collection
  // and visits an entry once.
  EXPECT_EQ(tracedIn("VyrVrfStatusLocal::handleDel", "for blue"), 1u);
  // The deletion handlers run while the inputs are still in place, so deciding again finds red
  // qualified and keeps the same instance.
  EXPECT_EQ(vrfRoot->bgpConfigSm("red"), sm);

  // A second marking finds the VRF root marked already and repeats no handler; without that,
  // handlers would run twice.
  traces.clear();
  vrfRoot->vyrDoZombieReactors(true);
  EXPECT_TRUE(traces.empty());
}

// Null is accepted for all 24 arguments. The case covers three stages: construction, a decision
// asked for directly, and release.
TEST_F(VrfRootFixture, RootWithEveryInputNullHasNothingAndDecidesNothing) {
  recordTraces(8);
  vrfRoot =
      Corvex::VrfRootSm::VrfRootSmIs(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // There is no watcher where there is no input, so code that goes through these accessors has to
  // expect null.
  EXPECT_FALSE(vrfRoot->vyrBgpVrfConfigDir());
  EXPECT_FALSE(vrfRoot->vyrAsnConfig());
  EXPECT_TRUE(vrfRoot->ribReadyVrfConfigColl().empty());
  EXPECT_TRUE(vrfRoot->vrfStatusLocalColl().empty());
  EXPECT_TRUE(vrfRoot->bgpConfigSmColl().empty());
  // With no watcher nothing starts a decision, so even the line about missing inputs is absent
  // until the direct calls below.
  EXPECT_TRUE(traces.empty());
  // Its decision finds its inputs missing and does nothing.
  vrfRoot->handleVrf("red");
  vrfRoot->handleVrfCreate("red");
  vrfRoot->handleVrfDel("red");
  EXPECT_TRUE(vrfRoot->bgpConfigSmColl().empty());
  // This line is the proof that a decision was entered and given up, where the empty collection
  // alone would also fit one that never began.
  EXPECT_TRUE(traced(1, "an input of the VRF decision is missing: nothing decided"));
  // Released before the transcript is read, so that anything pushed on the way out would be seen
  // too.
  vrfRoot = nullptr;
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

}  // namespace
