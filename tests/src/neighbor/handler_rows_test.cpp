// Every session and transport handler through the neighbor handler shape:
// the neighbor's own value under the peer tag, its peer group's value under
// the peer tag, the unset form, and a dynamic peer group's value and unset
// form under the group tag on the group's path. One row per handler, with
// its operation and values as the daemon must receive them.
#include <gtest/gtest.h>

#include <string>

#include "handler_row_fixture.h"
#include "neighbor/neighbor_config.h"

namespace {

using CorvexTest::HandlerRow;
using CorvexTest::HandlerRowFixture;
using CorvexTest::Strings;
using PeerConfig = Routing::Bgp::PeerConfig;
using R = Corvex::BgpConfigSm::VyrNeighborConfig;

// Each row gives the test label, the operation name, the handler, a function that configures the
// value, and the expected text in the order peer value, peer unset, group value, group unset. The
// label is kept apart from the operation because it becomes part of a gtest name, where the hyphen
// of "bfd-enable" is not allowed. Labels must be unique for the same reason.
const HandlerRow kRows[] = {
    {"KeepaliveTime", "KeepaliveTime", &R::handleKeepaliveTime,
     [](PeerConfig& c) {
       // The fraction shows that the value is cut, not rounded: 30.9 must go out as 30, where
       // rounding would give 31.
       c.keepaliveTimeIs(30.9);
       c.timersPresentIs(true);
     },
     "u32:27=30", "reset:27", "u32:50=30", "reset:50"},
    {"HoldTime", "HoldTime", &R::handleHoldTime,
     [](PeerConfig& c) {
       c.holdTimeIs(90);
       // Hold time and keepalive share this one presence flag, unlike the settings below, which
       // each have their own.
       c.timersPresentIs(true);
     },
     "u32:26=90", "reset:26", "u32:49=90", "reset:49"},
    {"IdleHoldTime", "idleholdtime", &R::handleIdleHoldTime,
     [](PeerConfig& c) {
       // 15.5 must arrive as 15, so the fraction is dropped here too.
       c.idleHoldTimeIs(15.5);
       c.idleHoldTimePresentIs(true);
     },
     "u32:102=15", "reset:102", "u32:105=15", "reset:105"},
    {"LocalAs", "LocalAs", &R::handleLocalAs,
     [](PeerConfig& c) {
       // One setting feeds two attributes: the number goes out as 65100 and the `true` beside it
       // as the flag. The unset form therefore has to reset both, or the daemon would keep half of
       // an old setting.
       c.localAsIs(Routing::Bgp::LocalAs{Kavel::AutonomousSystem(65100), true});
       c.localAsPresentIs(true);
     },
     "u32:40=65100 flag:123=1", "reset:40 reset:123", "u32:5=65100 flag:28=1", "reset:5 reset:28"},
    {"Password", "Password", &R::handlePassword,
     [](PeerConfig& c) {
       c.passwordIs(Routing::Bgp::BgpMd5Password("s3cr3t"));
       c.passwordPresentIs(true);
     },
     "str:15=\"s3cr3t\"", "reset:15", "str:38=\"s3cr3t\"", "reset:38"},
    {"Description", "Description", &R::handleDescription,
     [](PeerConfig& c) {
       c.descriptionIs("to the core");
       c.descriptionPresentIs(true);
     },
     "str:72=\"to the core\"", "reset:72", "str:76=\"to the core\"", "reset:76"},
    {"DontCapabilityNegotiate", "DontCapabilityNegotiate", &R::handleDontCapabilityNegotiate,
     [](PeerConfig& c) {
       c.dontCapabilityNegotiateIs(true);
       c.dontCapabilityNegotiatePresentIs(true);
     },
     "flag:84=1|0", "reset:84", "flag:7=1|0", "reset:7"},
    {"Stall", "Stall", &R::handleStall,
     [](PeerConfig& c) {
       // The value selects one of two flags, and both are sent each time so that the other one is
       // cleared: 2 gives 75=0 and 76=1. The null group texts say that a dynamic group gets no
       // operation at all.
       c.stallIs(static_cast<Routing::Bgp::ArtificialStall>(2));
       c.stallPresentIs(true);
     },
     "flag:75=0|0 flag:76=1|0", "reset:75 reset:76", nullptr, nullptr},
    {"RouteToPeer", "RouteToPeer", &R::handleRouteToPeer,
     [](PeerConfig& c) {
       // The value is false because the unset form is not a reset but an explicit 1. Configuring
       // true would look the same as leaving it unset.
       c.routeToPeerIs(false);
       c.routeToPeerPresentIs(true);
     },
     "flag:21=0", "flag:21=1", "flag:44=0", "flag:44=1"},
    {"RemotePort", "RemotePort", &R::handleRemotePort,
     [](PeerConfig& c) {
       // Peer and group use the same tag 116 here, so the path alone tells the two pushes apart.
       c.remotePortIs(1179);
       c.remotePortPresentIs(true);
     },
     "u32:116=1179", "reset:116", "u32:116=1179", "reset:116"},
    {"BfdEnabledState", "bfd-enable", &R::handleBfdEnabledState,
     [](PeerConfig& c) {
       c.bfdEnabledStateIs(true);
       c.bfdEnabledStatePresentIs(true);
     },
     "flag:83=1|0", "reset:83", "flag:86=1|0", "reset:86"},
    {"SockFault", "SockFault", &R::handleSockFault,
     [](PeerConfig& c) {
       c.sockFaultIs(static_cast<Routing::Bgp::SockFault>(1));
       c.sockFaultPresentIs(true);
     },
     "flag:82=1|0", "reset:82", "flag:85=1|0", "reset:85"},
    {"NeighborShutdown", "NeighborShutdown", &R::handleNeighborShutdown,
     [](PeerConfig& c) {
       // The sense is inverted on the wire: shutdown true is sent as flag 0.
       c.neighborShutdownIs(true);
       c.neighborShutdownPresentIs(true);
     },
     "flag:42=0", "reset:42", "flag:31=0", "reset:31"},
    {"Passive", "Passive", &R::handlePassive,
     [](PeerConfig& c) {
       c.passiveIs(true);
       c.passivePresentIs(true);
     },
     "flag:14=1", "reset:14", "flag:37=1", "reset:37"},
    {"LocalIp6Addr", "LocalIp6Addr", &R::handleLocalIp6Addr,
     [](PeerConfig& c) {
       c.localIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::5"));
       c.localIp6AddrPresentIs(true);
     },
     "ip6:38=2001:db8::5", "reset:38", "ip6:61=2001:db8::5", "reset:61"},
    {"LocalIp4Addr", "LocalIp4Addr", &R::handleLocalIp4Addr,
     [](PeerConfig& c) {
       c.localIp4AddrIs(Kavel::IpAddr::fromString("10.9.9.9"));
       c.localIp4AddrPresentIs(true);
     },
     "ip4:37=10.9.9.9", "reset:37", "ip4:60=10.9.9.9", "reset:60"},
    {"RemoteIp6Addr", "RemoteIp6Addr", &R::handleRemoteIp6Addr,
     [](PeerConfig& c) {
       c.remoteIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::7"));
       c.remoteIp6AddrPresentIs(true);
     },
     "ip6:5=2001:db8::7", "reset:5", "ip6:103=2001:db8::7", "reset:103"},
    {"AutoLocalAddr", "AutoLocalAddr", &R::handleAutoLocalAddr,
     [](PeerConfig& c) {
       c.autoLocalAddrIs(true);
       c.autoLocalAddrPresentIs(true);
     },
     "flag:101=1", "reset:101", "flag:104=1", "reset:104"},
    {"EbgpMultiHop", "EbgpMultiHop", &R::handleEbgpMultiHop,
     [](PeerConfig& c) {
       // A hop count of 5 is sent as a flag plus the number, and unset resets the pair.
       c.ebgpMultiHopIs(5);
       c.ebgpMultiHopPresentIs(true);
     },
     "flag:73=1 u32:22=5", "reset:73 reset:22", "flag:77=1 u32:45=5", "reset:77 reset:45"},
    {"BgpTtlSecMaxHop", "BgpTtlSecMaxHop", &R::handleBgpTtlSecMaxHop,
     [](PeerConfig& c) {
       // Besides its own tag, this handler writes 255 to tag 22 (45 for a group), the same tag the
       // EbgpMultiHop row uses for its hop count. Each row configures one of the two settings, so
       // their interplay is not covered here.
       c.bgpTtlSecMaxHopIs(2);
       c.bgpTtlSecMaxHopPresentIs(true);
     },
     "u32:121=2 u32:22=255", "reset:121 reset:22", "u32:119=2 u32:45=255", "reset:119 reset:45"},
};

class HandlerRowTest : public HandlerRowFixture {};

// `arrange` has already entered the peer and emptied the transcript and traces, so whatever is
// read after the handler call comes from that single call and not from the replay at entry.
TEST_P(HandlerRowTest, PushesTheResolvedValueUnderTheRightTag) {
  const auto& [row, source] = GetParam();
  const Run run = arrange();
  ASSERT_TRUE(run.reactor);

  ((*run.reactor).*row.handler)();

  const Strings out = lines();
  if (run.expected) {
    // The whole line is compared, path included, so a group tag on a neighbor's path or an extra
    // attribute fails as well as a wrong value.
    EXPECT_EQ(execsOf(out, row.operation),
              Strings({"exec " + std::string(row.operation) + " " + run.path + " " + run.expected}));
    EXPECT_TRUE(eachCommitted(out, row.operation));
    // The value alone can't show which source was used, since a neighbor's own and its group's
    // value are the same in a row. The trace tells them apart.
    EXPECT_TRUE(has(takenMessages(), sourceTrace(source)));
  } else {
    EXPECT_EQ(execsOf(out, row.operation), Strings());
    // The full transcript must be empty, so not even a lone commit may follow a skipped operation.
    EXPECT_EQ(out, Strings());
  }
}

// Each row runs with all five sources, under names such as "HoldTimeFromGroup".
INSTANTIATE_TEST_SUITE_P(Rows, HandlerRowTest, CorvexTest::everySource(kRows), CorvexTest::rowName);

}  // namespace
