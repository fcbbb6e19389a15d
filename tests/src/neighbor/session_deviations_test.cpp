// Where single session and address handlers depart from the handler shape:
// the shared timer flag, the idle hold time's traces, the secret password,
// local AS from one source, stall values, route-to-peer's signature trace,
// the socket fault's bare trace, BFD's trace, the all-zero address rule, the
// IPv6 unicast re-run after the remote IPv6 address, and the automatic local
// address with its router-level fallback.
#include <gtest/gtest.h>

#include <string>

#include "neighbor/neighbor_config.h"
#include "neighbor_fixture.h"

namespace {

using CorvexTest::NeighborFixture;
using CorvexTest::Strings;

// Checks the session handlers by what reaches two records, the transcript of operations and the
// list of traces. A test admits a neighbor, which already runs its handlers, then either inspects
// that output or drains it and triggers one more run, through a setter or by calling the handler
// directly. Setters on admitted neighbors run handlers at once, so the place of a drain decides
// which runs a test sees. The last part builds a second VRF to follow a setting from the neighbor
// up to the default VRF.
const std::string path = "[/2304 ip4:2314=10.0.0.1]";

class SessionDeviationTest : public NeighborFixture {};

TEST_F(SessionDeviationTest, SharedTimerFlagRunsKeepaliveThenHoldTime) {
  const auto peer = neighbor("10.0.0.1");
  admit(peer);
  peer->keepaliveTimeIs(30);
  peer->holdTimeIs(90);
  // The values were set while the timer flag was down, so whatever those setters sent is dropped
  // here before the flag goes up.
  lines();

  // One flag change has to send both timers, keepalive first; a later change of one value, as with
  // 180 below, sends only that timer.
  peer->timersPresentIs(true);
  EXPECT_EQ(lines(), Strings({"exec KeepaliveTime " + path + " u32:27=30", "commit",
                              "exec HoldTime " + path + " u32:26=90", "commit"}));
  peer->holdTimeIs(180);
  EXPECT_EQ(lines(), Strings({"exec HoldTime " + path + " u32:26=180", "commit"}));
}

TEST_F(SessionDeviationTest, EntryTraceShowsTheOwnValueWhateverIsSent) {
  const auto peer = neighbor("10.0.0.1");
  // The value is set but its present flag is not, so the handler must trace 45.5 and still send a
  // reset.
  peer->holdTimeIs(45.5);
  const auto reactor = admit(peer);
  lines();
  takenTraces();
  reactor->handleHoldTime();
  EXPECT_EQ(execsOf(lines(), "HoldTime"), Strings({"exec HoldTime " + path + " reset:26"}));
  EXPECT_EQ(takenMessages(), Strings({"for 10.0.0.1 to 45.5", "Attribute not present"}));
}

TEST_F(SessionDeviationTest, IdleHoldTimeSaysWhetherItPushesOrResets) {
  const auto peer = neighbor("10.0.0.1");
  const auto reactor = admit(peer);
  takenTraces();
  reactor->handleIdleHoldTime();
  // The entry trace shows the unset value as 0, and a third message names the action taken, which
  // the hold time handler does not trace.
  EXPECT_EQ(takenMessages(), Strings({"for 10.0.0.1 to 0", "Attribute not present", "resetting"}));

  peer->idleHoldTimeIs(20);
  peer->idleHoldTimePresentIs(true);
  // Both setters have already run the handler on the admitted neighbor; clearing the traces keeps
  // only the direct call's messages.
  takenTraces();
  reactor->handleIdleHoldTime();
  EXPECT_EQ(takenMessages(),
            Strings({"for 10.0.0.1 to 20", "Present in neighbor config", "push config to NUV "}));
}

TEST_F(SessionDeviationTest, PasswordGoesToTheDaemonButIntoNoTrace) {
  const auto g = group("g");
  // All three passwords in this test contain the fragment searched for below, so a single search
  // finds a leak of any of them.
  g->passwordIs(Routing::Bgp::BgpMd5Password("gr0up-s3cret"));
  g->passwordPresentIs(true);
  const auto peer = neighbor("10.0.0.1");
  peer->passwordIs(Routing::Bgp::BgpMd5Password("s3cr3t"));
  peer->passwordPresentIs(true);
  admit(peer, g);
  peer->passwordIs(Routing::Bgp::BgpMd5Password("n3w-s3cr3t"));
  // Clearing the flag, not the text, makes the neighbor fall back to the group's password, which
  // is the third value expected.
  peer->passwordPresentIs(false);

  const Strings out = lines();
  EXPECT_TRUE(inOrder(execsOf(out, "Password"), {"exec Password " + path + " str:15=\"s3cr3t\"",
                                                 "exec Password " + path + " str:15=\"n3w-s3cr3t\"",
                                                 "exec Password " + path + " str:15=\"gr0up-s3cret\""}));
  std::size_t entries = 0;
  for (const Vyr::TraceRecord& r : takenTraces()) {
    EXPECT_EQ(r.text.find("s3cr"), std::string::npos) << r.text;
    // Not even a placeholder that reveals a password is configured may appear in a trace.
    EXPECT_EQ(r.text.find("<set>"), std::string::npos) << r.text;
    // Selects the entry traces: rfind with position 0 matches only at the start, so this asks
    // whether the message begins with "for ".
    if (r.function == "Corvex::BgpConfigSm::VyrNeighborConfig::handlePassword" &&
        CorvexTest::messageOf(r.text).rfind("for ", 0) == 0) {
      EXPECT_EQ(CorvexTest::messageOf(r.text), "for 10.0.0.1");
      ++entries;
    }
  }
  // One entry each for admission, the changed password and the cleared flag. Without this count
  // the checks in the loop would also pass if the handler had traced nothing.
  EXPECT_EQ(entries, 3u);
}

// The flags are raised without any text, so an empty string is a configured value here; compare
// the addresses further down, where an all-zero value becomes a reset.
TEST_F(SessionDeviationTest, PresentButEmptyTextsArePushedNotReset) {
  const auto peer = neighbor("10.0.0.1");
  peer->descriptionPresentIs(true);
  peer->passwordPresentIs(true);
  admit(peer);
  const Strings out = lines();
  EXPECT_EQ(execsOf(out, "Description"), Strings({"exec Description " + path + " str:72=\"\""}));
  EXPECT_EQ(execsOf(out, "Password"), Strings({"exec Password " + path + " str:15=\"\""}));
}

TEST_F(SessionDeviationTest, LocalAsTakesBothValuesFromOneSource) {
  const auto g = group("g");
  // The group's AS and flag both differ from the neighbor's. A handler that resolved the two
  // separately could send 65100 with flag:123=1.
  g->localAsIs(Routing::Bgp::LocalAs{Kavel::AutonomousSystem(65200), true});
  g->localAsPresentIs(true);
  const auto peer = neighbor("10.0.0.1");
  peer->localAsIs(Routing::Bgp::LocalAs{Kavel::AutonomousSystem(65100), false});
  peer->localAsPresentIs(true);
  admit(peer, g);
  EXPECT_EQ(execsOf(lines(), "LocalAs"), Strings({"exec LocalAs " + path + " u32:40=65100 flag:123=0"}));
}

TEST_F(SessionDeviationTest, OwnValueWinsAlsoWhenFalse) {
  const auto g = group("g");
  g->passiveIs(true);
  g->passivePresentIs(true);
  const auto peer = neighbor("10.0.0.1");
  // Only the flag is raised and the value stays false, while the group says true; the expected
  // flag:14=0 shows that false does not fall through to the group.
  peer->passivePresentIs(true);
  admit(peer, g);
  EXPECT_EQ(execsOf(lines(), "Passive"), Strings({"exec Passive " + path + " flag:14=0"}));
}

// A raw number, cast to the enumeration so that undefined values can be tried too, and the
// operands expected after the path.
struct StallCase {
  uint32_t value;
  const char* values;
};

class StallValueTest : public NeighborFixture, public testing::WithParamInterface<StallCase> {};

TEST_P(StallValueTest, OneAndTwoEachSelectOneFlag) {
  const auto peer = neighbor("10.0.0.1");
  peer->stallIs(static_cast<Routing::Bgp::ArtificialStall>(GetParam().value));
  peer->stallPresentIs(true);
  admit(peer);
  EXPECT_EQ(execsOf(lines(), "Stall"), Strings({"exec Stall " + path + " " + GetParam().values}));
}

// 1 turns on flag 75 and 2 turns on flag 76. With 0 or 7 both flags are sent as 0, not reset,
// because the setting is present. The number also names the test, so it must not repeat.
INSTANTIATE_TEST_SUITE_P(Values, StallValueTest,
                         testing::Values(StallCase{1, "flag:75=1|0 flag:76=0|0"},
                                         StallCase{2, "flag:75=0|0 flag:76=1|0"},
                                         StallCase{0, "flag:75=0|0 flag:76=0|0"},
                                         StallCase{7, "flag:75=0|0 flag:76=0|0"}),
                         [](const auto& info) { return "Value" + std::to_string(info.param.value); });

TEST_F(SessionDeviationTest, RouteToPeerEntryIsItsSignature) {
  const auto reactor = admit(neighbor("10.0.0.1"));
  takenTraces();
  reactor->handleRouteToPeer();
  const auto records = takenTraces();
  ASSERT_FALSE(records.empty());
  // The full text is compared, not the part messageOf() returns, because the signature in front is
  // what sets this handler apart.
  EXPECT_EQ(
      records.front().text,
      "void Corvex::BgpConfigSm::VyrNeighborConfig::handleRouteToPeer() for 10.0.0.1 route-to-peer set to 0");
}

TEST_F(SessionDeviationTest, SockFaultEntryCarriesNoTextAndOnlyOneIsOn) {
  const auto peer = neighbor("10.0.0.1");
  // The value 3 is present but does not switch the fault on: the operand is flag:82=0, not a
  // reset.
  peer->sockFaultIs(static_cast<Routing::Bgp::SockFault>(3));
  peer->sockFaultPresentIs(true);
  const auto reactor = admit(peer);
  lines();
  takenTraces();
  reactor->handleSockFault();
  EXPECT_EQ(execsOf(lines(), "SockFault"), Strings({"exec SockFault " + path + " flag:82=0|0"}));
  const auto records = takenTraces();
  ASSERT_FALSE(records.empty());
  // With an empty message, the function name is the only thing that identifies the entry record.
  EXPECT_EQ(records.front().function, "Corvex::BgpConfigSm::VyrNeighborConfig::handleSockFault");
  EXPECT_EQ(CorvexTest::messageOf(records.front().text), "");

  // Cleared while the group has none: a reset.
  peer->sockFaultPresentIs(false);
  EXPECT_EQ(execsOf(lines(), "SockFault"), Strings({"exec SockFault " + path + " reset:82"}));
}

TEST_F(SessionDeviationTest, BfdFromTheGroupTracesTheValueItSets) {
  const auto g = group("g");
  g->bfdEnabledStateIs(true);
  g->bfdEnabledStatePresentIs(true);
  const auto reactor = admit(neighbor("10.0.0.1"), g);
  lines();
  takenTraces();
  reactor->handleBfdEnabledState();
  EXPECT_EQ(execsOf(lines(), "bfd-enable"), Strings({"exec bfd-enable " + path + " flag:83=1|0"}));
  // The first message shows the neighbor's own unset value, 0, and the last the value resolved
  // from the group, 1.
  EXPECT_EQ(takenMessages(), Strings({"for 10.0.0.1 to 0", "Present in peer-group config group:g",
                                      "Setting Bfd enabled state to 1"}));
}

// The flags are raised but no address is assigned, so the handlers see all zeros and send a reset
// despite the flag.
TEST_F(SessionDeviationTest, AllZeroAddressesAreSentAsNone) {
  const auto peer = neighbor("10.0.0.1");
  peer->localIp6AddrPresentIs(true);
  peer->localIp4AddrPresentIs(true);
  peer->remoteIp6AddrPresentIs(true);
  admit(peer);
  const Strings out = lines();
  EXPECT_EQ(execsOf(out, "LocalIp6Addr"), Strings({"exec LocalIp6Addr " + path + " reset:38"}));
  EXPECT_EQ(execsOf(out, "LocalIp4Addr"), Strings({"exec LocalIp4Addr " + path + " reset:37"}));
  EXPECT_EQ(execsOf(out, "RemoteIp6Addr"), Strings({"exec RemoteIp6Addr " + path + " reset:5"}));
}

// The IPv6 unicast activation of an IPv4 neighbor runs after the remote
// address is committed; an IPv6 neighbor skips it.
TEST_F(SessionDeviationTest, RemoteIp6AddrOfAnIpv4NeighborRunsIpv6ActivationAfterItsCommit) {
  const auto v4 = neighbor("10.0.0.1");
  const auto v6 = neighbor("2001:db8::1");
  admit(v4);
  admit(v6);
  lines();
  // Writes function names into the same transcript as the operations, so the order of a handler's
  // entry relative to a commit can be compared.
  Vyr::traceSinkIs([](const Vyr::TraceRecord& r) { Rib::transcript().lineIs("trace " + r.function); });
  const std::string afV6Uni = "trace Corvex::BgpConfigSm::VyrNeighborConfig::handleAfV6Uni";

  v4->remoteIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::7"));
  Strings out = lines();
  // The address has no present flag yet, so its operation is a reset; the activation follows the
  // commit all the same.
  EXPECT_TRUE(inOrder(out, {"exec RemoteIp6Addr " + path + " reset:5", "commit", afV6Uni,
                            "exec afV6Uni " + path + " flag:46=0", "commit"}));
  EXPECT_EQ(execsOf(out, "afV6Uni").size(), 1u);

  // Two setters mean two runs, first a reset without the flag and then the address once the flag
  // is up.
  v6->remoteIp6AddrIs(Kavel::Ip6Addr::fromString("2001:db8::7"));
  v6->remoteIp6AddrPresentIs(true);
  out = lines();
  EXPECT_EQ(execsOf(out, "RemoteIp6Addr"),
            Strings({"exec RemoteIp6Addr [/2304 ip6:2314=2001:db8::1] reset:5",
                     "exec RemoteIp6Addr [/2304 ip6:2314=2001:db8::1] ip6:5=2001:db8::7"}));
  // Looks for the handler's trace as well as its operation, so a run that sent nothing would also
  // be noticed.
  EXPECT_EQ(std::count(out.begin(), out.end(), afV6Uni), 0);
  EXPECT_TRUE(execsOf(out, "afV6Uni").empty());
}

// --- Automatic local address --------------------------------------------------------

struct AutoCase {
  // Becomes the test's name, so it has to be unique and made of letters, digits or underscores.
  const char* label;
  int own;  // -1: not present on the neighbor
  uint32_t vrf;
  uint32_t inherited;
  bool on;
};

class AutoLocalAddrTest : public NeighborFixture, public testing::WithParamInterface<AutoCase> {};

// Another VRF, so that its own router-level value and the default VRF's differ.
TEST_P(AutoLocalAddrTest, NeighborElseVrfElseDefaultVrfAndOffIsAReset) {
  const AutoCase& c = GetParam();
  auto own = Vyr::make<Routing::Bgp::Config>("red");
  // The VRF needs an AS of its own; with AS 0 an instance has no real configuration and the walk
  // does nothing.
  own->asNumberIs(65100);
  own->autoLocalAddrIs(static_cast<Ip::TristateBool>(c.vrf));
  // The fixture's config belongs to the default VRF and is consulted only when neither the
  // neighbor nor red has a setting.
  config->autoLocalAddrIs(static_cast<Ip::TristateBool>(c.inherited));
  instance = build("red", own, nullptr);
  const auto peer = neighbor("10.0.0.1");
  if (c.own >= 0) {
    peer->autoLocalAddrIs(c.own != 0);
    peer->autoLocalAddrPresentIs(true);
  }
  const auto reactor = admit(peer);
  lines();
  takenTraces();

  reactor->handleAutoLocalAddr();

  const Strings execs = execsOf(lines(), "AutoLocalAddr");
  ASSERT_EQ(execs.size(), 1u);
  // Cuts off everything up to the end of the path, leaving only the operand. Off is expected as
  // reset:101, never as a flag of 0.
  EXPECT_EQ(execs[0].substr(execs[0].rfind("] ") + 2), c.on ? "flag:101=1" : "reset:101");
  // Overwritten by each level 5 record, so the last of them has to be the decision message.
  bool decision = false;
  for (const Vyr::TraceRecord& r : takenTraces())
    if (r.level == 5)
      decision = CorvexTest::messageOf(r.text) ==
                 std::string("ALA enabled is ") + (c.on ? "1" : "0") + " for 10.0.0.1";
  EXPECT_TRUE(decision);
}

// For the tristates 0 is unset, 1 off and 2 on. OwnOn has both VRFs at 1 and still turns on;
// VrfOffWinsOverInheritedOn stops at red's 1 and never reaches the 2 behind it.
INSTANTIATE_TEST_SUITE_P(Cases, AutoLocalAddrTest,
                         testing::Values(AutoCase{"OwnOffWinsOverVrfOn", 0, 2, 2, false},
                                         AutoCase{"OwnOn", 1, 1, 1, true},
                                         AutoCase{"InheritedOn", -1, 0, 2, true},
                                         AutoCase{"VrfOffWinsOverInheritedOn", -1, 1, 2, false},
                                         AutoCase{"VrfOn", -1, 2, 0, true},
                                         AutoCase{"NothingSet", -1, 0, 0, false}),
                         [](const testing::TestParamInfo<AutoCase>& info) { return info.param.label; });

// Another VRF: a change of the default VRF's setting reaches it through its
// reactor on the default VRF's configuration alone.
TEST_F(SessionDeviationTest, DefaultVrfsAutoLocalAddrReRunsEveryPeer) {
  auto own = Vyr::make<Routing::Bgp::Config>("red");
  own->asNumberIs(65100);
  instance = build("red", own, nullptr);
  admit(neighbor("10.0.0.1"));
  admit(neighbor("10.0.0.2"));
  lines();

  // Red leaves its own setting unset, so this change on the default VRF applies to both of its
  // neighbors.
  config->autoLocalAddrIs(Ip::tristateTrue);

  const Strings out = lines();
  const Strings execs = execsOf(out, "AutoLocalAddr");
  ASSERT_EQ(execs.size(), 2u);
  EXPECT_NE(execs[0].find("ip4:2314=10.0.0.1] flag:101=1"), std::string::npos) << execs[0];
  EXPECT_NE(execs[1].find("ip4:2314=10.0.0.2] flag:101=1"), std::string::npos) << execs[1];
  EXPECT_TRUE(eachCommitted(out, "AutoLocalAddr"));
}

TEST_F(SessionDeviationTest, AutoLocalAddrWalkWithoutAsDoesNothing) {
  admit(neighbor("10.0.0.1"));
  // The AS is cleared after a neighbor is admitted, so the silence expected below comes from the
  // missing configuration and not from an empty list of peers.
  config->asNumberIs(0);
  ASSERT_FALSE(instance->realConfig());
  // Drops what admission and the AS change produced, so that any line or trace left afterwards
  // comes from the walk.
  lines();
  takenTraces();
  instance->handleAutoLocalAddr();
  EXPECT_EQ(lines(), Strings());
  EXPECT_TRUE(takenTraces().empty());
}

}  // namespace
