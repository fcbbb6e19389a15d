// What the library defines when it loads, before the host makes the root:
// the plug-in's types in the framework's type tree, the log catalogue (kept,
// never emitted), the daemon trace tables that every instance starts and
// stops its trace facilities with, and the route protocols redistributed
// when an instance comes up. All live until the library is unloaded.
#pragma once

#include <array>
#include <cstdint>

#include "rib/nuv.h"
#include "vyr/log.h"

namespace Corvex {

// Each table ends in an entry with the empty name and zero numbers: the
// daemon reads it from its first entry, with no count.
extern const Rib::TraceFacilityEntry bgpTraceFacilities[7];
extern const Rib::PktTraceFacilityEntry bgpPktTraceFacilities[5];

// Route protocols (Routing::Rib::RouteProto numbering), in the order an
// instance coming up redistributes them.
extern const std::array<std::uint32_t, 2> bgpRedistributeProtos;

// The log catalogue, in its order.
extern const Vyr::LogHandle BGP_ADJCHANGE;
extern const Vyr::LogHandle BGP_NOTIFICATION;
extern const Vyr::LogHandle BGP_IF_MAXROUTESLIMIT;
extern const Vyr::LogHandle BGP_GRACEFUL_RESTART_TIMEOUT;
extern const Vyr::LogHandle BGP_INVALID_ZERO_ASN;
extern const Vyr::LogHandle BGP_MAINTENANCE_MODE_ENTER;
extern const Vyr::LogHandle BGP_MAINTENANCE_MODE_EXIT;
extern const Vyr::LogHandle BGP_MAINTENANCE_MODE_SEND_COMM;
extern const Vyr::LogHandle BGP_DROP_TXUPDATE;
extern const Vyr::LogHandle BGP_DROP_UPDATE_LARGE_ATTR;

// Enters the plug-in's types in the framework's type tree, in their fixed
// order; runs once per load, later calls do nothing.
void registerTypes();

}  // namespace Corvex
