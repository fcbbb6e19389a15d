// The TTL-security ACL state machine on the simulated clock: queued requests
// become numbered rules of the VRF's IPv4 and IPv6 ACLs in timed runs, and the
// ACLs are bound to and removed from the VRF's BGP service.
#include "transport/bgp_ttl_sec_acl_sm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "vyr/clock.h"
#include "vyr/trace.h"

namespace {

using Strings = std::vector<std::string>;
using Request = Routing::Bgp::TtlSecurityConfig;

const std::string handles = R"("aclConfig" null "aclHwConfig" "aclStatus" "aclStatusDpDir")";
const std::string v4 = R"(acl "bgp-ttl-security-ip-default" )";
const std::string v6 = R"(acl "bgp-ttl-security-ipv6-default" )";
constexpr uint32_t topSeq = 4294967295u;  // listen-range rules count down from here

Kavel::IpGenAddrWithMask addr(const std::string& text) { return Kavel::IpGenAddrWithMask::fromString(text); }

// A neighbor's request with TTL security of `ttl` hops (0: none).
Request neighbor(const std::string& text, uint32_t ttl = 0, bool create = true) {
  return Request{addr(text), ttl, ttl == 0, create, false};
}

// A listen-range prefix's request.
Request prefix(const std::string& text, bool create = true) {
  return Request{addr(text), 0, true, create, true};
}

class BgpTtlSecAclSmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rib::daemonReset();
    Vyr::activityManager()->reset();
    aclConfig->cpAclTypeConfigIs(Acl::AclType::ipv4);
    aclConfig->cpAclTypeConfigIs(Acl::AclType::ipv6);
  }
  void TearDown() override { sm = nullptr; }

  Vyr::Ptr<Corvex::BgpTtlSecAclSm> build(const L3::VrfName& vrf = "default") {
    return Corvex::BgpTtlSecAclSm::BgpTtlSecAclSmIs(Vyr::activityManager()->clock(), backlog, config,
                                                    aclConfig, aclHwConfig, aclStatus, aclStatusDpDir, vrf);
  }

  // As the instance queues: the old entry out, the new one in.
  void queue(const Request& r) {
    backlog->backlogDel(r.addr);
    backlog->backlogIs(r.addr, r);
  }

  static Strings taken() {
    Strings lines = Rib::transcript().lines();
    Rib::transcript().clear();
    return lines;
  }

  // The service entry of the VRF's BGP service for an ACL type, or null.
  Vyr::Ptr<const Acl::ServiceAclConfig> bgpService(Acl::AclType type,
                                                   const L3::VrfName& vrf = "default") const {
    const auto vrfConfig = aclConfig->cpAclTypeConfig(type)->serviceAcl(vrf);
    return vrfConfig ? vrfConfig->service("bgp") : nullptr;
  }

  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> backlog =
      Vyr::make<Routing::Bgp::TtlSecurityConfigBacklog>();
  Vyr::Ptr<Routing::Bgp::Config> config = Vyr::make<Routing::Bgp::Config>("config");
  Vyr::Ptr<Acl::Config> aclConfig = Vyr::make<Acl::Config>("aclConfig");
  Vyr::Ptr<Acl::HwConfig> aclHwConfig = Vyr::make<Acl::HwConfig>("aclHwConfig");
  Vyr::Ptr<Acl::Status> aclStatus = Vyr::make<Acl::Status>("aclStatus");
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir = Vyr::make<Vyr::Dir>("aclStatusDpDir");
  Vyr::Ptr<Corvex::BgpTtlSecAclSm> sm;
};

// --- Construction and one run -------------------------------------------------

TEST_F(BgpTtlSecAclSmTest, ConstructionRemovesWhatAnEarlierOneLeftAndSchedulesNothing) {
  sm = build();
  EXPECT_EQ(taken(), Strings({v4 + "ApiSmIs 0 0 1 " + handles, v4 + "remove", v6 + "ApiSmIs 1 0 1 " + handles,
                              v6 + "remove"}));
  EXPECT_TRUE(sm->initialized());
  EXPECT_DOUBLE_EQ(sm->backlogQuantum(), 0.12);
  ASSERT_TRUE(sm->ttlSecAclSeqNum(Acl::AclType::ipv4));
  ASSERT_TRUE(sm->ttlSecAclSeqNum(Acl::AclType::ipv6));
  Vyr::activityManager()->advance(10);
  EXPECT_EQ(sm->dispatchCount(), 0u);
}

// Requests queued before the state machine exists (as an instance queues its
// peers' while it is built) get the run a queued request sets: 0.2 s after
// construction it binds the service and makes their rules.
TEST_F(BgpTtlSecAclSmTest, ConstructionOnABacklogWithEntriesSchedulesTheirRun) {
  queue(neighbor("10.0.0.1/32", 2));
  queue(prefix("2001:db8:9::/48"));
  sm = build();
  taken();
  Vyr::activityManager()->advance(0.19);
  EXPECT_EQ(sm->dispatchCount(), 0u);
  Vyr::activityManager()->advance(0.01);
  EXPECT_EQ(sm->dispatchCount(), 1u);
  EXPECT_EQ(backlog->backlogSize(), 0u);
  EXPECT_EQ(
      AclApi::aclLines(),
      Strings({R"("bgp-ttl-security-ip-default" 0 1 src=10.0.0.1/255.255.255.255 ttl=2:252)",
               R"("bgp-ttl-security-ipv6-default" 1 )" + std::to_string(topSeq) + " src=2001:db8:9::/48"}));
  EXPECT_TRUE(bgpService(Acl::AclType::ipv4));
  EXPECT_TRUE(bgpService(Acl::AclType::ipv6));
}

// Every request moves the wake-up to 0.2 s after itself; the run then turns
// them all into rules, one batch per ACL type, and binds the service.
TEST_F(BgpTtlSecAclSmTest, QueuedRequestsBecomeRulesInOneDebouncedRun) {
  sm = build();
  taken();
  queue(neighbor("10.0.0.1/32", 2));
  Vyr::activityManager()->advance(0.1);
  queue(neighbor("2001:db8::1/128"));
  queue(prefix("10.9.0.0/16"));
  Vyr::activityManager()->advance(0.15);
  EXPECT_EQ(sm->dispatchCount(), 0u);
  EXPECT_EQ(taken(), Strings{});

  Vyr::activityManager()->advance(0.06);  // just past 0.1 + 0.2
  EXPECT_EQ(sm->dispatchCount(), 1u);
  EXPECT_EQ(sm->updatesProcessed(), 3u);
  EXPECT_EQ(backlog->backlogSize(), 0u);
  EXPECT_EQ(taken(), Strings({
                         v4 + "ApiSmIs 0 0 0 " + handles,
                         v4 + "addIpRule 1 src=10.0.0.1/255.255.255.255 ttl=2:252",
                         v4 + "addIpRule " + std::to_string(topSeq) + " src=10.9.0.0/255.255.0.0",
                         v6 + "ApiSmIs 1 0 0 " + handles,
                         v6 + "addIp6Rule 1 src=2001:db8::1/128",
                         v4 + "dynamicIs 1",
                         v4 + "commit",
                         v6 + "dynamicIs 1",
                         v6 + "commit",
                     }));
  for (const Acl::AclType type : {Acl::AclType::ipv4, Acl::AclType::ipv6}) {
    const auto service = bgpService(type);
    ASSERT_TRUE(service);
    EXPECT_EQ(service->protocol(), 6u);
    EXPECT_EQ(service->port(), 179u);
    EXPECT_EQ(service->sport(), 179u);
    EXPECT_EQ(service->aclName(), Routing::Bgp::TtlSecAclName::getName(type, "default"));
  }
  // Idle until the next request.
  Vyr::activityManager()->advance(10);
  EXPECT_EQ(sm->dispatchCount(), 1u);
}

// --- Rule numbers -----------------------------------------------------------------

TEST_F(BgpTtlSecAclSmTest, FreedNumbersAreReusedEachKindFromItsOwnSet) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  queue(neighbor("10.0.0.2/32"));
  queue(prefix("10.8.0.0/16"));
  queue(prefix("10.9.0.0/16"));
  Vyr::activityManager()->advance(1);
  const auto rec = sm->ttlSecAclSeqNum(Acl::AclType::ipv4);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.1/32")), 1u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.2/32")), 2u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.8.0.0/16")), topSeq);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.9.0.0/16")), topSeq - 1);

  queue(neighbor("10.0.0.1/32", 0, false));
  queue(prefix("10.8.0.0/16", false));
  Vyr::activityManager()->advance(1);
  EXPECT_TRUE(rec->availableSeqForPeerContains(1));
  EXPECT_TRUE(rec->availableSeqForPeerGroupContains(topSeq));
  taken();

  // A new neighbor takes the neighbors' freed number, a new prefix the
  // prefixes' one; neither takes from the other's set.
  queue(neighbor("10.0.0.3/32"));
  queue(prefix("10.7.0.0/16"));
  queue(neighbor("10.0.0.4/32"));
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.3/32")), 1u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.4/32")), 3u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.7.0.0/16")), topSeq);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.1/32")), 0u);
  EXPECT_EQ(rec->availableSeqForPeerSize(), 0u);
  EXPECT_EQ(rec->availableSeqForPeerGroupSize(), 0u);
}

// A changed request of an address that has a rule replaces it within one
// batch, under the same number when that is the first free one.
TEST_F(BgpTtlSecAclSmTest, ReinstallationRemovesTheOldRuleAndTakesTheNumberAgain) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  taken();
  queue(neighbor("10.0.0.1/32", 5));
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(taken(), Strings({v4 + "ApiSmIs 0 0 0 " + handles, v4 + "removeRuleBySequence 1 1",
                              v4 + "addIpRule 1 src=10.0.0.1/255.255.255.255 ttl=2:249", v4 + "dynamicIs 1",
                              v4 + "commit"}));
  EXPECT_EQ(AclApi::aclLines(),
            Strings({R"("bgp-ttl-security-ip-default" 0 1 src=10.0.0.1/255.255.255.255 ttl=2:249)"}));
}

TEST_F(BgpTtlSecAclSmTest, RemovalOfAnAddressWithoutRuleOpensNoBatch) {
  sm = build();
  taken();
  queue(neighbor("2001:db8::9/128", 0, false));
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(taken(), Strings{});
  EXPECT_EQ(sm->updatesProcessed(), 1u);
}

// The record of a type dropped through its public removal: that type's
// requests change no rule and open no batch, each with a level-1 trace; the
// other type goes on.
TEST_F(BgpTtlSecAclSmTest, ATypeWithoutItsRecordChangesNoRule) {
  sm = build();
  queue(neighbor("10.0.0.2/32"));
  Vyr::activityManager()->advance(1);
  sm->ttlSecAclSeqNumDel(Acl::AclType::ipv4);
  taken();

  Strings errors;
  Vyr::traceLevelIs("Rib::Bgp", 1);
  Vyr::traceSinkIs([&errors](const Vyr::TraceRecord& r) {
    if (r.level == 1) errors.push_back(r.text);
  });
  queue(neighbor("10.0.0.1/32", 2));
  queue(neighbor("10.0.0.2/32", 0, false));
  queue(neighbor("2001:db8::1/128"));
  Vyr::activityManager()->advance(1);
  Vyr::traceSinkIs(nullptr);
  Vyr::traceLevelIs("*", -1);

  EXPECT_EQ(backlog->backlogSize(), 0u);
  EXPECT_EQ(taken(), Strings({v6 + "ApiSmIs 1 0 0 " + handles, v6 + "addIp6Rule 1 src=2001:db8::1/128",
                              v6 + "dynamicIs 1", v6 + "commit"}));
  EXPECT_EQ(AclApi::aclLines(), Strings({R"("bgp-ttl-security-ip-default" 0 1 src=10.0.0.2/255.255.255.255)",
                                         R"("bgp-ttl-security-ipv6-default" 1 1 src=2001:db8::1/128)"}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(
      errors[0].find("no sequence-number record for bgp-ttl-security-ip-default: no rule for 10.0.0.1/32"),
      std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("rule for 10.0.0.2/32 not removed"), std::string::npos) << errors[1];
}

// --- Time slices ----------------------------------------------------------------

// A run that starts past its deadline handles exactly one entry, keeps its
// place and wakes again 0.2 s later, where the next run goes on.
TEST_F(BgpTtlSecAclSmTest, ARunCutByTheQuantumResumesAtTheBookmark) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  queue(neighbor("10.0.0.2/32"));
  queue(neighbor("10.0.0.3/32"));
  sm->bookmarkIs(addr("10.0.0.2/32"));
  taken();

  EXPECT_EQ(sm->processBacklog(Vyr::now() - 1), 1u);
  EXPECT_EQ(backlog->backlogContains(addr("10.0.0.2/32")), false);
  EXPECT_EQ(sm->bookmark(), addr("10.0.0.3/32"));
  EXPECT_DOUBLE_EQ(sm->timeMin(), Vyr::now() + 0.2);
  const auto rec = sm->ttlSecAclSeqNum(Acl::AclType::ipv4);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.2/32")), 1u);
  // Committed before the yield: no batch stays open between runs.
  EXPECT_EQ(sm->commitAclApiCount(), 0u);

  // The next run starts at the bookmark and wraps to the first entry.
  Vyr::activityManager()->advance(0.2);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.3/32")), 2u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.1/32")), 3u);
  EXPECT_EQ(backlog->backlogSize(), 0u);
}

TEST_F(BgpTtlSecAclSmTest, ABookmarkPastTheLastEntryOrOfADeletedOneFindsTheNext) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  queue(neighbor("10.0.0.3/32"));
  const auto rec = sm->ttlSecAclSeqNum(Acl::AclType::ipv4);

  sm->bookmarkIs(addr("10.0.0.2/32"));  // no such entry: the next one
  EXPECT_EQ(sm->processBacklog(Vyr::now() - 1), 1u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.3/32")), 1u);

  sm->bookmarkIs(addr("10.0.0.9/32"));  // past the last: the first
  EXPECT_EQ(sm->processBacklog(Vyr::now() - 1), 1u);
  EXPECT_EQ(rec->peerAddrToSeqNumMap(addr("10.0.0.1/32")), 2u);
}

// A wake-up whose entries went meanwhile binds the service, commits
// nothing, handles nothing and sets no new wake-up.
TEST_F(BgpTtlSecAclSmTest, AnEmptyWakeUpOnlyBindsTheService) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  backlog->backlogDel(addr("10.0.0.1/32"));
  taken();
  Vyr::activityManager()->advance(0.2);
  EXPECT_EQ(sm->dispatchCount(), 1u);
  EXPECT_EQ(sm->updatesProcessed(), 0u);
  EXPECT_EQ(taken(), Strings{});
  EXPECT_TRUE(bgpService(Acl::AclType::ipv4));
  EXPECT_TRUE(bgpService(Acl::AclType::ipv6));
  Vyr::activityManager()->advance(10);
  EXPECT_EQ(sm->dispatchCount(), 1u);
}

// --- Removal and the listen port ------------------------------------------------

// The teardown removes the ACLs while a wake-up is set: the run that follows
// must not bind the service to the ACLs just removed.
TEST_F(BgpTtlSecAclSmTest, AWakeUpSetBeforeATeardownBindsNothing) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  ASSERT_TRUE(bgpService(Acl::AclType::ipv4));

  queue(neighbor("10.0.0.2/32"));
  backlog->backlogDelAll();
  sm->removeServiceAcl();
  EXPECT_FALSE(bgpService(Acl::AclType::ipv4));
  EXPECT_FALSE(bgpService(Acl::AclType::ipv6));
  EXPECT_EQ(AclApi::aclLines(), Strings{});
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(sm->dispatchCount(), 2u);
  EXPECT_FALSE(bgpService(Acl::AclType::ipv4));

  // A new request binds it again; the old number records survive.
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  EXPECT_TRUE(bgpService(Acl::AclType::ipv4));
  EXPECT_EQ(AclApi::aclLines(),
            Strings({R"("bgp-ttl-security-ip-default" 0 1 src=10.0.0.1/255.255.255.255)"}));
}

TEST_F(BgpTtlSecAclSmTest, DestructionRemovesTheServiceAclUnlessHandedOver) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  sm->handedOverIs(true);
  sm = nullptr;
  EXPECT_TRUE(bgpService(Acl::AclType::ipv4));

  sm = build();
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  taken();
  sm = nullptr;
  EXPECT_EQ(taken(), Strings({v4 + "ApiSmIs 0 0 1 " + handles, v4 + "remove", v6 + "ApiSmIs 1 0 1 " + handles,
                              v6 + "remove"}));
  EXPECT_FALSE(bgpService(Acl::AclType::ipv4));
  EXPECT_EQ(AclApi::aclLines(), Strings{});
}

// Handed over to the state machine of a rebuilt instance, which owns the
// ACLs of the same names: a wake-up already set does not run, a new request
// schedules nothing, and neither a removal nor the destruction touches the
// ACLs or the binding.
TEST_F(BgpTtlSecAclSmTest, AHandedOverStateMachineLeavesTheAclsAlone) {
  sm = build();
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  queue(neighbor("10.0.0.2/32"));
  taken();

  sm->handedOverIs(true);
  queue(neighbor("10.0.0.3/32"));
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(sm->dispatchCount(), 1u);
  sm->removeServiceAcl();
  sm = nullptr;
  EXPECT_EQ(taken(), Strings{});
  EXPECT_TRUE(bgpService(Acl::AclType::ipv4));
  EXPECT_TRUE(bgpService(Acl::AclType::ipv6));
  EXPECT_EQ(AclApi::aclLines(),
            Strings({R"("bgp-ttl-security-ip-default" 0 1 src=10.0.0.1/255.255.255.255)"}));
}

struct PortCase {
  uint32_t own;
  uint32_t defaultVrf;
  bool bound;
};

class ServicePortTest : public BgpTtlSecAclSmTest, public testing::WithParamInterface<PortCase> {};

// The VRF's own port, else the default VRF's, decides the binding, as it
// decides the queueing and the removal; the rules are made either way.
TEST_P(ServicePortTest, TheEffectivePortDecidesTheBinding) {
  const PortCase& c = GetParam();
  auto defaultVrf = Vyr::make<Routing::Bgp::Config>("defaultVrf");
  config->listenPortIs(c.own);
  defaultVrf->listenPortIs(c.defaultVrf);
  sm = build("red");
  sm->defaultVrfConfigIs(defaultVrf);
  queue(neighbor("10.0.0.1/32"));
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(static_cast<bool>(bgpService(Acl::AclType::ipv4, "red")), c.bound);
  EXPECT_EQ(static_cast<bool>(bgpService(Acl::AclType::ipv6, "red")), c.bound);
  EXPECT_EQ(sm->ttlSecAclSeqNum(Acl::AclType::ipv4)->peerAddrToSeqNumMap(addr("10.0.0.1/32")), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ports, ServicePortTest,
                         testing::Values(PortCase{0, 0, true}, PortCase{179, 0, true}, PortCase{0, 179, true},
                                         PortCase{0, 1179, false}, PortCase{179, 1179, true},
                                         PortCase{1179, 179, false}, PortCase{1179, 0, false}),
                         [](const testing::TestParamInfo<PortCase>& info) {
                           return "Own" + std::to_string(info.param.own) + "Default" +
                                  std::to_string(info.param.defaultVrf);
                         });

// --- The rule's match -------------------------------------------------------------

struct RuleCase {
  const char* addr;
  uint32_t ttl;
  const char* rule;
};

class RuleTextTest : public BgpTtlSecAclSmTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(RuleTextTest, SourceAndTtlCondition) {
  const RuleCase& c = GetParam();
  sm = build();
  queue(neighbor(c.addr, c.ttl));
  if (c.ttl == 0) {  // TTL 0 with a TTL condition, not "no TTL"
    Request r = neighbor(c.addr);
    r.noTtl = false;
    queue(r);
  }
  Vyr::activityManager()->advance(1);
  const Strings lines = AclApi::aclLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(lines[0].find(" src=") + 1), c.rule);
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleTextTest,
                         testing::Values(RuleCase{"10.0.0.1/32", 1, "src=10.0.0.1/255.255.255.255 ttl=2:253"},
                                         RuleCase{"10.0.0.1/32", 254, "src=10.0.0.1/255.255.255.255 ttl=2:0"},
                                         RuleCase{"10.0.0.1/32", 255,
                                                  "src=10.0.0.1/255.255.255.255 ttl=2:255"},
                                         RuleCase{"10.0.0.1/32", 0, "src=10.0.0.1/255.255.255.255 ttl=2:254"},
                                         RuleCase{"10.1.2.0/24", 3, "src=10.1.2.0/255.255.255.0 ttl=2:251"},
                                         RuleCase{"0.0.0.0/0", 3, "src=0.0.0.0/0.0.0.0 ttl=2:251"},
                                         RuleCase{"2001:db8::/32", 1, "src=2001:db8::/32 ttl=2:253"}),
                         [](const auto& info) {
                           return CorvexTest::literalName(info.param.addr) + "Ttl" +
                                  std::to_string(info.param.ttl);
                         });

}  // namespace
