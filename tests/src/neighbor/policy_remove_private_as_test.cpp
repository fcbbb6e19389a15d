// Remove-private-AS: the three flags for an external peer, resets for an
// internal one (remote AS equal to the instance's 65000) or without a
// setting; once for a neighbor, once per listen-range prefix for a dynamic
// peer group, with the AS of the prefix's peer specifier.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;
using Routing::Bgp::RemovePrivateAs;

const std::string peerPath = "[/2304 ip4:2314=10.0.0.1]";
const std::string resets = " reset:33 reset:85 reset:86";

class RemovePrivateAsTest : public NeighborFixture {};

TEST_F(RemovePrivateAsTest, ExternalNeighborSendsItsFlagsInternalOneResets) {
  const auto external = neighbor("10.0.0.1", 65001);
  external->removePrivateAsIs(RemovePrivateAs{true, false, true});
  external->removePrivateAsPresentIs(true);
  const auto internal = neighbor("10.0.0.2", 65000);
  internal->removePrivateAsIs(RemovePrivateAs{true, true, true});
  internal->removePrivateAsPresentIs(true);
  const auto a = admit(external);
  const auto b = admit(internal);
  lines();
  a->handleRemovePrivateAs();
  b->handleRemovePrivateAs();
  EXPECT_EQ(lines(), Strings({"exec RemovePrivateAs " + peerPath + " flag:33=1 flag:85=0 flag:86=1", "commit",
                              "exec RemovePrivateAs [/2304 ip4:2314=10.0.0.2]" + resets, "commit"}));
}

// The group's setting when the neighbor has none; the group's remote AS when
// the neighbor has none either; resets without any setting.
TEST_F(RemovePrivateAsTest, TheGroupSuppliesTheSettingAndTheRemoteAs) {
  const auto g = group("g");
  g->removePrivateAsIs(RemovePrivateAs{false, true, false});
  g->removePrivateAsPresentIs(true);
  g->asNumberIs(Kavel::AutonomousSystem(65000));
  g->asNumberPresentIs(true);
  const auto ownAs = neighbor("10.0.0.1", 65002);
  const auto groupAs = neighbor("10.0.0.2", 0);
  const auto a = admit(ownAs, g);
  const auto b = admit(groupAs, g);
  const auto c = admit(neighbor("10.0.0.3", 65002));
  lines();
  takenTraces();
  a->handleRemovePrivateAs();
  EXPECT_TRUE(has(takenMessages(), "Present in peer-group config group:g"));
  b->handleRemovePrivateAs();
  c->handleRemovePrivateAs();
  EXPECT_EQ(lines(), Strings({"exec RemovePrivateAs " + peerPath + " flag:33=0 flag:85=1 flag:86=0", "commit",
                              "exec RemovePrivateAs [/2304 ip4:2314=10.0.0.2]" + resets, "commit",
                              "exec RemovePrivateAs [/2304 ip4:2314=10.0.0.3]" + resets, "commit"}));
}

// One operation per prefix, in prefix order, each on its own network-list
// entry and with the group tags; a peer filter counts as AS 0, so external.
TEST_F(RemovePrivateAsTest, DynamicGroupSendsOncePerListenRangePrefix) {
  const auto g = group("g");
  g->removePrivateAsIs(RemovePrivateAs{true, true, false});
  g->removePrivateAsPresentIs(true);
  listenRange(g, {"10.2.0.0/16", "10.1.0.0/16"});
  const auto range = config->listenRange("g");
  range->prefixListIs(Kavel::IpGenPrefix::fromString("10.1.0.0/16"),
                      Routing::Bgp::PeerSpecifier{true, 65000, ""});
  range->prefixListIs(Kavel::IpGenPrefix::fromString("10.3.0.0/16"),
                      Routing::Bgp::PeerSpecifier{false, 0, "F"});
  const auto reactor = enter(g);
  lines();
  reactor->handleRemovePrivateAs();
  const std::string base = "exec RemovePrivateAs [/2304 str:2307=\"g\" str:2325=\"g\" str:2326=";
  EXPECT_EQ(lines(), Strings({base + "\"10.1.0.0/16\"] reset:7 reset:8 reset:9", "commit",
                              base + "\"10.2.0.0/16\"] flag:7=1 flag:8=1 flag:9=0", "commit",
                              base + "\"10.3.0.0/16\"] flag:7=1 flag:8=1 flag:9=0", "commit"}));
}

TEST_F(RemovePrivateAsTest, DynamicGroupWithoutPrefixesSendsNothing) {
  const auto g = group("g");
  listenRange(g, {});
  const auto reactor = enter(g);
  lines();
  reactor->handleRemovePrivateAs();
  EXPECT_EQ(lines(), Strings());
}

// A static group without a listen range: each member as a neighbor, nothing
// for the group.
TEST_F(RemovePrivateAsTest, StaticGroupSendsItsMembers) {
  const auto g = group("g");
  g->removePrivateAsIs(RemovePrivateAs{true, false, false});
  g->removePrivateAsPresentIs(true);
  const auto member = neighbor("10.0.0.1");
  admit(member, g);
  memberSet(g, {member});
  const auto reactor = enter(g);
  lines();
  reactor->handleRemovePrivateAs();
  EXPECT_EQ(lines(),
            Strings({"exec RemovePrivateAs " + peerPath + " flag:33=1 flag:85=0 flag:86=0", "commit"}));
}

}  // namespace
