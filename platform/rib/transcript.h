// The one ordered record of what crossed the daemon boundary.
//
// Every stand-in of the routing daemon's side (value interface, queries, trace
// facilities, route maps, ACLs) appends one line per call it receives; the
// host appends its own lines (writes, erasures, shows) in between, so the
// transcript reads as the whole exchange in the order it happened. The line
// forms are listed in rib/nuv.h, rib/routemap.h, acl/api.h and
// docs/transcript.md.
//
// The transcript holds its lines until cleared. With a writer set, each line
// goes to the writer as it comes and is not held: a long run that needs no
// line again (the host streaming a transcript out, a benchmark) keeps none.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Rib {

class Transcript {
 public:
  using Writer = std::function<void(const std::string&)>;

  void lineIs(std::string&& line) {
    if (writer_) {
      writer_(line);
      return;
    }
    lines_.push_back(std::move(line));
  }
  // A line the caller keeps (a buffer it reuses): copied only when held.
  void lineIs(const std::string& line) {
    if (writer_) {
      writer_(line);
      return;
    }
    lines_.push_back(line);
  }
  // The lines held.
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // The lines held, which the transcript no longer holds.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

  // Lines from now on go to `writer`; null: they are held again. The lines
  // already held stay.
  void writerIs(Writer writer) { writer_ = std::move(writer); }
  const Writer& writer() const { return writer_; }

 private:
  std::vector<std::string> lines_;
  Writer writer_;
};

// The process's transcript.
Transcript& transcript();

}  // namespace Rib
