// Hand-written members of the Routing::Bgp model types.
#include "model/routing_bgp.h"

namespace Routing::Bgp {

bool PeerConfig::isPeerGroup() const { return key().isPeerGroup(); }

bool PeerConfig::isPeerGroupPeer() const { return !isPeerGroup() && peerGroupAttr() != nullptr; }

}  // namespace Routing::Bgp
