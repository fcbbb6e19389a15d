// Unicast activation and its three router-level defaults; labeled unicast
// with the local IPv6 address; the IPv6 next hop of IPv4 routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "af_fixture.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace {

using CorvexTest::AfFixture;
using Strings = std::vector<std::string>;
using Config = Routing::Bgp::Config;
using PeerConfig = Routing::Bgp::PeerConfig;
using Key = Routing::Bgp::PeerConfigKey;

// --- Activation defaults --------------------------------------------------------

struct DefaultCase {
  const char* label;
  const char* key;
  uint32_t ownV4Uni, dfltV4Uni;    // defaultV4Uni: red, default VRF
  uint32_t ownOverV6, dfltOverV6;  // defaultV4UniOverV6
  uint32_t ownV6Uni, dfltV6Uni;    // defaultV6Uni
  bool v4, v6;                     // afV4Uni (77) and afV6Uni (46)
};

class ActivationDefaultTest : public AfFixture, public testing::WithParamInterface<DefaultCase> {};

TEST_P(ActivationDefaultTest, FollowsTheKeyKindThenThisVrfThenTheDefaultVrf) {
  const DefaultCase& c = GetParam();
  own->defaultV4UniIs(Ip::TristateBool(c.ownV4Uni));
  config->defaultV4UniIs(Ip::TristateBool(c.dfltV4Uni));
  own->defaultV4UniOverV6Is(Ip::TristateBool(c.ownOverV6));
  config->defaultV4UniOverV6Is(Ip::TristateBool(c.dfltOverV6));
  own->defaultV6UniIs(Ip::TristateBool(c.ownV6Uni));
  config->defaultV6UniIs(Ip::TristateBool(c.dfltV6Uni));
  lines();
  configure(peer(c.key));
  const Strings out = lines();
  const std::string b4 = c.v4 ? "1" : "0";
  const std::string b6 = c.v6 ? "1" : "0";
  EXPECT_EQ(execsOf(out, "afV4Uni"), Strings({exec("afV4Uni", c.key, "flag:77=" + b4)}));
  EXPECT_EQ(lastOf(out, "afV6Uni", c.key, "flag:46"), "flag:46=" + b6);
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, ActivationDefaultTest,
    testing::Values(DefaultCase{"Ipv4NothingSet", "10.0.0.1", 0, 0, 0, 0, 0, 0, true, false},
                    DefaultCase{"Ipv6NothingSet", "2001:db8::1", 0, 0, 0, 0, 0, 0, false, false},
                    DefaultCase{"Ipv6OverV6FromDefaultVrf", "2001:db8::1", 0, 0, 0, 2, 0, 0, true, false},
                    DefaultCase{"ThisVrfOffBeatsDefaultVrfOn", "10.0.0.1", 1, 2, 0, 0, 0, 0, false, false},
                    DefaultCase{"OtherNonZeroIsOff", "10.0.0.1", 7, 0, 0, 0, 0, 0, false, false},
                    DefaultCase{"Ipv6UnicastOnFromDefaultVrf", "10.0.0.1", 0, 0, 0, 0, 0, 2, true, true},
                    DefaultCase{"Ipv6UnicastThisVrfOff", "2001:db8::1", 0, 0, 0, 0, 1, 2, false, false},
                    DefaultCase{"OverV6DoesNotConcernIpv4", "10.0.0.1", 0, 0, 2, 2, 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Own and group values --------------------------------------------------------

TEST_F(ActivationDefaultTest, OwnValueBeatsGroupAndZeroCountsAsUnset) {
  const auto group = peer("group:G1", 65010);
  group->afV4UniIs(Ip::tristateFalse);
  group->afV4UniPresentIs(true);
  group->afV6UniIs(Ip::tristateTrue);
  group->afV6UniPresentIs(true);
  configure(group);
  const auto a = member("10.0.0.1", group);  // the group's values
  auto b = Vyr::make<PeerConfig>(Key::fromString("10.0.0.2"));
  b->peerGroupAttrIs(group);
  b->afV4UniIs(Ip::tristateTrue);  // its own value wins
  b->afV4UniPresentIs(true);
  b->afV6UniIs(Ip::tristateUnset);  // present but 0: the default decides, not the group
  b->afV6UniPresentIs(true);
  configure(b);
  const Strings out = lines();
  EXPECT_EQ(lastOf(out, "afV4Uni", "10.0.0.1"), "flag:77=0");
  EXPECT_EQ(lastOf(out, "afV6Uni", "10.0.0.1", "flag:46"), "flag:46=1");
  EXPECT_EQ(lastOf(out, "afV4Uni", "10.0.0.2"), "flag:77=1");
  EXPECT_EQ(lastOf(out, "afV6Uni", "10.0.0.2", "flag:46"), "flag:46=0");
}

TEST_F(ActivationDefaultTest, DynamicPeerGroupSendsBothIpv4DefaultsOverV6First) {
  const auto group = peer("group:G2", 65010);
  configure(group);
  listenRange(group);
  Strings out = lines();
  EXPECT_EQ(execsOf(out, "afV4Uni"), Strings({exec("afV4Uni", "group:G2", "flag:121=0 flag:11=1")}));
  EXPECT_TRUE(traced("VyrNeighborConfig::handleAfV4Uni() af4Uni is 0 for group:G2ipv6 peers"));
  EXPECT_TRUE(traced(" af4Uni is 1 for group:G2"));
  EXPECT_EQ(lastOf(out, "afV6Uni", "group:G2"), "flag:15=0");  // the labeled one comes last
  EXPECT_TRUE(std::count(out.begin(), out.end(), exec("afV6Uni", "group:G2", "flag:16=0")) == 1);

  // Its own value goes under both tags.
  group->afV4UniIs(Ip::tristateTrue);
  group->afV4UniPresentIs(true);
  out = lines();
  EXPECT_EQ(execsOf(out, "afV4Uni").back(), exec("afV4Uni", "group:G2", "flag:11=1 flag:121=1"));
}

// A static group that a listen range also names: its members first, each with
// its own run and commit, then the group itself under the group tags.
TEST_F(ActivationDefaultTest, StaticAndDynamicGroupRunsItsMembersThenItself) {
  const auto group = peer("group:G1", 65010);
  configure(group);
  member("10.0.0.3", group);
  listenRange(group);
  lines();
  reactor("group:G1")->handleAfV6Uni();
  EXPECT_EQ(lines(), Strings({exec("afV6Uni", "10.0.0.3", "flag:46=0"), "commit",
                              exec("afV6Uni", "group:G1", "flag:16=0"), "commit"}));
  // Without the listen range only the member is sent.
  own->listenRangeDel(group->key().name());
  lines();
  reactor("group:G1")->handleAfV6Uni();
  EXPECT_EQ(lines(), Strings({exec("afV6Uni", "10.0.0.3", "flag:46=0"), "commit"}));
}

// --- Router-level switches --------------------------------------------------------

struct SwitchCase {
  const char* label;
  void (Config::*set)(Ip::TristateBool);
  const char* operation;
  const char* value;  // with the default argument
  const char* peerOperation;
};

class ActivationSwitchTest : public AfFixture, public testing::WithParamInterface<SwitchCase> {};

// The switch goes to the instance, then every peer of the set is decided
// again: a neighbor, a static group's member (once more through its group)
// and a dynamic group of red.
TEST_P(ActivationSwitchTest, PushesTheSwitchThenEveryPeer) {
  const SwitchCase& c = GetParam();
  const auto g1 = peer("group:G1", 65010);
  const auto g2 = peer("group:G2", 65020);
  configure(g1);
  configure(g2);
  configure(peer("10.0.0.1"));
  member("10.0.0.2", g1);
  listenRange(g2);
  lines();

  ((*config).*c.set)(Ip::tristateTrue);
  const Strings out = lines();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], "exec " + std::string(c.operation) + " " + instancePath() + " " + c.value);
  EXPECT_EQ(out[1], "commit");
  const Strings runs = execsOf(out, c.peerOperation);
  auto count = [&runs](const std::string& key) {
    return std::count_if(runs.begin(), runs.end(),
                         [&key](const std::string& l) { return l.find(path(key)) != std::string::npos; });
  };
  EXPECT_EQ(count("10.0.0.1"), 1);
  EXPECT_EQ(count("10.0.0.2"), 2);
  EXPECT_EQ(count("group:G2"), 1);
  EXPECT_EQ(count("group:G1"), 0);
  EXPECT_EQ(runs.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Switches, ActivationSwitchTest,
                         testing::Values(SwitchCase{"DefaultV4Uni", &Config::defaultV4UniIs,
                                                    "DefaultIPv4Unicast", "flag:39=1|1", "afV4Uni"},
                                         SwitchCase{"DefaultV4UniOverV6", &Config::defaultV4UniOverV6Is,
                                                    "DefaultIPv4UnicastOverIpv6", "flag:65=1|1", "afV4Uni"},
                                         SwitchCase{"DefaultV6Uni", &Config::defaultV6UniIs,
                                                    "DefaultIPv6Unicast", "flag:40=1|0", "afV6Uni"}),
                         [](const auto& info) { return std::string(info.param.label); });

// "DefaultIPv4UnicastOverIpv6" goes with the default argument true although
// its rule gives false.
TEST_F(ActivationSwitchTest, NothingConfiguredPushesTheRuleValuesWithTheirDefaults) {
  instance->handleDefaultIPv4Uni();
  instance->handleDefaultIPv4UniOverIPv6();
  instance->handleDefaultIPv6Uni();
  EXPECT_EQ(lines(), Strings({"exec DefaultIPv4Unicast " + instancePath() + " flag:39=1|1", "commit",
                              "exec DefaultIPv4UnicastOverIpv6 " + instancePath() + " flag:65=0|1", "commit",
                              "exec DefaultIPv6Unicast " + instancePath() + " flag:40=0|0", "commit"}));
  EXPECT_TRUE(traced("for VRF red Default IPv4 Unicast Over IPv6"));
}

TEST_F(ActivationSwitchTest, WithoutAsNothingHappens) {
  withoutAs();
  instance->handleDefaultIPv6Uni();
  config->defaultV6UniIs(Ip::tristateTrue);
  EXPECT_EQ(lines(), Strings{});
  EXPECT_EQ(lastTraces, Strings{});
}

// --- Addresses re-run activations ------------------------------------------------------

// The IPv6 unicast activation follows the remote IPv6 address, the IPv6
// labeled-unicast activation the local one; both only for an IPv4 neighbor.
TEST_F(ActivationSwitchTest, AddressChangesOfAnIpv4NeighborResendItsIpv6Activations) {
  const auto v4 = peer("10.0.0.1");
  const auto v6 = peer("2001:db8::1");
  configure(v4);
  configure(v6);
  lines();

  v4->remoteIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::9"));
  EXPECT_EQ(lines(), Strings({exec("RemoteIp6Addr", "10.0.0.1", "reset:5"), "commit",
                              exec("afV6Uni", "10.0.0.1", "flag:46=0"), "commit"}));
  v4->localIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::5"));
  EXPECT_EQ(lines(), Strings({exec("LocalIp6Addr", "10.0.0.1", "reset:38"), "commit",
                              exec("afV6Uni", "10.0.0.1", "flag:118=0"), "commit"}));
  v6->localIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::5"));
  v6->remoteIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::9"));
  EXPECT_EQ(execsOf(lines(), "afV6Uni"), Strings{});
}

// --- Labeled unicast -------------------------------------------------------------------

struct LabeledCase {
  const char* label;
  const char* key;
  int lab;              // afV6UniLab of the neighbor; -1: not present
  int groupLab;         // of its group; -1: not present
  const char* address;  // local IPv6 address of the neighbor (nullptr: not present)
  const char* groupAddress;
  bool on;
};

class LabeledTest : public AfFixture, public testing::WithParamInterface<LabeledCase> {};

// The activation and the address, each present only when the case gives it.
void setLabeled(PeerConfig& p, int lab, const char* address) {
  if (lab >= 0) {
    p.afV6UniLabIs(Ip::TristateBool(lab));
    p.afV6UniLabPresentIs(true);
  }
  if (address) {
    p.localIp6AddrIs(Kavel::Ip6Addr::fromString(address));
    p.localIp6AddrPresentIs(true);
  }
}

TEST_P(LabeledTest, Ipv6LabeledNeedsALocalIpv6AddressOnAnIpv4Neighbor) {
  const LabeledCase& c = GetParam();
  const auto group = peer("group:G1", 65010);
  setLabeled(*group, c.groupLab, c.groupAddress);
  configure(group);
  auto n = Vyr::make<PeerConfig>(Key::fromString(c.key));
  n->peerGroupAttrIs(group);
  setLabeled(*n, c.lab, c.address);
  configure(n);
  const std::string v = c.on ? "1" : "0";
  EXPECT_EQ(lastOf(lines(), "afV6Uni", c.key, "flag:118"), "flag:118=" + v);
}

INSTANTIATE_TEST_SUITE_P(
    Labeled, LabeledTest,
    testing::Values(LabeledCase{"NothingSet", "10.0.0.1", -1, -1, nullptr, nullptr, false},
                    LabeledCase{"Ipv6NeighborNeedsNoAddress", "2001:db8::1", 2, -1, nullptr, nullptr, true},
                    LabeledCase{"Ipv4WithoutAddress", "10.0.0.1", 2, -1, nullptr, nullptr, false},
                    LabeledCase{"Ipv4WithZeroAddress", "10.0.0.1", 2, -1, "::", nullptr, false},
                    LabeledCase{"Ipv4AddressFromGroup", "10.0.0.1", 2, -1, nullptr, "2001:db8::5", true},
                    LabeledCase{"ActivationFromGroup", "10.0.0.1", -1, 2, "2001:db8::5", nullptr, true},
                    LabeledCase{"OnlyTwoIsOn", "10.0.0.1", 1, 2, "2001:db8::5", nullptr, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LabeledTest, Ipv4LabeledIsOnlyTwoAndNeverAReset) {
  const auto n = peer("10.0.0.1");
  configure(n);
  EXPECT_EQ(execsOf(lines(), "afV4UniLab"), Strings({exec("afV4UniLab", "10.0.0.1", "flag:117=0")}));
  n->afV4UniLabIs(Ip::TristateBool(2));
  n->afV4UniLabPresentIs(true);
  EXPECT_EQ(execsOf(lines(), "afV4UniLab").back(), exec("afV4UniLab", "10.0.0.1", "flag:117=1"));
  n->afV4UniLabIs(Ip::TristateBool(1));
  EXPECT_EQ(execsOf(lines(), "afV4UniLab"), Strings({exec("afV4UniLab", "10.0.0.1", "flag:117=0")}));
}

// --- IPv6 next hop --------------------------------------------------------------------

struct NextHopCase {
  const char* label;
  int own, named, gate, vrf;  // the four sources; -1: not set
  uint32_t sent;
};

class NextHopTest : public AfFixture, public testing::WithParamInterface<NextHopCase> {};

// The neighbor, the group it names itself, the group of its remote-AS gate,
// then red's router-level value. The gate's group is a second group here so
// the two links can differ.
TEST_P(NextHopTest, OwnThenNamedGroupThenGateGroupThenVrf) {
  const NextHopCase& c = GetParam();
  if (c.vrf >= 0) own->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(c.vrf));
  const auto named = peer("group:NAMED", 65010);
  if (c.named >= 0) {
    named->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(c.named));
    named->v6NextHopAfV4UniPresentIs(true);
  }
  const auto gate = peer("group:GATE", 65010);
  if (c.gate >= 0) {
    gate->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(c.gate));
    gate->v6NextHopAfV4UniPresentIs(true);
  }
  configure(named);
  configure(gate);
  const auto n = peer("10.0.0.1");
  n->peerGroupAttrIs(named);
  if (c.own >= 0) {
    n->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(c.own));
    n->v6NextHopAfV4UniPresentIs(true);
  }
  configure(n);
  // The gate's group is linked by hand: here it is another group than the named one.
  instance->vyrNeighborAsConfig(n->key())->peerGroupConfigIs(gate);
  lines();
  reactor("10.0.0.1")->handleV6NextHop();
  EXPECT_EQ(lines(),
            Strings({exec("V6NextHopAfV4", "10.0.0.1", "u32:122=" + std::to_string(c.sent)), "commit"}));
}

INSTANTIATE_TEST_SUITE_P(NextHop, NextHopTest,
                         testing::Values(NextHopCase{"Own", 3, 4, 5, 6, 3},
                                         NextHopCase{"NamedGroup", -1, 4, 5, 6, 4},
                                         NextHopCase{"GateGroup", -1, -1, 5, 6, 5},
                                         NextHopCase{"Vrf", -1, -1, -1, 6, 6},
                                         NextHopCase{"NothingIsZero", -1, -1, -1, -1, 0},
                                         NextHopCase{"OwnZeroStillOwn", 0, 4, 5, 6, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(NextHopTest, RouterLevelChangePushesTheSwitchThenEveryPeer) {
  neighborAndDynamicGroup();
  own->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(3));
  const Strings out = lines();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], "exec V6NextHop " + instancePath() + " flag:79=1|0");
  Strings peers = execsOf(out, "V6NextHopAfV4");
  std::sort(peers.begin(), peers.end());
  EXPECT_EQ(peers, Strings({exec("V6NextHopAfV4", "10.0.0.1", "u32:122=3"),
                            exec("V6NextHopAfV4", "group:G2", "u32:120=3")}));
  // The default VRF's value is no level of this VRF.
  config->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(5));
  EXPECT_EQ(execsOf(lines(), "V6NextHop"), Strings{});
}

}  // namespace
