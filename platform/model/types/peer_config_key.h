// Routing::Bgp::PeerConfigKey: the key of a neighbor or a peer group.
//
// Kinds: 0 the empty key, 1 (peerIpv4) an IPv4 neighbor, 2 (peerIpv6) an IPv6
// neighbor, 3 (peerGroup) a peer group. A neighbor key has an empty name and
// the other family's address zero; a group key has both addresses zero. Keys
// order by kind, then address, then name. Text form: "10.0.0.1",
// "2001:db8::1", "group:NAME", "" for the empty key; fromString reads the
// first three back and raises Vyr::RangeException naming any other text, the
// empty one and "group:" among them (neither names a neighbor or a group).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "kavel/ip.h"
#include "vyr/entity.h"

namespace Routing::Bgp {

// A key kind; compares as its number, and peerIpv6() reads it too.
struct PeerKind {
  uint32_t value;
  constexpr operator uint32_t() const { return value; }  // NOLINT(google-explicit-constructor)
  constexpr uint32_t operator()() const { return value; }
};
inline constexpr PeerKind peerIpv4{1};
inline constexpr PeerKind peerIpv6{2};
inline constexpr PeerKind peerGroup{3};

class PeerConfigKey {
 public:
  PeerConfigKey() = default;
  explicit PeerConfigKey(Kavel::IpAddr addr) : kind_(peerIpv4), ipv4_(addr) {}
  explicit PeerConfigKey(Kavel::Ip6Addr addr) : kind_(peerIpv6), ipv6_(addr) {}
  explicit PeerConfigKey(const Kavel::IpGenAddr& addr);
  static PeerConfigKey peerGroupKey(const Vyr::String8& name);

  uint32_t kind() const noexcept { return kind_; }
  uint32_t type() const noexcept { return kind_; }
  const Vyr::String8& name() const noexcept { return name_; }
  Kavel::IpAddr ipv4Addr() const noexcept { return ipv4_; }
  Kavel::Ip6Addr ipv6Addr() const noexcept { return ipv6_; }
  // The neighbor's address in either family (IPv4 0.0.0.0 for other kinds).
  Kavel::IpGenAddr addr() const;
  bool isPeerGroup() const noexcept { return kind_ == peerGroup; }
  bool isEmpty() const noexcept { return kind_ == 0; }

  static PeerConfigKey fromString(const std::string& text);
  std::string stringValue() const;

  friend bool operator==(const PeerConfigKey&, const PeerConfigKey&) = default;
  friend std::strong_ordering operator<=>(const PeerConfigKey&, const PeerConfigKey&) = default;

 private:
  uint32_t kind_ = 0;
  Kavel::IpAddr ipv4_;
  Kavel::Ip6Addr ipv6_;
  Vyr::String8 name_;
};

std::ostream& operator<<(std::ostream& os, const PeerConfigKey& key);

}  // namespace Routing::Bgp

// Only the part that the key's kind uses: the rest is the same in every key
// of that kind. A neighbor's hash is its address's (IPv4: the address itself).
template <>
struct std::hash<Routing::Bgp::PeerConfigKey> {
  std::size_t operator()(const Routing::Bgp::PeerConfigKey& k) const noexcept {
    switch (k.kind()) {
      case Routing::Bgp::peerIpv4:
        return std::hash<Kavel::IpAddr>{}(k.ipv4Addr());
      case Routing::Bgp::peerIpv6:
        return std::hash<Kavel::Ip6Addr>{}(k.ipv6Addr());
      case Routing::Bgp::peerGroup:
        return std::hash<std::string>{}(k.name());
      default:
        return 0;
    }
  }
};
