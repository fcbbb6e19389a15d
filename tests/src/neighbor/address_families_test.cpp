// The router-level address-family switches at bring-up: the real
// configuration's replay sends each instance-level switch once, in the
// replay's order, with the rule's value and the fixed default argument; and
// which of the instance's reactors hear which switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../router/router_fixture.h"

namespace {

using CorvexTest::kRedPath;
using CorvexTest::RouterFixture;
using Strings = std::vector<std::string>;

class AddressFamilySwitchTest : public RouterFixture {
 protected:
  // The exec lines of the five instance-level switches, in order.
  static Strings switches(const Strings& lines) {
    static const std::vector<std::string> names = {"DefaultIPv4Unicast ", "DefaultIPv4UnicastOverIpv6 ",
                                                   "DefaultIPv6Unicast ", "GlobalGrHelper ", "V6NextHop "};
    Strings out;
    for (const std::string& line : lines)
      for (const std::string& name : names)
        if (line.rfind("exec " + name + kRedPath, 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(AddressFamilySwitchTest, BringUpSendsEachSwitchOnceInReplayOrder) {
  withoutAs();
  config->defaultV6UniIs(Ip::tristateTrue);  // inherited
  own->grHelperIs(Ip::tristateFalse);        // this VRF's own
  own->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(2));
  take();
  own->asNumberIs(65001);
  EXPECT_EQ(switches(take()), Strings({"exec DefaultIPv4Unicast " + kRedPath + " flag:39=1|1",
                                       "exec DefaultIPv4UnicastOverIpv6 " + kRedPath + " flag:65=0|1",
                                       "exec DefaultIPv6Unicast " + kRedPath + " flag:40=1|0",
                                       "exec GlobalGrHelper " + kRedPath + " flag:45=0|1",
                                       "exec V6NextHop " + kRedPath + " flag:79=1|0"}));
}

// The IPv6 next hop and add-path send belong to this VRF's own
// configuration: a change in the default VRF's runs neither.
TEST_F(AddressFamilySwitchTest, DefaultVrfHeardForDefaultsAndHelperOnly) {
  config->v6NextHopAfV4UniIs(Routing::Bgp::ExtendedNextHopCapability(1));
  config->apSendIs(Routing::Bgp::AddPathAppType(1), Routing::Bgp::AddPathSendConfig{});
  EXPECT_EQ(take(), Strings{});
  EXPECT_EQ(lastTraces, Strings{});
  config->grHelperIs(Ip::tristateFalse);
  EXPECT_EQ(take(), op("GlobalGrHelper", "flag:45=0|1"));
  config->defaultV4UniIs(Ip::tristateFalse);
  EXPECT_EQ(take(), op("DefaultIPv4Unicast", "flag:39=0|1"));
  // This VRF's own value decides over the default VRF's.
  own->defaultV4UniIs(Ip::tristateTrue);
  EXPECT_EQ(take(), op("DefaultIPv4Unicast", "flag:39=1|1"));
}

}  // namespace
