// The maintenance state machine built anew because one of its inputs is
// replaced: the new machine takes over what the old one had put into
// maintenance, and the old one's release takes none of it out again, so the
// daemon holds what a fresh start on the same inputs gives. A member the new
// machine does not follow any more still leaves maintenance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance_sm.h"
#include "model/bgp_maintenance.h"
#include "model/bgp_maintenance_profile.h"
#include "model/intf_maintenance.h"
#include "model/ip.h"
#include "model/routing_bgp.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "root/root.h"
#include "root_fixture.h"

namespace {

using CorvexTest::RootFixture;
using Key = Routing::Bgp::PeerConfigKey;
using Strings = std::vector<std::string>;

const Kavel::IntfId eth1 = Kavel::IntfId::fromString("Ethernet1");
const L3::VrfName dflt("default");

class MaintenanceRebuildTest : public RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    // Group G1 (P1, route map RM1) with members 10.0.0.2 (no profile of its
    // own) and 10.0.0.3 (P2, RM2); Ethernet1 selects P1.
    const auto config = input<Routing::Bgp::Config>("config");
    config->asNumberIs(Kavel::AutonomousSystem(65000));
    const auto group = config->neighborConfigIs(Key::peerGroupKey("G1"));
    group->asNumberIs(Kavel::AutonomousSystem(65001));
    group->asNumberPresentIs(true);
    for (const char* member : {"10.0.0.2", "10.0.0.3"})
      config->neighborConfigIs(Key::fromString(member))->peerGroupAttrIs(group);

    const auto profiles = input<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir");
    profiles->configIs("P1")->routeMapInOutIs("RM1");
    profiles->configIs("P2")->routeMapInOutIs("RM2");
    const auto peers = input<BgpMaintenance::VrfBgpNeighborToGroupDir>("vrfNeighborToGroupDir")
                           ->vrfBgpNeighborToGroupIs(dflt);
    peers->bgpNeighborToGroupIs(Key::fromString("10.0.0.2"));
    peers->bgpNeighborToGroupIs(Key::fromString("10.0.0.3"))
        ->selectedProfileIs(Corvex::Maint::bgpProfileType, {"P2"});
    peers->bgpNeighborToGroupIs(Key::peerGroupKey("G1"))
        ->selectedProfileIs(Corvex::Maint::bgpProfileType, {"P1"});
    for (const auto& dir : {intfsA, intfsB})
      dir->intfToGroupIs(eth1)->selectedProfileIs(Corvex::Maint::bgpProfileType, {"P1"});
    for (const auto& ip : {ipA, ipB}) {
      ip->ipIntfStatusIs(eth1)->vrfIs(dflt);
      ip->vrfIpIntfStatusIs(dflt)->ipIntfStatusIs(eth1)->vrfIs(dflt);
    }
    wireAllBut({});
  }

  // The machine on these inputs, the peer directory the root's unless given.
  void maintenance(const Vyr::Ptr<Ip::Status>& ip, const Vyr::Ptr<IntfMaintenance::IntfToGroupDir>& intfs,
                   Vyr::Ptr<BgpMaintenance::VrfBgpNeighborToGroupDir> peers = nullptr) {
    if (!peers) peers = input<BgpMaintenance::VrfBgpNeighborToGroupDir>("vrfNeighborToGroupDir");
    root->maintenanceSmIs(ip, nullptr, intfs, peers, nullptr, nullptr, nullptr, nullptr,
                          input<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir"), nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
  }

  static Strings lines() {
    Strings out = Rib::transcript().lines();
    Rib::transcript().clear();
    return out;
  }
  // The daemon node of a neighbor, empty when it has none.
  static std::string node(const char* addr) {
    for (const std::string& l : Rib::daemonTreeLines())
      if (l.find(std::string("[/2304 ip4:2314=") + addr + "]") != std::string::npos) return l;
    return std::string();
  }
  static bool has(const Strings& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  Vyr::Ptr<Ip::Status> ipA = Vyr::make<Ip::Status>("ipStatus");
  Vyr::Ptr<Ip::Status> ipB = Vyr::make<Ip::Status>("ipStatus");
  Vyr::Ptr<IntfMaintenance::IntfToGroupDir> intfsA =
      Vyr::make<IntfMaintenance::IntfToGroupDir>("intfToGroupDir");
  Vyr::Ptr<IntfMaintenance::IntfToGroupDir> intfsB =
      Vyr::make<IntfMaintenance::IntfToGroupDir>("intfToGroupDir");
};

TEST_F(MaintenanceRebuildTest, AReplacedInputLeavesWhatAFreshStartGives) {
  maintenance(ipA, intfsA);
  const Strings fresh = Rib::daemonTreeLines();
  // A fresh start puts both members and the interface in, each with its
  // profile's route map (10.0.0.2 its group's).
  EXPECT_TRUE(has(fresh, "[/2304 ip4:2314=10.0.0.2]"));
  EXPECT_NE(node("10.0.0.2").find("flag:99=1 str:100=\"RM1\""), std::string::npos) << node("10.0.0.2");
  EXPECT_NE(node("10.0.0.3").find("flag:99=1 str:100=\"RM2\""), std::string::npos) << node("10.0.0.3");
  EXPECT_TRUE(has(fresh, "[/2304 str:2327=\"et1\"]"));
  const Vyr::Ptr<Corvex::MaintenanceSm> first = root->maintenanceSm();
  lines();

  maintenance(ipB, intfsA);
  ASSERT_NE(root->maintenanceSm(), first);
  const Strings out = lines();
  EXPECT_FALSE(has(out, "MAINTENANCE_IF [/2304 str:2327=\"et1\"] delete"));
  EXPECT_FALSE(has(out, "flag:99=0"));
  EXPECT_EQ(Rib::daemonTreeLines(), fresh);
}

TEST_F(MaintenanceRebuildTest, WhatTheSuccessorDoesNotFollowLeavesMaintenance) {
  maintenance(ipA, intfsA);
  lines();
  // The new interface directory does not hold Ethernet1: the old machine's
  // release takes it out, as a fresh start on that directory never puts it in.
  intfsB->intfToGroupDel(eth1);
  maintenance(ipA, intfsB);
  const Strings out = lines();
  EXPECT_TRUE(has(out, "MAINTENANCE_IF [/2304 str:2327=\"et1\"] delete"));
  EXPECT_FALSE(has(Rib::daemonTreeLines(), "str:2327=\"et1\""));
}

TEST_F(MaintenanceRebuildTest, APeerTheSuccessorHasNoEntryForFollowsItsGroup) {
  maintenance(ipA, intfsA);
  // The new peer directory drops 10.0.0.3's own entry (its P2): the member
  // is then in maintenance through its group only, with the group's route
  // map, as a fresh start on that directory gives.
  const auto peers = Vyr::make<BgpMaintenance::VrfBgpNeighborToGroupDir>("vrfNeighborToGroupDir");
  const auto vrf = peers->vrfBgpNeighborToGroupIs(dflt);
  vrf->bgpNeighborToGroupIs(Key::fromString("10.0.0.2"));
  vrf->bgpNeighborToGroupIs(Key::peerGroupKey("G1"))
      ->selectedProfileIs(Corvex::Maint::bgpProfileType, {"P1"});
  root->vrfNeighborToGroupDirIs(peers);
  maintenance(ipA, intfsA, peers);
  EXPECT_NE(node("10.0.0.3").find("flag:99=1 str:100=\"RM1\""), std::string::npos) << node("10.0.0.3");
  EXPECT_NE(node("10.0.0.2").find("flag:99=1 str:100=\"RM1\""), std::string::npos) << node("10.0.0.2");
}

}  // namespace
