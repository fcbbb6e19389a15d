// The one ordered record of what crossed the daemon boundary.
//
// Every stand-in of the routing daemon's side (value interface, queries, trace
// facilities, route maps, ACLs) appends one line per call it receives; the
// host appends its own lines (writes, erasures, shows) in between, so the
// transcript reads as the whole exchange in the order it happened. The line
// forms are listed in rib/nuv.h, rib/routemap.h, acl/api.h and
// docs/transcript.md.
#pragma once

#include <string>
#include <vector>

namespace Rib {

class Transcript {
 public:
  void lineIs(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

// The process's transcript.
Transcript& transcript();

}  // namespace Rib
