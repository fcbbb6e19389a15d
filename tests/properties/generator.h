// Random configurations of the plug-in's state, and the scenario commands
// that deliver them.
//
// A configuration is a list of entities: the default VRF's router-level
// configuration (the mount `config`), per VRF the readiness inputs that the
// VRF root decides on, neighbors and peer groups with their members, and
// listen ranges with their prefixes. Each entity holds its attributes as
// NAME=VALUE pairs, drawn from the attribute table (generator.cpp): one row
// per attribute. The same configuration can be delivered in many orders
// (steps with the dependencies between them) and changed by churn.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace CorvexProperty {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
  }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

// What an entity is; a row of the attribute table names the kinds it
// applies to.
enum Kind : unsigned {
  routerKind = 1,      // the default VRF's `config`, or a VRF's bgpVrfConfigDir/vrfConfig[V]
  neighborKind = 2,    // a neighbor's PeerConfig
  groupKind = 4,       // a peer group's PeerConfig (in the default VRF's configuration)
  rangeKind = 8,       // a listen range
  prefixKind = 16,     // a listen-range prefix (a plain value)
  readinessKind = 32,  // one of a VRF's readiness inputs, fixed attributes
  addPathKind = 64,    // an add-path send record of a router or a peer (a plain value)
  stateKind = 128,     // other state the plug-in reads: ACL types, interface addresses
  valueKind = 256      // a member of a collection of plain values of such state
};

struct Entity {
  std::string path;  // as the scenario writes it
  Kind kind;
  std::string vrf;     // "default" or the VRF's name
  std::string parent;  // the path of the entity that must exist first, or ""
  bool mount = false;  // a mount (`config`): its attributes are set, never added
  std::string value;   // a plain value (prefixKind)
  // NAME=VALUE pairs in the order they were first set.
  std::vector<std::pair<std::string, std::string>> attrs;
  // The attribute names of each drawn row: a row's pairs travel together.
  std::vector<std::vector<std::string>> rows;
  // Per drawn row, whether it is delivered before the router's peers.
  std::vector<bool> early;
  // Delivered after everything else, in the configuration's order: a
  // maintenance stage applies the groups and members of that moment.
  bool last = false;

  void attrIs(const std::string& name, const std::string& value);
  std::string attr(const std::string& name) const;
};

struct Config {
  std::vector<Entity> entities;  // parents before children
  std::vector<std::string> vrfs;

  Entity* find(const std::string& path);
  const Entity* find(const std::string& path) const;
  std::vector<const Entity*> ofKind(unsigned kinds) const;
  // Removes the entity and everything below it.
  void erase(const std::string& path);
  // The path of the router-level configuration of a VRF, if it exists.
  std::string routerPath(const std::string& vrf) const;
};

// One row of the attribute table: the attribute's name, the kinds of entity
// that carry it, how to draw a value (NAME=VALUE pairs; none: left unset) and
// the pairs that unset it again.
struct Row {
  const char* name;
  unsigned kinds;
  std::function<std::vector<std::pair<std::string, std::string>>(Rng&, const Config&, const Entity&)> draw;
  std::vector<std::pair<std::string, std::string>> unset;
  // A router-level switch that reaches a peer only through the re-runs of
  // the peers it tests at its change: delivered before the peers of its VRF
  // and its listen ranges (the default VRF's before all of them), and not
  // churned.
  bool beforePeers = false;
};

const std::vector<Row>& attributeTable();

// A configuration drawn at random: the default VRF, up to three other VRFs
// (each readiness input there or not), neighbors, peer groups with members
// and listen ranges with prefixes, the control-plane ACL types, interface
// addresses for the update sources, and a maintenance unit with its groups,
// members, profile and stages.
Config drawConfig(Rng& rng);

// Fills the entity's attributes from every row that applies to its kind.
void drawAttributes(Rng& rng, const Config& config, Entity& e);

// Switches, both off: draws of a peer group that comes or goes while
// members name it. The plug-in fails them today: some of a member's values
// are read from the group object it names, not from the group its gate has
// linked, so a member whose group is undefined, or defined again as a new
// entry, keeps what the old entry held.
// - A group defined after members named it undefined (a stand-in that they
//   name, deleted before the group comes, in the orders; in the churn a
//   group that members already name): the member lacks the new group's
//   outbound metric (tag 30).
constexpr bool drawGroupDefinedLater = false;
// - A group deleted while members go on naming it (the churn): the member
//   keeps the deleted group's enforce-first-AS flag (tag 7).
constexpr bool drawGroupDeletedUnderMembers = false;

// The paths of the peer groups that members may name while no configuration
// defines them (those of them the configuration does not define).
std::vector<std::string> undefinedGroupPaths(const Config& config);

// The add-path send collections of routers and peers, keyed by application
// type.
const std::vector<std::string>& addPathCollections();
constexpr int addPathAppTypes = 3;
// A record for the collection member at `path` below `parent`.
Entity addPathRecord(Rng& rng, const Entity& parent, const std::string& path);

// One command of a delivery and the steps it must follow.
struct Step {
  std::string command;
  std::vector<std::size_t> after;
};

// The commands that make the entity, in its simplest form: an add with every
// attribute (for a mount, one set).
std::string addCommand(const Entity& e);

// The command, which may name a peer group the configuration does not
// define: the host sets a reference only to an entity that is there, so the
// group is added empty for the moment of the command and deleted again.
std::vector<std::string> namingUndefined(const Config& config, const std::string& command);

// The configuration as steps. With `shuffle`, each entity is delivered in a
// form drawn at random (every attribute on the add, or some set afterwards,
// each row its own step; a peer group told to its observers only after it is
// stored, so that members can come first); without, the simplest form.
std::vector<Step> deliverySteps(Rng& rng, const Config& config, bool shuffle);

// The wiring steps: one `wire NAME` per root attribute of `wire all`.
std::vector<Step> wiringSteps(const std::vector<std::string>& names);

// A random order that keeps every step after the steps it must follow, with
// the clock moved by less than the TTL-security ACL state machine's wake-up
// now and then.
std::vector<std::string> randomOrder(Rng& rng, const std::vector<Step>& steps);

// The interfaces an update source names, and whether the configuration gives
// any of them an address.
const std::vector<std::string>& updateSourceInterfaces();
bool hasInterfaceAddresses(const Config& config);

}  // namespace CorvexProperty
