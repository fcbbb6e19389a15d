// Routing::Bgp::BgpMd5Password: a neighbor's session password.
//
// text() is the password for the daemon. The text form (stringValue and the
// stream operator) never shows it: it reads "<set>" for a password and "" for
// none, so reflection, change reports and traces keep it out of sight.
// fromString takes the password itself.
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
  std::string stringValue() const { return text_.empty() ? std::string() : std::string("<set>"); }

  friend bool operator==(const BgpMd5Password&, const BgpMd5Password&) = default;
  friend std::strong_ordering operator<=>(const BgpMd5Password&, const BgpMd5Password&) = default;

 private:
  Vyr::String8 text_;
};

inline std::ostream& operator<<(std::ostream& os, const BgpMd5Password& v) { return os << v.stringValue(); }

}  // namespace Routing::Bgp

template <>
struct std::hash<Routing::Bgp::BgpMd5Password> {
  std::size_t operator()(const Routing::Bgp::BgpMd5Password& v) const noexcept {
    return std::hash<std::string>{}(v.text());
  }
};
