// corvex_bench: Google Benchmark's flags, and the sizes to run at:
//   --vrfs=1000,10000,50000       VRFs brought up (and the VRF added to)
//   --neighbors=1000,10000,100000 neighbors of the default VRF in ten peer groups
//   --members=10,100,1000         members of the peer group whose hold time changes
// (the defaults shown; --help lists them with Google Benchmark's flags). An
// empty list leaves those benchmarks out. Exits with 1 when a benchmark went
// wrong (a replay that sent other operations than the plug-in), 2 for a bad
// flag or a plug-in that does not load.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "harness.h"
#include "plugin.h"
#include "report.h"
#include "rib/transcript.h"

namespace {

// "1000,10000" -> {1000, 10000}; false for anything else.
bool parseList(const std::string& text, std::vector<int>& out) {
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, end - at);
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 9)
      return false;
    const int n = std::stoi(item);
    if (n <= 0) return false;
    out.push_back(n);
    at = end + 1;
  }
  return true;
}

std::string joined(const std::vector<int>& list) {
  std::string out;
  for (const int n : list) out += (out.empty() ? "" : ",") + std::to_string(n);
  return out;
}

// Ours first, then Google Benchmark's; the defaults are read from Sizes.
void help() {
  const CorvexBench::Sizes defaults;
  std::cout << "corvex_bench: bring-ups of VRFs and neighbors against their floor, single changes and\n"
               "memory per item (bench/README.md).\n\n"
               "Sizes, each a list of numbers separated by commas (an empty list leaves those\n"
               "benchmarks out); the defaults shown:\n"
            << "  --vrfs=" << joined(defaults.vrfs) << "\n"
            << "      VRFs brought up, each with its own instance; one VRF more added to as many\n"
            << "  --neighbors=" << joined(defaults.neighbors) << "\n"
            << "      neighbors of the default VRF in ten peer groups brought up; one neighbor's hold\n"
               "      time changed among as many\n"
            << "  --members=" << joined(defaults.members) << "\n"
            << "      members of the peer group whose hold time changes\n\n"
               "Google Benchmark's flags:\n";
  benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
  CorvexBench::Sizes sizes;
  struct Flag {
    const char* name;
    std::vector<int>* list;
  };
  const Flag flags[] = {
      {"--vrfs=", &sizes.vrfs}, {"--neighbors=", &sizes.neighbors}, {"--members=", &sizes.members}};
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    bool ours = false;
    for (const Flag& f : flags) {
      if (i > 0 && std::strncmp(argv[i], f.name, std::strlen(f.name)) == 0) {
        ours = true;
        if (!parseList(argv[i] + std::strlen(f.name), *f.list)) {
          std::cerr << "corvex_bench: " << f.name << " takes sizes separated by commas, got '" << argv[i]
                    << "'\n";
          return 2;
        }
      }
    }
    if (!ours) rest.push_back(argv[i]);
  }

  // Before the plug-in loads, so that --help needs none.
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data(), help);
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

  if (const std::string reason = CorvexHost::loadPlugin(CORVEX_PLUGIN_PATH); !reason.empty()) {
    std::cerr << "corvex_bench: cannot load the plug-in " << CORVEX_PLUGIN_PATH << ": " << reason << "\n";
    return 2;
  }
  Rib::daemonSinkIs(&CorvexBench::counting());
  Rib::transcript().writerIs([](const std::string&) {});

  CorvexBench::registerVrfBenchmarks(sizes);
  CorvexBench::registerNeighborBenchmarks(sizes);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CorvexBench::keptDel();
  Rib::daemonSinkIs(nullptr);
  return CorvexBench::failures() == 0 ? 0 : 1;
}
