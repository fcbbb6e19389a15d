// The daemon sinks (rib/sink.h).
#include "rib/sink.h"

#include "rib/daemon.h"
#include "rib/internal.h"
#include "rib/nuv.h"
#include "rib/transcript.h"

namespace Rib {

namespace {

class RecordingSink : public DaemonSink {
 public:
  void executed(const NuvOp& op) override {
    transcript().lineIs(op.text());
    detail::treeApply(op.path()->elements(), op.value()->entries(), op.deletion(),
                      secretOperation(op.name()));
  }
  void committed() override { transcript().lineIs("commit"); }
  bool keeps() const override { return true; }
};

DaemonSink*& current() {
  static DaemonSink* sink = nullptr;
  return sink;
}

}  // namespace

DaemonSink& recordingSink() {
  static RecordingSink sink;
  return sink;
}

void CountingSink::executed(const NuvOp& op) {
  ++counts_.executions;
  if (op.deletion()) ++counts_.deletions;
  counts_.values += op.value()->entries().size();
}

void daemonSinkIs(DaemonSink* sink) { current() = sink; }

DaemonSink& daemonSink() {
  DaemonSink* sink = current();
  return sink ? *sink : recordingSink();
}

}  // namespace Rib
