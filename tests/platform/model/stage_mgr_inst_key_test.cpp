// Reading a stage instance name "UNIT#GENID".
#include "model/types/stage_mgr_inst_key.h"

#include <gtest/gtest.h>

#include <string>

#include "vyr/exception.h"

namespace {

// An empty error marks a name that reads; only then are unitName and genId compared. Otherwise the
// error is the full text of the exception.
struct NameCase {
  const char* label;
  std::string instanceName;
  std::string unitName;  // when read
  uint32_t genId;
  std::string error;  // the exception's text when not read
};

class StageMgrInstKeyTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(StageMgrInstKeyTest, ReadsTheUnitAndGenIdOrRaises) {
  const NameCase& c = GetParam();
  Maintenance::Unit::StageMgrInstKey key;
  // The key starts with known values, so that a refused name can be shown to change neither field.
  key.instanceNameIs("before#3");
  if (c.error.empty()) {
    key.instanceNameIs(c.instanceName);
    EXPECT_EQ(key.unitName(), c.unitName);
    EXPECT_EQ(key.genId(), c.genId);
    return;
  }
  try {
    key.instanceNameIs(c.instanceName);
    FAIL() << "no exception for '" << c.instanceName << "'";
  } catch (const Vyr::InternalException& e) {
    EXPECT_EQ(std::string(e.what()), c.error);
  }
  // A name that does not read leaves the key as it was.
  EXPECT_EQ(key.unitName(), "before");
  EXPECT_EQ(key.genId(), 3u);
}

const std::string kFormat = "Unexpected instanceName format";

// The first hash splits, so "a#b#1" leaves "b#1" as the number and is refused. Zero is refused
// when written out, as in "u1#0", yet the empty name reads and gives an empty unit with genId 0. A
// missing hash, unit or number each has its own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageMgrInstKeyTest,
    testing::Values(NameCase{"Plain", "u1#7", "u1", 7, ""}, NameCase{"Empty", "", "", 0, ""},
                    NameCase{"FirstHashSplits", "a#b#1", "", 0, kFormat + ", genId is invalid"},
                    NameCase{"NoHash", "u1", "", 0, kFormat},
                    NameCase{"NoUnit", "#7", "", 0, kFormat + ", couldn't extract unitName"},
                    NameCase{"NoGenId", "u1#", "", 0, kFormat + ", couldn't extract genId"},
                    NameCase{"ZeroGenId", "u1#0", "", 0, kFormat + ", genId is invalid"},
                    NameCase{"NotANumber", "u1#x", "", 0, kFormat + ", genId is invalid"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.label; });

}  // namespace
