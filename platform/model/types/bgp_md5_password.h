// Routing::Bgp::BgpMd5Password: a neighbor's session password.
//
// text() is the password for the daemon. The text form (stringValue and the
// stream operator) does not show it: it reads "<set>" for a password and ""
// for none, so reflection, change reports and traces keep it out of sight,
// unless a host that tests the plug-in's password handling has every
// password's text form show it (revealedIs(true)). fromString takes the
// password itself.
#pragma once

#include <compare>
#include <functional>
#include <ostream>
#include <string>

#include "vyr/entity.h"

namespace Routing::Bgp {

class BgpMd5Password {
 public:
  BgpMd5Password() = default;
  explicit BgpMd5Password(Vyr::String8 text) : text_(std::move(text)) {}

  const Vyr::String8& text() const noexcept { return text_; }
  bool empty() const noexcept { return text_.empty(); }

  static BgpMd5Password fromString(const std::string& text) { return BgpMd5Password(text); }
  std::string stringValue() const { return text_.empty() || revealed_ ? text_ : std::string("<set>"); }

  // Whether the text form shows the password; off unless a host turns it on.
  static bool revealed() noexcept { return revealed_; }
  static void revealedIs(bool on) noexcept { revealed_ = on; }

  friend bool operator==(const BgpMd5Password&, const BgpMd5Password&) = default;
  friend std::strong_ordering operator<=>(const BgpMd5Password&, const BgpMd5Password&) = default;

 private:
  Vyr::String8 text_;
  static bool revealed_;  // defined in model/routing_bgp.cpp, one for the process
};

inline std::ostream& operator<<(std::ostream& os, const BgpMd5Password& v) { return os << v.stringValue(); }

}  // namespace Routing::Bgp

template <>
struct std::hash<Routing::Bgp::BgpMd5Password> {
  std::size_t operator()(const Routing::Bgp::BgpMd5Password& v) const noexcept {
    return std::hash<std::string>{}(v.text());
  }
};
