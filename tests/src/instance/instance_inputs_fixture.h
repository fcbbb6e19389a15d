// One BGP instance built straight through its factory from fresh entities:
// the default VRF's inputs as the root passes them (IPv4 and IPv6 routing
// configured and running), or another VRF's with its relay status. Trace
// lines of the plug-in's facility can be written into the transcript
// ("trace TEXT") so that a test sees them in order with the daemon traffic.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "root/root.h"
#include "vyr/clock.h"
#include "vyr/trace.h"

namespace CorvexTest {

class InstanceInputsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Rib::daemonReset();
    Vyr::activityManager()->reset();
    routingConfig->routingIs(true);
    routing6Config->routingIs(true);
    routingStatus->routingIs(true);
    routing6Status->routingIs(true);
  }

  void TearDown() override {
    // The sink may write into the test's locals, which are gone by now.
    Vyr::traceSinkIs(nullptr);
    Vyr::traceLevelIs("*", -1);
    instance = nullptr;
    Corvex::bgpRoot = nullptr;
  }

  // The default VRF's instance (its configuration is also the default VRF's).
  Vyr::Ptr<Corvex::BgpConfigSm> buildDefault() { return build("default", config, nullptr); }

  // Another VRF's instance, with its own configuration and the relay status.
  Vyr::Ptr<Corvex::BgpConfigSm> build(const L3::VrfName& vrfName, const Vyr::Ptr<Routing::Bgp::Config>& own,
                                      const Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal>& relay) {
    return Corvex::BgpConfigSm::BgpConfigSmIs(
        vrfName, ipStatus, ip6Status, config, own, routingStatus, routing6Status, routingHwStatus, nullptr,
        relay, readinessDir->routeConfig(vrfName.name(), static_cast<RibReady::RouteType>(7)), routingConfig,
        routing6Config, bgpProfileDir, defaultBgpProfile, bgpExportConfig, aclConfig, aclHwConfig, aclStatus,
        aclStatusDpDir, asnConfig);
  }

  // Trace lines of the plug-in up to `level` go into the transcript.
  static void traceIntoTranscript(int level) {
    Vyr::traceSinkIs([](const Vyr::TraceRecord& r) { Rib::transcript().lineIs("trace " + r.text); });
    Vyr::traceLevelIs("Rib::Bgp", level);
  }

  // The transcript so far, which is then cleared.
  static std::vector<std::string> taken() {
    std::vector<std::string> lines = Rib::transcript().lines();
    Rib::transcript().clear();
    return lines;
  }

  static bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

  Vyr::Ptr<Routing::Bgp::Config> config = Vyr::make<Routing::Bgp::Config>("config");
  Vyr::Ptr<Ip::Status> ipStatus = Vyr::make<Ip::Status>("ipStatus");
  Vyr::Ptr<Ip6::Status> ip6Status = Vyr::make<Ip6::Status>("ip6Status");
  Vyr::Ptr<Routing::RoutingInfo> routingStatus = Vyr::make<Routing::RoutingInfo>("routingStatus");
  Vyr::Ptr<Routing6::RoutingInfo> routing6Status = Vyr::make<Routing6::RoutingInfo>("routing6Status");
  Vyr::Ptr<Routing::Hardware::Status> routingHwStatus =
      Vyr::make<Routing::Hardware::Status>("routingHwStatus");
  Vyr::Ptr<RibReady::VrfConfigDir> readinessDir = Vyr::make<RibReady::VrfConfigDir>("ribReadyVrfConfigDir");
  Vyr::Ptr<Routing::Config> routingConfig = Vyr::make<Routing::Config>("routingConfig");
  Vyr::Ptr<Routing6::Config> routing6Config = Vyr::make<Routing6::Config>("routing6Config");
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

  Vyr::Ptr<Corvex::BgpConfigSm> instance;
};

}  // namespace CorvexTest
