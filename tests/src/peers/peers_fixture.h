// A BGP instance of the VRF "red" (its own configuration `red`, the default
// VRF's configuration `dflt` beside it, where peer groups are defined, the
// daemon relay enabled for "red") or of the default VRF (`dflt` is then its
// own configuration too), with the plug-in's trace lines recorded.
//
// The per-neighbor reactor is a placeholder in this tree: it sends nothing
// and records nothing when it is made. createdWith() sets what the real one
// records when it creates the peer, so that a gate run afterwards compares
// against it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "model/routing_bgp.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "vyr/clock.h"
#include "vyr/trace.h"

namespace CorvexTest {

class PeersFixture : public ::testing::Test {
 protected:
  using Sm = Corvex::BgpConfigSm;
  using Key = Routing::Bgp::PeerConfigKey;
  using PeerConfig = Routing::Bgp::PeerConfig;
  using Strings = std::vector<std::string>;

  struct Trace {
    int level;
    std::string function;      // without "Corvex::BgpConfigSm::": "VyrNeighborAsConfig::handleAsNumber"
    std::string message;       // after the prefix "Corvex:LINE:FUNCTION OBJECT "
    std::size_t transcriptAt;  // daemon lines written before it
    std::size_t queuedAt;      // TTL-security requests queued before it
  };

  // Every TTL-security request queued into the instance's backlog, as
  // "ADDR/LEN ttl=N noTtl=B create=B dynamic=B".
  class BacklogRecorder : public Routing::Bgp::TtlSecurityConfigBacklog::NotifieeConst {
   public:
    void onBacklog(const Kavel::IpGenAddrWithMask& key) override {
      const auto backlog = notifier();
      if (!backlog || !backlog->backlogContains(key)) return;
      const Routing::Bgp::TtlSecurityConfig r = backlog->backlog(key);
      queued.push_back(key.stringValue() + " ttl=" + std::to_string(r.ttl) +
                       " noTtl=" + std::to_string(r.noTtl) + " create=" + std::to_string(r.create) +
                       " dynamic=" + std::to_string(r.dynamic));
    }
    Strings queued;
  };

  void SetUp() override {
    Rib::daemonReset();
    Rib::transcript().clear();
    Vyr::activityManager()->reset();
    Vyr::traceLevelIs("Rib::Bgp", 8);
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { record(r); });
    routingStatus->routingIs(true);
    routing6Status->routingIs(true);
    relay->vrfIs(L3::VrfName("red"))->enabledIs(true);
    red->asNumberIs(65000);
    dflt->asNumberIs(65000);
  }

  void TearDown() override {
    sm = nullptr;
    Vyr::traceSinkIs(nullptr);
    Vyr::traceLevelIs("*", -1);
    Vyr::activityManager()->reset();
  }

  // A new instance of the VRF "red"; traces and transcript start empty
  // unless `keep`: then what its construction did is kept.
  void build(bool keep = false) { make("red", red, keep); }
  // The default VRF's instance, on `dflt`.
  void buildDefault(bool keep = false) { make("default", dflt, keep); }

  void clear() {
    traces.clear();
    Rib::transcript().clear();
    backlog->queued.clear();
  }

  static Key key(const char* text) { return Key::fromString(text); }

  // A configuration not yet in any collection: set it up, then insert it
  // with one notification.
  static Vyr::Ptr<PeerConfig> peer(const char* keyText, uint32_t as = 0,
                                   const Vyr::Ptr<PeerConfig>& group = nullptr) {
    auto config = Vyr::make<PeerConfig>(key(keyText));
    if (as != 0) {
      config->asNumberIs(as);
      config->asNumberPresentIs(true);
    }
    if (group) config->peerGroupAttrIs(group);
    return config;
  }

  // What the per-neighbor reactor records when it creates the peer.
  void createdWith(const char* keyText, uint32_t as) {
    const auto reactor = sm->vyrNeighborConfig(key(keyText));
    ASSERT_TRUE(reactor) << keyText << " is not a peer";
    reactor->asNumberInUseIs(as);
    reactor->peerGroupConfigInUseIs(sm->vyrNeighborAsConfig(key(keyText))->peerGroupConfig());
  }

  // The messages of the fixed decision traces of the peer-set code, in order.
  Strings decisions() const {
    Strings out;
    for (const Trace& t : traces)
      if (isDecision(t)) out.push_back(t.message);
    return out;
  }

  // The daemon lines written before the first trace with `message`.
  Strings transcriptBefore(const std::string& message) const {
    const Strings& lines = Rib::transcript().lines();
    for (const Trace& t : traces)
      if (t.message == message) return Strings(lines.begin(), lines.begin() + t.transcriptAt);
    ADD_FAILURE() << "no trace " << message;
    return lines;
  }

  // The TTL-security requests queued before the first trace with `message`.
  Strings queuedBefore(const std::string& message) const {
    for (const Trace& t : traces)
      if (t.message == message) return Strings(backlog->queued.begin(), backlog->queued.begin() + t.queuedAt);
    ADD_FAILURE() << "no trace " << message;
    return backlog->queued;
  }

  // The messages that `function` (e.g. "handleNeighborConfig") wrote.
  Strings messagesOf(const std::string& function) const {
    Strings out;
    for (const Trace& t : traces)
      if (t.function == function) out.push_back(t.message);
    return out;
  }

  bool tracedAt(int level, const std::string& fragment) const {
    for (const Trace& t : traces)
      if (t.level == level && t.message.find(fragment) != std::string::npos) return true;
    return false;
  }

  static Strings transcript() { return Rib::transcript().lines(); }

  // The daemon lines of `lines` (by default all) whose operation is `name`.
  static Strings execs(const std::string& name, const Strings& lines = Rib::transcript().lines()) {
    Strings out;
    for (const std::string& line : lines)
      if (line.rfind("exec " + name + " ", 0) == 0) out.push_back(line);
    return out;
  }

  Vyr::Ptr<Routing::Bgp::Config> dflt = Vyr::make<Routing::Bgp::Config>("default");
  Vyr::Ptr<Routing::Bgp::Config> red = Vyr::make<Routing::Bgp::Config>("red");
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> relay = Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("relay");
  Vyr::Ptr<Routing::RoutingInfo> routingStatus = Vyr::make<Routing::RoutingInfo>("routingStatus");
  Vyr::Ptr<Routing6::RoutingInfo> routing6Status = Vyr::make<Routing6::RoutingInfo>("routing6Status");

  Vyr::Ptr<Sm> sm;
  std::vector<Trace> traces;
  Vyr::Ptr<BacklogRecorder> backlog = Vyr::make<BacklogRecorder>();

 private:
  static bool isDecision(const Trace& t) {
    static const char* const functions[] = {
        "VyrNeighborAsConfig::", "VyrDefaultNeighborAsConfig::", "VyrListenRange::",
        "handleNeighborConfig",  "handleDefaultNeighborConfig",  "handleListenRange"};
    static const char* const kinds[] = {"ADDING ", "DELETING ", "REMOVING ", "adding dynamic peer-group"};
    bool ours = false;
    for (const char* f : functions) ours = ours || t.function.rfind(f, 0) == 0;
    if (!ours) return false;
    for (const char* kind : kinds)
      if (t.message.rfind(kind, 0) == 0) return true;
    return false;
  }

  void make(const char* vrf, const Vyr::Ptr<Routing::Bgp::Config>& own, bool keep) {
    sm = nullptr;
    clear();
    sm = Sm::BgpConfigSmIs(
        L3::VrfName(vrf), Vyr::make<Ip::Status>("ipStatus"), Vyr::make<Ip6::Status>("ip6Status"), dflt, own,
        routingStatus, routing6Status, Vyr::make<Routing::Hardware::Status>("hw"),
        Vyr::make<Ip::AllVrfStatusLocal>("allVrfStatus"), relay, nullptr, Vyr::make<Routing::Config>("rc"),
        Vyr::make<Routing6::Config>("rc6"), Vyr::make<BgpMaintenanceProfile::ConfigDir>("profiles"),
        Vyr::make<Maintenance::Profile::DefaultProfile>("defaultProfile"),
        Vyr::make<Routing::Bgp::BgpExportConfig>("export"), Vyr::make<Acl::Config>("acl"),
        Vyr::make<Acl::HwConfig>("aclHw"), Vyr::make<Acl::Status>("aclStatus"),
        Vyr::make<Vyr::Dir>("aclStatusDp"), Vyr::make<Routing::AsnConfig>("asn"));
    backlog->notifierIs(sm->bgpTtlSecConfigBacklog());
    if (!keep) clear();
  }

  void record(const Vyr::TraceRecord& r) {
    static const std::string ours = "Corvex::BgpConfigSm::";
    Trace t{r.level, r.function, r.text, Rib::transcript().lines().size(), backlog->queued.size()};
    if (t.function.rfind(ours, 0) == 0) t.function = t.function.substr(ours.size());
    if (r.text.rfind("Corvex:", 0) == 0) {
      const std::size_t first = r.text.find(' ');
      const std::size_t second = first == std::string::npos ? first : r.text.find(' ', first + 1);
      t.message = second == std::string::npos ? std::string() : r.text.substr(second + 1);
    }
    traces.push_back(t);
  }
};

}  // namespace CorvexTest
