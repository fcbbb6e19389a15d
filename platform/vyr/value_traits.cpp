/*
 * Converts text to numbers and booleans, checks enum numbers, and formats doubles. The number
 * parsers share parseWhole, which throws on malformed text but returns false for a number too big
 * for the type, so that each caller can report the range it accepts.
 */
#include "vyr/value_traits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "vyr/exception.h"

namespace Vyr::detail {

namespace {

// Each message says what would have been taken.
[[noreturn]] void invalid(const char* what, const std::string& text, const std::string& expected) {
  throw RangeException(std::string("invalid ") + what + " '" + shownText(text) + "': expected " + expected);
}
// Both bounds share one T, so a literal 0 beside a 64-bit bound needs T named at the call.
template <class T>
[[noreturn]] void outOfRange(const std::string& text, T min, T max) {
  throw RangeException("number '" + shownText(text) + "' out of range: expected " + std::to_string(min) +
                       " to " + std::to_string(max));
}

const char* const wholeNumber = "a whole number in decimal digits";

// `digits` whole or nothing (no blanks, no '+'); errors name `text`. False
// when the number is well formed but too big for T.
template <class T>
bool parseWhole(const std::string& digits, const std::string& text, T& v, const char* expected) {
  const char* end = digits.data() + digits.size();
  auto [p, ec] = std::from_chars(digits.data(), end, v);
  // from_chars reads past all the digits even on overflow, so p tells the cases apart:
  // 99999999999999999999 is too big for 64 bits, while the same digits followed by x are invalid.
  if (ec == std::errc::result_out_of_range && p == end) return false;
  if (ec != std::errc() || p != end || digits.empty()) invalid("number", text, expected);
  return true;
}

}  // namespace

std::uint64_t parseUnsigned(const std::string& text, std::uint64_t max) {
  // A well-formed negative number is out of range rather than invalid.
  const bool negative = !text.empty() && text[0] == '-';
  std::uint64_t v = 0;
  // The sign is stripped before parsing: "-5" gives 5 and is out of range, "-0" is accepted as 0,
  // and "--5" leaves "-5", which from_chars rejects for an unsigned type.
  if (!parseWhole(negative ? text.substr(1) : text, text, v, wholeNumber) || v > max || (negative && v != 0))
    outOfRange<std::uint64_t>(text, 0, max);
  return v;
}

std::int64_t parseSigned(const std::string& text, std::int64_t min, std::int64_t max) {
  std::int64_t v = 0;
  if (!parseWhole(text, text, v, wholeNumber) || v < min || v > max) outOfRange(text, min, max);
  return v;
}

double parseDouble(const std::string& text) {
  const char* const expected = "a decimal number (digits, '.', an exponent, or inf)";
  double v = 0;
  if (!parseWhole(text, text, v, expected))
    throw RangeException("number '" + shownText(text) + "' out of range: expected a magnitude up to " +
                         formatDouble(std::numeric_limits<double>::max()) + ", or inf");
  // from_chars accepts "nan", so it has to be turned away here.
  if (std::isnan(v)) invalid("number", text, expected);
  return v;
}

bool parseBool(const std::string& text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  invalid("boolean", text, "true or false (or 1 or 0)");
}

void checkEnum(const EnumValues& values, std::uint64_t number, const std::string& text) {
  std::string expected;
  for (std::size_t i = 0; i < values.values.size(); ++i) {
    // A match returns at once; the list built so far is used only when no value matches. Three
    // values read as "1 (a), 2 (b) or 3 (c)".
    if (values.values[i].first == number) return;
    if (i > 0) expected += i + 1 == values.values.size() ? " or " : ", ";
    expected += std::to_string(values.values[i].first) + " (" + values.values[i].second + ")";
  }
  throw RangeException("number '" + shownText(text) + "' is not a value of " + values.type + ": expected " +
                       expected);
}

std::string formatDouble(double v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that parses back to the same double, at
  // most 24 characters, so buf is large enough and ec needs no test.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, p);
}

}  // namespace Vyr::detail
