// The TTL-security request queue: the listen-port gate, replacement of an
// earlier request, and the backlog and ACL state machine that initialisation
// leaves behind.
//
// The gate takes the port the VRF listens on, as the listen-port handler
// does: its own if set, else the default VRF's. Requests are queued only
// while that port is unset or 179, so that the service rules never filter a
// port the VRF does not listen on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance_inputs_fixture.h"
#include "transport/bgp_ttl_sec_acl_sm.h"

namespace {

using CorvexTest::InstanceInputsFixture;

Kavel::IpGenAddrWithMask addr(const std::string& text) { return Kavel::IpGenAddrWithMask::fromString(text); }

Routing::Bgp::TtlSecurityConfig request(const std::string& text, uint32_t ttl) {
  return Routing::Bgp::TtlSecurityConfig{addr(text), ttl, false, true, false};
}

// Records the keys the backlog reports, in order.
class BacklogObserver : public Routing::Bgp::TtlSecurityConfigBacklog::NotifieeConst {
 public:
  void onBacklog(const Kavel::IpGenAddrWithMask& key) override { keys.push_back(key.stringValue()); }
  std::vector<std::string> keys;
};

struct PortCase {
  uint32_t ownPort;
  uint32_t defaultVrfPort;
  uint32_t effectivePort;
  bool queued;
};

class TtlBacklogTest : public InstanceInputsFixture {};

class ListenPortGateTest : public InstanceInputsFixture, public testing::WithParamInterface<PortCase> {};

// A VRF other than the default, so that its own port and the default VRF's
// differ.
TEST_P(ListenPortGateTest, TheEffectivePortDecides) {
  const PortCase& c = GetParam();
  auto own = Vyr::make<Routing::Bgp::Config>("red");
  own->listenPortIs(c.ownPort);
  config->listenPortIs(c.defaultVrfPort);
  instance = build("red", own, nullptr);
  EXPECT_EQ(instance->effectiveListenPort(), c.effectivePort);

  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 2));

  const auto& backlog = *instance->bgpTtlSecConfigBacklog();
  EXPECT_EQ(backlog.backlogContains(addr("10.0.0.1/32")), c.queued);
  EXPECT_EQ(backlog.backlogSize(), c.queued ? 1u : 0u);
}

// Own port × default VRF's port.
INSTANTIATE_TEST_SUITE_P(Cases, ListenPortGateTest,
                         testing::Values(PortCase{0, 0, 0, true}, PortCase{0, 179, 179, true},
                                         PortCase{0, 1179, 1179, false}, PortCase{179, 0, 179, true},
                                         PortCase{179, 179, 179, true}, PortCase{179, 1179, 179, true},
                                         PortCase{1179, 0, 1179, false}, PortCase{1179, 179, 1179, false},
                                         PortCase{1179, 1179, 1179, false}),
                         [](const testing::TestParamInfo<PortCase>& info) {
                           return "Own" + std::to_string(info.param.ownPort) + "Default" +
                                  std::to_string(info.param.defaultVrfPort);
                         });

// A request dropped on another port does not disturb one queued earlier.
TEST_F(TtlBacklogTest, RequestOnAnotherPortLeavesTheQueuedOnesAlone) {
  auto own = Vyr::make<Routing::Bgp::Config>("red");
  instance = build("red", own, nullptr);
  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 2));

  config->listenPortIs(1179);  // inherited
  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 5));
  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.2/32"), request("10.0.0.2/32", 5));

  const auto& backlog = *instance->bgpTtlSecConfigBacklog();
  EXPECT_EQ(backlog.backlogSize(), 1u);
  EXPECT_EQ(backlog.backlog(addr("10.0.0.1/32")).ttl, 2u);
}

TEST_F(TtlBacklogTest, SecondRequestForTheSameAddressReplacesTheFirstAsANewEntry) {
  instance = buildDefault();
  auto observer = Vyr::make<BacklogObserver>();
  observer->notifierIs(instance->bgpTtlSecConfigBacklog());

  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 2));
  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 5));
  // An equal request still leaves and enters again.
  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 5));

  const auto& backlog = *instance->bgpTtlSecConfigBacklog();
  EXPECT_EQ(backlog.backlogSize(), 1u);
  EXPECT_EQ(backlog.backlog(addr("10.0.0.1/32")).ttl, 5u);
  EXPECT_EQ(observer->keys, std::vector<std::string>(5, "10.0.0.1/32"));
}

TEST_F(TtlBacklogTest, RequestWithoutBacklogCreatesIt) {
  instance = buildDefault();
  instance->bgpTtlSecConfigBacklogDel();
  ASSERT_FALSE(instance->bgpTtlSecConfigBacklog());

  instance->addToBgpTtlSecConfigBacklog(addr("2001:db8::/64"), request("2001:db8::/64", 1));

  ASSERT_TRUE(instance->bgpTtlSecConfigBacklog());
  EXPECT_TRUE(instance->bgpTtlSecConfigBacklog()->backlogContains(addr("2001:db8::/64")));
}

TEST_F(TtlBacklogTest, InitialisationLeavesBacklogAndAclStateMachineOnIt) {
  instance = buildDefault();
  EXPECT_TRUE(instance->initialized());
  const auto backlog = instance->bgpTtlSecConfigBacklog();
  const auto aclSm = instance->bgpTtlSecAclSm();
  ASSERT_TRUE(backlog);
  ASSERT_TRUE(aclSm);
  EXPECT_EQ(aclSm->backlog(), backlog);
  EXPECT_EQ(aclSm->config(), config);
  EXPECT_EQ(aclSm->aclConfig(), aclConfig);
  EXPECT_EQ(aclSm->aclStatusDpDir(), aclStatusDpDir);
  EXPECT_EQ(aclSm->vrfName(), L3::VrfName("default"));
  EXPECT_EQ(aclSm->clock(), Vyr::activityManager()->clock());
  EXPECT_TRUE(aclSm->hasNotificationActive());

  // Again with the same inputs: both are kept.
  instance->handleInitialized();
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog(), backlog);
  EXPECT_EQ(instance->bgpTtlSecAclSm(), aclSm);
}

TEST_F(TtlBacklogTest, AclStateMachineIsRebuiltWhenAnInputDiffers) {
  instance = buildDefault();
  const auto first = instance->bgpTtlSecAclSm();
  instance->bgpTtlSecAclSmIs(Vyr::activityManager()->clock(), instance->bgpTtlSecConfigBacklog(), config,
                             aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, "other");
  EXPECT_NE(instance->bgpTtlSecAclSm(), first);
  EXPECT_EQ(instance->bgpTtlSecAclSm()->vrfName(), L3::VrfName("other"));
}

TEST_F(TtlBacklogTest, QueueEntryTraceNamesTheFullSignature) {
  instance = buildDefault();
  std::vector<std::string> texts;
  Vyr::traceSinkIs([&texts](const Vyr::TraceRecord& r) { texts.push_back(r.text); });
  Vyr::traceLevelIs("Rib::Bgp", 8);

  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 2));

  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(),
            "void Corvex::BgpConfigSm::addToBgpTtlSecConfigBacklog(const Kavel::IpGenAddrWithMask&, const "
            "Routing::Bgp::TtlSecurityConfig&) for 10.0.0.1/32");
}

TEST_F(TtlBacklogTest, TeardownEmptiesTheBacklogAndKeepsBothObjects) {
  config->asNumberIs(65000);
  instance = buildDefault();
  instance->addToBgpTtlSecConfigBacklog(addr("10.0.0.1/32"), request("10.0.0.1/32", 2));
  const auto aclSm = instance->bgpTtlSecAclSm();

  config->asNumberIs(0);

  ASSERT_TRUE(instance->bgpTtlSecConfigBacklog());
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog()->backlogSize(), 0u);
  EXPECT_EQ(instance->bgpTtlSecAclSm(), aclSm);
}

}  // namespace
