/*
 * Checks interface names read from text and shortens them for display.
 */
#include "kavel/intf.h"

#include <ostream>

#include "kavel/text.h"

namespace Kavel {

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

IntfId IntfId::fromString(const std::string& text) {
  for (char c : text) {
    // Bytes above 0x7f are refused whether char is signed (negative, so below the blank) or
    // unsigned (above '~').
    if (c <= ' ' || c > '~')
      throw detail::invalidText("interface name", text,
                                "printable characters without blanks, as Ethernet3/1");
  }
  return IntfId(text);
}

std::string IntfId::shortName() const {
  size_t end = 0;
  while (end < name_.size() && (isLetter(name_[end]) || name_[end] == '-')) ++end;
  if (end == 0 || end == name_.size()) return name_;
  std::string out;
  // Hyphens are passed over without counting, so "a-bc7" becomes "ab7".
  for (size_t i = 0; i < end && out.size() < 2; ++i) {
    if (isLetter(name_[i])) out += name_[i];
  }
  return out + name_.substr(end);
}

std::ostream& operator<<(std::ostream& os, const IntfId& v) { return os << v.stringValue(); }

}  // namespace Kavel
