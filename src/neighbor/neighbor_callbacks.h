// Which handlers the per-neighbor reactor's callbacks run, and where each
// handler stands in the replay that the constructor and a rebinding run: one
// row a callback, in the observer interface's order.
//
//   ON(Attr, position, handler)   onAttr() runs handler(); position 1..68 is
//                                 the handler's place in the replay, 0 means
//                                 this row adds nothing to the replay.
//   ON2(Attr, first, second)      onAttr() runs first(), then second() unless
//                                 the reactor was marked as being deleted
//                                 meanwhile; adds nothing to the replay.
//
// The replay list and the callback overrides are both generated from these
// rows (neighbor_config.cpp), which checks at compile time that every
// position is taken exactly once and no handler twice. Callbacks without a
// row keep the interface's empty ones: the remote AS and the group link (the
// remote-AS gate watches them), the IPv4 multicast and EVPN attributes, the
// route-limit percentage, the two display texts, next-hop-unchanged, the
// next-hop-self source interfaces and BMP.
#pragma once

// clang-format off
#define CORVEX_NEIGHBOR_CALLBACKS(ON, ON2)                                \
  /* Session timers, identity and authentication */                       \
  ON(KeepaliveTime, 5, handleKeepaliveTime)                               \
  ON2(TimersPresent, handleKeepaliveTime, handleHoldTime)                 \
  ON(HoldTime, 6, handleHoldTime)                                         \
  ON(IdleHoldTime, 7, handleIdleHoldTime)                                 \
  ON(IdleHoldTimePresent, 0, handleIdleHoldTime)                          \
  ON(LocalAs, 4, handleLocalAs)                                           \
  ON(LocalAsPresent, 0, handleLocalAs)                                    \
  ON(Password, 20, handlePassword)                                        \
  ON(PasswordPresent, 0, handlePassword)                                  \
  ON(Description, 30, handleDescription)                                  \
  ON(DescriptionPresent, 0, handleDescription)                            \
  /* Session flags and ports */                                           \
  ON(DontCapabilityNegotiate, 29, handleDontCapabilityNegotiate)          \
  ON(DontCapabilityNegotiatePresent, 0, handleDontCapabilityNegotiate)    \
  ON(Stall, 57, handleStall)                                              \
  ON(StallPresent, 0, handleStall)                                        \
  ON(RouteToPeer, 24, handleRouteToPeer)                                  \
  ON(RouteToPeerPresent, 0, handleRouteToPeer)                            \
  ON(RemotePort, 60, handleRemotePort)                                    \
  ON(RemotePortPresent, 0, handleRemotePort)                              \
  ON(BfdEnabledState, 61, handleBfdEnabledState)                          \
  ON(BfdEnabledStatePresent, 0, handleBfdEnabledState)                    \
  ON(SockFault, 58, handleSockFault)                                      \
  ON(SockFaultPresent, 0, handleSockFault)                                \
  ON(NeighborShutdown, 28, handleNeighborShutdown)                        \
  ON(NeighborShutdownPresent, 0, handleNeighborShutdown)                  \
  ON(Passive, 59, handlePassive)                                          \
  ON(PassivePresent, 0, handlePassive)                                    \
  /* Local and remote addresses */                                        \
  ON(LocalIp6Addr, 34, handleLocalIp6Addr)                                \
  ON(LocalIp6AddrPresent, 0, handleLocalIp6Addr)                          \
  ON(LocalIp4Addr, 36, handleLocalIp4Addr)                                \
  ON(LocalIp4AddrPresent, 0, handleLocalIp4Addr)                          \
  ON(AutoLocalAddr, 37, handleAutoLocalAddr)                              \
  ON(AutoLocalAddrPresent, 0, handleAutoLocalAddr)                        \
  ON(RemoteIp6Addr, 35, handleRemoteIp6Addr)                              \
  ON(RemoteIp6AddrPresent, 0, handleRemoteIp6Addr)                        \
  /* Multihop and TTL security */                                         \
  ON(EbgpMultiHop, 25, handleEbgpMultiHop)                                \
  ON(EbgpMultiHopPresent, 0, handleEbgpMultiHop)                          \
  ON(BgpTtlSecMaxHop, 26, handleBgpTtlSecMaxHop)                          \
  ON(BgpTtlSecMaxHopPresent, 0, handleBgpTtlSecMaxHop)                    \
  ON(BgpTtlSecMaxHopLog, 0, handleBgpTtlSecMaxHop)                        \
  /* Update source */                                                     \
  ON(UpdateSrcIntf, 23, handleUpdateSrcIntf)                              \
  ON(UpdateSrcIntfPresent, 0, handleUpdateSrcIntf)                        \
  /* Address families and capabilities */                                 \
  ON(AfV4Uni, 38, handleAfV4Uni)                                          \
  ON(AfV4UniPresent, 0, handleAfV4Uni)                                    \
  ON(AfV6Uni, 39, handleAfV6Uni)                                          \
  ON(AfV6UniPresent, 0, handleAfV6Uni)                                    \
  ON(AfV4UniLab, 40, handleAfV4UniLab)                                    \
  ON(AfV4UniLabPresent, 0, handleAfV4UniLab)                              \
  ON(AfV6UniLab, 41, handleAfV6UniLab)                                    \
  ON(AfV6UniLabPresent, 0, handleAfV6UniLab)                              \
  ON(V6NextHopAfV4Uni, 68, handleV6NextHop)                               \
  ON(V6NextHopAfV4UniPresent, 0, handleV6NextHop)                         \
  ON(GracefulRestart, 42, handleGracefulRestart)                          \
  ON(GracefulRestartPresent, 0, handleGracefulRestart)                    \
  ON(GracefulRestartAfV4, 0, handleGracefulRestart)                       \
  ON(GracefulRestartAfV4Present, 0, handleGracefulRestart)                \
  ON(GracefulRestartAfV6, 0, handleGracefulRestart)                       \
  ON(GracefulRestartAfV6Present, 0, handleGracefulRestart)                \
  ON(GrHelper, 43, handleGrHelper)                                        \
  ON(GrHelperPresent, 0, handleGrHelper)                                  \
  ON(ApRecv, 50, handleAPRecv)                                            \
  ON(ApRecvPresent, 0, handleAPRecv)                                      \
  ON(ApRecvIPv4Uni, 51, handleAPRecvIPv4Uni)                              \
  ON(ApRecvIPv4UniPresent, 0, handleAPRecvIPv4Uni)                        \
  ON(ApRecvIPv6Uni, 52, handleAPRecvIPv6Uni)                              \
  ON(ApRecvIPv6UniPresent, 0, handleAPRecvIPv6Uni)                        \
  ON(ApRecvIPv4LabeledUni, 53, handleAPRecvIPv4LabeledUni)                \
  ON(ApRecvIPv4LabeledUniPresent, 0, handleAPRecvIPv4LabeledUni)          \
  ON(ApSendvyrImmediate, 54, handleAPSend)                                \
  ON(ApSendIPv4UnivyrImmediate, 55, handleAPSendIPv4Uni)                  \
  ON(ApSendIPv6UnivyrImmediate, 56, handleAPSendIPv6Uni)                  \
  /* Neighbor policy and limits */                                        \
  ON(RouteMapIn, 8, handleRouteMapIn)                                     \
  ON(RouteMapInPresent, 0, handleRouteMapIn)                              \
  ON(RouteMapOut, 9, handleRouteMapOut)                                   \
  ON(RouteMapOutPresent, 0, handleRouteMapOut)                            \
  ON(RouteMapV4UniIn, 10, handleRouteMapAfV4UniIn)                        \
  ON(RouteMapV4UniInPresent, 0, handleRouteMapAfV4UniIn)                  \
  ON(RouteMapV4UniOut, 11, handleRouteMapAfV4UniOut)                      \
  ON(RouteMapV4UniOutPresent, 0, handleRouteMapAfV4UniOut)                \
  ON(RouteMapV6UniIn, 12, handleRouteMapAfV6UniIn)                        \
  ON(RouteMapV6UniInPresent, 0, handleRouteMapAfV6UniIn)                  \
  ON(RouteMapV6UniOut, 13, handleRouteMapAfV6UniOut)                      \
  ON(RouteMapV6UniOutPresent, 0, handleRouteMapAfV6UniOut)                \
  ON(PrefixListV4UniIn, 14, handlePrefixListAfV4UniIn)                    \
  ON(PrefixListV4UniInPresent, 0, handlePrefixListAfV4UniIn)              \
  ON(PrefixListV4UniOut, 15, handlePrefixListAfV4UniOut)                  \
  ON(PrefixListV4UniOutPresent, 0, handlePrefixListAfV4UniOut)            \
  ON(PrefixListV6UniIn, 16, handlePrefixListAfV6UniIn)                    \
  ON(PrefixListV6UniInPresent, 0, handlePrefixListAfV6UniIn)              \
  ON(PrefixListV6UniOut, 17, handlePrefixListAfV6UniOut)                  \
  ON(PrefixListV6UniOutPresent, 0, handlePrefixListAfV6UniOut)            \
  ON(DefaultOriginate, 63, handleDefaultOriginate)                        \
  ON(DefaultOriginatePresent, 0, handleDefaultOriginate)                  \
  ON(DefaultOriginateRouteMap, 0, handleDefaultOriginate)                 \
  ON(DefaultOriginateAlways, 0, handleDefaultOriginate)                   \
  ON(DefaultOriginateV4Uni, 64, handleDefaultOriginateV4Uni)              \
  ON(DefaultOriginateV4UniPresent, 0, handleDefaultOriginateV4Uni)        \
  ON(DefaultOriginateV4UniRouteMap, 0, handleDefaultOriginateV4Uni)       \
  ON(DefaultOriginateV4UniAlways, 0, handleDefaultOriginateV4Uni)         \
  ON(DefaultOriginateV6Uni, 65, handleDefaultOriginateV6Uni)              \
  ON(DefaultOriginateV6UniPresent, 0, handleDefaultOriginateV6Uni)        \
  ON(DefaultOriginateV6UniRouteMap, 0, handleDefaultOriginateV6Uni)       \
  ON(DefaultOriginateV6UniAlways, 0, handleDefaultOriginateV6Uni)         \
  ON(NextHopSelf, 21, handleNextHopSelf)                                  \
  ON(NextHopSelfPresent, 0, handleNextHopSelf)                            \
  ON(NextHopPeer, 22, handleNextHopPeer)                                  \
  ON(NextHopPeerPresent, 0, handleNextHopPeer)                            \
  ON(ImportLocalPref, 1, handleImportLocalPref)                           \
  ON(ImportLocalPrefPresent, 0, handleImportLocalPref)                    \
  ON(ExportLocalPref, 2, handleExportLocalPref)                           \
  ON(ExportLocalPrefPresent, 0, handleExportLocalPref)                    \
  ON(RrClient, 27, handleRRClient)                                        \
  ON(RrClientPresent, 0, handleRRClient)                                  \
  ON(SoftReconfigInbound, 3, handleSoftReconfigInbound)                   \
  ON(SoftReconfigInboundPresent, 0, handleSoftReconfigInbound)            \
  ON(OutDelay, 44, handleOutDelay)                                        \
  ON(OutDelayPresent, 0, handleOutDelay)                                  \
  ON(LinkbwDelay, 45, handleLinkBwDelay)                                  \
  ON(LinkbwDelayPresent, 0, handleLinkBwDelay)                            \
  ON(EnforceFirstAs, 66, handleEnforceFirstAs)                            \
  ON(EnforceFirstAsPresent, 0, handleEnforceFirstAs)                      \
  ON(MetricOut, 67, handleMetricOut)                                      \
  ON(MetricOutState, 0, handleMetricOut)                                  \
  ON(MaxRoutesConfig, 18, handleMaxRoutes)                                \
  ON(MaxRoutesConfigPresent, 0, handleMaxRoutes)                          \
  ON(MaxAcceptedRoutes, 19, handleMaxAcceptedRoutes)                      \
  ON(MaxAcceptedRoutesPresent, 0, handleMaxAcceptedRoutes)                \
  ON(Weight, 47, handleWeight)                                            \
  ON(WeightPresent, 0, handleWeight)                                      \
  ON(WeightV4, 48, handleWeightV4)                                        \
  ON(WeightV4Present, 0, handleWeightV4)                                  \
  ON(WeightV6, 49, handleWeightV6)                                        \
  ON(WeightV6Present, 0, handleWeightV6)                                  \
  ON(AllowAs, 46, handleAllowAs)                                          \
  ON(AllowAsPresent, 0, handleAllowAs)                                    \
  ON(RemovePrivateAs, 33, handleRemovePrivateAs)                          \
  ON(RemovePrivateAsPresent, 0, handleRemovePrivateAs)                    \
  ON(SendCommunity, 31, handleSendCommunity)                              \
  /* The link-bandwidth community shares this present flag */             \
  ON2(SendCommunityPresent, handleSendCommunity,                          \
      handleSendCommunityLinkBandwidth)                                   \
  ON(SendStandardCommunity, 0, handleSendCommunity)                       \
  ON(SendExtendedCommunity, 0, handleSendCommunity)                       \
  ON(SendCommunityLinkBw, 32, handleSendCommunityLinkBandwidth)           \
  ON(SendCommunityLinkBwAdditiveRef, 0, handleSendCommunityLinkBandwidth) \
  ON(LinkBw, 62, handleLinkBw)                                            \
  ON(LinkBwPresent, 0, handleLinkBw)                                      \
  ON(LinkBwDef, 0, handleLinkBw)
// clang-format on

// The keyed callbacks of the add-path send collections: one entry changed,
// its key passed on.
//
//   KEYED(Coll, Key, handler)     onColl(key) runs handler(key).
#define CORVEX_NEIGHBOR_KEYED_CALLBACKS(KEYED)                            \
  KEYED(ApSend, Routing::Bgp::AddPathAppType, handleAPSend)               \
  KEYED(ApSendIPv4Uni, Routing::Bgp::AddPathAppType, handleAPSendIPv4Uni) \
  KEYED(ApSendIPv6Uni, Routing::Bgp::AddPathAppType, handleAPSendIPv6Uni)
