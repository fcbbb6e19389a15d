// The instance's reactors: which handlers each callback runs, the replay
// lists run when a reactor is bound to another entity, and the upkeep of the
// remote-AS gates that the neighbor-collection callbacks do first. The three
// reactors on a Routing::Bgp::Config take their callbacks and replays from
// the table in config_callbacks.cpp.
#include <array>
#include <vector>

#include "core/trace.h"
#include "instance/bgp_config_sm.h"

namespace Corvex {

using Sm = BgpConfigSm;

// --- The replay lists of the other reactors ---------------------------------------

namespace {

constexpr std::array<Sm::Handler, 1> kRoutingConfigReplay = {&Sm::handleShutdown};
constexpr std::array<Sm::Handler, 2> kRoutingStatusReplay = {&Sm::handleAggregateOnShutdown,
                                                             &Sm::handleShutdown};
constexpr std::array<Sm::Handler, 2> kRoutingHwStatusReplay = {&Sm::handleHwMaxEcmp, &Sm::handleHwMaxUcmp};
constexpr std::array<Sm::Handler, 1> kAsnConfigReplay = {&Sm::handleAsnConfig};
constexpr std::array<Sm::Handler, 1> kDefaultBgpProfileReplay = {&Sm::handleDefaultBgpProfile};

}  // namespace

// --- Replay lists and rebinding ------------------------------------------------

std::span<const Sm::Handler> Sm::VyrRoutingConfig::replayList() { return kRoutingConfigReplay; }
std::span<const Sm::Handler> Sm::VyrRouting6Config::replayList() { return kRoutingConfigReplay; }
std::span<const Sm::Handler> Sm::VyrRoutingStatus::replayList() { return kRoutingStatusReplay; }
std::span<const Sm::Handler> Sm::VyrRouting6Status::replayList() { return kRoutingStatusReplay; }
std::span<const Sm::Handler> Sm::VyrRoutingHwStatus::replayList() { return kRoutingHwStatusReplay; }
std::span<const Sm::Handler> Sm::VyrAsnConfig::replayList() { return kAsnConfigReplay; }
std::span<const Sm::Handler> Sm::VyrDefaultBgpProfile::replayList() { return kDefaultBgpProfileReplay; }

void Sm::VyrConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrRoutingConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrRouting6Config::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrRoutingStatus::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrRouting6Status::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrRoutingHwStatus::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrAsnConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}
void Sm::VyrDefaultBgpProfile::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] { runList(replayList()); });
}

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

// Those of the three reactors on a Routing::Bgp::Config are the rows of
// config_callbacks.cpp.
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

void traceNotificationException(const std::string& reactor, Vyr::AttributeId attr) {
  CORVEX_TRACE_TEXT(
      1, reactor << ": a callback for attribute " << attr << " failed; the change was not handled");
}

}  // namespace Corvex
