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
// An output (Out) is a writer that takes each line as a view and copies it
// out at once, so that a line built in a reused buffer never becomes a
// string; while one is set it takes every line in the writer's place.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Rib {

class Transcript {
 public:
  using Writer = std::function<void(const std::string&)>;
  class Out {
   public:
    virtual ~Out() = default;
    // The line, without its end; the view lasts only for the call.
    virtual void lineIs(std::string_view line) = 0;
  };

  void lineIs(std::string&& line) { deliver(std::move(line)); }
  // A line the caller keeps (a buffer it reuses): copied only when held.
  void lineIs(const std::string& line) { deliver(line); }
  // The same for a line in a buffer that is not a string: a string is made
  // only for a writer or when held.
  void lineIs(std::string_view line) {
    if (out_) {
      out_->lineIs(line);
      return;
    }
    lineIs(std::string(line));
  }
  void lineIs(const char* line) { lineIs(std::string_view(line)); }
  // The lines held.
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // The lines held, which the transcript no longer holds.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

  // Lines from now on go to `writer` (an output set before is let go); null:
  // they are held again. The lines already held stay.
  void writerIs(Writer writer) {
    out_ = nullptr;
    writer_ = std::move(writer);
  }
  const Writer& writer() const { return writer_; }
  // Lines from now on go to `out`, which the caller keeps alive while it is
  // set; null: to the writer, or held, as before it was set.
  void outIs(Out* out) { out_ = out; }
  Out* out() const { return out_; }

 private:
  // To the output, else the writer, else held (a held line moved in when the
  // caller gives it up).
  template <class Line>
  void deliver(Line&& line) {
    if (out_) {
      out_->lineIs(line);
      return;
    }
    if (writer_) {
      writer_(line);
      return;
    }
    lines_.push_back(std::forward<Line>(line));
  }

  std::vector<std::string> lines_;
  Writer writer_;
  Out* out_ = nullptr;
};

// The process's transcript.
Transcript& transcript();

}  // namespace Rib
