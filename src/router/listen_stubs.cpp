// Listen port and route-install maps: placeholders until they are written; each writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

#define CORVEX_ROUTER_STUB(name) \
  void BgpConfigSm::name() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }
CORVEX_ROUTER_STUB(handleRouteInstallMap)
CORVEX_ROUTER_STUB(handleRouteInstallMapV4Uni)
CORVEX_ROUTER_STUB(handleRouteInstallMapV6Uni)
CORVEX_ROUTER_STUB(handleListenPort)
#undef CORVEX_ROUTER_STUB

}  // namespace Corvex
