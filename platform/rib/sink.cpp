// The daemon sinks (rib/sink.h).
#include "rib/sink.h"

#include <algorithm>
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
    // settings one by one), and the objects of a run of runs share most of
    // their path (a VRF's): the path's text is written only from the first
    // element that differs from the last execution's, as comparing elements
    // costs less than writing them.
    std::size_t shared = 0;
    const std::size_t both = std::min(elements.size(), path_.size());
    while (shared < both && detail::sameElement(elements[shared], path_[shared])) ++shared;
    if (shared < elements.size() || shared < path_.size()) {
      path_.resize(shared);
      path_.insert(path_.end(), elements.begin() + static_cast<std::ptrdiff_t>(shared), elements.end());
      pathEnds_.resize(elements.size());
      pathText_.truncate(shared > 0 ? pathEnds_[shared - 1] : 0);
      if (shared == 0) pathText_ += '[';
      for (std::size_t i = shared; i < elements.size(); ++i) {
        if (i > 0) pathText_ += ' ';
        detail::appendElement(pathText_, elements[i]);
        pathEnds_[i] = pathText_.size();
      }
      pathText_ += ']';
    }
    text_.clear();
    detail::appendOp(text_, op, pathText_.view(), secret);
    transcript().lineIs(text_.view());
    detail::treeApply(elements, op.value()->entries(), op.deletion(), secret, shared);
  }
  void committed() override { transcript().lineIs(std::string_view("commit")); }
  bool keeps() const override { return true; }

 private:
  detail::Text text_;
  // The path of the last execution, its text ("[]" before the first) and
  // where each element's text ends in it.
  std::vector<NuvPathElement> path_;
  detail::Text pathText_ = [] {
    detail::Text t;
    t += "[]";
    return t;
  }();
  std::vector<std::size_t> pathEnds_;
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
