// Multihop and TTL security sharing the TTL tag (22 for a peer, 45 for a
// dynamic peer group), and the TTL-security requests queued for the peer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"
#include "rib/daemon.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;
using PeerConfig = Routing::Bgp::PeerConfig;

// The tests set multihop and TTL security on a neighbor or a peer group, before or after it goes
// live through admit or enter, and compare what reaches the daemon with what lands in the
// instance's backlog. The parameterized suite reads back end states from the daemon. The tests
// after it work on transcript lines, where order matters because both settings write tag 22 of the
// neighbor object at this path. Reading lines() also empties it, so a test that wants the effect
// of a later change alone reads it once beforehand and drops the result.
const std::string path = "[/2304 ip4:2314=10.0.0.1]";

// The values the daemon holds for the object at `objectPath`, by "TYPE:TAG".
std::map<std::string, std::string> daemonValues(const std::string& objectPath) {
  // Stays empty when no line matches, so a missing object looks the same as one without values.
  std::map<std::string, std::string> out;
  for (const std::string& line : Rib::daemonTreeLines()) {
    if (line.rfind(objectPath, 0) != 0) continue;
    // The path has to end the line or be followed by a space, which keeps out an object whose
    // longer path merely begins with the same text.
    if (line.size() > objectPath.size() && line[objectPath.size()] != ' ') continue;
    std::istringstream tokens(line.substr(objectPath.size()));
    std::string token;
    while (tokens >> token) {
      // "u32:22=255" is split into the key "u32:22" and the value "255". A token without '=' is
      // stored under itself, because npos + 1 wraps to 0 and both substr calls return the whole
      // token.
      const std::size_t eq = token.find('=');
      out[token.substr(0, eq)] = token.substr(eq + 1);
    }
  }
  return out;
}

// The hop count is written first, so on a live peer the 5 is already in place when the present
// flag turns on. With `on` false the 5 stays stored behind a cleared flag.
void multihop(PeerConfig& c, bool on) {
  c.ebgpMultiHopIs(5);
  c.ebgpMultiHopPresentIs(on);
}
// Two hops appear as 2 on the max-hop tag and in the queued request, while the TTL tag gets 255.
void ttlSecurity(PeerConfig& c, bool on) {
  c.bgpTtlSecMaxHopIs(2);
  c.bgpTtlSecMaxHopPresentIs(on);
}

// What the daemon and the backlog hold after the last run of each handler.
struct StateCase {
  const char* label;
  // Runs before the peer is admitted, so the handlers' first run sees it; `afterwards` changes the
  // live peer instead.
  std::function<void(PeerConfig&)> atCreation;
  std::function<void(PeerConfig&)> afterwards;
  const char* ttl;       // u32:22, null: none
  const char* multihop;  // flag:73
  const char* maxHop;    // u32:121
  // The max hop, 2, while TTL security is set, and 0 once it is not; requestNoTtl is true in just
  // the second case.
  uint32_t requestTtl;
  bool requestNoTtl;
};

class TtlStateTest : public NeighborFixture, public testing::WithParamInterface<StateCase> {};

TEST_P(TtlStateTest, DaemonAndBacklogFollowTheLastRunOfEachHandler) {
  const StateCase& c = GetParam();
  const auto peer = neighbor("10.0.0.1");
  c.atCreation(*peer);
  admit(peer);
  c.afterwards(*peer);

  const auto values = daemonValues(path);
  auto expectValue = [&values](const char* tag, const char* value) {
    const auto it = values.find(tag);
    if (value) {
      // ASSERT leaves only this lambda. That is enough to keep the next line from reading through
      // the end iterator, and the remaining tags are still checked.
      ASSERT_NE(it, values.end()) << tag;
      EXPECT_EQ(it->second, value) << tag;
    } else {
      // The message is built only on failure, when the tag was found, so it->second is valid
      // there.
      EXPECT_EQ(it, values.end()) << tag << "=" << it->second;
    }
  };
  expectValue("u32:22", c.ttl);
  expectValue("flag:73", c.multihop);
  expectValue("u32:121", c.maxHop);

  Routing::Bgp::TtlSecurityConfig request;
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  // The fourth field, create, is true even for cases without TTL security: those ask for an entry
  // with ttl 0 and noTtl set, not for a removal.
  EXPECT_EQ(request, (Routing::Bgp::TtlSecurityConfig{Kavel::IpGenAddrWithMask::fromString("10.0.0.1/32"),
                                                      c.requestTtl, c.requestNoTtl, true, false}));
}

const auto none = [](PeerConfig&) {};

// With both settings on, TTL security wins the shared tag: 22 holds 255 and multihop keeps just
// its flag, 73=1. When TTL security is then removed, 22 goes back to multihop's 5; when multihop
// is removed, 22 stays at 255.
INSTANTIATE_TEST_SUITE_P(
    States, TtlStateTest,
    testing::Values(StateCase{"Neither", none, none, nullptr, nullptr, nullptr, 0, true},
                    StateCase{"MultihopOnly", [](PeerConfig& c) { multihop(c, true); }, none, "5", "1",
                              nullptr, 0, true},
                    StateCase{"TtlSecurityOnly", [](PeerConfig& c) { ttlSecurity(c, true); }, none, "255",
                              nullptr, "2", 2, false},
                    StateCase{"Both",
                              [](PeerConfig& c) {
                                multihop(c, true);
                                ttlSecurity(c, true);
                              },
                              none, "255", "1", "2", 2, false},
                    StateCase{"MultihopThenTtlSecurity", none,
                              [](PeerConfig& c) {
                                multihop(c, true);
                                ttlSecurity(c, true);
                              },
                              "255", "1", "2", 2, false},
                    StateCase{"TtlSecurityThenMultihop", none,
                              [](PeerConfig& c) {
                                // The reverse order of the case above with the same result:
                                // multihop arriving last must not put 5 over the 255.
                                ttlSecurity(c, true);
                                multihop(c, true);
                              },
                              "255", "1", "2", 2, false},
                    StateCase{"BothThenTtlSecurityRemoved",
                              [](PeerConfig& c) {
                                multihop(c, true);
                                ttlSecurity(c, true);
                              },
                              [](PeerConfig& c) { ttlSecurity(c, false); }, "5", "1", nullptr, 0, true},
                    StateCase{"BothThenMultihopRemoved",
                              [](PeerConfig& c) {
                                multihop(c, true);
                                ttlSecurity(c, true);
                              },
                              [](PeerConfig& c) { multihop(c, false); }, "255", nullptr, "2", 2, false}),
    [](const testing::TestParamInfo<StateCase>& info) { return info.param.label; });

class TtlSecurityTest : public NeighborFixture {};

// Admission also runs the TTL-security handler, which resets tag 22 as nothing is configured for
// it. That wipes the 5 multihop has just sent, so without the second EbgpMultiHop the daemon would
// be left with no TTL.
TEST_F(TtlSecurityTest, NewNeighborWithMultihopSendsItAgainAfterTheTtlSecurityReset) {
  const auto peer = neighbor("10.0.0.1");
  multihop(*peer, true);
  admit(peer);
  const Strings out = lines();
  EXPECT_EQ(execsOf(out, "EbgpMultiHop"), Strings({"exec EbgpMultiHop " + path + " flag:73=1 u32:22=5",
                                                   "exec EbgpMultiHop " + path + " flag:73=1 u32:22=5"}));
  // The check above fixes the count at two; this one places the reset between them and tolerates
  // other lines in between.
  EXPECT_TRUE(inOrder(out, {"exec EbgpMultiHop " + path + " flag:73=1 u32:22=5", "commit",
                            "exec BgpTtlSecMaxHop " + path + " reset:121 reset:22", "commit",
                            "exec EbgpMultiHop " + path + " flag:73=1 u32:22=5", "commit"}));
}

TEST_F(TtlSecurityTest, TtlSecurityOfTheGroupOwnsTheTtlTagAndMultihopSendsOnlyItsFlag) {
  const auto g = group("g");
  ttlSecurity(*g, true);
  const auto peer = neighbor("10.0.0.1");
  multihop(*peer, true);
  admit(peer, g);
  const Strings out = lines();
  // The group's setting is sent once, on the neighbor's own path.
  EXPECT_EQ(execsOf(out, "BgpTtlSecMaxHop"),
            Strings({"exec BgpTtlSecMaxHop " + path + " u32:121=2 u32:22=255"}));
  Routing::Bgp::TtlSecurityConfig request;
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  EXPECT_EQ(request, (Routing::Bgp::TtlSecurityConfig{Kavel::IpGenAddrWithMask::fromString("10.0.0.1/32"), 2,
                                                      false, true, false}));

  // Changing the hop count from 5 to 7 sends the flag again but no u32:22=7, which would overwrite
  // the 255.
  peer->ebgpMultiHopIs(7);
  EXPECT_EQ(execsOf(lines(), "EbgpMultiHop"), Strings({"exec EbgpMultiHop " + path + " flag:73=1"}));
}

TEST_F(TtlSecurityTest, RemovingTtlSecurityResetsTheTagAndRunsMultihopInItsOwnOperation) {
  const auto peer = neighbor("10.0.0.1");
  multihop(*peer, true);
  ttlSecurity(*peer, true);
  admit(peer);
  // Drops the admission's operations, so the exact comparison below sees just what the removal
  // sends.
  lines();
  peer->bgpTtlSecMaxHopPresentIs(false);
  // The order matters: the reset clears 22 and multihop then sets it to 5. The other way round the
  // reset would erase the 5.
  EXPECT_EQ(lines(), Strings({"exec BgpTtlSecMaxHop " + path + " reset:121 reset:22", "commit",
                              "exec EbgpMultiHop " + path + " flag:73=1 u32:22=5", "commit"}));
  Routing::Bgp::TtlSecurityConfig request;
  // The backlog was not emptied after admission, so the earlier request for this prefix, with ttl
  // 2, must have given way to the new one.
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  EXPECT_EQ(request.ttl, 0u);
  EXPECT_TRUE(request.noTtl);
  EXPECT_TRUE(request.create);
}

TEST_F(TtlSecurityTest, RemovingTtlSecurityWithoutMultihopSendsOnlyTheReset) {
  const auto peer = neighbor("10.0.0.1");
  ttlSecurity(*peer, true);
  admit(peer);
  lines();
  peer->bgpTtlSecMaxHopPresentIs(false);
  EXPECT_EQ(lines(), Strings({"exec BgpTtlSecMaxHop " + path + " reset:121 reset:22", "commit"}));
}

// No reset:22 may appear here, since that tag carries the 255 of TTL security.
TEST_F(TtlSecurityTest, RemovingMultihopWhileTtlSecurityIsSetResetsOnlyTheFlag) {
  const auto peer = neighbor("10.0.0.1");
  multihop(*peer, true);
  ttlSecurity(*peer, true);
  admit(peer);
  lines();
  peer->ebgpMultiHopPresentIs(false);
  EXPECT_EQ(lines(), Strings({"exec EbgpMultiHop " + path + " reset:73", "commit"}));
}

TEST_F(TtlSecurityTest, LogSettingAloneSendsTheSameOperationAndRequestAgain) {
  const auto peer = neighbor("10.0.0.1");
  ttlSecurity(*peer, true);
  admit(peer);
  lines();
  // Without this the request left over from admission would satisfy the check below, and the test
  // could not tell that a new one was queued.
  instance->bgpTtlSecConfigBacklog()->backlogDelAll();
  peer->bgpTtlSecMaxHopLogIs(true);
  EXPECT_EQ(lines(), Strings({"exec BgpTtlSecMaxHop " + path + " u32:121=2 u32:22=255", "commit"}));
  Routing::Bgp::TtlSecurityConfig request;
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  EXPECT_EQ(request.ttl, 2u);
}

TEST_F(TtlSecurityTest, RequestTraceIsTheSignatureWithItsArguments) {
  const auto peer = neighbor("10.0.0.1");
  ttlSecurity(*peer, true);
  const auto reactor = admit(peer);
  takenTraces();
  reactor->configureBgpTtlSecAcl(true, 2, false);
  const auto records = takenTraces();
  ASSERT_FALSE(records.empty());
  const std::string& text = records.front().text;
  // The text is checked at its head and its tail; the parameter list between them is left open.
  EXPECT_EQ(text.rfind("void Corvex::BgpConfigSm::VyrNeighborConfig::configureBgpTtlSecAcl(", 0), 0u) << text;
  const std::string tail = ") for 10.0.0.1 with ttl 2 , create as 1 and noTtl flag as 0";
  // Guards the subtraction below, which would wrap around for a text shorter than the tail.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A group object uses its own tags, 119, 45 and 77, where a neighbor uses 121, 22 and 73. The
// daemon gets one operation for the whole group, but the backlog gets a request for each prefix,
// with the last field true.
TEST_F(TtlSecurityTest, DynamicPeerGroupQueuesOneRequestPerListenRangePrefix) {
  const auto g = group("g");
  ttlSecurity(*g, true);
  multihop(*g, true);
  listenRange(g, {"10.0.0.0/24", "2001:db8::/32"});
  enter(g);
  const Strings out = lines();
  const std::string groupPath = "[/2304 str:2307=\"g\"]";
  EXPECT_EQ(execsOf(out, "BgpTtlSecMaxHop"),
            Strings({"exec BgpTtlSecMaxHop " + groupPath + " u32:119=2 u32:45=255"}));
  EXPECT_EQ(execsOf(out, "EbgpMultiHop"), Strings({"exec EbgpMultiHop " + groupPath + " flag:77=1"}));

  const auto backlog = instance->bgpTtlSecConfigBacklog();
  EXPECT_EQ(backlog->backlogSize(), 2u);
  for (const char* prefix : {"10.0.0.0/24", "2001:db8::/32"}) {
    Routing::Bgp::TtlSecurityConfig request;
    ASSERT_TRUE(queued(prefix, request)) << prefix;
    EXPECT_EQ(request, (Routing::Bgp::TtlSecurityConfig{Kavel::IpGenAddrWithMask::fromString(prefix), 2,
                                                        false, true, true}));
  }
}

// The daemon operation does not depend on the prefixes, so it is still sent once; the requests
// come from the prefixes, and here there are none.
TEST_F(TtlSecurityTest, DynamicPeerGroupWithAnEmptyListenRangeQueuesNothing) {
  const auto g = group("g");
  ttlSecurity(*g, true);
  listenRange(g, {});
  enter(g);
  EXPECT_EQ(execsOf(lines(), "BgpTtlSecMaxHop").size(), 1u);
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog()->backlogSize(), 0u);
}

TEST_F(TtlSecurityTest, PlainPeerGroupSendsAndQueuesNothing) {
  const auto g = group("g");
  ttlSecurity(*g, true);
  multihop(*g, true);
  const auto reactor = enter(g);
  // The handlers are also called directly, to show that they themselves hold back for a group that
  // has neither members nor a listen range.
  reactor->handleBgpTtlSecMaxHop();
  reactor->handleEbgpMultiHop();
  reactor->removeBgpTtlSecServiceAcl();
  EXPECT_EQ(lines(), Strings());
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog()->backlogSize(), 0u);
}

// A static peer group that a listen range also makes dynamic removes its
// members' rules and queues nothing for its range.
TEST_F(TtlSecurityTest, StaticAndDynamicGroupRemovalQueuesOnlyItsMembers) {
  const auto g = group("g");
  ttlSecurity(*g, true);
  const auto member = neighbor("10.0.0.1");
  admit(member, g);
  memberSet(g, {member});
  listenRange(g, {"10.9.0.0/16"});
  const auto reactor = enter(g);
  ASSERT_TRUE(reactor && reactor->isStaticPeerGroup() && reactor->isDynamicPeerGroup());
  // Both outputs are emptied here, so what follows comes from the removal call alone.
  instance->bgpTtlSecConfigBacklog()->backlogDelAll();
  lines();

  reactor->removeBgpTtlSecServiceAcl();

  EXPECT_EQ(lines(), Strings());
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog()->backlogSize(), 1u);
  Routing::Bgp::TtlSecurityConfig request;
  ASSERT_TRUE(queued("10.0.0.1/32", request));
  // A removal differs from a request for "no TTL security" in create, which is false here; ttl 0
  // and noTtl true are the same in both.
  EXPECT_EQ(request, (Routing::Bgp::TtlSecurityConfig{Kavel::IpGenAddrWithMask::fromString("10.0.0.1/32"), 0,
                                                      true, false, false}));
}

// The backlog drops requests for a VRF listening on another port; the daemon
// operations go all the same.
TEST_F(TtlSecurityTest, OtherListenPortDropsTheRequestsNotTheOperations) {
  // Set before the peer is admitted, so the requests of its first handler run already meet the
  // changed port.
  config->listenPortIs(1179);
  const auto peer = neighbor("10.0.0.1");
  ttlSecurity(*peer, true);
  admit(peer);
  EXPECT_EQ(execsOf(lines(), "BgpTtlSecMaxHop"),
            Strings({"exec BgpTtlSecMaxHop " + path + " u32:121=2 u32:22=255"}));
  EXPECT_EQ(instance->bgpTtlSecConfigBacklog()->backlogSize(), 0u);
}

}  // namespace
