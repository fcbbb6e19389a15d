// The daemon sinks (rib/sink.h).
#include "rib/sink.h"

#include <string>

#include "rib/daemon.h"
#include "rib/internal.h"
#include "rib/nuv.h"
#include "rib/transcript.h"

namespace Rib {

namespace {

class RecordingSink : public DaemonSink {
 public:
  void executed(const NuvOp& op) override {
    // One buffer for every line: a streamed transcript keeps none of them.
    const bool secret = secretOperation(op.name());
    text_.clear();
    detail::appendOp(text_, op, secret);
    line_.assign(text_.view());
    transcript().lineIs(line_);
    detail::treeApply(op.path()->elements(), op.value()->entries(), op.deletion(), secret);
  }
  void committed() override {
    static const std::string commit = "commit";
    transcript().lineIs(commit);
  }
  bool keeps() const override { return true; }

 private:
  detail::Text text_;
  std::string line_;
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
