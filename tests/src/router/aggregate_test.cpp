// Aggregate addresses: the address and sub-entry values, removal, the
// changes dropped while BGP is shut down, the withdraw-or-push decision of
// the shutdown and routing-status check, and the withdrawal of a set.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "vyr/reflect.h"

namespace {

using CorvexTest::InstanceInputsFixture;
using Lines = std::vector<std::string>;

Kavel::IpGenPrefix prefix(const char* text) { return Kavel::IpGenPrefix::fromString(text); }

// Option arguments follow the field order of AggregateAddress, with both map names ahead of the
// last flag. A case that needs the third option without maps therefore passes two empty strings to
// reach it.
Routing::Bgp::AggregateAddress aggregate(const char* text, bool option1 = false, bool option2 = false,
                                         const char* matchMap = "", const char* attrMap = "",
                                         bool option3 = false) {
  return Routing::Bgp::AggregateAddress{prefix(text), option1, option2, matchMap, attrMap, option3};
}

// Opens the group of lines that ends in one commit. A single push, a removal and the withdrawal of
// a whole set each expect it once, ahead of their Address lines.
const std::string instanceLine = "exec Instance [/512 u32:540=0] u32:0=0";

std::string addressPath(const std::string& text) { return "[/512 u32:540=0 str:541=\"" + text + "\"]"; }
std::string entryPath(const std::string& text) {
  return "[/512 u32:540=0 str:541=\"" + text + "\" str:618=\"" + text + "\"]";
}
// The sub-entry goes before the address that holds it. Callers compare whole transcripts, so
// swapping these two lines would fail each removal test.
Lines withdrawal(const std::string& text) {
  return {"exec Address " + entryPath(text) + " delete", "exec Address " + addressPath(text) + " delete"};
}

class AggregateTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    // A non-zero AS is the starting point of the tests here. The test for the missing AS sets it
    // back to 0 before start(), and the replay test changes it afterwards.
    config->asNumberIs(65000);
  }

  // The default VRF's instance with the routing statuses as they stand;
  // transcript and traces start empty.
  void start() {
    // The instance is built before the sink is set, and the transcript is emptied last, so what
    // building writes cannot leak into a test's expectations. Configuration meant as a
    // precondition must therefore be in place before start().
    instance = buildDefault();
    Vyr::traceSinkIs([](const Vyr::TraceRecord& r) {
      // Traces go into the same transcript as the exec and commit lines, which lets a test check
      // where a trace falls between two writes.
      Rib::transcript().lineIs("trace " + std::to_string(r.level) + " " + r.function + ": " + r.message());
    });
    // Level 9 is needed because removeAggAddress names each withdrawn prefix at that level; the
    // entry traces are at level 8.
    Vyr::traceLevelIs("Rib::Bgp", 9);
    taken();
  }

  // Puts an address in the configuration as a precondition, with no change sent for it. The quiet
  // flag must be cleared again, since later steps rely on a configuration change reaching the
  // instance by itself.
  void quietPut(const Routing::Bgp::AggregateAddress& a) {
    Vyr::changesQuietIs(true);
    config->aggregateListIs(a.prefix, a);
    Vyr::changesQuietIs(false);
  }

  // Exec and commit lines only.
  static Lines daemonLines() {
    // Reading empties the transcript, so the traces dropped here are lost. A test that needs both
    // kinds of line has to call taken() once and filter the result itself.
    Lines out;
    for (const std::string& line : taken())
      if (line.rfind("trace ", 0) != 0) out.push_back(line);
    return out;
  }
};

// The label becomes part of the test name, so it must be unique and made of letters and digits.
// The two value strings are what follows the path on the address line and on the rewritten
// sub-entry line.
struct OptionsCase {
  std::string label;
  Routing::Bgp::AggregateAddress address;
  std::string addressValues;
  std::string entryValues;
};

class AggregateValuesTest : public AggregateTest, public testing::WithParamInterface<OptionsCase> {};

TEST_P(AggregateValuesTest, InstanceAddressThenSubEntryDeletedAndRewrittenUnderOneCommit) {
  const OptionsCase& c = GetParam();
  start();
  // Nothing calls the handler here: the configuration change alone has to lead to the push. The
  // sub-entry's delete is expected even though the address is new.
  config->aggregateListIs(c.address.prefix, c.address);
  const std::string text = c.address.prefix.stringValue();
  EXPECT_EQ(daemonLines(), Lines({instanceLine, "exec Address " + addressPath(text) + " " + c.addressValues,
                                  "exec Address " + entryPath(text) + " delete",
                                  "exec Address " + entryPath(text) + " " + c.entryValues, "commit"}));
}

// The second option is inverted: clear gives flag:6=1 and set gives reset:6. The first and third
// together turn reset:10 and reset:7 into flags. A map name is written only when not empty, and an
// IPv6 prefix goes out as plen6:1/3 where IPv4 uses plen4:0/2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AggregateValuesTest,
    testing::Values(OptionsCase{"AllClear", aggregate("10.0.0.0/8"),
                                "plen4:0/2=10.0.0.0/8 flag:6=1 reset:10 reset:7 flag:9=1", "u32:0=1 u32:2=0"},
                    OptionsCase{"SecondOnly", aggregate("10.0.0.0/8", false, true),
                                "plen4:0/2=10.0.0.0/8 reset:6 reset:10 reset:7 flag:9=1", "u32:0=1 u32:2=0"},
                    OptionsCase{"FirstAndThird", aggregate("10.0.0.0/8", true, false, "", "", true),
                                "plen4:0/2=10.0.0.0/8 flag:6=1 flag:10=1 flag:7=1 flag:9=1",
                                "u32:0=1 u32:2=0"},
                    OptionsCase{"MatchMapOnly", aggregate("10.0.0.0/8", false, false, "MM"),
                                "plen4:0/2=10.0.0.0/8 flag:6=1 reset:10 reset:7 flag:9=1",
                                "u32:0=1 str:4=\"MM\"|\"\" u32:2=0"},
                    OptionsCase{"AttrMapOnly", aggregate("10.0.0.0/8", false, false, "", "AM"),
                                "plen4:0/2=10.0.0.0/8 flag:6=1 reset:10 reset:7 flag:9=1",
                                "u32:0=1 u32:2=0 str:5=\"AM\"|\"\""},
                    OptionsCase{"V6BothMaps", aggregate("2001:db8::/32", true, true, "MM", "AM", true),
                                "plen6:1/3=2001:db8::/32 reset:6 flag:10=1 flag:7=1 flag:9=1",
                                "u32:0=1 str:4=\"MM\"|\"\" u32:2=0 str:5=\"AM\"|\"\""}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return info.param.label; });

TEST_F(AggregateTest, MapsAreTracedBeforeTheSubEntryIsWritten) {
  start();
  config->aggregateListIs(prefix("10.0.0.0/8"), aggregate("10.0.0.0/8", false, false, "MM", "AM"));
  // Eight lines are the five of a push plus three traces: entry trace, instance, address,
  // sub-entry delete, two map traces, sub-entry write, commit. The size is asserted first because
  // the checks below index into the list.
  const Lines lines = taken();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0],
            "trace 8 Corvex::BgpConfigSm::handleAggAddressList: for VRF default for address 10.0.0.0/8");
  EXPECT_EQ(lines[4], "trace 8 Corvex::BgpConfigSm::handleAggAddressList: matchmap is MM");
  EXPECT_EQ(lines[5], "trace 8 Corvex::BgpConfigSm::handleAggAddressList: attrmap is AM");
  EXPECT_EQ(lines[6], "exec Address " + entryPath("10.0.0.0/8") +
                          " u32:0=1 str:4=\"MM\"|\"\" u32:2=0 str:5=\"AM\"|\"\"");
}

TEST_F(AggregateTest, RemovalWritesTheInstanceAndDeletesSubEntryThenAddress) {
  // The address is stored before the instance exists, so the transcript holds the removal alone
  // and no earlier push.
  quietPut(aggregate("10.0.0.0/8"));
  start();
  config->aggregateListDel(prefix("10.0.0.0/8"));
  Lines expected = {instanceLine};
  for (const std::string& line : withdrawal("10.0.0.0/8")) expected.push_back(line);
  expected.push_back("commit");
  EXPECT_EQ(daemonLines(), expected);
}

TEST_F(AggregateTest, ChangesWhileShutDownAreDroppedWithoutATrace) {
  quietPut(aggregate("10.0.0.0/8"));
  config->shutdownIs(true);
  start();
  // By the time the handler without a key runs, this prefix is the one address left in the
  // configuration. Its single trace with no push behind it shows that shutdown stops it after the
  // entry trace, while the keyed handler stops before tracing.
  config->aggregateListIs(prefix("172.16.0.0/12"), aggregate("172.16.0.0/12"));
  config->aggregateListDel(prefix("10.0.0.0/8"));
  instance->handleAggAddressList();
  EXPECT_EQ(taken(), Lines({"trace 8 Corvex::BgpConfigSm::handleAggAddressList: for VRF default"}));
}

// Routing off in both families does not stop the keyed handler.
TEST_F(AggregateTest, ChangeSentWhileRoutingIsOff) {
  routingStatus->routingIs(false);
  routing6Status->routingIs(false);
  start();
  config->aggregateListIs(prefix("10.0.0.0/8"), aggregate("10.0.0.0/8"));
  const Lines lines = daemonLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), instanceLine);
  // Five lines are one complete push: instance, address, sub-entry delete, sub-entry write and
  // commit.
  EXPECT_EQ(lines.size(), 5u);
}

// The state of BGP at the check: shutdown, then each family's routing status
// (absent, on or off).
enum class Status { absent, on, off };

struct StateCase {
  std::string label;
  bool shutdown;
  Status routing;
  Status routing6;
  bool withdrawn;
};

class AggregateOnShutdownTest : public AggregateTest, public testing::WithParamInterface<StateCase> {};

TEST_P(AggregateOnShutdownTest, WithdrawsWhileDownElsePushesAll) {
  const StateCase& c = GetParam();
  // The statuses are cleared or switched off before start(), because the instance is built with
  // them as they stand. A missing status and one that is off are set up separately so that both
  // are covered.
  if (c.routing == Status::absent) routingStatus = nullptr;
  if (c.routing == Status::off) routingStatus->routingIs(false);
  if (c.routing6 == Status::absent) routing6Status = nullptr;
  if (c.routing6 == Status::off) routing6Status->routingIs(false);
  config->shutdownIs(c.shutdown);
  quietPut(aggregate("10.0.0.0/8"));
  quietPut(aggregate("10.1.0.0/16"));
  start();

  instance->handleAggregateOnShutdown();
  // The transcript is read once and kept whole, since the traces are checked as well as the daemon
  // lines; daemonLines() would have thrown them away.
  const Lines lines = taken();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "trace 8 Corvex::BgpConfigSm::handleAggregateOnShutdown: for VRF default");
  Lines daemon;
  for (const std::string& line : lines)
    if (line.rfind("trace ", 0) != 0) daemon.push_back(line);
  if (c.withdrawn) {
    // Both addresses share one commit: one instance line, two deletes for each address and the
    // commit make six lines.
    Lines expected = {instanceLine};
    for (const char* text : {"10.0.0.0/8", "10.1.0.0/16"})
      for (const std::string& line : withdrawal(text)) expected.push_back(line);
    expected.push_back("commit");
    EXPECT_EQ(daemon, expected);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "trace 9 Corvex::BgpConfigSm::removeAggAddress: Remove aggregate address : 10.1.0.0/16"),
        lines.end());
  } else {
    // Both pushed, each under its own commit.
    ASSERT_EQ(daemon.size(), 10u);
    // Ten lines are two pushes of five. Index 1 is the first address and 4 its commit; the second
    // push starts at 5, so its address is at 6 and its commit at 9.
    EXPECT_EQ(daemon[1], "exec Address " + addressPath("10.0.0.0/8") +
                             " plen4:0/2=10.0.0.0/8 flag:6=1 reset:10 reset:7 flag:9=1");
    EXPECT_EQ(daemon[4], "commit");
    EXPECT_EQ(daemon[6], "exec Address " + addressPath("10.1.0.0/16") +
                             " plen4:0/2=10.1.0.0/16 flag:6=1 reset:10 reset:7 flag:9=1");
    EXPECT_EQ(daemon[9], "commit");
  }
}

// Addresses are withdrawn when BGP is shut down or when neither family has routing on. One family
// that is on is enough to push, and a missing status counts as off. In the last row shutdown wins
// although both families are on.
INSTANTIATE_TEST_SUITE_P(
    Cases, AggregateOnShutdownTest,
    testing::Values(StateCase{"UpBothRouting", false, Status::on, Status::on, false},
                    StateCase{"UpIpv6Only", false, Status::off, Status::on, false},
                    StateCase{"UpIpv4Only", false, Status::on, Status::off, false},
                    StateCase{"UpIpv6StatusMissing", false, Status::on, Status::absent, false},
                    StateCase{"DownNoRouting", false, Status::off, Status::off, true},
                    StateCase{"DownNoStatusAtAll", false, Status::absent, Status::absent, true},
                    StateCase{"DownMissingAndOff", false, Status::absent, Status::off, true},
                    StateCase{"DownShutDown", true, Status::on, Status::on, true}),
    [](const testing::TestParamInfo<StateCase>& info) { return info.param.label; });

TEST_F(AggregateTest, ShutDownWithoutAddressesSendsNothing) {
  config->shutdownIs(true);
  start();
  instance->handleAggregateOnShutdown();
  // The second trace shows that the decision did reach the removal. With nothing to remove, not
  // even the instance line or an empty commit is written.
  EXPECT_EQ(taken(), Lines({"trace 8 Corvex::BgpConfigSm::handleAggregateOnShutdown: for VRF default",
                            "trace 8 Corvex::BgpConfigSm::removeAggAddress: for VRF default"}));
}

TEST_F(AggregateTest, WithoutAsTheCheckTracesOnlyAndTheKeyedHandlerNothing) {
  config->asNumberIs(0);
  quietPut(aggregate("10.0.0.0/8"));
  start();
  // An address is configured, so the silence comes from the missing AS. The handler without a key
  // does trace while shut down but not here, so its AS check comes before the trace and its
  // shutdown check after it.
  instance->handleAggregateOnShutdown();
  instance->handleAggAddressList(prefix("10.0.0.0/8"));
  instance->handleAggAddressList();
  EXPECT_EQ(taken(), Lines({"trace 8 Corvex::BgpConfigSm::handleAggregateOnShutdown: for VRF default"}));
}

// The set form withdraws what it is given, configured or not, in the set's
// order, under one commit.
TEST_F(AggregateTest, WithdrawalOfASetTakesItsPrefixes) {
  quietPut(aggregate("10.0.0.0/8"));
  start();
  Vyr::Ptr<Kavel::IpGenPrefixSet> set = Kavel::IpGenPrefixSet::IpGenPrefixSetIs();
  set->prefixIs(prefix("192.168.0.0/16"), true);
  set->prefixIs(prefix("172.16.0.0/12"), true);
  instance->removeAggAddress(set);
  Lines expected = {instanceLine};
  for (const char* text : {"172.16.0.0/12", "192.168.0.0/16"})
    for (const std::string& line : withdrawal(text)) expected.push_back(line);
  expected.push_back("commit");
  // Comparing the full transcript also proves that this form writes no trace, unlike the form
  // without an argument.
  EXPECT_EQ(taken(), expected);
}

TEST_F(AggregateTest, WithdrawalOfNoSetSendsNothing) {
  start();
  // A null set is accepted and ends before the instance line, so no commit goes out either.
  instance->removeAggAddress(nullptr);
  EXPECT_EQ(daemonLines(), Lines());
}

// A new AS tears the instance down (which deletes the aggregate protocol
// instance) and the replay pushes every address twice.
TEST_F(AggregateTest, ReplayPushesEveryAddressTwice) {
  quietPut(aggregate("10.0.0.0/8"));
  start();
  config->asNumberIs(65001);
  const std::string push = "exec Address " + addressPath("10.0.0.0/8") +
                           " plen4:0/2=10.0.0.0/8 flag:6=1 reset:10 reset:7 flag:9=1";
  const Lines lines = daemonLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), push), 2);
  // The first push found is compared with the teardown, so both pushes must come after it. A push
  // ahead of the teardown would be lost with the deleted protocol instance.
  const auto teardown = std::find(lines.begin(), lines.end(), "exec Bgp aggregate [/512 u32:540=0] delete");
  ASSERT_NE(teardown, lines.end());
  EXPECT_LT(teardown - lines.begin(), std::find(lines.begin(), lines.end(), push) - lines.begin());
}

}  // namespace
