// The cost of the two things every change does: an entity setter telling its
// observers, and a daemon operation executed and committed.
#include <benchmark/benchmark.h>

#include <vector>

#include "harness.h"
#include "model/routing_bgp.h"
#include "rib/daemon.h"
#include "rib/nuv.h"
#include "rib/sink.h"

namespace {

class Counter : public Routing::Bgp::Config::NotifieeConst {
 public:
  void onHoldTime() override { ++calls; }
  long calls = 0;
};

void setterWithObservers(benchmark::State& state) {
  auto config = Vyr::make<Routing::Bgp::Config>("default");
  std::vector<Vyr::Ptr<Counter>> observers;
  for (int i = 0; i < state.range(0); ++i) {
    observers.push_back(Vyr::make<Counter>());
    observers.back()->notifierIs(config);
  }
  double holdTime = 0;
  for (auto _ : state) config->holdTimeIs(holdTime += 1);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(setterWithObservers)->Arg(1)->Arg(3)->Arg(16);

// Into the recording sink (its transcript line, dropped as it comes, and its
// tree) and into the counting sink.
void executeAndCommit(benchmark::State& state) {
  CorvexBench::SinkScope scope(state.range(0) == 1 ? Rib::recordingSink() : CorvexBench::counting());
  Rib::daemonReset();
  uint32_t n = 0;
  for (auto _ : state) {
    auto path = Vyr::make<Rib::NuvTagArray>();
    path->doPushPath(2304);
    path->doPushIpAddr(2314, Kavel::IpAddr(0x0a000001));
    auto op = Rib::NuvOp::NuvOpIs("HoldTime", path);
    op->doSetU32(19, ++n % 1000, 180);
    op->doExecute();
    Rib::NuvCommit::doCommit();
  }
  Rib::daemonReset();
}
BENCHMARK(executeAndCommit)->ArgName("record")->Arg(0)->Arg(1);

}  // namespace
