// The instance's reactors: which handlers each callback runs, the replays,
// the being-deleted mark and the upkeep of the remote-AS gates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_record_fixture.h"
#include "peers/peer_reactors.h"

namespace {

using CorvexTest::HandlerRecordFixture;
using CorvexTest::runsInOrder;
using Strings = std::vector<std::string>;

// One change of a configuration attribute, through the model's reflection,
// and the handlers it must run.
struct Change {
  // Looked up by name in the entity's type information, and also used as the test's name suffix.
  // It must therefore be unique within one table and hold nothing but letters, digits and
  // underscores, as GoogleTest demands of parameter names.
  const char* attr;
  const char* key;  // collections: the member's key; else null
  // Text handed to the model's reflection to be parsed. It stays null where apply() creates an
  // entity from the key alone, as for listenRange with the key "grp".
  const char* value;
  // In the order they must run, as runsInOrder() reads it: the first one must open the record and
  // run as often as listed, and other handlers may come between. An empty list demands an empty
  // record.
  Strings handlers;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Change& c) { return os << c.attr; }

// Makes one change through reflection, so that a table row can name any attribute as text. It
// returns void because the fatal assertions inside need that. Such a failure leaves apply() alone:
// the calling test still goes on to compare the record, so a misspelt attribute can report a
// second failure there.
void apply(Routing::Bgp::Config& config, const Change& c) {
  const Vyr::AttrInfo* a = config.typeInfo()->attr(c.attr);
  ASSERT_NE(a, nullptr) << c.attr;
  // The attribute's kind decides which fields of the row count: a plain value takes the value, a
  // value collection takes key and value, and an entity collection or a reference takes the key.
  switch (a->kind) {
    case Vyr::AttrKind::Value:
    case Vyr::AttrKind::Present:
      a->set(config, c.value);
      break;
    case Vyr::AttrKind::ValueColl:
      // For example confedPeer with the key 65001 and the value true adds that one member.
      a->insertValue(config, c.key, c.value);
      break;
    case Vyr::AttrKind::EntityColl:
      // The member is created for its key first and inserted afterwards, with whatever values a
      // new member has; the row's value is not looked at.
      a->insertMember(config, a->newMember(config, c.key));
      break;
    case Vyr::AttrKind::Ref:
      // The new peer configuration gets its identity from the row's key, in the text form that
      // fromString() reads, such as "group:g".
      a->setRef(config, Vyr::make<Routing::Bgp::PeerConfig>(Routing::Bgp::PeerConfigKey::fromString(c.key)));
      break;
    default:
      // A kind that is not handled has to fail loudly. Otherwise a row that expects no handlers
      // would pass although nothing was changed.
      FAIL() << c.attr << " cannot be changed here";
  }
}

// The VRF "red" runs with its own configuration; the default VRF's is
// another entity, so each change reaches one reactor only.
class RealConfigCallback : public HandlerRecordFixture, public testing::WithParamInterface<Change> {};

// running() binds the VRF's own configuration and then clears the record, so the replay of that
// binding does not mix with the change. For maxPaths set to 4 the record must start with
// handleMaxPaths, hold it once, and have handleMaxUcmp after it. A second reactor hearing the same
// change would make the first handler's count 2 and fail the case.
TEST_P(RealConfigCallback, RunsItsHandlers) {
  running();
  apply(*config, GetParam());
  EXPECT_TRUE(runsInOrder(handlers(), GetParam().handlers));
}

// A vector, not Values: Values of a hundred arguments takes seconds to compile.
INSTANTIATE_TEST_SUITE_P(
    Table, RealConfigCallback,
    testing::ValuesIn(std::vector<Change>{
        Change{"listenLimit", nullptr, "5", {"handleListenLimit"}},
        Change{"listenRange", "grp", nullptr, {"handleListenRange"}},
        Change{"luFibInstall", nullptr, "true", {"handleLuFibInstall"}},
        Change{"fibSync", nullptr, "enabled=true,value=7", {"handleFibSync"}},
        Change{"shutdown", nullptr, "true", {"handleAggregateOnShutdown", "handleShutdown"}},
        Change{"confedId", nullptr, "100", {"handleConfedId"}},
        Change{"allowAs", nullptr, "3", {"handleAllowAs"}},  // heard by VyrConfig alone
        Change{"logNeighborChanges", nullptr, "2", {"handleLogNeighborChanges"}},
        Change{"keepaliveTime", nullptr, "30", {"handleKeepaliveTime"}},
        Change{"holdTime", nullptr, "90", {"handleHoldTime"}},
        Change{"routerId", nullptr, "1.1.1.1", {"handleRouterId"}},
        Change{"confedPeer", "65001", "true", {"handleConfedPeer"}},
        Change{"networkList", "10.0.0.0/8", "prefix=10.0.0.0/8,option=false,text=", {"handleNetworkList"}},
        Change{"aggregateList",
               "10.0.0.0/8",
               "prefix=10.0.0.0/8,option1=false,option2=false,matchMap=,attrMap=,option3=false",
               {"handleAggAddressList"}},
        Change{"redistributeConfig",
               "10",
               "protocol=10,firstText=,secondText=,firstNumber=0,secondNumber=0",
               {"handleRedistributeConfig"}},
        Change{"redistributeConfigAfV4",
               "10",
               "protocol=10,firstText=,secondText=,firstNumber=0,secondNumber=0",
               {"handleRedistributeConfigV4"}},
        Change{"redistributeConfigAfV6",
               "10",
               "protocol=10,firstText=,secondText=,firstNumber=0,secondNumber=0",
               {"handleRedistributeConfigV6"}},
        Change{"bgpRedistInternal", nullptr, "1", {"handleBgpRedistInternal"}},
        Change{"bgpRedistInternalAfV4", nullptr, "1", {"handleBgpRedistInternalAfV4"}},
        Change{"bgpRedistInternalAfV6", nullptr, "1", {"handleBgpRedistInternalAfV6"}},
        Change{"internalDistance", nullptr, "20", {"handleInternalDistance"}},
        Change{"externalDistance", nullptr, "20", {"handleExternalDistance"}},
        Change{"localDistance", nullptr, "20", {"handleLocalDistance"}},
        Change{"maxPaths", nullptr, "4", {"handleMaxPaths", "handleMaxUcmp"}},
        Change{"maxEcmp", nullptr, "8", {"handleMaxEcmp", "handleMaxUcmp"}},
        Change{"ucmpMode", nullptr, "1", {"handleMaxUcmp"}},
        Change{"maxUcmp", nullptr, "4", {"handleMaxUcmp"}},
        Change{"ucmpDeviation", nullptr, "0.5", {"handleMaxUcmp"}},
        Change{"ucmpLinkbwDelay", nullptr, "10", {"handleUcmpLinkbwDelay"}},
        Change{"ucmpLinkbwWeighted", nullptr, "2", {"handleUcmpLinkbwWeighted"}},
        Change{"ucmpTriggerFecThreshold", nullptr, "3", {"handleUcmpTriggerFecThreshold"}},
        Change{"ucmpClearFecThreshold", nullptr, "3", {"handleUcmpClearFecThreshold"}},
        Change{"bgpClusterId", nullptr, "2.2.2.2", {"handleBgpClusterId"}},
        Change{"rrDisabled", nullptr, "true", {"handleRRDisabled"}},
        Change{"defaultV4Uni", nullptr, "2", {"handleDefaultIPv4Uni"}},
        Change{"defaultV4UniOverV6", nullptr, "2", {"handleDefaultIPv4UniOverIPv6"}},
        Change{"defaultV6Uni", nullptr, "2", {"handleDefaultIPv6Uni"}},
        Change{"asPathCmpIncNh", nullptr, "2", {"handleAsPathCmpIncNh"}},
        Change{"ecmpFast", nullptr, "1", {"handleEcmpFast"}},
        Change{"ecmpTbOnAge", nullptr, "2", {"handleEcmpTbOnAge"}},
        Change{"ecmpTbOnRouterId", nullptr, "2", {"handleEcmpTbOnRouterId"}},
        Change{"ecmpTbOnOrigId", nullptr, "2", {"handleEcmpTbOnOrigId"}},
        Change{"ecmpTbOnClusterListLen", nullptr, "2", {"handleEcmpTbOnClusterListLen"}},
        Change{"gracefulRestart", nullptr, "2", {"handleGlobalGracefulRestart"}},
        Change{"gracefulRestartAfV4", nullptr, "2", {"handleGlobalGracefulRestart"}},
        Change{"gracefulRestartAfV6", nullptr, "2", {"handleGlobalGracefulRestart"}},
        Change{"grHelper", nullptr, "1", {"handleGlobalGrHelper"}},
        Change{"grRestartTime", nullptr, "120", {"handleGrRestartTime"}},
        Change{"grStalepathTime", nullptr, "120", {"handleGrStalepathTime"}},
        Change{"convergenceTime", nullptr, "60", {"handleConvergenceTime"}},
        Change{"convergenceIdlePeerTime", nullptr, "60", {"handleConvergenceIdlePeerTime"}},
        Change{"convergenceNoSync", nullptr, "2", {"handleConvergenceNoSync"}},
        Change{"peerMacResolutionTimeout", nullptr, "5", {"handlePeerMacResolutionTimeout"}},
        Change{"enforceFirstAs", nullptr, "true", {"handleEnforceFirstAs"}},
        Change{"listenPort", nullptr, "1179", {"handleListenPort"}},
        Change{"defaultMetric", nullptr, "5", {"handleDefaultMetric"}},
        Change{"defaultMetricPresent", nullptr, "true", {"handleDefaultMetric"}},
        Change{"alwaysCompareMed", nullptr, "2", {"handleAlwaysCompareMed"}},
        Change{"medMissingAsWorst", nullptr, "2", {"handleMedMissingAsWorst"}},
        Change{"medConfed", nullptr, "2", {"handleMedConfed"}},
        Change{"medConfedMissingAsWorst", nullptr, "2", {"handleMedConfedMissingAsWorst"}},
        Change{"asPathMultiPathRelax", nullptr, "1", {"handleAsPathMultiPathRelax"}},
        Change{"ignoreAsPathLen", nullptr, "2", {"handleIgnoreAsPathLen"}},
        Change{"reflectedRouteAttr", nullptr, "1", {"handleReflectedRouteAttr"}},
        Change{"picIPv4Uni", nullptr, "true", {"handlePicIPv4Uni"}},
        Change{"picIPv6Uni", nullptr, "true", {"handlePicIPv6Uni"}},
        Change{"advertiseInactive", nullptr, "2", {"handleAdvertiseInactive"}},
        Change{"autoLocalAddr", nullptr, "2", {"handleAutoLocalAddr"}},
        Change{"apRecv", nullptr, "2", {"handleAPRecv"}},
        Change{"apRecvIPv4Uni", nullptr, "2", {"handleAPRecvIPv4Uni"}},
        Change{"apRecvIPv6Uni", nullptr, "2", {"handleAPRecvIPv6Uni"}},
        Change{"apRecvIPv4LabeledUni", nullptr, "2", {"handleAPRecvIPv4LabeledUni"}},
        Change{"apSend", "1", "appType=1,enabled=true,number=2,text=", {"handleAPSend"}},
        Change{"apSendIPv4Uni", "1", "appType=1,enabled=true,number=2,text=", {"handleAPSendIPv4Uni"}},
        Change{"apSendIPv6Uni", "1", "appType=1,enabled=true,number=2,text=", {"handleAPSendIPv6Uni"}},
        Change{"routeInstallMap", nullptr, "rim", {"handleRouteInstallMap"}},
        Change{"routeInstallMapV4Uni", nullptr, "rim", {"handleRouteInstallMapV4Uni"}},
        Change{"routeInstallMapV6Uni", nullptr, "rim", {"handleRouteInstallMapV6Uni"}},
        Change{"v6NextHopAfV4Uni", nullptr, "1", {"handleV6NextHop"}},
        Change{"missingPolicyActionIn", nullptr, "2", {"handleMissingPolicyActionIn"}},
        Change{"missingPolicyActionOut", nullptr, "2", {"handleMissingPolicyActionOut"}},
        // Heard by no reactor of the instance.
        Change{"internalDistancePresent", nullptr, "true", {}},
        Change{"defaultPeerConfig", "group:g", nullptr, {}},
        Change{"redistributeConfigAfV4Multicast",
               "10",
               "protocol=10,firstText=,secondText=,firstNumber=0,secondNumber=0",
               {}},
        Change{"gracefulRestartAfV4Multicast", nullptr, "2", {}},
        Change{"gracefulRestartAfEvpn", nullptr, "2", {}}, Change{"apRecvV4Multicast", nullptr, "2", {}},
        Change{"apRecvEvpn", nullptr, "2", {}}, Change{"nexthopUnchanged", nullptr, "2", {}},
        Change{"cleanupCollAttrs", nullptr, "true", {}}, Change{"afEvpnEncap", nullptr, "1", {}},
        Change{"afEvpnMplsNexthopSelfSrcIntf", nullptr, "Loopback0", {}},
        Change{"routeTargetImport", "1:1", "true", {}}, Change{"routeTargetExport", "1:1", "true", {}},
        Change{"noEqualsDefaultMode", nullptr, "true", {}}, Change{"bmpActivate", nullptr, "true", {}}}),
    [](const auto& info) { return std::string(info.param.attr); });

// The same changes on the default VRF's configuration reach the instance of
// "red" through VyrDefaultVrfConfig, for the values a VRF inherits.
class DefaultVrfConfigCallback : public HandlerRecordFixture, public testing::WithParamInterface<Change> {};

// The instance still needs running(), because handlers that depend on a real configuration write
// no trace without one. The change is then made on the other entity, the default VRF's. holdTime
// is expected to run its handler from here as well, while shutdown and routerId must leave the
// record empty because a VRF does not take them from the default VRF.
TEST_P(DefaultVrfConfigCallback, RunsItsHandlers) {
  running();
  apply(*defaultVrfConfig, GetParam());
  EXPECT_TRUE(runsInOrder(handlers(), GetParam().handlers));
}

// The rows fall in two groups: values that must reach the handler through the default VRF, and, at
// the end, values that must not. asNumber is listed here and has no row in the table for the VRF's
// own configuration. The last argument names each case after its attribute, so two rows for one
// attribute would clash.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultVrfConfigCallback,
    testing::Values(Change{"listenLimit", nullptr, "5", {"handleListenLimit"}},
                    Change{"asNumber", nullptr, "65000", {"handleAsNumber"}},
                    Change{"luFibInstall", nullptr, "true", {"handleLuFibInstall"}},
                    Change{"allowAs", nullptr, "3", {"handleAllowAs"}},
                    Change{"logNeighborChanges", nullptr, "2", {"handleLogNeighborChanges"}},
                    Change{"keepaliveTime", nullptr, "30", {"handleKeepaliveTime"}},
                    Change{"holdTime", nullptr, "90", {"handleHoldTime"}},
                    Change{"internalDistance", nullptr, "20", {"handleInternalDistance"}},
                    Change{"externalDistance", nullptr, "20", {"handleExternalDistance"}},
                    Change{"localDistance", nullptr, "20", {"handleLocalDistance"}},
                    Change{"maxPaths", nullptr, "4", {"handleMaxPaths", "handleMaxUcmp"}},
                    Change{"maxEcmp", nullptr, "8", {"handleMaxEcmp", "handleMaxUcmp"}},
                    Change{"ucmpMode", nullptr, "1", {"handleMaxUcmp"}},
                    Change{"maxUcmp", nullptr, "4", {"handleMaxUcmp"}},
                    Change{"ucmpDeviation", nullptr, "0.5", {"handleMaxUcmp"}},
                    Change{"ucmpLinkbwDelay", nullptr, "10", {"handleUcmpLinkbwDelay"}},
                    Change{"ucmpLinkbwWeighted", nullptr, "2", {"handleUcmpLinkbwWeighted"}},
                    Change{"ucmpTriggerFecThreshold", nullptr, "3", {"handleUcmpTriggerFecThreshold"}},
                    Change{"ucmpClearFecThreshold", nullptr, "3", {"handleUcmpClearFecThreshold"}},
                    Change{"defaultV4Uni", nullptr, "2", {"handleDefaultIPv4Uni"}},
                    Change{"defaultV4UniOverV6", nullptr, "2", {"handleDefaultIPv4UniOverIPv6"}},
                    Change{"defaultV6Uni", nullptr, "2", {"handleDefaultIPv6Uni"}},
                    Change{"asPathCmpIncNh", nullptr, "2", {"handleAsPathCmpIncNh"}},
                    Change{"ecmpFast", nullptr, "1", {"handleEcmpFast"}},
                    Change{"ecmpTbOnAge", nullptr, "2", {"handleEcmpTbOnAge"}},
                    Change{"ecmpTbOnRouterId", nullptr, "2", {"handleEcmpTbOnRouterId"}},
                    Change{"ecmpTbOnOrigId", nullptr, "2", {"handleEcmpTbOnOrigId"}},
                    Change{"ecmpTbOnClusterListLen", nullptr, "2", {"handleEcmpTbOnClusterListLen"}},
                    Change{"gracefulRestart", nullptr, "2", {"handleGlobalGracefulRestart"}},
                    Change{"gracefulRestartAfV4", nullptr, "2", {"handleGlobalGracefulRestart"}},
                    Change{"gracefulRestartAfV6", nullptr, "2", {"handleGlobalGracefulRestart"}},
                    Change{"grHelper", nullptr, "1", {"handleGlobalGrHelper"}},
                    Change{"grRestartTime", nullptr, "120", {"handleGrRestartTime"}},
                    Change{"grStalepathTime", nullptr, "120", {"handleGrStalepathTime"}},
                    Change{"convergenceTime", nullptr, "60", {"handleConvergenceTime"}},
                    Change{"convergenceIdlePeerTime", nullptr, "60", {"handleConvergenceIdlePeerTime"}},
                    Change{"peerMacResolutionTimeout", nullptr, "5", {"handlePeerMacResolutionTimeout"}},
                    Change{"enforceFirstAs", nullptr, "true", {"handleEnforceFirstAs"}},
                    Change{"listenPort", nullptr, "1179", {"handleListenPort"}},
                    Change{"defaultMetric", nullptr, "5", {"handleDefaultMetric"}},
                    Change{"defaultMetricPresent", nullptr, "true", {"handleDefaultMetric"}},
                    Change{"alwaysCompareMed", nullptr, "2", {"handleAlwaysCompareMed"}},
                    Change{"medMissingAsWorst", nullptr, "2", {"handleMedMissingAsWorst"}},
                    Change{"medConfed", nullptr, "2", {"handleMedConfed"}},
                    Change{"medConfedMissingAsWorst", nullptr, "2", {"handleMedConfedMissingAsWorst"}},
                    Change{"asPathMultiPathRelax", nullptr, "1", {"handleAsPathMultiPathRelax"}},
                    Change{"ignoreAsPathLen", nullptr, "2", {"handleIgnoreAsPathLen"}},
                    Change{"reflectedRouteAttr", nullptr, "1", {"handleReflectedRouteAttr"}},
                    Change{"advertiseInactive", nullptr, "2", {"handleAdvertiseInactive"}},
                    Change{"autoLocalAddr", nullptr, "2", {"handleAutoLocalAddr"}},
                    Change{"apRecv", nullptr, "2", {"handleAPRecv"}},
                    Change{"apRecvIPv4Uni", nullptr, "2", {"handleAPRecvIPv4Uni"}},
                    Change{"apRecvIPv6Uni", nullptr, "2", {"handleAPRecvIPv6Uni"}},
                    Change{"apRecvIPv4LabeledUni", nullptr, "2", {"handleAPRecvIPv4LabeledUni"}},
                    Change{"missingPolicyActionIn", nullptr, "2", {"handleMissingPolicyActionIn"}},
                    Change{"missingPolicyActionOut", nullptr, "2", {"handleMissingPolicyActionOut"}},
                    // Only the VRF's own configuration is heard for these.
                    Change{"shutdown", nullptr, "true", {}}, Change{"routerId", nullptr, "1.1.1.1", {}},
                    Change{"confedId", nullptr, "100", {}},
                    Change{"fibSync", nullptr, "enabled=true,value=7", {}},
                    Change{"rrDisabled", nullptr, "true", {}}, Change{"bgpClusterId", nullptr, "2.2.2.2", {}},
                    Change{"convergenceNoSync", nullptr, "2", {}}, Change{"picIPv4Uni", nullptr, "true", {}},
                    Change{"routeInstallMap", nullptr, "rim", {}},
                    Change{"v6NextHopAfV4Uni", nullptr, "1", {}},
                    Change{"bgpRedistInternal", nullptr, "1", {}}, Change{"listenRange", "grp", nullptr, {}},
                    Change{"confedPeer", "65001", "true", {}}),
    [](const auto& info) { return std::string(info.param.attr); });

// Without an AS the VRF's own configuration is heard for its AS and
// allow-as only.
TEST_F(HandlerRecordFixture, OwnConfigurationWithoutAsRunsNothingForOtherValues) {
  // running() is not called here, so the instance has no real configuration. The same three
  // setters would run handlers if it had one: the table above expects handleKeepaliveTime,
  // handleAggregateOnShutdown with handleShutdown, and handleMaxPaths with handleMaxUcmp for these
  // attributes.
  config->keepaliveTimeIs(30);
  config->shutdownIs(true);
  config->maxPathsIs(4);
  EXPECT_EQ(handlers(), Strings());
  config->asNumberIs(0);  // unchanged: no callback
  config->allowAsIs(3);   // handleAllowAs has nothing to do yet and writes nothing
  // Nothing clears the record between the two checks, so this one covers all five setter calls of
  // the test.
  EXPECT_EQ(handlers(), Strings());
}

// Adds nothing to the fixture; it gives the test below a suite name of its own.
class StatusReactorCallback : public HandlerRecordFixture {};

// Changes one attribute at a time on the entities other than the BGP configurations, and checks
// what each change runs. The clear() after each step matters, because runsInOrder() compares the
// front of the record: a handler left over from the step before would be taken for the first one
// of the next.
TEST_F(StatusReactorCallback, RoutingAndHardwareAndProfileAndNotation) {
  running();
  routingConfig->routingIs(true);
  // The two configuration entities lead to handleShutdown as the first handler, whereas the two
  // status entities further down must run handleAggregateOnShutdown before it.
  EXPECT_TRUE(runsInOrder(handlers(), {"handleShutdown"}));
  clear();
  routing6Config->routingIs(true);
  EXPECT_TRUE(runsInOrder(handlers(), {"handleShutdown"}));
  clear();
  routingStatus->routingIs(true);
  // The order counts here: handleShutdown has to appear after handleAggregateOnShutdown, and the
  // latter must be the first record and run once.
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAggregateOnShutdown", "handleShutdown"}));
  clear();
  routing6Status->routingIs(true);
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAggregateOnShutdown", "handleShutdown"}));
  clear();
  routingHwStatus->maxEcmpIs(16);
  // Each hardware limit runs its own handler when it changes. Binding a whole new hardware status
  // runs both, which the replay test for the status reactors checks.
  EXPECT_TRUE(runsInOrder(handlers(), {"handleHwMaxEcmp"}));
  clear();
  routingHwStatus->maxUcmpIs(16);
  EXPECT_TRUE(runsInOrder(handlers(), {"handleHwMaxUcmp"}));
  clear();
  // The cast gives the enumeration a value by number; the test needs no more than a change that is
  // noticed.
  asnConfig->asnNotationIs(static_cast<Routing::AsnNotation>(2));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAsnConfig"}));
  clear();
  defaultBgpProfile->profileNameIs("p1");
  EXPECT_TRUE(runsInOrder(handlers(), {"handleDefaultBgpProfile"}));
}

// The default VRF's instance hears its one configuration through both
// VyrDefaultVrfConfig and VyrRealConfig.
TEST_F(HandlerRecordFixture, DefaultVrfRunsAnInheritedValuesHandlerTwice) {
  // The name and the shared entity must be set before build(), which passes the fixture's current
  // members to the factory. SetUp() has already built an instance for "red", and build() drops
  // that one first.
  vrfName = "default";
  defaultVrfConfig = config;
  build();
  running();
  config->keepaliveTimeIs(30);
  // An exact comparison, since runsInOrder() would allow other handlers in between. Two runs of
  // one handler in a row are told apart by their entry traces ("for VRF ..."); without those the
  // fixture would fold them into one record.
  EXPECT_EQ(handlers(), Strings({"handleKeepaliveTime", "handleKeepaliveTime"}));
  clear();
  config->shutdownIs(true);  // VyrRealConfig alone
  // handleAggregateOnShutdown is listed once and so must run once. If the default VRF's reactor
  // heard shutdown too, the count would be 2 and the check would fail.
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAggregateOnShutdown", "handleShutdown"}));
}

// --- Replays ---------------------------------------------------------------------

const Strings realConfigReplay = {"handleAggregateOnShutdown",
                                  "handleShutdown",
                                  "handleRouterId",
                                  "handleKeepaliveTime",
                                  "handleHoldTime",
                                  "handleListenRange",
                                  "handleNeighborConfig",
                                  "handleConfedPeer",
                                  "handleLogNeighborChanges",
                                  "handleRedistributeConfig",
                                  "handleRedistributeConfigV4",
                                  "handleRedistributeConfigV6",
                                  "handleBgpRedistInternal",
                                  "handleBgpRedistInternalAfV4",
                                  "handleBgpRedistInternalAfV6",
                                  "handleNetworkList",
                                  "handleAggAddressList",
                                  "handleListenLimit",
                                  "handleDefaultIPv4Uni",
                                  "handleDefaultIPv4UniOverIPv6",
                                  "handleDefaultIPv6Uni",
                                  "handleMissingPolicyActionIn",
                                  "handleMissingPolicyActionOut",
                                  "handleInternalDistance",
                                  "handleExternalDistance",
                                  "handleLocalDistance",
                                  "handleMaxPaths",
                                  "handleMaxUcmp",
                                  "handleMaxEcmp",
                                  "handleConfedId",
                                  "handleUcmpLinkbwDelay",
                                  "handleUcmpLinkbwWeighted",
                                  "handleUcmpTriggerFecThreshold",
                                  "handleUcmpClearFecThreshold",
                                  "handleRRDisabled",
                                  "handleBgpClusterId",
                                  "handleAsPathCmpIncNh",
                                  "handleEcmpFast",
                                  "handleEcmpTbOnAge",
                                  "handleEcmpTbOnRouterId",
                                  "handleEcmpTbOnOrigId",
                                  "handleEcmpTbOnClusterListLen",
                                  "handleGrRestartTime",
                                  "handleAdvertiseInactive",
                                  "handleLuFibInstall",
                                  "handleGrStalepathTime",
                                  "handleRouteInstallMap",
                                  "handleRouteInstallMapV4Uni",
                                  "handleRouteInstallMapV6Uni",
                                  "handleAutoLocalAddr",
                                  "handleGlobalGracefulRestart",
                                  "handleGlobalGrHelper",
                                  "handleConvergenceTime",
                                  "handleEnforceFirstAs",
                                  "handleListenPort",
                                  "handleReflectedRouteAttr",
                                  "handleFibSync",
                                  "handleConvergenceIdlePeerTime",
                                  "handleConvergenceNoSync",
                                  "handlePeerMacResolutionTimeout",
                                  "handleDefaultMetric",
                                  "handleAlwaysCompareMed",
                                  "handleMedMissingAsWorst",
                                  "handleMedConfed",
                                  "handleMedConfedMissingAsWorst",
                                  "handleAsPathMultiPathRelax",
                                  "handleIgnoreAsPathLen",
                                  "handlePicIPv4Uni",
                                  "handlePicIPv6Uni",
                                  "handleAPRecv",
                                  "handleAPRecvIPv4Uni",
                                  "handleAPRecvIPv6Uni",
                                  "handleAPRecvIPv4LabeledUni",
                                  "handleV6NextHop",
                                  "handleAPSend",
                                  "handleAPSendIPv4Uni",
                                  "handleAPSendIPv6Uni"};

// Two lists of the reactor joined into one: the first 2 names come before the upkeep of the group
// reactors and the other 50 after it. The split itself cannot be seen in a record of handlers, so
// the tests below check the upkeep separately.
const Strings defaultVrfConfigReplay = {
    "handleAllowAs", "handleAsNumber",
    // the group reactors' upkeep comes here
    "handleKeepaliveTime", "handleHoldTime", "handleDefaultNeighborConfig", "handleLogNeighborChanges",
    "handleListenLimit", "handleDefaultIPv4Uni", "handleDefaultIPv4UniOverIPv6", "handleDefaultIPv6Uni",
    "handleMissingPolicyActionIn", "handleMissingPolicyActionOut", "handleInternalDistance",
    "handleExternalDistance", "handleLocalDistance", "handleMaxPaths", "handleMaxUcmp", "handleMaxEcmp",
    "handleUcmpLinkbwDelay", "handleUcmpLinkbwWeighted", "handleUcmpTriggerFecThreshold",
    "handleUcmpClearFecThreshold", "handleAsPathCmpIncNh", "handleEcmpFast", "handleEcmpTbOnAge",
    "handleEcmpTbOnRouterId", "handleEcmpTbOnOrigId", "handleEcmpTbOnClusterListLen", "handleGrRestartTime",
    "handleAdvertiseInactive", "handleLuFibInstall", "handleGrStalepathTime", "handleAutoLocalAddr",
    "handleGlobalGracefulRestart", "handleGlobalGrHelper", "handleConvergenceTime", "handleEnforceFirstAs",
    "handleListenPort", "handleReflectedRouteAttr", "handleConvergenceIdlePeerTime",
    "handlePeerMacResolutionTimeout", "handleDefaultMetric", "handleAlwaysCompareMed",
    "handleMedMissingAsWorst", "handleMedConfed", "handleMedConfedMissingAsWorst",
    "handleAsPathMultiPathRelax", "handleIgnoreAsPathLen", "handleAPRecv", "handleAPRecvIPv4Uni",
    "handleAPRecvIPv6Uni", "handleAPRecvIPv4LabeledUni"};

// runsInOrder() accepts extra handlers between the expected ones, so a name added to a reactor's
// list would slip through the order tests. The lengths catch that: 77 is the size of
// realConfigReplay, and 2 + 50 = 52 that of defaultVrfConfigReplay. Whoever adds a handler to a
// replay has to change the number here and the list above together.
TEST(ReplayLists, HaveTheirListedLengths) {
  EXPECT_EQ(Corvex::BgpConfigSm::VyrRealConfig::replayList().size(), 77u);
  EXPECT_EQ(Corvex::BgpConfigSm::VyrDefaultVrfConfig::replayBeforeUpkeep().size(), 2u);
  EXPECT_EQ(Corvex::BgpConfigSm::VyrDefaultVrfConfig::replayAfterUpkeep().size(), 50u);
}

// Binding a configuration runs the handlers of all its values once, as if each had just changed.
// The order is part of what is checked, because handlers may call one another and build on what
// earlier ones did.
TEST_F(HandlerRecordFixture, RealConfigurationReplaysInTheListedOrderThenShutdown) {
  // Set directly and not through running(), which would clear the record of the very replay under
  // test.
  sm->realConfigIs(config);
  // The shared list is const, so the extra entry goes onto a copy, which makes 78 names.
  // handleShutdown then stands in it twice: second in the list, and again at the very end after
  // handleAPSendIPv6Uni.
  Strings expected = realConfigReplay;
  expected.push_back("handleShutdown");  // after every change of the real configuration
  EXPECT_TRUE(runsInOrder(handlers(), expected));
}

// Binds a second configuration as the default VRF's and checks the replay this causes. running()
// has to come first: handleAllowAs writes nothing while the instance has no real configuration,
// and runsInOrder() needs it as the first record.
TEST_F(HandlerRecordFixture, DefaultVrfConfigurationReplaysInTheListedOrder) {
  running();
  const auto other = Vyr::make<Routing::Bgp::Config>("default2");
  // The group is added before the configuration is bound, so that it reaches the instance through
  // the upkeep of the whole collection and not through a callback for a single key.
  other->neighborConfigIs(Routing::Bgp::PeerConfigKey::fromString("group:g"));
  sm->defaultVrfConfigIs(other);
  EXPECT_TRUE(runsInOrder(handlers(), defaultVrfConfigReplay));
  // The upkeep ran before the handlers: the group reactor exists.
  EXPECT_TRUE(sm->vyrDefaultNeighborAsConfig(Routing::Bgp::PeerConfigKey::fromString("group:g")));
}

// Replaces each entity by a fresh one and checks that the binding alone runs the handlers, without
// an attribute being changed on the new entity. The expected handlers match those of the callback
// tests, attribute by attribute.
TEST_F(HandlerRecordFixture, StatusReactorsReplayTheirHandlers) {
  running();
  sm->routingConfigIs(Vyr::make<Routing::Config>("r2"));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleShutdown"}));
  clear();
  sm->routing6ConfigIs(Vyr::make<Routing6::Config>("r2"));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleShutdown"}));
  clear();
  sm->routingStatusIs(Vyr::make<Routing::RoutingInfo>("r2"));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAggregateOnShutdown", "handleShutdown"}));
  clear();
  sm->routing6StatusIs(Vyr::make<Routing6::RoutingInfo>("r2"));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAggregateOnShutdown", "handleShutdown"}));
  clear();
  sm->routingHwStatusIs(Vyr::make<Routing::Hardware::Status>("r2"));
  // One binding replays both limits, the ECMP one first.
  EXPECT_TRUE(runsInOrder(handlers(), {"handleHwMaxEcmp", "handleHwMaxUcmp"}));
  clear();
  sm->asnConfigIs(Vyr::make<Routing::AsnConfig>("r2"));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleAsnConfig"}));
  clear();
  sm->defaultBgpProfileIs(Vyr::make<Maintenance::Profile::DefaultProfile>("r2"));
  EXPECT_TRUE(runsInOrder(handlers(), {"handleDefaultBgpProfile"}));
  clear();
  // No replay for the reactors without callbacks.
  sm->ipStatusIs(Vyr::make<Ip::Status>("r2"));
  // These setters run one after another without clear(), as the single check at the end expects
  // nothing from the four of them together.
  sm->ip6StatusIs(Vyr::make<Ip6::Status>("r2"));
  sm->allVrfStatusLocalIs(Vyr::make<Ip::AllVrfStatusLocal>("r2"));
  sm->allVrfNuvStatusLocalIs(Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("r2"));
  // Compared with an empty list, so that a single handler run by one of the four is enough to fail
  // and is shown by name.
  EXPECT_EQ(handlers(), Strings());
}

// --- The being-deleted mark ------------------------------------------------------

TEST_F(HandlerRecordFixture, MarkedReactorsCallNoHandler) {
  // The instance has to be running first. Without a real configuration the own-configuration
  // changes below would run nothing anyway, and the empty record would prove nothing about the
  // mark.
  running();
  // Set on the instance, the mark reaches its reactors as well; the next tests set it on single
  // reactors instead.
  sm->vyrDoZombieReactors(true);
  config->keepaliveTimeIs(30);
  config->allowAsIs(3);
  defaultVrfConfig->holdTimeIs(90);
  routingStatus->routingIs(true);
  routingHwStatus->maxEcmpIs(4);
  asnConfig->asnNotationIs(static_cast<Routing::AsnNotation>(2));
  defaultBgpProfile->profileNameIs("p1");
  // The keyed collections are included because their callbacks do two things, upkeep and a
  // handler. The mark must hold back the handler; what happens to the upkeep is the subject of the
  // next test.
  config->neighborConfigIs(Routing::Bgp::PeerConfigKey::fromString("10.0.0.1"));
  defaultVrfConfig->neighborConfigIs(Routing::Bgp::PeerConfigKey::fromString("group:g"));
  // One check at the end covers all the changes above, for the own configuration, the default
  // VRF's and the status entities alike.
  EXPECT_EQ(handlers(), Strings());
}

// The mark silences handlers but not bookkeeping. If the gates stopped following the collections,
// a marked reactor would keep gates for peers that are gone and lack those for peers added
// meanwhile.
TEST_F(HandlerRecordFixture, GateUpkeepFollowsTheCollectionsWhileMarked) {
  running();
  const auto peer = Routing::Bgp::PeerConfigKey::fromString("10.0.0.1");
  const auto group = Routing::Bgp::PeerConfigKey::fromString("group:g");
  // The mark is set on the two configuration reactors alone, not on the instance, so the rest of
  // the instance stays as it was.
  sm->vyrRealConfig()->vyrDoZombieReactors(true);
  sm->vyrDefaultVrfConfig()->vyrDoZombieReactors(true);

  config->neighborConfigIs(peer);
  defaultVrfConfig->neighborConfigIs(group);
  // Adding a key creates its gate at once, for a peer of the own configuration and for a group of
  // the default VRF's, each in its own collection.
  EXPECT_TRUE(sm->vyrNeighborAsConfig(peer));
  EXPECT_TRUE(sm->vyrDefaultNeighborAsConfig(group));

  // Deleting the key must take the gate away again, also while marked.
  config->neighborConfigDel(peer);
  defaultVrfConfig->neighborConfigDel(group);
  EXPECT_FALSE(sm->vyrNeighborAsConfig(peer));
  EXPECT_FALSE(sm->vyrDefaultNeighborAsConfig(group));

  // The whole-collection form too.
  config->neighborConfigIs(peer);
  // Emptying the collection in one call is reported without a single key, so the upkeep has to
  // compare all the gates with what is left.
  config->neighborConfigDelAll();
  EXPECT_EQ(sm->neighborAsConfigSize(), 0u);
  // The record was last cleared in running(), so this holds for the additions, the deletions and
  // the whole-collection change together.
  EXPECT_EQ(handlers(), Strings());
}

// A change of maxPaths runs handleMaxPaths and then handleMaxUcmp. The mark has to be looked at
// before each handler and not once per callback, or the second would still run on an instance that
// the first has caused to be deleted.
TEST_F(HandlerRecordFixture, MarkSetByTheFirstOfTwoHandlersSkipsTheSecond) {
  running();
  // The fixture calls the hook from the trace sink as soon as the handler's first trace arrives,
  // so the mark is set while that handler is still running.
  hook = [this](const CorvexTest::Invocation& i) {
    if (i.handler == "handleMaxPaths") sm->vyrRealConfig()->vyrDoZombieReactors(true);
  };
  config->maxPathsIs(4);
  // The exact comparison is needed: handleMaxUcmp after the first name would be tolerated by other
  // means of checking only if it were listed, and here it must be absent.
  EXPECT_EQ(handlers(), Strings({"handleMaxPaths"}));
}

// The replay for the default VRF's configuration has three stages: two handlers, the upkeep of the
// group gates, then fifty handlers. The mark set in the very first handler must skip the second
// and the fifty, while the stage between them still runs.
TEST_F(HandlerRecordFixture, MarkStopsTheReplayButNotTheUpkeep) {
  running();
  const auto other = Vyr::make<Routing::Bgp::Config>("default2");
  const auto group = Routing::Bgp::PeerConfigKey::fromString("group:g");
  // The group must be in the collection before the binding, since the gate checked at the end can
  // come from nowhere else.
  other->neighborConfigIs(group);
  hook = [this](const CorvexTest::Invocation& i) {
    // handleAllowAs is the first name of the replay, so the mark comes at the earliest point a
    // handler can set it.
    if (i.handler == "handleAllowAs") sm->vyrDefaultVrfConfig()->vyrDoZombieReactors(true);
  };
  sm->defaultVrfConfigIs(other);
  // handleAsNumber, the next in the list, is already missing, which shows that the mark is tested
  // within the first stage and not just after the upkeep.
  EXPECT_EQ(handlers(), Strings({"handleAllowAs"}));
  EXPECT_TRUE(sm->vyrDefaultNeighborAsConfig(group));
}

// The same for the instance's own configuration, with the mark set in the middle of the list:
// handleHoldTime is the fifth of the 77 names, so handleListenRange and those after it must not
// run.
TEST_F(HandlerRecordFixture, MarkSetDuringTheRealReplayStopsItThere) {
  // The hook is installed before the first binding, and running() is not used, because it would
  // finish the whole replay unmarked. The hook also relies on vyrRealConfig() returning the new
  // reactor while that reactor's replay is still going on.
  hook = [this](const CorvexTest::Invocation& i) {
    if (i.handler == "handleHoldTime") sm->vyrRealConfig()->vyrDoZombieReactors(true);
  };
  sm->realConfigIs(config);
  // The setter then gives the reactor the instance's own mark (none) and
  // runs handleShutdown.
  EXPECT_EQ(handlers(), Strings({"handleAggregateOnShutdown", "handleShutdown", "handleRouterId",
                                 "handleKeepaliveTime", "handleHoldTime", "handleShutdown"}));
  // The mark set by the hook does not outlast the setter, so the reactor runs handlers again for
  // later changes.
  EXPECT_FALSE(sm->vyrRealConfig()->vyrZombie());
}

// --- Upkeep of the remote-AS gates -------------------------------------------------

TEST_F(HandlerRecordFixture, GateExistsBeforeTheKeyedHandlerRunsAndGoesFirst) {
  // Checks both orders for a single key. When a peer is added its gate is there before
  // handleNeighborConfig runs, and when the peer is deleted the gate has gone before the handler
  // runs. The handler thus sees the gates as they are after the change.
  running();
  const auto key = Routing::Bgp::PeerConfigKey::fromString("10.0.0.1");
  // Starts as false, so the first check also fails if the handler never runs. It is true before
  // the deletion, so the second check needs a second run of the handler to turn it back.
  bool gateSeen = false;
  // Captures locals of the test by reference. They are gone when TearDown() runs, which is why it
  // drops the hook before it releases the instance.
  hook = [&](const CorvexTest::Invocation& i) {
    if (i.handler == "handleNeighborConfig") gateSeen = bool(sm->vyrNeighborAsConfig(key));
  };
  config->neighborConfigIs(key);
  EXPECT_TRUE(gateSeen);
  config->neighborConfigDel(key);
  EXPECT_FALSE(gateSeen);
  // The same handler twice in a row, once for the addition and once for the deletion; each counts
  // because each begins with its entry trace.
  EXPECT_EQ(handlers(), Strings({"handleNeighborConfig", "handleNeighborConfig"}));
}

// Binding another configuration compares the gates with its whole collection: gates whose key is
// still there stay, new keys are added, and gates without a key are dropped. The order of the keys
// and the entity behind a gate are both checked.
TEST_F(HandlerRecordFixture, WholeCollectionUpkeepAddsInKeyOrderAndDropsTheGone) {
  running();
  const auto a = Routing::Bgp::PeerConfigKey::fromString("10.0.0.1");
  const auto b = Routing::Bgp::PeerConfigKey::fromString("10.0.0.2");
  config->neighborConfigIs(b);
  config->neighborConfigIs(a);
  // An entity under a key the gate already has is a new one: rebound.
  const auto replacement = neighbor("10.0.0.2");
  const auto other = Vyr::make<Routing::Bgp::Config>("red2");
  other->neighborConfigIs(a);
  other->neighborConfigIs(replacement);
  other->neighborConfigIs(Routing::Bgp::PeerConfigKey::fromString("10.0.0.3"));
  sm->realConfigIs(other);

  EXPECT_EQ(
      sm->neighborAsConfigColl().keys(),
      (std::vector<Routing::Bgp::PeerConfigKey>{b, a, Routing::Bgp::PeerConfigKey::fromString("10.0.0.3")}));
  // Matching keys are not enough: the gate has to let go of the old peer entity and hold the new
  // one, or it would go on listening to a configuration that is no longer bound.
  EXPECT_EQ(sm->neighborAsConfig(b), Vyr::Ptr<const Routing::Bgp::PeerConfig>(replacement));

  // Emptied on the newly bound configuration, which also shows that the reactor now listens to
  // that one. All three gates must go.
  other->neighborConfigDelAll();
  EXPECT_EQ(sm->neighborAsConfigSize(), 0u);
}

}  // namespace
