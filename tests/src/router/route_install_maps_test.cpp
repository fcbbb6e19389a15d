// Route-install maps: the general map and the two family maps of the default
// VRF's instance (AS 65000), what each change sends, and what the daemon then
// holds per family. A family must always hold what the replay gives it: its
// own map if configured, else the general map, else none (reset), also after
// a change at run time, whichever map changed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "rib/daemon.h"

namespace {

using CorvexTest::InstanceInputsFixture;
using Strings = std::vector<std::string>;

// The three texts of the VRF's configuration; "" is not configured.
struct Maps {
  std::string general;
  std::string v4;
  std::string v6;
};

// What the daemon's instance object holds under tags 66 and 67; nullopt for
// nothing.
struct Held {
  std::optional<std::string> v4;
  std::optional<std::string> v6;
  bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Held& h) {
  return os << "{v4=" << h.v4.value_or("(none)") << " v6=" << h.v6.value_or("(none)") << "}";
}

// A string value of the tree line of [/2304].
std::optional<std::string> treeString(uint32_t tag) {
  const std::string head = "[/2304] ";
  const std::string key = " str:" + std::to_string(tag) + "=\"";
  for (const std::string& line : Rib::daemonTreeLines()) {
    if (line.rfind(head, 0) != 0) continue;
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t begin = at + key.size();
    return line.substr(begin, line.find('"', begin) - begin);
  }
  return std::nullopt;
}

Held held() { return Held{treeString(66), treeString(67)}; }

// The replay's result, as the rule states it.
Held byRule(const Maps& m) {
  auto of = [&](const std::string& own) -> std::optional<std::string> {
    const std::string& map = own.empty() ? m.general : own;
    if (map.empty()) return std::nullopt;
    return map;
  };
  return Held{of(m.v4), of(m.v6)};
}

class RouteInstallMapTest : public InstanceInputsFixture {
 protected:
  void configure(const Maps& m) {
    config->routeInstallMapIs(m.general);
    config->routeInstallMapV4UniIs(m.v4);
    config->routeInstallMapV6UniIs(m.v6);
  }

  // The instance gets its AS with `m` configured: the replay runs.
  void bringUp(const Maps& m) {
    configure(m);
    config->asNumberIs(65000);
    instance = buildDefault();
  }

  // The route-install lines of the transcript (their operations and the
  // commit right after each), which is then cleared.
  static Strings routeInstallLines() {
    Strings out;
    bool after = false;
    for (const std::string& line : taken()) {
      const bool ours = line.rfind("exec routeInstallMapV", 0) == 0;
      if (ours || (after && line == "commit")) out.push_back(line);
      after = ours;
    }
    return out;
  }

  // The three handlers in the replay's order.
  void replay() {
    instance->handleRouteInstallMap();
    instance->handleRouteInstallMapV4Uni();
    instance->handleRouteInstallMapV6Uni();
  }
};

// --- The replay ---------------------------------------------------------------

TEST_F(RouteInstallMapTest, ReplayWithNoMapsResetsBothFamiliesThenEachAgain) {
  bringUp({});
  EXPECT_EQ(routeInstallLines(), Strings({
                                     "exec routeInstallMapV4Uni [/2304] reset:66",
                                     "exec routeInstallMapV6Uni [/2304] reset:67",
                                     "commit",
                                     "exec routeInstallMapV4Uni [/2304] reset:66",
                                     "commit",
                                     "exec routeInstallMapV6Uni [/2304] reset:67",
                                     "commit",
                                 }));
  EXPECT_EQ(held(), Held{});
}

// The general map reaches both families under one commit; each family
// handler then sends the general map again: it cannot tell a replay from its
// own map being cleared, where the general map has to come back.
TEST_F(RouteInstallMapTest, ReplayWithTheGeneralMapOnlyGivesItToBoth) {
  bringUp({"G", "", ""});
  EXPECT_EQ(routeInstallLines(), Strings({
                                     R"(exec routeInstallMapV4Uni [/2304] str:66="G")",
                                     R"(exec routeInstallMapV6Uni [/2304] str:67="G")",
                                     "commit",
                                     R"(exec routeInstallMapV4Uni [/2304] str:66="G")",
                                     "commit",
                                     R"(exec routeInstallMapV6Uni [/2304] str:67="G")",
                                     "commit",
                                 }));
  EXPECT_EQ(held(), (Held{"G", "G"}));
}

// A family with a map of its own never receives the general map.
TEST_F(RouteInstallMapTest, ReplayWithAFamilyMapGivesTheGeneralMapToTheOtherOnly) {
  bringUp({"G", "A", ""});
  EXPECT_EQ(routeInstallLines(), Strings({
                                     R"(exec routeInstallMapV6Uni [/2304] str:67="G")",
                                     "commit",
                                     R"(exec routeInstallMapV4Uni [/2304] str:66="A")",
                                     "commit",
                                     R"(exec routeInstallMapV6Uni [/2304] str:67="G")",
                                     "commit",
                                 }));
  EXPECT_EQ(held(), (Held{"A", "G"}));
}

TEST_F(RouteInstallMapTest, ReplayWithBothFamilyMapsSendsNothingForTheGeneralMap) {
  bringUp({"G", "A", "B"});
  EXPECT_EQ(routeInstallLines(), Strings({
                                     R"(exec routeInstallMapV4Uni [/2304] str:66="A")",
                                     "commit",
                                     R"(exec routeInstallMapV6Uni [/2304] str:67="B")",
                                     "commit",
                                 }));
  EXPECT_EQ(held(), (Held{"A", "B"}));
}

// --- Changes at run time --------------------------------------------------------

struct ChangeCase {
  const char* name;
  Maps before;
  Maps after;  // one text differs from `before`
  Strings sent;
};

class RouteInstallChangeTest : public RouteInstallMapTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(RouteInstallChangeTest, EachFamilyHoldsWhatTheReplayGivesIt) {
  const ChangeCase& c = GetParam();
  bringUp(c.before);
  ASSERT_EQ(held(), byRule(c.before));
  taken();

  configure(c.after);  // only the changed text notifies

  EXPECT_EQ(routeInstallLines(), c.sent);
  EXPECT_EQ(held(), byRule(c.after));
  // A replay now would change nothing.
  replay();
  EXPECT_EQ(held(), byRule(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, RouteInstallChangeTest,
                         testing::Values(
                             // The general map cleared while IPv4 has its own: IPv6 loses the
                             // general map it held.
                             ChangeCase{"GeneralClearedUnderAFamilyMap",
                                        {"G", "A", ""},
                                        {"", "A", ""},
                                        {"exec routeInstallMapV6Uni [/2304] reset:67", "commit"}},
                             // The IPv4 map cleared while the general map is set: IPv4 falls back
                             // to it at once.
                             ChangeCase{"FamilyClearedUnderTheGeneralMap",
                                        {"G", "A", ""},
                                        {"G", "", ""},
                                        {R"(exec routeInstallMapV4Uni [/2304] str:66="G")", "commit"}},
                             // A new general map leaves the family with a map of its own alone.
                             ChangeCase{"GeneralChangedUnderAFamilyMap",
                                        {"G", "A", ""},
                                        {"H", "A", ""},
                                        {R"(exec routeInstallMapV6Uni [/2304] str:67="H")", "commit"}},
                             ChangeCase{"GeneralSetWithoutFamilyMaps",
                                        {"", "", ""},
                                        {"G", "", ""},
                                        {R"(exec routeInstallMapV4Uni [/2304] str:66="G")",
                                         R"(exec routeInstallMapV6Uni [/2304] str:67="G")", "commit"}},
                             ChangeCase{"GeneralClearedWithoutFamilyMaps",
                                        {"G", "", ""},
                                        {"", "", ""},
                                        {"exec routeInstallMapV4Uni [/2304] reset:66",
                                         "exec routeInstallMapV6Uni [/2304] reset:67", "commit"}},
                             ChangeCase{
                                 "GeneralChangedUnderBothFamilyMaps", {"G", "A", "B"}, {"H", "A", "B"}, {}},
                             ChangeCase{"FamilySetOverTheGeneralMap",
                                        {"G", "", ""},
                                        {"G", "", "B"},
                                        {R"(exec routeInstallMapV6Uni [/2304] str:67="B")", "commit"}},
                             ChangeCase{"FamilyChanged",
                                        {"", "A", ""},
                                        {"", "C", ""},
                                        {R"(exec routeInstallMapV4Uni [/2304] str:66="C")", "commit"}},
                             ChangeCase{"FamilyClearedWithoutTheGeneralMap",
                                        {"", "A", ""},
                                        {"", "", ""},
                                        {"exec routeInstallMapV4Uni [/2304] reset:66", "commit"}}),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// --- Traces and the guard ---------------------------------------------------------

TEST_F(RouteInstallMapTest, TracesNameTheMapEachFamilyReceives) {
  bringUp({"G", "A", ""});
  Strings texts;
  Vyr::traceSinkIs([&texts](const Vyr::TraceRecord& r) {
    if (r.function.find("RouteInstallMap") != std::string::npos) texts.push_back(r.function + ": " + r.text);
  });
  Vyr::traceLevelIs("Rib::Bgp", 8);

  replay();

  ASSERT_EQ(texts.size(), 3u);
  auto endsWith = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(texts[0].starts_with("Corvex::BgpConfigSm::handleRouteInstallMap: ")) << texts[0];
  EXPECT_TRUE(endsWith(texts[0], " routeInstallMap G for VRF default")) << texts[0];
  EXPECT_TRUE(texts[1].starts_with("Corvex::BgpConfigSm::handleRouteInstallMapV4Uni: ")) << texts[1];
  EXPECT_TRUE(endsWith(texts[1], " routeInstallMap A for VRF default")) << texts[1];
  EXPECT_TRUE(texts[2].starts_with("Corvex::BgpConfigSm::handleRouteInstallMapV6Uni: ")) << texts[2];
  EXPECT_TRUE(endsWith(texts[2], " routeInstallMap G for VRF default")) << texts[2];
}

TEST_F(RouteInstallMapTest, GeneralMapThatNoFamilyTakesIsNotTraced) {
  bringUp({"G", "A", "B"});
  taken();
  Strings functions;
  Vyr::traceSinkIs([&functions](const Vyr::TraceRecord& r) { functions.push_back(r.function); });
  Vyr::traceLevelIs("Rib::Bgp", 8);

  config->routeInstallMapIs("H");

  EXPECT_EQ(functions, Strings{});
  EXPECT_EQ(taken(), Strings{});
}

TEST_F(RouteInstallMapTest, WithoutAnAsNothingIsSentOrTraced) {
  instance = buildDefault();
  Strings functions;
  Vyr::traceSinkIs([&functions](const Vyr::TraceRecord& r) { functions.push_back(r.function); });
  Vyr::traceLevelIs("Rib::Bgp", 8);
  taken();

  configure({"G", "A", "B"});
  replay();

  EXPECT_EQ(functions, Strings{});
  EXPECT_EQ(taken(), Strings{});
}

}  // namespace
