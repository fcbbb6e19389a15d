// Router-level values and multipath limits: placeholders until they are written; each writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

// Defines one BgpConfigSm member whose whole body is a level 8 trace with the VRF's name: no
// configuration is read and nothing goes to the daemon. The argument is used as the member's name,
// so it must be declared in the class. router_values.cpp defines many of the same members through
// its alias Instance, and a member function can have only one definition in a program, so a
// handler that gets a real body elsewhere must lose its line here.
#define CORVEX_ROUTER_STUB(name) \
  void BgpConfigSm::name() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }
// Each use expands to a complete function definition and so takes no semicolon. The list also
// covers the UCMP, maximum-path and hardware-limit handlers, which router_values.cpp does not
// define. The setter after the list only stores its count; unlike the one in router_values.cpp, it
// calls no handler.
CORVEX_ROUTER_STUB(handleKeepaliveTime)
CORVEX_ROUTER_STUB(handleHoldTime)
CORVEX_ROUTER_STUB(handleListenLimit)
CORVEX_ROUTER_STUB(handleGrRestartTime)
CORVEX_ROUTER_STUB(handleGrStalepathTime)
CORVEX_ROUTER_STUB(handleConvergenceTime)
CORVEX_ROUTER_STUB(handleConvergenceIdlePeerTime)
CORVEX_ROUTER_STUB(handlePeerMacResolutionTimeout)
CORVEX_ROUTER_STUB(handleDefaultMetric)
CORVEX_ROUTER_STUB(handleInternalDistance)
CORVEX_ROUTER_STUB(handleExternalDistance)
CORVEX_ROUTER_STUB(handleLocalDistance)
CORVEX_ROUTER_STUB(handleMissingPolicyActionIn)
CORVEX_ROUTER_STUB(handleMissingPolicyActionOut)
CORVEX_ROUTER_STUB(handleReflectedRouteAttr)
CORVEX_ROUTER_STUB(handleBgpClusterId)
CORVEX_ROUTER_STUB(handleFibSync)
CORVEX_ROUTER_STUB(handleBgpRedistInternal)
CORVEX_ROUTER_STUB(handleBgpRedistInternalAfV4)
CORVEX_ROUTER_STUB(handleBgpRedistInternalAfV6)
CORVEX_ROUTER_STUB(handleLuFibInstall)
CORVEX_ROUTER_STUB(handleRRDisabled)
CORVEX_ROUTER_STUB(handlePicIPv4Uni)
CORVEX_ROUTER_STUB(handlePicIPv6Uni)
CORVEX_ROUTER_STUB(handleAsPathCmpIncNh)
CORVEX_ROUTER_STUB(handleEcmpFast)
CORVEX_ROUTER_STUB(handleEcmpTbOnAge)
CORVEX_ROUTER_STUB(handleEcmpTbOnRouterId)
CORVEX_ROUTER_STUB(handleEcmpTbOnOrigId)
CORVEX_ROUTER_STUB(handleEcmpTbOnClusterListLen)
CORVEX_ROUTER_STUB(handleAlwaysCompareMed)
CORVEX_ROUTER_STUB(handleMedMissingAsWorst)
CORVEX_ROUTER_STUB(handleMedConfed)
CORVEX_ROUTER_STUB(handleMedConfedMissingAsWorst)
CORVEX_ROUTER_STUB(handleIgnoreAsPathLen)
CORVEX_ROUTER_STUB(handleAsPathMultiPathRelax)
CORVEX_ROUTER_STUB(handleAdvertiseInactive)
CORVEX_ROUTER_STUB(handleConvergenceNoSync)
CORVEX_ROUTER_STUB(handleUcmpLinkbwWeighted)
CORVEX_ROUTER_STUB(handleUcmpLinkbwDelay)
CORVEX_ROUTER_STUB(handleUcmpTriggerFecThreshold)
CORVEX_ROUTER_STUB(handleUcmpClearFecThreshold)
CORVEX_ROUTER_STUB(handleMaxPaths)
CORVEX_ROUTER_STUB(handleMaxEcmp)
CORVEX_ROUTER_STUB(handleMaxUcmp)
CORVEX_ROUTER_STUB(handleHwMaxEcmp)
CORVEX_ROUTER_STUB(handleHwMaxUcmp)
#undef CORVEX_ROUTER_STUB

// The count of peers with graceful restart configured.
void BgpConfigSm::numGrPeersCfgedIs(uint32_t n) { numGrPeersCfged_ = n; }

}  // namespace Corvex
