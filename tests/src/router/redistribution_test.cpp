// Redistribution: the keyed handlers of the three collections, with the
// skipped aggregate protocol and the mirrored protocol, and their walkers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "vyr/reflect.h"

namespace {

using CorvexTest::InstanceInputsFixture;
using Lines = std::vector<std::string>;
using Routing::Rib::RouteProto;

// Checks what the instance sends for redistribution entries, which live in three collections: a
// general one and one for each address family. The enumerator chooses the collection that put()
// and remove() change, and a change runs that collection's keyed handler. The walkers, called
// directly on the instance, run the keyed handler for each stored entry. Traces, exec operations
// and commits share one transcript, and taken() returns and empties it, so expectations cover
// order as well as content.
enum class Family { none, v4, v6 };

// Takes the protocol as a plain number, the form in which it shows up in the expected lines. For
// example, entry(7, "RM", 3, 9) in the general collection is sent as u32:1=7 str:0="RM" u32:2=3
// u32:3=9.
Routing::Bgp::Redistribute entry(uint32_t proto, const char* secondText, uint8_t first, uint8_t second) {
  // The first text is never sent; a non-empty one shows that.
  return Routing::Bgp::Redistribute{static_cast<RouteProto>(proto), "unused", secondText, first, second};
}

// Trace records as transcript lines, "trace LEVEL FUNCTION: MESSAGE".
void traceLinesIntoTranscript() {
  Vyr::traceSinkIs([](const Vyr::TraceRecord& r) {
    Rib::transcript().lineIs("trace " + std::to_string(r.level) + " " + r.function + ": " + r.message());
  });
  // Level 8 lets through the handlers' entry traces as well as the level 7 trace for a skipped
  // protocol.
  Vyr::traceLevelIs("Rib::Bgp", 8);
}

class RedistributionTest : public InstanceInputsFixture {
 protected:
  void SetUp() override {
    InstanceInputsFixture::SetUp();
    // Without an AS number the keyed handlers send nothing; RedistributionWithoutAsTest covers
    // that state.
    config->asNumberIs(65000);
    instance = buildDefault();
    traceLinesIntoTranscript();
    taken();
  }

  // The key is the entry's own protocol, so key and value cannot disagree. Unless changes are
  // quiet, the keyed handler runs within this call and its output is in the transcript afterwards.
  void put(Family family, const Routing::Bgp::Redistribute& e) {
    switch (family) {
      case Family::none:
        config->redistributeConfigIs(e.protocol, e);
        break;
      case Family::v4:
        config->redistributeConfigAfV4Is(e.protocol, e);
        break;
      case Family::v6:
        config->redistributeConfigAfV6Is(e.protocol, e);
        break;
    }
  }

  void remove(Family family, uint32_t proto) {
    const auto p = static_cast<RouteProto>(proto);
    switch (family) {
      case Family::none:
        config->redistributeConfigDel(p);
        break;
      case Family::v4:
        config->redistributeConfigAfV4Del(p);
        break;
      case Family::v6:
        config->redistributeConfigAfV6Del(p);
        break;
    }
  }

  // Stored without telling the handlers.
  void quietPut(Family family, const Routing::Bgp::Redistribute& e) {
    // The switch surrounds just this one change. Left on, it would also silence the change a test
    // wants to observe.
    Vyr::changesQuietIs(true);
    put(family, e);
    Vyr::changesQuietIs(false);
  }
};

// A walker and its keyed handler trace the same text. Walking a collection with one entry
// therefore gives this line twice, first from the walker and then from the keyed handler.
const std::string entryTrace = "trace 8 Corvex::BgpConfigSm::handleRedistributeConfig: for VRF default";
const std::string entryTraceV4 = "trace 8 Corvex::BgpConfigSm::handleRedistributeConfigV4: for VRF default";
const std::string entryTraceV6 = "trace 8 Corvex::BgpConfigSm::handleRedistributeConfigV6: for VRF default";

struct KeyedCase {
  std::string label;
  Family family;
  std::vector<Routing::Bgp::Redistribute> before;  // stored quietly first
  // Empty means the case tests a removal.
  std::optional<Routing::Bgp::Redistribute> change;
  // Ignored when `change` is set; those cases pass 0.
  uint32_t removed;  // without `change`: the protocol taken out
  Lines expected;
};

class RedistributionKeyedTest : public RedistributionTest, public testing::WithParamInterface<KeyedCase> {};

TEST_P(RedistributionKeyedTest, SendsTheProtocolsEntry) {
  const KeyedCase& c = GetParam();
  // Stored quietly, so the transcript holds the output of the tested change alone.
  for (const Routing::Bgp::Redistribute& e : c.before) quietPut(c.family, e);
  if (c.change) {
    put(c.family, *c.change);
  } else {
    remove(c.family, c.removed);
  }
  EXPECT_EQ(taken(), c.expected);
}

// The general collection sends a zero number as a reset, while the family collections leave it
// out. Protocol 20 is skipped only in the general collection, for changes and removals alike.
// Protocol 24 there is also sent as 47 under the same commit, with the text but without the two
// numbers: 5 and 6 appear on 24 only. The family collections have neither special case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedistributionKeyedTest,
    testing::Values(
        KeyedCase{
            "BothNumbers",
            Family::none,
            {},
            entry(7, "RM", 3, 9),
            0,
            {entryTrace, "exec Redistribute [/2304 /2315 u32:2316=7] u32:1=7 str:0=\"RM\" u32:2=3 u32:3=9",
             "commit"}},
        KeyedCase{
            "ZeroNumbersAreResets",
            Family::none,
            {},
            entry(7, "", 0, 0),
            0,
            {entryTrace, "exec Redistribute [/2304 /2315 u32:2316=7] u32:1=7 str:0=\"\" reset:2 reset:3",
             "commit"}},
        KeyedCase{
            "V4ZeroNumbersLeftOut",
            Family::v4,
            {},
            entry(7, "", 0, 0),
            0,
            {entryTraceV4, "exec RedistributeV4 [/2304 /2315 u32:2323=7] u32:4=7 str:0=\"\"", "commit"}},
        KeyedCase{"V6OneNumber",
                  Family::v6,
                  {},
                  entry(7, "x", 0, 4),
                  0,
                  {entryTraceV6, "exec RedistributeV6 [/2304 /2315 u32:2324=7] u32:5=7 str:0=\"x\" u32:3=4",
                   "commit"}},
        KeyedCase{"Removed",
                  Family::none,
                  {entry(7, "RM", 1, 1)},
                  std::nullopt,
                  7,
                  {entryTrace, "exec Redistribute [/2304 /2315 u32:2316=7] delete", "commit"}},
        KeyedCase{"V4Removed",
                  Family::v4,
                  {entry(7, "RM", 1, 1)},
                  std::nullopt,
                  7,
                  {entryTraceV4, "exec RedistributeV4 [/2304 /2315 u32:2323=7] delete", "commit"}},
        KeyedCase{"AggregateProtocolSkipped",
                  Family::none,
                  {},
                  entry(20, "RM", 1, 1),
                  0,
                  {entryTrace,
                   "trace 7 Corvex::BgpConfigSm::handleRedistributeConfig: skipping protoBgpAggregate"}},
        KeyedCase{"AggregateProtocolRemovalSkipped",
                  Family::none,
                  {entry(20, "RM", 1, 1)},
                  std::nullopt,
                  20,
                  {entryTrace,
                   "trace 7 Corvex::BgpConfigSm::handleRedistributeConfig: skipping protoBgpAggregate"}},
        KeyedCase{
            "AggregateProtocolSentInAFamily",
            Family::v4,
            {},
            entry(20, "", 0, 0),
            0,
            {entryTraceV4, "exec RedistributeV4 [/2304 /2315 u32:2323=20] u32:4=20 str:0=\"\"", "commit"}},
        KeyedCase{"MirroredUnderOneCommit",
                  Family::none,
                  {},
                  entry(24, "RM24", 5, 6),
                  0,
                  {entryTrace,
                   "exec Redistribute [/2304 /2315 u32:2316=24] u32:1=24 str:0=\"RM24\" u32:2=5 u32:3=6",
                   "exec Redistribute [/2304 /2315 u32:2316=47] u32:1=47 str:0=\"RM24\"", "commit"}},
        KeyedCase{"MirrorDeletedAlsoWhenConfiguredItself",
                  Family::none,
                  {entry(24, "RM24", 0, 0), entry(47, "RM47", 0, 0)},
                  std::nullopt,
                  24,
                  {entryTrace, "exec Redistribute [/2304 /2315 u32:2316=24] delete",
                   "exec Redistribute [/2304 /2315 u32:2316=47] delete", "commit"}},
        KeyedCase{"NoMirrorInAFamily",
                  Family::v6,
                  {},
                  entry(24, "RM6", 0, 0),
                  0,
                  {entryTraceV6, "exec RedistributeV6 [/2304 /2315 u32:2324=24] u32:5=24 str:0=\"RM6\"",
                   "commit"}}),
    [](const testing::TestParamInfo<KeyedCase>& info) { return info.param.label; });

// The walk follows the order of insertion, 9, 20, 24, 3, and not the numeric order. Each protocol
// that sends something gets its own commit, 24 and its mirror 47 sharing one. The skipped 20 adds
// two traces and no commit, and the walk goes on after it.
TEST_F(RedistributionTest, WalkerRunsTheKeyedHandlerPerProtocolInCollectionOrder) {
  for (const uint32_t proto : {9u, 20u, 24u, 3u}) quietPut(Family::none, entry(proto, "", 0, 0));
  instance->handleRedistributeConfig();
  EXPECT_EQ(
      taken(),
      Lines({entryTrace, entryTrace,
             "exec Redistribute [/2304 /2315 u32:2316=9] u32:1=9 str:0=\"\" reset:2 reset:3", "commit",
             entryTrace, "trace 7 Corvex::BgpConfigSm::handleRedistributeConfig: skipping protoBgpAggregate",
             entryTrace, "exec Redistribute [/2304 /2315 u32:2316=24] u32:1=24 str:0=\"\" reset:2 reset:3",
             "exec Redistribute [/2304 /2315 u32:2316=47] u32:1=47 str:0=\"\"", "commit", entryTrace,
             "exec Redistribute [/2304 /2315 u32:2316=3] u32:1=3 str:0=\"\" reset:2 reset:3", "commit"}));
}

// With nothing stored, each walker leaves its own entry trace and no commit.
TEST_F(RedistributionTest, WalkersOverEmptyCollectionsTraceOnly) {
  instance->handleRedistributeConfig();
  instance->handleRedistributeConfigV4();
  instance->handleRedistributeConfigV6();
  EXPECT_EQ(taken(), Lines({entryTrace, entryTraceV4, entryTraceV6}));
}

// Each family walks its own collection only.
TEST_F(RedistributionTest, FamilyWalkersWalkTheirOwnCollection) {
  // Each collection gets a different protocol, so an entry from the wrong one would show by its
  // number. Protocol 1 must not appear, as the general walker is not called.
  quietPut(Family::none, entry(1, "", 0, 0));
  quietPut(Family::v4, entry(2, "", 0, 0));
  quietPut(Family::v6, entry(3, "", 0, 0));
  instance->handleRedistributeConfigV4();
  instance->handleRedistributeConfigV6();
  EXPECT_EQ(taken(), Lines({entryTraceV4, entryTraceV4,
                            "exec RedistributeV4 [/2304 /2315 u32:2323=2] u32:4=2 str:0=\"\"", "commit",
                            entryTraceV6, entryTraceV6,
                            "exec RedistributeV6 [/2304 /2315 u32:2324=3] u32:5=3 str:0=\"\"", "commit"}));
}

// Derives from RedistributionTest for its put() and quiet helpers, but replaces the setup so that
// the AS number stays unset.
class RedistributionWithoutAsTest : public RedistributionTest {
 protected:
  void SetUp() override {
    // Calls the base fixture directly, because RedistributionTest::SetUp would set AS 65000.
    InstanceInputsFixture::SetUp();
    instance = buildDefault();
    traceLinesIntoTranscript();
    taken();
  }
};

TEST_F(RedistributionWithoutAsTest, KeyedHandlersSendAndTraceNothingWalkersTraceOnly) {
  put(Family::none, entry(24, "RM", 1, 1));
  put(Family::v4, entry(7, "", 0, 0));
  put(Family::v6, entry(7, "", 0, 0));
  // Calls the keyed handler directly too, which shows that the handler itself stays silent,
  // whether or not the changes above reached it.
  instance->handleRedistributeConfig(static_cast<RouteProto>(24));
  // This also empties the transcript, so the next comparison sees the walkers' output alone.
  EXPECT_EQ(taken(), Lines());
  // The puts above did store their entries, so each walker has one to visit. Only the walker's own
  // trace appears, since the keyed handler returns before tracing when there is no AS.
  instance->handleRedistributeConfig();
  instance->handleRedistributeConfigV4();
  instance->handleRedistributeConfigV6();
  EXPECT_EQ(taken(), Lines({entryTrace, entryTraceV4, entryTraceV6}));
}

}  // namespace
