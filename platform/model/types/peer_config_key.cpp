/*
 * Builds peer keys from an address, a group name or a text, and writes them back as text. Reading
 * tests for the group prefix first, then takes a colon as the sign of IPv6 and hands all other
 * text to the IPv4 parser. Writing goes by the kind alone.
 */
#include "model/types/peer_config_key.h"

#include "vyr/exception.h"

namespace Routing::Bgp {

namespace {
const std::string groupPrefix = "group:";
}

PeerConfigKey::PeerConfigKey(const Kavel::IpGenAddr& addr) {
  if (addr.isV6()) {
    kind_ = peerIpv6;
    ipv6_ = addr.v6Addr();
  } else {
    kind_ = peerIpv4;
    ipv4_ = addr.v4Addr();
  }
}

PeerConfigKey PeerConfigKey::peerGroupKey(const Vyr::String8& name) {
  PeerConfigKey k;
  // Both addresses keep their defaults, so two keys made for one group name compare equal.
  k.kind_ = peerGroup;
  k.name_ = name;
  return k;
}

Kavel::IpGenAddr PeerConfigKey::addr() const {
  if (kind_ == peerIpv6) return ipv6_;
  return ipv4_;
}

PeerConfigKey PeerConfigKey::fromString(const std::string& text) {
  // The empty key names no neighbor and no group: no text reads as it.
  if (text.empty()) throw Vyr::RangeException("invalid peer key '': neither an address nor group:NAME");
  // Tested before the colon below: "group:A" holds a colon too and would otherwise go to the IPv6
  // parser.
  if (text.compare(0, groupPrefix.size(), groupPrefix) == 0) {
    if (text.size() == groupPrefix.size()) throw Vyr::RangeException("invalid peer key '" + text + "'");
    return peerGroupKey(text.substr(groupPrefix.size()));
  }
  if (text.find(':') != std::string::npos) return PeerConfigKey(Kavel::Ip6Addr::fromString(text));
  return PeerConfigKey(Kavel::IpAddr::fromString(text));
}

std::string PeerConfigKey::stringValue() const {
  switch (kind_) {
    case peerIpv4:
      return ipv4_.stringValue();
    case peerIpv6:
      return ipv6_.stringValue();
    case peerGroup:
      return groupPrefix + name_;
    default:
      return std::string();
  }
}

std::ostream& operator<<(std::ostream& os, const PeerConfigKey& key) { return os << key.stringValue(); }

}  // namespace Routing::Bgp
