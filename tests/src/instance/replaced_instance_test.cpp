// An instance that its owner has replaced by a rebuilt one speaks for its VRF
// no more: releasing it sends nothing to the daemon or the ACL interface, so
// the daemon keeps what the new instance has just built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../root/root_fixture.h"
#include "instance_inputs_fixture.h"
#include "rib/daemon.h"
#include "transport/bgp_ttl_sec_acl_sm.h"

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

}  // namespace
