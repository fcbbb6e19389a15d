// The router-id choice of a BGP instance.
#pragma once

#include "kavel/ip.h"
#include "model/ip.h"
#include "model/types/vrf_name.h"

namespace Corvex {

// The id picked from the interface addresses of `vrfName` (an interface with
// an empty VRF belongs to "default"). Management and internal interfaces and
// interfaces without an address take no part; the numerically highest
// loopback address wins, else the highest other address, else 0.0.0.0.
Kavel::IpAddr pickRouterId(const Ip::Status& ipStatus, const L3::VrfName& vrfName);

}  // namespace Corvex
