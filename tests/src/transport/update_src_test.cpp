// The update-source dispatcher and its address trackers, from the interface
// status to the "LocalAddress" pushes. No BGP instance is given, so no
// withdrawal passes its checks here (the scenarios cover withdrawals).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "transport/update_src_ip_status_sm.h"
#include "vyr/clock.h"

namespace {

using Strings = std::vector<std::string>;
using Key = Routing::Bgp::PeerConfigKey;

const Kavel::IntfId et1("Ethernet1");
const std::string v4Peer = "exec LocalAddress [/2304 ip4:2314=10.0.0.1] ";
const std::string v6Peer = "exec LocalAddress [/2304 ip6:2314=2001:db8:2::1] ";
const std::string groupPath = R"(exec LocalAddress [/2304 str:2307="G" str:2325="G" str:2326=")";

Kavel::IpGenPrefix pfx(const char* text) { return Kavel::IpGenPrefix::fromString(text); }

class UpdateSrcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rib::daemonReset();
    Vyr::activityManager()->reset();
  }
  void TearDown() override { dispatcher = nullptr; }

  void build(const char* peerKey, const L3::VrfName& vrf = "default") {
    peer = Vyr::make<Routing::Bgp::PeerConfig>(Key::fromString(peerKey));
    dispatcher = Corvex::UpdateSrcIpStatusSm::UpdateSrcIpStatusSmIs(ipStatus, ip6Status, nullptr, peer,
                                                                    realConfig, et1, vrf, nullptr);
  }

  Vyr::Ptr<Ip::IpIntfStatus> ipIntf(const char* addrWithMask) {
    auto intf = Vyr::make<Ip::IpIntfStatus>(et1);
    intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString(addrWithMask));
    intf->intfStatusIs(l3);
    ipStatus->ipIntfStatusIs(intf);
    return intf;
  }

  Vyr::Ptr<Ip6::IntfStatus> ip6Intf(const std::vector<const char*>& addrs) {
    auto intf = Vyr::make<Ip6::IntfStatus>(et1);
    for (const char* a : addrs) intf->addrIs(Kavel::Ip6AddrWithMask::fromString(a), true);
    intf->intfStatusIs(l3);
    ip6Status->intfIs(intf);
    return intf;
  }

  // The exec lines so far (each push is followed by its own commit).
  static Strings pushes() {
    Strings out;
    for (const std::string& line : Rib::transcript().lines()) {
      if (line.rfind("exec ", 0) == 0)
        out.push_back(line);
      else
        EXPECT_EQ(line, "commit");
    }
    Rib::transcript().clear();
    return out;
  }

  Vyr::Ptr<Ip::Status> ipStatus = Vyr::make<Ip::Status>("ipStatus");
  Vyr::Ptr<Ip6::Status> ip6Status = Vyr::make<Ip6::Status>("ip6Status");
  Vyr::Ptr<L3::Intf::Status> l3 = Vyr::make<L3::Intf::Status>(et1);
  Vyr::Ptr<Routing::Bgp::Config> realConfig = Vyr::make<Routing::Bgp::Config>("config");
  Vyr::Ptr<Routing::Bgp::PeerConfig> peer;
  Vyr::Ptr<Corvex::UpdateSrcIpStatusSm> dispatcher;
};

// --- IPv4 neighbor -------------------------------------------------------------------

TEST_F(UpdateSrcTest, AnIpv4NeighborsAddressAppearingAndChangingWithTheFirstPushTag) {
  const auto intf = ipIntf("0.0.0.0/0");
  build("10.0.0.1");
  ASSERT_TRUE(dispatcher->updateSrcIpIntfStatusSm());
  EXPECT_FALSE(dispatcher->updateSrcIp6IntfStatusSm());
  EXPECT_EQ(pushes(), Strings{});  // 0.0.0.0 is what the tracker starts from

  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.9/24"));
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.10/24"));
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.10/25"));  // same address
  dispatcher->reviewUpdateSrcConfigChange();
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.11/24"));
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("0.0.0.0/0"));
  EXPECT_EQ(pushes(), Strings({v4Peer + "ip4:36=10.0.0.9|0.0.0.0", v4Peer + "ip4:105=10.0.0.10|0.0.0.0",
                               v4Peer + "ip4:36=10.0.0.11|0.0.0.0", v4Peer + "ip4:105=0.0.0.0|0.0.0.0"}));
}

TEST_F(UpdateSrcTest, OnlyTheUpdateSourceInterfaceCountsAndItsEntryIsReplacedOnlyWhenNew) {
  ipIntf("10.0.0.9/24");
  build("10.0.0.1");
  const auto first = dispatcher->updateSrcIpIntfStatusSm();
  EXPECT_EQ(pushes(), Strings({v4Peer + "ip4:36=10.0.0.9|0.0.0.0"}));

  auto other = Vyr::make<Ip::IpIntfStatus>(Kavel::IntfId("Ethernet2"));
  other->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.77/24"));
  ipStatus->ipIntfStatusIs(other);
  dispatcher->handleIpIntfStatus(et1);  // the same entry again
  EXPECT_EQ(dispatcher->updateSrcIpIntfStatusSm(), first);
  EXPECT_EQ(pushes(), Strings{});

  // A new status entity: a new tracker, whose first push carries the mark.
  ipIntf("10.0.0.9/24");
  EXPECT_NE(dispatcher->updateSrcIpIntfStatusSm(), first);
  EXPECT_EQ(pushes(), Strings({v4Peer + "ip4:36=10.0.0.9|0.0.0.0"}));

  ipStatus->ipIntfStatusDel(et1);
  EXPECT_FALSE(dispatcher->updateSrcIpIntfStatusSm());
}

// The IPv4 tracker of an IPv6 neighbor, and the IPv6 one of an IPv4
// neighbor, push nothing.
TEST_F(UpdateSrcTest, TheOtherFamilysTrackerOfANeighborStaysSilent) {
  ipIntf("10.0.0.9/24");
  ip6Intf({"2001:db8:2::9/64"});
  build("10.0.0.1");
  EXPECT_EQ(pushes(), Strings({v4Peer + "ip4:36=10.0.0.9|0.0.0.0"}));
  dispatcher = nullptr;
  build("2001:db8:2::1");
  EXPECT_EQ(pushes(), Strings({v6Peer + "ip6:65=2001:db8:2::9|::"}));
}

// --- IPv6 neighbor -------------------------------------------------------------------

TEST_F(UpdateSrcTest, AnIpv6NeighborGetsTheSourceAddressTowardIt) {
  const auto intf = ip6Intf({"fe80::1/64", "2001:db8:1::9/64", "2001:db8:2::9/64"});
  build("2001:db8:2::1");
  EXPECT_EQ(pushes(), Strings({v6Peer + "ip6:65=2001:db8:2::9|::"}));

  intf->addrDel(Kavel::Ip6AddrWithMask::fromString("2001:db8:2::9/64"));
  EXPECT_EQ(pushes(), Strings({v6Peer + "ip6:106=2001:db8:1::9|::"}));

  // Link-local only counts as no address: a withdrawal, which needs the
  // peer known to an instance.
  intf->addrDel(Kavel::Ip6AddrWithMask::fromString("2001:db8:1::9/64"));
  EXPECT_EQ(pushes(), Strings{});
}

// --- Dynamic peer groups ----------------------------------------------------------

TEST_F(UpdateSrcTest, ADynamicGroupGetsOnePushPerPrefixOfItsFamily) {
  const auto range = realConfig->listenRangeIs("G");
  for (const char* p : {"10.2.0.0/16", "10.1.0.0/16", "2001:db8::/32"})
    range->prefixListIs(pfx(p), Routing::Bgp::PeerSpecifier{true, 65001, ""});
  const auto intf = ipIntf("10.0.0.9/24");
  ip6Intf({"2001:db8::9/64"});
  build("group:G");
  EXPECT_EQ(pushes(), Strings({groupPath + R"(10.1.0.0/16"] ip4:5=10.0.0.9|0.0.0.0)",
                               groupPath + R"(10.2.0.0/16"] ip4:5=10.0.0.9|0.0.0.0)",
                               groupPath + R"(2001:db8::/32"] ip6:6=2001:db8::9|::)"}));

  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.10/24"));
  EXPECT_EQ(pushes(), Strings({groupPath + R"(10.1.0.0/16"] ip4:5=10.0.0.10|0.0.0.0)",
                               groupPath + R"(10.2.0.0/16"] ip4:5=10.0.0.10|0.0.0.0)"}));

  // A prefix added is pushed the stored address at once.
  range->prefixListIs(pfx("10.3.0.0/16"), Routing::Bgp::PeerSpecifier{true, 65001, ""});
  EXPECT_EQ(pushes(), Strings({groupPath + R"(10.3.0.0/16"] ip4:5=10.0.0.10|0.0.0.0)"}));
}

// A group whose listen range is gone has no daemon object for a prefix:
// nothing goes to a made-up 0.0.0.0/0 or ::/0.
TEST_F(UpdateSrcTest, AGroupWithoutItsListenRangePushesNothing) {
  const auto intf = ipIntf("10.0.0.9/24");
  ip6Intf({"2001:db8::9/64"});
  build("group:G");
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.10/24"));
  EXPECT_EQ(pushes(), Strings{});
}

// A removed IPv6 prefix drops its entry even when a greater prefix stays,
// so that the prefix added again gets its address.
TEST_F(UpdateSrcTest, AnIpv6PrefixAddedAgainIsPushedAgain) {
  const auto range = realConfig->listenRangeIs("G");
  for (const char* p : {"2001:db8:1::/48", "2001:db8:2::/48"})
    range->prefixListIs(pfx(p), Routing::Bgp::PeerSpecifier{true, 65001, ""});
  ip6Intf({"2001:db8::9/64"});
  build("group:G");
  pushes();
  const auto tracker = dispatcher->updateSrcIp6IntfStatusSm();
  ASSERT_TRUE(tracker);

  range->prefixListDel(pfx("2001:db8:1::/48"));
  EXPECT_EQ(tracker->updateSrcIp6AddrColl().count(pfx("2001:db8:1::/48")), 0u);
  range->prefixListIs(pfx("2001:db8:1::/48"), Routing::Bgp::PeerSpecifier{true, 65001, ""});
  EXPECT_EQ(pushes(), Strings({groupPath + R"(2001:db8:1::/48"] ip6:6=2001:db8::9|::)"}));
}

// --- VRF --------------------------------------------------------------------------------

// The first push in another VRF is not lost: the VRF is read through the
// interface's own L3 status from the first evaluation on. An interface moved
// out of the peer's VRF falls silent.
TEST_F(UpdateSrcTest, TheInterfacesVrfDecidesFromTheFirstEvaluationOn) {
  l3->vrfIs("red");
  const auto intf = ipIntf("10.0.0.9/24");
  build("10.0.0.1", "red");
  EXPECT_EQ(
      pushes(),
      Strings({R"(exec LocalAddress [/7936 str:7937="red" str:7938="red" /7940 /2304 ip4:2314=10.0.0.1] )"
               "ip4:36=10.0.0.9|0.0.0.0"}));

  l3->vrfIs("blue");
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.10/24"));
  EXPECT_EQ(pushes(), Strings{});
  l3->vrfIs("red");  // back: the changed address goes out
  EXPECT_EQ(pushes().size(), 1u);
}

TEST_F(UpdateSrcTest, AnInterfaceWithoutL3StatusIsInTheDefaultVrf) {
  auto intf = Vyr::make<Ip::IpIntfStatus>(et1);
  intf->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.9/24"));
  ipStatus->ipIntfStatusIs(intf);
  build("10.0.0.1", "red");
  EXPECT_EQ(pushes(), Strings{});
  dispatcher = nullptr;
  build("10.0.0.1");
  EXPECT_EQ(pushes(), Strings({v4Peer + "ip4:36=10.0.0.9|0.0.0.0"}));
}

// --- Source-address selection ----------------------------------------------------------

struct SourceCase {
  std::vector<const char*> addrs;
  const char* destination;
  const char* source;
};

class SourceAddressTest : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceAddressTest, LongestMatchGlobalBeforeLinkLocal) {
  const SourceCase& c = GetParam();
  auto intf = Vyr::make<Ip6::IntfStatus>(et1);
  for (const char* a : c.addrs) intf->addrIs(Kavel::Ip6AddrWithMask::fromString(a), true);
  EXPECT_EQ(intf->sourceAddressForDestination(Kavel::Ip6Addr::fromString(c.destination)).stringValue(),
            c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceAddressTest,
    testing::Values(SourceCase{{}, "2001:db8::1", "::"}, SourceCase{{"fe80::1/64"}, "2001:db8::1", "fe80::1"},
                    SourceCase{{"fe80::1/64", "2001:db8:9::1/64"}, "2001:db8::1", "2001:db8:9::1"},
                    SourceCase{{"2001:db8:1::9/64", "2001:db8:2::9/64"}, "2001:db8:2::1", "2001:db8:2::9"},
                    SourceCase{{"2001:db8:1::9/64", "fe80::9/64"}, "fe80::1", "fe80::9"}),
    [](const testing::TestParamInfo<SourceCase>& info) {
      return "To" + CorvexTest::literalName(info.param.destination) + "From" +
             CorvexTest::literalName(info.param.source);
    });

}  // namespace
