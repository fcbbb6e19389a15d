/*
 * Checks the request map through its return values, its reflection and the notifications it sends.
 * The map keeps request keys and VRF names in two collections under the same kind of handle,
 * beside a counter that wraps. The fixture binds a recording observer to a fresh map for each
 * test. Tests that compare notifications clear the recorded calls after their setup, so the
 * expected list holds the step under test alone.
 */
#include "clear/request_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each notification down as text in order of arrival, so one vector comparison checks the
// kind, the handle and the order together.
class MapObserver : public Corvex::RequestMap::NotifieeConst {
 public:
  void onRequestHandle(Corvex::RequestMap::RequestHandle h) override {
    calls.push_back("requestHandle " + std::to_string(h));
  }
  void onHandleToVrf(Corvex::RequestMap::RequestHandle h) override {
    calls.push_back("handleToVrf " + std::to_string(h));
  }
  void onNextRequestHandle() override { calls.push_back("nextRequestHandle"); }
  std::vector<std::string> calls;
};

struct RequestMapTest : ::testing::Test {
  using Handle = Corvex::RequestMap::RequestHandle;
  void SetUp() override {
    map = Corvex::requestMapFactory("requestMap");
    observer = Vyr::make<MapObserver>();
    observer->notifierIs(map);
  }
  // Unbinds the observer while the fixture still holds both it and the map.
  void TearDown() override { observer->notifierIs(nullptr); }
  Vyr::Ptr<Corvex::RequestMap> map;
  Vyr::Ptr<MapObserver> observer;
};

TEST_F(RequestMapTest, StartsEmpty) {
  EXPECT_EQ(map->name(), "requestMap");
  EXPECT_TRUE(map->requestHandleColl().empty());
  EXPECT_TRUE(map->handleToVrfColl().empty());
  EXPECT_EQ(map->nextRequestHandle(), 0);
  EXPECT_EQ(map->fwkType(), "Corvex::RequestMap");
}

TEST_F(RequestMapTest, RequestHandleDelReturnsTheKeyAndTellsTheHandle) {
  map->requestHandleIs(7, "peerKey=10.0.0.2");
  observer->calls.clear();
  EXPECT_EQ(map->requestHandleDel(7), "peerKey=10.0.0.2");
  EXPECT_EQ(observer->calls, std::vector<std::string>{"requestHandle 7"});
  EXPECT_TRUE(map->requestHandleColl().empty());
  // Nothing there: nothing changes, nobody hears.
  EXPECT_EQ(map->requestHandleDel(7), "");
  // Still the one call from the first removal, so the second was silent.
  EXPECT_EQ(observer->calls.size(), 1u);
}

TEST_F(RequestMapTest, HandleToVrfDelLetsAWalkGoOn) {
  map->handleToVrfIs(1, "red");
  map->handleToVrfIs(2, "blue");
  map->handleToVrfIs(3, "red");
  observer->calls.clear();
  std::vector<L3::VrfName> removed;
  for (auto it = map->handleToVrfColl().begin(); it != map->handleToVrfColl().end();) {
    // Steps past the entry before it is removed, so `it` never stands on an erased one. Here 1 and
    // 3 go, and 2 stays.
    auto here = it++;
    if (here->second == L3::VrfName("red")) removed.push_back(map->handleToVrfDel(here));
  }
  EXPECT_EQ(removed, (std::vector<L3::VrfName>{"red", "red"}));
  EXPECT_EQ(observer->calls, (std::vector<std::string>{"handleToVrf 1", "handleToVrf 3"}));
  ASSERT_EQ(map->handleToVrfColl().size(), 1u);
  EXPECT_EQ(map->handleToVrf(2), L3::VrfName("blue"));
  // At the end: nothing.
  EXPECT_EQ(map->handleToVrfDel(map->handleToVrfColl().end()), L3::VrfName());
  EXPECT_EQ(observer->calls.size(), 2u);
}

TEST_F(RequestMapTest, ReflectionShowsTheCollections) {
  map->requestHandleIs(4, "k");
  map->handleToVrfIs(4, "red");
  map->nextRequestHandleIs(5);
  const Vyr::TypeInfo* info = map->typeInfo();
  ASSERT_TRUE(info);
  // Reflection gives handles and values as text, hence "4" and not 4.
  EXPECT_EQ(info->attr("requestHandle")->keys(*map), std::vector<std::string>{"4"});
  EXPECT_EQ(info->attr("requestHandle")->memberValue(*map, "4"), "k");
  EXPECT_EQ(info->attr("handleToVrf")->memberValue(*map, "4"), "red");
  EXPECT_EQ(info->attr("nextRequestHandle")->get(*map), "5");
}

TEST_F(RequestMapTest, CounterStepsModulo65536AndTellsOnlyAChange) {
  map->nextRequestHandleIs(65534);
  observer->calls.clear();
  // From 65534 the steps give 65535, then 65536 wrapped to 0, then 3. The step of 0 leaves 3 in
  // place, so four calls make three notifications.
  EXPECT_EQ(map->nextRequestHandleInc(1), 65535);
  EXPECT_EQ(map->nextRequestHandleInc(1), 0);
  EXPECT_EQ(map->nextRequestHandleInc(3), 3);
  EXPECT_EQ(map->nextRequestHandleInc(0), 3);
  EXPECT_EQ(observer->calls,
            (std::vector<std::string>{"nextRequestHandle", "nextRequestHandle", "nextRequestHandle"}));
}

TEST_F(RequestMapTest, HandleToVrfDelByHandleAndInFlight) {
  map->handleToVrfIs(2, "red");
  map->requestHandleIs(3, "k");
  // An entry in either collection is enough: 2 has just a VRF, 3 just a key, and 4 neither.
  EXPECT_TRUE(map->inFlight(2));
  EXPECT_TRUE(map->inFlight(3));
  EXPECT_FALSE(map->inFlight(4));
  observer->calls.clear();
  // The explicit Handle type picks the overload that takes a handle, not the one that takes an
  // iterator. The second removal finds nothing, returns an empty name and tells nobody.
  EXPECT_EQ(map->handleToVrfDel(RequestMapTest::Handle{2}), L3::VrfName("red"));
  EXPECT_EQ(map->handleToVrfDel(RequestMapTest::Handle{2}), L3::VrfName());
  EXPECT_EQ(observer->calls, std::vector<std::string>{"handleToVrf 2"});
  EXPECT_FALSE(map->inFlight(2));
}

TEST_F(RequestMapTest, DelAllTellsEachHandle) {
  map->requestHandleIs(1, "a");
  map->requestHandleIs(2, "b");
  map->handleToVrfIs(1, "red");
  observer->calls.clear();
  map->requestHandleDelAll();
  map->handleToVrfDelAll();
  // Handle 1 is told twice, once by each collection, because clearing the request keys leaves the
  // VRF entries alone.
  EXPECT_EQ(observer->calls,
            (std::vector<std::string>{"requestHandle 1", "requestHandle 2", "handleToVrf 1"}));
  EXPECT_TRUE(map->requestHandleColl().empty());
  EXPECT_TRUE(map->handleToVrfColl().empty());
}

}  // namespace
