// corvex-host: plays the routing agent for the plug-in and runs one scenario.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "plugin.h"
#include "runner.h"
#include "text.h"
#include "vyr/exception.h"
#include "vyr/trace.h"
#include "vyr/value_traits.h"

namespace {

// Built with a leak checker: the run is torn down whole before the exit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool fullTeardown = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool fullTeardown = true;
#else
constexpr bool fullTeardown = false;
#endif
#else
constexpr bool fullTeardown = false;
#endif

const char* const usage =
    "usage: corvex-host [--plugin PATH] [--trace LEVEL] [--print] [--reveal-secrets] SCENARIO\n"
    "\n"
    "Loads the plug-in, runs the scenario file and exits with 0 when it ran\n"
    "and every expect block matched, 1 when an expect block did not match\n"
    "(a unified diff goes to standard error) and 2 for a fault in the\n"
    "scenario or the command line. A scenario without expect blocks prints\n"
    "its transcript on standard output; one with them is silent when they\n"
    "match, unless --print. The language: docs/scenarios.md.\n"
    "\n"
    "  --plugin PATH     the plug-in to load (default: libcorvex.so beside this program)\n"
    "  --trace LEVEL     print trace lines of every facility up to LEVEL on standard error\n"
    "  --print           print the transcript also when the scenario has expect blocks,\n"
    "                    each command's lines headed by \"# SCENARIO:LINE: COMMAND\"\n"
    "  --reveal-secrets  show secret values (passwords) as they are in the transcript,\n"
    "                    the daemon's tree and show, not as <set>; for testing only\n"
    "  --help            this text\n";

int usageError(const std::string& reason) {
  std::cerr << "corvex-host: " << reason << "\n" << usage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Into a file or a pipe the transcript goes through the stream's own buffer
  // rather than a call into C stdio per write, in large pieces; on a terminal
  // the stream stays synced and gets each command's lines as it ends.
  const bool terminal = isatty(STDOUT_FILENO);
  if (!terminal) std::ios::sync_with_stdio(false);
  std::string plugin = CorvexHost::defaultPluginPath();
  std::string scenario;
  CorvexHost::RunOptions options;
  options.flushEachCommand = terminal;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      return 0;
    }
    if (arg == "--print") {
      options.print = true;
      continue;
    }
    if (arg == "--reveal-secrets") {
      options.revealSecrets = true;
      continue;
    }
    if (arg == "--plugin" || arg == "--trace") {
      if (i + 1 == argc) return usageError(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--plugin") {
        plugin = value;
        continue;
      }
      try {
        options.traceLevel = Vyr::ValueTraits<int>::parse(value);
      } catch (const Vyr::Exception&) {
        return usageError("--trace needs a level, a whole number (1 errors, 5 decisions, 8 handlers), got '" +
                          CorvexHost::shown(value) + "'");
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      static const std::vector<std::string> options = {"--plugin", "--trace", "--print", "--reveal-secrets",
                                                       "--help"};
      const std::vector<std::string> near = CorvexHost::nearest(arg, options);
      return usageError("unknown option '" + CorvexHost::shown(arg) + "'" + CorvexHost::didYouMean(near));
    }
    if (!scenario.empty()) return usageError("one scenario at a time");
    scenario = arg;
  }
  if (scenario.empty()) return usageError("no scenario given");

  if (options.traceLevel >= 0) {
    // Also while the plug-in loads; the run writes the same lines itself.
    Vyr::traceSinkIs([](const Vyr::TraceRecord& r) { std::cerr << r.text << "\n"; });
    Vyr::traceLevelIs("*", options.traceLevel);
  }
  if (const std::string reason = CorvexHost::loadPlugin(plugin); !reason.empty()) {
    std::cerr << "corvex-host: cannot load the plug-in " << plugin << ": " << reason << "\n";
    return 2;
  }
  // The run's end is the process's: the plug-in's root, its instances, the
  // mounted state and the daemon's tree are left to the system rather than
  // let go one by one (with no trace asked for, nothing of that is seen; the
  // tests run the teardown in process). Under a sanitizer the host tears
  // down whole, so that its leak check covers the teardown.
  const bool leave = !fullTeardown && options.traceLevel < 0;
  const int status = CorvexHost::runFile(scenario, options, std::cout, std::cerr, leave);
  std::cout.flush();
  if (leave) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
