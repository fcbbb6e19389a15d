// Which handlers the instance's reactors on a Routing::Bgp::Config run for
// each callback, one row a callback, in the observer interface's order.
//
//   ON(Attr, handler)          onAttr() runs handler().
//   ON2(Attr, first, second)   onAttr() runs first(), then second() unless the
//                              reactor was marked as being deleted meanwhile.
//   COLL(Attr, Key, handler)   onAttr(key) runs handler(key) and
//                              onAttrvyrImmediate() runs handler().
//
// The neighbor collection is not a row: its callbacks first keep the
// remote-AS gates in step with the collection (reactors.cpp).
#pragma once

// On the VRF's own configuration while it runs with an AS.
#define CORVEX_REAL_CONFIG_CALLBACKS(ON, ON2, COLL)                                  \
  ON(ListenLimit, handleListenLimit)                                                 \
  COLL(ListenRange, Vyr::String8, handleListenRange)                                 \
  ON(LuFibInstall, handleLuFibInstall)                                               \
  ON(FibSync, handleFibSync)                                                         \
  ON2(Shutdown, handleAggregateOnShutdown, handleShutdown)                           \
  ON(ConfedId, handleConfedId)                                                       \
  ON(LogNeighborChanges, handleLogNeighborChanges)                                   \
  ON(KeepaliveTime, handleKeepaliveTime)                                             \
  ON(HoldTime, handleHoldTime)                                                       \
  ON(RouterId, handleRouterId)                                                       \
  COLL(ConfedPeer, Kavel::AutonomousSystem, handleConfedPeer)                        \
  COLL(NetworkList, Kavel::IpGenPrefix, handleNetworkList)                           \
  COLL(AggregateList, Kavel::IpGenPrefix, handleAggAddressList)                      \
  COLL(RedistributeConfig, Routing::Rib::RouteProto, handleRedistributeConfig)       \
  COLL(RedistributeConfigAfV4, Routing::Rib::RouteProto, handleRedistributeConfigV4) \
  COLL(RedistributeConfigAfV6, Routing::Rib::RouteProto, handleRedistributeConfigV6) \
  ON(BgpRedistInternal, handleBgpRedistInternal)                                     \
  ON(BgpRedistInternalAfV4, handleBgpRedistInternalAfV4)                             \
  ON(BgpRedistInternalAfV6, handleBgpRedistInternalAfV6)                             \
  ON(InternalDistance, handleInternalDistance)                                       \
  ON(ExternalDistance, handleExternalDistance)                                       \
  ON(LocalDistance, handleLocalDistance)                                             \
  ON2(MaxPaths, handleMaxPaths, handleMaxUcmp)                                       \
  ON2(MaxEcmp, handleMaxEcmp, handleMaxUcmp)                                         \
  ON(UcmpMode, handleMaxUcmp)                                                        \
  ON(MaxUcmp, handleMaxUcmp)                                                         \
  ON(UcmpDeviation, handleMaxUcmp)                                                   \
  ON(UcmpLinkbwDelay, handleUcmpLinkbwDelay)                                         \
  ON(UcmpLinkbwWeighted, handleUcmpLinkbwWeighted)                                   \
  ON(UcmpTriggerFecThreshold, handleUcmpTriggerFecThreshold)                         \
  ON(UcmpClearFecThreshold, handleUcmpClearFecThreshold)                             \
  ON(BgpClusterId, handleBgpClusterId)                                               \
  ON(RrDisabled, handleRRDisabled)                                                   \
  ON(DefaultV4Uni, handleDefaultIPv4Uni)                                             \
  ON(DefaultV4UniOverV6, handleDefaultIPv4UniOverIPv6)                               \
  ON(DefaultV6Uni, handleDefaultIPv6Uni)                                             \
  ON(AsPathCmpIncNh, handleAsPathCmpIncNh)                                           \
  ON(EcmpFast, handleEcmpFast)                                                       \
  ON(EcmpTbOnAge, handleEcmpTbOnAge)                                                 \
  ON(EcmpTbOnRouterId, handleEcmpTbOnRouterId)                                       \
  ON(EcmpTbOnOrigId, handleEcmpTbOnOrigId)                                           \
  ON(EcmpTbOnClusterListLen, handleEcmpTbOnClusterListLen)                           \
  ON(GracefulRestart, handleGlobalGracefulRestart)                                   \
  ON(GracefulRestartAfV4, handleGlobalGracefulRestart)                               \
  ON(GracefulRestartAfV6, handleGlobalGracefulRestart)                               \
  ON(GrHelper, handleGlobalGrHelper)                                                 \
  ON(GrRestartTime, handleGrRestartTime)                                             \
  ON(GrStalepathTime, handleGrStalepathTime)                                         \
  ON(ConvergenceTime, handleConvergenceTime)                                         \
  ON(ConvergenceIdlePeerTime, handleConvergenceIdlePeerTime)                         \
  ON(ConvergenceNoSync, handleConvergenceNoSync)                                     \
  ON(PeerMacResolutionTimeout, handlePeerMacResolutionTimeout)                       \
  ON(EnforceFirstAs, handleEnforceFirstAs)                                           \
  ON(ListenPort, handleListenPort)                                                   \
  ON(DefaultMetric, handleDefaultMetric)                                             \
  ON(DefaultMetricPresent, handleDefaultMetric)                                      \
  ON(AlwaysCompareMed, handleAlwaysCompareMed)                                       \
  ON(MedMissingAsWorst, handleMedMissingAsWorst)                                     \
  ON(MedConfed, handleMedConfed)                                                     \
  ON(MedConfedMissingAsWorst, handleMedConfedMissingAsWorst)                         \
  ON(AsPathMultiPathRelax, handleAsPathMultiPathRelax)                               \
  ON(IgnoreAsPathLen, handleIgnoreAsPathLen)                                         \
  ON(ReflectedRouteAttr, handleReflectedRouteAttr)                                   \
  ON(PicIPv4Uni, handlePicIPv4Uni)                                                   \
  ON(PicIPv6Uni, handlePicIPv6Uni)                                                   \
  ON(AdvertiseInactive, handleAdvertiseInactive)                                     \
  ON(AutoLocalAddr, handleAutoLocalAddr)                                             \
  ON(ApRecv, handleAPRecv)                                                           \
  ON(ApRecvIPv4Uni, handleAPRecvIPv4Uni)                                             \
  ON(ApRecvIPv6Uni, handleAPRecvIPv6Uni)                                             \
  ON(ApRecvIPv4LabeledUni, handleAPRecvIPv4LabeledUni)                               \
  COLL(ApSend, Routing::Bgp::AddPathAppType, handleAPSend)                           \
  COLL(ApSendIPv4Uni, Routing::Bgp::AddPathAppType, handleAPSendIPv4Uni)             \
  COLL(ApSendIPv6Uni, Routing::Bgp::AddPathAppType, handleAPSendIPv6Uni)             \
  ON(RouteInstallMap, handleRouteInstallMap)                                         \
  ON(RouteInstallMapV4Uni, handleRouteInstallMapV4Uni)                               \
  ON(RouteInstallMapV6Uni, handleRouteInstallMapV6Uni)                               \
  ON(V6NextHopAfV4Uni, handleV6NextHop)                                              \
  ON(MissingPolicyActionIn, handleMissingPolicyActionIn)                             \
  ON(MissingPolicyActionOut, handleMissingPolicyActionOut)

// On the default VRF's configuration: the values a VRF inherits.
#define CORVEX_DEFAULT_VRF_CONFIG_CALLBACKS(ON, ON2, COLL)     \
  ON(ListenLimit, handleListenLimit)                           \
  ON(AsNumber, handleAsNumber)                                 \
  ON(LuFibInstall, handleLuFibInstall)                         \
  ON(AllowAs, handleAllowAs)                                   \
  ON(LogNeighborChanges, handleLogNeighborChanges)             \
  ON(KeepaliveTime, handleKeepaliveTime)                       \
  ON(HoldTime, handleHoldTime)                                 \
  ON(InternalDistance, handleInternalDistance)                 \
  ON(ExternalDistance, handleExternalDistance)                 \
  ON(LocalDistance, handleLocalDistance)                       \
  ON2(MaxPaths, handleMaxPaths, handleMaxUcmp)                 \
  ON2(MaxEcmp, handleMaxEcmp, handleMaxUcmp)                   \
  ON(UcmpMode, handleMaxUcmp)                                  \
  ON(MaxUcmp, handleMaxUcmp)                                   \
  ON(UcmpDeviation, handleMaxUcmp)                             \
  ON(UcmpLinkbwDelay, handleUcmpLinkbwDelay)                   \
  ON(UcmpLinkbwWeighted, handleUcmpLinkbwWeighted)             \
  ON(UcmpTriggerFecThreshold, handleUcmpTriggerFecThreshold)   \
  ON(UcmpClearFecThreshold, handleUcmpClearFecThreshold)       \
  ON(DefaultV4Uni, handleDefaultIPv4Uni)                       \
  ON(DefaultV4UniOverV6, handleDefaultIPv4UniOverIPv6)         \
  ON(DefaultV6Uni, handleDefaultIPv6Uni)                       \
  ON(AsPathCmpIncNh, handleAsPathCmpIncNh)                     \
  ON(EcmpFast, handleEcmpFast)                                 \
  ON(EcmpTbOnAge, handleEcmpTbOnAge)                           \
  ON(EcmpTbOnRouterId, handleEcmpTbOnRouterId)                 \
  ON(EcmpTbOnOrigId, handleEcmpTbOnOrigId)                     \
  ON(EcmpTbOnClusterListLen, handleEcmpTbOnClusterListLen)     \
  ON(GracefulRestart, handleGlobalGracefulRestart)             \
  ON(GracefulRestartAfV4, handleGlobalGracefulRestart)         \
  ON(GracefulRestartAfV6, handleGlobalGracefulRestart)         \
  ON(GrHelper, handleGlobalGrHelper)                           \
  ON(GrRestartTime, handleGrRestartTime)                       \
  ON(GrStalepathTime, handleGrStalepathTime)                   \
  ON(ConvergenceTime, handleConvergenceTime)                   \
  ON(ConvergenceIdlePeerTime, handleConvergenceIdlePeerTime)   \
  ON(PeerMacResolutionTimeout, handlePeerMacResolutionTimeout) \
  ON(EnforceFirstAs, handleEnforceFirstAs)                     \
  ON(ListenPort, handleListenPort)                             \
  ON(DefaultMetric, handleDefaultMetric)                       \
  ON(DefaultMetricPresent, handleDefaultMetric)                \
  ON(AlwaysCompareMed, handleAlwaysCompareMed)                 \
  ON(MedMissingAsWorst, handleMedMissingAsWorst)               \
  ON(MedConfed, handleMedConfed)                               \
  ON(MedConfedMissingAsWorst, handleMedConfedMissingAsWorst)   \
  ON(AsPathMultiPathRelax, handleAsPathMultiPathRelax)         \
  ON(IgnoreAsPathLen, handleIgnoreAsPathLen)                   \
  ON(ReflectedRouteAttr, handleReflectedRouteAttr)             \
  ON(AdvertiseInactive, handleAdvertiseInactive)               \
  ON(AutoLocalAddr, handleAutoLocalAddr)                       \
  ON(ApRecv, handleAPRecv)                                     \
  ON(ApRecvIPv4Uni, handleAPRecvIPv4Uni)                       \
  ON(ApRecvIPv6Uni, handleAPRecvIPv6Uni)                       \
  ON(ApRecvIPv4LabeledUni, handleAPRecvIPv4LabeledUni)         \
  ON(MissingPolicyActionIn, handleMissingPolicyActionIn)       \
  ON(MissingPolicyActionOut, handleMissingPolicyActionOut)

// On the VRF's own configuration, whether or not it has an AS.
#define CORVEX_CONFIG_CALLBACKS(ON, ON2, COLL) \
  ON(AsNumber, handleAsNumber)                 \
  ON(AllowAs, handleAllowAs)
