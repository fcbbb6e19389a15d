// The local-address push of the update-source trackers: one "LocalAddress"
// operation for a neighbor, or for one listen-range prefix of a dynamic peer
// group, executed and committed on its own.
//
// The value tag follows the address family and the peer: a neighbor's tag
// also tells whether this is the first push after the tracker was built or
// the update-source configuration was handled again
// (`isUpdateSrcConfigChange`). A withdrawal is the same push with 0.0.0.0 or
// ::. A missing peer configuration sends nothing.
#pragma once

#include "kavel/ip.h"
#include "model/routing_bgp.h"
#include "model/types/vrf_name.h"

namespace Corvex {

void doApplyUpdateSrcIpGenAddr(const Kavel::IpGenAddr& addr, const Kavel::IpGenPrefix& prefix,
                               Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfig, L3::VrfName vrfName,
                               bool isUpdateSrcConfigChange);

}  // namespace Corvex
