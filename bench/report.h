// Counters that the bring-up and floor benchmarks add to their rows (and to
// the JSON output that plot.py reads).
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "rib/sink.h"

namespace CorvexBench {

// What one bring-up of `items` sent to the daemon, and its time per item.
// Google Benchmark divides nothing here: `seconds` is the sum over the
// iterations so far.
inline void bringUpCounters(benchmark::State& state, int items, double seconds, const Rib::DaemonCounts& c) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["items"] = items;
  state.counters["us_per_item"] = iterations > 0 ? seconds / iterations / items * 1e6 : 0;
  state.counters["executions"] = static_cast<double>(c.executions);
  state.counters["commits"] = static_cast<double>(c.commits);
  state.SetItemsProcessed(state.iterations() * items);
}

// The heap that one bring-up of `items` added, per item.
inline void memoryCounter(benchmark::State& state, std::size_t before, std::size_t after, int items) {
  state.counters["bytes_per_item"] =
      after > before ? static_cast<double>(after - before) / static_cast<double>(items) : 0.0;
}

// Benchmarks that went wrong; corvex_bench exits with 1 when there are any.
inline int& failures() {
  static int count = 0;
  return count;
}

// A replayed stream must send what the plug-in sent.
inline bool sameAsCaptured(benchmark::State& state, const Rib::DaemonCounts& replayed,
                           const Rib::DaemonCounts& captured) {
  if (replayed == captured) return true;
  state.SkipWithError("the replay sent other operations than the plug-in");
  ++failures();
  return false;
}

}  // namespace CorvexBench
