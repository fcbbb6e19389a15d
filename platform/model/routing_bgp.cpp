// Hand-written members of the Routing::Bgp model types.
#include "model/routing_bgp.h"

namespace Routing::Bgp {

bool BgpMd5Password::revealed_ = false;

bool PeerConfig::isPeerGroup() const { return key().isPeerGroup(); }

// A group is never its own kind of peer: it answers false even with peerGroupAttr set.
bool PeerConfig::isPeerGroupPeer() const { return !isPeerGroup() && peerGroupAttr() != nullptr; }

void TtlSecAclSeqNum::nextSeqForPeerInc(uint32_t by) { nextSeqForPeerIs(nextSeqForPeer() + by); }

void TtlSecAclSeqNum::nextSeqForListenRangeDec(uint32_t by) {
  nextSeqForListenRangeIs(nextSeqForListenRange() - by);
}

// Every type but ipv6 takes the "-ip-" form, so a VRF named "red" gives "bgp-ttl-security-ip-red".
Vyr::Name TtlSecAclName::getName(Acl::AclType aclType, const L3::VrfName& vrfName) {
  return std::string(aclType == Acl::AclType::ipv6 ? "bgp-ttl-security-ipv6-" : "bgp-ttl-security-ip-") +
         vrfName.name();
}

}  // namespace Routing::Bgp
