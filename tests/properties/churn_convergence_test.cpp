// Churn converges: a running configuration changed by a random sequence of
// sets, adds and deletes (root inputs replaced and the clock moving among
// them) ends with all that the plug-in writes as a fresh boot on the final
// configuration gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "generator.h"
#include "harness.h"

namespace CorvexProperty {
namespace {

// Left out of the churn, each for the behaviour that keeps its change from
// reaching the daemon at once (the Parts ask for it so):
// - Interface addresses are drawn with the configuration but never changed:
//   a router id picked from them is picked at bring-up only (so every router
//   level names its router id while there are any, and the churn never
//   unsets it then).
// - A relay status's `enabled` flag is never changed on its own: the VRF root
//   hears only its generation count (`genCount`, which the churn bumps).
// - A relay status is never deleted: without it the daemon no longer serves
//   the VRF, so the plug-in sends it no removals (of peers, or of the whole
//   instance when the VRF stops qualifying), and the stand-in daemon keeps
//   what it had.
// - A readiness status is never deleted (nor loses `grestartInit`): losing
//   readiness decides nothing by itself, the VRF stays built until another
//   trigger.
// - Router-level switches that reach a peer only through the re-runs of the
//   peers they test at their change (the add-path receive switches and the
//   add-path send records re-run only the peers active for their family) are
//   never changed: a peer that is inactive at the change keeps its value,
//   whereas a fresh boot gives it the one of the final configuration.
// - A prefix is in one listen range of a VRF at a time (addPrefix): the
//   TTL-security requests are keyed by the prefix.
// - Add-path send records always carry a number and a text (generator.cpp):
//   the daemon object takes only the tags a record holds, so a record
//   without them leaves the earlier record's.
// - A peer group of the maintenance unit keeps its members and its listen
//   ranges (no member joins, leaves or goes, no range of its name comes or
//   goes): whether the group has a maintenance entry of its own (dynamic and
//   not static) is decided when the maintenance reaches it, and a later
//   change between static and dynamic runs nothing again, whereas a fresh
//   boot decides on the final configuration.
// - While `drawGroupDefinedLater` and `drawGroupDeletedUnderMembers`
//   (generator.h) are off, a group is neither defined after members named
//   it undefined nor deleted while members name it: a member would keep
//   values of the group object it names, as the switches' note says.
struct Churn {
  Config config;
  int counter = 100;

  std::vector<std::string> step(Rng& rng) {
    static const std::vector<std::vector<std::string> (Churn::*)(Rng&)> kinds = {
        &Churn::setAttribute,  &Churn::setAttribute, &Churn::setAttribute,    &Churn::addNeighbor,
        &Churn::addGroup,      &Churn::delPeer,      &Churn::toggleReadiness, &Churn::setVrfState,
        &Churn::bumpRelay,     &Churn::addRange,     &Churn::delRange,        &Churn::addPrefix,
        &Churn::changeAddPath, &Churn::delPrefix,    &Churn::rewire,          &Churn::moveClock,
    };
    return (this->*rng.pick(kinds))(rng);
  }

  std::vector<std::string> setAttribute(Rng& rng) {
    const std::vector<const Entity*> targets = config.ofKind(routerKind | neighborKind | groupKind);
    if (targets.empty()) return {};
    Entity& e = *config.find(rng.pick(targets)->path);
    std::vector<const Row*> rows;
    const bool keepRouterId = hasInterfaceAddresses(config) && e.kind == routerKind;
    for (const Row& row : attributeTable())
      if (row.kinds & e.kind && !(row.beforePeers && e.kind == routerKind) &&
          !(keepRouterId && std::string(row.name) == "routerId"))
        rows.push_back(&row);
    const Row& row = *rng.pick(rows);
    auto pairs = row.draw(rng, config, e);
    if (pairs.empty()) pairs = row.unset;
    for (const auto& [n, v] : pairs)
      if (n == "peerGroupAttr" && (unitGroup(v) || unitGroup(e.attr(n)))) return {};
    std::string command = "set " + e.path;
    for (const auto& [n, v] : pairs) {
      e.attrIs(n, v);
      command += " " + n + "=" + v;
    }
    return namingUndefined(config, command);
  }

  std::vector<std::string> addNeighbor(Rng& rng) {
    std::vector<std::string> routers;
    for (const Entity* e : config.ofKind(routerKind)) routers.push_back(e->path);
    const std::string router = rng.pick(routers);
    const int k = ++counter;
    const std::string address = rng.chance(0.3)
                                    ? "2001:db8:77::" + std::to_string(k)
                                    : "10.77." + std::to_string(k / 250) + "." + std::to_string(k % 250 + 1);
    Entity n{router + "/neighborConfig[" + address + "]", neighborKind, "", router, false, "", {}, {}, {}};
    drawAttributes(rng, config, n);
    if (unitGroup(n.attr("peerGroupAttr"))) return {};
    config.entities.push_back(n);
    return namingUndefined(config, addCommand(n));
  }

  // A new group, or one that members already name while it is undefined.
  std::vector<std::string> addGroup(Rng& rng) {
    std::string path = "config/neighborConfig[group:C" + std::to_string(++counter) + "]";
    std::vector<std::string> named;
    for (const std::string& u : undefinedGroupPaths(config))
      for (const Entity* e : config.ofKind(neighborKind))
        if (e->attr("peerGroupAttr") == u) {
          named.push_back(u);
          break;
        }
    if (drawGroupDefinedLater && !named.empty() && rng.chance(0.6)) path = rng.pick(named);
    Entity g{path, groupKind, "default", "config", false, "", {}, {}, {}};
    drawAttributes(rng, config, g);
    config.entities.push_back(g);
    return {addCommand(g)};
  }

  // A neighbor or a peer group; a group's members leave it first, or go on
  // naming it (undefined then).
  std::vector<std::string> delPeer(Rng& rng) {
    std::vector<const Entity*> peers;
    for (const Entity* e : config.ofKind(neighborKind | groupKind))
      if (!unitGroup(e->path) && !unitGroup(e->attr("peerGroupAttr"))) peers.push_back(e);
    if (peers.empty()) return {};
    const std::string path = rng.pick(peers)->path;
    std::vector<std::string> commands;
    const bool keepMembers = drawGroupDeletedUnderMembers && rng.chance(0.5);
    for (Entity& e : config.entities)
      if (!keepMembers && e.attr("peerGroupAttr") == path) {
        e.attrIs("peerGroupAttr", "null");
        commands.push_back("set " + e.path + " peerGroupAttr=null");
      }
    config.erase(path);
    commands.push_back("del " + path);
    return commands;
  }

  // One readiness input of a VRF (its BGP configuration among them) comes or
  // goes.
  std::vector<std::string> toggleReadiness(Rng& rng) {
    if (config.vrfs.empty()) return {};
    const std::string vrf = rng.pick(config.vrfs);
    Rng fill(rng.engine()());
    Config whole = drawFullVrf(fill, vrf);
    const Entity& input = rng.pick(whole.entities);
    if (config.find(input.path)) {
      if (input.path.starts_with("ribReadyVrfStatusDir/") || input.path.starts_with("allVrfNuvStatusLocal/"))
        return {};
      config.erase(input.path);
      return {"del " + input.path};
    }
    Entity added = input;
    if (added.kind == routerKind && hasInterfaceAddresses(config) && added.attr("routerId").empty())
      added.attrIs("routerId", "10.9.255." + std::to_string(1 + rng.below(250)));
    config.entities.push_back(added);
    return {addCommand(added)};
  }

  // Active or being deleted.
  std::vector<std::string> setVrfState(Rng& rng) {
    const std::vector<const Entity*> status = statusEntries("allVrfStatusLocal/vrf[");
    if (status.empty()) return {};
    Entity& e = *config.find(rng.pick(status)->path);
    const std::string state = e.attr("state") == "1" ? "2" : "1";
    e.attrIs("state", state);
    return {"set " + e.path + " state=" + state};
  }

  // A new generation of a VRF's daemon relay.
  std::vector<std::string> bumpRelay(Rng& rng) {
    const std::vector<const Entity*> relays = statusEntries("allVrfNuvStatusLocal/vrf[");
    if (relays.empty()) return {};
    Entity& e = *config.find(rng.pick(relays)->path);
    const std::string gen = std::to_string(++counter);
    e.attrIs("genCount", gen);
    return {"set " + e.path + " genCount=" + gen};
  }

  // For a peer group, or before its group.
  std::vector<std::string> addRange(Rng& rng) {
    const std::vector<const Entity*> groups = config.ofKind(groupKind);
    const std::vector<const Entity*> routers = config.ofKind(routerKind);
    std::string name = "C" + std::to_string(counter + 1);
    if (!groups.empty() && rng.chance(0.8)) {
      const std::string& group = rng.pick(groups)->path;
      name = group.substr(group.find("group:") + 6, group.size() - group.find("group:") - 7);
    }
    const std::string router = rng.pick(routers)->path;
    const std::string range = router + "/listenRange[" + name + "]";
    if (config.find(range) || unitGroup("config/neighborConfig[group:" + name + "]")) return {};
    config.entities.push_back({range, rangeKind, "", router, false, "", {}, {}, {}});
    return {"add " + range};
  }

  std::vector<std::string> delRange(Rng& rng) {
    const std::vector<const Entity*> ranges = config.ofKind(rangeKind);
    if (ranges.empty()) return {};
    const std::string path = rng.pick(ranges)->path;
    const std::string name = path.substr(path.rfind('[') + 1, path.size() - path.rfind('[') - 2);
    if (unitGroup("config/neighborConfig[group:" + name + "]")) return {};
    config.erase(path);
    return {"del " + path};
  }

  // In any key order, whatever the group's update source.
  std::vector<std::string> addPrefix(Rng& rng) {
    const std::vector<const Entity*> ranges = config.ofKind(rangeKind);
    if (ranges.empty()) return {};
    const std::string range = rng.pick(ranges)->path;
    const int n = ++counter;
    const std::string prefix = rng.chance(0.25) ? "2001:db8:" + std::to_string(1000 + rng.below(40)) + "::/64"
                                                : "10." + std::to_string(200 + rng.below(3)) + "." +
                                                      std::to_string(rng.below(40)) + ".0/24";
    const std::string path = range + "/prefixList[" + prefix + "]";
    // One range of a VRF at a time: the TTL-security requests are keyed by
    // the prefix, so the removal from one range removes the other's rule.
    const std::string router = range.substr(0, range.rfind("/listenRange["));
    for (const Entity* p : config.ofKind(prefixKind))
      if (p->path.starts_with(router + "/listenRange[") && p->path.ends_with("/prefixList[" + prefix + "]"))
        return {};
    Entity p{path, prefixKind, "", range, false, "hasAs=true,asNumber=" + std::to_string(65200 + n % 20),
             {},   {},         {}};
    config.entities.push_back(p);
    return {addCommand(p)};
  }

  // One prefix of a range goes.
  std::vector<std::string> delPrefix(Rng& rng) {
    const std::vector<const Entity*> prefixes = config.ofKind(prefixKind);
    if (prefixes.empty()) return {};
    const std::string path = rng.pick(prefixes)->path;
    config.erase(path);
    return {"del " + path};
  }

  // An input of the root replaced: what it builds is rebuilt around the
  // running configuration.
  std::vector<std::string> rewire(Rng& rng) {
    const std::string& name = rng.pick(wireAllNames());
    return {"unwire " + name, "wire " + name};
  }

  // Less than a wake-up of the TTL-security ACL state machine, or more.
  std::vector<std::string> moveClock(Rng& rng) { return {rng.chance(0.5) ? "time +0.1" : "time +0.3"}; }

  // A peer's add-path send record comes, changes or goes.
  std::vector<std::string> changeAddPath(Rng& rng) {
    const std::vector<const Entity*> peers = config.ofKind(neighborKind | groupKind);
    if (peers.empty()) return {};
    const Entity& peer = *rng.pick(peers);
    const std::string path = peer.path + "/" + rng.pick(addPathCollections()) + "[" +
                             std::to_string(rng.below(addPathAppTypes)) + "]";
    if (config.find(path) && rng.chance(0.5)) {
      config.erase(path);
      return {"del " + path};
    }
    const Entity record = addPathRecord(rng, peer, path);
    config.erase(path);
    config.entities.push_back(record);
    return {addCommand(record)};
  }

  // The peer group at the path is a member of the maintenance unit.
  bool unitGroup(const std::string& path) const {
    const std::string::size_type at = path.find("[group:");
    if (at == std::string::npos) return false;
    return config.find("bgpGroupDir/status[BG1]/member" + path.substr(at)) != nullptr;
  }

  std::vector<const Entity*> statusEntries(const std::string& prefix) const {
    std::vector<const Entity*> out;
    for (const Entity* e : config.ofKind(readinessKind))
      if (e->path.starts_with(prefix)) out.push_back(e);
    return out;
  }

  // Every readiness input of the VRF, as a generated one would be.
  static Config drawFullVrf(Rng& rng, const std::string& vrf) {
    for (;;) {
      Config c = drawConfig(rng);
      if (c.vrfs.empty() || c.vrfs[0] != "red") continue;
      Config out;
      for (Entity e : c.entities) {
        if (e.vrf != "red" || (e.kind != readinessKind && e.kind != routerKind)) continue;
        const std::string from = "[red]", to = "[" + vrf + "]";
        e.path.replace(e.path.find(from), from.size(), to);
        e.vrf = vrf;
        out.entities.push_back(e);
      }
      if (!out.entities.empty()) return out;
    }
  }
};

TEST(ChurnConvergence, ChurnThenAFreshBootGiveTheSameTree) {
  for (int n = 0; n < cases(60); ++n) {
    Rng rng(seed() + 7919u * static_cast<std::uint64_t>(n + 1));
    Churn churn{drawConfig(rng)};
    std::vector<std::string> running;
    for (const Step& s : deliverySteps(rng, churn.config, false)) running.push_back(s.command);
    running.push_back("wire all");
    const int changes = 5 + rng.below(25);
    for (int c = 0; c < changes; ++c)
      for (const std::string& command : churn.step(rng)) running.push_back(command);
    const Outcome churned = runScenario(running);
    ASSERT_EQ(churned.status, 0) << "seed " << seed() << " case " << n << ": " << churned.error << "\n  "
                                 << keepScenario("churned", running);

    std::vector<std::string> fresh;
    for (const Step& s : deliverySteps(rng, churn.config, false)) fresh.push_back(s.command);
    fresh.push_back("wire all");
    const Outcome booted = runScenario(fresh);
    ASSERT_EQ(booted.status, 0) << "seed " << seed() << " case " << n << ": " << booted.error << "\n  "
                                << keepScenario("churn-fresh", fresh);
    ASSERT_TRUE(churned.state == booted.state)
        << "seed " << seed() << " case " << n << ": churn and a fresh boot differ\n"
        << difference(booted.state, churned.state) << "  churned: " << keepScenario("churned", running)
        << "\n  fresh boot: " << keepScenario("churn-fresh", fresh);
  }
}

}  // namespace
}  // namespace CorvexProperty
