// Where the stand-in daemon's executions and commits go.
//
// NuvOp::doExecute() and both commit entry points (rib/nuv.h) hand their call
// to the daemon sink in use. The recording sink, the default, is the daemon
// that rib/daemon.h describes: an execution writes its transcript line and is
// applied to the configuration tree, a commit writes "commit". The counting
// sink keeps nothing: it counts what it is handed, so that a benchmark's
// figures are those of the caller and not the daemon's text and tree. A sink
// is chosen at run time and stays until changed; daemonReset() leaves the
// sink and its counts alone (countsClear() clears them).
//
// The daemon's other stand-ins (trace facilities, route maps) follow the
// sink's keeps(): under a sink that keeps nothing they neither write their
// transcript lines nor keep their state, so a benchmark's caller does not pay
// for text that is thrown away.
#pragma once

#include <cstdint>

namespace Rib {

class NuvOp;

class DaemonSink {
 public:
  virtual ~DaemonSink() = default;
  virtual void executed(const NuvOp& op) = 0;
  virtual void committed() = 0;
  // Whether the daemon keeps what it is handed (text, tree, stand-in state).
  virtual bool keeps() const { return false; }
};

// The transcript and the configuration tree.
DaemonSink& recordingSink();

struct DaemonCounts {
  std::uint64_t executions = 0;
  std::uint64_t deletions = 0;  // executions with the deletion mark
  std::uint64_t values = 0;     // value entries over all executions
  std::uint64_t commits = 0;

  friend bool operator==(const DaemonCounts&, const DaemonCounts&) = default;
};

class CountingSink : public DaemonSink {
 public:
  void executed(const NuvOp& op) override;
  void committed() override { ++counts_.commits; }

  const DaemonCounts& counts() const noexcept { return counts_; }
  void countsClear() noexcept { counts_ = {}; }

 private:
  DaemonCounts counts_;
};

// The sink the daemon uses from now on; null: the recording sink. The caller
// keeps the sink alive while it is in use.
void daemonSinkIs(DaemonSink* sink);
DaemonSink& daemonSink();

}  // namespace Rib
