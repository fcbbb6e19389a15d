// The default maintenance profile and the TTL-security queue of a BGP instance.
#pragma once

#include <cstdint>

#include "model/bgp_maintenance_profile.h"
#include "vyr/entity.h"

namespace Corvex {

// The route map of the default maintenance profile `profileName`: the
// profile's own from `profileDir`, or the empty text for a profile missing
// there and for the built-in "#DEFAULTPROFILE".
Vyr::String8 defaultMaintenanceRouteMap(const Vyr::String8& profileName,
                                        const BgpMaintenanceProfile::ConfigDir& profileDir);

// Whether TTL-security requests are queued for a VRF whose effective listen
// port (BgpConfigSm::effectiveListenPort) is `listenPort`: only on the
// standard port, unset (0) or 179.
bool ttlSecRequestsQueued(uint32_t listenPort);

}  // namespace Corvex
