// The instance's reactors: which handlers each callback runs, the replay
// lists run when a reactor is bound to another entity, and the upkeep of the
// remote-AS gates that the neighbor-collection callbacks do first.
#include <array>
#include <vector>

#include "instance/bgp_config_sm.h"

namespace Corvex {

using Sm = BgpConfigSm;

namespace {

constexpr std::array<Sm::Handler, 2> kConfigReplay = {&Sm::handleAllowAs, &Sm::handleAsNumber};

// After the upkeep of the remote-AS gates: every router-level value of the
// VRF reaches the new daemon instance in this order.
constexpr std::array<Sm::Handler, 77> kRealConfigReplay = {
    &Sm::handleAggregateOnShutdown,
    &Sm::handleShutdown,
    &Sm::handleRouterId,
    &Sm::handleKeepaliveTime,
    &Sm::handleHoldTime,
    &Sm::handleListenRange,
    &Sm::handleNeighborConfig,
    &Sm::handleConfedPeer,
    &Sm::handleLogNeighborChanges,
    &Sm::handleRedistributeConfig,
    &Sm::handleRedistributeConfigV4,
    &Sm::handleRedistributeConfigV6,
    &Sm::handleBgpRedistInternal,
    &Sm::handleBgpRedistInternalAfV4,
    &Sm::handleBgpRedistInternalAfV6,
    &Sm::handleNetworkList,
    &Sm::handleAggAddressList,
    &Sm::handleListenLimit,
    &Sm::handleDefaultIPv4Uni,
    &Sm::handleDefaultIPv4UniOverIPv6,
    &Sm::handleDefaultIPv6Uni,
    &Sm::handleMissingPolicyActionIn,
    &Sm::handleMissingPolicyActionOut,
    &Sm::handleInternalDistance,
    &Sm::handleExternalDistance,
    &Sm::handleLocalDistance,
    &Sm::handleMaxPaths,
    &Sm::handleMaxUcmp,
    &Sm::handleMaxEcmp,
    &Sm::handleConfedId,
    &Sm::handleUcmpLinkbwDelay,
    &Sm::handleUcmpLinkbwWeighted,
    &Sm::handleUcmpTriggerFecThreshold,
    &Sm::handleUcmpClearFecThreshold,
    &Sm::handleRRDisabled,
    &Sm::handleBgpClusterId,
    &Sm::handleAsPathCmpIncNh,
    &Sm::handleEcmpFast,
    &Sm::handleEcmpTbOnAge,
    &Sm::handleEcmpTbOnRouterId,
    &Sm::handleEcmpTbOnOrigId,
    &Sm::handleEcmpTbOnClusterListLen,
    &Sm::handleGrRestartTime,
    &Sm::handleAdvertiseInactive,
    &Sm::handleLuFibInstall,
    &Sm::handleGrStalepathTime,
    &Sm::handleRouteInstallMap,
    &Sm::handleRouteInstallMapV4Uni,
    &Sm::handleRouteInstallMapV6Uni,
    &Sm::handleAutoLocalAddr,
    &Sm::handleGlobalGracefulRestart,
    &Sm::handleGlobalGrHelper,
    &Sm::handleConvergenceTime,
    &Sm::handleEnforceFirstAs,
    &Sm::handleListenPort,
    &Sm::handleReflectedRouteAttr,
    &Sm::handleFibSync,
    &Sm::handleConvergenceIdlePeerTime,
    &Sm::handleConvergenceNoSync,
    &Sm::handlePeerMacResolutionTimeout,
    &Sm::handleDefaultMetric,
    &Sm::handleAlwaysCompareMed,
    &Sm::handleMedMissingAsWorst,
    &Sm::handleMedConfed,
    &Sm::handleMedConfedMissingAsWorst,
    &Sm::handleAsPathMultiPathRelax,
    &Sm::handleIgnoreAsPathLen,
    &Sm::handlePicIPv4Uni,
    &Sm::handlePicIPv6Uni,
    &Sm::handleAPRecv,
    &Sm::handleAPRecvIPv4Uni,
    &Sm::handleAPRecvIPv6Uni,
    &Sm::handleAPRecvIPv4LabeledUni,
    &Sm::handleV6NextHop,
    &Sm::handleAPSend,
    &Sm::handleAPSendIPv4Uni,
    &Sm::handleAPSendIPv6Uni,
};

// Before the upkeep of the group reactors.
constexpr std::array<Sm::Handler, 2> kDefaultVrfConfigReplayBeforeUpkeep = {&Sm::handleAllowAs,
                                                                            &Sm::handleAsNumber};

// After it: the values every VRF inherits from the default VRF.
constexpr std::array<Sm::Handler, 50> kDefaultVrfConfigReplayAfterUpkeep = {
    &Sm::handleKeepaliveTime,
    &Sm::handleHoldTime,
    &Sm::handleDefaultNeighborConfig,
    &Sm::handleLogNeighborChanges,
    &Sm::handleListenLimit,
    &Sm::handleDefaultIPv4Uni,
    &Sm::handleDefaultIPv4UniOverIPv6,
    &Sm::handleDefaultIPv6Uni,
    &Sm::handleMissingPolicyActionIn,
    &Sm::handleMissingPolicyActionOut,
    &Sm::handleInternalDistance,
    &Sm::handleExternalDistance,
    &Sm::handleLocalDistance,
    &Sm::handleMaxPaths,
    &Sm::handleMaxUcmp,
    &Sm::handleMaxEcmp,
    &Sm::handleUcmpLinkbwDelay,
    &Sm::handleUcmpLinkbwWeighted,
    &Sm::handleUcmpTriggerFecThreshold,
    &Sm::handleUcmpClearFecThreshold,
    &Sm::handleAsPathCmpIncNh,
    &Sm::handleEcmpFast,
    &Sm::handleEcmpTbOnAge,
    &Sm::handleEcmpTbOnRouterId,
    &Sm::handleEcmpTbOnOrigId,
    &Sm::handleEcmpTbOnClusterListLen,
    &Sm::handleGrRestartTime,
    &Sm::handleAdvertiseInactive,
    &Sm::handleLuFibInstall,
    &Sm::handleGrStalepathTime,
    &Sm::handleAutoLocalAddr,
    &Sm::handleGlobalGracefulRestart,
    &Sm::handleGlobalGrHelper,
    &Sm::handleConvergenceTime,
    &Sm::handleEnforceFirstAs,
    &Sm::handleListenPort,
    &Sm::handleReflectedRouteAttr,
    &Sm::handleConvergenceIdlePeerTime,
    &Sm::handlePeerMacResolutionTimeout,
    &Sm::handleDefaultMetric,
    &Sm::handleAlwaysCompareMed,
    &Sm::handleMedMissingAsWorst,
    &Sm::handleMedConfed,
    &Sm::handleMedConfedMissingAsWorst,
    &Sm::handleAsPathMultiPathRelax,
    &Sm::handleIgnoreAsPathLen,
    &Sm::handleAPRecv,
    &Sm::handleAPRecvIPv4Uni,
    &Sm::handleAPRecvIPv6Uni,
    &Sm::handleAPRecvIPv4LabeledUni,
};

constexpr std::array<Sm::Handler, 1> kRoutingConfigReplay = {&Sm::handleShutdown};
constexpr std::array<Sm::Handler, 2> kRoutingStatusReplay = {&Sm::handleAggregateOnShutdown,
                                                             &Sm::handleShutdown};
constexpr std::array<Sm::Handler, 2> kRoutingHwStatusReplay = {&Sm::handleHwMaxEcmp, &Sm::handleHwMaxUcmp};
constexpr std::array<Sm::Handler, 1> kAsnConfigReplay = {&Sm::handleAsnConfig};
constexpr std::array<Sm::Handler, 1> kDefaultBgpProfileReplay = {&Sm::handleDefaultBgpProfile};

}  // namespace

// --- Replay lists and rebinding ------------------------------------------------

std::span<const Sm::Handler> Sm::VyrConfig::replayList() { return kConfigReplay; }
std::span<const Sm::Handler> Sm::VyrRealConfig::replayList() { return kRealConfigReplay; }
std::span<const Sm::Handler> Sm::VyrDefaultVrfConfig::replayBeforeUpkeep() {
  return kDefaultVrfConfigReplayBeforeUpkeep;
}
std::span<const Sm::Handler> Sm::VyrDefaultVrfConfig::replayAfterUpkeep() {
  return kDefaultVrfConfigReplayAfterUpkeep;
}
std::span<const Sm::Handler> Sm::VyrRoutingConfig::replayList() { return kRoutingConfigReplay; }
std::span<const Sm::Handler> Sm::VyrRouting6Config::replayList() { return kRoutingConfigReplay; }
std::span<const Sm::Handler> Sm::VyrRoutingStatus::replayList() { return kRoutingStatusReplay; }
std::span<const Sm::Handler> Sm::VyrRouting6Status::replayList() { return kRoutingStatusReplay; }
std::span<const Sm::Handler> Sm::VyrRoutingHwStatus::replayList() { return kRoutingHwStatusReplay; }
std::span<const Sm::Handler> Sm::VyrAsnConfig::replayList() { return kAsnConfigReplay; }
std::span<const Sm::Handler> Sm::VyrDefaultBgpProfile::replayList() { return kDefaultBgpProfileReplay; }

#define CORVEX_REPLAYING_NOTIFIER_IS(Class)                                       \
  void Sm::Class::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) { \
    rebind(notifier, [this] { runList(replayList()); });                          \
  }
CORVEX_REPLAYING_NOTIFIER_IS(VyrConfig)
CORVEX_REPLAYING_NOTIFIER_IS(VyrRoutingConfig)
CORVEX_REPLAYING_NOTIFIER_IS(VyrRouting6Config)
CORVEX_REPLAYING_NOTIFIER_IS(VyrRoutingStatus)
CORVEX_REPLAYING_NOTIFIER_IS(VyrRouting6Status)
CORVEX_REPLAYING_NOTIFIER_IS(VyrRoutingHwStatus)
CORVEX_REPLAYING_NOTIFIER_IS(VyrAsnConfig)
CORVEX_REPLAYING_NOTIFIER_IS(VyrDefaultBgpProfile)
#undef CORVEX_REPLAYING_NOTIFIER_IS

// The gates' upkeep is part of the replay but not stopped by the mark.
void Sm::VyrRealConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    if (Sm* sm = bgpConfigSm()) sm->neighborAsConfigUpkeep(*watched());
    runList(replayList());
  });
}

void Sm::VyrDefaultVrfConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    runList(replayBeforeUpkeep());
    if (Sm* sm = bgpConfigSm()) sm->defaultNeighborAsConfigUpkeep(*watched());
    runList(replayAfterUpkeep());
  });
}

// --- Callbacks -----------------------------------------------------------------

#define CORVEX_DEFINE_ON(Attr, handler) \
  void Sm::CORVEX_REACTOR::on##Attr() { run(&Sm::handler); }
#define CORVEX_DEFINE_ON2(Attr, first, second) \
  void Sm::CORVEX_REACTOR::on##Attr() { run(&Sm::first, &Sm::second); }
#define CORVEX_DEFINE_COLL(Attr, Key, handler)                                       \
  void Sm::CORVEX_REACTOR::on##Attr(const Key& key) { runKeyed(&Sm::handler, key); } \
  void Sm::CORVEX_REACTOR::on##Attr##vyrImmediate() { run(&Sm::handler); }

#define CORVEX_REACTOR VyrConfig
CORVEX_CONFIG_CALLBACKS(CORVEX_DEFINE_ON, CORVEX_DEFINE_ON2, CORVEX_DEFINE_COLL)
#undef CORVEX_REACTOR
#define CORVEX_REACTOR VyrRealConfig
CORVEX_REAL_CONFIG_CALLBACKS(CORVEX_DEFINE_ON, CORVEX_DEFINE_ON2, CORVEX_DEFINE_COLL)
#undef CORVEX_REACTOR
#define CORVEX_REACTOR VyrDefaultVrfConfig
CORVEX_DEFAULT_VRF_CONFIG_CALLBACKS(CORVEX_DEFINE_ON, CORVEX_DEFINE_ON2, CORVEX_DEFINE_COLL)
#undef CORVEX_REACTOR

#undef CORVEX_DEFINE_ON
#undef CORVEX_DEFINE_ON2
#undef CORVEX_DEFINE_COLL

void Sm::VyrRoutingConfig::onRouting() { run(&Sm::handleShutdown); }
void Sm::VyrRouting6Config::onRouting() { run(&Sm::handleShutdown); }
void Sm::VyrRoutingStatus::onRouting() { run(&Sm::handleAggregateOnShutdown, &Sm::handleShutdown); }
void Sm::VyrRouting6Status::onRouting() { run(&Sm::handleAggregateOnShutdown, &Sm::handleShutdown); }
void Sm::VyrRoutingHwStatus::onMaxEcmp() { run(&Sm::handleHwMaxEcmp); }
void Sm::VyrRoutingHwStatus::onMaxUcmp() { run(&Sm::handleHwMaxUcmp); }
void Sm::VyrAsnConfig::onAsnNotation() { run(&Sm::handleAsnConfig); }
void Sm::VyrDefaultBgpProfile::onProfileName() { run(&Sm::handleDefaultBgpProfile); }

// The neighbor collections: the gate for a key exists exactly while the key is
// in the watched collection, and before the handler for that key runs.
void Sm::VyrRealConfig::onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) {
  Sm* sm = bgpConfigSm();
  if (sm && watched()) sm->neighborAsConfigUpkeep(*watched(), key);
  runKeyed(&Sm::handleNeighborConfig, key);
}

void Sm::VyrRealConfig::onNeighborConfigvyrImmediate() {
  Sm* sm = bgpConfigSm();
  if (sm && watched()) sm->neighborAsConfigUpkeep(*watched());
  run(&Sm::handleNeighborConfig);
}

void Sm::VyrDefaultVrfConfig::onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) {
  Sm* sm = bgpConfigSm();
  if (sm && watched()) sm->defaultNeighborAsConfigUpkeep(*watched(), key);
  runKeyed(&Sm::handleDefaultNeighborConfig, key);
}

void Sm::VyrDefaultVrfConfig::onNeighborConfigvyrImmediate() {
  Sm* sm = bgpConfigSm();
  if (sm && watched()) sm->defaultNeighborAsConfigUpkeep(*watched());
  run(&Sm::handleDefaultNeighborConfig);
}

// --- Upkeep of the remote-AS collections ----------------------------------------

namespace {

// One key of the neighbor collection of `config`: its member is added if the
// key is there, else removed.
void upkeepOne(Sm& sm, const Routing::Bgp::Config& config, const Routing::Bgp::PeerConfigKey& key,
               void (Sm::*add)(const Vyr::Ptr<const Routing::Bgp::PeerConfig>&),
               Vyr::Ptr<const Routing::Bgp::PeerConfig> (Sm::*del)(const Routing::Bgp::PeerConfigKey&)) {
  if (const Vyr::Ptr<Routing::Bgp::PeerConfig>* entry = config.neighborConfigColl().find(key))
    (sm.*add)(*entry);
  else
    (sm.*del)(key);
}

// The whole collection in two passes: every entry in key order, then every
// member whose key is gone.
template <class Coll>
void upkeepAll(Sm& sm, const Routing::Bgp::Config& config, const Coll& coll,
               void (Sm::*add)(const Vyr::Ptr<const Routing::Bgp::PeerConfig>&),
               Vyr::Ptr<const Routing::Bgp::PeerConfig> (Sm::*del)(const Routing::Bgp::PeerConfigKey&)) {
  const auto& neighbors = config.neighborConfigColl();
  for (const auto& [key, entry] : neighbors) (sm.*add)(entry);
  // Collected first: a removal may change the collection beyond the entry.
  std::vector<Routing::Bgp::PeerConfigKey> gone;
  for (const auto& [key, member] : coll)
    if (!neighbors.contains(key)) gone.push_back(key);
  for (const Routing::Bgp::PeerConfigKey& key : gone) (sm.*del)(key);
}

}  // namespace

void Sm::neighborAsConfigUpkeep(const Routing::Bgp::Config& config, const Routing::Bgp::PeerConfigKey& key) {
  upkeepOne(*this, config, key, &Sm::neighborAsConfigIs, &Sm::neighborAsConfigDel);
}

void Sm::neighborAsConfigUpkeep(const Routing::Bgp::Config& config) {
  upkeepAll(*this, config, neighborAsConfig_, &Sm::neighborAsConfigIs, &Sm::neighborAsConfigDel);
}

void Sm::defaultNeighborAsConfigUpkeep(const Routing::Bgp::Config& config,
                                       const Routing::Bgp::PeerConfigKey& key) {
  upkeepOne(*this, config, key, &Sm::defaultNeighborAsConfigIs, &Sm::defaultNeighborAsConfigDel);
}

void Sm::defaultNeighborAsConfigUpkeep(const Routing::Bgp::Config& config) {
  upkeepAll(*this, config, defaultNeighborAsConfig_, &Sm::defaultNeighborAsConfigIs,
            &Sm::defaultNeighborAsConfigDel);
}

}  // namespace Corvex
