// What every fuzz target checks of a value parser: a text either reads as a
// value whose text form reads back as the same value and the same text, or
// is refused with a clear error (a Vyr::RangeException with a message that
// is not empty and carries no control byte). Anything else stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vyr/exception.h"

namespace CorvexFuzz {

[[noreturn]] inline void fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// A message fit for a terminal and a log: something to read, no control
// bytes (the offending text is escaped).
inline void checkMessage(const std::string& message) {
  if (message.empty()) fault("empty error message", "");
  for (unsigned char c : message)
    if (c < 0x20 || c == 0x7f) fault("control byte in an error message", message);
}

template <class T>
void checkParser(const std::string& text) {
  T value;
  try {
    value = T::fromString(text);
  } catch (const Vyr::RangeException& e) {
    checkMessage(e.what());
    return;
  }
  const std::string shown = value.stringValue();
  T again;
  try {
    again = T::fromString(shown);
  } catch (const Vyr::RangeException& e) {
    fault("a value's own text does not read back", shown + ": " + e.what());
  }
  if (!(again == value) || again.stringValue() != shown)
    fault("the text form does not read back the same", shown);
}

inline std::string textOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace CorvexFuzz
