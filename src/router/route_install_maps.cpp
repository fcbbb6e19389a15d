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

#include "instance/bgp_config_sm.h"
#include "root/nuv_tags.h"
#include "root/trace.h"

namespace Corvex {

namespace {

using Routing::Bgp::Config;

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

// Opens the family's operation with `map` (a reset of its tag for none) and
// executes it; the caller commits.
void executeMap(const BgpConfigSm& sm, const RouteInstallFamily& family, const Vyr::String8& map) {
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(family.operation, sm.nuvPath());
  if (map.empty()) {
    op->value()->doPushReset(family.tag);
  } else {
    op->value()->doPushString(family.tag, map);
  }
  op->doExecute();
}

}  // namespace

void BgpConfigSm::handleRouteInstallMap() {
  const Vyr::Ptr<const Config> config = realConfig();
  if (!config) return;
  // A family with a map of its own keeps it.
  std::array<bool, families.size()> inherits{};
  for (std::size_t i = 0; i < families.size(); ++i) inherits[i] = !hasOwnMap(*config, families[i]);
  if (std::ranges::none_of(inherits, std::identity{})) return;

  const Vyr::String8 map = config->routeInstallMap();
  CORVEX_TRACE(8, this, "routeInstallMap " << map << " for VRF " << vrfName_);
  for (std::size_t i = 0; i < families.size(); ++i)
    if (inherits[i]) executeMap(*this, families[i], map);
  Rib::NuvCommit::doCommit();
}

void BgpConfigSm::handleRouteInstallMapV4Uni() {
  const Vyr::Ptr<const Config> config = realConfig();
  if (!config) return;
  const Vyr::String8 map = mapOf(*config, v4Uni);
  CORVEX_TRACE(8, this, "routeInstallMap " << map << " for VRF " << vrfName_);
  executeMap(*this, v4Uni, map);
  Rib::NuvCommit::doCommit();
}

void BgpConfigSm::handleRouteInstallMapV6Uni() {
  const Vyr::Ptr<const Config> config = realConfig();
  if (!config) return;
  const Vyr::String8 map = mapOf(*config, v6Uni);
  CORVEX_TRACE(8, this, "routeInstallMap " << map << " for VRF " << vrfName_);
  executeMap(*this, v6Uni, map);
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
