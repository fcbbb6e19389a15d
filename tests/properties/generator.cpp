#include "generator.h"

#include <algorithm>
#include <optional>
#include <set>

#include "rows.h"

namespace CorvexProperty {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// --- entities -----------------------------------------------------------------

void Entity::attrIs(const std::string& name, const std::string& v) {
  for (auto& [n, old] : attrs)
    if (n == name) {
      old = v;
      return;
    }
  attrs.emplace_back(name, v);
}

std::string Entity::attr(const std::string& name) const {
  for (const auto& [n, v] : attrs)
    if (n == name) return v;
  return "";
}

Entity* Config::find(const std::string& path) {
  for (Entity& e : entities)
    if (e.path == path) return &e;
  return nullptr;
}

const Entity* Config::find(const std::string& path) const { return const_cast<Config*>(this)->find(path); }

std::vector<const Entity*> Config::ofKind(unsigned kinds) const {
  std::vector<const Entity*> out;
  for (const Entity& e : entities)
    if (e.kind & kinds) out.push_back(&e);
  return out;
}

void Config::erase(const std::string& path) {
  std::erase_if(entities, [&](const Entity& e) { return e.path == path || e.path.starts_with(path + "/"); });
}

std::string Config::routerPath(const std::string& vrf) const {
  const std::string path = vrf == "default" ? "config" : "bgpVrfConfigDir/vrfConfig[" + vrf + "]";
  return find(path) ? path : "";
}

// --- the attribute table --------------------------------------------------------

namespace {

std::string num(int n) { return std::to_string(n); }

// The groups a member can name.
std::vector<std::string> groupPaths(const Config& config) {
  std::vector<std::string> out;
  for (const Entity* g : config.ofKind(groupKind)) out.push_back(g->path);
  return out;
}

}  // namespace

std::vector<std::string> undefinedGroupPaths(const Config& config) {
  std::vector<std::string> out;
  for (const char* name : {"U1", "U2"}) {
    const std::string path = std::string("config/neighborConfig[group:") + name + "]";
    if (!config.find(path)) out.push_back(path);
  }
  return out;
}

namespace {

// A tri-state takes 0 (not set), 1 (off) and 2 (on) only.
std::string tristate(Rng& rng) { return num(rng.below(3)); }

// The router level and the sessions of neighbors and peer groups.
std::vector<Row> sessionRows() {
  return {
      // Router level, the default VRF's and each VRF's own.
      {"asNumber",
       routerKind,
       [](Rng& r, const Config&, const Entity& e) -> Pairs {
         if (r.chance(e.vrf == "default" ? 0.9 : 0.5)) return {{"asNumber", num(65000 + r.below(40))}};
         return {};
       },
       {{"asNumber", "0"}}},
      {"routerId",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.8))
           return {{"routerId", "10." + num(r.below(250)) + ".255." + num(1 + r.below(250))}};
         return {};
       },
       {{"routerId", "0.0.0.0"}}},
      {"timers",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.4))
           return {{"holdTime", num(30 + 3 * r.below(90))}, {"keepaliveTime", num(10 + r.below(90))}};
         return {};
       },
       {{"holdTime", "inf"}, {"keepaliveTime", "inf"}}},
      {"shutdown",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"shutdown", "true"}};
         return {};
       },
       {{"shutdown", "false"}}},
      {"internalDistance",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.3))
           return {{"internalDistancePresent", "true"}, {"internalDistance", num(1 + r.below(250))}};
         return {};
       },
       {{"internalDistancePresent", "false"}, {"internalDistance", "0"}}},
      {"maxPaths",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.3)) return {{"maxPaths", num(2 + r.below(15))}};
         return {};
       },
       {{"maxPaths", "4294967295"}}},
      {"alwaysCompareMed",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.3)) return {{"alwaysCompareMed", tristate(r)}};
         return {};
       },
       {{"alwaysCompareMed", "0"}}},
      {"logNeighborChanges",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.3)) return {{"logNeighborChanges", tristate(r)}};
         return {};
       },
       {{"logNeighborChanges", "0"}}},
      // Before the peers and not churned: a TTL-security request queued
      // before a change to another port still makes its rule at the next
      // run, after the change removed the service ACLs, where a port set
      // first queues nothing (under study; see the report of this change).
      {"listenPort",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"listenPort", num(1000 + r.below(9000))}};
         return {};
       },
       {{"listenPort", "0"}},
       true},

      {"allowAs",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"allowAs", num(1 + r.below(10))}};
         return {};
       },
       {{"allowAs", "0"}}},
      {"confedId",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"confedId", num(64512 + r.below(10))}};
         return {};
       },
       {{"confedId", "0"}}},
      {"bgpClusterId",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"bgpClusterId", "192.0.2." + num(1 + r.below(250))}};
         return {};
       },
       {{"bgpClusterId", "0.0.0.0"}}},
      {"defaultMetric",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"defaultMetricPresent", "true"}, {"defaultMetric", num(r.below(1000))}};
         return {};
       },
       {{"defaultMetricPresent", "false"}, {"defaultMetric", "0"}}},
      {"grRestartTime",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"grRestartTime", num(60 + r.below(600))}};
         return {};
       },
       {{"grRestartTime", "inf"}}},
      {"ecmpFast",
       routerKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"ecmpFast", tristate(r)}};
         return {};
       },
       {{"ecmpFast", "0"}}},

      // Neighbors and peer groups.
      {"remoteAs",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.7)) return {{"asNumberPresent", "true"}, {"asNumber", num(65100 + r.below(40))}};
         return {};
       },
       {{"asNumberPresent", "false"}, {"asNumber", "0"}}},
      {"peerGroup",
       neighborKind,
       [](Rng& r, const Config& c, const Entity&) -> Pairs {
         const std::vector<std::string> groups = groupPaths(c);
         if (!groups.empty() && r.chance(0.4)) return {{"peerGroupAttr", r.pick(groups)}};
         // A group no configuration defines (yet): the neighbor names none
         // until it comes, whether it has an AS of its own or not.
         const std::vector<std::string> undefined = undefinedGroupPaths(c);
         if (!undefined.empty() && r.chance(0.1)) return {{"peerGroupAttr", r.pick(undefined)}};
         return {};
       },
       {{"peerGroupAttr", "null"}}},
      {"peerTimers",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.3))
           return {{"timersPresent", "true"},
                   {"holdTime", num(30 + 3 * r.below(90))},
                   {"keepaliveTime", num(10 + r.below(90))}};
         return {};
       },
       {{"timersPresent", "false"}, {"holdTime", "0"}, {"keepaliveTime", "0"}}},
      {"description",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.3))
           return {{"descriptionPresent", "true"}, {"description", "d" + num(r.below(1000))}};
         return {};
       },
       {{"descriptionPresent", "false"}, {"description", "\"\""}}},
      {"neighborShutdown",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"neighborShutdownPresent", "true"}, {"neighborShutdown", "true"}};
         return {};
       },
       {{"neighborShutdownPresent", "false"}, {"neighborShutdown", "false"}}},
      {"ebgpMultiHop",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"ebgpMultiHopPresent", "true"}, {"ebgpMultiHop", num(2 + r.below(30))}};
         return {};
       },
       {{"ebgpMultiHopPresent", "false"}, {"ebgpMultiHop", "0"}}},
      {"remotePort",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"remotePortPresent", "true"}, {"remotePort", num(1000 + r.below(9000))}};
         return {};
       },
       {{"remotePortPresent", "false"}, {"remotePort", "0"}}},
      {"passive",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"passivePresent", "true"}, {"passive", "true"}};
         return {};
       },
       {{"passivePresent", "false"}, {"passive", "false"}}},
      {"idleHoldTime",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"idleHoldTimePresent", "true"}, {"idleHoldTime", num(1 + r.below(100))}};
         return {};
       },
       {{"idleHoldTimePresent", "false"}, {"idleHoldTime", "0"}}},
      {"password",
       neighborKind | groupKind,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         if (r.chance(0.2)) return {{"passwordPresent", "true"}, {"password", "pw" + num(r.below(100))}};
         return {};
       },
       {{"passwordPresent", "false"}, {"password", "\"\""}}},
  };
}

}  // namespace

// One row per attribute. To add one: a row with the attribute's name, the
// kinds of entity that carry it, a draw that returns the NAME=VALUE pairs to
// set (nothing to leave it unset) and the pairs that unset it (rows.h has
// builders for the common forms; each subsystem's rows have a file of their
// own). A present flag comes first in both: most present flags have no
// callback of their own, so the value's callback must find the flag already
// set or cleared. The pairs of a row are always set together, in one command.
// Every generated configuration then carries it, in every order, and churn
// sets, changes and unsets it. A row whose value only reaches the daemon at
// some later event (not at its own change) belongs in the churn test's
// exclusion list; a router-level switch that reaches only the peers its
// change tests is marked `beforePeers`.
const std::vector<Row>& attributeTable() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> table = sessionRows();
    for (std::vector<Row> more : {Rows::familyRows(), Rows::policyRows()})
      table.insert(table.end(), more.begin(), more.end());
    return table;
  }();
  return rows;
}

void drawAttributes(Rng& rng, const Config& config, Entity& e) {
  for (const Row& row : attributeTable()) {
    if (!(row.kinds & e.kind)) continue;
    const Pairs pairs = row.draw(rng, config, e);
    if (pairs.empty()) continue;
    std::vector<std::string> names;
    for (const auto& [name, value] : pairs) {
      e.attrIs(name, value);
      names.push_back(name);
    }
    e.rows.push_back(names);
    e.early.push_back(row.beforePeers);
  }
}

const std::vector<std::string>& addPathCollections() {
  static const std::vector<std::string> names = {"apSend", "apSendIPv4Uni", "apSendIPv6Uni"};
  return names;
}

// Always with a number and a text: the daemon object takes only the tags a
// record holds (no reset for an absent one), so a record without them would
// leave those of the record written before, which a fresh boot never wrote.
Entity addPathRecord(Rng& rng, const Entity& parent, const std::string& path) {
  const std::string app = path.substr(path.rfind('[') + 1, path.size() - path.rfind('[') - 2);
  const std::string value = "appType=" + app + ",enabled=" + (rng.chance(0.75) ? "true" : "false") +
                            ",number=" + num(2 + rng.below(6)) + ",text=t" + num(rng.below(3));
  return {path, addPathKind, parent.vrf, parent.path, false, value, {}, {}, {}};
}

// --- a configuration ------------------------------------------------------------

namespace {

// The inputs that make a VRF qualify, each as the state database holds it.
const std::vector<std::pair<std::string, std::string>> readinessInputs = {
    {"routingVrfStatusDir/entry", "routing=true"},
    {"routing6VrfStatusDir/entry", "routing=true"},
    {"allVrfStatusLocal/vrf", "state=1"},
    {"routingVrfConfigDir/vrfConfig", "routing=true"},
    {"routing6VrfConfigDir/vrfConfig", "routing=true"},
    {"ribReadyVrfConfigDir/vrfConfig", "initialized=true"},
    {"ribReadyVrfStatusDir/entry", "grestartInit=true"},
    {"allVrfNuvStatusLocal/vrf", "enabled=true"},
};

Entity readiness(const std::string& coll, const std::string& pair, const std::string& vrf) {
  Entity e{coll + "[" + vrf + "]", readinessKind, vrf, "", false, "", {}, {}, {}};
  const std::size_t eq = pair.find('=');
  e.attrIs(pair.substr(0, eq), pair.substr(eq + 1));
  return e;
}

std::string neighborAddress(Rng& rng, std::size_t vrfIndex, int n) {
  if (rng.chance(0.3)) return "2001:db8:" + num(static_cast<int>(vrfIndex)) + "::" + num(n);
  return "10." + num(static_cast<int>(vrfIndex)) + ".0." + num(n);
}

Entity state(const std::string& path, const std::string& parent, Pairs attrs = {}) {
  Entity e{path, stateKind, "default", parent, false, "", std::move(attrs), {}, {}};
  e.last = true;
  return e;
}

Entity value(const std::string& path, const std::string& parent, const std::string& v) {
  Entity e{path, valueKind, "default", parent, false, v, {}, {}, {}};
  e.last = true;
  return e;
}

// A maintenance unit of one BGP group of the default VRF's neighbors and
// static peer groups, its members selecting a profile and leaving their
// profile changes to the stages, the unit entering with its enter stage
// reached or not. Never a leaving unit: the start-up only sets the exit
// stage's flag for it, whereas a live exit stage sends each member's exit
// (as the Parts ask), so an agent started on it and one that saw it happen
// leave different daemons.
void drawMaintenance(Rng& rng, Config& c) {
  std::vector<std::string> members;
  for (const Entity& e : c.entities)
    if ((e.kind == neighborKind && e.vrf == "default") || e.kind == groupKind)
      if (rng.chance(0.5))
        members.push_back(e.path.substr(e.path.find('[') + 1, e.path.size() - e.path.find('[') - 2));
  if (members.empty() || !rng.chance(0.5)) return;
  const std::string profile = "P" + num(rng.below(2));
  c.entities.push_back(state("bgpProfileDir/config[" + profile + "]", "",
                             {{"routeMapInOut", "RM-MAINT" + num(rng.below(2))}}));
  if (rng.chance(0.8)) c.entities.push_back(state("maintEnterAgentConfig/eventConfig[bgp]", ""));
  const std::string dir = "vrfNeighborToGroupDir/vrfBgpNeighborToGroup[default]";
  c.entities.push_back(state(dir, ""));
  for (const std::string& m : members) {
    const std::string at = dir + "/bgpNeighborToGroup[" + m + "]";
    c.entities.push_back(state(at, dir, {{"profileChangeCause", "1"}}));
    c.entities.push_back(value(at + "/selectedProfile[1]", at, profile));
  }
  const std::string group = "bgpGroupDir/status[BG1]";
  c.entities.push_back(state(group, "", {{"vrf", "default"}}));
  for (const std::string& m : members)
    c.entities.push_back(value(group + "/member[" + m + "]", group, "true"));
  const std::string unit = "unitStatusDir/status[U1]";
  c.entities.push_back(state(
      unit, "",
      {{"state", "2"}, {"enterInstanceName", "\"U1#1\""}, {"exitInstanceName", "\"U1#1\""}, {"genId", "1"}}));
  c.entities.push_back(value(unit + "/group[type=0,name=BG1]", unit, "true"));
  // The stage manager's instance status and its progress, both with the
  // step "bgp" reached.
  auto stage = [&c](const std::string& name) {  // "maintEnter"
    c.entities.push_back(state(name + "Status/instStatus[U1#1]", ""));
    c.entities.push_back(
        value(name + "Status/instStatus[U1#1]/step[bgp]", name + "Status/instStatus[U1#1]", "true"));
    c.entities.push_back(state(name + "ProgressDir/progress[U1#1]", ""));
    c.entities.push_back(
        value(name + "ProgressDir/progress[U1#1]/stage[bgp]", name + "ProgressDir/progress[U1#1]", "true"));
  };
  if (rng.chance(0.7)) stage("maintEnter");
}

}  // namespace

Config drawConfig(Rng& rng) {
  Config c;
  // A few add-path send records below the entity, right after it.
  auto addPaths = [&rng, &c](const Entity& parent) {
    for (const std::string& coll : addPathCollections())
      for (int app = 0; app < addPathAppTypes; ++app)
        if (rng.chance(0.06))
          c.entities.push_back(addPathRecord(rng, parent, parent.path + "/" + coll + "[" + num(app) + "]"));
  };
  Entity config{"config", routerKind, "default", "", true, "", {}, {}, {}};
  drawAttributes(rng, c, config);
  c.entities.push_back(config);
  addPaths(config);

  const std::vector<std::string> names = {"red", "blue", "green"};
  const int vrfCount = rng.below(4);
  for (int i = 0; i < vrfCount; ++i) {
    const std::string& vrf = names[static_cast<std::size_t>(i)];
    c.vrfs.push_back(vrf);
    for (const auto& [coll, pair] : readinessInputs)
      if (rng.chance(0.92)) c.entities.push_back(readiness(coll, pair, vrf));
    if (rng.chance(0.92)) {
      Entity bgp{"bgpVrfConfigDir/vrfConfig[" + vrf + "]", routerKind, vrf, "", false, "", {}, {}, {}};
      drawAttributes(rng, c, bgp);
      c.entities.push_back(bgp);
      addPaths(bgp);
    }
  }

  const int groups = rng.below(4);
  for (int g = 1; g <= groups; ++g) {
    Entity group{"config/neighborConfig[group:G" + num(g) + "]",
                 groupKind,
                 "default",
                 "config",
                 false,
                 "",
                 {},
                 {},
                 {}};
    drawAttributes(rng, c, group);
    c.entities.push_back(group);
    addPaths(group);
  }

  std::vector<std::string> vrfs = {"default"};
  vrfs.insert(vrfs.end(), c.vrfs.begin(), c.vrfs.end());
  for (std::size_t v = 0; v < vrfs.size(); ++v) {
    const std::string router = c.routerPath(vrfs[v]);
    if (router.empty()) continue;
    const int neighbors = rng.below(5);
    std::set<std::string> taken;
    for (int n = 1; n <= neighbors; ++n) {
      const std::string address = neighborAddress(rng, v, n);
      Entity neighbor{
          router + "/neighborConfig[" + address + "]", neighborKind, vrfs[v], router, false, "", {}, {}, {}};
      drawAttributes(rng, c, neighbor);
      c.entities.push_back(neighbor);
      addPaths(neighbor);
    }
  }

  // A range for each group or not, and one for a group that is not defined.
  for (int g = 1; g <= groups + 1; ++g) {
    if (!rng.chance(g <= groups ? 0.4 : 0.15)) continue;
    const std::string router = c.routerPath(rng.pick(vrfs));
    if (router.empty()) continue;
    const std::string range = router + "/listenRange[G" + num(g) + "]";
    c.entities.push_back({range, rangeKind, "", router, false, "", {}, {}, {}});
    const int prefixes = 1 + rng.below(3);
    std::vector<std::pair<bool, int>> drawn;
    for (int p = 0; p < prefixes; ++p) drawn.emplace_back(rng.chance(0.25), p);
    for (const auto& [v6, p] : drawn) {
      const std::string prefix = v6 ? "2001:db8:" + num(100 + g) + ":" + num(p) + "::/64"
                                    : "10." + num(100 + g) + "." + num(p) + ".0/24";
      const std::string value = rng.chance(0.7) ? "hasAs=true,asNumber=" + num(65200 + rng.below(20))
                                                : "hasAs=false,peerFilter=F" + num(rng.below(3));
      c.entities.push_back(
          {range + "/prefixList[" + prefix + "]", prefixKind, "", range, false, value, {}, {}, {}});
    }
  }
  // The control-plane ACL types, which the TTL-security rules bind to the
  // BGP service.
  if (rng.chance(0.7))
    for (const char* type : {"0", "1"})
      c.entities.push_back({std::string("aclConfig/cpAclTypeConfig[") + type + "]",
                            stateKind,
                            "default",
                            "",
                            false,
                            "",
                            {},
                            {},
                            {}});
  // Addresses of the update-source interfaces (in the default VRF: without
  // an L3 status). A router id picked from the interfaces is picked at
  // bring-up only, and an address that comes later is not taken (as the
  // Parts ask), so every router level then names its router id.
  for (std::size_t i = 0; i < updateSourceInterfaces().size(); ++i) {
    const std::string& intf = updateSourceInterfaces()[i];
    if (rng.chance(0.4)) {
      Entity v4{"ipStatus/ipIntfStatus[" + intf + "]", stateKind, "default", "", false, "", {}, {}, {}};
      v4.attrIs("activeAddrWithMask",
                "10.254." + num(static_cast<int>(i)) + "." + num(1 + rng.below(3)) + "/32");
      c.entities.push_back(v4);
    }
    if (rng.chance(0.3)) {
      const std::string path = "ip6Status/intf[" + intf + "]";
      c.entities.push_back({path, stateKind, "default", "", false, "", {}, {}, {}});
      c.entities.push_back(
          {path + "/addr[2001:db8:fe::" + num(static_cast<int>(i) * 16 + 1 + rng.below(3)) + "/128]",
           valueKind,
           "default",
           path,
           false,
           "true",
           {},
           {},
           {}});
    }
  }
  drawMaintenance(rng, c);
  if (hasInterfaceAddresses(c))
    for (Entity& e : c.entities)
      if (e.kind == routerKind && e.attr("routerId").empty()) {
        e.attrIs("routerId", "10." + num(rng.below(250)) + ".255." + num(1 + rng.below(250)));
        e.rows.push_back({"routerId"});
        e.early.push_back(false);
      }
  return c;
}

const std::vector<std::string>& updateSourceInterfaces() {
  static const std::vector<std::string> names = {"Loopback0", "Loopback1", "Loopback2"};
  return names;
}

bool hasInterfaceAddresses(const Config& config) {
  for (const Entity& e : config.entities)
    if (e.path.starts_with("ipStatus/") || e.path.starts_with("ip6Status/")) return true;
  return false;
}

// --- delivery -------------------------------------------------------------------

namespace {

std::string pairsText(const Pairs& pairs) {
  std::string out;
  for (const auto& [n, v] : pairs) out += " " + n + "=" + v;
  return out;
}

// "notify PARENT COLL[KEY]" for the entity at `path`.
std::string notifyCommand(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return "notify " + path.substr(0, slash) + " " + path.substr(slash + 1);
}

}  // namespace

std::string addCommand(const Entity& e) {
  if (e.kind & (prefixKind | addPathKind | valueKind)) return "add " + e.path + "=\"" + e.value + "\"";
  if (e.mount) return e.attrs.empty() ? "" : "set " + e.path + pairsText(e.attrs);
  return "add " + e.path + pairsText(e.attrs);
}

std::vector<std::string> namingUndefined(const Config& config, const std::string& command) {
  const std::string key = " peerGroupAttr=";
  const std::size_t at = command.find(key);
  if (at == std::string::npos) return {command};
  const std::size_t from = at + key.size();
  const std::string path = command.substr(from, command.find(' ', from) - from);
  if (path == "null" || config.find(path)) return {command};
  return {"add " + path, command, "del " + path};
}

std::vector<Step> deliverySteps(Rng& rng, const Config& config, bool shuffle) {
  std::vector<Step> steps;
  std::map<std::string, std::size_t> made;  // the step that makes the entity (for a reference)
  std::map<std::string, std::size_t> told;  // the step after which a peer group's observers know it
  // The steps that carry a router's rows that must precede its peers, by
  // the router's path.
  std::map<std::string, std::vector<std::size_t>> beforePeers;
  // The host sets a reference only to an entity that is there, so a member
  // that names an undefined group names a stand-in: the group added empty
  // before the member's reference and deleted after the last one (the
  // member goes on naming it). With `shuffle` and `drawGroupDefinedLater`
  // a defined group may have a stand-in too, deleted before the group
  // comes: some members name it while it is undefined and join it when it
  // is defined.
  struct StandIn {
    std::size_t add;
    std::vector<std::size_t> namers;   // the steps the deletion follows
    std::optional<std::size_t> group;  // the step that defines the group
  };
  std::map<std::string, StandIn> standIns;
  auto standIn = [&](const std::string& path) -> StandIn& {
    if (auto it = standIns.find(path); it != standIns.end()) return it->second;
    steps.push_back({"add " + path, beforePeers["config"]});
    return standIns[path] = StandIn{steps.size() - 1, {}, {}};
  };
  std::vector<std::string> namedStandIns;  // by the step being made
  // A reference to another entity must follow the step that makes it.
  auto referenceDeps = [&](const Pairs& pairs, std::vector<std::size_t>& after) {
    for (const auto& [n, v] : pairs) {
      if (n == "peerGroupAttr" && v != "null" && !config.find(v)) {
        after.push_back(standIn(v).add);
        namedStandIns.push_back(v);
        continue;
      }
      if (auto s = standIns.find(v); n == "peerGroupAttr" && s != standIns.end() && rng.chance(0.5)) {
        after.push_back(s->second.add);
        namedStandIns.push_back(v);
        continue;
      }
      if (auto it = made.find(v); it != made.end()) after.push_back(it->second);
    }
  };
  // The step just made names the stand-ins it followed.
  auto namedBy = [&] {
    for (const std::string& path : namedStandIns) standIns.at(path).namers.push_back(steps.size() - 1);
    namedStandIns.clear();
  };
  // Each stand-in deleted after the steps that name it, before what comes
  // last (a maintenance stage applies the groups of its moment).
  bool standInsGone = false;
  auto deleteStandIns = [&] {
    if (standInsGone) return;
    standInsGone = true;
    for (auto& [path, s] : standIns) {
      std::vector<std::size_t> after = s.namers;
      after.push_back(s.add);
      steps.push_back({"del " + path, after});
      if (s.group) steps[*s.group].after.push_back(steps.size() - 1);
    }
  };
  // The default VRF's router level first, then peer groups, so that a
  // member's reference finds its group (churn appends groups after the
  // members that come to name them), and a peer finds the router-level rows
  // it must follow.
  auto ofMount = [](const Entity& e) { return e.mount || (e.kind == addPathKind && e.parent == "config"); };
  // Platform state that comes before the peers, as the Parts ask: an update
  // source's first push carries the address of that moment on the
  // configuration's tag and a later address change another tag, and the
  // TTL-security ACLs bind the BGP service for the ACL types there at a run
  // (the ACL configuration is not watched).
  auto ofInterface = [](const Entity& e) {
    return e.path.starts_with("ipStatus/") || e.path.starts_with("ip6Status/") ||
           e.path.starts_with("aclConfig/");
  };
  std::vector<const Entity*> entities;
  for (const Entity& e : config.entities)
    if (ofMount(e) || ofInterface(e)) entities.push_back(&e);
  for (const Entity& e : config.entities)
    if (e.kind == groupKind) entities.push_back(&e);
  for (const Entity& e : config.entities)
    if (e.kind != groupKind && !ofMount(e) && !ofInterface(e) && !e.last) entities.push_back(&e);
  for (const Entity& e : config.entities)
    if (e.last) entities.push_back(&e);
  for (const Entity* entity : entities) {
    const Entity& e = *entity;
    if (e.last) deleteStandIns();
    std::vector<std::size_t> after;
    if (e.last)
      for (std::size_t i = 0; i < steps.size(); ++i) after.push_back(i);
    if (!e.parent.empty() && made.count(e.parent)) after.push_back(made.at(e.parent));
    if (e.kind & (neighborKind | groupKind | rangeKind))
      for (const std::string& router : {std::string("config"), e.parent})
        if (auto it = beforePeers.find(router); it != beforePeers.end())
          after.insert(after.end(), it->second.begin(), it->second.end());
    // Notes the step as carrying a row that precedes the router's peers.
    auto rowStep = [&](std::size_t row) {
      if (e.kind == routerKind && row < e.early.size() && e.early[row])
        beforePeers[e.path].push_back(steps.size() - 1);
    };
    if (e.kind == addPathKind) {
      // A record's change is told after its peer group's own arrival, as the
      // notifications come in the order of the changes.
      if (auto it = told.find(e.parent); it != told.end()) after.push_back(it->second);
      // A router's records re-run only the peers active for their family at
      // their change, as the add-path receive switches do.
      steps.push_back({addCommand(e), after});
      made[e.path] = steps.size() - 1;
      if (config.find(e.parent) && config.find(e.parent)->kind == routerKind)
        beforePeers[e.parent].push_back(steps.size() - 1);
      continue;
    }
    if (e.kind == valueKind) {
      steps.push_back({addCommand(e), after});
      made[e.path] = steps.size() - 1;
      if (ofInterface(e)) beforePeers["config"].push_back(steps.size() - 1);
      continue;
    }
    if (e.kind == prefixKind) {
      steps.push_back({addCommand(e), after});
      made[e.path] = steps.size() - 1;
      continue;
    }
    // One row's pairs, as a set command's text.
    auto rowPairs = [&e](const std::vector<std::string>& names) {
      Pairs pairs;
      for (const std::string& n : names) pairs.emplace_back(n, e.attr(n));
      return pairs;
    };
    if (e.mount) {
      if (!shuffle) {
        if (!e.attrs.empty()) steps.push_back({addCommand(e), after});
        for (std::size_t i = 0; i < e.rows.size(); ++i) rowStep(i);
        continue;
      }
      for (std::size_t i = 0; i < e.rows.size(); ++i) {
        steps.push_back({"set " + e.path + pairsText(rowPairs(e.rows[i])), after});
        rowStep(i);
      }
      continue;
    }
    // A stand-in that some members name before the group comes.
    if (drawGroupDefinedLater && shuffle && e.kind == groupKind && rng.chance(0.2)) {
      standIn(e.path);
      after.push_back(standIns.at(e.path).add);
    }
    if (shuffle && e.kind == groupKind && rng.chance(0.5)) {
      // Stored first, told later: members may come in between.
      steps.push_back({"quiet " + addCommand(e), after});
      made[e.path] = steps.size() - 1;
      if (auto s = standIns.find(e.path); s != standIns.end()) s->second.group = steps.size() - 1;
      steps.push_back({notifyCommand(e.path), {steps.size() - 1}});
      told[e.path] = steps.size() - 1;
      continue;
    }
    // Configuration may come row by row; a status entry comes filled in (the
    // VRF root hears no change of a relay's `enabled` alone).
    std::size_t onAdd = e.rows.size();
    if (shuffle && e.kind != readinessKind && !e.rows.empty() && rng.chance(0.5))
      onAdd = static_cast<std::size_t>(rng.below(static_cast<int>(e.rows.size())));
    Pairs first;
    if (onAdd == e.rows.size()) {
      first = e.attrs;  // all of them, also those that churn set since
    } else {
      for (std::size_t i = 0; i < onAdd; ++i)
        for (const auto& pair : rowPairs(e.rows[i])) first.push_back(pair);
    }
    referenceDeps(first, after);
    steps.push_back({"add " + e.path + pairsText(first), after});
    const std::size_t add = steps.size() - 1;
    namedBy();
    if (auto s = standIns.find(e.path); s != standIns.end()) s->second.group = add;
    made[e.path] = told[e.path] = add;
    if (ofInterface(e)) beforePeers["config"].push_back(add);
    for (std::size_t i = 0; i < onAdd; ++i) rowStep(i);
    for (std::size_t i = onAdd; i < e.rows.size(); ++i) {
      const Pairs pairs = rowPairs(e.rows[i]);
      std::vector<std::size_t> setAfter = {add};
      referenceDeps(pairs, setAfter);
      steps.push_back({"set " + e.path + pairsText(pairs), setAfter});
      namedBy();
      rowStep(i);
    }
  }
  deleteStandIns();
  return steps;
}

std::vector<Step> wiringSteps(const std::vector<std::string>& names) {
  std::vector<Step> steps;
  for (const std::string& name : names) steps.push_back({"wire " + name, {}});
  return steps;
}

std::vector<std::string> randomOrder(Rng& rng, const std::vector<Step>& steps) {
  std::vector<bool> done(steps.size(), false);
  std::vector<std::string> order;
  for (std::size_t placed = 0; placed < steps.size(); ++placed) {
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (done[i]) continue;
      if (std::all_of(steps[i].after.begin(), steps[i].after.end(), [&](std::size_t d) { return done[d]; }))
        ready.push_back(i);
    }
    const std::size_t next = rng.pick(ready);
    done[next] = true;
    order.push_back(steps[next].command);
    if (rng.chance(0.08)) order.push_back(rng.chance(0.5) ? "time +0.1" : "time +0.3");
  }
  return order;
}

}  // namespace CorvexProperty
