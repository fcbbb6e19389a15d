// Add-path receive (per-family and general settings at four levels) and
// add-path send (one daemon object per peer, family and application type).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "af_fixture.h"
#include "neighbor/neighbor_config.h"

namespace {

using CorvexTest::AfFixture;
using Strings = std::vector<std::string>;
using PeerConfig = Routing::Bgp::PeerConfig;
using Key = Routing::Bgp::PeerConfigKey;
using Routing::Bgp::AddPathAppType;
using Routing::Bgp::AddPathSendConfig;

// --- Add-path receive: precedence -------------------------------------------------

struct RecvCase {
  const char* label;
  int general, family;            // the neighbor's apRecv, apRecvIPv4Uni; -1: not present
  int groupGeneral, groupFamily;  // its group's
  uint32_t vrfFamily, vrfGeneral, dfltFamily, dfltGeneral;
  bool on;
};

class RecvPrecedenceTest : public AfFixture, public testing::WithParamInterface<RecvCase> {};

void setRecv(PeerConfig& p, int general, int family) {
  CorvexTest::setFlag(p, general, &PeerConfig::apRecvIs, &PeerConfig::apRecvPresentIs);
  CorvexTest::setFlag(p, family, &PeerConfig::apRecvIPv4UniIs, &PeerConfig::apRecvIPv4UniPresentIs);
}

TEST_P(RecvPrecedenceTest, PerFamilyAndGeneralAtFourLevels) {
  const RecvCase& c = GetParam();
  own->apRecvIPv4UniIs(Ip::TristateBool(c.vrfFamily));
  own->apRecvIs(Ip::TristateBool(c.vrfGeneral));
  config->apRecvIPv4UniIs(Ip::TristateBool(c.dfltFamily));
  config->apRecvIs(Ip::TristateBool(c.dfltGeneral));
  const auto group = peer("group:G1", 65010);
  setRecv(*group, c.groupGeneral, c.groupFamily);
  configure(group);
  auto n = Vyr::make<PeerConfig>(Key::fromString("10.0.0.1"));
  n->peerGroupAttrIs(group);
  setRecv(*n, c.general, c.family);
  configure(n);
  lines();
  reactor("10.0.0.1")->handleAPRecvIPv4Uni();
  EXPECT_EQ(
      lines(),
      Strings({exec("apRecvIPv4Uni", "10.0.0.1", std::string("flag:103=") + (c.on ? "1" : "0")), "commit"}));
  EXPECT_TRUE(traced(std::string("set apRecvIPv4Uni to ") + (c.on ? "1" : "0")));
}

INSTANTIATE_TEST_SUITE_P(Recv, RecvPrecedenceTest,
                         testing::Values(
                             //       label                            G   A   gG  gA  rA rG dA dG on
                             RecvCase{"OwnFamilyBeatsOwnGeneral", 1, 0, -1, -1, 0, 0, 0, 0, false},
                             RecvCase{"OwnGeneralBeatsGroupFamily", 0, -1, -1, 1, 0, 0, 0, 0, false},
                             RecvCase{"GroupFamilyBeatsGroupGeneral", -1, -1, 1, 0, 0, 0, 0, 0, false},
                             RecvCase{"GroupGeneral", -1, -1, 0, -1, 2, 2, 2, 2, false},
                             RecvCase{"VrfGeneralBeatsDefaultFamily", -1, -1, -1, -1, 0, 1, 2, 0, false},
                             RecvCase{"DefaultVrfGeneral", -1, -1, -1, -1, 0, 0, 0, 1, false},
                             RecvCase{"VrfFamilyOn", -1, -1, -1, -1, 2, 1, 1, 1, true},
                             RecvCase{"NothingIsOn", -1, -1, -1, -1, 0, 0, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.label); });

class RecvTest : public AfFixture {};

// The labeled family's tags are the other way round; a dynamic peer group
// uses its group tags.
TEST_F(RecvTest, GeneralSettingRunsTheThreeFamiliesInOrder) {
  const auto n = peer("10.0.0.1");
  const auto g2 = peer("group:G2", 65020);
  configure(n);
  configure(g2);
  listenRange(g2);
  lines();
  n->apRecvIs(false);
  n->apRecvPresentIs(true);
  EXPECT_EQ(lines(), Strings({exec("apRecvIPv4Uni", "10.0.0.1", "flag:103=0"), "commit",
                              exec("apRecvIPv6Uni", "10.0.0.1", "flag:104=0"), "commit",
                              exec("apRecvIPv4LabeledUni", "10.0.0.1", "flag:120=0"), "commit"}));
  reactor("group:G2")->handleAPRecv();
  EXPECT_EQ(lines(), Strings({exec("apRecvIPv4Uni", "group:G2", "flag:106=1"), "commit",
                              exec("apRecvIPv6Uni", "group:G2", "flag:107=1"), "commit",
                              exec("apRecvIPv4LabeledUni", "group:G2", "flag:118=1"), "commit"}));
  EXPECT_TRUE(traced("VyrNeighborConfig::handleAPRecvIPv4LabeledUni() set apRecvIPv4LabeledUni to 1"));
}

// The family re-runs reach the peers activated for the family by the
// activation handlers' rule: a neighbor activated through its group only is
// re-run, one switched off, or left to a default that is off, is not.
TEST_F(RecvTest, RouterLevelFamilyChangeRerunsThePeersActivatedForIt) {
  own->defaultV4UniIs(Ip::tristateFalse);
  const auto group = peer("group:G1", 65010);
  group->afV4UniIs(Ip::tristateTrue);
  group->afV4UniPresentIs(true);
  configure(group);
  const auto off = peer("10.0.0.1");
  off->afV4UniIs(Ip::tristateFalse);
  off->afV4UniPresentIs(true);
  configure(off);
  configure(peer("10.0.0.2"));  // left to red's default, off
  member("10.0.0.3", group);
  const auto lab = peer("10.0.0.4");
  lab->afV4UniLabIs(Ip::tristateTrue);
  lab->afV4UniLabPresentIs(true);
  configure(lab);
  lines();

  own->apRecvIPv4UniIs(Ip::tristateFalse);
  EXPECT_EQ(lines(), Strings({exec("apRecvIPv4Uni", "10.0.0.3", "flag:103=0"), "commit"}));
  EXPECT_TRUE(traced("Add-path receive IPv4-Uni: 1 for VRF red"));
  own->apRecvIPv4LabeledUniIs(Ip::tristateFalse);
  EXPECT_EQ(lines(), Strings({exec("apRecvIPv4LabeledUni", "10.0.0.4", "flag:120=0"), "commit"}));
  // IPv6 unicast is off by default: nobody.
  config->apRecvIPv6UniIs(Ip::tristateFalse);
  EXPECT_EQ(lines(), Strings{});
}

// The general re-run reaches every peer, red's dynamic peer group too,
// though red's own neighbor collection does not hold it.
TEST_F(RecvTest, RouterLevelGeneralChangeRerunsEveryPeer) {
  neighborAndDynamicGroup();
  config->apRecvIs(Ip::tristateFalse);
  const Strings out = lines();
  EXPECT_EQ(execsOf(out, "apRecvIPv4Uni"), Strings({exec("apRecvIPv4Uni", "10.0.0.1", "flag:103=0"),
                                                    exec("apRecvIPv4Uni", "group:G2", "flag:106=0")}));
  EXPECT_EQ(out.size(), 12u);

  withoutAs();
  config->apRecvIs(Ip::tristateTrue);
  instance->handleAPRecv();
  EXPECT_EQ(lines(), Strings{});
  EXPECT_EQ(lastTraces, Strings{});
}

// --- Add-path send ------------------------------------------------------------------

AddPathSendConfig record(uint32_t app, bool enabled, uint32_t number = 0, const char* text = "") {
  return AddPathSendConfig{AddPathAppType(app), enabled, number, text};
}

class SendTest : public AfFixture {
 protected:
  static std::string object(const char* family, const std::string& key, uint32_t tag, uint32_t app) {
    return "exec " + std::string(family) + " " +
           path(key, " u32:" + std::to_string(tag) + "=" + std::to_string(app));
  }
};

// Building a peer without records: each of the six objects deleted, twice.
TEST_F(SendTest, NewPeerDeletesEveryObjectTwice) {
  configure(peer("10.0.0.1"));
  const Strings out = lines();
  const Strings v4 = execsOf(out, "apSendIPv4Uni");
  ASSERT_EQ(v4.size(), 6u);
  EXPECT_EQ(v4[0], object("apSendIPv4Uni", "10.0.0.1", 2328, 0) + " delete");
  EXPECT_EQ(v4[2], object("apSendIPv4Uni", "10.0.0.1", 2328, 2) + " delete");
  EXPECT_EQ(execsOf(out, "apSendIPv6Uni").size(), 6u);
}

TEST_F(SendTest, DisabledRecordEndsTheSearch) {
  const auto n = peer("10.0.0.1");
  n->apSendIPv4UniIs(AddPathAppType(1), record(1, false));
  n->apSendIs(AddPathAppType(1), record(1, true, 5));
  own->apSendIPv6UniIs(AddPathAppType(1), record(1, false));  // below the neighbor's general record
  configure(n);
  lines();
  reactor("10.0.0.1")->handleAPSend(AddPathAppType(1));
  EXPECT_EQ(lines(), Strings({object("apSendIPv4Uni", "10.0.0.1", 2328, 1) + " delete", "commit",
                              object("apSendIPv6Uni", "10.0.0.1", 2329, 1) + " u32:1=1 u32:2=5", "commit"}));
}

TEST_F(SendTest, GroupPerFamilyBeforeNeighborGeneral) {
  const auto group = peer("group:G1", 65010);
  group->apSendIPv4UniIs(AddPathAppType(0), record(0, true, 8));
  configure(group);
  auto n = Vyr::make<PeerConfig>(Key::fromString("10.0.0.1"));
  n->peerGroupAttrIs(group);
  n->apSendIs(AddPathAppType(0), record(0, true, 4));
  configure(n);
  lines();
  reactor("10.0.0.1")->handleAPSend(AddPathAppType(0));
  EXPECT_EQ(lines(), Strings({object("apSendIPv4Uni", "10.0.0.1", 2328, 0) + " u32:1=0 u32:2=8", "commit",
                              object("apSendIPv6Uni", "10.0.0.1", 2329, 0) + " u32:1=0 u32:2=4", "commit"}));
  EXPECT_TRUE(traced("Present in peer-group config group:G1"));
}

// The one-type handlers begin with their signature, the key and the type.
TEST_F(SendTest, OneTypeEntryTracesNameTheKeyAndTheType) {
  configure(peer("10.0.0.1"));
  lines();
  reactor("10.0.0.1")->handleAPSend(AddPathAppType(1));
  lines();
  const std::string handler = "void Corvex::BgpConfigSm::VyrNeighborConfig::";
  EXPECT_TRUE(
      inOrder(unqualifiedTraces(), {handler + "handleAPSend(AddPathAppType) for 10.0.0.1 app 1",
                                    handler + "handleAPSendIPv4Uni(AddPathAppType) for 10.0.0.1 app 1",
                                    handler + "handleAPSendIPv6Uni(AddPathAppType) for 10.0.0.1 app 1"}));
}

// Number and text go only when they hold something; red's records are the
// last levels, the default VRF's none.
TEST_F(SendTest, RecordTagsAndVrfLevels) {
  own->apSendIPv4UniIs(AddPathAppType(2), record(2, true, 3, "ecmp"));
  own->apSendIs(AddPathAppType(0), record(0, true));
  config->apSendIs(AddPathAppType(1), record(1, true, 9));
  configure(peer("10.0.0.1"));
  lines();
  reactor("10.0.0.1")->handleAPSendIPv4Uni();
  EXPECT_EQ(
      lines(),
      Strings({object("apSendIPv4Uni", "10.0.0.1", 2328, 0) + " u32:1=0", "commit",
               object("apSendIPv4Uni", "10.0.0.1", 2328, 1) + " delete", "commit",
               object("apSendIPv4Uni", "10.0.0.1", 2328, 2) + " u32:1=2 u32:2=3 str:3=\"ecmp\"", "commit"}));
  EXPECT_TRUE(tracedUnqualified("handleAPSendIPv4Uni(AddPathAppType) set apSendIPv4Uni/app 0 to 0/"));
  EXPECT_TRUE(tracedUnqualified("handleAPSendIPv4Uni(AddPathAppType) remove apSendIPv4Uni/app 1"));
}

// A dynamic peer group's objects sit under the group tags, from its own
// records; a static group's members push for themselves, the group nothing.
TEST_F(SendTest, PeerGroups) {
  const auto g2 = peer("group:G2", 65020);
  g2->apSendIPv6UniIs(AddPathAppType(1), record(1, true, 2));
  const auto g1 = peer("group:G1", 65010);
  configure(g2);
  configure(g1);
  listenRange(g2);
  member("10.0.0.3", g1);
  lines();
  reactor("group:G2")->handleAPSendIPv6Uni(AddPathAppType(1));
  EXPECT_EQ(lines(), Strings({object("apSendIPv6Uni", "group:G2", 2331, 1) + " u32:1=1 u32:2=2", "commit"}));
  reactor("group:G1")->handleAPSendIPv4Uni(AddPathAppType(0));
  EXPECT_EQ(lines(), Strings({object("apSendIPv4Uni", "10.0.0.3", 2328, 0) + " delete", "commit"}));
}

// One entry of a neighbor's collection: that type only; the general
// collection gives one object of each family.
TEST_F(SendTest, KeyedCallbacksPushOneType) {
  const auto n = peer("10.0.0.1");
  configure(n);
  lines();
  n->apSendIPv6UniIs(AddPathAppType(2), record(2, true, 1));
  EXPECT_EQ(lines(), Strings({object("apSendIPv6Uni", "10.0.0.1", 2329, 2) + " u32:1=2 u32:2=1", "commit"}));
  n->apSendIs(AddPathAppType(0), record(0, true, 7));
  EXPECT_EQ(lines(), Strings({object("apSendIPv4Uni", "10.0.0.1", 2328, 0) + " u32:1=0 u32:2=7", "commit",
                              object("apSendIPv6Uni", "10.0.0.1", 2329, 0) + " u32:1=0 u32:2=7", "commit"}));
  n->apSendDel(AddPathAppType(0));
  EXPECT_EQ(lines(), Strings({object("apSendIPv4Uni", "10.0.0.1", 2328, 0) + " delete", "commit",
                              object("apSendIPv6Uni", "10.0.0.1", 2329, 0) + " delete", "commit"}));
}

// Red's records re-run the peers they concern: the family ones the peers
// activated for the family, the general ones every peer, red's dynamic peer
// group included. The default VRF's records re-run nothing.
TEST_F(SendTest, RouterLevelChangesRerunThePeers) {
  const auto g2 = peer("group:G2", 65020);
  configure(g2);
  const auto off = peer("10.0.0.1");
  off->afV4UniIs(Ip::tristateFalse);
  off->afV4UniPresentIs(true);
  configure(off);
  configure(peer("10.0.0.2"));
  listenRange(g2);
  lines();

  own->apSendIPv4UniIs(AddPathAppType(1), record(1, true, 6));
  Strings out = lines();
  Strings pushed = execsOf(out, "apSendIPv4Uni");
  std::sort(pushed.begin(), pushed.end());
  EXPECT_EQ(pushed, Strings({object("apSendIPv4Uni", "10.0.0.2", 2328, 1) + " u32:1=1 u32:2=6",
                             object("apSendIPv4Uni", "group:G2", 2330, 1) + " u32:1=1 u32:2=6"}));
  EXPECT_EQ(out.size(), 4u);

  own->apSendIs(AddPathAppType(2), record(2, true));
  out = lines();
  EXPECT_EQ(execsOf(out, "apSendIPv4Uni").size(), 3u);
  EXPECT_EQ(execsOf(out, "apSendIPv6Uni").size(), 3u);

  config->apSendIs(AddPathAppType(2), record(2, false));
  config->apSendIPv4UniIs(AddPathAppType(2), record(2, false));
  EXPECT_EQ(lines(), Strings{});
}

}  // namespace
