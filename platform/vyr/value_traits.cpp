#include "vyr/value_traits.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "vyr/exception.h"

namespace Vyr::detail {

namespace {

[[noreturn]] void invalid(const char* what, const std::string& text) {
  throw RangeException(std::string("invalid ") + what + " '" + shownText(text) + "'");
}
[[noreturn]] void outOfRange(const std::string& text) {
  throw RangeException("number '" + shownText(text) + "' out of range");
}

// `digits` whole or nothing (no blanks, no '+'); errors name `text`.
template <class T>
T parseWhole(const std::string& digits, const std::string& text) {
  T v{};
  const char* end = digits.data() + digits.size();
  auto [p, ec] = std::from_chars(digits.data(), end, v);
  if (ec == std::errc::result_out_of_range && p == end) outOfRange(text);
  if (ec != std::errc() || p != end || digits.empty()) invalid("number", text);
  return v;
}

}  // namespace

std::uint64_t parseUnsigned(const std::string& text, std::uint64_t max) {
  // A well-formed negative number is out of range rather than invalid.
  const bool negative = !text.empty() && text[0] == '-';
  const std::uint64_t v = parseWhole<std::uint64_t>(negative ? text.substr(1) : text, text);
  if (v > max || (negative && v != 0)) outOfRange(text);
  return v;
}

std::int64_t parseSigned(const std::string& text, std::int64_t min, std::int64_t max) {
  const std::int64_t v = parseWhole<std::int64_t>(text, text);
  if (v < min || v > max) outOfRange(text);
  return v;
}

double parseDouble(const std::string& text) {
  const double v = parseWhole<double>(text, text);
  if (std::isnan(v)) invalid("number", text);
  return v;
}

bool parseBool(const std::string& text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  invalid("boolean", text);
}

std::string formatDouble(double v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

}  // namespace Vyr::detail
