// Trace facilities.
//
// Each facility has a level, off (-1) until traceLevelIs sets it; a statement
// at level L is on when L <= that level. traceLevelIs("*", L) sets every
// facility, and the level that facilities named later start from. A
// TraceHandle keeps a pointer to its facility's level, so enabled() is one
// compare. traceHelper does not filter or format: it hands the record to the
// sink (callers test enabled() first); with no sink the record is dropped.
#pragma once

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
                 int flags, const char* file, int line, const char* function);
void traceLevelIs(const std::string& facility, int level);
void traceSinkIs(std::function<void(const TraceRecord&)> sink);

}  // namespace Vyr
