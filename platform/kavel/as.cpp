/*
 * Reads an AS number from plain or dotted decimal text into one 32-bit value, with the same error
 * for both forms.
 */
#include "kavel/as.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "kavel/text.h"

namespace Kavel {

namespace {
// Decimal without sign or leading zeros, at most `max`.
std::optional<uint32_t> parseDecimal(std::string_view s, uint32_t max) {
  // Ten digits are enough for the largest 32-bit number and cannot overflow the 64-bit sum below.
  if (s.empty() || s.size() > 10) return std::nullopt;
  if (s.size() > 1 && s[0] == '0') return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return std::nullopt;
  return static_cast<uint32_t>(v);
}
}  // namespace

AutonomousSystem AutonomousSystem::fromString(const std::string& text) {
  std::string_view s(text);
  size_t dot = s.find('.');
  std::optional<uint32_t> v;
  if (dot == std::string_view::npos) {
    v = parseDecimal(s, UINT32_MAX);
  } else {
    std::optional<uint32_t> high = parseDecimal(s.substr(0, dot), 0xffff);
    // A second dot lands in this part and is refused as a non-digit.
    std::optional<uint32_t> low = parseDecimal(s.substr(dot + 1), 0xffff);
    // "2.5" gives 2 * 65536 + 5 = 131077.
    if (high && low) v = (*high << 16) | *low;
  }
  if (!v)
    throw detail::invalidText("AS number", text,
                              "a number 0 to 4294967295, or HIGH.LOW with each 0 to 65535, as 65001 or 1.10");
  return AutonomousSystem(*v);
}

std::ostream& operator<<(std::ostream& os, const AutonomousSystem& v) { return os << v.value(); }

}  // namespace Kavel
