// The decision traces whose texts are fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance_inputs_fixture.h"

namespace {

class TraceTextTest : public CorvexTest::InstanceInputsFixture {
 protected:
  // Records traces from this call on. Tests of what construction traces call it before
  // buildDefault; the others call it afterwards, which keeps the construction traces out of texts.
  void capture(int level) {
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { texts.push_back(r.text); });
    Vyr::traceLevelIs("Rib::Bgp", level);
  }
  bool seen(const std::string& text) const { return contains(texts, text); }
  // For traces of which only the start "Corvex:" and the end are fixed; whatever stands between
  // them is ignored, whereas seen looks for a complete text.
  bool seenEnding(const std::string& end) const {
    for (const std::string& t : texts)
      if (t.starts_with("Corvex:") && t.ends_with(end)) return true;
    return false;
  }
  std::vector<std::string> texts;
};

TEST_F(TraceTextTest, ChangedAsNamesOldAndNewWithoutBlankBetweenThem) {
  config->asNumberIs(65000);
  instance = buildDefault();
  capture(8);
  config->asNumberIs(65001);
  // The missing blank in "65000new" is part of the fixed text, so adding a separator to the trace
  // breaks this test.
  EXPECT_TRUE(
      seen("void Corvex::BgpConfigSm::handleAsNumber(): New Bgp Instance for Vrf:  default old asNumber: "
           "65000new asNumber: 65001"));
}

TEST_F(TraceTextTest, SameAsAgainIsADuplicateInThePrefixedForm) {
  config->asNumberIs(65000);
  capture(8);
  instance = buildDefault();  // the second run during construction finds it unchanged
  EXPECT_TRUE(seenEnding(" : duplicate asNumber 65000 for VRF default skipping"));
}

TEST_F(TraceTextTest, RouterIdIsTracedWhetherConfiguredOrPicked) {
  config->asNumberIs(65000);
  config->routerIdIs(Kavel::IpAddr::fromString("1.1.1.1"));
  capture(1);
  instance = buildDefault();
  EXPECT_TRUE(seen("Picked router ID 1.1.1.1"));

  auto lo = ipStatus->ipIntfStatusIs(Kavel::IntfId("Loopback0"));
  lo->activeAddrWithMaskIs(Kavel::IpAddrWithMask::fromString("10.0.0.5/32"));
  // Drops the trace of the configured ID, so the next match can come only from the change below.
  // With the configured ID replaced by an empty address, the choice falls to Loopback0 and its
  // 10.0.0.5.
  texts.clear();
  config->routerIdIs(Kavel::IpAddr());
  EXPECT_TRUE(seen("Picked router ID 10.0.0.5"));
}

TEST_F(TraceTextTest, ShutdownWritesTheEnabledFlagAsANumber) {
  config->asNumberIs(65000);
  instance = buildDefault();
  capture(8);
  config->shutdownIs(true);
  // The flag is the inverse of the setting: shutdown true is traced as 0, shutdown false as 1.
  EXPECT_TRUE(seen("Enabled: 0"));
  config->shutdownIs(false);
  EXPECT_TRUE(seen("Enabled: 1"));
}

TEST_F(TraceTextTest, NotationSwitchNamesTheNotationByNumber) {
  config->asNumberIs(65000);
  instance = buildDefault();
  capture(8);
  // The cast picks the enumerator by value, because the trace must print that same number and not
  // a name.
  asnConfig->asnNotationIs(static_cast<Routing::AsnNotation>(2));
  EXPECT_TRUE(seen("void Corvex::BgpConfigSm::handleAsnConfig() switching to 2"));
}

TEST_F(TraceTextTest, InitialisationWithoutVrfRootSaysSo) {
  // Level 5 is enough for this trace, and capture has to come first because the text is written
  // while the instance is being built.
  capture(5);
  instance = buildDefault();
  EXPECT_TRUE(seen("VrfRootSm is NULL"));
}

}  // namespace
