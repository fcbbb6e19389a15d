// The state view "instance": the form of its lines and how the host finds an
// instance by its VRF.
#include "instance/state_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance_inputs_fixture.h"
#include "peers/peer_reactors.h"
#include "vyr/state_view.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

Kavel::IpGenAddrWithMask addr(const std::string& text) { return Kavel::IpGenAddrWithMask::fromString(text); }
// Takes a neighbor address as well as a peer group written with the prefix "group:".
Routing::Bgp::PeerConfigKey key(const std::string& text) {
  return Routing::Bgp::PeerConfigKey::fromString(text);
}

class InstanceStateViewTest : public CorvexTest::InstanceInputsFixture {};

TEST_F(InstanceStateViewTest, CountersFirstAndTheBacklogLastInKeyOrder) {
  config->asNumberIs(65000);
  instance = buildDefault();
  instance->peerAddCounterIs(7);
  instance->peerDelCounterIs(3);
  // The IPv6 entry goes in first although it is expected last, so output in order of insertion
  // would fail. The values after the address appear as ttl, noTtl, create and dynamic: 0, true,
  // false, true gives "ttl=0 noTtl=true create=false dynamic=true".
  instance->addToBgpTtlSecConfigBacklog(
      addr("2001:db8::/64"), Routing::Bgp::TtlSecurityConfig{addr("2001:db8::/64"), 0, true, false, true});
  instance->addToBgpTtlSecConfigBacklog(
      addr("10.0.0.1/32"), Routing::Bgp::TtlSecurityConfig{addr("10.0.0.1/32"), 2, false, true, false});

  const Lines lines = Corvex::instanceStateLines(*instance);
  // Four leading lines and two backlog lines make six. Stopping here on a shorter result keeps the
  // indexing and the end() - 2 below within the vector.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "asNumber=65000");
  EXPECT_EQ(lines[1], "peerAddCounter=7");
  EXPECT_EQ(lines[2], "peerDelCounter=3");
  EXPECT_TRUE(lines[3].starts_with("numGrPeersCfged=")) << lines[3];
  EXPECT_THAT(
      Lines(lines.end() - 2, lines.end()),
      ElementsAre("bgpTtlSecConfigBacklog[10.0.0.1/32] ttl=2 noTtl=false create=true dynamic=false",
                  "bgpTtlSecConfigBacklog[2001:db8::/64] ttl=0 noTtl=true create=false dynamic=true"));
}

TEST_F(InstanceStateViewTest, AGateShowsItsGroupsByKeyQuotedWhenNeeded) {
  config->asNumberIs(65000);
  // The neighbor is configured before the instance is built, and the lookup by the same key must
  // then find its gate.
  config->neighborConfigIs(key("10.0.0.2"));
  auto group = config->neighborConfigIs(key("group:core peers"));
  instance = buildDefault();
  const Vyr::Ptr<Corvex::BgpConfigSm::VyrNeighborAsConfig> gate =
      instance->vyrNeighborAsConfig(key("10.0.0.2"));
  ASSERT_NE(gate, nullptr);
  // Only the old group is set, so one line shows both forms: null for the absent peerGroupConfig,
  // and the group's key in quotes because it contains a blank. The neighbor key has none and stays
  // unquoted.
  gate->oldPeerGroupAttrIs(group);
  EXPECT_THAT(
      Corvex::instanceStateLines(*instance),
      Contains("neighborAsConfig[10.0.0.2] peerGroupConfig=null oldPeerGroupAttr=\"group:core peers\""));
}

TEST_F(InstanceStateViewTest, TheRegisteredViewFindsInstancesThroughTheRoot) {
  const Vyr::StateView* view = Vyr::stateView("instance");
  ASSERT_NE(view, nullptr);
  // Without a root no instance can be found, and the view answers nullopt instead of an empty
  // text. A name of 101 characters still throws, so the length limit applies even when there is
  // nothing to search.
  Corvex::bgpRoot = nullptr;
  EXPECT_EQ((*view)("default"), std::nullopt);
  EXPECT_EQ(Corvex::instanceOfVrf("red"), nullptr);
  EXPECT_THROW((*view)(std::string(101, 'v')), Vyr::RangeException);
}

}  // namespace
