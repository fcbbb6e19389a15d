// Which handlers the per-neighbor reactor's callbacks run: every callback of
// the session and transport settings, a selection of the address-family and
// policy ones (those that several attributes share), and callbacks the
// reactor leaves empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using R = Corvex::BgpConfigSm::VyrNeighborConfig;
using Names = std::vector<std::string>;

// Checks the wiring between the reactor's attribute callbacks and its handlers by means of the
// traces the handlers leave. A table row pairs a callback with the handler names expected from it,
// in order; the test admits a neighbor, drops the traces of its construction, calls the callback
// directly and compares. No attribute is changed, so a row says which handlers run and not what
// they send. A separate test retires the reactor in the middle of a callback that runs two
// handlers.
struct CallbackCase {
  const char* label;
  void (R::*callback)();
  // Includes handlers that are reached through another handler, in the order they start. An empty
  // list means that the callback must run none.
  Names handlers;
};

class CallbackTest : public NeighborFixture, public testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackTest, RunsItsHandlers) {
  const auto reactor = admit(neighbor("10.0.0.1"));
  // Admission runs handlers of its own; without this their names would be mixed with those of the
  // callback.
  takenTraces();
  ((*reactor).*GetParam().callback)();
  // The whole list is compared, so an extra handler, a missing one or a changed order fails the
  // row.
  EXPECT_EQ(handlersRun(), GetParam().handlers);
}

// The attribute name gives both the label and the callback: CASE(Stall, "handleStall") becomes
// "Stall", &R::onStall and a list of one name. CASE(AsNumber) gives an empty list. Labels become
// test names, which must be unique within a suite, so an attribute can have one row.
#define CASE(Attr, ...)                        \
  CallbackCase {                               \
#Attr, &R::on##Attr, Names { __VA_ARGS__ } \
  }

// A row with several names can mean two things. TimersPresent runs two independent handlers one
// after the other, while ApRecvPresent runs handleAPRecv, which itself runs the three family
// handlers named after it. When a general handler gains a family, its row needs the new name at
// the place where it runs.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, CallbackTest,
    testing::Values(
        // Timers, identity, authentication.
        CASE(KeepaliveTime, "handleKeepaliveTime"),
        CASE(TimersPresent, "handleKeepaliveTime", "handleHoldTime"), CASE(HoldTime, "handleHoldTime"),
        CASE(IdleHoldTime, "handleIdleHoldTime"), CASE(IdleHoldTimePresent, "handleIdleHoldTime"),
        CASE(LocalAs, "handleLocalAs"), CASE(LocalAsPresent, "handleLocalAs"),
        CASE(Password, "handlePassword"), CASE(PasswordPresent, "handlePassword"),
        CASE(Description, "handleDescription"), CASE(DescriptionPresent, "handleDescription"),
        // Session flags and ports.
        CASE(DontCapabilityNegotiate, "handleDontCapabilityNegotiate"),
        CASE(DontCapabilityNegotiatePresent, "handleDontCapabilityNegotiate"), CASE(Stall, "handleStall"),
        CASE(StallPresent, "handleStall"), CASE(RouteToPeer, "handleRouteToPeer"),
        CASE(RouteToPeerPresent, "handleRouteToPeer"), CASE(RemotePort, "handleRemotePort"),
        CASE(RemotePortPresent, "handleRemotePort"), CASE(BfdEnabledState, "handleBfdEnabledState"),
        CASE(BfdEnabledStatePresent, "handleBfdEnabledState"), CASE(SockFault, "handleSockFault"),
        CASE(SockFaultPresent, "handleSockFault"), CASE(NeighborShutdown, "handleNeighborShutdown"),
        CASE(NeighborShutdownPresent, "handleNeighborShutdown"), CASE(Passive, "handlePassive"),
        CASE(PassivePresent, "handlePassive"),
        // Addresses; the IPv4 neighbor's IPv6 activation follows the remote address,
        // its IPv6 labeled-unicast activation the local one.
        CASE(LocalIp6Addr, "handleLocalIp6Addr", "harplcHgM7NrzGvt"),
        CASE(LocalIp6AddrPresent, "handleLocalIp6Addr", "harplcHgM7NrzGvt"),
        CASE(LocalIp4Addr, "handleLocalIp4Addr"), CASE(LocalIp4AddrPresent, "handleLocalIp4Addr"),
        CASE(AutoLocalAddr, "handleAutoLocalAddr"), CASE(AutoLocalAddrPresent, "handleAutoLocalAddr"),
        CASE(RemoteIp6Addr, "handleRemoteIp6Addr", "handleAfV6Uni"),
        CASE(RemoteIp6AddrPresent, "handleRemoteIp6Addr", "handleAfV6Uni"),
        // Multihop, TTL security, update source.
        CASE(EbgpMultiHop, "handleEbgpMultiHop"), CASE(EbgpMultiHopPresent, "handleEbgpMultiHop"),
        CASE(BgpTtlSecMaxHop, "handleBgpTtlSecMaxHop"), CASE(BgpTtlSecMaxHopPresent, "handleBgpTtlSecMaxHop"),
        CASE(BgpTtlSecMaxHopLog, "handleBgpTtlSecMaxHop"), CASE(UpdateSrcIntf, "handleUpdateSrcIntf"),
        CASE(UpdateSrcIntfPresent, "handleUpdateSrcIntf"),
        // Address families and policy: callbacks that share a handler.
        CASE(AfV6UniPresent, "handleAfV6Uni"), CASE(V6NextHopAfV4UniPresent, "handleV6NextHop"),
        CASE(GracefulRestartAfV6Present, "handleGracefulRestart"), CASE(GrHelperPresent, "handleGrHelper"),
        CASE(ApRecvPresent, "handleAPRecv", "handleAPRecvIPv4Uni", "handleAPRecvIPv6Uni",
             "handleAPRecvIPv4LabeledUni"),
        CASE(ApSendvyrImmediate, "handleAPSend", "handleAPSendIPv4Uni", "handleAPSendIPv6Uni"),
        CASE(ApSendIPv6UnivyrImmediate, "handleAPSendIPv6Uni"),
        CASE(RouteMapV6UniOutPresent, "handleRouteMapAfV6UniOut", "handleRouteMap"),
        CASE(PrefixListV4UniIn, "handlePrefixListAfV4UniIn", "handlePrefixList"),
        CASE(DefaultOriginateV6UniAlways, "handleDefaultOriginateV6Uni", "handleDefaultOriginateCommon"),
        CASE(RrClient, "handleRRClient"), CASE(LinkbwDelay, "handleLinkBwDelay"),
        CASE(MetricOutState, "handleMetricOut"),
        CASE(MaxRoutesConfigPresent, "handleMaxRoutes", "handleMaxRoutesInternal"),
        CASE(WeightV6Present, "handleWeightV6"), CASE(RemovePrivateAsPresent, "handleRemovePrivateAs"),
        CASE(SendExtendedCommunity, "handleSendCommunity"),
        CASE(SendCommunityPresent, "handleSendCommunity", "handleSendCommunityLinkBandwidth"),
        CASE(SendCommunityLinkBwAdditiveRef, "handleSendCommunityLinkBandwidth"),
        CASE(LinkBwDef, "handleLinkBw"),
        // Left empty: the remote-AS gate watches these, or nothing pushes them.
        CASE(AsNumber), CASE(AsNumberPresent), CASE(PeerGroupAttr), CASE(AfV4Multicast),
        CASE(MaxRoutesThresholdPercentage), CASE(LinkBwDefDisplay), CASE(NexthopUnchanged),
        CASE(BmpActivate)),
    [](const testing::TestParamInfo<CallbackCase>& info) { return info.param.label; });

#undef CASE

class TwoHandlerCallbackTest : public NeighborFixture {};

// Relies on onTimersPresent running handleKeepaliveTime and then handleHoldTime, as its row in the
// table shows for a live reactor.
TEST_F(TwoHandlerCallbackTest, SecondHandlerIsSkippedOnceTheFirstRetiredTheReactor) {
  const auto reactor = admit(neighbor("10.0.0.1"));
  lines();
  takenTraces();
  // The sink is called while the handler is tracing, which lets the test act in the middle of
  // onTimersPresent, before it reaches its second handler.
  Vyr::traceSinkIs([this, &reactor](const Vyr::TraceRecord& r) {
    // This sink takes the place of the one before it, so it has to record the traces itself, or
    // handlersRun() would have nothing to report.
    traces.push_back(r);
    // The name is compared in its fully qualified form, and it ties the retirement to the first
    // handler, so that handler has started and the second has not.
    if (r.function == "Corvex::BgpConfigSm::VyrNeighborConfig::handleKeepaliveTime")
      reactor->vyrDoZombieReactors(true);
  });
  reactor->onTimersPresent();
  // With a live reactor the list would also hold handleHoldTime. Its absence shows that the
  // callback looks at the reactor's state again between the two handlers.
  EXPECT_EQ(handlersRun(), Names({"handleKeepaliveTime"}));
}

}  // namespace
