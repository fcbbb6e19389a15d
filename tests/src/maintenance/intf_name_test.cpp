// The daemon's key of an interface's maintenance entry.
#include <gtest/gtest.h>

#include <string>

#include "maintenance/maintenance_sm.h"

namespace {

// One table row. The label becomes the suffix of the test's name, so each must be distinct and
// hold only letters, digits or underscores; fullName is what the IntfId is built from, and key is
// the exact text expected back.
struct KeyCase {
  const char* label;
  std::string fullName;
  std::string key;
};

class MaintenanceIntfNameTest : public ::testing::TestWithParam<KeyCase> {};

// The name goes through IntfId first, so its short form counts too. Ethernet3/1/2.100 shortens to
// Et3/1/2.100; lower case and underscores for slashes then give et3_1_2.100, with the dot kept.
// Vlan42 is not shortened, so it gives vlan42 and not vl42.
TEST_P(MaintenanceIntfNameTest, FollowsTheFullOrShortName) {
  EXPECT_EQ(Corvex::maintenanceIntfName(Kavel::IntfId(GetParam().fullName)), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaintenanceIntfNameTest,
                         testing::Values(KeyCase{"VlanByFullName", "Vlan42", "vlan42"},
                                         KeyCase{"SlashesBecomeUnderscores", "Ethernet3/1", "et3_1"},
                                         KeyCase{"SubInterface", "Ethernet3/1/2.100", "et3_1_2.100"},
                                         KeyCase{"PortChannel", "Port-Channel10", "po10"},
                                         // Only "Vlan" exactly: other spellings go by the short name.
                                         KeyCase{"UpperCaseVlan", "VLAN42", "vl42"},
                                         KeyCase{"LowerCaseVlan", "vlan42", "vl42"},
                                         KeyCase{"EmptyName", "", "0"},
                                         // No fixed-size buffer: a long name is kept whole.
                                         KeyCase{"LongName", "Ethernet" + std::string(300, '7') + "/1",
                                                 "et" + std::string(300, '7') + "_1"}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.label; });

}  // namespace
