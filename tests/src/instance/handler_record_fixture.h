// An instance of the VRF "red" (or "default") with one entity per input, and
// a record of the instance handlers it runs, read from their entry traces.
//
// A handler invocation is a record of a function Corvex::BgpConfigSm::handle*
// that either follows a record of another function or is an entry trace
// ("for VRF ..."); so a handler's later trace lines do not count again, and a
// handler run twice in a row counts twice.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "vyr/clock.h"
#include "vyr/trace.h"

namespace CorvexTest {

struct Invocation {
  std::string handler;  // "handleKeepaliveTime"
  std::string message;  // the trace's message
};

// The message of a prefixed trace ("Corvex:LINE:FUNCTION OBJECT MESSAGE"), or
// the whole text of a message-alone trace; `prefixed` tells which.
inline std::string traceMessage(const std::string& text, bool& prefixed) {
  prefixed = text.rfind("Corvex:", 0) == 0;
  if (!prefixed) return text;
  const std::size_t first = text.find(' ');
  const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  return second == std::string::npos ? std::string() : text.substr(second + 1);
}

// `expected` occurs in `recorded` in order, starting with the first record,
// whose handler runs as often as listed; other handlers (ones the expected
// call in turn) may come between.
inline ::testing::AssertionResult runsInOrder(const std::vector<std::string>& recorded,
                                              const std::vector<std::string>& expected) {
  auto text = [&] {
    std::string s = "recorded:";
    for (const std::string& h : recorded) s += " " + h;
    return s;
  };
  if (expected.empty())
    return recorded.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << text();
  if (recorded.empty() || recorded.front() != expected.front())
    return ::testing::AssertionFailure() << text();
  std::size_t next = 0;
  for (const std::string& h : recorded)
    if (next < expected.size() && h == expected[next]) ++next;
  if (next != expected.size())
    return ::testing::AssertionFailure() << "missing " << expected[next] << " in order; " << text();
  // The first handler runs as often as listed (a callback heard twice shows).
  const std::string& h = expected.front();
  const auto want = std::count(expected.begin(), expected.end(), h);
  const auto got = std::count(recorded.begin(), recorded.end(), h);
  if (want != got) return ::testing::AssertionFailure() << h << " ran " << got << " times; " << text();
  return ::testing::AssertionSuccess();
}

class HandlerRecordFixture : public ::testing::Test {
 protected:
  using Sm = Corvex::BgpConfigSm;

  void SetUp() override {
    Rib::daemonReset();
    Rib::transcript().clear();
    Vyr::traceLevelIs("Rib::Bgp", 8);
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { record(r); });
    ipStatus = Vyr::make<Ip::Status>("ipStatus");
    ip6Status = Vyr::make<Ip6::Status>("ip6Status");
    defaultVrfConfig = Vyr::make<Routing::Bgp::Config>("default");
    config = Vyr::make<Routing::Bgp::Config>("red");
    routingStatus = Vyr::make<Routing::RoutingInfo>("routingStatus");
    routing6Status = Vyr::make<Routing6::RoutingInfo>("routing6Status");
    routingHwStatus = Vyr::make<Routing::Hardware::Status>("routingHwStatus");
    allVrfStatusLocal = Vyr::make<Ip::AllVrfStatusLocal>("allVrfStatusLocal");
    allVrfNuvStatusLocal = Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal");
    routingConfig = Vyr::make<Routing::Config>("routingConfig");
    routing6Config = Vyr::make<Routing6::Config>("routing6Config");
    bgpProfileDir = Vyr::make<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir");
    defaultBgpProfile = Vyr::make<Maintenance::Profile::DefaultProfile>("defaultBgpProfile");
    bgpExportConfig = Vyr::make<Routing::Bgp::BgpExportConfig>("bgpExportConfig");
    aclConfig = Vyr::make<Acl::Config>("aclConfig");
    aclHwConfig = Vyr::make<Acl::HwConfig>("aclHwConfig");
    aclStatus = Vyr::make<Acl::Status>("aclStatus");
    aclStatusDpDir = Vyr::make<Vyr::Dir>("aclStatusDpDir");
    asnConfig = Vyr::make<Routing::AsnConfig>("asnConfig");
    build();
  }

  void TearDown() override {
    hook = nullptr;
    sm = nullptr;
    Vyr::traceSinkIs(nullptr);
    Vyr::traceLevelIs("*", -1);
    Vyr::activityManager()->reset();
  }

  // A new instance on the current inputs (null ones absent); the record
  // starts empty after construction.
  void build() {
    sm = nullptr;
    sm = Sm::BgpConfigSmIs(vrfName, ipStatus, ip6Status, defaultVrfConfig, config, routingStatus,
                           routing6Status, routingHwStatus, allVrfStatusLocal, allVrfNuvStatusLocal, nullptr,
                           routingConfig, routing6Config, bgpProfileDir, defaultBgpProfile, bgpExportConfig,
                           aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, asnConfig);
    clear();
  }

  // The instance as if it ran with an AS: its real configuration is the VRF's
  // own, so that the handlers that need one write their traces.
  void running() {
    sm->realConfigIs(config);
    clear();
  }

  void clear() { invocations.clear(); }

  std::vector<std::string> handlers() const {
    std::vector<std::string> out;
    for (const Invocation& i : invocations) out.push_back(i.handler);
    return out;
  }

  static Vyr::Ptr<Routing::Bgp::PeerConfig> neighbor(const char* key) {
    return Vyr::make<Routing::Bgp::PeerConfig>(Routing::Bgp::PeerConfigKey::fromString(key));
  }

  L3::VrfName vrfName = "red";
  Vyr::Ptr<Ip::Status> ipStatus;
  Vyr::Ptr<Ip6::Status> ip6Status;
  Vyr::Ptr<Routing::Bgp::Config> defaultVrfConfig;
  Vyr::Ptr<Routing::Bgp::Config> config;
  Vyr::Ptr<Routing::RoutingInfo> routingStatus;
  Vyr::Ptr<Routing6::RoutingInfo> routing6Status;
  Vyr::Ptr<Routing::Hardware::Status> routingHwStatus;
  Vyr::Ptr<Ip::AllVrfStatusLocal> allVrfStatusLocal;
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal;
  Vyr::Ptr<Routing::Config> routingConfig;
  Vyr::Ptr<Routing6::Config> routing6Config;
  Vyr::Ptr<BgpMaintenanceProfile::ConfigDir> bgpProfileDir;
  Vyr::Ptr<Maintenance::Profile::DefaultProfile> defaultBgpProfile;
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig;
  Vyr::Ptr<Acl::Config> aclConfig;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig;
  Vyr::Ptr<Acl::Status> aclStatus;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir;
  Vyr::Ptr<Routing::AsnConfig> asnConfig;

  Vyr::Ptr<Sm> sm;
  std::vector<Invocation> invocations;
  // Called with each new invocation as it is recorded.
  std::function<void(const Invocation&)> hook;

 private:
  void record(const Vyr::TraceRecord& r) {
    static const std::string prefix = "Corvex::BgpConfigSm::";
    if (r.function.rfind(prefix + "handle", 0) != 0) return;
    bool prefixed = false;
    Invocation i{r.function.substr(prefix.size()), traceMessage(r.text, prefixed)};
    // The two missing-policy handlers trace only through their shared body,
    // whose message ends with the operation, named as the handler.
    if (i.handler == "handleMissingPolicyAction") i.handler = "handle" + r.text.substr(r.text.rfind(' ') + 1);
    const bool entry = prefixed && i.message.rfind("for VRF ", 0) == 0;
    if (!entry && !invocations.empty() && invocations.back().handler == i.handler) return;
    invocations.push_back(i);
    if (hook) hook(invocations.back());
  }
};

}  // namespace CorvexTest
