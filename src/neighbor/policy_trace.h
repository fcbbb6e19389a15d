// Traces of the policy handlers, built from parts: a prefixed line
// ("Corvex:LINE:FUNCTION OBJECT TEXT") for the handler at `site`. No text is
// built while the level is off.
#pragma once

#include <sstream>

#include "neighbor/handler_shape.h"

namespace Corvex::PolicyTrace {

template <class... Parts>
void atLevel(int level, const NeighborShape::Reactor& r, const NeighborShape::Site& site,
             const Parts&... parts) {
  if (!traceHandle().enabled(level)) return;
  std::ostringstream text;
  (text << ... << parts);
  NeighborShape::tracePrefixed(level, r, text.str(), site);
}

template <class... Parts>
void prefixed(const NeighborShape::Reactor& r, const NeighborShape::Site& site, const Parts&... parts) {
  atLevel(8, r, site, parts...);
}

// A broken precondition, at level 1.
template <class... Parts>
void level1(const NeighborShape::Reactor& r, const NeighborShape::Site& site, const Parts&... parts) {
  atLevel(1, r, site, parts...);
}

}  // namespace Corvex::PolicyTrace
