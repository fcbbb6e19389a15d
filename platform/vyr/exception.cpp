#include "vyr/exception.h"

#include <cstdio>

namespace Vyr {

void throwNameInUseException(const std::string& text) { throw NameInUseException(text); }

std::string valueToStrepOfRawPtr(const void* p) {
  if (!p) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

}  // namespace Vyr
