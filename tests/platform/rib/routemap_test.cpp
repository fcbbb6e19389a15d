// The route-map interface's lines and the state it keeps per VRF.
#include "rib/routemap.h"

#include <gtest/gtest.h>

#include "rib/daemon.h"
#include "rib/transcript.h"

namespace {

using Lines = std::vector<std::string>;

// Interfaces, the state behind them and the transcript are shared by the whole process, so each
// test begins with a reset; otherwise lines of an earlier test would show up in the exact
// comparisons below.
class RouteMapTest : public ::testing::Test {
 protected:
  void SetUp() override { Rib::daemonReset(); }
};

// What an instance's bring-up asks for.
void bringUp(RibRouteMap::Nuv& nuv) {
  auto entry = Vyr::make<Acl::CommunityListEntry>(".GSHUT-COM", 1);
  // The flag decides how the community reads in the entry's text: true gives the bare number,
  // false puts "!" before it.
  entry->communityIs(4294901760, true);
  nuv.doAddCommunityList(".GSHUT-COM");
  // This list never gets an entry, so its state line ends after the name.
  nuv.doAddCommunityList(".exact..GSHUT-COM");
  nuv.doAddCommunityListEntry(".GSHUT-COM", entry);
  nuv.doAddMapSequence(".MAINTENANCE-INITIATOR", Acl::MatchPermit, 10);
  nuv.doSetIntValue(".MAINTENANCE-INITIATOR", 10, 19, 0);
  nuv.doApplyCommListToRouteMap(".MAINTENANCE-INITIATOR", 10, ".GSHUT-COM", Acl::CommSetFlag);
  nuv.doAddMapSequence(".MAINTENANCE-RECEIVER", Acl::MatchPermit, 10);
  nuv.doSetIntValue(".MAINTENANCE-RECEIVER", 10, 19, 0);
  nuv.doAddMatchCommunity(".MAINTENANCE-RECEIVER", 10, ".GSHUT-COM", false, false);
  // Sequence 50 gets no setting, so its state line stops at permit=1, while both sequences
  // numbered 10 carry int:19=0 as well.
  nuv.doAddMapSequence(".MAINTENANCE-RECEIVER", Acl::MatchPermit, 50);
}

TEST_F(RouteMapTest, BringUpAndTeardownLinesAndState) {
  auto nuv = RibRouteMap::nuvFactory("red");
  bringUp(*nuv);
  // The transcript holds one line per call, in call order. Enumerators and flags are written as
  // numbers: MatchPermit as 1, CommSetFlag as 3, false as 0.
  EXPECT_EQ(Rib::transcript().lines(),
            (Lines{
                "routemap \"red\" doAddCommunityList \".GSHUT-COM\"",
                "routemap \"red\" doAddCommunityList \".exact..GSHUT-COM\"",
                "routemap \"red\" doAddCommunityListEntry \".GSHUT-COM\" {\".GSHUT-COM\" 1 4294901760}",
                "routemap \"red\" doAddMapSequence \".MAINTENANCE-INITIATOR\" 1 10",
                "routemap \"red\" doSetIntValue \".MAINTENANCE-INITIATOR\" 10 19 0",
                "routemap \"red\" doApplyCommListToRouteMap \".MAINTENANCE-INITIATOR\" 10 \".GSHUT-COM\" 3",
                "routemap \"red\" doAddMapSequence \".MAINTENANCE-RECEIVER\" 1 10",
                "routemap \"red\" doSetIntValue \".MAINTENANCE-RECEIVER\" 10 19 0",
                "routemap \"red\" doAddMatchCommunity \".MAINTENANCE-RECEIVER\" 10 \".GSHUT-COM\" 0 0",
                "routemap \"red\" doAddMapSequence \".MAINTENANCE-RECEIVER\" 1 50",
            }));
  // The state is grouped, not chronological: the ten calls fold into five lines, with the
  // community lists ahead of the route maps and one line per sequence. Later settings join the
  // line of the sequence they name.
  EXPECT_EQ(RibRouteMap::routeMapStateLines(),
            (Lines{
                "\"red\" community-list \".GSHUT-COM\" {\".GSHUT-COM\" 1 4294901760}",
                "\"red\" community-list \".exact..GSHUT-COM\"",
                "\"red\" route-map \".MAINTENANCE-INITIATOR\" 10 permit=1 int:19=0 "
                "set-comm-list=\".GSHUT-COM\"/3",
                "\"red\" route-map \".MAINTENANCE-RECEIVER\" 10 permit=1 int:19=0 "
                "match-community=\".GSHUT-COM\"/0/0",
                "\"red\" route-map \".MAINTENANCE-RECEIVER\" 50 permit=1",
            }));

  // Only the recorded lines go here. The state stays, so the teardown below still has something to
  // remove.
  Rib::transcript().clear();
  // The set name is the list name and the entry's number joined by a colon: ".GSHUT-COM" and 1
  // give ".GSHUT-COM:1". The query is recorded too, with its result after the arrow.
  const Vyr::String8 set = nuv->getCommunitySetName(".GSHUT-COM", 1);
  nuv->doDelCommSet(set, false);
  nuv->doDelCommunityList(".GSHUT-COM");
  nuv->doDelCommunityList(".exact..GSHUT-COM");
  nuv->doDeleteRouteMap(".MAINTENANCE-INITIATOR");
  // Deletion is by map name alone, so this one call takes sequences 10 and 50 together.
  nuv->doDeleteRouteMap(".MAINTENANCE-RECEIVER");
  EXPECT_EQ(set, ".GSHUT-COM:1");
  EXPECT_EQ(Rib::transcript().lines(),
            (Lines{
                "routemap \"red\" getCommunitySetName \".GSHUT-COM\" 1 -> \".GSHUT-COM:1\"",
                "routemap \"red\" doDelCommSet \".GSHUT-COM:1\" 0",
                "routemap \"red\" doDelCommunityList \".GSHUT-COM\"",
                "routemap \"red\" doDelCommunityList \".exact..GSHUT-COM\"",
                "routemap \"red\" doDeleteRouteMap \".MAINTENANCE-INITIATOR\"",
                "routemap \"red\" doDeleteRouteMap \".MAINTENANCE-RECEIVER\"",
            }));
  EXPECT_TRUE(RibRouteMap::routeMapStateLines().empty());
}

TEST_F(RouteMapTest, OneInterfacePerVrfUntilReset) {
  auto red = RibRouteMap::nuvFactory("red");
  EXPECT_EQ(RibRouteMap::nuvFactory("red"), red);
  EXPECT_FALSE(RibRouteMap::nuvFactory("default") == red);
  // "default" is brought up after "red" was created, yet its lines come first in the state. Its
  // five lines and the single list of "red" make the six expected.
  bringUp(*RibRouteMap::nuvFactory("default"));
  red->doAddCommunityList("L");
  const Lines state = RibRouteMap::routeMapStateLines();
  ASSERT_EQ(state.size(), 6u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(state.front().rfind("\"default\" ", 0), 0u);
  EXPECT_EQ(state.back(), "\"red\" community-list \"L\"");
  Rib::daemonReset();
  EXPECT_TRUE(RibRouteMap::routeMapStateLines().empty());
  // The old interface is still held in red, so a new one cannot land at the same address and
  // compare equal by chance.
  EXPECT_FALSE(RibRouteMap::nuvFactory("red") == red);
}

TEST_F(RouteMapTest, SettingWithoutSequenceMakesOneAndAddingAgainKeepsIt) {
  auto nuv = RibRouteMap::nuvFactory("default");
  // No sequence 10 exists yet, so the setting has to create it. The two additions that follow must
  // neither drop int:19=0 nor, in the last call, turn permit=1 into 0.
  nuv->doSetIntValue("M", 10, 19, 0);
  nuv->doAddMapSequence("M", Acl::MatchPermit, 10);
  nuv->doAddMapSequence("M", Acl::MatchAction{0}, 10);
  EXPECT_EQ(RibRouteMap::routeMapStateLines(), Lines{"\"default\" route-map \"M\" 10 permit=1 int:19=0"});
}

TEST_F(RouteMapTest, CommunityEntryTextListsCommunitiesAscending) {
  auto entry = Vyr::make<Acl::CommunityListEntry>("L", 3);
  entry->communityIs(20, true);
  entry->communityIs(10, true);
  entry->communityIs(30, false);
  EXPECT_EQ(RibRouteMap::communityListEntryText(entry.ptr()), "{\"L\" 3 10 20 !30}");
  // A null entry is recorded as "null" but creates nothing, not even an empty list named "L".
  RibRouteMap::nuvFactory("default")->doAddCommunityListEntry("L", nullptr);
  EXPECT_EQ(Rib::transcript().lines().back(), "routemap \"default\" doAddCommunityListEntry \"L\" null");
  EXPECT_TRUE(RibRouteMap::routeMapStateLines().empty());
}

}  // namespace
