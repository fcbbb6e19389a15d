// A VRF root replaced by one built from other inputs: what the successor
// builds stays in the daemon, and what it no longer qualifies leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vrf_root_fixture.h"

namespace {

using CorvexTest::VrfRootFixture;

// The daemon objects of the VRF's BGP instance (level 7936 path, instance
// below it).
std::size_t instanceObjects(const std::string& vrf) {
  const std::string prefix = "[/7936 str:7937=\"" + vrf + "\" str:7938=\"" + vrf + "\" /7940 /2304";
  const std::vector<std::string> tree = Rib::daemonTreeLines();
  return static_cast<std::size_t>(
      std::count_if(tree.begin(), tree.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

class VrfRootHandover : public VrfRootFixture {
 protected:
  // The successor takes over as the root does it: built while the old one
  // exists, handed over to, then the old one released.
  void replaceWith(const Vyr::Ptr<Corvex::VrfRootSm>& successor) {
    vrfRoot->handOverTo(*successor);
    vrfRoot = successor;
  }
  Vyr::Ptr<Corvex::VrfRootSm> buildWith(const Vyr::Ptr<Routing::Bgp::VrfConfigDir>& bgpDir) {
    return Corvex::VrfRootSm::VrfRootSmIs(
        bgpDir, allVrfStatusLocal, routingVrfStatusDir, routing6VrfStatusDir, ipStatus, ip6Status,
        defaultVrfConfig, routingHwStatus, allVrfNuvStatusLocal, vrfClearReqDir, vrfClearRespDir, requestMap,
        ribReadyVrfConfigDir, ribReadyVrfStatusDir, routingVrfConfigDir, routing6VrfConfigDir, bgpProfileDir,
        defaultBgpProfile, bgpExportConfig, aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, asnConfig);
  }
};

TEST_F(VrfRootHandover, AVrfTheSuccessorDoesNotQualifyLeavesTheDaemon) {
  ready("red");
  ready("blue");
  vrfRoot = build();
  ASSERT_GT(instanceObjects("red"), 0u);
  ASSERT_GT(instanceObjects("blue"), 0u);

  // The successor's BGP directory has blue's configuration but not red's.
  auto otherDir = Vyr::make<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir");
  otherDir->vrfConfigIs(bgpVrfConfigDir->vrfConfig("blue"));
  replaceWith(buildWith(otherDir));

  EXPECT_EQ(instanceObjects("red"), 0u);
  EXPECT_FALSE(bgpExportConfig->ourAsContains(L3::VrfName("red")));
  EXPECT_FALSE(vrfClearRespDir->clearResponseDir("red"));
  EXPECT_FALSE(built("red"));
  // Blue is the successor's, and the old instance's release left it alone.
  EXPECT_TRUE(built("blue"));
  EXPECT_GT(instanceObjects("blue"), 0u);
  EXPECT_EQ(bgpExportConfig->ourAs(L3::VrfName("blue")).value(), 65000u);
  EXPECT_TRUE(vrfClearRespDir->clearResponseDir("blue"));
}

TEST_F(VrfRootHandover, TheReplacedRootDecidesNothingOnItsOldInputs) {
  ready("red");
  vrfRoot = build();
  auto otherDir = Vyr::make<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir");
  const Vyr::Ptr<Corvex::VrfRootSm> old = vrfRoot;
  replaceWith(buildWith(otherDir));
  ASSERT_EQ(instanceObjects("red"), 0u);
  // The old root still watches its inputs until it goes: a trigger there
  // must not build red again behind the successor's back.
  relayIs("red");
  EXPECT_EQ(instanceObjects("red"), 0u);
  EXPECT_FALSE(old->bgpConfigSm(L3::VrfName("red")));
}

}  // namespace
