// Whether a peer is activated for an address family, decided the way its
// activation handler decides it (handleAfV4Uni, handleAfV6Uni,
// handleAfV4UniLab), without their traces: the router-level re-runs that
// only concern activated peers ask these.
#pragma once

#include "neighbor/handler_shape.h"

namespace Corvex::NeighborShape {

// IPv4 unicast: the neighbor's own afV4Uni, else its group's (set: not 0),
// 2 on; unset, by the key: an IPv4 neighbor on unless the VRFs' defaultV4Uni
// says off, an IPv6 neighbor off unless defaultV4UniOverV6 says on, a
// dynamic peer group on when either of the two holds for its members.
bool activeV4Uni(const Reactor& r);
// IPv6 unicast: the same source rule, unset off unless defaultV6Uni says on.
bool activeV6Uni(const Reactor& r);
// IPv4 labeled unicast: the neighbor's own afV4UniLab, else its group's, 2 on;
// off when neither has one.
bool activeV4UniLab(const Reactor& r);

}  // namespace Corvex::NeighborShape
