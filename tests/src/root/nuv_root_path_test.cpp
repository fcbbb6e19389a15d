/*
 * Checks how a VRF name becomes the path prefix used for its nodes, and how an interface name is
 * sorted into classes by its prefix. The path tests compare the text form of the returned path;
 * the name tests run one parameterised body over a table of cases.
 */
#include "core/nuv_root_path.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace {

TEST(NuvRootPath, DefaultVrfHasAnEmptyPrefix) { EXPECT_EQ(Corvex::getNuvRootPath("default")->text(), "[]"); }

TEST(NuvRootPath, OtherNamesGetTheFourElements) {
  // Only the exact name "default" is the default VRF.
  for (const char* name : {"red", "Default", "default ", "defaultx", ""}) {
    // The trace quotes the name as it is, which matters for "default " with its trailing blank.
    SCOPED_TRACE(name);
    const std::string n = name;
    EXPECT_EQ(Corvex::getNuvRootPath(name)->text(),
              "[/7936 str:7937=\"" + n + "\" str:7938=\"" + n + "\" /7940]");
  }
}

TEST(NuvRootPath, EachCallIsANewObject) {
  auto a = Corvex::getNuvRootPath("red");
  auto b = Corvex::getNuvRootPath("red");
  EXPECT_NE(a.ptr(), b.ptr());
  // Appending to one path must not show in the other, so results may not share a cached object.
  a->doPushPath(2304);
  EXPECT_EQ(b->text(), "[/7936 str:7937=\"red\" str:7938=\"red\" /7940]");
  EXPECT_EQ(a->text(), "[/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304]");
}

struct NameCase {
  const char* name;
  bool loopback;
  bool managementOrInternal;
};

// Carries no state; each NameCase becomes a test of its own.
class InterfaceName : public testing::TestWithParam<NameCase> {};

// Both predicates run on each name, so a name claimed by the wrong one fails too.
TEST_P(InterfaceName, PrefixTests) {
  EXPECT_EQ(Corvex::isLoopbackInterface(GetParam().name), GetParam().loopback);
  EXPECT_EQ(Corvex::isManagementOrInternalInterface(GetParam().name), GetParam().managementOrInternal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterfaceName,
    testing::Values(NameCase{"Loopback", true, false}, NameCase{"Loopback0", true, false},
                    NameCase{"loopback0", false, false}, NameCase{"MyLoopback0", false, false},
                    NameCase{"Management", false, true}, NameCase{"Management1", false, true},
                    NameCase{"Internal", false, true}, NameCase{"Internal1/1", false, true},
                    NameCase{"management1", false, false}, NameCase{"internal1", false, false},
                    NameCase{"Et-Management1", false, false}, NameCase{"Ethernet1", false, false},
                    NameCase{"", false, false}),
    [](const auto& info) { return CorvexTest::literalName(info.param.name); });

}  // namespace
