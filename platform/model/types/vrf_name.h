// L3::VrfName: the name of a VRF, at most 100 bytes.
//
// A longer name raises Vyr::RangeException "VrfName::bytes > 100 not allowed".
// The default value is the empty name; "default" names the default VRF. The
// text form is the name itself.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "vyr/entity.h"

namespace L3 {

class VrfName {
 public:
  static constexpr std::size_t maxBytes = 100;

  VrfName() = default;
  VrfName(const Vyr::Name& name);                          // NOLINT(google-explicit-constructor)
  VrfName(const char* name) : VrfName(Vyr::Name(name)) {}  // NOLINT(google-explicit-constructor)

  const Vyr::Name& name() const noexcept { return name_; }
  const char* c_str() const noexcept { return name_.c_str(); }
  bool empty() const noexcept { return name_.empty(); }
  bool isDefault() const noexcept { return name_ == "default"; }

  static VrfName fromString(const std::string& text) { return VrfName(text); }
  const std::string& stringValue() const noexcept { return name_; }

  friend bool operator==(const VrfName&, const VrfName&) = default;
  friend std::strong_ordering operator<=>(const VrfName&, const VrfName&) = default;

 private:
  Vyr::Name name_;
};

inline std::ostream& operator<<(std::ostream& os, const VrfName& v) { return os << v.name(); }

}  // namespace L3

template <>
struct std::hash<L3::VrfName> {
  std::size_t operator()(const L3::VrfName& v) const noexcept { return std::hash<std::string>{}(v.name()); }
};
