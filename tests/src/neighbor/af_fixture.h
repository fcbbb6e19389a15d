// The instance of VRF "red" (its own configuration `own`, AS 65001) beside
// the default VRF's configuration (`config`, where peer groups are defined),
// into which a test brings neighbors and groups the way the configuration
// does: a neighbor is a member of red's neighbor collection and becomes a
// peer through its remote-AS gate; a group becomes a peer when a member joins
// it (static) or a listen range of red names it (dynamic). The transcript
// starts empty after SetUp.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "instance/bgp_config_sm.h"
#include "rib/transcript.h"
#include "transcript_queries.h"
#include "vyr/trace.h"

namespace CorvexTest {

// A flag of a peer's configuration from a table's number: -1 not present,
// 0 or 1 present with false or true.
inline void setFlag(Routing::Bgp::PeerConfig& p, int v, void (Routing::Bgp::PeerConfig::*set)(bool),
                    void (Routing::Bgp::PeerConfig::*present)(bool)) {
  if (v < 0) return;
  (p.*set)(v != 0);
  (p.*present)(true);
}

class AfFixture : public InstanceInputsFixture, protected TranscriptQueries {
 protected:
  using Sm = Corvex::BgpConfigSm;
  using R = Sm::VyrNeighborConfig;
  using Key = Routing::Bgp::PeerConfigKey;
  using PeerConfig = Routing::Bgp::PeerConfig;
  using Config = Routing::Bgp::Config;
  using Strings = std::vector<std::string>;

  void SetUp() override {
    InstanceInputsFixture::SetUp();
    relay->vrfIs(L3::VrfName("red"))->enabledIs(true);
    own->asNumberIs(65001);
    instance = build("red", own, relay);
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { traces.push_back(r.text); });
    Vyr::traceLevelIs("Rib::Bgp", 8);
    lines();
  }

  // A neighbor (or, with "group:NAME", a peer group) with its remote AS, not
  // yet configured anywhere.
  static Vyr::Ptr<PeerConfig> peer(const std::string& key, uint32_t remoteAs = 65002) {
    auto p = Vyr::make<PeerConfig>(Key::fromString(key));
    p->asNumberIs(Kavel::AutonomousSystem(remoteAs));
    p->asNumberPresentIs(true);
    return p;
  }
  // Configured in red (a neighbor) or in the default VRF (a group).
  void configure(const Vyr::Ptr<PeerConfig>& p) {
    (p->key().kind() == Routing::Bgp::peerGroup ? config : own)->neighborConfigIs(p);
  }
  // A neighbor of red that is a member of `group` (already configured).
  Vyr::Ptr<PeerConfig> member(const std::string& key, const Vyr::Ptr<PeerConfig>& group) {
    auto p = Vyr::make<PeerConfig>(Key::fromString(key));
    p->peerGroupAttrIs(group);
    configure(p);
    return p;
  }
  // A listen range of red naming `group`: the group becomes dynamic.
  void listenRange(const Vyr::Ptr<PeerConfig>& group, const char* prefix = "10.9.0.0/16") {
    own->listenRangeIs(group->key().name())
        ->prefixListIs(Kavel::IpGenPrefix::fromString(prefix), Routing::Bgp::PeerSpecifier{true, 65010, ""});
  }
  // The peers a router-level re-run must reach: neighbor 10.0.0.1 of red and
  // group G2, dynamic through a listen range of red though red's neighbor
  // collection does not hold it. The transcript is taken.
  void neighborAndDynamicGroup() {
    const auto g2 = peer("group:G2", 65020);
    configure(g2);
    configure(peer("10.0.0.1"));
    listenRange(g2);
    lines();
  }
  Vyr::Ptr<R> reactor(const std::string& key) const {
    return instance->vyrNeighborConfig(Key::fromString(key));
  }

  // The path of a peer of red in the transcript's form.
  static std::string path(const std::string& key, const std::string& more = "") {
    const Key k = Key::fromString(key);
    std::string element;
    if (k.kind() == Routing::Bgp::peerGroup) {
      element = "str:2307=\"" + k.name() + "\"";
    } else if (k.kind() == Routing::Bgp::peerIpv6) {
      element = "ip6:2314=" + key;
    } else {
      element = "ip4:2314=" + key;
    }
    return "[/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304 " + element + more + "]";
  }
  static std::string instancePath() { return "[/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304]"; }
  // "exec NAME PATH VALUES".
  static std::string exec(const std::string& name, const std::string& key, const std::string& values) {
    return "exec " + name + " " + path(key) + " " + values;
  }

  // The transcript since the last call (cleared), and the traces too.
  Strings lines() {
    Strings out = Rib::transcript().lines();
    Rib::transcript().clear();
    lastTraces = std::exchange(traces, {});
    return out;
  }
  // The values of the last exec line of `name` on `key`'s path whose values
  // begin with `tag` ("" when none): "afV6Uni" carries two activations.
  static std::string lastOf(const Strings& lines, const std::string& name, const std::string& key,
                            const std::string& tag = "") {
    std::string found;
    const std::string head = "exec " + name + " " + path(key) + " " + tag;
    for (const std::string& line : lines)
      if (line.rfind(head, 0) == 0) found = line.substr(head.size() - tag.size());
    return found;
  }
  // Red's instance built anew while neither VRF has an AS.
  void withoutAs() {
    own->asNumberIs(0);
    config->asNumberIs(0);
    instance = build("red", own, relay);
    lines();
  }
  // Whether a trace text ends with `tail`.
  bool traced(const std::string& tail) const { return anyEndsWith(lastTraces, tail); }

  // The traces with the model's namespace taken out: a signature-form trace
  // spells an argument type as the compiler does (qualified, or as written).
  Strings unqualifiedTraces() const {
    static const std::string ns = "Routing::Bgp::";
    Strings out;
    for (std::string t : lastTraces) {
      for (std::size_t at = t.find(ns); at != std::string::npos; at = t.find(ns, at)) t.erase(at, ns.size());
      out.push_back(std::move(t));
    }
    return out;
  }
  // Whether an unqualified trace text ends with `tail`.
  bool tracedUnqualified(const std::string& tail) const { return anyEndsWith(unqualifiedTraces(), tail); }
  static bool anyEndsWith(const Strings& texts, const std::string& tail) {
    for (const std::string& t : texts)
      if (t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  }

  Vyr::Ptr<Config> own = Vyr::make<Config>("red");
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> relay = Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("relay");
  Strings traces;
  Strings lastTraces;
};

}  // namespace CorvexTest
