/*
 * Holds the trace levels by facility, the level that new facilities start from, and the sink.
 * Handles read their level through a pointer into the map, so a level change reaches existing
 * handles at once.
 */
#include "vyr/trace.h"

#include <map>

namespace Vyr {

namespace {

struct Facilities {
  int defaultLevel = -1;
  std::map<std::string, int> levels;  // nodes never move: handles point into them
  TraceSink sink;

  // An existing entry keeps its level; only a new one takes defaultLevel.
  int* slot(const std::string& facility) { return &levels.try_emplace(facility, defaultLevel).first->second; }
};

// Never destroyed: handles in other libraries' statics may be used at exit.
Facilities& facilities() {
  static Facilities* f = new Facilities;
  return *f;
}

}  // namespace

// Reads the member facility_, since the parameter has been moved from by then; this relies on
// facility_ being declared before level_.
TraceHandle::TraceHandle(std::string facility)
    : facility_(std::move(facility)), level_(facilities().slot(facility_)) {}

void traceHelper(const std::string& facility, const char* /*unknown*/, const std::string& text, int level,
                 int /*flags*/, const char* file, int line, const char* function, std::size_t messageAt) {
  const auto& sink = facilities().sink;
  if (!sink) return;
  // A start beyond the text falls back to 0, the whole text; one equal to its size is kept and
  // gives an empty message.
  sink(TraceRecord{facility, level, text, file ? file : "", line, function ? function : "",
                   messageAt <= text.size() ? messageAt : 0});
}

void traceLevelIs(const std::string& facility, int level) {
  Facilities& f = facilities();
  if (facility == "*") {
    f.defaultLevel = level;
    for (auto& [name, l] : f.levels) l = level;
  } else {
    *f.slot(facility) = level;
  }
}

int traceLevel(const std::string& facility) {
  const Facilities& f = facilities();
  // Uses find rather than slot, so asking about a facility does not create an entry.
  auto it = f.levels.find(facility);
  return it == f.levels.end() ? f.defaultLevel : it->second;
}

void traceSinkIs(TraceSink sink) { facilities().sink = std::move(sink); }

const TraceSink& traceSink() { return facilities().sink; }

}  // namespace Vyr
