// Handlers whose input is absent trace at level 1 and skip what needs it;
// nothing fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance_inputs_fixture.h"

namespace {

// Each test takes one input away before it builds the instance, then checks two things: what was
// sent or left out, and that the gap was reported at level 1.
class AbsentInputTest : public CorvexTest::InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    // The AS is set before the build, so constructing the instance already brings it up and
    // reaches the handlers whose input is missing.
    config->asNumberIs(65000);
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) {
      // Other levels are dropped, so errorSaid can't be satisfied by an ordinary progress trace.
      if (r.level == 1) errors.push_back(r.text);
    });
    Vyr::traceLevelIs("Rib::Bgp", 1);
  }
  // Matches a part of the text, so the tests depend on the reason and the VRF's name but not on
  // the rest of the wording.
  bool errorSaid(const std::string& part) const {
    for (const std::string& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> errors;
};

TEST_F(AbsentInputTest, WithoutAsNotationTheBringUpSendsNoNotation) {
  asnConfig = nullptr;
  instance = buildDefault();
  const std::vector<std::string> lines = taken();
  // The daemon instance itself must still come up. Without this check an empty transcript would
  // also pass the loop below.
  EXPECT_TRUE(contains(lines, "exec Bgp [/2304] flag:31=1|0"));
  for (const std::string& l : lines) EXPECT_FALSE(l.starts_with("exec AsnConfig")) << l;
  EXPECT_TRUE(errorSaid("no AS notation setting for VRF default"));
}

TEST_F(AbsentInputTest, WithoutIpStatusNoRouterIdIsPicked) {
  ipStatus = nullptr;
  instance = buildDefault();
  EXPECT_TRUE(contains(taken(), "exec RouterId [/2304] ip4:26=0.0.0.0"));
  EXPECT_TRUE(errorSaid("no IP status for VRF default"));
}

TEST_F(AbsentInputTest, WithoutDefaultProfileNoDefaultRouteMapIsSent) {
  defaultBgpProfile = nullptr;
  instance = buildDefault();
  for (const std::string& l : taken()) EXPECT_FALSE(l.starts_with("exec BgpDefaultMaintenanceRouteMap")) << l;
  EXPECT_TRUE(errorSaid("no default maintenance profile for VRF default"));
}

TEST_F(AbsentInputTest, WithoutProfileDirectoryNoDefaultRouteMapIsSent) {
  bgpProfileDir = nullptr;
  instance = buildDefault();
  for (const std::string& l : taken()) EXPECT_FALSE(l.starts_with("exec BgpDefaultMaintenanceRouteMap")) << l;
  EXPECT_TRUE(errorSaid("no maintenance profile directory for VRF default"));
}

TEST_F(AbsentInputTest, WithoutExportConfigurationTheAsIsNotPublished) {
  bgpExportConfig = nullptr;
  instance = buildDefault();
  // Only the publishing is skipped: the instance itself keeps 65000.
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(65000));
  EXPECT_TRUE(errorSaid("AS of VRF default not published"));
  config->asNumberIs(0);  // the teardown copes too
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(0));
}

TEST_F(AbsentInputTest, AVrfWithoutItsOwnConfigurationHasNoAsEvenWhenTheDefaultVrfHasOne) {
  // The default VRF has 65000 here, and a VRF that has a configuration without an AS would borrow
  // it. With no configuration at all the result is 0.
  instance = build("red", nullptr, nullptr);
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(0));
  EXPECT_FALSE(instance->realConfig());
  // Nothing for the daemon; the ACL interface sees only the service ACL
  // removal of the instance's ACL state machine.
  std::vector<std::string> daemonLines = taken();
  std::erase_if(daemonLines, [](const std::string& l) { return l.starts_with("acl "); });
  EXPECT_EQ(daemonLines, std::vector<std::string>());
  EXPECT_TRUE(errorSaid("no configuration for VRF red: no AS"));
}

TEST_F(AbsentInputTest, AVrfWithoutTheDefaultVrfConfigurationRunsOnlyWithItsOwnAs) {
  auto red = Vyr::make<Routing::Bgp::Config>("red");
  // In this fixture config belongs to the default VRF, so red is left with nothing to borrow an AS
  // from.
  config = nullptr;
  instance = build("red", red, nullptr);
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(0));
  EXPECT_TRUE(errorSaid("no default VRF configuration for VRF red: no AS"));

  // An AS of its own is enough even then: the instance moves from 0 to 65010 and takes red as its
  // real configuration.
  red->asNumberIs(65010);
  EXPECT_EQ(instance->asNumber(), Kavel::AutonomousSystem(65010));
  EXPECT_EQ(instance->realConfig(), red);
}

// Without its own configuration a VRF's own port counts as unset: the
// default VRF's decides, and without that one too the port is unset.
TEST_F(AbsentInputTest, TtlRequestWithoutConfigurationTakesTheDefaultVrfsPort) {
  auto red = Vyr::make<Routing::Bgp::Config>("red");
  // The own port is set so that ignoring it becomes visible: once configDel has run, 179 no longer
  // counts and the request has to wait in the backlog.
  red->listenPortIs(179);
  instance = build("red", red, nullptr);
  instance->configDel();
  const auto key = Kavel::IpGenAddrWithMask::fromString("10.0.0.1/32");
  const Routing::Bgp::TtlSecurityConfig request{key, 1, false, true, false};

  instance->addToBgpTtlSecConfigBacklog(key, request);
  EXPECT_TRUE(instance->bgpTtlSecConfigBacklog()->backlogContains(key));
  EXPECT_TRUE(errorSaid("no configuration for VRF red: its own listen port counts as unset"));

  // Emptied first, so that the next check sees only what the second request did and not the entry
  // left by the first.
  instance->bgpTtlSecConfigBacklog()->backlogDelAll();
  config->listenPortIs(1179);
  instance->addToBgpTtlSecConfigBacklog(key, request);
  EXPECT_FALSE(instance->bgpTtlSecConfigBacklog()->backlogContains(key));

  // With both configurations gone the effective port is 0, and the same request that passed with
  // 1179 is put in the backlog again.
  instance->defaultVrfConfigDel();
  EXPECT_EQ(instance->effectiveListenPort(), 0u);
  instance->addToBgpTtlSecConfigBacklog(key, request);
  EXPECT_TRUE(instance->bgpTtlSecConfigBacklog()->backlogContains(key));
}

}  // namespace
