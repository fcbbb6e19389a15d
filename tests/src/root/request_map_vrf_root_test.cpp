// The request map is an argument of the VRF root: a map that comes after the
// VRF root, or replaces the one it was built with, rebuilds it around the
// map, with the other inputs it holds.
#include <gtest/gtest.h>

#include "root_fixture.h"

namespace {

using CorvexTest::RootFixture;

class RequestMapAndVrfRoot : public RootFixture {
 protected:
  // A VRF root with two of its inputs, the root's map as it is now.
  Vyr::Ptr<Corvex::VrfRootSm> buildVrfRoot() {
    return root->vrfRootSmIs(bgpVrfConfigDir, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, vrfClearRespDir, root->requestMap(), nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  Vyr::Ptr<Routing::Bgp::VrfConfigDir> bgpVrfConfigDir =
      Vyr::make<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir");
  Vyr::Ptr<Routing::Bgp::VrfClearResponseDir> vrfClearRespDir =
      Vyr::make<Routing::Bgp::VrfClearResponseDir>("vrfClearRespDir");
};

TEST_F(RequestMapAndVrfRoot, AMapAfterTheVrfRootRebuildsItAroundTheMap) {
  const Vyr::Ptr<Corvex::VrfRootSm> before = buildVrfRoot();
  ASSERT_FALSE(before->requestMap());
  observe();
  const Vyr::Ptr<Corvex::RequestMap> map = root->requestMapIs("requestMap");
  const Vyr::Ptr<Corvex::VrfRootSm> after = root->vrfRootSm();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->requestMap(), map);
  EXPECT_EQ(after->bgpVrfConfigDir(), bgpVrfConfigDir);
  EXPECT_EQ(after->vrfClearRespDir(), vrfClearRespDir);
  // Rebuilt before the observers hear of the map.
  EXPECT_EQ(calls(), (std::vector<std::string>{"vrfRootSm", "requestMap"}));
}

TEST_F(RequestMapAndVrfRoot, TheSameMapKeepsTheVrfRootAndAnotherRebuildsIt) {
  const Vyr::Ptr<Corvex::RequestMap> one = root->requestMapIs("one");
  const Vyr::Ptr<Corvex::VrfRootSm> built = buildVrfRoot();
  ASSERT_EQ(built->requestMap(), one);
  root->requestMapIs("one");
  EXPECT_EQ(root->vrfRootSm(), built);
  const Vyr::Ptr<Corvex::RequestMap> two = root->requestMapIs("two");
  EXPECT_NE(root->vrfRootSm(), built);
  EXPECT_EQ(root->vrfRootSm()->requestMap(), two);
}

TEST_F(RequestMapAndVrfRoot, RemovingTheMapLeavesTheVrfRootWithItsMap) {
  const Vyr::Ptr<Corvex::RequestMap> map = root->requestMapIs("requestMap");
  const Vyr::Ptr<Corvex::VrfRootSm> built = buildVrfRoot();
  root->requestMapDel();
  EXPECT_EQ(root->vrfRootSm(), built);
  EXPECT_EQ(built->requestMap(), map);
}

TEST_F(RequestMapAndVrfRoot, AMapWithoutAVrfRootBuildsNone) {
  root->requestMapIs("requestMap");
  EXPECT_FALSE(root->vrfRootSm());
}

}  // namespace
