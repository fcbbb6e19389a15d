// The listen port of VRF red's instance and the TTL-security service ACL that
// follows it. The port is red's own, else the default VRF's; 0 is not set.
// With no port or 179 every peer's TTL-security request is queued again
// (the service ACL is rebuilt from them); with another port the service ACL
// is removed. The same port decides whether the backlog takes a request, so
// the two never disagree.
//
// Red has an IPv4 neighbor with TTL security, an IPv6 neighbor without, a
// member of the default VRF's static group S (TTL security on the group) and
// the default VRF's group G made dynamic by a listen range of red.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "transport/bgp_ttl_sec_acl_sm.h"

namespace {

using CorvexTest::InstanceInputsFixture;
using Key = Routing::Bgp::PeerConfigKey;
using PeerConfig = Routing::Bgp::PeerConfig;
using Strings = std::vector<std::string>;

const std::string redPath = R"([/7936 str:7937="red" str:7938="red" /7940 /2304)";

// Red's service ACL removal as the ACL interface sees it: both ACLs removed.
const std::string aclHandles = R"("aclConfig" null "aclHwConfig" "aclStatus" "aclStatusDpDir")";
const std::vector<std::string> redServiceAclRemoval = {
    R"(acl "bgp-ttl-security-ip-red" ApiSmIs 0 0 1 )" + aclHandles, R"(acl "bgp-ttl-security-ip-red" remove)",
    R"(acl "bgp-ttl-security-ipv6-red" ApiSmIs 1 0 1 )" + aclHandles,
    R"(acl "bgp-ttl-security-ipv6-red" remove)"};

// The removal, then the lines given.
std::vector<std::string> afterRemoval(std::vector<std::string> lines) {
  std::vector<std::string> out = redServiceAclRemoval;
  out.insert(out.end(), lines.begin(), lines.end());
  return out;
}

// The requests the backlog holds, as "ADDR/LEN ttl=N noTtl=B create=B dynamic=B".
Strings requests(const Routing::Bgp::TtlSecurityConfigBacklog& backlog) {
  Strings out;
  for (const auto& [key, r] : backlog.backlogColl())
    out.push_back(key.stringValue() + " ttl=" + std::to_string(r.ttl) + " noTtl=" + std::to_string(r.noTtl) +
                  " create=" + std::to_string(r.create) + " dynamic=" + std::to_string(r.dynamic));
  std::sort(out.begin(), out.end());
  return out;
}

// Every request of red's peers: the neighbors' by their addresses, the
// dynamic group's by its listen-range prefix; the static group has none of
// its own.
const Strings everyPeersRequest = {
    "10.1.0.1/32 ttl=2 noTtl=0 create=1 dynamic=0",
    "10.1.0.3/32 ttl=3 noTtl=0 create=1 dynamic=0",
    "10.9.0.0/16 ttl=0 noTtl=1 create=1 dynamic=1",
    "2001:db8::1/128 ttl=0 noTtl=1 create=1 dynamic=0",
};

class ListenPortTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    // The default VRF's groups: S with TTL security, G for red's listen range.
    const auto s = Vyr::make<PeerConfig>(Key::peerGroupKey("S"));
    s->asNumberIs(Kavel::AutonomousSystem(65003));
    s->asNumberPresentIs(true);
    s->bgpTtlSecMaxHopIs(3);
    s->bgpTtlSecMaxHopPresentIs(true);
    config->neighborConfigIs(s);
    config->neighborConfigIs(Vyr::make<PeerConfig>(Key::peerGroupKey("G")));

    red->asNumberIs(65001);
    const auto v4 = neighbor("10.1.0.1");
    v4->bgpTtlSecMaxHopIs(2);
    v4->bgpTtlSecMaxHopPresentIs(true);
    red->neighborConfigIs(v4);
    red->neighborConfigIs(neighbor("2001:db8::1"));
    const auto member = Vyr::make<PeerConfig>(Key::fromString("10.1.0.3"));
    member->peerGroupAttrIs(s);
    red->neighborConfigIs(member);
    red->listenRangeIs("G")->prefixListIs(Kavel::IpGenPrefix::fromString("10.9.0.0/16"),
                                          Routing::Bgp::PeerSpecifier{true, 65010, ""});

    instance = build("red", red, nullptr);
    ASSERT_EQ(instance->peerConfigSize(), 5u);  // two neighbors, the member, S and G
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { functions.push_back(r.function); });
    Vyr::traceLevelIs("Rib::Bgp", 8);
    clear();
  }

  static Vyr::Ptr<PeerConfig> neighbor(const char* key) {
    auto peer = Vyr::make<PeerConfig>(Key::fromString(key));
    peer->asNumberIs(Kavel::AutonomousSystem(65002));
    peer->asNumberPresentIs(true);
    return peer;
  }

  // Forgets the transcript, the traces and the queued requests so far.
  void clear() {
    taken();
    functions.clear();
    instance->bgpTtlSecConfigBacklog()->backlogDelAll();
  }

  bool serviceAclRemoved() const {
    return std::count(functions.begin(), functions.end(), "Corvex::BgpTtlSecAclSm::removeServiceAcl") > 0;
  }

  Strings queued() const { return requests(*instance->bgpTtlSecConfigBacklog()); }

  // The names of the exec lines, in order.
  static Strings execNames(const Strings& lines) {
    Strings out;
    for (const std::string& line : lines)
      if (line.rfind("exec ", 0) == 0) out.push_back(line.substr(5, line.find(" [") - 5));
    return out;
  }

  Vyr::Ptr<Routing::Bgp::Config> red = Vyr::make<Routing::Bgp::Config>("red");
  Strings functions;
};

// --- The port decides -------------------------------------------------------------

struct PortCase {
  uint32_t own;
  uint32_t defaultVrf;
  const char* sent;  // the value of "BgpListenPort"
  bool restored;     // every peer's request queued again; else the service ACL removed
};

class ListenPortCaseTest : public ListenPortTest, public testing::WithParamInterface<PortCase> {};

TEST_P(ListenPortCaseTest, RestoresOrRemovesTheServiceAclThenSendsThePort) {
  const PortCase& c = GetParam();
  config->listenPortIs(c.defaultVrf);
  red->listenPortIs(c.own);
  clear();

  instance->handleListenPort();

  const Strings lines = taken();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "exec BgpListenPort " + redPath + "] " + c.sent);
  EXPECT_EQ(lines.back(), "commit");
  EXPECT_EQ(serviceAclRemoved(), !c.restored);
  if (c.restored) {
    // Each peer's own operation, executed and committed before the port.
    const Strings names = execNames(lines);
    EXPECT_EQ(std::count(names.begin(), names.end(), "BgpTtlSecMaxHop"), 5)  // the member twice
        << testing::PrintToString(lines);
    EXPECT_EQ(names.back(), "BgpListenPort");
    EXPECT_EQ(queued(), everyPeersRequest);
  } else {
    EXPECT_EQ(lines, afterRemoval({lines[lines.size() - 2], lines.back()}));
    EXPECT_EQ(queued(), Strings{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, ListenPortCaseTest,
    testing::Values(PortCase{0, 0, "reset:68", true}, PortCase{179, 0, "u32:68=179", true},
                    PortCase{0, 179, "u32:68=179", true}, PortCase{179, 1179, "u32:68=179", true},
                    PortCase{1179, 0, "u32:68=1179", false}, PortCase{0, 1179, "u32:68=1179", false},
                    PortCase{2000, 179, "u32:68=2000", false}),
    [](const testing::TestParamInfo<PortCase>& info) {
      return "Own" + std::to_string(info.param.own) + "Default" + std::to_string(info.param.defaultVrf);
    });

// Red inherits 1179: the service ACL is removed, and the backlog writer goes
// by the same port, so a peer's later request is not queued to rebuild it.
TEST_F(ListenPortTest, InheritedOtherPortRemovesTheServiceAclAndTheBacklogAgrees) {
  config->listenPortIs(1179);
  EXPECT_TRUE(serviceAclRemoved());
  EXPECT_TRUE(contains(taken(), "exec BgpListenPort " + redPath + "] u32:68=1179"));
  clear();

  red->neighborConfig(Key::fromString("10.1.0.1"))->bgpTtlSecMaxHopIs(4);

  EXPECT_EQ(queued(), Strings{});
  EXPECT_FALSE(serviceAclRemoved());
}

// From 179 to 2000 and back: removed and 2000 sent, then every request queued
// again and 179 sent.
TEST_F(ListenPortTest, OtherPortAndBackRemovesThenRebuilds) {
  red->listenPortIs(179);
  clear();

  red->listenPortIs(2000);
  EXPECT_TRUE(serviceAclRemoved());
  EXPECT_EQ(taken(), afterRemoval({"exec BgpListenPort " + redPath + "] u32:68=2000", "commit"}));
  EXPECT_EQ(queued(), Strings{});
  clear();

  red->listenPortIs(179);
  EXPECT_FALSE(serviceAclRemoved());
  EXPECT_EQ(queued(), everyPeersRequest);
  const Strings lines = taken();
  EXPECT_EQ(Strings(lines.end() - 2, lines.end()),
            Strings({"exec BgpListenPort " + redPath + "] u32:68=179", "commit"}));
}

// Red's own port stands; a change of the default VRF's sends it again, with
// its service ACL handling again.
TEST_F(ListenPortTest, DefaultVrfPortChangeSendsTheOwnPortAgain) {
  red->listenPortIs(2000);
  clear();
  config->listenPortIs(179);
  EXPECT_TRUE(serviceAclRemoved());
  EXPECT_EQ(taken(), afterRemoval({"exec BgpListenPort " + redPath + "] u32:68=2000", "commit"}));
  clear();

  red->listenPortIs(179);
  clear();
  config->listenPortIs(1179);
  EXPECT_FALSE(serviceAclRemoved());
  EXPECT_EQ(queued(), everyPeersRequest);
  EXPECT_TRUE(contains(taken(), "exec BgpListenPort " + redPath + "] u32:68=179"));
}

// --- The rebuild --------------------------------------------------------------------

TEST_F(ListenPortTest, RebuildTracesItsSignatureAndRunsEveryPeersTtlSecurityHandler) {
  instance->restoreServiceAclRules();

  ASSERT_FALSE(functions.empty());
  EXPECT_EQ(functions.front(), "Corvex::BgpConfigSm::restoreServiceAclRules");
  std::set<std::string> paths;
  Strings names;
  for (const std::string& line : taken()) {
    if (line.rfind("exec ", 0) != 0) continue;
    names.push_back(line.substr(5, line.find(" [") - 5));
    paths.insert(line.substr(line.find(" [") + 1, line.find(']') - line.find(" [")));
  }
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>{"BgpTtlSecMaxHop"});
  EXPECT_EQ(paths,
            (std::set<std::string>{redPath + " ip4:2314=10.1.0.1]", redPath + " ip4:2314=10.1.0.3]",
                                   redPath + " ip6:2314=2001:db8::1]", redPath + R"( str:2307="G"])"}));
  EXPECT_EQ(queued(), everyPeersRequest);
}

// A peer-set entry whose per-neighbor reactor is gone is passed over.
TEST_F(ListenPortTest, RebuildSkipsAnEntryWithoutReactor) {
  instance->neighborConfigDel(Key::fromString("10.1.0.1"));
  ASSERT_TRUE(instance->peerConfig(Key::fromString("10.1.0.1")));
  clear();

  instance->restoreServiceAclRules();

  for (const std::string& line : taken()) EXPECT_EQ(line.find("10.1.0.1"), std::string::npos) << line;
  const Strings q = queued();
  EXPECT_EQ(
      std::count_if(q.begin(), q.end(), [](const std::string& r) { return r.starts_with("10.1.0.1/"); }), 0);
  EXPECT_EQ(q.size(), everyPeersRequest.size() - 1);
}

// --- Without an AS or an ACL state machine ----------------------------------------

TEST_F(ListenPortTest, WithoutAnAsNothingHappensAlsoToTheServiceAcl) {
  instance = nullptr;
  red->asNumberIs(0);
  instance = build("red", red, nullptr);
  ASSERT_FALSE(instance->realConfig());
  clear();

  for (uint32_t port : {2000u, 179u, 0u}) {
    red->listenPortIs(port);
    instance->handleListenPort();
  }

  EXPECT_EQ(taken(), Strings{});
  EXPECT_EQ(functions, Strings{});
  EXPECT_EQ(queued(), Strings{});
}

TEST_F(ListenPortTest, WithoutAnAclStateMachineThePortIsStillSent) {
  instance->bgpTtlSecAclSmDel();
  functions.clear();
  taken();  // the state machine's own removal as it goes

  red->listenPortIs(2000);

  EXPECT_FALSE(serviceAclRemoved());
  EXPECT_EQ(taken(), Strings({"exec BgpListenPort " + redPath + "] u32:68=2000", "commit"}));
}

TEST_F(ListenPortTest, EntryTraceNamesTheVrf) {
  Strings texts;
  Vyr::traceSinkIs([&texts](const Vyr::TraceRecord& r) {
    if (r.function == "Corvex::BgpConfigSm::handleListenPort") texts.push_back(r.text);
  });

  instance->handleListenPort();

  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].ends_with(" for VRF red")) << texts[0];
}

}  // namespace
