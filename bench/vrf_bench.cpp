// Bring-up of N VRFs, each with its own BGP instance; the floor of the same
// operations; and one VRF more in a router that has N.
#include <benchmark/benchmark.h>

#include <memory>

#include "harness.h"
#include "report.h"

namespace CorvexBench {

namespace {

void vrfsIs(Router& router, int n) {
  for (int i = 0; i < n; ++i) router.vrfIs(i);
}

// `wired`: the plug-in's; else the models' alone.
template <bool wired>
void bringUp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  keptDel();
  double total = 0;
  Rib::DaemonCounts sent;
  for (auto _ : state) {
    auto router = std::make_unique<Router>(true, wired);
    counting().countsClear();
    const std::size_t before = heapInUse();
    const auto start = Clock::now();
    vrfsIs(*router, n);
    const double seconds = secondsSince(start);
    memoryCounter(state, before, heapInUse(), n);
    sent = counting().counts();
    state.SetIterationTime(seconds);
    total += seconds;
    router.reset();
  }
  bringUpCounters(state, n, total, sent);
}

// A router with N VRFs, the operations of their bring-up captured.
const Brought& broughtUp(int n) {
  return kept(
      "vrfs/" + std::to_string(n), [] { return std::make_unique<Router>(true); },
      [n](Router& router) { vrfsIs(router, n); });
}

void bringUpFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  floorRun(state, n, broughtUp(n).stream);
}

// One more VRF comes up in a router with N; it goes again untimed.
void vrfAdded(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Router& router = *broughtUp(n).router;
  Rib::DaemonCounts sent;
  for (auto _ : state) {
    counting().countsClear();
    const auto start = Clock::now();
    router.vrfIs(n);
    state.SetIterationTime(secondsSince(start));
    sent = counting().counts();
    router.vrfDel(n);
  }
  state.counters["executions"] = static_cast<double>(sent.executions);
}

}  // namespace

void registerVrfBenchmarks(const Sizes& sizes) {
  for (const int n : sizes.vrfs) {
    benchmark::RegisterBenchmark("vrfBringUp/plugin", bringUp<true>)
        ->Arg(n)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vrfBringUp/models", bringUp<false>)
        ->Arg(n)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vrfBringUp/floor", bringUpFloor)
        ->Arg(n)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vrfAdded", vrfAdded)
        ->Arg(n)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace CorvexBench
