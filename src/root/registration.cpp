// The plug-in's types in the framework's type tree, in the order the library
// enters them. A type the host can reach gives its own reflection; the others
// (state machines and their watchers, which the host never sets or shows) are
// entered by their qualified name alone.
#include <deque>

#include "clear/request_map.h"
#include "instance/bgp_config_sm.h"
#include "root/load_time.h"
#include "root/root.h"
#include "root/vrf_root_sm.h"
#include "vyr/reflect.h"

namespace Corvex {

namespace {

struct PluginType {
  const char* qualifiedName;
  const Vyr::TypeInfo* (*reflection)();  // null: the name alone
};

constexpr PluginType pluginTypes[] = {
    {"Corvex::MaintenanceSm::VyrVrfNeighborToGroup::VyrBgpNeighborToGroup", nullptr},
    {"Corvex::MaintenanceSm::VyrIntfToGroup", nullptr},
    {"Corvex::MaintenanceSm::VyrVrfIpIntfStatus", nullptr},
    {"Corvex::MaintenanceSm::VyrVrfIp6IntfStatus", nullptr},
    {"Corvex::MaintenanceSm::VyrVrfNeighborToGroup", nullptr},
    {"Corvex::MaintenanceSm::VyrBgpProfile", nullptr},
    {"Corvex::UpdateSrcIpIntfStatusSm", nullptr},
    {"Corvex::UpdateSrcIp6IntfStatusSm", nullptr},
    {"Corvex::UpdateSrcIpStatusSm", nullptr},
    {"Corvex::BgpTtlSecAclSm", nullptr},
    {"Corvex::BgpConfigSm", [] { return &BgpConfigSm::typeInfoStatic(); }},
    {"Corvex::RequestMap", [] { return &RequestMap::typeInfoStatic(); }},
    {"Corvex::BgpClearSm", nullptr},
    {"Corvex::VrfIntf", nullptr},
    {"Corvex::MaintStageHelperSm", nullptr},
    {"Corvex::MaintenanceSm", nullptr},
    {"Corvex::VrfRootSm", [] { return &VrfRootSm::typeInfoStatic(); }},
    {"Corvex::Root", [] { return &Root::typeInfoStatic(); }},
};

// Type objects of the name-only entries; a deque keeps them where they are,
// and it outlives the registry's use of them.
std::deque<Vyr::TypeInfo>& namedTypes() {
  static auto* types = new std::deque<Vyr::TypeInfo>;
  return *types;
}

}  // namespace

void registerTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const PluginType& t : pluginTypes) {
    const Vyr::TypeInfo* info = nullptr;
    if (t.reflection) {
      info = t.reflection();
    } else {
      namedTypes().emplace_back();
      namedTypes().back().qualifiedName = t.qualifiedName;
      info = &namedTypes().back();
    }
    Vyr::typeRegistry().typeIs(info);
  }
}

}  // namespace Corvex
