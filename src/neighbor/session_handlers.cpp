// Neighbor sessions: the instance-level re-pushes to every peer. For now each
// handler writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

void BgpConfigSm::handleLogNeighborChanges() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }
void BgpConfigSm::handleAutoLocalAddr() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }

}  // namespace Corvex
