// Text forms of attribute values, for reflection and the host.
//
// ValueTraits<T>::parse(text) returns the value or throws RangeException with a
// message that names the text; ValueTraits<T>::format(value) gives the text
// form that parse reads back. Covered here: bool ("true"/"false", "1"/"0"),
// integers (decimal, range checked), double, std::string (the text as it is),
// enums (their number; an enum for which vyrEnumValues(T) is declared in its
// namespace takes only the values it lists), and any class with `static T fromString(const
// std::string&)` and `std::string stringValue() const` (the Kavel types and
// model value types).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vyr/exception.h"

namespace Vyr {

// The values of an enum that takes no others: its qualified name, then each
// value's number and name.
struct EnumValues {
  const char* type;
  std::vector<std::pair<std::uint64_t, const char*>> values;
};

namespace detail {
// Throws RangeException naming the values when `number` is not one of them.
void checkEnum(const EnumValues& values, std::uint64_t number, const std::string& text);
std::uint64_t parseUnsigned(const std::string& text, std::uint64_t max);
std::int64_t parseSigned(const std::string& text, std::int64_t min, std::int64_t max);
double parseDouble(const std::string& text);
bool parseBool(const std::string& text);
std::string formatDouble(double v);
}  // namespace detail

template <class T, class = void>
struct ValueTraits {
  static T parse(const std::string& text) { return T::fromString(text); }
  static std::string format(const T& v) { return v.stringValue(); }
};

template <>
struct ValueTraits<bool> {
  static bool parse(const std::string& text) { return detail::parseBool(text); }
  static std::string format(bool v) { return v ? "true" : "false"; }
};

template <>
struct ValueTraits<std::string> {
  static std::string parse(const std::string& text) { return text; }
  static std::string format(const std::string& v) { return v; }
};

template <>
struct ValueTraits<double> {
  static double parse(const std::string& text) { return detail::parseDouble(text); }
  static std::string format(double v) { return detail::formatDouble(v); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T parse(const std::string& text) {
    if constexpr (std::is_unsigned_v<T>)
      return static_cast<T>(detail::parseUnsigned(text, std::numeric_limits<T>::max()));
    else
      return static_cast<T>(detail::parseSigned(text,
                                                static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                                static_cast<std::int64_t>(std::numeric_limits<T>::max())));
  }
  static std::string format(T v) { return std::to_string(v); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static T parse(const std::string& text) {
    const U number = ValueTraits<U>::parse(text);
    if constexpr (requires(T v) { vyrEnumValues(v); })
      detail::checkEnum(vyrEnumValues(T{}), static_cast<std::uint64_t>(number), text);
    return static_cast<T>(number);
  }
  static std::string format(T v) { return std::to_string(static_cast<U>(v)); }
};

}  // namespace Vyr
