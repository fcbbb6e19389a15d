/*
 * Builds the host's mounted entities from one static table and answers lookups in both directions.
 * mountAll() makes one entity per row, files it in byName_ under each name of the row, and files
 * its address in primary_ with the first name. entity() and nameOf() read those two maps, while
 * known() asks the table alone and so answers before anything is mounted. standardState() is only
 * text, meant to be run once the maps are filled.
 */
#include "mounts.h"

#include <stdexcept>
#include <unordered_set>

#include "vyr/dir.h"
#include "vyr/reflect.h"

namespace CorvexHost {

const std::vector<MountSpec>& mountTable() {
  // A row needs at least one name, since mountAll() takes the front one, and a name may stand in
  // one row only: a repeat would replace the earlier entity in byName_.
  static const std::vector<MountSpec> table = {
      // The default VRF's inputs of the root.
      {{"config", "defaultVrfConfig"}, "Routing::Bgp::Config", ""},
      {{"ipStatus"}, "Ip::Status", ""},
      {{"ip6Status"}, "Ip6::Status", ""},
      {{"routingConfig"}, "Routing::Config", ""},
      {{"routing6Config"}, "Routing6::Config", ""},
      {{"routingStatus"}, "Routing::RoutingInfo", ""},
      {{"routing6Status"}, "Routing6::RoutingInfo", ""},
      {{"routingHwStatus"}, "Routing::Hardware::Status", ""},
      {{"ribReadyVrfConfigDir"}, "RibReady::VrfConfigDir", ""},
      {{"ribReadyVrfStatusDir"}, "Vyr::Dir", "RibReady::VrfStatus"},
      {{"bgpExportConfig"}, "Routing::Bgp::BgpExportConfig", ""},
      {{"aclConfig"}, "Acl::Config", ""},
      {{"aclHwConfig"}, "Acl::HwConfig", ""},
      {{"aclStatus"}, "Acl::Status", ""},
      {{"aclStatusDpDir"}, "Vyr::Dir", ""},  // entries of any type; nothing to add through `add`
      {{"asnConfig"}, "Routing::AsnConfig", ""},
      {{"bgpProfileDir"}, "BgpMaintenanceProfile::ConfigDir", ""},
      {{"defaultBgpProfile"}, "Maintenance::Profile::DefaultProfile", ""},
      {{"vrfNeighborToGroupDir"}, "BgpMaintenance::VrfBgpNeighborToGroupDir", ""},
      {{"clearRequestDir"}, "Routing::Bgp::ClearRequestDir", ""},
      {{"clearResponseDir"}, "Routing::Bgp::ClearResponseDir", ""},
      // The other VRFs, for the VRF root.
      {{"bgpVrfConfigDir"}, "Routing::Bgp::VrfConfigDir", ""},
      {{"allVrfStatusLocal"}, "Ip::AllVrfStatusLocal", ""},
      {{"routingVrfStatusDir"}, "Vyr::Dir", "Routing::RoutingInfo"},
      {{"routing6VrfStatusDir"}, "Vyr::Dir", "Routing6::RoutingInfo"},
      {{"allVrfNuvStatusLocal"}, "Ip::AllVrfNuvRelayStatusLocal", ""},
      {{"vrfClearReqDir"}, "Routing::Bgp::VrfClearRequestDir", ""},
      {{"vrfClearRespDir"}, "Routing::Bgp::VrfClearResponseDir", ""},
      {{"routingVrfConfigDir"}, "Routing::VrfConfigDir", ""},
      {{"routing6VrfConfigDir"}, "Routing6::VrfConfigDir", ""},
      // Maintenance mode, for the maintenance state machine.
      {{"intfToGroupDir"}, "IntfMaintenance::IntfToGroupDir", ""},
      {{"groupToUnitDir"}, "Maintenance::GroupToUnitDir", ""},
      {{"unitStatusDir"}, "Maintenance::Unit::StatusDir", ""},
      {{"intfGroupDir"}, "IntfGroup::StatusDir", ""},
      {{"bgpGroupDir"}, "BgpGroup::StatusDir", ""},
      {{"maintEnterStatus"}, "Stage::Status", ""},
      {{"maintExitStatus"}, "Stage::Status", ""},
      {{"maintEnterProgressDir"}, "Stage::ProgressDir", ""},
      {{"maintExitProgressDir"}, "Stage::ProgressDir", ""},
      {{"maintEnterAgentConfig"}, "Stage::AgentConfig", ""},
      {{"maintExitAgentConfig"}, "Stage::AgentConfig", ""},
  };
  return table;
}

// Each line's path begins with a name from mountTable(), so renaming such a row means changing
// these lines too.
const std::vector<std::string>& standardState() {
  // The default VRF is ready for BGP: readiness configuration initialized
  // with its record of route type 7, readiness status ready, IPv4 and IPv6
  // routing configured and running.
  static const std::vector<std::string> lines = {
      "add ribReadyVrfConfigDir/vrfConfig[default] initialized=true",
      "add ribReadyVrfConfigDir/routeConfig[vrf=default,routeType=7]",
      "add ribReadyVrfStatusDir/entry[default] grestartInit=true",
      "set routingConfig routing=true",
      "set routing6Config routing=true",
      "set routingStatus routing=true",
      "set routing6Status routing=true",
  };
  return lines;
}

void Mounts::mountAll() {
  clear();
  for (const MountSpec& spec : mountTable()) {
    const std::string& name = spec.names.front();
    Vyr::Ptr<Vyr::Entity> e;
    // A directory is made directly because its member type goes to the constructor; the registry's
    // create() takes just a type and a name.
    if (spec.type == "Vyr::Dir") {
      // A misspelt member type is refused at mount time. An empty one, as for aclStatusDpDir,
      // skips the check.
      if (!spec.memberType.empty() && !Vyr::typeRegistry().type(spec.memberType))
        throw std::runtime_error("mount '" + name + "': unknown type " + spec.memberType);
      e = Vyr::make<Vyr::Dir>(name, spec.memberType);
    } else {
      e = Vyr::typeRegistry().create(spec.type, name);
    }
    if (!e) throw std::runtime_error("mount '" + name + "': cannot make a " + spec.type);
    // All names of a row share one entity: config and defaultVrfConfig reach the same object, and
    // nameOf() gives config for it.
    for (const std::string& n : spec.names) byName_[n] = e;
    primary_[e.ptr()] = name;
  }
}

// Both maps must be emptied together: primary_ holds raw addresses that byName_ keeps alive, and a
// stale address could later match a new entity and give it the wrong name.
void Mounts::clear() {
  byName_.clear();
  primary_.clear();
}

bool Mounts::known(const std::string& name) {
  // Asked for every path of every command: the table's names hashed once.
  static const std::unordered_set<std::string> names = [] {
    std::unordered_set<std::string> all;
    for (const MountSpec& spec : mountTable()) all.insert(spec.names.begin(), spec.names.end());
    return all;
  }();
  return names.count(name) != 0;
}

// A name of the table still gives null before mountAll() or after clear().
Vyr::Ptr<Vyr::Entity> Mounts::entity(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// The result points into primary_, so it must not be kept past the next clear() or mountAll().
const std::string* Mounts::nameOf(const Vyr::Entity* entity) const {
  auto it = primary_.find(entity);
  return it == primary_.end() ? nullptr : &it->second;
}

}  // namespace CorvexHost
