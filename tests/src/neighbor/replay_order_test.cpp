// The replay that the per-neighbor reactor's constructor and rebinding run:
// the 68 handlers in their fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "neighbor/neighbor_config.h"

namespace {

using R = Corvex::BgpConfigSm::VyrNeighborConfig;

// Guards the replay list from two sides: a handwritten copy fixes the position of each handler,
// and a comparison with the handlers run by callbacks shows entries that are missing, doubled or
// superfluous. The first test catches a reordering, which the second cannot see; the second
// explains a wrong membership that the first would only report as a shifted position. A new
// handler therefore has to be entered in the copy at its replay position, with both size checks
// raised.
TEST(NeighborReplayOrderTest, IsTheFixedListOfSixtyEightHandlers) {
  const std::vector<R::NeighborHandler> expected = {
      &R::handleImportLocalPref,
      &R::handleExportLocalPref,
      &R::handleSoftReconfigInbound,
      &R::handleLocalAs,
      &R::handleKeepaliveTime,
      &R::handleHoldTime,
      &R::handleIdleHoldTime,
      &R::handleRouteMapIn,
      &R::handleRouteMapOut,
      &R::handleRouteMapAfV4UniIn,
      &R::handleRouteMapAfV4UniOut,
      &R::handleRouteMapAfV6UniIn,
      &R::handleRouteMapAfV6UniOut,
      &R::handlePrefixListAfV4UniIn,
      &R::handlePrefixListAfV4UniOut,
      &R::handlePrefixListAfV6UniIn,
      &R::handlePrefixListAfV6UniOut,
      &R::handleMaxRoutes,
      &R::handleMaxAcceptedRoutes,
      &R::handlePassword,
      &R::handleNextHopSelf,
      &R::handleNextHopPeer,
      &R::handleUpdateSrcIntf,
      &R::handleRouteToPeer,
      &R::handleEbgpMultiHop,
      &R::handleBgpTtlSecMaxHop,
      &R::handleRRClient,
      &R::handleNeighborShutdown,
      &R::handleDontCapabilityNegotiate,
      &R::handleDescription,
      &R::handleSendCommunity,
      &R::handleSendCommunityLinkBandwidth,
      &R::handleRemovePrivateAs,
      &R::handleLocalIp6Addr,
      &R::handleRemoteIp6Addr,
      &R::handleLocalIp4Addr,
      &R::handleAutoLocalAddr,
      &R::handleAfV4Uni,
      &R::handleAfV6Uni,
      &R::handleAfV4UniLab,
      &R::handleAfV6UniLab,
      &R::handleGracefulRestart,
      &R::handleGrHelper,
      &R::handleOutDelay,
      &R::handleLinkBwDelay,
      &R::handleAllowAs,
      &R::handleWeight,
      &R::handleWeightV4,
      &R::handleWeightV6,
      &R::handleAPRecv,
      &R::handleAPRecvIPv4Uni,
      &R::handleAPRecvIPv6Uni,
      &R::handleAPRecvIPv4LabeledUni,
      &R::handleAPSend,
      &R::handleAPSendIPv4Uni,
      &R::handleAPSendIPv6Uni,
      &R::handleStall,
      &R::handleSockFault,
      &R::handlePassive,
      &R::handleRemotePort,
      &R::handleBfdEnabledState,
      &R::handleLinkBw,
      &R::handleDefaultOriginate,
      &R::handleDefaultOriginateV4Uni,
      &R::handleDefaultOriginateV6Uni,
      &R::handleEnforceFirstAs,
      &R::handleMetricOut,
      &R::handleV6NextHop,
  };
  const auto replay = R::replayList();
  // Both sizes are asserted before the loop because it indexes the two lists with one counter; a
  // shorter replay would otherwise be read past its end.
  ASSERT_EQ(replay.size(), 68u);
  ASSERT_EQ(expected.size(), 68u);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(replay[i] == expected[i]) << "position " << i + 1;
}

// A handler that a callback runs but the replay leaves out would never reach
// a new neighbor; one replayed twice, or that no callback runs, is a slip of
// the list.
TEST(NeighborReplayOrderTest, HoldsEveryHandlerTheCallbacksRunOnceAndNoOther) {
  const auto replay = R::replayList();
  const std::vector<R::NeighborHandler> run = R::callbackHandlers();
  // Pointers to member functions compare for equality but have no order, so occurrences are
  // counted by a linear scan. The generic parameter lets the lambda take both lists.
  auto count = [](const auto& list, R::NeighborHandler h) {
    return std::count_if(list.begin(), list.end(), [h](R::NeighborHandler x) { return x == h; });
  };
  // A handler run by several callbacks is simply checked again; its count in the replay must still
  // be exactly one.
  for (std::size_t i = 0; i < run.size(); ++i)
    EXPECT_EQ(count(replay, run[i]), 1) << "handler of callback row " << i + 1;
  // One or more is enough in this direction, since callbacks can share a handler: the hold time's
  // runs for its value and for the shared timer flag.
  for (std::size_t i = 0; i < replay.size(); ++i)
    EXPECT_GE(count(run, replay[i]), 1) << "replay position " << i + 1 << " run by no callback";
}

}  // namespace
