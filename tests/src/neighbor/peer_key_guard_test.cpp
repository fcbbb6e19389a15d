// A configuration whose key names no neighbor and no peer group (made in
// process, past the key parser) never becomes a peer: nothing is pushed, so
// nothing lands on the instance's own path, and a level-1 trace says why.
// The per-peer pushes of the instance refuse such a key the same way.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;

class PeerKeyGuardTest : public NeighborFixture {
 protected:
  // The level-1 records since the last call.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const Vyr::TraceRecord& r : takenTraces())
      if (r.level == 1) out.push_back(CorvexTest::messageOf(r.text));
    return out;
  }
};

TEST_F(PeerKeyGuardTest, KeyWithoutDaemonPathIsNoPeer) {
  struct Case {
    const char* what;
    Key key;
  };
  for (const Case& c :
       {Case{"the empty key", Key()}, Case{"a group without a name", Key::peerGroupKey("")}}) {
    SCOPED_TRACE(c.what);
    auto peer = Vyr::make<PeerConfig>(c.key);
    peer->asNumberIs(Kavel::AutonomousSystem(65001));
    peer->asNumberPresentIs(true);
    peer->holdTimeIs(30);
    peer->timersPresentIs(true);
    EXPECT_EQ(admit(peer), nullptr);
    EXPECT_FALSE(instance->peerConfig(c.key));
    EXPECT_TRUE(lines().empty());
    const std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("names no neighbor or peer group"), std::string::npos) << e[0];
  }
}

TEST_F(PeerKeyGuardTest, NeighborsBesideItAreUntouched) {
  admit(neighbor("10.0.0.1"));
  lines();
  auto empty = Vyr::make<PeerConfig>(Key());
  empty->asNumberIs(Kavel::AutonomousSystem(65002));
  empty->asNumberPresentIs(true);
  admit(empty);
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(instance->vyrNeighborConfig(Key::fromString("10.0.0.1")));
  EXPECT_EQ(instance->peerConfigColl().size(), 1u);
}

TEST_F(PeerKeyGuardTest, PerPeerPushesRefuseTheKey) {
  const auto config = neighbor("10.0.0.1");
  config->updateSrcIntfIs(Kavel::IntfId::fromString("Loopback0"));
  instance->doPushRemovePrivateAs(Key(), config, 65001, "");
  instance->doPushForceUpdateSrcAddr(Key(), config, "");
  EXPECT_TRUE(lines().empty());
  const std::vector<std::string> e = errors();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NE(e[0].find("RemovePrivateAs: peer key ''"), std::string::npos) << e[0];
  EXPECT_NE(e[1].find("ForceLocalAddress: peer key ''"), std::string::npos) << e[1];

  // The same pushes for a neighbor still go out.
  instance->doPushForceUpdateSrcAddr(Key::fromString("10.0.0.1"), config, "");
  EXPECT_EQ(execsOf(lines(), "ForceLocalAddress").size(), 1u);
}

}  // namespace
