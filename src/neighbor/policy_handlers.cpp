// Neighbor policy and limits: the per-neighbor handlers and the
// instance-level handler. For now each handler writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

void BgpConfigSm::handleEnforceFirstAs() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }

#define CORVEX_POLICY_NEIGHBOR_STUB(name) \
  void BgpConfigSm::VyrNeighborConfig::name() { CORVEX_TRACE(8, this, "for " << key()); }
CORVEX_POLICY_NEIGHBOR_STUB(handleImportLocalPref)
CORVEX_POLICY_NEIGHBOR_STUB(handleExportLocalPref)
CORVEX_POLICY_NEIGHBOR_STUB(handleSoftReconfigInbound)
CORVEX_POLICY_NEIGHBOR_STUB(handleRouteMapIn)
CORVEX_POLICY_NEIGHBOR_STUB(handleRouteMapOut)
CORVEX_POLICY_NEIGHBOR_STUB(handleRouteMapAfV4UniIn)
CORVEX_POLICY_NEIGHBOR_STUB(handleRouteMapAfV4UniOut)
CORVEX_POLICY_NEIGHBOR_STUB(handleRouteMapAfV6UniIn)
CORVEX_POLICY_NEIGHBOR_STUB(handleRouteMapAfV6UniOut)
CORVEX_POLICY_NEIGHBOR_STUB(handlePrefixListAfV4UniIn)
CORVEX_POLICY_NEIGHBOR_STUB(handlePrefixListAfV4UniOut)
CORVEX_POLICY_NEIGHBOR_STUB(handlePrefixListAfV6UniIn)
CORVEX_POLICY_NEIGHBOR_STUB(handlePrefixListAfV6UniOut)
CORVEX_POLICY_NEIGHBOR_STUB(handleMaxRoutes)
CORVEX_POLICY_NEIGHBOR_STUB(handleMaxAcceptedRoutes)
CORVEX_POLICY_NEIGHBOR_STUB(handleNextHopSelf)
CORVEX_POLICY_NEIGHBOR_STUB(handleNextHopPeer)
CORVEX_POLICY_NEIGHBOR_STUB(handleRRClient)
CORVEX_POLICY_NEIGHBOR_STUB(handleSendCommunity)
CORVEX_POLICY_NEIGHBOR_STUB(handleSendCommunityLinkBandwidth)
CORVEX_POLICY_NEIGHBOR_STUB(handleRemovePrivateAs)
CORVEX_POLICY_NEIGHBOR_STUB(handleOutDelay)
CORVEX_POLICY_NEIGHBOR_STUB(handleLinkBwDelay)
CORVEX_POLICY_NEIGHBOR_STUB(handleAllowAs)
CORVEX_POLICY_NEIGHBOR_STUB(handleWeight)
CORVEX_POLICY_NEIGHBOR_STUB(handleWeightV4)
CORVEX_POLICY_NEIGHBOR_STUB(handleWeightV6)
CORVEX_POLICY_NEIGHBOR_STUB(handleLinkBw)
CORVEX_POLICY_NEIGHBOR_STUB(handleDefaultOriginate)
CORVEX_POLICY_NEIGHBOR_STUB(handleDefaultOriginateV4Uni)
CORVEX_POLICY_NEIGHBOR_STUB(handleDefaultOriginateV6Uni)
CORVEX_POLICY_NEIGHBOR_STUB(handleEnforceFirstAs)
CORVEX_POLICY_NEIGHBOR_STUB(handleMetricOut)
#undef CORVEX_POLICY_NEIGHBOR_STUB

}  // namespace Corvex
