/*
 * Puts text in single quotes for error messages, a tab coming out as \x09.
 */
#include "kavel/text.h"

namespace Kavel::detail {

std::string quotedText(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "'";
  for (char c : text) {
    // Unsigned, since a negative char would index hex out of bounds.
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7e || c == '\\') {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0xf];
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace Kavel::detail
