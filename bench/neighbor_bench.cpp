// Bring-up of the default VRF with N neighbors in ten peer groups, with the AS
// last (the whole configuration replayed at once) and with the neighbors
// arriving one by one into a running instance; the floors of the same
// operations; one neighbor's hold time changed with N neighbors; and one
// peer group's hold time changed with M members.
#include <benchmark/benchmark.h>

#include <memory>

#include "harness.h"
#include "report.h"

namespace CorvexBench {

namespace {

constexpr int groups = 10;

void neighborsIs(Router& router, int n) {
  for (int g = 0; g < groups; ++g) router.peerGroupIs(g);
  for (int i = 0; i < n; ++i) router.neighborIs(i, groups);
}

// The configuration first, the AS last; `asSeconds` gets the AS's share.
void bringUpAsLast(Router& router, int n, double* asSeconds = nullptr) {
  neighborsIs(router, n);
  const auto start = Clock::now();
  router.asIs();
  if (asSeconds) *asSeconds = secondsSince(start);
}

// `wired`: the plug-in's; else the models' alone.
template <bool asLast, bool wired = true>
void bringUp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  keptDel();
  double total = 0, asTotal = 0;
  Rib::DaemonCounts sent;
  for (auto _ : state) {
    auto router = std::make_unique<Router>(!asLast, wired);
    counting().countsClear();
    const std::size_t before = heapInUse();
    double asSeconds = 0;
    const auto start = Clock::now();
    if (asLast)
      bringUpAsLast(*router, n, &asSeconds);
    else
      neighborsIs(*router, n);
    const double seconds = secondsSince(start);
    memoryCounter(state, before, heapInUse(), n);
    sent = counting().counts();
    state.SetIterationTime(seconds);
    total += seconds;
    asTotal += asSeconds;
    router.reset();
  }
  bringUpCounters(state, n, total, sent);
  if (asLast && state.iterations() > 0)
    state.counters["as_ms"] = asTotal / static_cast<double>(state.iterations()) * 1e3;
}

// A router with N neighbors, brought up one way or the other, the operations
// of the bring-up captured.
template <bool asLast>
const Brought& broughtUp(int n) {
  return kept(
      std::string(asLast ? "asLast/" : "oneByOne/") + std::to_string(n),
      [] { return std::make_unique<Router>(!asLast); },
      [n](Router& router) {
        if (asLast)
          bringUpAsLast(router, n);
        else
          neighborsIs(router, n);
      });
}

template <bool asLast>
void bringUpFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  floorRun(state, n, broughtUp<asLast>(n).stream);
}

// Alternates a peer's hold time between two values: each call is a change.
void holdTimeChanges(benchmark::State& state, Routing::Bgp::PeerConfig& peer) {
  Rib::DaemonCounts sent;
  double holdTime = peer.holdTime();
  for (auto _ : state) {
    counting().countsClear();
    holdTime = holdTime == 90 ? 91 : 90;
    peer.holdTimeIs(holdTime);
    loopTurn();
    sent = counting().counts();
  }
  state.counters["executions"] = static_cast<double>(sent.executions);
}

// One neighbor with timers of its own, among N brought up one by one.
void neighborHoldTime(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Router& router = *broughtUp<false>(n).router;
  const Vyr::Ptr<Routing::Bgp::PeerConfig> peer = router.config().neighborConfig(Router::neighborKey(n / 2));
  peer->timersPresentIs(true);
  loopTurn();
  holdTimeChanges(state, *peer);
}

// A peer group's timers, which its M members take.
void peerGroupHoldTime(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const Brought& b = kept(
      "members/" + std::to_string(m), [] { return std::make_unique<Router>(true); },
      [m](Router& router) {
        router.peerGroupIs(0);
        for (int i = 0; i < m; ++i) router.neighborIs(i, 1);
      });
  holdTimeChanges(state, *b.router->config().neighborConfig(Router::groupKey(0)));
}

}  // namespace

void registerNeighborBenchmarks(const Sizes& sizes) {
  for (const int n : sizes.neighbors) {
    // The models are the same either way.
    benchmark::RegisterBenchmark("neighborBringUp/oneByOne/models", bringUp<false, false>)
        ->Arg(n)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const bool asLast : {true, false}) {
      const std::string name = asLast ? "neighborBringUp/asLast/" : "neighborBringUp/oneByOne/";
      benchmark::RegisterBenchmark((name + "plugin").c_str(), asLast ? bringUp<true> : bringUp<false>)
          ->Arg(n)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((name + "floor").c_str(),
                                   asLast ? bringUpFloor<true> : bringUpFloor<false>)
          ->Arg(n)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("neighborHoldTime", neighborHoldTime)->Arg(n)->Unit(benchmark::kMicrosecond);
  }
  for (const int m : sizes.members)
    benchmark::RegisterBenchmark("peerGroupHoldTime", peerGroupHoldTime)
        ->Arg(m)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace CorvexBench
