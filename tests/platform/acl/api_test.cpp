// The ACL interface's lines and the ACLs that its commits build.
#include "acl/api.h"

#include <gtest/gtest.h>

#include "model/acl.h"
#include "rib/daemon.h"
#include "rib/sink.h"
#include "rib/transcript.h"

namespace {

using AclApi::ApiSm;
using AclApi::ApiType;
using Lines = std::vector<std::string>;

Acl::IpRuleConfig rule4(const char* addr, const char* mask, uint8_t op, uint8_t value) {
  Acl::IpRuleConfig r;
  r.filter.source = Kavel::IpAddr::fromString(addr);
  r.filter.sourceMask = Kavel::IpAddr::fromString(mask);
  r.filter.ttl = {op, value};
  return r;
}

// The IPv6 counterpart takes a prefix length where rule4 takes a mask. A value of 0 under a
// nonzero operator is still a condition, so {2, 0} is written as ttl=2:0.
Acl::Ip6RuleConfig rule6(const char* addr, uint8_t len, uint8_t op, uint8_t value) {
  Acl::Ip6RuleConfig r;
  r.filter.source = Kavel::Ip6Addr::fromString(addr);
  r.filter.sourceLen = len;
  r.filter.ttl = {op, value};
  return r;
}

class AclApiTest : public ::testing::Test {
 protected:
  // The transcript and the committed ACLs live outside the fixture. Both are cleared before a
  // test, since the tests compare their whole contents.
  void SetUp() override {
    Rib::daemonReset();
    AclApi::aclReset();
  }
  // Makes a new ApiSm on each call, even for a name already used, and so adds an ApiSmIs line to
  // the transcript. The type, the false and the api kind become that line's three numbers: an IPv6
  // removal gives 1 0 1.
  Vyr::Ptr<ApiSm> batch(const char* name, Acl::AclType type, ApiType api = ApiType::ruleBatch) {
    return ApiSm::ApiSmIs(name, type, false, api, config_, nullptr, nullptr, nullptr, nullptr);
  }
  Vyr::Ptr<Vyr::Entity> config_ = Vyr::make<Vyr::Entity>("aclConfig");
};

TEST_F(AclApiTest, EveryCallIsOneLineNamingTheAcl) {
  auto v4 = batch("ttl4", Acl::AclType::ipv4);
  // This setter writes no line; its effect is seen only through notificationActive() below.
  v4->hasNotificationActiveIs(true);
  v4->addIpRule(1, rule4("10.0.0.1", "255.255.255.255", 2, 253));
  v4->addIpRule(2, rule4("10.1.0.0", "255.255.0.0", 0, 0));
  // The two numbers are the first and last of a range. No rule 7 was added, yet the call is still
  // written as it was made.
  v4->removeRuleBySequence(7, 7);
  v4->dynamicIs(true);
  v4->commit();
  auto v6 = batch("ttl6", Acl::AclType::ipv6);
  v6->addIp6Rule(4, rule6("2001:db8::1", 128, 2, 0));
  // The removal goes through a second ApiSm for the same ACL, which is why another ApiSmIs line
  // comes before the remove line.
  batch("ttl6", Acl::AclType::ipv6, ApiType::removal)->remove();
  EXPECT_EQ(Rib::transcript().lines(), (Lines{
                                           "acl \"ttl4\" ApiSmIs 0 0 0 \"aclConfig\" null null null null",
                                           "acl \"ttl4\" addIpRule 1 src=10.0.0.1/255.255.255.255 ttl=2:253",
                                           "acl \"ttl4\" addIpRule 2 src=10.1.0.0/255.255.0.0",
                                           "acl \"ttl4\" removeRuleBySequence 7 7",
                                           "acl \"ttl4\" dynamicIs 1",
                                           "acl \"ttl4\" commit",
                                           "acl \"ttl6\" ApiSmIs 1 0 0 \"aclConfig\" null null null null",
                                           "acl \"ttl6\" addIp6Rule 4 src=2001:db8::1/128 ttl=2:0",
                                           "acl \"ttl6\" ApiSmIs 1 0 1 \"aclConfig\" null null null null",
                                           "acl \"ttl6\" remove",
                                       }));
  // The object's own list counts its ApiSmIs call as entry 0, so the first addIpRule is entry 1.
  // Entries lack the acl "ttl4" prefix that the transcript adds.
  EXPECT_EQ(v4->calls().size(), 6u);
  EXPECT_EQ(v4->calls()[1], "addIpRule 1 src=10.0.0.1/255.255.255.255 ttl=2:253");
  EXPECT_TRUE(v4->notificationActive());
  EXPECT_TRUE(v4->dynamic());
}

TEST_F(AclApiTest, CommitAppliesTheBatchInOrderAndRemoveDeletesTheAcl) {
  auto first = batch("ttl4", Acl::AclType::ipv4);
  first->addIpRule(1, rule4("10.0.0.1", "255.255.255.255", 2, 253));
  first->addIpRule(2, rule4("10.0.0.2", "255.255.255.255", 2, 253));
  first->addIpRule(3, rule4("10.0.0.3", "255.255.255.255", 2, 253));
  EXPECT_TRUE(AclApi::aclLines().empty());  // nothing before the commit
  first->commit();

  // Within one batch: the old number removed, then taken again.
  auto second = batch("ttl4", Acl::AclType::ipv4);
  // The removal has to come before the add. In the other order the range 1 to 2 would take the new
  // rule 1 away with the old ones.
  second->removeRuleBySequence(1, 2);
  second->addIpRule(1, rule4("10.0.0.1", "255.255.255.255", 0, 0));
  second->commit();
  second->commit();                                                                 // nothing new
  batch("ttl6", Acl::AclType::ipv6)->addIp6Rule(9, rule6("2001:db8::", 32, 0, 0));  // never committed
  // A line holds the name, the type's number, the sequence and the filter. Rule 1 has lost its
  // TTL, rule 2 is gone, and rule 3 remains from the first batch, so a commit changes the ACL and
  // does not replace it.
  EXPECT_EQ(AclApi::aclLines(), (Lines{
                                    "\"ttl4\" 0 1 src=10.0.0.1/255.255.255.255",
                                    "\"ttl4\" 0 3 src=10.0.0.3/255.255.255.255 ttl=2:253",
                                }));

  auto other = batch("ttl4", Acl::AclType::ipv6);  // same name, other type: another ACL
  other->addIp6Rule(1, rule6("2001:db8::1", 128, 0, 0));
  other->commit();
  // remove() takes effect without a commit, and only on the IPv4 ACL of that name.
  batch("ttl4", Acl::AclType::ipv4, ApiType::removal)->remove();
  EXPECT_EQ(AclApi::aclLines(), Lines{"\"ttl4\" 1 1 src=2001:db8::1/128"});
}

// The state that `show acl` and the property tests compare: the rules, then
// the services bound in the configuration's order; a VRF's directory without
// a service binds nothing.
TEST_F(AclApiTest, TheStateListsTheRulesThenEveryServiceBinding) {
  auto v6 = batch("ttl6", Acl::AclType::ipv6);
  // The higher sequence is added first to show that the listing is by sequence: 2, then 7.
  v6->addIp6Rule(7, rule6("2001:db8::2", 128, 2, 1));
  v6->addIp6Rule(2, rule6("2001:db8::1", 128, 0, 0));
  v6->commit();
  // With a null configuration there are no bindings, so the state is the rules alone.
  EXPECT_EQ(AclApi::aclStateLines(nullptr), AclApi::aclLines());

  const auto config = Vyr::make<Acl::Config>("aclConfig");
  const auto v4Type = config->cpAclTypeConfigIs(Acl::AclType::ipv4);
  // VRF red is added before default, but the expected bindings list default first. The arguments
  // of serviceIs are the name, protocol, port and VRF.
  v4Type->serviceAclIs("red")->serviceIs("bgp", 6, 179, "red")->aclNameIs("ttl4-red");
  v4Type->serviceAclIs("default")->serviceIs("ssh", 6, 22, "default")->aclNameIs("guard");
  v4Type->serviceAclIs("blue");  // no service
  // This service gets no ACL name. It is still listed, with acl="" and the source port that was
  // set.
  config->cpAclTypeConfigIs(Acl::AclType::ipv6)
      ->serviceAclIs("default")
      ->serviceIs("bgp", 6, 179, "default")
      ->sportIs(179);
  EXPECT_EQ(AclApi::aclStateLines(config.ptr()),
            (Lines{
                "\"ttl6\" 1 2 src=2001:db8::1/128",
                "\"ttl6\" 1 7 src=2001:db8::2/128 ttl=2:1",
                "binding 0 \"default\" \"ssh\" acl=\"guard\" protocol=6 port=22 sport=0 vrf=\"default\"",
                "binding 0 \"red\" \"bgp\" acl=\"ttl4-red\" protocol=6 port=179 sport=0 vrf=\"red\"",
                "binding 1 \"default\" \"bgp\" acl=\"\" protocol=6 port=179 sport=179 vrf=\"default\"",
            }));
}

}  // namespace

namespace {

// Benchmarks run under a sink that keeps nothing: the calls are then neither
// written nor kept, while a commit still builds the ACL.
TEST_F(AclApiTest, UnderASinkThatKeepsNothingTheCallsAreNotWrittenButTheRulesAreKept) {
  Rib::CountingSink counting;
  Rib::daemonSinkIs(&counting);
  Vyr::Ptr<ApiSm> acl = batch("bgp-ttl-security-ip-red", Acl::AclType::ipv4);
  acl->addIpRule(1, rule4("10.0.0.2", "255.255.255.255", 1, 254));
  acl->commit();
  // The local sink is taken out before it goes out of scope, and before the transcript is read.
  Rib::daemonSinkIs(nullptr);
  EXPECT_TRUE(Rib::transcript().lines().empty());
  EXPECT_TRUE(acl->calls().empty());
  EXPECT_EQ(AclApi::aclLines().size(), 1u);
}

}  // namespace
