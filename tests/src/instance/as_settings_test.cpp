/*
 * Runs confedPeerSet against a table of cases, each with a fresh configuration that gets a
 * confederation ID and, if the case lists the peer, an entry with its flag.
 */
#include "instance/as_settings.h"

#include <gtest/gtest.h>

namespace {

struct ConfedCase {
  const char* label;
  bool listed;
  bool flag;
  uint32_t confedId;
  // Equal to asNumber only in the OwnAs case, where 65001 against 65001 gives false although the
  // peer is listed true and the confederation is 100.
  uint32_t peer;
  uint32_t asNumber;
  bool set;
};

class ConfedPeerSetTest : public testing::TestWithParam<ConfedCase> {};

TEST_P(ConfedPeerSetTest, SetOnlyWhenListedTrueWithConfederationAndNotOwnAs) {
  const ConfedCase& c = GetParam();
  auto config = Vyr::make<Routing::Bgp::Config>("config");
  config->confedIdIs(c.confedId);
  // Skipping the call leaves the peer without an entry, which is a different input from an entry
  // that says false.
  if (c.listed) config->confedPeerIs(c.peer, c.flag);
  EXPECT_EQ(Corvex::confedPeerSet(*config, c.peer, c.asNumber), c.set);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfedPeerSetTest,
                         testing::Values(ConfedCase{"Set", true, true, 100, 65002, 65001, true},
                                         ConfedCase{"OwnAs", true, true, 100, 65001, 65001, false},
                                         ConfedCase{"NoConfederation", true, true, 0, 65002, 65001, false},
                                         ConfedCase{"ListedFalse", true, false, 100, 65002, 65001, false},
                                         ConfedCase{"NotListed", false, false, 100, 65002, 65001, false}),
                         [](const testing::TestParamInfo<ConfedCase>& info) { return info.param.label; });

}  // namespace
