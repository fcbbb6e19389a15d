// Hand-written members of the RibReady model types.
#include "model/ribready.h"

namespace RibReady {

Vyr::Ptr<RouteConfig> VrfConfigDir::routeConfig(const Vyr::Name& vrf, RouteType routeType) {
  return routeConfigIs(RouteConfigKey{vrf, routeType});
}

// The status is ready once its graceful-restart state has been initialised.
bool VrfStatus::grestartReady() const { return grestartInit(); }

}  // namespace RibReady
