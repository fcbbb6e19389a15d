// Router-level values: what the daemon takes for a missing-policy action.
#pragma once

#include <cstdint>

#include "model/routing_bgp.h"

namespace Corvex {

// The daemon's code of a missing-policy action: 2 gives 1, 3 gives 2, any
// other action (unset included) 0.
uint32_t nuvPolicyAction(Routing::Bgp::PolicyActionType action);

}  // namespace Corvex
