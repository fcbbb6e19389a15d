// Churn converges: a running configuration changed by a random sequence of
// sets, adds and deletes ends with the daemon tree and published AS numbers
// that a fresh boot on the final configuration gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "generator.h"
#include "harness.h"

namespace CorvexProperty {
namespace {

// Left out of the churn, each for the behaviour that keeps its change from
// reaching the daemon at once (the Parts ask for it so):
// - Interface addresses (ipStatus) are never generated: a router id picked
//   from them is picked at bring-up only, and an address that comes or goes
//   later is not taken.
// - A relay status's `enabled` flag is never changed on its own: the VRF root
//   hears only its generation count (`genCount`, which the churn bumps).
// - A relay status is never deleted: without it the daemon no longer serves
//   the VRF, so the plug-in sends it no removals (of peers, or of the whole
//   instance when the VRF stops qualifying), and the stand-in daemon keeps
//   what it had.
// - A readiness status is never deleted (nor loses `grestartInit`): losing
//   readiness decides nothing by itself, the VRF stays built until another
//   trigger.
// - Listen-range prefixes are only added after the last one of their range,
//   and never deleted one by one: each takes the next sequence number of its
//   range's allow list, and a number is never given again, whereas a fresh
//   boot numbers the prefixes in their collection's order.
// - No prefix is added to a listen range whose peer group names an
//   update-source interface: the group's force-local-address flag reaches
//   each prefix of its range when the group's update source is evaluated
//   (its change, the reactor's construction or rebinding), whereas a prefix
//   that comes later gets its allow-list and network-list entries, its
//   remove-private-AS and its TTL-security request only.
// - Router-level switches that reach a peer only through the re-runs of the
//   peers they test at their change (the add-path receive switches and the
//   add-path send records re-run only the peers active for their family) are
//   never changed: a peer that is inactive at the change keeps its value,
//   whereas a fresh boot gives it the one of the final configuration.
// - Add-path send records always carry a number and a text (generator.cpp):
//   the daemon object takes only the tags a record holds, so a record
//   without them leaves the earlier record's.
// - A peer group that a listen range names is not deleted while the range
//   exists: its dynamic peer group leaves the daemon with the range only, and
//   keeps meanwhile what the group's handlers pushed.
struct Churn {
  Config config;
  int counter = 100;

  std::vector<std::string> step(Rng& rng) {
    static const std::vector<std::vector<std::string> (Churn::*)(Rng&)> kinds = {
        &Churn::setAttribute,  &Churn::setAttribute, &Churn::setAttribute,    &Churn::addNeighbor,
        &Churn::addGroup,      &Churn::delPeer,      &Churn::toggleReadiness, &Churn::setVrfState,
        &Churn::bumpRelay,     &Churn::addRange,     &Churn::delRange,        &Churn::addPrefix,
        &Churn::changeAddPath,
    };
    return (this->*rng.pick(kinds))(rng);
  }

  std::vector<std::string> setAttribute(Rng& rng) {
    const std::vector<const Entity*> targets = config.ofKind(routerKind | neighborKind | groupKind);
    if (targets.empty()) return {};
    Entity& e = *config.find(rng.pick(targets)->path);
    std::vector<const Row*> rows;
    for (const Row& row : attributeTable())
      if (row.kinds & e.kind && !(row.beforePeers && e.kind == routerKind)) rows.push_back(&row);
    const Row& row = *rng.pick(rows);
    auto pairs = row.draw(rng, config, e);
    if (pairs.empty()) pairs = row.unset;
    std::string command = "set " + e.path;
    for (const auto& [n, v] : pairs) {
      e.attrIs(n, v);
      command += " " + n + "=" + v;
    }
    return {command};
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
    config.entities.push_back(n);
    return {addCommand(n)};
  }

  std::vector<std::string> addGroup(Rng& rng) {
    Entity g{"config/neighborConfig[group:C" + std::to_string(++counter) + "]",
             groupKind,
             "default",
             "config",
             false,
             "",
             {},
             {},
             {}};
    drawAttributes(rng, config, g);
    config.entities.push_back(g);
    return {addCommand(g)};
  }

  // A neighbor or a peer group; a group's members leave it first.
  std::vector<std::string> delPeer(Rng& rng) {
    std::vector<const Entity*> peers;
    for (const Entity* e : config.ofKind(neighborKind | groupKind))
      if (!namedByRange(*e)) peers.push_back(e);
    if (peers.empty()) return {};
    const std::string path = rng.pick(peers)->path;
    std::vector<std::string> commands;
    for (Entity& e : config.entities)
      if (e.attr("peerGroupAttr") == path) {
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
    config.entities.push_back(input);
    return {addCommand(input)};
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

  std::vector<std::string> addRange(Rng& rng) {
    const std::vector<const Entity*> groups = config.ofKind(groupKind);
    const std::vector<const Entity*> routers = config.ofKind(routerKind);
    if (groups.empty()) return {};
    const std::string& group = rng.pick(groups)->path;
    const std::string name = group.substr(group.find("group:") + 6, group.size() - group.find("group:") - 7);
    const std::string router = rng.pick(routers)->path;
    const std::string range = router + "/listenRange[" + name + "]";
    if (config.find(range)) return {};
    config.entities.push_back({range, rangeKind, "", router, false, "", {}, {}, {}});
    return {"add " + range};
  }

  std::vector<std::string> delRange(Rng& rng) {
    const std::vector<const Entity*> ranges = config.ofKind(rangeKind);
    if (ranges.empty()) return {};
    const std::string path = rng.pick(ranges)->path;
    config.erase(path);
    return {"del " + path};
  }

  // After the last prefix of the range, in the collection's order.
  std::vector<std::string> addPrefix(Rng& rng) {
    const std::vector<const Entity*> ranges = config.ofKind(rangeKind);
    if (ranges.empty()) return {};
    const std::string range = rng.pick(ranges)->path;
    const std::string name = range.substr(range.rfind('[') + 1);  // "NAME]"
    if (const Entity* group = config.find("config/neighborConfig[group:" + name))
      if (group->attr("updateSrcIntfPresent") == "true") return {};
    bool hasV6 = false;
    for (const Entity* p : config.ofKind(prefixKind))
      if (p->parent == range && p->path.find(':') != std::string::npos) hasV6 = true;
    const int n = ++counter;
    const std::string prefix = hasV6 || rng.chance(0.25) ? "2001:db8:" + std::to_string(1000 + n) + "::/64"
                                                         : "10." + std::to_string(200 + n / 250) + "." +
                                                               std::to_string(n % 250) + ".0/24";
    Entity p{range + "/prefixList[" + prefix + "]",
             prefixKind,
             "",
             range,
             false,
             "hasAs=true,asNumber=" + std::to_string(65200 + rng.below(20)),
             {},
             {},
             {}};
    config.entities.push_back(p);
    return {addCommand(p)};
  }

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

  bool namedByRange(const Entity& peer) const {
    if (peer.kind != groupKind) return false;
    const std::string name = peer.path.substr(peer.path.find("group:") + 6);  // "NAME]"
    for (const Entity* r : config.ofKind(rangeKind))
      if (r->path.ends_with("/listenRange[" + name)) return true;
    return false;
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
                                << keepScenario("fresh", fresh);
    ASSERT_TRUE(churned.state == booted.state)
        << "seed " << seed() << " case " << n << ": churn and a fresh boot differ\n"
        << difference(booted.state, churned.state) << "  churned: " << keepScenario("churned", running)
        << "\n  fresh boot: " << keepScenario("fresh", fresh);
  }
}

}  // namespace
}  // namespace CorvexProperty
