/*
 * Checks trace levels per facility and the record handed to the installed sink. Levels and the
 * sink are shared by the whole process, so the fixture resets both after each test. Handles read
 * the current level of their facility, while traceHelper goes straight to the sink.
 */
#include "vyr/trace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TraceTest : public ::testing::Test {
 protected:
  ~TraceTest() override {
    // Without this reset a level or sink would leak into the next test. The sinks capture test
    // locals by reference, so one left installed would refer to dead objects.
    Vyr::traceLevelIs("*", -1);
    Vyr::traceSinkIs(nullptr);
  }
};

TEST_F(TraceTest, LevelsPerFacility) {
  Vyr::TraceHandle bgp("Test::Bgp"), other("Test::Other");
  EXPECT_FALSE(bgp.enabled(0));  // off until configured

  Vyr::traceLevelIs("Test::Bgp", 5);
  EXPECT_TRUE(bgp.enabled(0));
  EXPECT_TRUE(bgp.enabled(5));
  EXPECT_FALSE(bgp.enabled(6));
  EXPECT_FALSE(other.enabled(0));

  Vyr::TraceHandle again("Test::Bgp");  // a second handle shares the level
  EXPECT_TRUE(again.enabled(5));
  Vyr::traceLevelIs("Test::Bgp", -1);
  EXPECT_FALSE(bgp.enabled(0));
  EXPECT_FALSE(again.enabled(0));
}

TEST_F(TraceTest, StarSetsEveryFacilityAndLaterOnes) {
  Vyr::TraceHandle early("Test::Early");
  // The star level must reach a handle that exists already and one made afterwards. The later
  // setting by name then moves only its own facility.
  Vyr::traceLevelIs("*", 8);
  Vyr::TraceHandle late("Test::Late");
  EXPECT_TRUE(early.enabled(8));
  EXPECT_TRUE(late.enabled(8));
  EXPECT_FALSE(late.enabled(9));
  Vyr::traceLevelIs("Test::Late", 9);
  EXPECT_TRUE(late.enabled(9));
  EXPECT_FALSE(early.enabled(9));
}

TEST_F(TraceTest, HelperHandsRecordToSink) {
  std::vector<Vyr::TraceRecord> got;
  Vyr::traceHelper("Test::Bgp", "<unknown>", "dropped", 1, 0, "f.cpp", 1, "f");  // no sink yet
  Vyr::traceSinkIs([&](const Vyr::TraceRecord& r) { got.push_back(r); });
  Vyr::traceHelper("Test::Bgp", "<unknown>", "Corvex:12:handleX w1 text", 8, 0, "x.cpp", 12, "handleX");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].facility, "Test::Bgp");
  EXPECT_EQ(got[0].level, 8);
  EXPECT_EQ(got[0].text, "Corvex:12:handleX w1 text");
  EXPECT_EQ(got[0].file, "x.cpp");
  EXPECT_EQ(got[0].line, 12);
  EXPECT_EQ(got[0].function, "handleX");
  Vyr::traceSinkIs(nullptr);
  Vyr::traceHelper("Test::Bgp", "<unknown>", "dropped", 1, 0, "f.cpp", 1, "f");
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(TraceTest, RecordSaysWhereTheMessageStarts) {
  std::vector<Vyr::TraceRecord> got;
  Vyr::traceSinkIs([&](const Vyr::TraceRecord& r) { got.push_back(r); });
  // The last argument is the offset where the message starts: "Corvex:12:handleX 0x10 " is 23
  // characters long, so message() begins at "for".
  Vyr::traceHelper("Test::Bgp", "<unknown>", "Corvex:12:handleX 0x10 for VRF red", 8, 0, "x.cpp", 12,
                   "handleX", 23);
  Vyr::traceHelper("Test::Bgp", "<unknown>", "alone", 8, 0, "x.cpp", 13, "handleX");
  // The text is exactly 23 characters long, so the offset is its end and the message is empty, not
  // the whole text.
  Vyr::traceHelper("Test::Bgp", "<unknown>", "Corvex:14:handleX 0x10 ", 8, 0, "x.cpp", 14, "handleX", 23);
  Vyr::traceHelper("Test::Bgp", "<unknown>", "short", 8, 0, "x.cpp", 15, "handleX", 99);  // past the end
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message(), "for VRF red");
  EXPECT_EQ(got[0].text, "Corvex:12:handleX 0x10 for VRF red");
  EXPECT_EQ(got[1].messageAt, 0u);
  EXPECT_EQ(got[1].message(), "alone");
  EXPECT_EQ(got[2].message(), "");
  EXPECT_EQ(got[3].messageAt, 0u);
  EXPECT_EQ(got[3].message(), "short");
}

TEST_F(TraceTest, LevelAndSinkReadBack) {
  Vyr::traceLevelIs("*", -1);
  Vyr::traceSinkIs(nullptr);
  EXPECT_EQ(Vyr::traceLevel("Test::NeverNamed"), -1);
  Vyr::traceLevelIs("Test::Read", 5);
  EXPECT_EQ(Vyr::traceLevel("Test::Read"), 5);
  Vyr::traceLevelIs("*", 2);
  // A name not queried before, so the answer can't come from anything the first query left behind.
  EXPECT_EQ(Vyr::traceLevel("Test::NeverNamedEither"), 2);

  EXPECT_FALSE(Vyr::traceSink());
  int calls = 0;
  Vyr::traceSinkIs([&](const Vyr::TraceRecord&) { ++calls; });
  // The copy must keep working after the installed sink is cleared.
  Vyr::TraceSink saved = Vyr::traceSink();
  Vyr::traceSinkIs(nullptr);
  saved(Vyr::TraceRecord{});
  EXPECT_EQ(calls, 1);
}

}  // namespace
