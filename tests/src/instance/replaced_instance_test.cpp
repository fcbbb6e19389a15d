// An instance that its owner has replaced by a rebuilt one speaks for its VRF
// no more: releasing it sends nothing to the daemon or the ACL interface, so
// the daemon keeps what the new instance has just built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../root/root_fixture.h"
#include "acl/api.h"
#include "instance_inputs_fixture.h"
#include "rib/daemon.h"
#include "transport/bgp_ttl_sec_acl_sm.h"
#include "vyr/clock.h"

namespace {

using CorvexTest::InstanceInputsFixture;
using CorvexTest::RootFixture;

const std::string removeServiceAclTrace = "void Corvex::BgpTtlSecAclSm::removeServiceAcl()for VRF default";

class ReleaseTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    config->asNumberIs(65000);
    instance = buildDefault();
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { traces.push_back(r.text); });
    Vyr::traceLevelIs("Rib::Bgp", 8);
    Rib::transcript().clear();
  }
  std::vector<std::string> traces;
};

TEST_F(ReleaseTest, ReplacedInstanceNoLongerSpeaksForItsVrf) {
  EXPECT_TRUE(instance->vrfNuvStatusEnabled());
  instance->replacedIs(true);
  EXPECT_FALSE(instance->vrfNuvStatusEnabled());
}

TEST_F(ReleaseTest, ReplacedInstanceLeavesTheServiceAclsOnRelease) {
  instance->replacedIs(true);
  instance = nullptr;
  EXPECT_EQ(Rib::transcript().lines(), std::vector<std::string>());
  EXPECT_TRUE(contains(traces, "void Corvex::BgpTtlSecAclSm::handleDestruction()"));
  EXPECT_FALSE(contains(traces, removeServiceAclTrace));
}

TEST_F(ReleaseTest, InstanceReleasedByItsOwnerRemovesTheServiceAcls) {
  instance = nullptr;
  EXPECT_TRUE(contains(traces, removeServiceAclTrace));
}

// Through the root: an input of the running default VRF changes to another
// entity (here: withdrawn, which ip6Status may be), so the root builds a new
// instance while the old one still exists and then releases the old one.
class RootReplacementTest : public RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    input<Routing::Bgp::Config>("config")->asNumberIs(65000);
    input<Routing::Bgp::Config>("config")->routerIdIs(Kavel::IpAddr::fromString("10.0.0.1"));
    wireAllBut({});
  }
};

TEST_F(RootReplacementTest, ReleaseOfTheReplacedInstanceSendsNothing) {
  Vyr::Ptr<Corvex::BgpConfigSm> old = root->bgpConfigSm();
  ASSERT_TRUE(old);

  unwire("ip6Status");

  ASSERT_TRUE(root->bgpConfigSm());
  EXPECT_NE(root->bgpConfigSm(), old);
  EXPECT_TRUE(old->replaced());
  EXPECT_FALSE(root->bgpConfigSm()->replaced());
  Rib::transcript().clear();
  old = nullptr;  // our reference was the last one
  EXPECT_EQ(Rib::transcript().lines(), std::vector<std::string>());
}

TEST_F(RootReplacementTest, DaemonTreeIsThatOfAFreshBootWithTheSameState) {
  unwire("ip6Status");
  wire("ip6Status");
  const std::vector<std::string> replaced = Rib::daemonTreeLines();

  // A fresh boot with the same state.
  Corvex::bgpRoot = nullptr;
  root = nullptr;
  Rib::daemonReset();
  root = Corvex::rootFactory("bgp");
  wireAllBut({});
  EXPECT_EQ(replaced, Rib::daemonTreeLines());
}

// What a rebuild leaves must be what a start with the same configuration
// leaves, in all that the plug-in writes: here a neighbor with TTL security
// and both neighbors taking their local address from Loopback0, which has an
// address in each family. The configuration is there before the root is
// wired, as at an agent's start.
class RebuildWrittenStateTest : public RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    auto config = input<Routing::Bgp::Config>("config");
    config->asNumberIs(65000);
    config->routerIdIs(Kavel::IpAddr::fromString("10.0.0.1"));
    const Kavel::IntfId loopback("Loopback0");
    for (const char* key : {"10.0.0.2", "2001:db8::2"}) {
      auto peer = Vyr::make<Routing::Bgp::PeerConfig>(Routing::Bgp::PeerConfigKey::fromString(key));
      peer->asNumberIs(65001);
      peer->asNumberPresentIs(true);
      peer->updateSrcIntfIs(loopback);
      peer->updateSrcIntfPresentIs(true);
      if (std::string(key) == "10.0.0.2") {
        peer->bgpTtlSecMaxHopIs(2);
        peer->bgpTtlSecMaxHopPresentIs(true);
      }
      config->neighborConfigIs(peer);
    }
    auto ip = Vyr::make<Ip::IpIntfStatus>(loopback);
    ip->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.1/32"));
    input<Ip::Status>("ipStatus")->ipIntfStatusIs(ip);
    auto ip6 = Vyr::make<Ip6::IntfStatus>(loopback);
    ip6->addrIs(Kavel::Ip6AddrWithMask::fromString("2001:db8::1/128"), true);
    input<Ip6::Status>("ip6Status")->intfIs(ip6);
    aclConfig()->cpAclTypeConfigIs(Acl::AclType::ipv4);
    aclConfig()->cpAclTypeConfigIs(Acl::AclType::ipv6);
    Vyr::activityManager()->reset();
    wireAllBut({});
    Vyr::activityManager()->advance(1);
  }

  Vyr::Ptr<Acl::Config> aclConfig() { return input<Acl::Config>("aclConfig"); }

  // The ACL names bound to the default VRF's BGP service, one per type.
  std::vector<std::string> serviceBinding() {
    std::vector<std::string> names;
    for (const Acl::AclType type : {Acl::AclType::ipv4, Acl::AclType::ipv6}) {
      const auto vrf = aclConfig()->cpAclTypeConfig(type)->serviceAcl("default");
      const auto service = vrf ? vrf->service("bgp") : nullptr;
      names.push_back(service ? std::string(service->aclName()) : "unbound");
    }
    return names;
  }

  // Everything written: the daemon's tree, the ACLs' rules and the binding.
  std::vector<std::string> written() {
    std::vector<std::string> lines = Rib::daemonTreeLines();
    for (const std::string& line : AclApi::aclLines()) lines.push_back(line);
    for (const std::string& name : serviceBinding()) lines.push_back(name);
    return lines;
  }

  static bool sendsWithdrawal(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      if (line.find("ip4:105=0.0.0.0") != std::string::npos || line.find("ip6:106=::") != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(RebuildWrittenStateTest, AStartMakesTheRulesAndTheBindingOfThePeersThere) {
  EXPECT_EQ(AclApi::aclLines(),
            std::vector<std::string>({
                R"("bgp-ttl-security-ip-default" 0 1 src=10.0.0.2/255.255.255.255 ttl=2:252)",
                R"("bgp-ttl-security-ipv6-default" 1 1 src=2001:db8::2/128)",
            }));
  EXPECT_EQ(serviceBinding(),
            std::vector<std::string>({"bgp-ttl-security-ip-default", "bgp-ttl-security-ipv6-default"}));
  EXPECT_TRUE(root->bgpConfigSm()->bgpTtlSecConfigBacklog()->backlogColl().empty());
}

TEST_F(RebuildWrittenStateTest, RebuildsLeaveWhatAStartLeaves) {
  const std::vector<std::string> started = written();
  Rib::transcript().clear();
  unwire("ip6Status");
  Vyr::activityManager()->advance(1);
  wire("ip6Status");
  Vyr::activityManager()->advance(1);
  EXPECT_FALSE(sendsWithdrawal(Rib::transcript().lines()));
  EXPECT_EQ(written(), started);
}

// Held past its replacement, the old instance's ACL state machine and
// trackers stay silent: no run, no removal, no withdrawal, also when the
// interface's address changes meanwhile.
TEST_F(RebuildWrittenStateTest, AReplacedInstanceHeldOnSendsNothing) {
  Vyr::Ptr<Corvex::BgpConfigSm> old = root->bgpConfigSm();
  unwire("ip6Status");
  ASSERT_TRUE(old->replaced());
  ASSERT_TRUE(old->bgpTtlSecAclSm()->handedOver());
  Vyr::activityManager()->advance(1);

  Rib::transcript().clear();
  input<Ip::Status>("ipStatus")
      ->ipIntfStatus(Kavel::IntfId("Loopback0"))
      ->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.5/32"));
  // The new instance's tracker alone: a changed address, not a new one.
  EXPECT_EQ(Rib::transcript().lines(),
            std::vector<std::string>(
                {"exec LocalAddress [/2304 ip4:2314=10.0.0.2] ip4:105=10.0.0.5|0.0.0.0", "commit"}));
  const std::vector<std::string> rebuilt = written();

  Rib::transcript().clear();
  old->bgpTtlSecAclSm()->removeServiceAcl();
  old = nullptr;
  EXPECT_EQ(Rib::transcript().lines(), std::vector<std::string>());
  EXPECT_EQ(written(), rebuilt);
}

}  // namespace
