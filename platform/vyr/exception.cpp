/*
 * Prepares text for exception messages, escaping control bytes and giving pointers a text form.
 */
#include "vyr/exception.h"

#include <cstdio>

namespace Vyr {

void throwNameInUseException(const std::string& text) { throw NameInUseException(text); }

std::string valueToStrepOfRawPtr(const void* p) {
  // What %p prints for null differs between C libraries, so null gets a fixed text.
  if (!p) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

std::string shownText(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // Byte 0x1b becomes \x1b. With a signed char, bytes from 0x80 up would compare below 0x20 and
    // be escaped too.
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace Vyr
