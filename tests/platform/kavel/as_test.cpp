/*
 * Checks how AS numbers are read from text, written back, compared and hashed. Tables of good and
 * bad texts drive the parsing tests, and the plain tests at the end cover construction, order and
 * use in a hash set. Both notations, plain and HIGH.LOW, lead to one 32-bit value, which is
 * written in the plain form.
 */
#include "kavel/as.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "case_names.h"
#include "vyr/exception.h"
#include "vyr/value_traits.h"

namespace Kavel {
namespace {

struct AsCase {
  std::string text;
  uint32_t value;
};

class AsGood : public testing::TestWithParam<AsCase> {};

// The dotted form is HIGH * 65536 + LOW, so 1.10 gives 65546 and is written back as "65546". The
// last check reads that output again through ValueTraits.
TEST_P(AsGood, ParsesPlainAndDottedText) {
  AutonomousSystem as = AutonomousSystem::fromString(GetParam().text);
  EXPECT_EQ(as.value(), GetParam().value);
  EXPECT_EQ(as.stringValue(), std::to_string(GetParam().value));
  EXPECT_EQ(Vyr::ValueTraits<AutonomousSystem>::parse(as.stringValue()), as);
}

INSTANTIATE_TEST_SUITE_P(Table, AsGood,
                         testing::Values(AsCase{"0", 0}, AsCase{"1", 1}, AsCase{"65000", 65000},
                                         AsCase{"65535", 65535}, AsCase{"65536", 65536},
                                         AsCase{"4294967295", 4294967295u}, AsCase{"1.10", 65546},
                                         AsCase{"0.0", 0}, AsCase{"0.65535", 65535}, AsCase{"1.0", 65536},
                                         AsCase{"65535.65535", 4294967295u},
                                         AsCase{"100.1", 100 * 65536 + 1}),
                         [](const auto& info) { return CorvexTest::literalName(info.param.text); });

class AsBad : public testing::TestWithParam<std::string> {};

TEST_P(AsBad, Throws) {
  // The exception is caught by hand because the whole message is compared, not just its type.
  try {
    AutonomousSystem::fromString(GetParam());
    ADD_FAILURE() << "accepted";
  } catch (const Vyr::RangeException& e) {
    EXPECT_EQ(e.what(),
              "invalid AS number '" + GetParam() +
                  "': expected a number 0 to 4294967295, or HIGH.LOW with each 0 to 65535, as 65001 or 1.10");
  }
}

// 18446744073709551617 is 2^64 + 1 and would wrap to 1 in 64-bit arithmetic, so overflow has to be
// noticed while reading. Leading zeros are refused in either half, as in 01.1 and 1.01.
INSTANTIATE_TEST_SUITE_P(Table, AsBad,
                         testing::Values("", "x", "-1", "+1", " 1", "1 ", "065000", "4294967296",
                                         "99999999999", "18446744073709551617", "1.", ".1", ".", "1.65536",
                                         "65536.0", "1.2.3", "01.1", "1.01", "0x10", "1e3", "AS65000"),
                         [](const auto& info) { return CorvexTest::literalName(info.param); });

TEST(AutonomousSystem, DefaultAndConversion) {
  EXPECT_EQ(AutonomousSystem().value(), 0u);
  // Relies on the implicit conversion from a number; an explicit constructor would not compile
  // here.
  AutonomousSystem as = 65001u;
  EXPECT_EQ(as.value(), 65001u);
  EXPECT_EQ(as, AutonomousSystem(65001));
}

TEST(AutonomousSystem, OrdersNumericallyAndHashes) {
  std::vector<AutonomousSystem> v{0u, 9u, 10u, 65535u, 65536u, 4294967295u};
  for (size_t i = 0; i < v.size(); ++i) {
    for (size_t j = 0; j < v.size(); ++j) {
      EXPECT_EQ(v[i] < v[j], i < j);
      EXPECT_EQ(v[i] == v[j], i == j);
    }
  }
  std::unordered_set<AutonomousSystem> set(v.begin(), v.end());
  // "1.0" is 65536, which the set already holds, so the size must not grow.
  set.insert(AutonomousSystem::fromString("1.0"));
  EXPECT_EQ(set.size(), v.size());
  EXPECT_EQ(set.count(AutonomousSystem::fromString("0.65535")), 1u);
}

}  // namespace
}  // namespace Kavel
