// The floor: the daemon operations of a run, captured once and replayed
// straight through Rib::NuvOp and Rib::NuvCommit, with no plug-in logic. A
// replay builds every path and operation anew through the value interface,
// as the plug-in has to (each path made with room for its elements), and
// executes them into the daemon sink in use.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "rib/nuv.h"
#include "rib/sink.h"

namespace CorvexBench {

struct CapturedStep {
  bool commit = false;  // a commit; else an execution
  Vyr::Name name;
  std::vector<Rib::NuvPathElement> path;
  std::vector<Rib::NuvValueEntry> values;
  bool deletion = false;
};
using Stream = std::vector<CapturedStep>;

// A sink that keeps a copy of every execution and commit, in order.
class CapturingSink : public Rib::DaemonSink {
 public:
  void executed(const Rib::NuvOp& op) override;
  void committed() override;
  Stream taken() { return std::move(stream_); }

 private:
  Stream stream_;
};

void replay(const Stream& stream);

// What the stream sends, as the counting sink counts it.
Rib::DaemonCounts countsOf(const Stream& stream);

// The floor benchmark of a bring-up of `items`: replays `stream` into the
// counting sink once per iteration, checks what it sent against the capture
// and adds the bring-up counters.
void floorRun(benchmark::State& state, int items, const Stream& stream);

}  // namespace CorvexBench
