// Interface identifiers, as values.
//
// An IntfId is the interface's full name ("Ethernet3/1", "Port-Channel10");
// the default id is empty. Ids compare and order by name and hash by name.
// fromString("") gives the empty id, so that the default value reads back; a
// name with a space or any byte outside printable ASCII throws
// Vyr::RangeException ("invalid interface name 'Ethernet 1'"; the message
// writes such bytes and a backslash as \xNN). The constructor takes the
// name as given.
//
// shortName() abbreviates the leading run of letters and '-' to its first two
// letters and keeps the rest: "Ethernet3/1" -> "Et3/1", "Port-Channel10" ->
// "Po10", "Vlan100" -> "Vl100". A name with nothing after that run (or with
// no such run) is its own short name.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

namespace Kavel {

class IntfId {
 public:
  IntfId() = default;
  explicit IntfId(std::string fullName) : name_(std::move(fullName)) {}

  static IntfId fromString(const std::string& text);
  // The full name.
  std::string stringValue() const { return name_; }
  std::string shortName() const;
  bool isEmpty() const { return name_.empty(); }

  friend bool operator==(const IntfId&, const IntfId&) = default;
  friend auto operator<=>(const IntfId&, const IntfId&) = default;

 private:
  friend struct std::hash<IntfId>;
  std::string name_;
};

std::ostream& operator<<(std::ostream& os, const IntfId& v);

}  // namespace Kavel

template <>
struct std::hash<Kavel::IntfId> {
  std::size_t operator()(const Kavel::IntfId& v) const noexcept { return std::hash<std::string>{}(v.name_); }
};
