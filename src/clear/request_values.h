// The tagged values of one clear request's daemon query.
//
// In this order: the peer (tag 1 an IPv4 neighbor, 2 an IPv6 neighbor, 7 a
// peer group; none for a zero address, an empty group name or another key
// kind), then tags 3 to 6, each only while its flag is set.
#pragma once

#include "model/routing_bgp.h"
#include "rib/nuv.h"

namespace Corvex {

Vyr::Ptr<Rib::NuvValueTagArray> clearRequestValues(const Routing::Bgp::BgpPeerClearRequest& request);

}  // namespace Corvex
