// The instance's reactors: which handlers each callback runs, the replay
// lists run when a reactor is bound to another entity, and the upkeep of the
// remote-AS gates that the neighbor-collection callbacks do first. The three
// reactors on a Routing::Bgp::Config take their callbacks and replays from
// the table in config_callbacks.cpp.
#include <array>

#include "core/keyed_collection.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;

// --- The replay lists of the other reactors ---------------------------------------

namespace {

constexpr std::array<Instance::Handler, 1> kRoutingConfigReplay = {&Instance::handleShutdown};
constexpr std::array<Instance::Handler, 2> kRoutingStatusReplay = {&Instance::handleAggregateOnShutdown,
                                                                   &Instance::handleShutdown};
constexpr std::array<Instance::Handler, 2> kRoutingHwStatusReplay = {&Instance::handleHwMaxEcmp,
                                                                     &Instance::handleHwMaxUcmp};
constexpr std::array<Instance::Handler, 1> kAsnConfigReplay = {&Instance::handleAsnConfig};
constexpr std::array<Instance::Handler, 1> kDefaultBgpProfileReplay = {&Instance::handleDefaultBgpProfile};

}  // namespace

// --- Replay lists and rebinding ------------------------------------------------

template <class T>
std::span<const Instance::Handler> Instance::RoutingConfigReactor<T>::replayList() {
  return kRoutingConfigReplay;
}
template <class T>
std::span<const Instance::Handler> Instance::RoutingStatusReactor<T>::replayList() {
  return kRoutingStatusReplay;
}
std::span<const Instance::Handler> Instance::VyrRoutingHwStatus::replayList() {
  return kRoutingHwStatusReplay;
}
std::span<const Instance::Handler> Instance::VyrAsnConfig::replayList() { return kAsnConfigReplay; }
std::span<const Instance::Handler> Instance::VyrDefaultBgpProfile::replayList() {
  return kDefaultBgpProfileReplay;
}

void Instance::VyrConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}

// The gates' upkeep is part of the replay but not stopped by the mark.
void Instance::VyrRealConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    if (Instance* sm = owner()) sm->neighborAsConfigUpkeep(*watched());
    runList(replayList());
  });
}

void Instance::VyrDefaultVrfConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    runList(replayBeforeUpkeep());
    if (Instance* sm = owner()) sm->defaultNeighborAsConfigUpkeep(*watched());
    runList(replayAfterUpkeep());
  });
}

// --- Callbacks -----------------------------------------------------------------

// Those of the three reactors on a Routing::Bgp::Config are the rows of
// config_callbacks.cpp.
template <class T>
void Instance::RoutingConfigReactor<T>::onRouting() {
  this->run(&Instance::handleShutdown);
}
template <class T>
void Instance::RoutingStatusReactor<T>::onRouting() {
  this->run(&Instance::handleAggregateOnShutdown, &Instance::handleShutdown);
}
void Instance::VyrRoutingHwStatus::onMaxEcmp() { run(&Instance::handleHwMaxEcmp); }
void Instance::VyrRoutingHwStatus::onMaxUcmp() { run(&Instance::handleHwMaxUcmp); }
void Instance::VyrAsnConfig::onAsnNotation() { run(&Instance::handleAsnConfig); }
void Instance::VyrDefaultBgpProfile::onProfileName() { run(&Instance::handleDefaultBgpProfile); }

// The neighbor collections: the gate for a key exists exactly while the key is
// in the watched collection, and before the handler for that key runs.
void Instance::VyrRealConfig::onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) {
  Instance* sm = owner();
  if (sm && watched()) sm->neighborAsConfigUpkeep(*watched(), key);
  runKeyed(&Instance::handleNeighborConfig, key);
}

void Instance::VyrRealConfig::onNeighborConfigvyrImmediate() {
  Instance* sm = owner();
  if (sm && watched()) sm->neighborAsConfigUpkeep(*watched());
  run(&Instance::handleNeighborConfig);
}

void Instance::VyrDefaultVrfConfig::onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) {
  Instance* sm = owner();
  if (sm && watched()) sm->defaultNeighborAsConfigUpkeep(*watched(), key);
  runKeyed(&Instance::handleDefaultNeighborConfig, key);
}

void Instance::VyrDefaultVrfConfig::onNeighborConfigvyrImmediate() {
  Instance* sm = owner();
  if (sm && watched()) sm->defaultNeighborAsConfigUpkeep(*watched());
  run(&Instance::handleDefaultNeighborConfig);
}

template class Instance::RoutingConfigReactor<Routing::Config>;
template class Instance::RoutingConfigReactor<Routing6::Config>;
template class Instance::RoutingStatusReactor<Routing::RoutingInfo>;
template class Instance::RoutingStatusReactor<Routing6::RoutingInfo>;

// --- Upkeep of the remote-AS collections ----------------------------------------

namespace {

using Key = Routing::Bgp::PeerConfigKey;

// The entry of the neighbor collection of `config` under a key; null: none.
auto neighborOf(const Routing::Bgp::Config& config) {
  return [&config](const Key& key) {
    const Vyr::Ptr<Routing::Bgp::PeerConfig>* entry = config.neighborConfigColl().find(key);
    return entry ? Vyr::Ptr<const Routing::Bgp::PeerConfig>(*entry) : nullptr;
  };
}

}  // namespace

void Instance::neighborAsConfigUpkeep(const Routing::Bgp::Config& config, const Key& key) {
  upkeepKey(
      key, neighborOf(config), [this](const auto& entry) { neighborAsConfigIs(entry); },
      [this](const Key& k) { neighborAsConfigDel(k); });
}

void Instance::neighborAsConfigUpkeep(const Routing::Bgp::Config& config) {
  upkeepAll(
      config.neighborConfigColl().keys(), neighborOf(config),
      [this](const auto& entry) { neighborAsConfigIs(entry); }, [this] { return neighborAsConfig_.keys(); },
      [this](const Key& k) { neighborAsConfigDel(k); });
}

void Instance::defaultNeighborAsConfigUpkeep(const Routing::Bgp::Config& config, const Key& key) {
  upkeepKey(
      key, neighborOf(config), [this](const auto& entry) { defaultNeighborAsConfigIs(entry); },
      [this](const Key& k) { defaultNeighborAsConfigDel(k); });
}

void Instance::defaultNeighborAsConfigUpkeep(const Routing::Bgp::Config& config) {
  upkeepAll(
      config.neighborConfigColl().keys(), neighborOf(config),
      [this](const auto& entry) { defaultNeighborAsConfigIs(entry); },
      [this] { return defaultNeighborAsConfig_.keys(); },
      [this](const Key& k) { defaultNeighborAsConfigDel(k); });
}

}  // namespace Corvex
