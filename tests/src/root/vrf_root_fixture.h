// A VRF root built straight through its factory from one fresh entity per
// input, helpers that give a VRF each condition of readiness, and a trace
// recorder of the plug-in's facility.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "root/root.h"
#include "root/vrf_root_sm.h"
#include "root/vrf_watchers.h"
#include "vyr/clock.h"
#include "vyr/trace.h"

namespace CorvexTest {

// Owns one new entity for each input of the VRF root's factory, so a test can change any input
// from outside and watch the root react. Tests either fill the inputs with ready() and then call
// build(), so the root finds them populated, or build first and let each helper act as a change
// the root's watchers hear. Recorded traces collect in one vector that traced() and tracedIn()
// search. SetUp and TearDown bracket this with resets of state that outlives the fixture object:
// daemon, transcript, activity manager, trace sink and root pointer.
class VrfRootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Rib::daemonReset();
    Rib::transcript().clear();
    Vyr::activityManager()->reset();
    defaultVrfConfig->asNumberIs(65000);
  }

  void TearDown() override {
    // The root goes first, while its inputs and the trace sink still exist. The sink captures this
    // fixture and appends to `traces`, so it must be removed before the members are destroyed.
    vrfRoot = nullptr;
    Vyr::traceSinkIs(nullptr);
    Vyr::traceLevelIs("*", -1);
    Corvex::bgpRoot = nullptr;
  }

  // Only creates the root; the caller stores it in vrfRoot. The 24 arguments are positional and
  // four of them are plain Vyr::Dir pointers, so swapping two of those still compiles.
  Vyr::Ptr<Corvex::VrfRootSm> build() {
    return Corvex::VrfRootSm::VrfRootSmIs(
        bgpVrfConfigDir, allVrfStatusLocal, routingVrfStatusDir, routing6VrfStatusDir, ipStatus, ip6Status,
        defaultVrfConfig, routingHwStatus, allVrfNuvStatusLocal, vrfClearReqDir, vrfClearRespDir, requestMap,
        ribReadyVrfConfigDir, ribReadyVrfStatusDir, routingVrfConfigDir, routing6VrfConfigDir, bgpProfileDir,
        defaultBgpProfile, bgpExportConfig, aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, asnConfig);
  }

  // The conditions of readiness, one by one, in the decision's order.
  void routingStatusIs(const std::string& vrf) {
    routingVrfStatusDir->entityPtrIs(vrf, Vyr::make<Routing::RoutingInfo>(vrf));
  }
  void vrfStateIs(const std::string& vrf, Ip::VrfState state) {
    auto status = Vyr::make<Ip::VrfStatusLocal>(L3::VrfName(vrf));
    // The state is set before the entity enters the collection, so a watching root evaluates the
    // final state once rather than a default first.
    status->stateIs(state);
    allVrfStatusLocal->vrfIs(status);
  }
  void bgpConfigIs(const std::string& vrf) {
    bgpVrfConfigDir->vrfConfigIs(Vyr::make<Routing::Bgp::Config>(vrf));
  }
  void routingConfigsAre(const std::string& vrf) {
    // Two separate changes, one per address family: a root already watching hears the first while
    // the second is still absent.
    routingVrfConfigDir->vrfConfigIs(Vyr::make<Routing::Config>(vrf));
    routing6VrfConfigDir->vrfConfigIs(Vyr::make<Routing6::Config>(vrf));
  }
  void readinessConfigIs(const std::string& vrf, bool initialized = true) {
    auto config = Vyr::make<RibReady::VrfConfig>(vrf);
    // Set before publishing, so an initialized configuration arrives as one directory change and
    // not as an arrival followed by an attribute change.
    config->initializedIs(initialized);
    ribReadyVrfConfigDir->vrfConfigIs(config);
  }
  Vyr::Ptr<RibReady::VrfStatus> readinessStatusIs(const std::string& vrf, bool ready = true) {
    auto status = Vyr::make<RibReady::VrfStatus>(vrf);
    status->grestartInitIs(ready);
    ribReadyVrfStatusDir->entityPtrIs(vrf, status);
    return status;
  }
  Vyr::Ptr<Ip::VrfNuvRelayStatusLocal> relayIs(const std::string& vrf, bool enabled = true) {
    auto relay = Vyr::make<Ip::VrfNuvRelayStatusLocal>(L3::VrfName(vrf));
    // The handle is returned because a later enabledIs() alone runs no handler; a test must also
    // change the generation count to have the new value read.
    relay->enabledIs(enabled);
    allVrfNuvStatusLocal->vrfIs(relay);
    return relay;
  }
  // Every condition, the readiness status and the relay last.
  void ready(const std::string& vrf) {
    // The IPv6 routing status directory stays empty: routingStatusIs() fills only the IPv4 one,
    // and that is enough for an instance to be built.
    routingStatusIs(vrf);
    vrfStateIs(vrf, Ip::vrfStateActive);
    bgpConfigIs(vrf);
    routingConfigsAre(vrf);
    readinessConfigIs(vrf);
    readinessStatusIs(vrf);
    relayIs(vrf);
  }
  Vyr::Ptr<RibReady::RouteConfig> record(const std::string& vrf) {
    return ribReadyVrfConfigDir->routeConfig(vrf, static_cast<RibReady::RouteType>(7));
  }

  // False before build() as well, since the null check comes first. After a handover it asks
  // whichever root vrfRoot then holds.
  bool built(const std::string& vrf) const { return vrfRoot && vrfRoot->bgpConfigSm(L3::VrfName(vrf)); }

  // Trace texts of the plug-in up to `level`, recorded from now on.
  void recordTraces(int level) {
    // Appends without emptying `traces`, so counts add up through a test until it clears the
    // vector itself.
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { traces.push_back(r); });
    Vyr::traceLevelIs("Rib::Bgp", level);
  }
  static bool endsWith(const std::string& text, const std::string& end) {
    // The size check comes first because the subtraction is unsigned: for "red" and a
    // six-character end it would wrap and compare() would throw. An empty `end` matches every
    // text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
  // Whether a recorded trace at `level` ends with `text`.
  bool traced(int level, const std::string& text) const {
    // The level must be equal, although recordTraces() lets lower levels in too.
    return std::any_of(traces.begin(), traces.end(),
                       [&](const Vyr::TraceRecord& r) { return r.level == level && endsWith(r.text, text); });
  }
  // The recorded traces of Corvex::VrfRootSm::`function` that end with `text`.
  std::size_t tracedIn(const std::string& function, const std::string& text = "") const {
    return static_cast<std::size_t>(
        std::count_if(traces.begin(), traces.end(), [&](const Vyr::TraceRecord& r) {
          // The whole function name must match, so a nested watcher's handler is given as
          // "VyrVrfStatusLocal::handleDel". With the default empty text, each trace of that
          // function counts.
          return r.function == "Corvex::VrfRootSm::" + function && endsWith(r.text, text);
        }));
  }
  // Daemon operations (exec lines) so far, which are then cleared.
  static std::vector<std::string> execs() {
    std::vector<std::string> out;
    // Lines are copied out before the transcript is cleared. The clear drops the other lines too,
    // so a second call returns only operations made since the first.
    for (const std::string& line : Rib::transcript().lines())
      if (line.starts_with("exec ")) out.push_back(line);
    Rib::transcript().clear();
    return out;
  }

  Vyr::Ptr<Routing::Bgp::VrfConfigDir> bgpVrfConfigDir =
      Vyr::make<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir");
  Vyr::Ptr<Ip::AllVrfStatusLocal> allVrfStatusLocal = Vyr::make<Ip::AllVrfStatusLocal>("allVrfStatusLocal");
  Vyr::Ptr<Vyr::Dir> routingVrfStatusDir = Vyr::make<Vyr::Dir>("routingVrfStatusDir");
  Vyr::Ptr<Vyr::Dir> routing6VrfStatusDir = Vyr::make<Vyr::Dir>("routing6VrfStatusDir");
  Vyr::Ptr<Ip::Status> ipStatus = Vyr::make<Ip::Status>("ipStatus");
  Vyr::Ptr<Ip6::Status> ip6Status = Vyr::make<Ip6::Status>("ip6Status");
  Vyr::Ptr<Routing::Bgp::Config> defaultVrfConfig = Vyr::make<Routing::Bgp::Config>("defaultVrfConfig");
  Vyr::Ptr<Routing::Hardware::Status> routingHwStatus =
      Vyr::make<Routing::Hardware::Status>("routingHwStatus");
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal =
      Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal");
  Vyr::Ptr<Routing::Bgp::VrfClearRequestDir> vrfClearReqDir =
      Vyr::make<Routing::Bgp::VrfClearRequestDir>("vrfClearReqDir");
  Vyr::Ptr<Routing::Bgp::VrfClearResponseDir> vrfClearRespDir =
      Vyr::make<Routing::Bgp::VrfClearResponseDir>("vrfClearRespDir");
  Vyr::Ptr<Corvex::RequestMap> requestMap = Corvex::requestMapFactory("requestMap");
  Vyr::Ptr<RibReady::VrfConfigDir> ribReadyVrfConfigDir =
      Vyr::make<RibReady::VrfConfigDir>("ribReadyVrfConfigDir");
  Vyr::Ptr<Vyr::Dir> ribReadyVrfStatusDir = Vyr::make<Vyr::Dir>("ribReadyVrfStatusDir");
  Vyr::Ptr<Routing::VrfConfigDir> routingVrfConfigDir =
      Vyr::make<Routing::VrfConfigDir>("routingVrfConfigDir");
  Vyr::Ptr<Routing6::VrfConfigDir> routing6VrfConfigDir =
      Vyr::make<Routing6::VrfConfigDir>("routing6VrfConfigDir");
  Vyr::Ptr<BgpMaintenanceProfile::ConfigDir> bgpProfileDir =
      Vyr::make<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir");
  Vyr::Ptr<Maintenance::Profile::DefaultProfile> defaultBgpProfile =
      Vyr::make<Maintenance::Profile::DefaultProfile>("defaultBgpProfile");
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig =
      Vyr::make<Routing::Bgp::BgpExportConfig>("bgpExportConfig");
  Vyr::Ptr<Acl::Config> aclConfig = Vyr::make<Acl::Config>("aclConfig");
  Vyr::Ptr<Acl::HwConfig> aclHwConfig = Vyr::make<Acl::HwConfig>("aclHwConfig");
  Vyr::Ptr<Acl::Status> aclStatus = Vyr::make<Acl::Status>("aclStatus");
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir = Vyr::make<Vyr::Dir>("aclStatusDpDir");
  Vyr::Ptr<Routing::AsnConfig> asnConfig = Vyr::make<Routing::AsnConfig>("asnConfig");

  // Declared after the inputs but before `traces`, so `traces` would be destroyed first; TearDown
  // therefore releases the root explicitly.
  Vyr::Ptr<Corvex::VrfRootSm> vrfRoot;
  std::vector<Vyr::TraceRecord> traces;
};

}  // namespace CorvexTest
