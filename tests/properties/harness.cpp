#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "acl/api.h"
#include "model/acl.h"
#include "plugin.h"
#include "rib/daemon.h"
#include "runner.h"
#include "vyr/reflect.h"

namespace CorvexProperty {

namespace {

// A whole decimal number and nothing else, or nothing.
std::optional<std::uint64_t> decimal(const std::string& text) {
  if (text.empty() || text.size() > 19 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoull(text);
}

}  // namespace

std::string settingsFault() {
  if (const char* s = std::getenv("CORVEX_PROPERTY_SEED"); s && std::string(s) != "random" && !decimal(s))
    return "CORVEX_PROPERTY_SEED='" + std::string(s) +
           "': expected a whole number of up to 19 digits, or 'random'";
  if (const char* s = std::getenv("CORVEX_PROPERTY_CASES")) {
    const std::optional<std::uint64_t> n = decimal(s);
    if (!n || *n < 1 || *n > 1000000)
      return "CORVEX_PROPERTY_CASES='" + std::string(s) + "': expected a whole number from 1 to 1000000";
  }
  return "";
}

std::uint64_t seed() {
  static const std::uint64_t value = []() -> std::uint64_t {
    const char* s = std::getenv("CORVEX_PROPERTY_SEED");
    if (s && std::string(s) == "random")
      return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Fixed by default, so that a CI run is the same run every time.
    return s ? *decimal(s) : std::uint64_t{20261227};
  }();
  return value;
}

int cases(int byDefault) {
  if (const char* s = std::getenv("CORVEX_PROPERTY_CASES")) return static_cast<int>(*decimal(s));
  return byDefault;
}

const std::vector<std::string>& wireAllNames() {
  static const std::vector<std::string> names = [] {
    const Vyr::TypeInfo* root = Vyr::typeRegistry().type("Corvex::Root");
    return root ? CorvexHost::Runner::wireAllOrder(*root) : std::vector<std::string>();
  }();
  return names;
}

namespace {

// The mounted entities that the plug-in writes, beside the daemon and the
// ACLs.
const std::vector<std::string> writtenMounts = {"bgpExportConfig", "clearResponseDir", "vrfClearRespDir",
                                                "maintEnterAgentConfig", "maintExitAgentConfig"};

std::string scenarioText(const std::vector<std::string>& commands) {
  std::string text = "boot\n";
  for (const std::string& c : commands) text += c + "\n";
  // Every timed worker done: the TTL-security ACL state machine wakes every
  // 0.2 s and a run takes at most 0.12 s.
  text += "time +" + std::to_string(settleSeconds) + "\n";
  text += "show daemon\nshow acl\n";
  for (const std::string& m : writtenMounts) text += "show " + m + "\n";
  return text;
}

// AS settings with AS 0: what the daemon keeps of a VRF's AS settings after
// a clean-up (the teardown zeroes the AS, deletes nothing and leaves the
// allow-AS count as it was). Without an AS they configure nothing, so a tree
// with them equals one without: a fresh boot never makes them, a VRF that
// was torn down, or an instance without an AS cleaned up once, leaves them.
bool emptiedAsSettings(const std::string& line) {
  const std::size_t close = line.find("] ");
  if (close == std::string::npos || close < 4 || line.compare(close - 4, 4, "/256") != 0) return false;
  return line.compare(close + 2, 8, "u32:0=0 ") == 0 || line.substr(close + 2) == "u32:0=0";
}

// The router-level graceful-restart flag sent off, on an instance line: the
// flag follows the count of peers with graceful restart and is sent only when
// the count changes, so a count that went up and back to 0 leaves it off (the
// daemon's default), whereas a fresh boot with no such peer never sends it.
std::string withoutGracefulRestartOff(const std::string& line) {
  const std::size_t close = line.find("] ");
  if (close == std::string::npos || close < 5 || line.compare(close - 5, 5, "/2304") != 0) return line;
  const std::string off = " flag:64=0";
  const std::size_t at = line.find(off, close);
  if (at == std::string::npos || (at + off.size() < line.size() && line[at + off.size()] != ' ')) return line;
  return line.substr(0, at) + line.substr(at + off.size());
}

// A neighbor's local address of 0.0.0.0 or :: on the configuration's tag (36,
// 65): the daemon's default, no address. An update source's change pushes
// the interface's address of that moment, none included, whereas a neighbor
// made with an update source that has no address pushes nothing.
std::string withoutEmptyLocalAddress(std::string line) {
  if (line.find(" ip4:2314=") == std::string::npos && line.find(" ip6:2314=") == std::string::npos)
    return line;
  for (const std::string empty : {" ip4:36=0.0.0.0", " ip6:65=::"}) {
    const std::size_t at = line.find(empty);
    if (at != std::string::npos && (at + empty.size() == line.size() || line[at + empty.size()] == ' '))
      line.erase(at, empty.size());
  }
  return line;
}

// A number given in order of arrival, as `#`: the sequence number of a
// listen-range prefix's allow-list entry (in its key and its value 9) and of
// a TTL-security ACL rule. A listen range numbers its prefixes as they come
// and never gives a number again, and the TTL-security ACLs number a peer's
// rule from the free numbers as its request comes (a dynamic range's from
// the top down), so two runs that deliver the same configuration in other
// orders number it otherwise. The lines are compared sorted, each kept (an
// entry left over shows as a line too many).
std::string withoutArrivalNumber(std::string line) {
  auto hide = [&line](std::size_t from, std::size_t to) { line.replace(from, to - from, "#"); };
  if (line.starts_with("acl \"")) {
    // acl "NAME" TYPE SEQ RULE
    const std::size_t name = line.find('"', 5);
    const std::size_t type = line.find(' ', name + 2);
    const std::size_t seq = line.find(' ', type + 1);
    if (name != std::string::npos && type != std::string::npos && seq != std::string::npos)
      hide(type + 1, seq);
    return line;
  }
  if (line.find(" /602 str:517=") == std::string::npos && line.find(" /602 str:617=") == std::string::npos)
    return line;
  for (const std::string tag : {" u32:518=", " u32:9="}) {
    const std::size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    const std::size_t from = at + tag.size();
    std::size_t to = from;
    while (to < line.size() && line[to] >= '0' && line[to] <= '9') ++to;
    hide(from, to);
  }
  return line;
}

// A service binding of an ACL that holds no rule: the TTL-security ACL state
// machine binds the BGP service at every run and unbinds it only with its
// instance or a listen-port change, so a run that removed the last rule
// leaves the binding to an ACL that is not there, whereas a fresh boot
// without requests never runs and binds nothing.
bool bindingOfNoAcl(const std::string& line, const std::vector<std::string>& lines) {
  const std::size_t at = line.find(" acl=\"");
  if (!line.starts_with("acl binding ") || at == std::string::npos) return false;
  const std::size_t end = line.find('"', at + 6);
  const std::string acl = "acl " + line.substr(at + 5, end - at - 4) + " ";
  return std::none_of(lines.begin(), lines.end(),
                      [&acl](const std::string& l) { return l.starts_with(acl); });
}

// The entity's values and members, and those of its member entities, each a
// line "PATH ATTR=VALUE", "PATH COLL[KEY]=VALUE" or "PATH COLL[KEY]".
void entityLines(const Vyr::Entity& e, const std::string& path, std::vector<std::string>& out) {
  const Vyr::TypeInfo* info = e.typeInfo();
  if (!info) return;
  for (const Vyr::AttrInfo& a : info->attrs) {
    switch (a.kind) {
      case Vyr::AttrKind::Value:
      case Vyr::AttrKind::Present:
        if (a.get) out.push_back(path + " " + a.name + "=" + a.get(e));
        break;
      case Vyr::AttrKind::ValueColl:
        if (a.keys && a.memberValue)
          for (const std::string& k : a.keys(e))
            out.push_back(path + " " + a.name + "[" + k + "]=" + a.memberValue(e, k));
        break;
      case Vyr::AttrKind::EntityColl:
        if (a.keys && a.member)
          for (const std::string& k : a.keys(e)) {
            const std::string at = path + "/" + a.name + "[" + k + "]";
            out.push_back(at);
            if (const Vyr::Ptr<Vyr::Entity> m = a.member(e, k)) entityLines(*m, at, out);
          }
        break;
      default:  // references and owned children: not the entity's own state
        break;
    }
  }
}

}  // namespace

Outcome runScenario(const std::vector<std::string>& commands) {
  std::ostream discard(nullptr);
  std::ostringstream err;
  Outcome outcome;
  CorvexHost::Runner runner;
  outcome.status = runner.run(scenarioText(commands), "<generated>", discard, err);
  outcome.error = err.str();
  if (outcome.status != 0) return outcome;
  for (const std::string& l : Rib::daemonTreeLines())
    if (!emptiedAsSettings(l))
      outcome.state.push_back("daemon " + withoutEmptyLocalAddress(withoutGracefulRestartOff(l)));
  const Vyr::Ptr<Vyr::Entity> acl = runner.mount("aclConfig");
  std::vector<std::string> acls;
  for (const std::string& l : AclApi::aclStateLines(dynamic_cast<const Acl::Config*>(acl.ptr())))
    acls.push_back("acl " + l);
  for (const std::string& l : acls)
    if (!bindingOfNoAcl(l, acls)) outcome.state.push_back(l);
  for (const std::string& m : writtenMounts)
    if (const Vyr::Ptr<Vyr::Entity> e = runner.mount(m)) entityLines(*e, m, outcome.state);
  for (std::string& l : outcome.state) l = withoutArrivalNumber(std::move(l));
  std::sort(outcome.state.begin(), outcome.state.end());
  return outcome;
}

std::string keepScenario(const std::string& name, const std::vector<std::string>& commands) {
  const std::string path = ::testing::TempDir() + "corvex-" + name + "-" + std::to_string(seed()) + ".scn";
  std::ofstream(path) << scenarioText(commands);
  return path;
}

std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Both are sorted: the lines that one of them has more often than the other.
  std::ostringstream out;
  auto only = [&out](const std::vector<std::string>& x, const std::vector<std::string>& y, const char* mark) {
    std::vector<std::string> lines;
    std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(lines));
    for (std::size_t i = 0; i < lines.size() && i < 6; ++i) out << "    " << mark << " " << lines[i] << "\n";
  };
  only(a, b, "-");
  only(b, a, "+");
  return out.str();
}

}  // namespace CorvexProperty

// Loads the plug-in once for every property.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const std::string fault = CorvexProperty::settingsFault(); !fault.empty()) {
    std::cerr << fault << "\n";
    return 2;
  }
  if (const std::string reason = CorvexHost::loadPlugin(CORVEX_PLUGIN_PATH); !reason.empty()) {
    std::cerr << "cannot load the plug-in " << CORVEX_PLUGIN_PATH << ": " << reason << "\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
