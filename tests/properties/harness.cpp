#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plugin.h"
#include "runner.h"
#include "vyr/reflect.h"

namespace CorvexProperty {

std::uint64_t seed() {
  static const std::uint64_t value = []() -> std::uint64_t {
    const char* s = std::getenv("CORVEX_PROPERTY_SEED");
    if (s && std::string(s) == "random")
      return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Fixed by default, so that a CI run is the same run every time.
    return s ? std::strtoull(s, nullptr, 10) : std::uint64_t{20261227};
  }();
  return value;
}

int cases(int byDefault) {
  if (const char* s = std::getenv("CORVEX_PROPERTY_CASES")) return std::atoi(s);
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

std::string scenarioText(const std::vector<std::string>& commands) {
  std::string text = "boot\n";
  for (const std::string& c : commands) text += c + "\n";
  return text + "show daemon\nshow bgpExportConfig\n";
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

}  // namespace

Outcome runScenario(const std::vector<std::string>& commands) {
  std::ostringstream out, err;
  Outcome outcome;
  {
    CorvexHost::Runner runner;
    outcome.status = runner.run(scenarioText(commands), "<generated>", out, err);
  }
  outcome.error = err.str();
  std::istringstream lines(out.str());
  std::vector<std::string> all;
  for (std::string l; std::getline(lines, l);) all.push_back(l);
  std::size_t from = all.size();
  for (std::size_t i = all.size(); i-- > 0;)
    if (all[i] == "show daemon") {
      from = i;
      break;
    }
  for (std::size_t i = from; i < all.size(); ++i)
    if (!emptiedAsSettings(all[i])) outcome.state.push_back(withoutGracefulRestartOff(all[i]));
  return outcome;
}

std::string keepScenario(const std::string& name, const std::vector<std::string>& commands) {
  const std::string path = ::testing::TempDir() + "corvex-" + name + "-" + std::to_string(seed()) + ".scn";
  std::ofstream(path) << scenarioText(commands);
  return path;
}

std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Both are sorted trees: the lines that only one of them has.
  std::ostringstream out;
  auto only = [&out](const std::vector<std::string>& x, const std::vector<std::string>& y, const char* mark) {
    int shown = 0;
    for (const std::string& l : x)
      if (std::find(y.begin(), y.end(), l) == y.end() && shown++ < 6)
        out << "    " << mark << " " << l << "\n";
  };
  only(a, b, "-");
  only(b, a, "+");
  return out.str();
}

}  // namespace CorvexProperty

// Loads the plug-in once for every property.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const std::string reason = CorvexHost::loadPlugin(CORVEX_PLUGIN_PATH); !reason.empty()) {
    std::cerr << "cannot load the plug-in " << CORVEX_PLUGIN_PATH << ": " << reason << "\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
