// The daemon sinks: the recording one by default, the counting one when
// chosen; and the transcript's writer.
#include "rib/sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rib/daemon.h"
#include "rib/nuv.h"
#include "rib/routemap.h"
#include "rib/transcript.h"

namespace {

using Rib::NuvOp;
using Rib::NuvTagArray;

// These tests swap the process-wide sink, so the fixture has to restore the sink as well as the
// daemon's state.
class SinkTest : public ::testing::Test {
 protected:
  void SetUp() override { Rib::daemonReset(); }
  void TearDown() override {
    // The counting sinks are locals of the test bodies and are gone by now, so the pointer to them
    // must be dropped first. daemonReset alone would leave it in place.
    Rib::daemonSinkIs(nullptr);
    Rib::daemonReset();
  }

  // A peer's hold time (two values), and the peer's removal.
  static void sendPeer(bool deletion) {
    auto path = Vyr::make<NuvTagArray>();
    path->doPushPath(2304);
    path->doPushIpAddr(2314, Kavel::IpAddr::fromString("10.0.0.2"));
    auto op = NuvOp::NuvOpIs("HoldTime", path);
    // The set form carries two numbers and the line shows both, as 90|180. The push form below
    // carries one, shown as 30.
    op->doSetU32(26, 90, 180);
    op->value()->doPushU32(27, 30);
    // A deletion sent from here still carries its values, which is why they are counted for it
    // too.
    op->deletionIs(deletion);
    op->doExecute();
  }
};

TEST_F(SinkTest, TheRecordingSinkIsTheDefaultAndComesBackForNull) {
  EXPECT_EQ(&Rib::daemonSink(), &Rib::recordingSink());
  Rib::CountingSink counting;
  Rib::daemonSinkIs(&counting);
  EXPECT_EQ(&Rib::daemonSink(), &counting);
  Rib::daemonSinkIs(nullptr);
  sendPeer(false);
  Rib::NuvCommit::doCommit();
  EXPECT_EQ(Rib::transcript().lines(),
            (std::vector<std::string>{"exec HoldTime [/2304 ip4:2314=10.0.0.2] u32:26=90|180 u32:27=30",
                                      "commit"}));
  // The tree keeps only the first number of a set, so 90 remains and 180 appears in the transcript
  // alone.
  EXPECT_EQ(Rib::daemonTreeLines(),
            std::vector<std::string>{"[/2304 ip4:2314=10.0.0.2] u32:26=90 u32:27=30"});
}

TEST_F(SinkTest, TheCountingSinkCountsAndKeepsNothing) {
  Rib::CountingSink counting;
  Rib::daemonSinkIs(&counting);
  sendPeer(false);
  sendPeer(true);
  Rib::NuvCommit::doCommit();
  NuvOp::doCommit();  // the other entry point
  // Each operation holds two values, the set with its pair of numbers counting once, so two
  // executions give 4. The deletion counts as an execution as well, and both commit entry points
  // feed one counter.
  EXPECT_EQ(counting.counts(),
            (Rib::DaemonCounts{.executions = 2, .deletions = 1, .values = 4, .commits = 2}));
  EXPECT_TRUE(Rib::transcript().lines().empty());
  EXPECT_TRUE(Rib::daemonTreeLines().empty());

  // A reset of the daemon leaves the sink and its counts; countsClear clears them.
  Rib::daemonReset();
  EXPECT_EQ(&Rib::daemonSink(), &counting);
  EXPECT_EQ(counting.counts().executions, 2u);
  counting.countsClear();
  EXPECT_EQ(counting.counts(), Rib::DaemonCounts{});
}

// The trace facilities and route maps of an instance's bring-up, as the
// plug-in sends them.
void sendTracingAndRouteMaps() {
  const Rib::TraceFacilityEntry facilities[] = {{"Bgp", 1}, {"", 0}};
  Rib::tracingInstantiate(Vyr::make<NuvTagArray>(), "Bgp", facilities, nullptr);
  const Vyr::Ptr<RibRouteMap::Nuv> routeMap = RibRouteMap::nuvFactory("red");
  routeMap->doAddCommunityList("L");
  routeMap->doAddMapSequence("M", Acl::MatchPermit, 10);
  routeMap->doSetIntValue("M", 10, 19, 0);
  // The caller gets the name under either sink; only the recording of the call depends on the
  // sink.
  EXPECT_EQ(routeMap->getCommunitySetName("L", 1), "L:1");
}

TEST_F(SinkTest, TheOtherStandInsWriteAndKeepOnlyUnderASinkThatKeeps) {
  Rib::CountingSink counting;
  Rib::daemonSinkIs(&counting);
  sendTracingAndRouteMaps();
  EXPECT_TRUE(Rib::transcript().lines().empty());
  EXPECT_TRUE(RibRouteMap::routeMapStateLines().empty());

  Rib::daemonSinkIs(nullptr);
  // The same calls run again for the same VRF. Each result appears once below, so nothing of the
  // first round was held back and written late.
  sendTracingAndRouteMaps();
  EXPECT_EQ(Rib::transcript().lines(),
            (std::vector<std::string>{
                R"(tracing instantiate [] "Bgp" Bgp=1 |)", R"(routemap "red" doAddCommunityList "L")",
                R"(routemap "red" doAddMapSequence "M" 1 10)", R"(routemap "red" doSetIntValue "M" 10 19 0)",
                R"(routemap "red" getCommunitySetName "L" 1 -> "L:1")"}));
  EXPECT_EQ(RibRouteMap::routeMapStateLines(),
            (std::vector<std::string>{R"("red" community-list "L")",
                                      R"("red" route-map "M" 10 permit=1 int:19=0)"}));
}

TEST_F(SinkTest, AWriterTakesTheLinesInsteadOfTheTranscript) {
  Rib::Transcript& t = Rib::transcript();
  // This line is stored before a writer exists. Installing the writer does not pass it on, so it
  // is missing from written and still there for take().
  t.lineIs("held");
  std::vector<std::string> written;
  t.writerIs([&written](const std::string& l) { written.push_back(l); });
  sendPeer(false);
  t.lineIs("host line");
  // The writer refers to the local vector, so it must be removed before that goes out of scope.
  // From here on lines are stored in the transcript again.
  t.writerIs(nullptr);
  t.lineIs("held again");
  EXPECT_EQ(written, (std::vector<std::string>{
                         "exec HoldTime [/2304 ip4:2314=10.0.0.2] u32:26=90|180 u32:27=30", "host line"}));
  // take() hands over the stored lines and leaves the transcript empty, as the next check shows.
  EXPECT_EQ(t.take(), (std::vector<std::string>{"held", "held again"}));
  EXPECT_TRUE(t.lines().empty());
}

}  // namespace
