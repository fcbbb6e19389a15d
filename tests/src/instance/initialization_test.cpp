/*
 * Checks a lookup that turns a maintenance profile's name into its route map, and a port test that
 * accepts 0 and 179.
 */
#include "instance/initialization.h"

#include <gtest/gtest.h>

namespace {

class DefaultMaintenanceRouteMapTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = Vyr::make<BgpMaintenanceProfile::ConfigDir>("bgpProfileDir");
    // The built-in entry has a route map of its own, so an empty result must come from the name.
    dir->configIs(Vyr::String8("#DEFAULTPROFILE"))->routeMapInOutIs("RM-BUILTIN");
    dir->configIs(Vyr::String8("P1"))->routeMapInOutIs("RM-P1");
  }
  Vyr::Ptr<BgpMaintenanceProfile::ConfigDir> dir;
};

TEST_F(DefaultMaintenanceRouteMapTest, BuiltInProfileGivesEmptyTextEvenWithARouteMap) {
  EXPECT_EQ(Corvex::defaultMaintenanceRouteMap("#DEFAULTPROFILE", *dir), "");
}

TEST_F(DefaultMaintenanceRouteMapTest, ProfileInDirectoryGivesItsRouteMap) {
  EXPECT_EQ(Corvex::defaultMaintenanceRouteMap("P1", *dir), "RM-P1");
}

TEST_F(DefaultMaintenanceRouteMapTest, ProfileMissingFromDirectoryGivesEmptyText) {
  EXPECT_EQ(Corvex::defaultMaintenanceRouteMap("P2", *dir), "");
  // Names match with their case: p1 does not find P1.
  EXPECT_EQ(Corvex::defaultMaintenanceRouteMap("p1", *dir), "");
}

TEST(TtlSecRequestsQueuedTest, OnlyUnsetOrStandardPort) {
  EXPECT_TRUE(Corvex::ttlSecRequestsQueued(0));
  EXPECT_TRUE(Corvex::ttlSecRequestsQueued(179));
  // 1179 merely contains 179 and 178 is next to it; both are refused.
  EXPECT_FALSE(Corvex::ttlSecRequestsQueued(1179));
  EXPECT_FALSE(Corvex::ttlSecRequestsQueued(178));
}

}  // namespace
