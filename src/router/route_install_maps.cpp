// The route-install maps of the daemon's BGP instance: one for IPv4 unicast,
// one for IPv6 unicast.
//
// The VRF configures a general map for both families and a map of each
// family's own; nothing is inherited from the default VRF. A family holds
// its own map when it has one, else the general map, else none (a reset of
// its tag). Every handler leaves the daemon in that state, whatever changed
// and in whatever order: the general map reaches only the families that have
// no map of their own, and a family whose own map is cleared falls back to
// the general map at once.
#include <algorithm>
#include <array>
#include <functional>

#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "router/router_pattern.h"

namespace Corvex {

namespace {

using RouterPattern::Config;
using RouterPattern::Site;

// One family's route-install map in the daemon.
struct RouteInstallFamily {
  const char* operation;
  uint32_t tag;
  Vyr::String8 (Config::*ownMap)() const;
};

constexpr RouteInstallFamily v4Uni{"routeInstallMapV4Uni", Nuv::RouteInstallMap::v4Uni,
                                   &Config::routeInstallMapV4Uni};
constexpr RouteInstallFamily v6Uni{"routeInstallMapV6Uni", Nuv::RouteInstallMap::v6Uni,
                                   &Config::routeInstallMapV6Uni};
constexpr std::array<RouteInstallFamily, 2> families{v4Uni, v6Uni};

bool hasOwnMap(const Config& config, const RouteInstallFamily& family) {
  return !(config.*family.ownMap)().empty();
}

// The map the family holds: its own, else the general one; empty for none.
Vyr::String8 mapOf(const Config& config, const RouteInstallFamily& family) {
  return hasOwnMap(config, family) ? (config.*family.ownMap)() : config.routeInstallMap();
}

// The family's operation with `map` (a reset of its tag for none); not
// executed.
Vyr::Ptr<Rib::NuvOp> mapOp(const BgpConfigSm& sm, const RouteInstallFamily& family, const Vyr::String8& map) {
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(sm, family.operation);
  if (map.empty()) {
    op->value()->doPushReset(family.tag);
  } else {
    op->value()->doPushString(family.tag, map);
  }
  return op;
}

// The entry trace, after the map is known.
void traceMap(const BgpConfigSm& sm, const Vyr::String8& map, const Site& site = Site::current()) {
  if (traceHandle().enabled(8))
    RouterPattern::trace(8, sm, "routeInstallMap " + map + " " + RouterPattern::forVrf(sm), site);
}

// A family's own handler: the map it holds now.
void handleFamilyMap(const BgpConfigSm& sm, const RouteInstallFamily& family,
                     const Site& site = Site::current()) {
  const Vyr::Ptr<const Config> config = RouterPattern::guard(sm);
  if (!config) return;
  const Vyr::String8 map = mapOf(*config, family);
  traceMap(sm, map, site);
  RouterPattern::executeAndCommit(*mapOp(sm, family, map));
}

}  // namespace

void BgpConfigSm::handleRouteInstallMap() {
  const Vyr::Ptr<const Config> config = RouterPattern::guard(*this);
  if (!config) return;
  // A family with a map of its own keeps it.
  std::array<bool, families.size()> inherits{};
  for (std::size_t i = 0; i < families.size(); ++i) inherits[i] = !hasOwnMap(*config, families[i]);
  if (std::ranges::none_of(inherits, std::identity{})) return;

  const Vyr::String8 map = config->routeInstallMap();
  traceMap(*this, map);
  // The families that take it, under one commit.
  for (std::size_t i = 0; i < families.size(); ++i)
    if (inherits[i]) mapOp(*this, families[i], map)->doExecute();
  Rib::NuvCommit::doCommit();
}

void BgpConfigSm::handleRouteInstallMapV4Uni() { handleFamilyMap(*this, v4Uni); }

void BgpConfigSm::handleRouteInstallMapV6Uni() { handleFamilyMap(*this, v6Uni); }

}  // namespace Corvex
