// The same final configuration, delivered in many orders, leaves all that
// the plug-in writes as a fresh boot does: wiring in any order and
// interleaved with the state, members before their groups, the default
// VRF's AS first or last, a VRF's readiness inputs in any order, prefixes in
// any order, the clock moving meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "generator.h"
#include "harness.h"

namespace CorvexProperty {
namespace {

// Moves the step that sets the default VRF's AS to the front or the back.
std::vector<std::string> asAt(std::vector<std::string> order, bool first) {
  const auto it = std::find_if(order.begin(), order.end(),
                               [](const std::string& c) { return c.starts_with("set config asNumber="); });
  if (it == order.end()) return order;
  const std::string as = *it;
  order.erase(it);
  order.insert(first ? order.begin() : order.end(), as);
  return order;
}

TEST(OrderIndependence, EveryDeliveryOrderGivesTheTreeOfAFreshBoot) {
  const int orders = 6;
  for (int n = 0; n < cases(40); ++n) {
    Rng rng(seed() + static_cast<std::uint64_t>(n));
    const Config config = drawConfig(rng);

    // The fresh boot: the state in its simplest form, then `wire all`.
    std::vector<std::string> fresh;
    for (const Step& s : deliverySteps(rng, config, false)) fresh.push_back(s.command);
    fresh.push_back("wire all");
    const Outcome expected = runScenario(fresh);
    ASSERT_EQ(expected.status, 0) << "seed " << seed() << " case " << n << ": " << expected.error << "\n  "
                                  << keepScenario("order-fresh", fresh);

    for (int o = 0; o < orders; ++o) {
      std::vector<Step> steps = deliverySteps(rng, config, true);
      const std::vector<Step> wiring = wiringSteps(wireAllNames());
      steps.insert(steps.end(), wiring.begin(), wiring.end());
      std::vector<std::string> order = randomOrder(rng, steps);
      if (o < 2) order = asAt(order, o == 0);
      const Outcome got = runScenario(order);
      ASSERT_EQ(got.status, 0) << "seed " << seed() << " case " << n << ": " << got.error << "\n  "
                               << keepScenario("order", order);
      ASSERT_TRUE(got.state == expected.state)
          << "seed " << seed() << " case " << n << " order " << o
          << ": the tree differs from a fresh boot's\n"
          << difference(expected.state, got.state) << "  fresh boot: " << keepScenario("order-fresh", fresh)
          << "\n  this order: " << keepScenario("order", order);
    }
  }
}

}  // namespace
}  // namespace CorvexProperty
