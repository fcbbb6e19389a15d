// Traces of the policy handlers, built from parts: a prefixed line
// ("Corvex:LINE:FUNCTION OBJECT TEXT") for the handler at `site`. No text is
// built while the level is off.
#pragma once

#include <sstream>

#include "neighbor/handler_shape.h"

namespace Corvex::PolicyTrace {

template <class... Parts>
void prefixed(const NeighborShape::Reactor& r, const NeighborShape::Site& site, const Parts&... parts) {
  if (!traceHandle().enabled(8)) return;
  std::ostringstream text;
  (text << ... << parts);
  NeighborShape::tracePrefixed(8, r, text.str(), site);
}

// A broken precondition, at level 1.
template <class... Parts>
void level1(const NeighborShape::Reactor& r, const NeighborShape::Site& site, const Parts&... parts) {
  if (!traceHandle().enabled(1)) return;
  std::ostringstream text;
  (text << ... << parts);
  NeighborShape::tracePrefixed(1, r, text.str(), site);
}

}  // namespace Corvex::PolicyTrace
