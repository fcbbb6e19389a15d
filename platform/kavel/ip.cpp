/*
 * Converts IPv4 and IPv6 addresses, prefixes and addresses with a mask between text and values.
 * The local parsers return nullopt for malformed text, and the fromString of each concrete type
 * turns that into an exception naming the expected form. The generic types pick a family by
 * looking for a colon and then delegate. Prefix constructors clear the bits beyond the length,
 * while the types with a mask keep them. Lengths are checked in the constructors too, so values
 * built without text obey the same limits.
 */
#include "kavel/ip.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "kavel/text.h"
#include "vyr/exception.h"

namespace Kavel {

namespace {

// Since this never returns, callers can dereference their optional right after the failed-parse
// check.
[[noreturn]] void fail(const char* what, const std::string& text, const char* form) {
  throw detail::invalidText(what, text, form);
}

// What each type takes, for its error message.
const char* const v4Form = "four numbers 0 to 255 joined by '.', as 10.0.0.1";
const char* const v6Form = "hexadecimal groups joined by ':', as 2001:db8::1";
const char* const v4PrefixForm = "an IPv4 address, '/' and a length 0 to 32, as 10.0.0.0/8";
const char* const v6PrefixForm = "an IPv6 address, '/' and a length 0 to 128, as 2001:db8::/32";
const char* const v4MaskForm = "an IPv4 address, '/' and a length 0 to 32, as 10.0.0.1/24";
const char* const v6MaskForm = "an IPv6 address, '/' and a length 0 to 128, as 2001:db8::1/64";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is not a hex digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal without sign or leading zeros, at most `max`.
std::optional<uint32_t> parseDecimal(std::string_view s, uint32_t max) {
  // With at most ten digits the 64-bit sum cannot overflow, so comparing with `max` before
  // narrowing is exact.
  if (s.empty() || s.size() > 10) return std::nullopt;
  if (s.size() > 1 && s[0] == '0') return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (!isDigit(c)) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return std::nullopt;
  return static_cast<uint32_t>(v);
}

std::optional<uint32_t> parseV4(std::string_view s) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    size_t dot = s.find('.');
    // The first three numbers must be followed by a dot and the fourth must not, so "1.2.3" and
    // "1.2.3.4.5" both fail.
    if ((i < 3) != (dot != std::string_view::npos)) return std::nullopt;
    std::optional<uint32_t> octet = parseDecimal(s.substr(0, dot), 255);
    if (!octet) return std::nullopt;
    v = (v << 8) | *octet;
    s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  }
  return v;
}

// Colon-separated groups of 1..4 hex digits, appended to `out`. The last
// group may be a dotted IPv4 address when `tailAllowed`. An empty `s` is no
// groups.
bool parseGroups(std::string_view s, bool tailAllowed, std::array<uint16_t, 8>& out, size_t& count) {
  if (s.empty()) return true;
  for (;;) {
    size_t colon = s.find(':');
    std::string_view group = s.substr(0, colon);
    bool last = colon == std::string_view::npos;
    if (last && tailAllowed && group.find('.') != std::string_view::npos) {
      std::optional<uint32_t> v4 = parseV4(group);
      if (!v4 || count + 2 > out.size()) return false;
      out[count++] = static_cast<uint16_t>(*v4 >> 16);
      out[count++] = static_cast<uint16_t>(*v4 & 0xffff);
      return true;
    }
    // An empty group means a stray colon, as in "1:" or ":1". The limit of four digits keeps the
    // value within 16 bits, and the count check stops a ninth group from being written past the
    // array.
    if (group.empty() || group.size() > 4 || count == out.size()) return false;
    uint16_t g = 0;
    for (char c : group) {
      int d = hexDigit(c);
      if (d < 0) return false;
      g = static_cast<uint16_t>((g << 4) | d);
    }
    out[count++] = g;
    if (last) return true;
    s = s.substr(colon + 1);
  }
}

std::optional<Ip6Addr::Bytes> parseV6(std::string_view s) {
  // `head` takes the groups before "::" and `tail` those after it; without "::" everything goes to
  // `head`.
  std::array<uint16_t, 8> head{}, tail{};
  size_t nHead = 0, nTail = 0;
  size_t gap = s.find("::");
  if (gap == std::string_view::npos) {
    if (!parseGroups(s, true, head, nHead) || nHead != 8) return std::nullopt;
  } else {
    // Searching from one character further on also catches the overlapping pair in ":::".
    if (s.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
    std::string_view after = s.substr(gap + 2);
    // "::" stands for at least one zero group; a dotted tail only ends the text.
    if (!parseGroups(s.substr(0, gap), false, head, nHead) || !parseGroups(after, true, tail, nTail) ||
        nHead + nTail > 7)
      return std::nullopt;
  }
  std::array<uint16_t, 8> groups{};
  for (size_t i = 0; i < nHead; ++i) groups[i] = head[i];
  // The tail is aligned to the end and the groups between stay zero: in "2001:db8::1" the single
  // tail group goes to index 7.
  for (size_t i = 0; i < nTail; ++i) groups[8 - nTail + i] = tail[i];
  Ip6Addr::Bytes bytes{};
  for (size_t i = 0; i < 8; ++i) {
    // Each group is stored high byte first.
    bytes[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
    bytes[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xff);
  }
  return bytes;
}

std::string formatV4(uint32_t v) {
  return std::to_string(v >> 24) + '.' + std::to_string((v >> 16) & 0xff) + '.' +
         std::to_string((v >> 8) & 0xff) + '.' + std::to_string(v & 0xff);
}

std::string formatV6(const Ip6Addr::Bytes& b) {
  static const char hex[] = "0123456789abcdef";
  std::array<uint16_t, 8> g{};
  for (size_t i = 0; i < 8; ++i) g[i] = static_cast<uint16_t>((b[2 * i] << 8) | b[2 * i + 1]);

  bool mapped = g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0 && g[4] == 0 && g[5] == 0xffff;
  if (mapped) return "::ffff:" + formatV4((uint32_t{g[6]} << 16) | g[7]);

  // Longest run of zero groups, the first one on a tie; a single zero stays.
  size_t bestStart = 8, bestLen = 1;
  for (size_t i = 0; i < 8;) {
    if (g[i] != 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < 8 && g[j] == 0) ++j;
    // The strict comparison keeps the first of two equal runs, so 2001:db8:0:0:1:0:0:1 is written
    // 2001:db8::1:0:0:1. As bestLen starts at 1, a lone zero group does not qualify, and bestStart
    // then stays at 8, which the loop below never reaches.
    if (j - i > bestLen) {
      bestStart = i;
      bestLen = j - i;
    }
    i = j;
  }

  std::string out;
  for (size_t i = 0; i < 8; ++i) {
    if (i == bestStart) {
      out += "::";
      // Moves to the last zero group of the run; the loop's own increment then steps past it.
      i += bestLen - 1;
      continue;
    }
    // No separator is added at the start or straight after "::", which already ends in a colon.
    if (!out.empty() && out.back() != ':') out += ':';
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int d = (g[i] >> shift) & 0xf;
      // Leading zeros are dropped, but the last digit is written in any case, so a zero group
      // reads "0".
      if (d != 0 || started || shift == 0) {
        out += hex[d];
        started = true;
      }
    }
  }
  return out;
}

// Length 0 is handled apart because shifting a 32-bit value by 32 is undefined. A length of 24
// gives 0xffffff00; the length must not exceed 32.
uint32_t mask4(uint8_t len) { return len == 0 ? 0 : ~uint32_t{0} << (32 - len); }

Ip6Addr::Bytes masked6(const Ip6Addr::Bytes& b, uint8_t len) {
  Ip6Addr::Bytes out{};
  for (size_t i = 0; i < out.size(); ++i) {
    // How many bits of the length are left for this byte. For length 20, bytes 0 and 1 are copied
    // whole, byte 2 has 4 left and keeps its upper half, and the rest stay zero.
    int bits = static_cast<int>(len) - static_cast<int>(8 * i);
    if (bits >= 8)
      out[i] = b[i];
    else if (bits > 0)
      out[i] = static_cast<uint8_t>(b[i] & (0xff << (8 - bits)));
  }
  return out;
}

// Text was already limited by splitLen(), so this matters for lengths handed straight to a
// constructor.
void checkLen(uint8_t len, uint8_t max) {
  if (len > max)
    throw Vyr::RangeException("invalid prefix length " + std::to_string(len) + ": expected 0 to " +
                              std::to_string(max));
}

// Splits "address/len" and parses the length; nullopt when malformed.
struct Split {
  // A view into the text given to splitLen(), valid only as long as that string.
  std::string_view addr;
  uint8_t len;
};
std::optional<Split> splitLen(const std::string& text, uint8_t max) {
  size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  // The text is cut at the first slash, so a second one lands in the length and makes it
  // malformed.
  std::optional<uint32_t> len = parseDecimal(std::string_view(text).substr(slash + 1), max);
  if (!len) return std::nullopt;
  return Split{std::string_view(text).substr(0, slash), static_cast<uint8_t>(*len)};
}

std::optional<std::pair<IpAddr, uint8_t>> parseV4WithLen(const std::string& text) {
  std::optional<Split> s = splitLen(text, 32);
  if (!s) return std::nullopt;
  std::optional<uint32_t> a = parseV4(s->addr);
  if (!a) return std::nullopt;
  // The address is returned as written; clearing the bits beyond the length is left to the prefix
  // constructor, so that the types with a mask can share this parser.
  return std::pair{IpAddr(*a), s->len};
}

std::optional<std::pair<Ip6Addr, uint8_t>> parseV6WithLen(const std::string& text) {
  std::optional<Split> s = splitLen(text, 128);
  if (!s) return std::nullopt;
  std::optional<Ip6Addr::Bytes> a = parseV6(s->addr);
  if (!a) return std::nullopt;
  return std::pair{Ip6Addr(*a), s->len};
}

bool looksV6(const std::string& text) { return text.find(':') != std::string::npos; }

}  // namespace

// IpAddr

IpAddr IpAddr::fromString(const std::string& text) {
  std::optional<uint32_t> v = parseV4(text);
  if (!v) fail("IPv4 address", text, v4Form);
  return IpAddr(*v);
}

std::string IpAddr::stringValue() const { return formatV4(value_); }

// Ip6Addr

Ip6Addr Ip6Addr::fromString(const std::string& text) {
  std::optional<Bytes> b = parseV6(text);
  if (!b) fail("IPv6 address", text, v6Form);
  return Ip6Addr(*b);
}

std::string Ip6Addr::stringValue() const { return formatV6(bytes_); }

bool Ip6Addr::isZero() const { return bytes_ == Bytes{}; }

// Matches fe80::/10: the first byte is fe and the top two bits of the second are 10, so febf::
// passes and fec0:: does not.
bool Ip6Addr::isLinkLocal() const { return bytes_[0] == 0xfe && (bytes_[1] & 0xc0) == 0x80; }

// IpGenAddr

IpGenAddr IpGenAddr::fromString(const std::string& text) {
  if (looksV6(text)) return Ip6Addr::fromString(text);
  return IpAddr::fromString(text);
}

std::string IpGenAddr::stringValue() const { return isV4() ? v4_.stringValue() : v6_.stringValue(); }

// IpPrefix

IpPrefix::IpPrefix(IpAddr addr, uint8_t len) : len_(len) {
  // The check must come before mask4(), whose shift is undefined for a length above 32.
  checkLen(len, 32);
  addr_ = IpAddr(addr.value() & mask4(len));
}

IpPrefix IpPrefix::fromString(const std::string& text) {
  auto p = parseV4WithLen(text);
  if (!p) fail("prefix", text, v4PrefixForm);
  return IpPrefix(p->first, p->second);
}

std::string IpPrefix::stringValue() const { return addr_.stringValue() + '/' + std::to_string(len_); }

IpAddr IpPrefix::mask() const { return IpAddr(mask4(len_)); }

// Ip6Prefix

Ip6Prefix::Ip6Prefix(Ip6Addr addr, uint8_t len) : len_(len) {
  checkLen(len, 128);
  // 2001:db8::1 with length 32 is stored as 2001:db8::.
  addr_ = Ip6Addr(masked6(addr.bytes(), len));
}

Ip6Prefix Ip6Prefix::fromString(const std::string& text) {
  auto p = parseV6WithLen(text);
  if (!p) fail("prefix", text, v6PrefixForm);
  return Ip6Prefix(p->first, p->second);
}

std::string Ip6Prefix::stringValue() const { return addr_.stringValue() + '/' + std::to_string(len_); }

// IpGenPrefix

IpGenPrefix IpGenPrefix::fromString(const std::string& text) {
  if (looksV6(text)) return Ip6Prefix::fromString(text);
  return IpPrefix::fromString(text);
}

std::string IpGenPrefix::stringValue() const { return isV4() ? v4_.stringValue() : v6_.stringValue(); }

IpGenAddr IpGenPrefix::addr() const {
  if (isV4()) return v4_.addr();
  return v6_.addr();
}

// IpAddrWithMask

IpAddrWithMask::IpAddrWithMask(IpAddr addr, uint8_t len) : addr_(addr), len_(len) { checkLen(len, 32); }

IpAddrWithMask IpAddrWithMask::fromString(const std::string& text) {
  auto p = parseV4WithLen(text);
  if (!p) fail("address with mask", text, v4MaskForm);
  return IpAddrWithMask(p->first, p->second);
}

std::string IpAddrWithMask::stringValue() const { return addr_.stringValue() + '/' + std::to_string(len_); }

// Ip6AddrWithMask

Ip6AddrWithMask::Ip6AddrWithMask(Ip6Addr addr, uint8_t len) : addr_(addr), len_(len) { checkLen(len, 128); }

Ip6AddrWithMask Ip6AddrWithMask::fromString(const std::string& text) {
  auto p = parseV6WithLen(text);
  if (!p) fail("address with mask", text, v6MaskForm);
  return Ip6AddrWithMask(p->first, p->second);
}

std::string Ip6AddrWithMask::stringValue() const { return addr_.stringValue() + '/' + std::to_string(len_); }

// IpGenAddrWithMask

IpGenAddrWithMask IpGenAddrWithMask::fromString(const std::string& text) {
  // Empty text gives the default value here, while the other fromString functions refuse it.
  if (text.empty()) return IpGenAddrWithMask();
  if (looksV6(text)) return Ip6AddrWithMask::fromString(text);
  return IpAddrWithMask::fromString(text);
}

std::string IpGenAddrWithMask::stringValue() const {
  switch (af_) {
    case ipv4:
      return v4_.stringValue();
    case ipv6:
      return v6_.stringValue();
    // A value of neither family is written as empty text.
    default:
      return "";
  }
}

IpGenAddr IpGenAddrWithMask::addr() const {
  if (isV6()) return v6_.addr();
  // Anything that is not IPv6 ends here, including a value of neither family.
  return v4_.addr();
}

// Printing

std::ostream& operator<<(std::ostream& os, const IpAddr& v) { return os << v.stringValue(); }
// Streaming writes the same text as stringValue(), here and in the operators below.
std::ostream& operator<<(std::ostream& os, const Ip6Addr& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const IpGenAddr& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const IpPrefix& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const Ip6Prefix& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const IpGenPrefix& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const IpAddrWithMask& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const Ip6AddrWithMask& v) { return os << v.stringValue(); }
std::ostream& operator<<(std::ostream& os, const IpGenAddrWithMask& v) { return os << v.stringValue(); }

}  // namespace Kavel
