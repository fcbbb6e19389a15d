// Trace facilities.
//
// Each facility has a level, off (-1) until traceLevelIs sets it; a statement
// at level L is on when L <= that level. traceLevelIs("*", L) sets every
// facility, and the level that facilities named later start from. A
// TraceHandle keeps a pointer to its facility's level, so enabled() is one
// compare. traceHelper does not filter or format: it hands the record to the
// sink (callers test enabled() first); with no sink the record is dropped.
// A caller that puts a prefix of its own before the message (source line,
// function, object) says where the message starts, so that a sink may show
// the message alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Vyr {

struct TraceRecord {
  std::string facility;
  int level = 0;
  std::string text;
  std::string file;
  int line = 0;
  std::string function;
  std::size_t messageAt = 0;  // where the message starts in `text`; 0: all of it

  std::string message() const { return messageAt < text.size() ? text.substr(messageAt) : std::string(); }
};

class TraceHandle {
 public:
  explicit TraceHandle(std::string facility);
  bool enabled(int level) const noexcept { return level <= *level_; }
  const std::string& facility() const noexcept { return facility_; }

 private:
  std::string facility_;
  const int* level_;
};

void traceHelper(const std::string& facility, const char* unknown, const std::string& text, int level,
                 int flags, const char* file, int line, const char* function, std::size_t messageAt = 0);
void traceLevelIs(const std::string& facility, int level);
// A facility's level; one never named has the level new ones start from.
int traceLevel(const std::string& facility);
using TraceSink = std::function<void(const TraceRecord&)>;
void traceSinkIs(TraceSink sink);
const TraceSink& traceSink();

}  // namespace Vyr
