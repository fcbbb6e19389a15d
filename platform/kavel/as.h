// Autonomous system numbers, as values.
//
// An AutonomousSystem is a 32-bit number; 0 (the default) means none. It
// converts implicitly from uint32_t, orders and hashes by value, and is
// written in decimal ("65000"). fromString reads decimal 0..4294967295 or
// the dotted form "X.Y" (X, Y in 0..65535) meaning X*65536+Y, so "1.10" is
// 65546; digits only, no sign, spaces or leading zeros. Other text throws
// Vyr::RangeException ("invalid AS number 'x'"; a backslash and bytes outside
// printable ASCII written as \xNN).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace Kavel {

class AutonomousSystem {
 public:
  constexpr AutonomousSystem() = default;
  constexpr AutonomousSystem(uint32_t value) : value_(value) {}

  static AutonomousSystem fromString(const std::string& text);
  std::string stringValue() const { return std::to_string(value_); }
  constexpr uint32_t value() const { return value_; }

  friend constexpr bool operator==(const AutonomousSystem&, const AutonomousSystem&) = default;
  friend constexpr auto operator<=>(const AutonomousSystem&, const AutonomousSystem&) = default;

 private:
  uint32_t value_ = 0;
};

std::ostream& operator<<(std::ostream& os, const AutonomousSystem& v);

}  // namespace Kavel

template <>
struct std::hash<Kavel::AutonomousSystem> {
  std::size_t operator()(const Kavel::AutonomousSystem& v) const noexcept {
    return std::hash<uint32_t>{}(v.value());
  }
};
