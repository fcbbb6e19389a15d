// Outside text as it appears in the Kavel types' error messages.
//
// invalidText("IPv4 address", "1.2.3.256", FORM) is a Vyr::RangeException saying
// "invalid IPv4 address '1.2.3.256': expected ..." with the form the type
// takes. A backslash and bytes outside printable
// ASCII are written as \xNN, so that a message never carries a line break or
// a terminal control into a trace or a log, and reads back unambiguously.
#pragma once

#include <string>

#include "vyr/exception.h"

namespace Kavel::detail {

std::string quotedText(const std::string& text);

// `form` says what the type takes: "four numbers 0 to 255 joined by '.', as 10.0.0.1".
inline Vyr::RangeException invalidText(const std::string& what, const std::string& text,
                                       const std::string& form) {
  return Vyr::RangeException("invalid " + what + " " + quotedText(text) + ": expected " + form);
}

}  // namespace Kavel::detail
