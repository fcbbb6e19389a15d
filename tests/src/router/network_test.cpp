// Network statements: the keyed handler in both families, its removal, the
// walker's order, and nothing without an AS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "vyr/reflect.h"

namespace {

using CorvexTest::InstanceInputsFixture;
using Lines = std::vector<std::string>;

// Checks what the default VRF's instance sends for network statements. A change to the
// configuration's network list runs the keyed handler, while a direct call to handleNetworkList
// without arguments walks the stored list. Traces, exec operations and commits land in one
// transcript, which taken() hands over and empties, so a comparison covers content and order
// alike. Tests that need stored entries without their output put them in quietly first.
Kavel::IpGenPrefix prefix(const char* text) { return Kavel::IpGenPrefix::fromString(text); }

Routing::Bgp::Network network(const char* text, bool option, const char* networkText) {
  return Routing::Bgp::Network{prefix(text), option, networkText};
}

class NetworkTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    // The handlers stay silent while the AS number is 0, so the tests need one set.
    config->asNumberIs(65000);
    instance = buildDefault();
    // Traces go into the transcript that also holds the exec and commit lines, so the expected
    // lists fix where a trace falls among them.
    Vyr::traceSinkIs([](const Vyr::TraceRecord& r) {
      Rib::transcript().lineIs("trace " + std::to_string(r.level) + " " + r.function + ": " + r.message());
    });
    Vyr::traceLevelIs("Rib::Bgp", 8);
    // Drops what the setup recorded; each test starts from an empty transcript.
    taken();
  }

  // Stores the network under its own prefix without running the handler. The quiet switch must be
  // turned off again, or later changes in the test would go unnoticed.
  void quietPut(const Routing::Bgp::Network& n) {
    Vyr::changesQuietIs(true);
    config->networkListIs(n.prefix, n);
    Vyr::changesQuietIs(false);
  }
};

struct NetworkCase {
  std::string label;
  Routing::Bgp::Network network;
  std::string exec;
};

class NetworkValuesTest : public NetworkTest, public testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkValuesTest, OneNetworkUnderOneCommit) {
  const NetworkCase& c = GetParam();
  config->networkListIs(c.network.prefix, c.network);
  EXPECT_EQ(taken(), Lines({"trace 8 Corvex::BgpConfigSm::handleNetworkList: for VRF default for network " +
                                c.network.prefix.stringValue(),
                            c.exec, "commit"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkValuesTest,
    testing::Values(
        // The option goes as false, not as a reset; an empty text is a reset.
        NetworkCase{
            "V4OptionFalseNoText", network("10.1.0.0/16", false, ""),
            "exec Network [/2304 pfx4:2305=10.1.0.0/16] pmask4:3/5=10.1.0.0/255.255.0.0 flag:2=0 u32:7=0 "
            "reset:1"},
        NetworkCase{
            "V4OptionAndText", network("192.168.4.0/22", true, "edge"),
            "exec Network [/2304 pfx4:2305=192.168.4.0/22] pmask4:3/5=192.168.4.0/255.255.252.0 flag:2=1 "
            "u32:7=0 str:1=\"edge\""},
        NetworkCase{"V6", network("2001:db8::/32", false, "v6"),
                    "exec Network [/2304 pfx6:2305=2001:db8::/32] pmask6:4/6=2001:db8::/ffff:ffff:: flag:2=0 "
                    "u32:7=0 str:1=\"v6\""},
        NetworkCase{
            "V6HostRoute", network("2001:db8::1/128", true, ""),
            "exec Network [/2304 pfx6:2305=2001:db8::1/128] "
            "pmask6:4/6=2001:db8::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff flag:2=1 u32:7=0 reset:1"}),
    [](const testing::TestParamInfo<NetworkCase>& info) { return info.param.label; });

// A delete carries only the object's key, not the stored option or text, and each removal has its
// own commit.
TEST_F(NetworkTest, RemovalDeletesTheObjectInEitherFamily) {
  quietPut(network("10.1.0.0/16", true, "a"));
  quietPut(network("2001:db8::/32", true, "b"));
  config->networkListDel(prefix("2001:db8::/32"));
  config->networkListDel(prefix("10.1.0.0/16"));
  EXPECT_EQ(
      taken(),
      Lines({"trace 8 Corvex::BgpConfigSm::handleNetworkList: for VRF default for network 2001:db8::/32",
             "exec Network [/2304 pfx6:2305=2001:db8::/32] delete", "commit",
             "trace 8 Corvex::BgpConfigSm::handleNetworkList: for VRF default for network 10.1.0.0/16",
             "exec Network [/2304 pfx4:2305=10.1.0.0/16] delete", "commit"}));
}

TEST_F(NetworkTest, WalkerGoesInAscendingPrefixOrder) {
  quietPut(network("10.2.0.0/16", false, ""));
  quietPut(network("10.1.0.0/24", false, ""));
  quietPut(network("10.1.0.0/16", false, ""));
  instance->handleNetworkList();
  Lines networks;
  // Keeps the exec lines only, each cut after the bracket that closes its key, because just the
  // order of objects matters here.
  for (const std::string& line : taken())
    if (line.rfind("exec ", 0) == 0) networks.push_back(line.substr(0, line.find(']') + 1));
  EXPECT_EQ(networks,
            Lines({"exec Network [/2304 pfx4:2305=10.1.0.0/16]", "exec Network [/2304 pfx4:2305=10.1.0.0/24]",
                   "exec Network [/2304 pfx4:2305=10.2.0.0/16]"}));
}

TEST_F(NetworkTest, WalkerOverAnEmptyListTracesOnly) {
  instance->handleNetworkList();
  EXPECT_EQ(taken(), Lines({"trace 8 Corvex::BgpConfigSm::handleNetworkList: for VRF default"}));
}

TEST_F(NetworkTest, WithoutAsNothingIsTracedOrSent) {
  config->asNumberIs(0);
  // Discards whatever the change of the AS number itself recorded.
  taken();
  config->networkListIs(prefix("10.1.0.0/16"), network("10.1.0.0/16", false, ""));
  instance->handleNetworkList();
  EXPECT_EQ(taken(), Lines());
}

}  // namespace
