/*
 * Records daemon operations and plays them back. CapturingSink turns each execution and commit
 * into a CapturedStep; replay walks such a stream, rebuilds path, operation and values step by
 * step, and executes them into whatever sink is set. floorRun times replay and compares the
 * counting sink's counts with countsOf, so the counting sink must be the one in use by then. The
 * helpers pick the interface call from the type an entry's variant holds, and throw on a type they
 * have no call for.
 */
#include "floor.h"

#include <stdexcept>

#include "harness.h"
#include "report.h"

namespace CorvexBench {

namespace {

// The using pulls the lambdas' call operators into one overload set; without it a call would be
// ambiguous between the bases.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

using Kind = Rib::NuvValueEntry::Kind;

// A level carries an id alone. The bool case must stay: without it a bool would convert to
// uint32_t and go out as a number.
void pushElement(Rib::NuvTagArray& path, const Rib::NuvPathElement& e) {
  if (e.level) return path.doPushPath(e.id);
  std::visit(Overload{
                 [&](uint32_t v) { path.doPushU32(e.id, v); },
                 [&](const Vyr::String8& v) { path.doPushString(e.id, v); },
                 [&](const Kavel::IpAddr& v) { path.doPushIpAddr(e.id, v); },
                 [&](const Kavel::Ip6Addr& v) { path.doPushIp6Addr(e.id, v); },
                 [&](const Kavel::IpPrefix& v) { path.doPushPrefix(e.id, v); },
                 [&](const Kavel::Ip6Prefix& v) { path.doPushIp6Prefix(e.id, v); },
                 [&](bool) { throw std::logic_error("a flag in a daemon path"); },
             },
             e.value);
}

void push(Rib::NuvValueTagArray& values, const Rib::NuvValueEntry& e) {
  std::visit(Overload{
                 [&](uint32_t v) { values.doPushU32(e.tag, v); },
                 [&](bool v) { values.doPushFlag(e.tag, v); },
                 [&](const Vyr::String8& v) { values.doPushString(e.tag, v); },
                 [&](const Kavel::IpAddr& v) { values.doPushIpAddr(e.tag, v); },
                 [&](const Kavel::Ip6Addr& v) { values.doPushIp6Addr(e.tag, v); },
                 [&](const auto&) { throw std::logic_error("a prefix pushed as a plain value"); },
             },
             e.value);
}

// The default must hold the same type as the value, or std::get throws std::bad_variant_access.
void set(Rib::NuvOp& op, const Rib::NuvValueEntry& e) {
  std::visit(
      Overload{
          [&](uint32_t v) { op.doSetU32(e.tag, v, std::get<uint32_t>(e.dflt)); },
          [&](bool v) { op.doSetFlag(e.tag, v, std::get<bool>(e.dflt)); },
          [&](const Vyr::String8& v) { op.doSetString(e.tag, v, std::get<Vyr::String8>(e.dflt)); },
          [&](const Kavel::IpAddr& v) { op.doSetIpAddr(e.tag, v, std::get<Kavel::IpAddr>(e.dflt)); },
          [&](const Kavel::Ip6Addr& v) { op.doSetIp6Addr(e.tag, v, std::get<Kavel::Ip6Addr>(e.dflt)); },
          [&](const auto&) { throw std::logic_error("a prefix set with a default"); },
      },
      e.value);
}

void prefix(Rib::NuvValueTagArray& values, const Rib::NuvValueEntry& e) {
  const bool len = e.kind == Kind::prefixLen;
  if (const auto* p6 = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
    if (len)
      values.doPushIp6PrefixLen(e.tag, e.secondTag, *p6);
    else
      values.doPushIp6PrefixMask(e.tag, e.secondTag, *p6);
    return;
  }
  const auto& p4 = std::get<Kavel::IpPrefix>(e.value);
  if (len)
    values.doPushPrefixLen(e.tag, e.secondTag, p4);
  else
    values.doPushPrefixMask(e.tag, e.secondTag, p4);
}

}  // namespace

// Copies everything out of the operation, since the stream outlives it.
void CapturingSink::executed(const Rib::NuvOp& op) {
  stream_.push_back({false, op.name(), op.path()->elements(), op.value()->entries(), op.deletion()});
}

void CapturingSink::committed() { stream_.push_back({true, {}, {}, {}, false}); }

void replay(const Stream& stream) {
  // A path is made with room for all its elements, as the interface allows
  // (the plug-in's paths start from a prefix with room for their keys): grown
  // element by element it would cost the floor allocations and moves that no
  // caller needs to pay.
  static const Rib::NuvTagArray noPrefix;
  for (const CapturedStep& step : stream) {
    if (step.commit) {
      Rib::NuvCommit::doCommit();
      continue;
    }
    auto path = Vyr::make<Rib::NuvTagArray>(noPrefix, step.path.size());
    for (const Rib::NuvPathElement& e : step.path) pushElement(*path, e);
    const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(step.name, path);
    // Refers into the operation, so op has to stay alive while the values go in, in captured
    // order.
    Rib::NuvValueTagArray& values = *op->value();
    for (const Rib::NuvValueEntry& e : step.values) {
      switch (e.kind) {
        case Kind::push:
          push(values, e);
          break;
        case Kind::set:
          set(*op, e);
          break;
        case Kind::reset:
          values.doPushReset(e.tag);
          break;
        case Kind::prefixLen:
        case Kind::prefixMask:
          prefix(values, e);
          break;
      }
    }
    // Has to precede doExecute, which hands the operation to the sink as it then stands.
    op->deletionIs(step.deletion);
    op->doExecute();
  }
}

// An execution with 3 values, a deletion with none and a commit give executions 2, deletions 1,
// values 3, commits 1.
Rib::DaemonCounts countsOf(const Stream& stream) {
  Rib::DaemonCounts c;
  for (const CapturedStep& step : stream) {
    if (step.commit) {
      ++c.commits;
      continue;
    }
    ++c.executions;
    if (step.deletion) ++c.deletions;
    c.values += step.values.size();
  }
  return c;
}

void floorRun(benchmark::State& state, int items, const Stream& stream) {
  const Rib::DaemonCounts captured = countsOf(stream);
  double total = 0;
  for (auto _ : state) {
    // Cleared per iteration, so the counts compared below are those of one replay.
    counting().countsClear();
    const auto start = Clock::now();
    replay(stream);
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    // Checked after the clock has stopped. A mismatch ends the run with the error set and no
    // bring-up counters.
    if (!sameAsCaptured(state, counting().counts(), captured)) return;
  }
  bringUpCounters(state, items, total, captured);
}

}  // namespace CorvexBench
