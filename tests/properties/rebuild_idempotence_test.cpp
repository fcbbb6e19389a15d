// Rebuilding what runs leaves all that the plug-in wrote as it was: after any
// configuration (some of its listen-range prefixes gone and back, so that
// their numbers no longer run from 1),
// an input of the root taken away and given back (which removes and rebuilds
// the default VRF's instance, or rebuilds it around the other input), the VRF
// root or the request map taken away and given back (which rebuilds the VRF
// root and every VRF it builds), or everything unwired and wired again.
#include <gtest/gtest.h>

#include "generator.h"
#include "harness.h"

namespace CorvexProperty {
namespace {

TEST(RebuildIdempotence, RewiringAnyRootAttributeLeavesTheTreeUnchanged) {
  const std::vector<std::string>& names = wireAllNames();
  ASSERT_FALSE(names.empty());
  // Every attribute of `wire all` is rewired in turn, and all of them at once.
  std::vector<std::vector<std::string>> rewirings;
  for (const std::string& name : names) rewirings.push_back({"unwire " + name, "wire " + name});
  rewirings.push_back({"unwire all", "wire all"});

  std::size_t next = 0;
  for (int n = 0; n < cases(40); ++n) {
    Rng rng(seed() + 1000003u * static_cast<std::uint64_t>(n + 1));
    const Config config = drawConfig(rng);
    std::vector<std::string> running;
    for (const Step& s : deliverySteps(rng, config, false)) running.push_back(s.command);
    running.push_back("wire all");
    for (const Entity* p : config.ofKind(prefixKind))
      if (rng.chance(0.3)) {
        running.push_back("del " + p->path);
        running.push_back(addCommand(*p));
      }
    const Outcome before = runScenario(running);
    ASSERT_EQ(before.status, 0) << "seed " << seed() << " case " << n << ": " << before.error << "\n  "
                                << keepScenario("running", running);

    for (int k = 0; k < 4; ++k, ++next) {
      std::vector<std::string> rebuilt = running;
      const std::vector<std::string>& rewiring = rewirings[next % rewirings.size()];
      rebuilt.insert(rebuilt.end(), rewiring.begin(), rewiring.end());
      const Outcome after = runScenario(rebuilt);
      ASSERT_EQ(after.status, 0) << "seed " << seed() << " case " << n << ": " << after.error << "\n  "
                                 << keepScenario("rebuilt", rebuilt);
      ASSERT_TRUE(after.state == before.state)
          << "seed " << seed() << " case " << n << ": '" << rewiring[0] << "' and '" << rewiring[1]
          << "' changed the tree\n"
          << difference(before.state, after.state) << "  " << keepScenario("rebuilt", rebuilt);
    }
  }
}

}  // namespace
}  // namespace CorvexProperty
