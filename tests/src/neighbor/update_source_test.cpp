// The update source: the reactor's dispatcher is marked, removed and rebuilt
// on every run that resolves an interface, built from the instance's inputs,
// the peer's own configuration and the resolved interface, and switched with
// the reactor. (The force-local-address operation itself is the instance's.)
#include <gtest/gtest.h>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using Corvex::UpdateSrcIpStatusSm;
using CorvexTest::NeighborFixture;

// These tests name an interface on a neighbor or a group and then inspect the dispatcher its
// reactor holds. A configuration change or a direct handler call makes the reactor replace or drop
// that dispatcher. The tests keep their own pointer to the old one, so they can still read its
// mark, configChangeReviewed, and its notification switch after the reactor has let go of it. The
// last test bypasses the handler and calls the reactor's set, build and delete operations
// directly.
class UpdateSourceTest : public NeighborFixture {
 protected:
  // The interface is stored before the present flag, so a handler that runs on the flag finds the
  // name in place.
  static void names(Routing::Bgp::PeerConfig& c, const char* intf) {
    c.updateSrcIntfIs(Kavel::IntfId(intf));
    c.updateSrcIntfPresentIs(true);
  }
};

TEST_F(UpdateSourceTest, NeighborNamingAnInterfaceGetsADispatcherOnIt) {
  const auto peer = neighbor("10.0.0.1");
  names(*peer, "Ethernet1");
  const auto reactor = admit(peer);

  const Vyr::Ptr<UpdateSrcIpStatusSm> d = reactor->updateSrcIpStatusSm();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ipStatus(), Vyr::Ptr<const Ip::Status>(ipStatus));
  EXPECT_EQ(d->ip6Status(), Vyr::Ptr<const Ip6::Status>(ip6Status));
  EXPECT_EQ(d->bgpConfigSm(), instance.ptr());
  EXPECT_EQ(d->peerConfig(), Vyr::Ptr<const Routing::Bgp::PeerConfig>(peer));
  EXPECT_EQ(d->realConfig(), Vyr::Ptr<const Routing::Bgp::Config>(config));
  EXPECT_EQ(d->updateSrcIntfId(), Kavel::IntfId("Ethernet1"));
  EXPECT_EQ(d->vrfName(), L3::VrfName("default"));
  // The same object as realConfig, because this instance is the default VRF's.
  EXPECT_EQ(d->defaultVrfConfig(), Vyr::Ptr<const Routing::Bgp::Config>(config));
  EXPECT_TRUE(d->hasNotificationActive());
  // The mark is for a dispatcher being replaced or removed, so a fresh one starts without it.
  EXPECT_FALSE(d->configChangeReviewed());
}

TEST_F(UpdateSourceTest, RemovedSettingMarksAndSwitchesOffTheOldDispatcherAndLeavesNone) {
  const auto peer = neighbor("10.0.0.1");
  names(*peer, "Ethernet1");
  const auto reactor = admit(peer);
  const Vyr::Ptr<UpdateSrcIpStatusSm> old = reactor->updateSrcIpStatusSm();
  ASSERT_TRUE(old);

  peer->updateSrcIntfPresentIs(false);

  EXPECT_FALSE(reactor->updateSrcIpStatusSm());
  EXPECT_TRUE(old->configChangeReviewed());
  EXPECT_FALSE(old->hasNotificationActive());
}

// The interface comes from the group, but peerConfig must stay the neighbor's own object, not the
// group the setting was found on.
TEST_F(UpdateSourceTest, GroupsInterfaceWithTheNeighborsOwnConfiguration) {
  const auto g = group("g");
  names(*g, "Loopback0");
  const auto peer = neighbor("10.0.0.1");
  const auto reactor = admit(peer, g);
  const Vyr::Ptr<UpdateSrcIpStatusSm> d = reactor->updateSrcIpStatusSm();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->updateSrcIntfId(), Kavel::IntfId("Loopback0"));
  EXPECT_EQ(d->peerConfig(), Vyr::Ptr<const Routing::Bgp::PeerConfig>(peer));
}

TEST_F(UpdateSourceTest, UnchangedSettingStillReplacesTheDispatcher) {
  const auto peer = neighbor("10.0.0.1");
  names(*peer, "Ethernet1");
  const auto reactor = admit(peer);
  const Vyr::Ptr<UpdateSrcIpStatusSm> old = reactor->updateSrcIpStatusSm();

  // Runs the handler with nothing changed. The old dispatcher is still marked and switched off, so
  // code holding a dispatcher across a run must fetch it again.
  reactor->handleUpdateSrcIntf();

  const Vyr::Ptr<UpdateSrcIpStatusSm> now = reactor->updateSrcIpStatusSm();
  ASSERT_TRUE(now);
  EXPECT_NE(now, old);
  EXPECT_TRUE(old->configChangeReviewed());
  EXPECT_FALSE(old->hasNotificationActive());
  EXPECT_TRUE(now->hasNotificationActive());
}

TEST_F(UpdateSourceTest, DynamicGroupHasItsOwnDispatcherAPlainGroupNone) {
  const auto dynamic = group("dyn");
  names(*dynamic, "Ethernet2");
  listenRange(dynamic, {"10.1.0.0/16", "10.2.0.0/16"});
  // Two prefixes in the range still give one dispatcher, tied to the group's own configuration.
  const auto d = enter(dynamic)->updateSrcIpStatusSm();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->peerConfig(), Vyr::Ptr<const Routing::Bgp::PeerConfig>(dynamic));

  const auto plain = group("plain");
  names(*plain, "Ethernet3");
  // Naming an interface is not enough for a group with no listen range.
  EXPECT_FALSE(enter(plain)->updateSrcIpStatusSm());
}

TEST_F(UpdateSourceTest, DispatcherFollowsTheReactorsNotificationsAndRetirement) {
  const auto peer = neighbor("10.0.0.1");
  names(*peer, "Ethernet1");
  const auto reactor = admit(peer);
  const Vyr::Ptr<UpdateSrcIpStatusSm> d = reactor->updateSrcIpStatusSm();
  reactor->hasNotificationActiveIs(false);
  EXPECT_FALSE(d->hasNotificationActive());
  reactor->hasNotificationActiveIs(true);
  EXPECT_TRUE(d->hasNotificationActive());
  // Deleting the peer retires its reactor, and that must switch the dispatcher off even though the
  // test still holds a pointer to it.
  instance->peerConfigDel(peer->key());
  EXPECT_FALSE(d->hasNotificationActive());
}

TEST_F(UpdateSourceTest, OwnedAttributeKeepsADispatcherWithEqualInputs) {
  const auto peer = neighbor("10.0.0.1");
  // No interface is named, so admission leaves no dispatcher that could disturb the comparisons
  // below.
  const auto reactor = admit(peer);
  const Vyr::Ptr<const Routing::Bgp::PeerConfig> own(peer);
  auto is = [&](const char* intf) {
    return reactor->updateSrcIpStatusSmIs(ipStatus, ip6Status, instance.ptr(), own, config,
                                          Kavel::IntfId(intf), L3::VrfName("default"), config);
  };
  const auto first = is("Ethernet1");
  // Equal inputs return the existing object. The replacement on each handler run therefore comes
  // from the handler removing the old one first, not from this setter.
  EXPECT_EQ(is("Ethernet1"), first);
  const auto second = is("Ethernet2");
  EXPECT_NE(second, first);
  EXPECT_EQ(reactor->updateSrcIpStatusSm(), second);
  EXPECT_TRUE(second->hasNotificationActive());

  // newX stores nothing.
  const auto built =
      reactor->newUpdateSrcIpStatusSm(ipStatus, ip6Status, instance.ptr(), own, config,
                                      Kavel::IntfId("Ethernet3"), L3::VrfName("default"), config);
  EXPECT_EQ(reactor->updateSrcIpStatusSm(), second);
  EXPECT_EQ(built->updateSrcIntfId(), Kavel::IntfId("Ethernet3"));

  // Deletion hands back the dispatcher it removed, already switched off; a second call finds none
  // and returns null.
  EXPECT_EQ(reactor->updateSrcIpStatusSmDel(), second);
  EXPECT_FALSE(second->hasNotificationActive());
  EXPECT_FALSE(reactor->updateSrcIpStatusSmDel());
}

}  // namespace
