// Whom a listen-range prefix admits: a remote AS, or the peers that a peer
// filter names.
#include "peers/peer_reactors.h"

namespace Corvex {

namespace {
const Vyr::String8 peerFilterPrefix = ".PEER_FILTER.";
}  // namespace

uint32_t getAsFromPeerSpec(const Routing::Bgp::PeerSpecifier& spec) { return spec.hasAs ? spec.asNumber : 0; }

Vyr::String8 getPeerFilterFromPeerSpec(const Routing::Bgp::PeerSpecifier& spec) {
  return spec.hasAs ? Vyr::String8() : peerFilterPrefix + spec.peerFilter;
}

}  // namespace Corvex
