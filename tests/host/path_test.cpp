/*
 * Checks how scenario paths are read into a Path, a mount name followed by steps with optional
 * keys, and written back by Path::text(). parsePath takes a whole text, or starts at a position
 * and leaves it at the first character after the path; parseStep reads one step alone. Malformed
 * text throws std::invalid_argument.
 */
#include "path.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "case_names.h"

namespace CorvexHost {
namespace {

struct PathCase {
  const char* text;
  Path path;
  const char* written;  // Path::text()
};

class PathParse : public testing::TestWithParam<PathCase> {};

// Going both ways shows that a key with a space or ']' is unquoted when read and quoted again when
// written.
TEST_P(PathParse, ReadsAndWritesBack) {
  const PathCase& c = GetParam();
  EXPECT_EQ(parsePath(c.text), c.path);
  EXPECT_EQ(c.path.text(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PathParse,
    testing::Values(PathCase{"config", {"config", {}}, "config"},
                    PathCase{"config/neighborConfig[10.0.0.1]",
                             {"config", {{"neighborConfig", "10.0.0.1"}}},
                             "config/neighborConfig[10.0.0.1]"},
                    PathCase{"bgpVrfConfigDir/vrfConfig[red]/neighborConfig[2001:db8::1]",
                             {"bgpVrfConfigDir", {{"vrfConfig", "red"}, {"neighborConfig", "2001:db8::1"}}},
                             "bgpVrfConfigDir/vrfConfig[red]/neighborConfig[2001:db8::1]"},
                    // '/' inside brackets belongs to the key.
                    PathCase{"config/networkList[10.0.0.0/8]",
                             {"config", {{"networkList", "10.0.0.0/8"}}},
                             "config/networkList[10.0.0.0/8]"},
                    PathCase{R"(config/neighborConfig["group:a ]b"])",
                             {"config", {{"neighborConfig", "group:a ]b"}}},
                             R"(config/neighborConfig["group:a ]b"])"},
                    PathCase{"root/requestMap", {"root", {{"requestMap", std::nullopt}}}, "root/requestMap"}),
    [](const testing::TestParamInfo<PathCase>& info) { return CorvexTest::caseName(info.param.text); });

TEST(PathParse, StopsBeforeAnAssignment) {
  const std::string text = "config/confedPeer[65001]=true";
  // pos goes in as the start and comes out as the end: here 24, the index of '='.
  std::size_t pos = 0;
  EXPECT_EQ(parsePath(text, pos), (Path{"config", {{"confedPeer", "65001"}}}));
  EXPECT_EQ(text.substr(pos), "=true");
}

TEST(PathParse, RejectsMalformedPaths) {
  // Among these are empty steps, a name that starts with a digit, an unclosed bracket or quote and
  // text after a closing bracket.
  for (const char* text : {"", "/config", "config/", "config/neighborConfig[10.0.0.1", "config//x", "9lives",
                           "config/neighborConfig[1]x", R"(config/n["open])"})
    EXPECT_THROW(parsePath(text), std::invalid_argument) << text;
}

TEST(PathParse, OneStepAlone) {
  EXPECT_EQ(parseStep("holdTime"), (PathStep{"holdTime", std::nullopt}));
  EXPECT_EQ(parseStep("neighborConfig[group:G1]"), (PathStep{"neighborConfig", "group:G1"}));
  EXPECT_EQ(parseStep(R"(listenRange["a ]b"])"), (PathStep{"listenRange", "a ]b"}));
  // A step must use up the whole text, so "a/b" and "x[1]y" fail on what is left over, and "[1]"
  // for want of a name.
  for (const char* text : {"", "holdTime]", "a/b", "neighborConfig[1", "x[1]y", "[1]"})
    EXPECT_THROW(parseStep(text), std::invalid_argument) << text;
}

}  // namespace
}  // namespace CorvexHost
