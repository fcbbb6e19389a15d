// The daemon objects of dynamic peer groups and the two per-peer pushes,
// each called on its own: the exact operations, the switches the group is
// created with, and what the relay check holds back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "peers_fixture.h"

namespace {

using CorvexTest::PeersFixture;

// The tests call the instance's push, create and delete methods one at a time and compare the text
// of the operations sent to the daemon. A first group runs in the default VRF and covers keys,
// values and resets for both address families. A parameterized suite then checks how a new group's
// switches are inherited, and a last group uses the VRF "red" with its relay disabled to show
// which operations are held back. Configuration and relay state are set before the instance is
// built.
Kavel::IpGenPrefix prefix(const char* text) { return Kavel::IpGenPrefix::fromString(text); }

// The default VRF's instance, AS 65000.
class DaemonObjectsTest : public PeersFixture {
 protected:
  void SetUp() override {
    PeersFixture::SetUp();
    buildDefault();
  }
};

TEST_F(DaemonObjectsTest, AllowListEntriesCarryNumberAddressAndMaskOfTheirFamily) {
  sm->doPushStandardAclEntry("G1", prefix("10.1.2.0/24"), false, 3);
  sm->doPushStandardAclEntry("G1", prefix("10.1.2.0/24"), true, 3);
  sm->doPushStandardAclEntry("G1", prefix("0.0.0.0/0"), false, 4);
  sm->doPushStandardAclEntry("G1", prefix("2001:db8:1::/48"), false, 5);
  sm->doPushStandardAclEntry("G1", prefix("::/0"), false, 6);
  EXPECT_EQ(transcript(),
            Strings({
                R"(exec AllowAclEntry [/512 /602 str:517=".BGP_ALLOWG1" u32:518=3] u32:9=3 flag:8=0)"
                R"( ip4:0=10.1.2.0 ip4:4=255.255.255.0)",
                "commit",
                R"(exec AllowAclEntry [/512 /602 str:517=".BGP_ALLOWG1" u32:518=3] delete)",
                "commit",
                R"(exec AllowAclEntry [/512 /602 str:517=".BGP_ALLOWG1" u32:518=4] u32:9=4 flag:8=0)"
                R"( ip4:0=0.0.0.0 ip4:4=0.0.0.0)",
                "commit",
                R"(exec AllowAclEntry [/512 /602 str:617=".BGP_ALLOWG1" u32:518=5] u32:9=5 flag:8=0)"
                R"( ip6:1=2001:db8:1:: ip6:5=ffff:ffff:ffff::)",
                "commit",
                R"(exec AllowAclEntry [/512 /602 str:617=".BGP_ALLOWG1" u32:518=6] u32:9=6 flag:8=0)"
                R"( ip6:1=:: ip6:5=::)",
                "commit",
            }));
}

// A filter name wins over the AS: the first call passes 65001 as well, but just the filter is
// sent. Without a filter the AS always goes out, even as an explicit 0.
TEST_F(DaemonObjectsTest, NetworkListEntryNamesTheFilterOrElseTheAs) {
  sm->doPushPeerGroupNetworkListEntry("G1", prefix("10.1.0.0/16"), 65001, ".PEER_FILTER.F", false);
  sm->doPushPeerGroupNetworkListEntry("G1", prefix("10.1.0.0/16"), 0, "", false);
  sm->doPushPeerGroupNetworkListEntry("G1", prefix("2001:db8::/32"), 65002, "", false);
  sm->doPushPeerGroupNetworkListEntry("G1", prefix("10.1.0.0/16"), 0, "", true);
  const std::string list = R"([/2304 str:2307="G1" str:2325="G1")";
  EXPECT_EQ(execs("peerGroupNetworkListEntry"),
            Strings({
                "exec peerGroupNetworkListEntry " + list +
                    R"( str:2326="10.1.0.0/16"] ip4:1=10.1.0.0 u32:3=16 str:11=".PEER_FILTER.F")",
                "exec peerGroupNetworkListEntry " + list +
                    R"( str:2326="10.1.0.0/16"] ip4:1=10.1.0.0 u32:3=16 u32:4=0)",
                "exec peerGroupNetworkListEntry " + list +
                    R"( str:2326="2001:db8::/32"] ip6:2=2001:db8:: u32:3=32 u32:4=65002)",
                "exec peerGroupNetworkListEntry " + list + R"( str:2326="10.1.0.0/16"] delete)",
            }));
}

TEST_F(DaemonObjectsTest, GroupDeletionNamesOnlyTheGroupObject) {
  sm->doDeletePeerGroup("G1");
  EXPECT_EQ(transcript(), Strings({R"(exec PeerGroup [/2304 str:2307="G1"] delete)", "commit"}));
}

// A neighbor key uses tags 33, 85 and 86 on the neighbor object. A group key needs the prefix
// argument to address the listen-range entry, and uses tags 7, 8 and 9 there. Resets follow the
// same split, so the wrong set would leave the old values standing.
TEST_F(DaemonObjectsTest, RemovePrivateAsGoesToTheNeighborOrTheListenRangePrefix) {
  auto config = peer("10.0.0.1");
  config->removePrivateAsIs(Routing::Bgp::RemovePrivateAs{true, false, true});
  sm->doPushRemovePrivateAs(key("10.0.0.1"), config, 65001, "");
  sm->doPushRemovePrivateAs(key("2001:db8::1"), config, 65001, "");
  sm->doPushRemovePrivateAs(key("group:G1"), config, 0, "10.1.0.0/16");
  // Our own AS, or nothing configured: reset.
  sm->doPushRemovePrivateAs(key("10.0.0.1"), config, 65000, "");
  sm->doPushRemovePrivateAs(key("group:G1"), nullptr, 65001, "10.1.0.0/16");
  EXPECT_EQ(execs("RemovePrivateAs"),
            Strings({
                "exec RemovePrivateAs [/2304 ip4:2314=10.0.0.1] flag:33=1 flag:85=0 flag:86=1",
                "exec RemovePrivateAs [/2304 ip6:2314=2001:db8::1] flag:33=1 flag:85=0 flag:86=1",
                R"(exec RemovePrivateAs [/2304 str:2307="G1" str:2325="G1" str:2326="10.1.0.0/16"] flag:7=1)"
                R"( flag:8=0 flag:9=1)",
                "exec RemovePrivateAs [/2304 ip4:2314=10.0.0.1] reset:33 reset:85 reset:86",
                R"(exec RemovePrivateAs [/2304 str:2307="G1" str:2325="G1" str:2326="10.1.0.0/16"] reset:7)"
                R"( reset:8 reset:9)",
            }));
  EXPECT_EQ(transcript().size(), 10u);  // each one committed
}

TEST_F(DaemonObjectsTest, ForceLocalAddressNeedsANamedInterface) {
  auto named = peer("10.0.0.1");
  // The two configurations set opposite halves: this one has an interface name but does not touch
  // the present flag, the other sets the flag without a name. The name decides, so the flag alone
  // ends in a reset, as does a null configuration.
  named->updateSrcIntfIs(Kavel::IntfId("Loopback0"));
  auto unnamed = peer("10.0.0.1");
  unnamed->updateSrcIntfPresentIs(true);
  sm->doPushForceUpdateSrcAddr(key("10.0.0.1"), named, "");
  sm->doPushForceUpdateSrcAddr(key("10.0.0.1"), unnamed, "");
  sm->doPushForceUpdateSrcAddr(key("10.0.0.1"), nullptr, "");
  sm->doPushForceUpdateSrcAddr(key("group:G1"), named, "10.1.0.0/16");
  EXPECT_EQ(
      execs("ForceLocalAddress"),
      Strings({
          "exec ForceLocalAddress [/2304 ip4:2314=10.0.0.1] flag:107=1",
          "exec ForceLocalAddress [/2304 ip4:2314=10.0.0.1] reset:107",
          "exec ForceLocalAddress [/2304 ip4:2314=10.0.0.1] reset:107",
          R"(exec ForceLocalAddress [/2304 str:2307="G1" str:2325="G1" str:2326="10.1.0.0/16"] flag:10=1)",
      }));
}

// The number after "reset" is the flag argument printed as 1 or 0, so a removal reads "reset 1".
TEST_F(DaemonObjectsTest, EntryTracesNameVrfGroupAndPrefix) {
  sm->doCreateStandardAcl("G1");
  sm->doPushStandardAclEntry("G1", prefix("10.1.0.0/16"), true, 7);
  sm->doPushPeerGroupNetworkListEntry("G1", prefix("10.1.0.0/16"), 0, "", false);
  EXPECT_EQ(messagesOf("doCreateStandardAcl"), Strings({"for VRF default on G1"}));
  EXPECT_EQ(messagesOf("doPushStandardAclEntry"),
            Strings({"for VRF default on G1 prefix 10.1.0.0/16 reset 1 seqno 7"}));
  EXPECT_EQ(messagesOf("doPushPeerGroupNetworkListEntry"),
            Strings({"for VRF default on G1 prefix 10.1.0.0/16 reset 0"}));
}

// The switches a new dynamic peer group starts with: this VRF's value, else
// the default VRF's, else the switch's own.
struct SwitchCase {
  const char* label;
  // A pointer to the setter lets one test body drive all three switches.
  void (Routing::Bgp::Config::*set)(Ip::TristateBool);
  Ip::TristateBool own;
  Ip::TristateBool inherited;
  const char* expected;  // the set call of the group's second execution
};

class GroupSwitchTest : public PeersFixture, public testing::WithParamInterface<SwitchCase> {};

// Both configurations are filled in before build(), so the instance sees the final values when the
// group is created.
TEST_P(GroupSwitchTest, FollowsThisVrfThenTheDefaultVrf) {
  const SwitchCase& c = GetParam();
  ((*red).*c.set)(c.own);
  ((*dflt).*c.set)(c.inherited);
  build();
  sm->doCreatePeerGroup("G1");
  const Strings groups = execs("PeerGroup");
  // Creating a group takes two PeerGroup operations: the first has just the names, the second adds
  // the switches. The assertion also protects the index below.
  ASSERT_EQ(groups.size(), 2u);
  // The spaces on both sides make the match cover a whole token, so a longer tag or value cannot
  // pass by accident. They need another token after the switch, which holds because the u32 values
  // come last.
  EXPECT_NE(groups[1].find(std::string(" ") + c.expected + " "), std::string::npos) << groups[1];
}

constexpr Ip::TristateBool unset = Ip::tristateUnset;
constexpr Ip::TristateBool off = Ip::tristateFalse;
constexpr Ip::TristateBool on = Ip::tristateTrue;
const auto lnc = &Routing::Bgp::Config::logNeighborChangesIs;
const auto v4 = &Routing::Bgp::Config::defaultV4UniIs;
const auto v6 = &Routing::Bgp::Config::defaultV6UniIs;

// With both VRFs unset, tags 36 and 11 default to on and 16 to off. Any value other than unset
// stops the inheritance, even an odd one: 7 in this VRF with "on" in the default VRF gives 36=0,
// because 7 is neither unset nor true.
INSTANTIATE_TEST_SUITE_P(
    Switches, GroupSwitchTest,
    testing::Values(SwitchCase{"LogChangesUnsetIsOn", lnc, unset, unset, "flag:36=1|0"},
                    SwitchCase{"LogChangesInheritedOff", lnc, unset, off, "flag:36=0|0"},
                    SwitchCase{"LogChangesOwnOffBeatsInheritedOn", lnc, off, on, "flag:36=0|0"},
                    SwitchCase{"LogChangesOwnOn", lnc, on, off, "flag:36=1|0"},
                    SwitchCase{"LogChangesOtherValueIsOff", lnc, static_cast<Ip::TristateBool>(7), on,
                               "flag:36=0|0"},
                    SwitchCase{"V4UnsetIsOn", v4, unset, unset, "flag:11=1|0"},
                    SwitchCase{"V4OwnOffBeatsInheritedOn", v4, off, on, "flag:11=0|0"},
                    SwitchCase{"V4InheritedOff", v4, unset, off, "flag:11=0|0"},
                    SwitchCase{"V6UnsetIsOff", v6, unset, unset, "flag:16=0|0"},
                    SwitchCase{"V6InheritedOn", v6, unset, on, "flag:16=1|0"},
                    SwitchCase{"V6OwnOffBeatsInheritedOn", v6, off, on, "flag:16=0|0"}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.label); });

// The VRF "red", whose relay the daemon does not serve.
class RelayDisabledTest : public PeersFixture {
 protected:
  void SetUp() override {
    PeersFixture::SetUp();
    // Done before build(), so the instance starts with the relay already disabled.
    relay->vrf(L3::VrfName("red"))->enabledIs(false);
    build();
  }
};

TEST_F(RelayDisabledTest, AllowListsAndGroupDeletionWaitButCreationAndEntriesAreSent) {
  sm->doCreateStandardAcl("G1");
  sm->doDeleteStandardAcl("G1");
  sm->doPushStandardAclEntry("G1", prefix("10.1.0.0/16"), false, 1);
  sm->doDeletePeerGroup("G1");
  // All four calls are held back, the list entry included, and no lone commit is left behind
  // either.
  EXPECT_EQ(transcript(), Strings());
  EXPECT_EQ(messagesOf("doDeletePeerGroup"), Strings({"for VRF red on G1"}));  // traced all the same

  sm->doCreatePeerGroup("G1");
  sm->doPushPeerGroupNetworkListEntry("G1", prefix("10.1.0.0/16"), 65001, "", false);
  // A null configuration still sends an operation here, so the relay check does not cover the
  // per-peer pushes.
  sm->doPushRemovePrivateAs(key("10.0.0.1"), nullptr, 65001, "");
  sm->doPushForceUpdateSrcAddr(key("10.0.0.1"), nullptr, "");
  // Outside the default VRF the object path starts with the VRF's own levels, with its name in two
  // keys, before the /2304 seen in the other tests.
  const std::string red = R"([/7936 str:7937="red" str:7938="red" /7940 /2304)";
  EXPECT_EQ(
      execs("PeerGroup"),
      Strings({"exec PeerGroup " + red + R"( str:2307="G1"] str:1="G1" str:2=".BGP_ALLOWG1")",
               "exec PeerGroup " + red +
                   R"( str:2307="G1"] str:1="G1" str:2=".BGP_ALLOWG1" flag:36=1|0 flag:9=1|0 flag:42=1|0)"
                   R"( flag:11=1|0 flag:16=0|0 u32:22=12000|4294967295 u32:117=4294967295|4294967295)"}));
  EXPECT_EQ(execs("PeerGroupNetworkList").size(), 1u);
  EXPECT_EQ(execs("peerGroupNetworkListEntry").size(), 1u);
  EXPECT_EQ(execs("RemovePrivateAs").size(), 1u);
  EXPECT_EQ(execs("ForceLocalAddress").size(), 1u);
}

TEST_F(RelayDisabledTest, RetiredRangeSendsNoAllowListOrGroupDeletion) {
  dflt->neighborConfigIs(peer("group:G1", 65100));
  red->listenRangeIs("G1");
  // Drops the operations that creating the group sent, which would otherwise show up under
  // PeerGroup below.
  clear();
  red->listenRangeDel("G1");
  EXPECT_EQ(execs("AllowAcl"), Strings());
  EXPECT_EQ(execs("PeerGroup"), Strings());
  // The group still leaves the peer set: the relay check holds back the daemon operations, not the
  // instance's own bookkeeping.
  EXPECT_FALSE(sm->peerConfig(key("group:G1")));
}

}  // namespace
