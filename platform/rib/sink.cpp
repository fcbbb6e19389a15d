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
    const std::vector<NuvPathElement>& elements = op.path()->elements();
    // Executions come in runs on one object (an instance's or a neighbor's
    // settings one by one): its path's text is written once per run, as
    // comparing the elements costs less than writing them.
    const bool samePath = pathKnown_ && elements == path_;
    if (!samePath) {
      path_ = elements;
      pathKnown_ = true;
      pathText_.clear();
      detail::appendPath(pathText_, elements);
    }
    text_.clear();
    detail::appendOp(text_, op, pathText_.view(), secret);
    transcript().lineIs(text_.view());
    detail::treeApply(elements, op.value()->entries(), op.deletion(), secret, samePath);
  }
  void committed() override { transcript().lineIs(std::string_view("commit")); }
  bool keeps() const override { return true; }

 private:
  detail::Text text_;
  // The path of the last execution and its text.
  bool pathKnown_ = false;
  std::vector<NuvPathElement> path_;
  detail::Text pathText_;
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
