// AS settings of a BGP instance.
#pragma once

#include "kavel/as.h"
#include "model/routing_bgp.h"

namespace Corvex {

// Whether the confederation peer `peer` of `config` goes to the daemon (else
// it is deleted there): it is listed with true, the confederation id is set,
// and it is not the instance's own AS `asNumber`.
bool confedPeerSet(const Routing::Bgp::Config& config, Kavel::AutonomousSystem peer,
                   Kavel::AutonomousSystem asNumber);

}  // namespace Corvex
