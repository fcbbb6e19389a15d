/*
 * Checks that text parses into typed values and formats back, and that bad text raises a
 * RangeException with an exact message. A table of rows drives one parameterized test: each row
 * names a type, which run() maps to a roundTrip instance. A separate test proves that formatted
 * doubles lose no bits, which the table's text comparison can't show for computed values.
 */
#include "vyr/value_traits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>

#include "case_names.h"

namespace {

// Has no list of values, so the limit its rows test is that of the underlying byte: "256" fails
// with the range 0 to 255.
enum class Colour : std::uint8_t { red = 1, blue = 2 };

// An enum that takes only the values it lists, as the model's closed enums.
enum class Shade : std::uint32_t { unset = 0, dark = 1, light = 2 };
// The parameter only selects the overload for Shade. The table is static because it is returned by
// reference, and its name and labels appear in the error text for "3".
[[maybe_unused]] const Vyr::EnumValues& vyrEnumValues(Shade) {
  static const Vyr::EnumValues values{"Test::Shade", {{0, "unset"}, {1, "dark"}, {2, "light"}}};
  return values;
}

// One row: a type's parse of `text`, formatted back; or the error text.
struct Case {
  // Must be one of the keys in run()'s map.
  const char* type;
  std::string text;
  std::string expect;  // formatted value, or the exception's text
  bool error;
};

// GoogleTest finds this by argument type and uses it to show a row in its output, in place of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.type << " '" << c.text << "'"; }

template <class T>
std::string roundTrip(const std::string& text) {
  // The result is the canonical form, which may differ from the input: for bool "1" gives "true",
  // and for double "1e300" gives "1e+300".
  return Vyr::ValueTraits<T>::format(Vyr::ValueTraits<T>::parse(text));
}

std::string run(const Case& c) {
  static const std::map<std::string, std::function<std::string(const std::string&)>> byType = {
      {"bool", roundTrip<bool>},          {"u8", roundTrip<std::uint8_t>},
      {"u16", roundTrip<std::uint16_t>},  {"u32", roundTrip<std::uint32_t>},
      {"u64", roundTrip<std::uint64_t>},  {"i8", roundTrip<std::int8_t>},
      {"i64", roundTrip<std::int64_t>},   {"double", roundTrip<double>},
      {"string", roundTrip<std::string>}, {"enum", roundTrip<Colour>},
      {"closed", roundTrip<Shade>},
  };
  // at() throws std::out_of_range for an unknown type name. The test doesn't catch that as a
  // RangeException, so a mistyped row fails even if it expects an error.
  return byType.at(c.type)(c.text);
}

class ValueTraitsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ValueTraitsTest, ParseAndFormat) {
  const Case& c = GetParam();
  // The flag decides how `expect` is read. In a row without an error, an exception escapes and
  // fails the test.
  if (!c.error) {
    EXPECT_EQ(run(c), c.expect);
    return;
  }
  try {
    const std::string got = run(c);
    // Reached only when parsing accepted text that the row says is bad; the message shows what it
    // became.
    ADD_FAILURE() << "parsed as " << got;
  } catch (const Vyr::RangeException& e) {
    EXPECT_EQ(e.what(), c.expect);
  }
}

// Form is judged before range: "-1" for u8 is a well-formed number out of range, while "+1" and "
// 1" are invalid numbers. "-0" is accepted as 0. For the closed enum the width of the type comes
// first, so 4294967296 gets the range message and 3 the list of values.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueTraitsTest,
    ::testing::Values(
        Case{"bool", "true", "true", false}, Case{"bool", "1", "true", false},
        Case{"bool", "0", "false", false}, Case{"bool", "false", "false", false},
        Case{"bool", "maybe", "invalid boolean 'maybe': expected true or false (or 1 or 0)", true},
        Case{"bool", "TRUE", "invalid boolean 'TRUE': expected true or false (or 1 or 0)", true},
        Case{"bool", "", "invalid boolean '': expected true or false (or 1 or 0)", true},
        Case{"u8", "255", "255", false}, Case{"u8", "0", "0", false},
        Case{"u8", "300", "number '300' out of range: expected 0 to 255", true},
        Case{"u8", "-1", "number '-1' out of range: expected 0 to 255", true}, Case{"u8", "-0", "0", false},
        Case{"u16", "65535", "65535", false}, Case{"u32", "4294967295", "4294967295", false},
        Case{"u32", "4294967296", "number '4294967296' out of range: expected 0 to 4294967295", true},
        Case{"u64", "18446744073709551615", "18446744073709551615", false},
        Case{"u64", "18446744073709551616",
             "number '18446744073709551616' out of range: expected 0 to 18446744073709551615", true},
        Case{"u32", "abc", "invalid number 'abc': expected a whole number in decimal digits", true},
        Case{"u32", "", "invalid number '': expected a whole number in decimal digits", true},
        Case{"u32", " 1", "invalid number ' 1': expected a whole number in decimal digits", true},
        Case{"u32", "1 ", "invalid number '1 ': expected a whole number in decimal digits", true},
        Case{"u32", "+1", "invalid number '+1': expected a whole number in decimal digits", true},
        Case{"u32", "0x10", "invalid number '0x10': expected a whole number in decimal digits", true},
        Case{"u32", "1.5", "invalid number '1.5': expected a whole number in decimal digits", true},
        Case{"u32", "-", "invalid number '-': expected a whole number in decimal digits", true},
        Case{"u32", "--1", "invalid number '--1': expected a whole number in decimal digits", true},
        Case{"i8", "-128", "-128", false}, Case{"i8", "127", "127", false},
        Case{"i8", "-129", "number '-129' out of range: expected -128 to 127", true},
        Case{"i8", "128", "number '128' out of range: expected -128 to 127", true},
        Case{"i8", "x", "invalid number 'x': expected a whole number in decimal digits", true},
        Case{"i64", "-9223372036854775808", "-9223372036854775808", false},
        Case{
            "i64", "9223372036854775808",
            "number '9223372036854775808' out of range: expected -9223372036854775808 to 9223372036854775807",
            true},
        Case{"double", "0.1", "0.1", false}, Case{"double", "1.5", "1.5", false},
        Case{"double", "3", "3", false}, Case{"double", "-2.25", "-2.25", false},
        Case{"double", "1e300", "1e+300", false},
        Case{"double", "0.30000000000000004", "0.30000000000000004", false},
        Case{"double", "inf", "inf", false}, Case{"double", "-inf", "-inf", false},
        Case{"double", "nan",
             "invalid number 'nan': expected a decimal number (digits, '.', an exponent, or inf)", true},
        Case{"double", "1e999",
             "number '1e999' out of range: expected a magnitude up to 1.7976931348623157e+308, or inf", true},
        Case{"double", "1.5s",
             "invalid number '1.5s': expected a decimal number (digits, '.', an exponent, or inf)", true},
        Case{"double", "", "invalid number '': expected a decimal number (digits, '.', an exponent, or inf)",
             true},
        Case{"string", "", "", false}, Case{"string", " any text ", " any text ", false},
        Case{"enum", "2", "2", false},
        Case{"enum", "256", "number '256' out of range: expected 0 to 255", true},
        Case{"closed", "0", "0", false}, Case{"closed", "2", "2", false},
        Case{"closed", "3",
             "number '3' is not a value of Test::Shade: expected 0 (unset), 1 (dark) or 2 (light)", true},
        Case{"closed", "4294967296", "number '4294967296' out of range: expected 0 to 4294967295", true}),
    [](const auto& info) {
      // Test names must be unique within the suite. The text alone would repeat, as the empty
      // string has a row for bool, u32, double and string, so the type goes in front.
      return std::string(info.param.type) + "_" + CorvexTest::literalName(info.param.text);
    });

TEST(ValueTraitsDoubleTest, FormatReadsBackExactly) {
  // Values that are easily damaged: 0.1 + 0.2 needs 17 significant digits, 1e-310 is subnormal and
  // must not be refused as too small, and max() would overflow if its text were rounded up.
  for (double v : {0.1 + 0.2, 1.0 / 3, 1e-310, std::numeric_limits<double>::max(), -0.0, 123456789.125}) {
    const std::string text = Vyr::ValueTraits<double>::format(v);
    // The sign is compared on its own because -0.0 == 0.0 is true, so the equality check below
    // would miss a lost minus.
    EXPECT_EQ(std::signbit(Vyr::ValueTraits<double>::parse(text)), std::signbit(v)) << text;
    EXPECT_EQ(Vyr::ValueTraits<double>::parse(text), v) << text;
  }
}

}  // namespace
