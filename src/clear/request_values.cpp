/*
 * Turns a clear request into the tagged values of its query, pushing the peer first and then a
 * value for each flag that is set.
 */
#include "clear/request_values.h"

#include "core/nuv_tags.h"

namespace Corvex {

namespace {

namespace Tag = Nuv::ClearRequest;

void pushPeer(Rib::NuvValueTagArray& values, const Routing::Bgp::PeerConfigKey& key) {
  switch (key.kind()) {
    case Routing::Bgp::peerIpv4:
      if (!key.ipv4Addr().isZero()) values.doPushIpAddr(Tag::peerIpv4, key.ipv4Addr());
      break;
    case Routing::Bgp::peerIpv6:
      if (!key.ipv6Addr().isZero()) values.doPushIp6Addr(Tag::peerIpv6, key.ipv6Addr());
      break;
    case Routing::Bgp::peerGroup:
      if (!key.name().empty()) values.doPushString(Tag::peerGroupName, key.name());
      break;
    default:
      break;
  }
}

// Every selector gets a value; those without a case of their own share the default.
uint32_t tag3Value(uint32_t selector) {
  switch (selector) {
    case Tag::tag3Selector1:
      return Tag::tag3OfSelector1;
    case Tag::tag3Selector2:
      return Tag::tag3OfSelector2;
    default:
      return Tag::tag3OfOtherSelector;
  }
}

}  // namespace

Vyr::Ptr<Rib::NuvValueTagArray> clearRequestValues(const Routing::Bgp::BgpPeerClearRequest& request) {
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  pushPeer(*values, request.peerKey);
  if (request.tag3Flag) values->doPushU32(Tag::tag3, tag3Value(request.tag3Selector));
  if (request.tag4Flag) {
    // Depends on the key's kind alone: an IPv6 key with a zero address pushes no peer but still
    // gets the IPv6 value here.
    const bool ipv6 = request.peerKey.kind() == Routing::Bgp::peerIpv6;
    values->doPushU32(Tag::tag4, ipv6 ? Tag::tag4OfIpv6Peer : Tag::tag4OfOtherPeer);
  }
  // A flag that is not set leaves its tag out; false is never pushed.
  if (request.tag5Flag) values->doPushFlag(Tag::tag5, true);
  if (request.tag6Flag) values->doPushFlag(Tag::tag6, true);
  return values;
}

}  // namespace Corvex
