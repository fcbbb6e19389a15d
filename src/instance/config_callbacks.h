// The instance's three reactors on a Routing::Bgp::Config (VyrConfig,
// VyrRealConfig, VyrDefaultVrfConfig) as one table: one row per attribute
// they hear, and one per replay step that has no callback of its own. A row
// says which callback it is, which handlers that callback runs, and for each
// reactor whether it hears the attribute and whether, and where, its replay
// runs the row. The callback declarations (bgp_config_sm.h), their
// definitions and the replay lists (reactors.cpp) are all generated from it,
// so they cannot drift apart.
//
// Rows, the three columns first (C: VyrConfig, R: VyrRealConfig,
// D: VyrDefaultVrfConfig):
//   ON(C, R, D, Attr, handler)          onAttr() runs handler().
//   ON2(C, R, D, Attr, first, second)   onAttr() runs first(), then second()
//                                       unless the reactor was marked as being
//                                       deleted meanwhile.
//   COLL(C, R, D, Attr, Key, handler)   onAttr(key) runs handler(key) and
//                                       onAttrvyrImmediate() runs handler().
//   STEP(C, R, D, handler)              no callback: a replay step only.
//
// Column values:
//   no    the reactor neither hears the row nor replays it
//   on    it hears it; its replay does not run it
//   re    it hears it, and its replay runs the row's handlers (a COLL row's
//         whole-collection form)
//   re1   it hears an ON2 row; its replay runs the first handler only
//   pre   D only: it hears it, and its replay runs it before the upkeep of
//         the group reactors (`pre` in C or R does not compile)
//
// A replay runs its rows in table order, so the rows stand in replay order;
// a row that no reactor replays may stand anywhere. VyrRealConfig's replay
// begins with the upkeep of the remote-AS gates, VyrDefaultVrfConfig's runs
// that of the group reactors after its `pre` rows. The neighbor collection has
// no callback row: its callbacks first keep those gates in step and are
// written by hand (reactors.cpp); only its walkers are rows.
#pragma once

// clang-format off
#define CORVEX_BGP_CONFIG_ROWS(ON, ON2, COLL, STEP)                                                       \
/*     C   R    D                                                                                    */  \
  ON(  re, no,  pre, AllowAs,                  handleAllowAs)                                             \
  ON(  re, no,  pre, AsNumber,                 handleAsNumber)                                            \
  ON2( no, re,  no,  Shutdown,                 handleAggregateOnShutdown, handleShutdown)                 \
  ON(  no, re,  no,  RouterId,                 handleRouterId)                                            \
  ON(  no, re,  re,  KeepaliveTime,            handleKeepaliveTime)                                       \
  ON(  no, re,  re,  HoldTime,                 handleHoldTime)                                            \
  COLL(no, re,  no,  ListenRange,              Vyr::String8, handleListenRange)                           \
  STEP(no, re,  no,                            handleNeighborConfig)                                      \
  STEP(no, no,  re,                            handleDefaultNeighborConfig)                               \
  COLL(no, re,  no,  ConfedPeer,               Kavel::AutonomousSystem, handleConfedPeer)                 \
  ON(  no, re,  re,  LogNeighborChanges,       handleLogNeighborChanges)                                  \
  COLL(no, re,  no,  RedistributeConfig,       Routing::Rib::RouteProto, handleRedistributeConfig)        \
  COLL(no, re,  no,  RedistributeConfigAfV4,   Routing::Rib::RouteProto, handleRedistributeConfigV4)      \
  COLL(no, re,  no,  RedistributeConfigAfV6,   Routing::Rib::RouteProto, handleRedistributeConfigV6)      \
  ON(  no, re,  no,  BgpRedistInternal,        handleBgpRedistInternal)                                   \
  ON(  no, re,  no,  BgpRedistInternalAfV4,    handleBgpRedistInternalAfV4)                               \
  ON(  no, re,  no,  BgpRedistInternalAfV6,    handleBgpRedistInternalAfV6)                               \
  COLL(no, re,  no,  NetworkList,              Kavel::IpGenPrefix, handleNetworkList)                     \
  COLL(no, re,  no,  AggregateList,            Kavel::IpGenPrefix, handleAggAddressList)                  \
  ON(  no, re,  re,  ListenLimit,              handleListenLimit)                                         \
  ON(  no, re,  re,  DefaultV4Uni,             handleDefaultIPv4Uni)                                      \
  ON(  no, re,  re,  DefaultV4UniOverV6,       handleDefaultIPv4UniOverIPv6)                              \
  ON(  no, re,  re,  DefaultV6Uni,             handleDefaultIPv6Uni)                                      \
  ON(  no, re,  re,  MissingPolicyActionIn,    handleMissingPolicyActionIn)                               \
  ON(  no, re,  re,  MissingPolicyActionOut,   handleMissingPolicyActionOut)                              \
  ON(  no, re,  re,  InternalDistance,         handleInternalDistance)                                    \
  ON(  no, re,  re,  ExternalDistance,         handleExternalDistance)                                    \
  ON(  no, re,  re,  LocalDistance,            handleLocalDistance)                                       \
  ON2( no, re1, re1, MaxPaths,                 handleMaxPaths, handleMaxUcmp)                             \
  ON(  no, re,  re,  MaxUcmp,                  handleMaxUcmp)                                             \
  ON(  no, on,  on,  UcmpMode,                 handleMaxUcmp)                                             \
  ON(  no, on,  on,  UcmpDeviation,            handleMaxUcmp)                                             \
  ON2( no, re1, re1, MaxEcmp,                  handleMaxEcmp, handleMaxUcmp)                              \
  ON(  no, re,  no,  ConfedId,                 handleConfedId)                                            \
  ON(  no, re,  re,  UcmpLinkbwDelay,          handleUcmpLinkbwDelay)                                     \
  ON(  no, re,  re,  UcmpLinkbwWeighted,       handleUcmpLinkbwWeighted)                                  \
  ON(  no, re,  re,  UcmpTriggerFecThreshold,  handleUcmpTriggerFecThreshold)                             \
  ON(  no, re,  re,  UcmpClearFecThreshold,    handleUcmpClearFecThreshold)                               \
  ON(  no, re,  no,  RrDisabled,               handleRRDisabled)                                          \
  ON(  no, re,  no,  BgpClusterId,             handleBgpClusterId)                                        \
  ON(  no, re,  re,  AsPathCmpIncNh,           handleAsPathCmpIncNh)                                      \
  ON(  no, re,  re,  EcmpFast,                 handleEcmpFast)                                            \
  ON(  no, re,  re,  EcmpTbOnAge,              handleEcmpTbOnAge)                                         \
  ON(  no, re,  re,  EcmpTbOnRouterId,         handleEcmpTbOnRouterId)                                    \
  ON(  no, re,  re,  EcmpTbOnOrigId,           handleEcmpTbOnOrigId)                                      \
  ON(  no, re,  re,  EcmpTbOnClusterListLen,   handleEcmpTbOnClusterListLen)                              \
  ON(  no, re,  re,  GrRestartTime,            handleGrRestartTime)                                       \
  ON(  no, re,  re,  AdvertiseInactive,        handleAdvertiseInactive)                                   \
  ON(  no, re,  re,  LuFibInstall,             handleLuFibInstall)                                        \
  ON(  no, re,  re,  GrStalepathTime,          handleGrStalepathTime)                                     \
  ON(  no, re,  no,  RouteInstallMap,          handleRouteInstallMap)                                     \
  ON(  no, re,  no,  RouteInstallMapV4Uni,     handleRouteInstallMapV4Uni)                                \
  ON(  no, re,  no,  RouteInstallMapV6Uni,     handleRouteInstallMapV6Uni)                                \
  ON(  no, re,  re,  AutoLocalAddr,            handleAutoLocalAddr)                                       \
  ON(  no, re,  re,  GracefulRestart,          handleGlobalGracefulRestart)                               \
  ON(  no, on,  on,  GracefulRestartAfV4,      handleGlobalGracefulRestart)                               \
  ON(  no, on,  on,  GracefulRestartAfV6,      handleGlobalGracefulRestart)                               \
  ON(  no, re,  re,  GrHelper,                 handleGlobalGrHelper)                                      \
  ON(  no, re,  re,  ConvergenceTime,          handleConvergenceTime)                                     \
  ON(  no, re,  re,  EnforceFirstAs,           handleEnforceFirstAs)                                      \
  ON(  no, re,  re,  ListenPort,               handleListenPort)                                          \
  ON(  no, re,  re,  ReflectedRouteAttr,       handleReflectedRouteAttr)                                  \
  ON(  no, re,  no,  FibSync,                  handleFibSync)                                             \
  ON(  no, re,  re,  ConvergenceIdlePeerTime,  handleConvergenceIdlePeerTime)                             \
  ON(  no, re,  no,  ConvergenceNoSync,        handleConvergenceNoSync)                                   \
  ON(  no, re,  re,  PeerMacResolutionTimeout, handlePeerMacResolutionTimeout)                            \
  ON(  no, re,  re,  DefaultMetric,            handleDefaultMetric)                                       \
  ON(  no, on,  on,  DefaultMetricPresent,     handleDefaultMetric)                                       \
  ON(  no, re,  re,  AlwaysCompareMed,         handleAlwaysCompareMed)                                    \
  ON(  no, re,  re,  MedMissingAsWorst,        handleMedMissingAsWorst)                                   \
  ON(  no, re,  re,  MedConfed,                handleMedConfed)                                           \
  ON(  no, re,  re,  MedConfedMissingAsWorst,  handleMedConfedMissingAsWorst)                             \
  ON(  no, re,  re,  AsPathMultiPathRelax,     handleAsPathMultiPathRelax)                                \
  ON(  no, re,  re,  IgnoreAsPathLen,          handleIgnoreAsPathLen)                                     \
  ON(  no, re,  no,  PicIPv4Uni,               handlePicIPv4Uni)                                          \
  ON(  no, re,  no,  PicIPv6Uni,               handlePicIPv6Uni)                                          \
  ON(  no, re,  re,  ApRecv,                   handleAPRecv)                                              \
  ON(  no, re,  re,  ApRecvIPv4Uni,            handleAPRecvIPv4Uni)                                       \
  ON(  no, re,  re,  ApRecvIPv6Uni,            handleAPRecvIPv6Uni)                                       \
  ON(  no, re,  re,  ApRecvIPv4LabeledUni,     handleAPRecvIPv4LabeledUni)                                \
  ON(  no, re,  no,  V6NextHopAfV4Uni,         handleV6NextHop)                                           \
  COLL(no, re,  no,  ApSend,                   Routing::Bgp::AddPathAppType, handleAPSend)                \
  COLL(no, re,  no,  ApSendIPv4Uni,            Routing::Bgp::AddPathAppType, handleAPSendIPv4Uni)         \
  COLL(no, re,  no,  ApSendIPv6Uni,            Routing::Bgp::AddPathAppType, handleAPSendIPv6Uni)
// clang-format on

// --- Expanding the rows for one reactor ---------------------------------------
// The reactor is named by CORVEX_CONFIG_REACTOR (VyrConfig, VyrRealConfig or
// VyrDefaultVrfConfig), defined around each expansion.

#define CORVEX_CONFIG_CAT(a, b) CORVEX_CONFIG_CAT_(a, b)
#define CORVEX_CONFIG_CAT_(a, b) a##b

// The reactor's column of a row.
#define CORVEX_CONFIG_COLUMN(c, r, d) CORVEX_CONFIG_CAT(CORVEX_CONFIG_COLUMN_, CORVEX_CONFIG_REACTOR)(c, r, d)
#define CORVEX_CONFIG_COLUMN_VyrConfig(c, r, d) c
#define CORVEX_CONFIG_COLUMN_VyrRealConfig(c, r, d) r
#define CORVEX_CONFIG_COLUMN_VyrDefaultVrfConfig(c, r, d) d

// The tokens that follow `col` when the reactor hears the row, else nothing.
#define CORVEX_CONFIG_IF_HEARD(col, ...) CORVEX_CONFIG_CAT(CORVEX_CONFIG_HEARD_, col)(__VA_ARGS__)
#define CORVEX_CONFIG_HEARD_no(...)
#define CORVEX_CONFIG_HEARD_on(...) __VA_ARGS__
#define CORVEX_CONFIG_HEARD_re(...) __VA_ARGS__
#define CORVEX_CONFIG_HEARD_re1(...) __VA_ARGS__
#define CORVEX_CONFIG_HEARD_pre(...) __VA_ARGS__

#define CORVEX_CONFIG_NO_CALLBACK(...)

// The callback declarations of the reactor's class.
#define CORVEX_CONFIG_DECLARE_ON(c, r, d, Attr, ...) \
  CORVEX_CONFIG_IF_HEARD(CORVEX_CONFIG_COLUMN(c, r, d), void on##Attr() override;)
#define CORVEX_CONFIG_DECLARE_COLL(c, r, d, Attr, Key, handler)                                 \
  CORVEX_CONFIG_IF_HEARD(CORVEX_CONFIG_COLUMN(c, r, d), void on##Attr(const Key& key) override; \
                         void on##Attr##vyrImmediate() override;)
#define CORVEX_CONFIG_DECLARATIONS                                                                       \
  CORVEX_BGP_CONFIG_ROWS(CORVEX_CONFIG_DECLARE_ON, CORVEX_CONFIG_DECLARE_ON, CORVEX_CONFIG_DECLARE_COLL, \
                         CORVEX_CONFIG_NO_CALLBACK)
