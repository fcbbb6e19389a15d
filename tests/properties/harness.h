// Running generated scenarios through the host, and the seed and case count
// of a property run.
//
// CORVEX_PROPERTY_SEED=N replays a run (every property prints its seed and
// the failing scenarios' files on failure; without it the seed is fixed, and
// CORVEX_PROPERTY_SEED=random draws one); CORVEX_PROPERTY_CASES=N sets the
// number of configurations each property draws (the default keeps the suite
// short enough for CI).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CorvexProperty {

std::uint64_t seed();
int cases(int byDefault);

// The root attributes of `wire all`, in its order.
const std::vector<std::string>& wireAllNames();

// What a run leaves: the daemon's tree and the published AS numbers (the
// lines of `show daemon` and `show bgpExportConfig`, without emptied AS
// settings and without a router-level graceful-restart flag sent off,
// harness.cpp), or the run's fault.
struct Outcome {
  int status = 0;
  std::string error;
  std::vector<std::string> state;
};

// Runs the commands after a `boot`, then shows the daemon and the export
// configuration.
Outcome runScenario(const std::vector<std::string>& commands);

// Writes the scenario to a file for replay with corvex-host and returns its
// path.
std::string keepScenario(const std::string& name, const std::vector<std::string>& commands);

// The first lines where the two differ, for a failure message.
std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace CorvexProperty
