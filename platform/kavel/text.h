// Outside text as it appears in the Kavel types' error messages.
//
// invalidText("IPv4 address", "1.2.3.256") is a Vyr::RangeException saying
// "invalid IPv4 address '1.2.3.256'". A backslash and bytes outside printable
// ASCII are written as \xNN, so that a message never carries a line break or
// a terminal control into a trace or a log, and reads back unambiguously.
#pragma once

#include <string>

#include "vyr/exception.h"

namespace Kavel::detail {

std::string quotedText(const std::string& text);

inline Vyr::RangeException invalidText(const std::string& what, const std::string& text) {
  return Vyr::RangeException("invalid " + what + " " + quotedText(text));
}

}  // namespace Kavel::detail
