// The clear relay with the root: requests of the default VRF become queries
// under handles of the root's request map, and the daemon's answers, run on
// the event loop, become responses. Relays of other VRFs are built straight
// through the factory here; their answers through the VRF root are in the
// clear_*.scn scenarios.
#include "clear/bgp_clear_sm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../root/root_fixture.h"
#include "vyr/clock.h"

namespace {

using Lines = std::vector<std::string>;
using Handle = Corvex::RequestMap::RequestHandle;

class ClearRelayTest : public CorvexTest::RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    Vyr::activityManager()->reset();
  }
  void TearDown() override {
    Vyr::activityManager()->reset();
    RootFixture::TearDown();
  }

  // The root's relay for the default VRF, on the request map "requestMap".
  void start() {
    root->requestMapIs("requestMap");
    wire("clearRequestDir");
    wire("clearResponseDir");
    ASSERT_TRUE(root->bgpClearSm());
  }

  Vyr::Ptr<Routing::Bgp::ClearRequestDir> requests() {
    return input<Routing::Bgp::ClearRequestDir>("clearRequestDir");
  }
  Vyr::Ptr<Routing::Bgp::ClearResponseDir> responses() {
    return input<Routing::Bgp::ClearResponseDir>("clearResponseDir");
  }
  const Vyr::Ptr<Corvex::RequestMap>& map() const { return root->requestMap(); }

  static void request(const Vyr::Ptr<Routing::Bgp::ClearRequestDir>& dir, const std::string& key,
                      const std::string& text) {
    dir->bgpPeerClearRequestIs(key, Routing::Bgp::BgpPeerClearRequest::fromString(text));
  }
  void request(const std::string& key, const std::string& text) { request(requests(), key, text); }

  static std::optional<bool> response(const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& dir,
                                      const std::string& key) {
    if (!dir->bgpPeerClearResponseContains(key)) return std::nullopt;
    return dir->bgpPeerClearResponse(key);
  }
  std::optional<bool> response(const std::string& key) { return response(responses(), key); }

  // The daemon's lines so far (queries and answers), which are then cleared.
  static Lines queries() {
    Lines out;
    for (const std::string& line : Rib::transcript().lines())
      if (line.starts_with("dget")) out.push_back(line);
    Rib::transcript().clear();
    return out;
  }

  // The daemon answers the pending query `handle`; the loop then runs it.
  static void answer(Handle handle, int status = 0) {
    Rib::DgetResponse r;
    r.c = status;
    ASSERT_TRUE(Rib::dgetAnswerIs(handle, r)) << "no pending query " << handle;
    Vyr::activityManager()->runPending();
  }
  static int callback(Handle handle, int status = 0) {
    return Corvex::BgpClearSm::bgpClearCb(fwk_task, handle, nullptr, nullptr, status, 0);
  }

  // The map's handles: "HANDLE=KEY@VRF", or a half entry with "?" for the
  // missing side.
  Lines handles() const {
    Lines out;
    for (const auto& [h, key] : map()->requestHandleColl()) {
      const L3::VrfName* vrf = map()->handleToVrfColl().find(h);
      out.push_back(std::to_string(h) + "=" + key + "@" + (vrf ? vrf->name() : "?"));
    }
    for (const auto& [h, vrf] : map()->handleToVrfColl())
      if (!map()->requestHandleColl().find(h)) out.push_back(std::to_string(h) + "=?@" + vrf.name());
    return out;
  }

  // Trace texts from now on, "LEVEL MESSAGE".
  void recordTraces(int level) {
    traceTo(level, [this](const Vyr::TraceRecord& r) {
      traces.push_back(std::to_string(r.level) + " " + r.message());
    });
  }
  bool traced(const std::string& text) const {
    return std::find(traces.begin(), traces.end(), text) != traces.end();
  }

  Lines traces;
};

// --- the road of one request ------------------------------------------------------

TEST_F(ClearRelayTest, FirstRequestTakesHandleOneAndItsAnswerBecomesTheResponse) {
  start();
  request("k1", "peerKey=192.0.2.1");
  EXPECT_EQ(queries(), Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0"});
  EXPECT_EQ(handles(), Lines{"1=k1@default"});
  EXPECT_EQ(map()->nextRequestHandle(), 1);

  // The answer runs on the event loop, not inside the query.
  Rib::DgetResponse done;
  ASSERT_TRUE(Rib::dgetAnswerIs(1, done));
  EXPECT_EQ(response("k1"), std::nullopt);
  Vyr::activityManager()->runPending();
  EXPECT_EQ(response("k1"), true);
  EXPECT_EQ(queries(), Lines{"dget-answer 1 null null 0 0 -> 0"});
  EXPECT_TRUE(handles().empty());
}

TEST_F(ClearRelayTest, FailedClearIsWrittenAsFailure) {
  start();
  request("k1", "peerKey=192.0.2.1");
  request("k2", "peerKey=192.0.2.2");
  answer(1, 1);
  answer(2, 0);
  EXPECT_EQ(response("k1"), false);
  EXPECT_EQ(response("k2"), true);
  EXPECT_TRUE(handles().empty());
}

TEST_F(ClearRelayTest, RemovedRequestLosesItsResponseAndItsQuery) {
  start();
  request("k1", "peerKey=192.0.2.1");
  answer(1);
  ASSERT_EQ(response("k1"), true);
  // Answered, then removed: the response goes.
  requests()->bgpPeerClearRequestDel("k1");
  EXPECT_EQ(response("k1"), std::nullopt);

  // Removed while in flight: the late answer finds nothing and writes nothing.
  request("k2", "peerKey=192.0.2.2");
  EXPECT_EQ(handles(), Lines{"2=k2@default"});
  requests()->bgpPeerClearRequestDel("k2");
  EXPECT_TRUE(handles().empty());
  recordTraces(1);
  answer(2);
  EXPECT_EQ(response("k2"), std::nullopt);
  EXPECT_TRUE(traced("1 bgpClearCb: handle 2 not found in handleToVrf"));
  EXPECT_EQ(queries().back(), "dget-answer 2 null null 0 0 -> 1");
}

TEST_F(ClearRelayTest, ChangedRequestIsAnsweredByTheQueryOfItsCurrentContent) {
  start();
  request("k1", "peerKey=192.0.2.1");
  request("k1", "peerKey=group:G1,tag5Flag=true");
  EXPECT_EQ(queries(), (Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0",
                              "dget fwk_task 1 2 2 {str:7=\"G1\" flag:5=1} 0 0"}));
  EXPECT_EQ(handles(), Lines{"2=k1@default"});
  // The earlier query's answer, even a failure, is not the request's.
  answer(1, 1);
  EXPECT_EQ(response("k1"), std::nullopt);
  answer(2);
  EXPECT_EQ(response("k1"), true);

  // Changed once answered: the old response goes until the new answer comes.
  request("k1", "peerKey=192.0.2.9");
  EXPECT_EQ(response("k1"), std::nullopt);
  answer(3, 1);
  EXPECT_EQ(response("k1"), false);
}

// --- requests that wait when a relay is built ------------------------------------------

TEST_F(ClearRelayTest, RelayBuiltSendsTheRequestsWithoutAResponse) {
  root->requestMapIs("requestMap");
  request("k2", "peerKey=192.0.2.2");
  request("k1", "peerKey=192.0.2.1");
  request("k0", "peerKey=192.0.2.3");
  responses()->bgpPeerClearResponseIs("k0", true);    // answered already
  responses()->bgpPeerClearResponseIs("gone", true);  // its request is gone
  wire("clearRequestDir");
  wire("clearResponseDir");
  EXPECT_EQ(queries(), (Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0",
                              "dget fwk_task 1 2 2 {ip4:1=192.0.2.2} 0 0"}));
  EXPECT_EQ(response("k0"), true);
  EXPECT_EQ(response("gone"), std::nullopt);
  answer(1);
  answer(2);
  EXPECT_EQ(response("k1"), true);
  EXPECT_EQ(response("k2"), true);
}

TEST_F(ClearRelayTest, RebuiltRelaySendsAgainWhatWasInFlight) {
  start();
  request("k1", "peerKey=192.0.2.1");
  request("k2", "peerKey=192.0.2.2");
  answer(2);
  // Another response directory: the root builds a new relay on it.
  auto other = Vyr::make<Routing::Bgp::ClearResponseDir>("otherResponses");
  root->clearResponseDirIs(other);
  const Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
  ASSERT_EQ(relay->responseDir(), other);
  // Neither has a response there; k1's old handle is dropped.
  EXPECT_EQ(queries(),
            (Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0", "dget fwk_task 1 2 2 {ip4:1=192.0.2.2} 0 0",
                   "dget-answer 2 null null 0 0 -> 0", "dget fwk_task 1 3 2 {ip4:1=192.0.2.1} 0 0",
                   "dget fwk_task 1 4 2 {ip4:1=192.0.2.2} 0 0"}));
  EXPECT_EQ(handles(), (Lines{"3=k1@default", "4=k2@default"}));
  answer(1);
  EXPECT_EQ(response(other, "k1"), std::nullopt);
  answer(3);
  EXPECT_EQ(response(other, "k1"), true);
}

TEST_F(ClearRelayTest, WholeCollectionChangeSendsNewRequestsAndDropsGoneOnes) {
  start();
  request("k1", "peerKey=192.0.2.1");
  answer(1);
  request("k2", "peerKey=192.0.2.2");
  queries();
  // Quietly replaced, then told as a whole.
  Vyr::changesQuietIs(true);
  requests()->bgpPeerClearRequestDelAll();
  request("k3", "peerKey=192.0.2.3");
  Vyr::changesQuietIs(false);
  const Vyr::Ptr<Corvex::BgpClearSm> relay = root->bgpClearSm();
  relay->handleRequestDir();
  EXPECT_EQ(queries(), Lines{"dget fwk_task 1 3 2 {ip4:1=192.0.2.3} 0 0"});
  EXPECT_EQ(response("k1"), std::nullopt);
  EXPECT_EQ(handles(), Lines{"3=k3@default"});
}

// --- the callback --------------------------------------------------------------------

TEST_F(ClearRelayTest, CallbackForHandlesTheMapDoesNotHold) {
  start();
  recordTraces(1);
  // Unknown.
  EXPECT_EQ(callback(9), 1);
  EXPECT_TRUE(traced("1 bgpClearCb: handle 9 not found in handleToVrf"));
  // Known by its VRF only: the half entry goes too.
  map()->handleToVrfIs(5, "default");
  EXPECT_EQ(callback(5), 1);
  EXPECT_TRUE(traced("1 bgpClearCb: handle 5 not found in requestHandle"));
  EXPECT_TRUE(handles().empty());
  // Answered already.
  request("k1", "peerKey=192.0.2.1");
  EXPECT_EQ(callback(1), 0);
  EXPECT_EQ(callback(1), 1);
  EXPECT_EQ(response("k1"), true);
  // Without a root nothing is found.
  request("k2", "peerKey=192.0.2.2");
  const Vyr::Ptr<Corvex::Root> held = Corvex::bgpRoot;
  Corvex::bgpRoot = nullptr;
  EXPECT_EQ(callback(2), 1);
  Corvex::bgpRoot = held;
  EXPECT_EQ(handles(), Lines{"2=k2@default"});
}

TEST_F(ClearRelayTest, AnswerAfterTheRelayWentFreesTheHandleAndWritesNothing) {
  start();
  request("k1", "peerKey=192.0.2.1");
  unwire("clearResponseDir");
  ASSERT_FALSE(root->bgpClearSm());
  // Removing the relay leaves the map alone.
  EXPECT_EQ(handles(), Lines{"1=k1@default"});
  EXPECT_EQ(callback(1), 0);
  EXPECT_TRUE(handles().empty());
  EXPECT_EQ(response("k1"), std::nullopt);
}

// --- handles -------------------------------------------------------------------------

TEST_F(ClearRelayTest, RefusedQueryFreesItsHandleAndFails) {
  start();
  recordTraces(1);
  Rib::dgetResultIs(-1);
  request("k1", "peerKey=192.0.2.1");
  Rib::dgetResultIs(0);
  EXPECT_EQ(queries(), Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0 rejected=-1"});
  EXPECT_TRUE(handles().empty());
  EXPECT_EQ(response("k1"), false);
  EXPECT_TRUE(traced("1 query of request k1 under handle 1 refused: -1"));
  // The relay goes on with the next request.
  request("k2", "peerKey=192.0.2.2");
  EXPECT_EQ(handles(), Lines{"2=k2@default"});
}

TEST_F(ClearRelayTest, CounterWrapsToZeroAndStepsOverHandlesInFlight) {
  start();
  map()->nextRequestHandleIs(65534);
  request("a", "peerKey=192.0.2.1");
  request("b", "peerKey=192.0.2.2");
  EXPECT_EQ(handles(), (Lines{"0=b@default", "65535=a@default"}));
  // Once round again, 0 and 65535 are still in flight.
  map()->nextRequestHandleIs(65534);
  request("c", "peerKey=192.0.2.3");
  EXPECT_EQ(handles(), (Lines{"0=b@default", "1=c@default", "65535=a@default"}));
  EXPECT_EQ(map()->nextRequestHandle(), 1);
  answer(65535);
  answer(0);
  answer(1);
  EXPECT_EQ(response("a"), true);
  EXPECT_EQ(response("b"), true);
  EXPECT_EQ(response("c"), true);
}

TEST_F(ClearRelayTest, EveryHandleInFlightLeavesTheRequestUnsent) {
  start();
  for (unsigned h = 0; h < 65536; ++h) map()->handleToVrfIs(static_cast<Handle>(h), "red");
  queries();
  recordTraces(1);
  request("k1", "peerKey=192.0.2.1");
  EXPECT_TRUE(queries().empty());
  EXPECT_EQ(response("k1"), false);
  EXPECT_TRUE(traced("1 every request handle is in flight: request k1 not sent"));
  EXPECT_EQ(map()->handleToVrfColl().size(), 65536u);
}

// --- other VRFs ----------------------------------------------------------------------

class OtherVrfRelayTest : public ClearRelayTest {
 protected:
  Vyr::Ptr<Corvex::BgpClearSm> relay(const L3::VrfName& vrf) {
    return Corvex::BgpClearSm::BgpClearSmIs(vrf, dir, responseDir, sharedMap);
  }
  Vyr::Ptr<Routing::Bgp::ClearRequestDir> dir = Vyr::make<Routing::Bgp::ClearRequestDir>("red");
  Vyr::Ptr<Routing::Bgp::ClearResponseDir> responseDir = Vyr::make<Routing::Bgp::ClearResponseDir>("red");
  Vyr::Ptr<Corvex::RequestMap> sharedMap = Corvex::requestMapFactory("requestMap");
};

TEST_F(OtherVrfRelayTest, QueryGoesThroughTheRelayCallNamingTheVrf) {
  const Vyr::Ptr<Corvex::BgpClearSm> red = relay("red");
  request(dir, "k1", "peerKey=192.0.2.1");
  EXPECT_EQ(queries(), Lines{"dget-relay null 1 1 2 {ip4:1=192.0.2.1} \"red\""});
  ASSERT_EQ(Rib::dgetPending().size(), 1u);
  EXPECT_EQ(Rib::dgetPending()[0].vrfName, "red");
  EXPECT_EQ(sharedMap->handleToVrf(1), L3::VrfName("red"));
  EXPECT_EQ(sharedMap->requestHandle(1), "k1");
}

TEST_F(OtherVrfRelayTest, VrfNameWithANulByteIsNotRelayed) {
  recordTraces(1);
  const Vyr::Ptr<Corvex::BgpClearSm> red = relay(L3::VrfName(std::string("red\0blue", 8)));
  request(dir, "k1", "peerKey=192.0.2.1");
  EXPECT_TRUE(queries().empty());
  EXPECT_TRUE(sharedMap->requestHandleColl().empty());
  EXPECT_TRUE(sharedMap->handleToVrfColl().empty());
  EXPECT_EQ(sharedMap->nextRequestHandle(), 0);
  EXPECT_TRUE(traced("1 VRF name of 8 bytes holds a NUL byte: request k1 not sent"));
}

TEST_F(OtherVrfRelayTest, RetiredRelaySendsNothing) {
  Vyr::Ptr<Corvex::BgpClearSm> red = relay("red");
  EXPECT_EQ(red->requestDirDel(), dir);
  request(dir, "k1", "peerKey=192.0.2.1");
  EXPECT_TRUE(queries().empty());
  // Bound again, it sends what waits there.
  red->requestDirIs(dir);
  EXPECT_EQ(queries(), Lines{"dget-relay null 1 1 2 {ip4:1=192.0.2.1} \"red\""});
  red = nullptr;
  request(dir, "k2", "peerKey=192.0.2.2");
  EXPECT_TRUE(queries().empty());
  EXPECT_EQ(sharedMap->requestHandleColl().size(), 1u);
}

}  // namespace
