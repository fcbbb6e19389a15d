// The state view "instance": what a VRF's BGP instance holds, for the host's
// `show instance VRF` (vyr/state_view.h).
//
// One line per value and one per collection member, in a fixed order: the AS
// and the counters, then the members of the dynamic-peer-group, listen-range,
// peer, neighbor, pending, remote-AS gate and group collections (each in its
// collection's order, with the state it keeps), then the TTL-security
// backlog's entries in key order. References to peer configurations read as
// their keys. No secret is shown.
#pragma once

#include <string>
#include <vector>

#include "instance/bgp_config_sm.h"

namespace Corvex {

std::vector<std::string> instanceStateLines(const BgpConfigSm& instance);

// The VRF's instance through bgpRoot: the root's own for "default", else the
// VRF root's; null when there is none.
Vyr::Ptr<BgpConfigSm> instanceOfVrf(const L3::VrfName& vrfName);

}  // namespace Corvex
