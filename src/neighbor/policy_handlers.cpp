// Neighbor policy and limits: the instance-level handlers. For now each
// handler writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

void BgpConfigSm::handleEnforceFirstAs() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }

}  // namespace Corvex
