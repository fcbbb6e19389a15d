/*
 * Runs a table of interface sets through Corvex::pickRouterId and compares the picked address as
 * text. statusOf builds a new Ip::Status for each row, so the rows share no state and may run in
 * any order. Together the rows fix the preference: interfaces of another VRF, internal and
 * management ones drop out, a loopback with an address beats other interfaces, and the numerically
 * highest address wins within the group. When nothing qualifies, the expected result is 0.0.0.0.
 */
#include "instance/router_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Intf {
  std::string name;
  std::string addr;  // with mask
  std::string vrf;   // empty: the default VRF
};

struct PickCase {
  std::string label;
  std::vector<Intf> intfs;
  std::string vrf;
  std::string expected;
};

// Stores each VRF name exactly as the row gives it, even when empty, so that matching an empty
// name to the default VRF is left to pickRouterId and is thereby tested.
Vyr::Ptr<Ip::Status> statusOf(const std::vector<Intf>& intfs) {
  auto status = Vyr::make<Ip::Status>("ipStatus");
  for (const Intf& i : intfs) {
    auto member = status->ipIntfStatusIs(Kavel::IntfId(i.name));
    member->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString(i.addr));
    member->vrfIs(L3::VrfName(i.vrf));
  }
  return status;
}

class PickRouterIdTest : public testing::TestWithParam<PickCase> {};

TEST_P(PickRouterIdTest, PicksByPreference) {
  const PickCase& c = GetParam();
  EXPECT_EQ(Corvex::pickRouterId(*statusOf(c.intfs), L3::VrfName(c.vrf)).stringValue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickRouterIdTest,
    testing::Values(PickCase{"HighestLoopbackBeatsHigherEthernet",
                             {{"Loopback0", "10.0.0.1/32", ""},
                              {"Loopback1", "10.0.0.5/32", ""},
                              {"Ethernet1", "192.168.1.1/24", ""}},
                             "default",
                             "10.0.0.5"},
                    PickCase{"WithoutLoopbackHighestOtherSkippingManagement",
                             {{"Ethernet1", "172.16.0.1/24", ""},
                              {"Ethernet2", "192.168.1.1/24", ""},
                              {"Management1", "192.168.100.1/24", ""}},
                             "default",
                             "192.168.1.1"},
                    PickCase{"InternalInterfaceSkipped",
                             {{"Internal1", "10.9.9.9/24", ""}, {"Ethernet1", "10.0.0.2/24", ""}},
                             "default",
                             "10.0.0.2"},
                    PickCase{"LoopbackWithoutAddressDoesNotCount",
                             {{"Loopback0", "0.0.0.0/0", ""}, {"Ethernet1", "10.0.0.2/24", ""}},
                             "default",
                             "10.0.0.2"},
                    PickCase{"ComparedAsNumbersNotText",
                             {{"Ethernet1", "9.0.0.1/8", ""}, {"Ethernet2", "10.0.0.1/8", ""}},
                             "default",
                             "10.0.0.1"},
                    PickCase{"FirstOctetMostSignificant",
                             {{"Ethernet1", "1.255.255.255/8", ""}, {"Ethernet2", "2.0.0.0/8", ""}},
                             "default",
                             "2.0.0.0"},
                    PickCase{"EmptyVrfCountsForDefaultOnly",
                             {{"Loopback0", "10.0.0.1/32", ""}, {"Ethernet1", "10.1.0.1/24", "red"}},
                             "red",
                             "10.1.0.1"},
                    PickCase{"OtherVrfNeverCounts",
                             {{"Loopback0", "10.0.0.1/32", "red"}, {"Ethernet1", "10.1.0.1/24", ""}},
                             "default",
                             "10.1.0.1"},
                    PickCase{"LowerCaseLoopbackIsAnOrdinaryInterface",
                             {{"loopback0", "10.0.0.9/32", ""}, {"Loopback1", "10.0.0.1/32", ""}},
                             "default",
                             "10.0.0.1"},
                    PickCase{"NoCandidate", {{"Management1", "192.168.100.1/24", ""}}, "default", "0.0.0.0"}),
    [](const testing::TestParamInfo<PickCase>& info) { return info.param.label; });

}  // namespace
