// An agent that starts with its configuration already in the state database
// ends where an in-order run ends: the state delivered first and `wire all`
// after it leaves all that the plug-in writes as the agent wired first and
// then told every change in order, once the clock has moved far enough for
// the timed workers to finish.
#include <gtest/gtest.h>

#include "generator.h"
#include "harness.h"

namespace CorvexProperty {
namespace {

TEST(Restart, AnAgentStartedOnItsConfigurationEndsWhereAnInOrderRunEnds) {
  for (int n = 0; n < cases(40); ++n) {
    Rng rng(seed() + 104729u * static_cast<std::uint64_t>(n + 1));
    const Config config = drawConfig(rng);
    const std::vector<Step> steps = deliverySteps(rng, config, false);

    std::vector<std::string> inOrder = {"wire all"};
    for (const Step& s : steps) inOrder.push_back(s.command);
    const Outcome expected = runScenario(inOrder);
    ASSERT_EQ(expected.status, 0) << "seed " << seed() << " case " << n << ": " << expected.error << "\n  "
                                  << keepScenario("in-order", inOrder);

    std::vector<std::string> restart;
    for (const Step& s : steps) restart.push_back(s.command);
    restart.push_back("wire all");
    const Outcome got = runScenario(restart);
    ASSERT_EQ(got.status, 0) << "seed " << seed() << " case " << n << ": " << got.error << "\n  "
                             << keepScenario("restart", restart);
    ASSERT_TRUE(got.state == expected.state)
        << "seed " << seed() << " case " << n << ": the restart differs from the in-order run\n"
        << difference(expected.state, got.state) << "  in order: " << keepScenario("in-order", inOrder)
        << "\n  restart: " << keepScenario("restart", restart);
  }
}

}  // namespace
}  // namespace CorvexProperty
