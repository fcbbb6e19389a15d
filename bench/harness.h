// What the benchmarks share: the sizes they run at, the daemon sink they run
// against, the heap in use, and the one router or captured stream kept
// between the calls that Google Benchmark makes of one benchmark.
//
// The benchmarks run with the counting daemon sink (rib/sink.h), under which
// the daemon's other stand-ins (trace facilities, route maps) write and keep
// nothing either, so neither time nor memory holds the stand-in daemon's text,
// tree and state.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floor.h"
#include "rib/sink.h"
#include "router.h"

namespace CorvexBench {

struct Sizes {
  std::vector<int> vrfs{1000, 10000, 50000};
  std::vector<int> neighbors{1000, 10000, 100000};
  std::vector<int> members{10, 100, 1000};
};

void registerVrfBenchmarks(const Sizes& sizes);
void registerNeighborBenchmarks(const Sizes& sizes);

// The counting sink that the benchmarks run against.
Rib::CountingSink& counting();

// Another sink while the scope lasts, then the counting sink again.
class SinkScope {
 public:
  explicit SinkScope(Rib::DaemonSink& sink) { Rib::daemonSinkIs(&sink); }
  ~SinkScope() { Rib::daemonSinkIs(&counting()); }
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;
};

// Bytes the allocator has handed out and not yet got back (mallinfo2: the
// small-block arena and the blocks mapped on their own).
std::size_t heapInUse();

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A router brought up once, with the daemon operations of its bring-up
// captured: `make` makes the router (not captured), `bringUp` brings it up
// (captured). It is kept for the next calls with the same key, so that one
// bring-up serves a floor and the single changes that follow it; another key
// lets it go first.
struct Brought {
  std::unique_ptr<Router> router;
  Stream stream;
};
const Brought& kept(const std::string& key, const std::function<std::unique_ptr<Router>()>& make,
                    const std::function<void(Router&)>& bringUp);
// Lets go of what is kept.
void keptDel();

}  // namespace CorvexBench
