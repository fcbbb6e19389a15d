// The instance's reactors: which handlers each callback runs, the replay
// lists run when a reactor is bound to another entity, and the upkeep of the
// remote-AS gates that the neighbor-collection callbacks do first.
#include <array>

#include "core/keyed_collection.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"

namespace Corvex {

using Instance = BgpConfigSm;

// --- The replay lists of the configuration reactors, from the rows --------------

// One row's replay steps in one list, by the reactor's column value (the
// families below): WHOLE for a replay in one part (VyrConfig; VyrRealConfig
// after the upkeep that opens it), BEFORE and AFTER for the parts of
// VyrDefaultVrfConfig's around its upkeep. WHOLE has no `pre`.
#define CORVEX_CONFIG_STEPS_OF(col, ...) CORVEX_CONFIG_CAT(CORVEX_CONFIG_STEPS, col)(__VA_ARGS__)
#define CORVEX_CONFIG_WHOLE_no(...)
#define CORVEX_CONFIG_WHOLE_on(...)
#define CORVEX_CONFIG_WHOLE_re(...) __VA_ARGS__,
#define CORVEX_CONFIG_WHOLE_re1(first, second) first,
#define CORVEX_CONFIG_BEFORE_no(...)
#define CORVEX_CONFIG_BEFORE_on(...)
#define CORVEX_CONFIG_BEFORE_re(...)
#define CORVEX_CONFIG_BEFORE_re1(first, second)
#define CORVEX_CONFIG_BEFORE_pre(...) __VA_ARGS__,
#define CORVEX_CONFIG_AFTER_no(...)
#define CORVEX_CONFIG_AFTER_on(...)
#define CORVEX_CONFIG_AFTER_re(...) __VA_ARGS__,
#define CORVEX_CONFIG_AFTER_re1(first, second) first,
#define CORVEX_CONFIG_AFTER_pre(...)

#define CORVEX_CONFIG_REPLAY_ON(c, r, d, Attr, handler) \
  CORVEX_CONFIG_STEPS_OF(CORVEX_CONFIG_COLUMN(c, r, d), &Instance::handler)
#define CORVEX_CONFIG_REPLAY_ON2(c, r, d, Attr, first, second) \
  CORVEX_CONFIG_STEPS_OF(CORVEX_CONFIG_COLUMN(c, r, d), &Instance::first, &Instance::second)
#define CORVEX_CONFIG_REPLAY_COLL(c, r, d, Attr, Key, handler) \
  CORVEX_CONFIG_STEPS_OF(CORVEX_CONFIG_COLUMN(c, r, d), &Instance::handler)
#define CORVEX_CONFIG_REPLAY_STEP(c, r, d, handler) \
  CORVEX_CONFIG_STEPS_OF(CORVEX_CONFIG_COLUMN(c, r, d), &Instance::handler)
#define CORVEX_CONFIG_REPLAY                                                                           \
  CORVEX_BGP_CONFIG_ROWS(CORVEX_CONFIG_REPLAY_ON, CORVEX_CONFIG_REPLAY_ON2, CORVEX_CONFIG_REPLAY_COLL, \
                         CORVEX_CONFIG_REPLAY_STEP)

namespace {

#define CORVEX_CONFIG_REACTOR VyrConfig
#define CORVEX_CONFIG_STEPS CORVEX_CONFIG_WHOLE_
constexpr Instance::Handler kConfigReplay[] = {CORVEX_CONFIG_REPLAY};
#undef CORVEX_CONFIG_STEPS
#undef CORVEX_CONFIG_REACTOR

// After the upkeep of the remote-AS gates: every router-level value of the
// VRF reaches the new daemon instance in this order.
#define CORVEX_CONFIG_REACTOR VyrRealConfig
#define CORVEX_CONFIG_STEPS CORVEX_CONFIG_WHOLE_
constexpr Instance::Handler kRealConfigReplay[] = {CORVEX_CONFIG_REPLAY};
#undef CORVEX_CONFIG_STEPS
#undef CORVEX_CONFIG_REACTOR

// Around the upkeep of the group reactors: before it the AS, after it the
// values every VRF inherits from the default VRF.
#define CORVEX_CONFIG_REACTOR VyrDefaultVrfConfig
#define CORVEX_CONFIG_STEPS CORVEX_CONFIG_BEFORE_
constexpr Instance::Handler kDefaultVrfConfigReplayBeforeUpkeep[] = {CORVEX_CONFIG_REPLAY};
#undef CORVEX_CONFIG_STEPS
#define CORVEX_CONFIG_STEPS CORVEX_CONFIG_AFTER_
constexpr Instance::Handler kDefaultVrfConfigReplayAfterUpkeep[] = {CORVEX_CONFIG_REPLAY};
#undef CORVEX_CONFIG_STEPS
#undef CORVEX_CONFIG_REACTOR

constexpr std::array<Instance::Handler, 1> kRoutingConfigReplay = {&Instance::handleShutdown};
constexpr std::array<Instance::Handler, 2> kRoutingStatusReplay = {&Instance::handleAggregateOnShutdown,
                                                                   &Instance::handleShutdown};
constexpr std::array<Instance::Handler, 2> kRoutingHwStatusReplay = {&Instance::handleHwMaxEcmp,
                                                                     &Instance::handleHwMaxUcmp};
constexpr std::array<Instance::Handler, 1> kAsnConfigReplay = {&Instance::handleAsnConfig};
constexpr std::array<Instance::Handler, 1> kDefaultBgpProfileReplay = {&Instance::handleDefaultBgpProfile};

}  // namespace

// --- Replay lists and rebinding ------------------------------------------------

std::span<const Instance::Handler> Instance::VyrConfig::replayList() { return kConfigReplay; }
std::span<const Instance::Handler> Instance::VyrRealConfig::replayList() { return kRealConfigReplay; }
std::span<const Instance::Handler> Instance::VyrDefaultVrfConfig::replayBeforeUpkeep() {
  return kDefaultVrfConfigReplayBeforeUpkeep;
}
std::span<const Instance::Handler> Instance::VyrDefaultVrfConfig::replayAfterUpkeep() {
  return kDefaultVrfConfigReplayAfterUpkeep;
}
std::span<const Instance::Handler> Instance::VyrRoutingConfig::replayList() { return kRoutingConfigReplay; }
std::span<const Instance::Handler> Instance::VyrRouting6Config::replayList() { return kRoutingConfigReplay; }
std::span<const Instance::Handler> Instance::VyrRoutingStatus::replayList() { return kRoutingStatusReplay; }
std::span<const Instance::Handler> Instance::VyrRouting6Status::replayList() { return kRoutingStatusReplay; }
std::span<const Instance::Handler> Instance::VyrRoutingHwStatus::replayList() {
  return kRoutingHwStatusReplay;
}
std::span<const Instance::Handler> Instance::VyrAsnConfig::replayList() { return kAsnConfigReplay; }
std::span<const Instance::Handler> Instance::VyrDefaultBgpProfile::replayList() {
  return kDefaultBgpProfileReplay;
}

#define CORVEX_REPLAYING_NOTIFIER_IS(Class)                                             \
  void Instance::Class::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) { \
    rebind(notifier, [this] { runList(replayList()); });                                \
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

// The rows' callbacks, on the reactor named by CORVEX_CONFIG_REACTOR.
#define CORVEX_CONFIG_DEFINE_ON(c, r, d, Attr, handler) \
  CORVEX_CONFIG_IF_HEARD(                               \
      CORVEX_CONFIG_COLUMN(c, r, d),                    \
      void Instance::CORVEX_CONFIG_REACTOR::on##Attr() { run(&Instance::handler); })
#define CORVEX_CONFIG_DEFINE_ON2(c, r, d, Attr, first, second) \
  CORVEX_CONFIG_IF_HEARD(                                      \
      CORVEX_CONFIG_COLUMN(c, r, d),                           \
      void Instance::CORVEX_CONFIG_REACTOR::on##Attr() { run(&Instance::first, &Instance::second); })
#define CORVEX_CONFIG_DEFINE_COLL(c, r, d, Attr, Key, handler)                                               \
  CORVEX_CONFIG_IF_HEARD(                                                                                    \
      CORVEX_CONFIG_COLUMN(c, r, d),                                                                         \
      void Instance::CORVEX_CONFIG_REACTOR::on##Attr(const Key& key) { runKeyed(&Instance::handler, key); }) \
  CORVEX_CONFIG_IF_HEARD(                                                                                    \
      CORVEX_CONFIG_COLUMN(c, r, d),                                                                         \
      void Instance::CORVEX_CONFIG_REACTOR::on##Attr##vyrImmediate() { run(&Instance::handler); })
#define CORVEX_CONFIG_DEFINITIONS                                                                      \
  CORVEX_BGP_CONFIG_ROWS(CORVEX_CONFIG_DEFINE_ON, CORVEX_CONFIG_DEFINE_ON2, CORVEX_CONFIG_DEFINE_COLL, \
                         CORVEX_CONFIG_NO_CALLBACK)

#define CORVEX_CONFIG_REACTOR VyrConfig
CORVEX_CONFIG_DEFINITIONS
#undef CORVEX_CONFIG_REACTOR
#define CORVEX_CONFIG_REACTOR VyrRealConfig
CORVEX_CONFIG_DEFINITIONS
#undef CORVEX_CONFIG_REACTOR
#define CORVEX_CONFIG_REACTOR VyrDefaultVrfConfig
CORVEX_CONFIG_DEFINITIONS
#undef CORVEX_CONFIG_REACTOR

void Instance::VyrRoutingConfig::onRouting() { run(&Instance::handleShutdown); }
void Instance::VyrRouting6Config::onRouting() { run(&Instance::handleShutdown); }
void Instance::VyrRoutingStatus::onRouting() {
  run(&Instance::handleAggregateOnShutdown, &Instance::handleShutdown);
}
void Instance::VyrRouting6Status::onRouting() {
  run(&Instance::handleAggregateOnShutdown, &Instance::handleShutdown);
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
