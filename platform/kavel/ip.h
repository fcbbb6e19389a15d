// IP addresses, prefixes and addresses with a mask length, as values.
//
// Every type is a small copyable value with a total order (operator<=>), a
// std::hash specialisation (they are map keys), stringValue() and
// fromString(). fromString reads exactly what stringValue writes, plus the
// other standard spellings; text that does not convert throws
// Vyr::RangeException naming the text, e.g. "invalid IPv4 address '1.2.3.256'"
// (a backslash and bytes outside printable ASCII written as \xNN).
//
// - IPv4 text is a dotted quad of decimal octets 0..255 without sign, spaces
//   or leading zeros ("010.0.0.1" is refused: it reads as octal elsewhere).
// - IPv6 text is any RFC 4291 form ("::", upper or lower case hex, a dotted
//   IPv4 tail as in "::ffff:10.0.0.1"); no zone ("%eth0"), no brackets.
//   stringValue() writes RFC 5952: lower case, no leading zeros, the longest
//   run of two or more zero groups (the first of equal runs) as "::", and
//   IPv4-mapped addresses (::ffff:0:0/96) with a dotted tail.
// - A length is "/" plus decimal without leading zeros, 0..32 or 0..128.
//   Constructing a prefix or address with mask with a longer length throws
//   Vyr::RangeException.
// - Prefixes keep only the network bits ("10.1.2.3/8" is 10.0.0.0/8); an
//   address with mask keeps the host bits ("10.1.2.3/8" stays so).
// - The Gen types hold either family and choose it from the text (a ':'
//   means IPv6). They order IPv4 before IPv6. Asking a Gen value for the
//   other family's part gives that family's zero value.
// - A default IpGenAddr is IPv4 0.0.0.0, a default IpGenPrefix 0.0.0.0/0; a
//   default IpGenAddrWithMask is unset (family ipunknown), written as "" and
//   read back from "", and orders before every set value.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>

namespace Kavel {

enum AddressFamily : uint8_t { ipunknown = 0, ipv4 = 1, ipv6 = 2 };

class IpAddr {
 public:
  constexpr IpAddr() = default;
  constexpr explicit IpAddr(uint32_t hostOrder) : value_(hostOrder) {}

  static IpAddr fromString(const std::string& text);
  std::string stringValue() const;

  // Host order: the first octet is the most significant byte.
  constexpr uint32_t value() const { return value_; }
  constexpr bool isZero() const { return value_ == 0; }

  friend constexpr bool operator==(const IpAddr&, const IpAddr&) = default;
  friend constexpr auto operator<=>(const IpAddr&, const IpAddr&) = default;

 private:
  uint32_t value_ = 0;
};

class Ip6Addr {
 public:
  using Bytes = std::array<uint8_t, 16>;

  constexpr Ip6Addr() = default;
  constexpr explicit Ip6Addr(const Bytes& bytes) : bytes_(bytes) {}

  static Ip6Addr fromString(const std::string& text);
  std::string stringValue() const;

  // Network order.
  constexpr const Bytes& bytes() const { return bytes_; }
  bool isZero() const;
  // fe80::/10
  bool isLinkLocal() const;

  friend constexpr bool operator==(const Ip6Addr&, const Ip6Addr&) = default;
  friend constexpr auto operator<=>(const Ip6Addr&, const Ip6Addr&) = default;

 private:
  Bytes bytes_{};
};

class IpGenAddr {
 public:
  IpGenAddr() = default;
  IpGenAddr(IpAddr a) : af_(ipv4), v4_(a) {}
  IpGenAddr(Ip6Addr a) : af_(ipv6), v6_(a) {}

  static IpGenAddr fromString(const std::string& text);
  std::string stringValue() const;

  AddressFamily af() const { return af_; }
  bool isV4() const { return af_ == ipv4; }
  bool isV6() const { return af_ == ipv6; }
  IpAddr v4Addr() const { return v4_; }
  Ip6Addr v6Addr() const { return v6_; }
  bool isZero() const { return isV4() ? v4_.isZero() : v6_.isZero(); }

  // The part of the other family is always zero, so member order gives
  // family first, then address.
  friend bool operator==(const IpGenAddr&, const IpGenAddr&) = default;
  friend auto operator<=>(const IpGenAddr&, const IpGenAddr&) = default;

 private:
  AddressFamily af_ = ipv4;
  IpAddr v4_;
  Ip6Addr v6_;
};

class IpPrefix {
 public:
  IpPrefix() = default;
  // The address is masked to its first `len` bits; len > 32 throws.
  IpPrefix(IpAddr addr, uint8_t len);

  static IpPrefix fromString(const std::string& text);
  std::string stringValue() const;

  IpAddr addr() const { return addr_; }
  uint8_t len() const { return len_; }
  // `len` leading ones, e.g. 255.0.0.0 for /8.
  IpAddr mask() const;

  friend bool operator==(const IpPrefix&, const IpPrefix&) = default;
  friend auto operator<=>(const IpPrefix&, const IpPrefix&) = default;

 private:
  IpAddr addr_;
  uint8_t len_ = 0;
};

class Ip6Prefix {
 public:
  Ip6Prefix() = default;
  // The address is masked to its first `len` bits; len > 128 throws.
  Ip6Prefix(Ip6Addr addr, uint8_t len);

  static Ip6Prefix fromString(const std::string& text);
  std::string stringValue() const;

  Ip6Addr addr() const { return addr_; }
  uint8_t len() const { return len_; }

  friend bool operator==(const Ip6Prefix&, const Ip6Prefix&) = default;
  friend auto operator<=>(const Ip6Prefix&, const Ip6Prefix&) = default;

 private:
  Ip6Addr addr_;
  uint8_t len_ = 0;
};

class IpGenPrefix {
 public:
  IpGenPrefix() = default;
  IpGenPrefix(const IpPrefix& p) : af_(ipv4), v4_(p) {}
  IpGenPrefix(const Ip6Prefix& p) : af_(ipv6), v6_(p) {}

  static IpGenPrefix fromString(const std::string& text);
  std::string stringValue() const;

  AddressFamily af() const { return af_; }
  bool isV4() const { return af_ == ipv4; }
  bool isV6() const { return af_ == ipv6; }
  IpPrefix v4Prefix() const { return v4_; }
  Ip6Prefix v6Prefix() const { return v6_; }
  IpGenAddr addr() const;
  uint8_t len() const { return isV4() ? v4_.len() : v6_.len(); }

  friend bool operator==(const IpGenPrefix&, const IpGenPrefix&) = default;
  friend auto operator<=>(const IpGenPrefix&, const IpGenPrefix&) = default;

 private:
  AddressFamily af_ = ipv4;
  IpPrefix v4_;
  Ip6Prefix v6_;
};

class IpAddrWithMask {
 public:
  IpAddrWithMask() = default;
  // Host bits are kept; len > 32 throws.
  IpAddrWithMask(IpAddr addr, uint8_t len);

  static IpAddrWithMask fromString(const std::string& text);
  std::string stringValue() const;

  IpAddr addr() const { return addr_; }
  uint8_t len() const { return len_; }

  friend bool operator==(const IpAddrWithMask&, const IpAddrWithMask&) = default;
  friend auto operator<=>(const IpAddrWithMask&, const IpAddrWithMask&) = default;

 private:
  IpAddr addr_;
  uint8_t len_ = 0;
};

class Ip6AddrWithMask {
 public:
  Ip6AddrWithMask() = default;
  // Host bits are kept; len > 128 throws.
  Ip6AddrWithMask(Ip6Addr addr, uint8_t len);

  static Ip6AddrWithMask fromString(const std::string& text);
  std::string stringValue() const;

  Ip6Addr addr() const { return addr_; }
  uint8_t len() const { return len_; }

  friend bool operator==(const Ip6AddrWithMask&, const Ip6AddrWithMask&) = default;
  friend auto operator<=>(const Ip6AddrWithMask&, const Ip6AddrWithMask&) = default;

 private:
  Ip6Addr addr_;
  uint8_t len_ = 0;
};

class IpGenAddrWithMask {
 public:
  IpGenAddrWithMask() = default;
  IpGenAddrWithMask(const IpAddrWithMask& a) : af_(ipv4), v4_(a) {}
  IpGenAddrWithMask(const Ip6AddrWithMask& a) : af_(ipv6), v6_(a) {}

  // "" gives the unset value.
  static IpGenAddrWithMask fromString(const std::string& text);
  std::string stringValue() const;

  AddressFamily af() const { return af_; }
  bool isUnset() const { return af_ == ipunknown; }
  bool isV4() const { return af_ == ipv4; }
  bool isV6() const { return af_ == ipv6; }
  IpAddrWithMask v4() const { return v4_; }
  Ip6AddrWithMask v6() const { return v6_; }
  // IPv4 0.0.0.0 when unset.
  IpGenAddr addr() const;
  // 0 when unset.
  uint8_t len() const { return isV6() ? v6_.len() : v4_.len(); }

  friend bool operator==(const IpGenAddrWithMask&, const IpGenAddrWithMask&) = default;
  friend auto operator<=>(const IpGenAddrWithMask&, const IpGenAddrWithMask&) = default;

 private:
  AddressFamily af_ = ipunknown;
  IpAddrWithMask v4_;
  Ip6AddrWithMask v6_;
};

// The text form, for traces and test output.
std::ostream& operator<<(std::ostream& os, const IpAddr& v);
std::ostream& operator<<(std::ostream& os, const Ip6Addr& v);
std::ostream& operator<<(std::ostream& os, const IpGenAddr& v);
std::ostream& operator<<(std::ostream& os, const IpPrefix& v);
std::ostream& operator<<(std::ostream& os, const Ip6Prefix& v);
std::ostream& operator<<(std::ostream& os, const IpGenPrefix& v);
std::ostream& operator<<(std::ostream& os, const IpAddrWithMask& v);
std::ostream& operator<<(std::ostream& os, const Ip6AddrWithMask& v);
std::ostream& operator<<(std::ostream& os, const IpGenAddrWithMask& v);

namespace detail {
// Mixes `v` into the running hash `seed`.
inline std::size_t hashMix(std::size_t seed, std::size_t v) {
  return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
// The sixteen bytes as two words, mixed.
inline std::size_t hashBytes(const Ip6Addr::Bytes& bytes) {
  static_assert(sizeof(Ip6Addr::Bytes) == 2 * sizeof(uint64_t));
  uint64_t words[2];
  std::memcpy(words, bytes.data(), sizeof words);
  return hashMix(hashMix(0, std::hash<uint64_t>{}(words[0])), std::hash<uint64_t>{}(words[1]));
}
}  // namespace detail

}  // namespace Kavel

template <>
struct std::hash<Kavel::IpAddr> {
  std::size_t operator()(const Kavel::IpAddr& v) const noexcept { return std::hash<uint32_t>{}(v.value()); }
};
template <>
struct std::hash<Kavel::Ip6Addr> {
  std::size_t operator()(const Kavel::Ip6Addr& v) const noexcept {
    return Kavel::detail::hashBytes(v.bytes());
  }
};
template <>
struct std::hash<Kavel::IpGenAddr> {
  std::size_t operator()(const Kavel::IpGenAddr& v) const noexcept {
    return Kavel::detail::hashMix(
        v.af(), v.isV4() ? std::hash<Kavel::IpAddr>{}(v.v4Addr()) : std::hash<Kavel::Ip6Addr>{}(v.v6Addr()));
  }
};
template <>
struct std::hash<Kavel::IpPrefix> {
  std::size_t operator()(const Kavel::IpPrefix& v) const noexcept {
    return Kavel::detail::hashMix(std::hash<Kavel::IpAddr>{}(v.addr()), v.len());
  }
};
template <>
struct std::hash<Kavel::Ip6Prefix> {
  std::size_t operator()(const Kavel::Ip6Prefix& v) const noexcept {
    return Kavel::detail::hashMix(std::hash<Kavel::Ip6Addr>{}(v.addr()), v.len());
  }
};
template <>
struct std::hash<Kavel::IpGenPrefix> {
  std::size_t operator()(const Kavel::IpGenPrefix& v) const noexcept {
    return Kavel::detail::hashMix(v.af(), v.isV4() ? std::hash<Kavel::IpPrefix>{}(v.v4Prefix())
                                                   : std::hash<Kavel::Ip6Prefix>{}(v.v6Prefix()));
  }
};
template <>
struct std::hash<Kavel::IpAddrWithMask> {
  std::size_t operator()(const Kavel::IpAddrWithMask& v) const noexcept {
    return Kavel::detail::hashMix(std::hash<Kavel::IpAddr>{}(v.addr()), v.len());
  }
};
template <>
struct std::hash<Kavel::Ip6AddrWithMask> {
  std::size_t operator()(const Kavel::Ip6AddrWithMask& v) const noexcept {
    return Kavel::detail::hashMix(std::hash<Kavel::Ip6Addr>{}(v.addr()), v.len());
  }
};
template <>
struct std::hash<Kavel::IpGenAddrWithMask> {
  std::size_t operator()(const Kavel::IpGenAddrWithMask& v) const noexcept {
    if (v.isUnset()) return 0;
    return Kavel::detail::hashMix(v.af(), v.isV4() ? std::hash<Kavel::IpAddrWithMask>{}(v.v4())
                                                   : std::hash<Kavel::Ip6AddrWithMask>{}(v.v6()));
  }
};
