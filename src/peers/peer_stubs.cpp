// Placeholders of the peer-set logic until it is written.
#include "peers/peer_reactors.h"
#include "root/trace.h"

namespace Corvex {

using Sm = BgpConfigSm;

// 0 is the value the declaration assigns to a peer filter, so a caller comparing against 0 sees no
// admitted AS for either kind of specifier.
uint32_t getAsFromPeerSpec(const Routing::Bgp::PeerSpecifier&) { return 0; }
// An empty string, which the declaration assigns to a specifier with an AS. Together with the 0
// above, a caller gets neither an AS nor a filter name.
Vyr::String8 getPeerFilterFromPeerSpec(const Routing::Bgp::PeerSpecifier&) { return {}; }

// Stores the link and does nothing else: oldPeerGroupAttr_ is untouched, so after setting a null
// group on an attached neighbor waitingForUndefinedGroup() turns true.
void Sm::VyrNeighborAsConfig::peerGroupConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& group) {
  peerGroupConfig_ = group;
}
void Sm::VyrNeighborAsConfig::handleAsNumber() {}
void Sm::VyrNeighborAsConfig::handlePeerGroup() {}
void Sm::VyrNeighborAsConfig::handlePeerGroupConfig() {}
void Sm::VyrNeighborAsConfig::handleInitialized() {}
void Sm::VyrNeighborAsConfig::deletePeer() {}
// The qualified call goes straight to the base. An unqualified notifierIs(n) would dispatch back
// to this override and recurse without end.
void Sm::VyrNeighborAsConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& n) {
  Reactor::notifierIs(n);
}
void Sm::VyrNeighborAsConfig::onAsNumber() {}
void Sm::VyrNeighborAsConfig::onAsNumberPresent() {}
void Sm::VyrNeighborAsConfig::onPeerGroupAttr() {}

// Runs no handler. The member map is released by its own destructor, which drops the references it
// holds to the member objects.
Sm::VyrDefaultNeighborAsConfig::~VyrDefaultNeighborAsConfig() = default;
// Null for each key, so callers must take null as "not a member" before using the result.
Vyr::Ptr<const Routing::Bgp::PeerConfig> Sm::VyrDefaultNeighborAsConfig::peerGroupPeer(
    const Routing::Bgp::PeerConfigKey&) const {
  return nullptr;
}
// Adds nothing to peerGroupPeer_ and returns null, so the result has to be checked before it is
// dereferenced.
Vyr::Ptr<Sm::VyrDefaultNeighborAsConfig::VyrPeerGroupPeer> Sm::VyrDefaultNeighborAsConfig::newPeerGroupPeer(
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>&) {
  return nullptr;
}
void Sm::VyrDefaultNeighborAsConfig::peerGroupPeerIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>&) {}
Vyr::Ptr<const Routing::Bgp::PeerConfig> Sm::VyrDefaultNeighborAsConfig::peerGroupPeerDel(
    const Routing::Bgp::PeerConfigKey&) {
  return nullptr;
}
// The iterator is neither dereferenced nor erased, so it stays valid after the call, and null says
// that nothing was taken out.
Vyr::Ptr<const Routing::Bgp::PeerConfig> Sm::VyrDefaultNeighborAsConfig::peerGroupPeerDel(
    PeerGroupPeerColl::const_iterator) {
  return nullptr;
}
void Sm::VyrDefaultNeighborAsConfig::peerGroupPeerDelAll() {}
void Sm::VyrDefaultNeighborAsConfig::handleInitialized() {}
void Sm::VyrDefaultNeighborAsConfig::handlePeerGroupAsNumber() {}
void Sm::VyrDefaultNeighborAsConfig::deletePeerGroup() {}
void Sm::VyrDefaultNeighborAsConfig::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& n) {
  Reactor::notifierIs(n);
}
void Sm::VyrDefaultNeighborAsConfig::onAsNumber() {}
void Sm::VyrDefaultNeighborAsConfig::onAsNumberPresent() {}

Sm::VyrListenRange::~VyrListenRange() = default;
// 0 means that the prefix has no allow-list entry, so 0 can't serve as a real sequence number.
uint32_t Sm::VyrListenRange::prefixToSeqno(const Kavel::IpGenPrefix&) const { return 0; }
void Sm::VyrListenRange::prefixToSeqnoIs(const Kavel::IpGenPrefix&, uint32_t) {}
void Sm::VyrListenRange::prefixToSeqnoDel(const Kavel::IpGenPrefix&) {}
void Sm::VyrListenRange::prefixToSeqnoDelAll() {}
void Sm::VyrListenRange::handleInitialized() {}
void Sm::VyrListenRange::handleListenRangePrefix() {}
void Sm::VyrListenRange::handleListenRangePrefix(const Kavel::IpGenPrefix&) {}
void Sm::VyrListenRange::deleteListenRange() {}
// Binding is left to the base. This override itself replays no prefixes and leaves prefixToSeqno_
// and prefixCounter_ as they were.
void Sm::VyrListenRange::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& n) { Reactor::notifierIs(n); }
void Sm::VyrListenRange::onPrefixList(const Kavel::IpGenPrefix&) {}
void Sm::VyrListenRange::onPrefixListvyrImmediate() {}

// This and the daemon calls below return nothing, so a caller can't learn from them whether an
// object was created, pushed or removed.
void Sm::doCreateStandardAcl(const Vyr::String8&) {}
void Sm::doDeleteStandardAcl(const Vyr::String8&) {}
void Sm::doPushStandardAclEntry(const Vyr::String8&, const Kavel::IpGenPrefix&, bool, uint32_t) {}
void Sm::doCreatePeerGroup(const Vyr::String8&) {}
void Sm::doDeletePeerGroup(const Vyr::String8&) {}
void Sm::doPushPeerGroupNetworkListEntry(const Vyr::String8&, const Kavel::IpGenPrefix&, uint32_t,
                                         const Vyr::String8&, bool) {}
void Sm::doPushRemovePrivateAs(const Routing::Bgp::PeerConfigKey&,
                               const Vyr::Ptr<const Routing::Bgp::PeerConfig>&, uint32_t,
                               const Vyr::String8&) {}
void Sm::doPushForceUpdateSrcAddr(const Routing::Bgp::PeerConfigKey&,
                                  const Vyr::Ptr<const Routing::Bgp::PeerConfig>&, const Vyr::String8&) {}

}  // namespace Corvex
