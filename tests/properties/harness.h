// Running generated scenarios through the host, and the seed and case count
// of a property run.
//
// CORVEX_PROPERTY_SEED=N replays a run (every property prints its seed and
// the failing scenarios' files on failure; without it the seed is fixed, and
// CORVEX_PROPERTY_SEED=random draws one); CORVEX_PROPERTY_CASES=N sets the
// number of configurations each property draws (the default keeps the suite
// short enough for CI). Any other value of either is refused before a
// property runs (settingsFault).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CorvexProperty {

// Why the settings cannot be used, or "".
std::string settingsFault();
std::uint64_t seed();
int cases(int byDefault);

// The root attributes of `wire all`, in its order.
const std::vector<std::string>& wireAllNames();

// The clock's move at the end of every run (seconds): far enough for every
// timed worker to finish.
constexpr int settleSeconds = 5;

// What a run leaves, once the clock has moved on: all that the plug-in
// writes. The daemon's tree ("daemon LINE", without emptied AS settings and
// without a router-level graceful-restart flag sent off, harness.cpp), the
// ACLs with their rules and the service bindings ("acl LINE", as `show acl`),
// and the mounted entities it writes: the export configuration, the clear
// responses and the maintenance completion flags ("PATH ATTR=VALUE" and the
// like); or the run's fault.
struct Outcome {
  int status = 0;
  std::string error;
  std::vector<std::string> state;
};

// Runs the commands after a `boot`, then moves the clock and collects the
// state.
Outcome runScenario(const std::vector<std::string>& commands);

// Writes the scenario to a file for replay with corvex-host and returns its
// path.
std::string keepScenario(const std::string& name, const std::vector<std::string>& commands);

// The first lines where the two differ, for a failure message.
std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace CorvexProperty
