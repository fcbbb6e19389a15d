// Placeholder of the log-neighbor-changes rule until the neighbor code
// brings it.
#include "instance/bgp_config_sm.h"

namespace Corvex {

bool BgpConfigSm::logNeighborChangesEnabled() const { return true; }

}  // namespace Corvex
