// The stand-in daemon's configuration tree.
#include <gtest/gtest.h>

#include "rib/daemon.h"
#include "rib/nuv.h"
#include "rib/transcript.h"

namespace {

using Kavel::IpAddr;
using Rib::NuvOp;
using Rib::NuvTagArray;
using Vyr::Ptr;
using Lines = std::vector<std::string>;

// Builds a path of plain levels, one element per number: {2304, 2313} reads as [/2304 /2313] in a
// dump.
Ptr<NuvTagArray> path(std::initializer_list<uint32_t> levels) {
  auto p = Vyr::make<NuvTagArray>();
  for (uint32_t id : levels) p->doPushPath(id);
  return p;
}

// The address is an element of the path, not a value of the object, so each address names its own
// object below level 2304.
Ptr<NuvTagArray> peerPath(const char* addr) {
  auto p = path({2304});
  p->doPushIpAddr(2314, IpAddr::fromString(addr));
  return p;
}

// Removes by path alone. The operation carries no values, and its name need not match the one that
// created the object.
void remove(const Ptr<NuvTagArray>& p) {
  auto op = NuvOp::NuvOpIs("Delete", p);
  op->deletionIs(true);
  op->doExecute();
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override { Rib::daemonReset(); }
};

TEST_F(TreeTest, SetReplacesAndResetRemovesTheTagOnly) {
  auto op = NuvOp::NuvOpIs("Peer", peerPath("10.0.0.1"));
  op->doSetU32(43, 65001, 0);
  op->doSetFlag(13, true, false);
  // The second operation does not mention tag 7, so the string survives it: an operation changes
  // the tags it carries and leaves the object's others alone.
  op->value()->doPushString(7, "desc");
  op->doExecute();
  auto change = NuvOp::NuvOpIs("Peer", peerPath("10.0.0.1"));
  change->doSetU32(43, 65002, 0);
  change->value()->doPushReset(13);
  // Tag 99 was never set. Resetting it is harmless and leaves no entry in the dump.
  change->value()->doPushReset(99);
  change->doExecute();
  EXPECT_EQ(Rib::daemonTreeLines(), Lines{"[/2304 ip4:2314=10.0.0.1] str:7=\"desc\" u32:43=65002"});
}

// Values are applied in push order and are keyed by tag, not by tag and type. Tag 1 is set and
// then reset, so it is absent; tag 2 goes from a number to a flag, and only the flag remains.
TEST_F(TreeTest, LaterValueOfOneTagInOneArrayWins) {
  auto op = NuvOp::NuvOpIs("X", path({1}));
  op->value()->doPushU32(1, 1);
  op->value()->doPushReset(1);
  op->value()->doPushU32(2, 1);
  op->value()->doPushFlag(2, false);
  op->doExecute();
  EXPECT_EQ(Rib::daemonTreeLines(), Lines{"[/1] flag:2=0"});
}

TEST_F(TreeTest, DumpIsSortedByPathElementsAndValuesByTag) {
  // An operation without values still creates its object, which dumps as a bare path. This peer
  // also exists before its parent level is named below, and naming the parent must not disturb it.
  NuvOp::NuvOpIs("Peer", peerPath("10.0.0.2"))->doExecute();
  auto bgp = NuvOp::NuvOpIs("Bgp", path({2304}));
  bgp->doSetFlag(31, true, false);
  bgp->doExecute();
  auto as = NuvOp::NuvOpIs("As", path({256}));
  // Tag 1 is pushed before tag 0 to show that the dump sorts by tag. Its value of zero is kept and
  // printed, unlike a tag that was reset.
  as->doSetU32(1, 0, 0);
  as->doSetU32(0, 65000, 0);
  as->doExecute();
  NuvOp::NuvOpIs("Peer", peerPath("9.0.0.1"))->doExecute();
  NuvOp::NuvOpIs("Instance", path({512}))->doExecute();
  NuvOp::NuvOpIs("Trace", path({2304, 2313}))->doExecute();
  EXPECT_EQ(Rib::daemonTreeLines(), (Lines{
                                        "[/256] u32:0=65000 u32:1=0",
                                        "[/512]",
                                        "[/2304] flag:31=1",
                                        "[/2304 /2313]",
                                        "[/2304 ip4:2314=9.0.0.1]",
                                        "[/2304 ip4:2314=10.0.0.2]",
                                    }));
}

TEST_F(TreeTest, DeletionRemovesTheObjectAndEverythingBelowOnly) {
  NuvOp::NuvOpIs("As", path({256}))->doExecute();
  NuvOp::NuvOpIs("Bgp", path({2304}))->doExecute();
  NuvOp::NuvOpIs("Peer", peerPath("10.0.0.1"))->doExecute();
  auto below = peerPath("10.0.0.1");
  // One more level under the peer, with no values, so that removing the peer has something below
  // it to take along.
  below->doPushPath(7);
  NuvOp::NuvOpIs("Deep", below)->doExecute();
  NuvOp::NuvOpIs("Peer", peerPath("10.0.0.2"))->doExecute();
  // Level 2304 appears here too, but behind the VRF elements. Deletion matches from the start of
  // the path, so removing [/2304] must not reach this object.
  auto otherVrf = path({7936});
  otherVrf->doPushString(7937, "red");
  otherVrf->doPushPath(2304);
  NuvOp::NuvOpIs("Bgp", otherVrf)->doExecute();

  remove(peerPath("10.0.0.1"));
  EXPECT_EQ(Rib::daemonTreeLines(), (Lines{
                                        "[/256]",
                                        "[/2304]",
                                        "[/2304 ip4:2314=10.0.0.2]",
                                        "[/7936 str:7937=\"red\" /2304]",
                                    }));
  remove(path({2304}));
  EXPECT_EQ(Rib::daemonTreeLines(), (Lines{"[/256]", "[/7936 str:7937=\"red\" /2304]"}));
  remove(path({2304}));  // nothing left there: no change
  EXPECT_EQ(Rib::daemonTreeLines().size(), 2u);
}

// A path that no operation named on its own still begins the paths below it;
// the empty path begins every path.
TEST_F(TreeTest, DeletionAtAPathThatIsNoObjectRemovesWhatIsBelowIt) {
  // Builds a path below VRF "red": level 7936, the name as a string element, then the given level.
  auto red = [](uint32_t level) {
    auto p = path({7936});
    p->doPushString(7937, "red");
    p->doPushPath(level);
    return p;
  };
  NuvOp::NuvOpIs("Bgp", red(2304))->doExecute();
  NuvOp::NuvOpIs("As", red(256))->doExecute();
  NuvOp::NuvOpIs("Bgp", path({2304}))->doExecute();
  auto vrf = path({7936});
  vrf->doPushString(7937, "red");
  // No operation ever named this path itself. Both objects below it go, while the top-level
  // [/2304], which has the same last element, stays.
  remove(vrf);
  EXPECT_EQ(Rib::daemonTreeLines(), Lines{"[/2304]"});

  // The elements leading to this object must be built afresh after the removal. The "As" object
  // that shared them must not come back with it.
  NuvOp::NuvOpIs("Bgp", red(2304))->doExecute();  // made again, alone
  EXPECT_EQ(Rib::daemonTreeLines(), (Lines{"[/2304]", "[/7936 str:7937=\"red\" /2304]"}));
  remove(Vyr::make<NuvTagArray>());
  EXPECT_TRUE(Rib::daemonTreeLines().empty());
}

// A level that holds many objects (the neighbors, the VRFs) keeps each with
// its own values, as one with a few does: a deletion takes only its object,
// the dump stays in element order, and the level may shrink and grow again.
TEST_F(TreeTest, ManySiblingsKeepTheirValuesAndTheirOrder) {
  // The temporary string lives until the end of the full expression, so the pointer from c_str()
  // stays valid while peerPath reads it.
  auto peer = [](int i) { return peerPath(("10.0.0." + std::to_string(i)).c_str()); };
  // Peers are added from 20 down to 1, so a dump in insertion order would fail. Each gets a value
  // derived from its number, 65000 + i, so that a value attached to the wrong peer shows.
  for (int i = 20; i >= 1; --i) {
    auto op = NuvOp::NuvOpIs("Peer", peer(i));
    op->doSetU32(43, 65000 + i, 0);
    op->doExecute();
  }
  // Every second peer goes, which leaves gaps all through the level. The ten even ones must keep
  // their own values.
  for (int i = 1; i <= 20; i += 2) remove(peer(i));
  // The look-up has to find peer 4 after its neighbors were removed: its value becomes 1, while
  // peer 6, for example, still reads 65006.
  auto change = NuvOp::NuvOpIs("Peer", peer(4));
  change->doSetU32(43, 1, 0);
  change->doExecute();
  Lines expected;
  for (int i = 2; i <= 20; i += 2)
    expected.push_back("[/2304 ip4:2314=10.0.0." + std::to_string(i) +
                       "] u32:43=" + std::to_string(i == 4 ? 1 : 65000 + i));
  EXPECT_EQ(Rib::daemonTreeLines(), expected);

  for (int i = 2; i <= 20; i += 2)
    if (i != 10) remove(peer(i));
  // Peer 3 was removed in the first round with the value 65003. It returns as a new object, so no
  // value may show beside it.
  NuvOp::NuvOpIs("Peer", peer(3))->doExecute();
  EXPECT_EQ(Rib::daemonTreeLines(),
            (Lines{"[/2304 ip4:2314=10.0.0.3]", "[/2304 ip4:2314=10.0.0.10] u32:43=65010"}));
}

// The two paths share tag 2316 and the digits 10, once as a number and once as a string. The
// element's type is part of its identity, so two objects result.
TEST_F(TreeTest, KeysOfDifferentTypeNameDifferentObjects) {
  auto v4 = path({2304});
  v4->doPushU32(2316, 10);
  auto s = path({2304});
  s->doPushString(2316, "10");
  NuvOp::NuvOpIs("A", v4)->doExecute();
  NuvOp::NuvOpIs("B", s)->doExecute();
  EXPECT_EQ(Rib::daemonTreeLines().size(), 2u);
}

TEST_F(TreeTest, PrefixPushesStoreTwoTags) {
  auto op = NuvOp::NuvOpIs("Address", path({512}));
  op->value()->doPushPrefixLen(0, 2, Kavel::IpPrefix::fromString("10.0.0.0/8"));
  op->value()->doPushPrefixMask(3, 5, Kavel::IpPrefix::fromString("192.168.0.0/16"));
  op->value()->doPushIp6PrefixLen(11, 13, Kavel::Ip6Prefix::fromString("2001:db8::/32"));
  op->value()->doPushIp6PrefixMask(14, 16, Kavel::Ip6Prefix::fromString("2001:db8::/48"));
  op->doExecute();
  EXPECT_EQ(
      Rib::daemonTreeLines(),
      Lines{"[/512] ip4:0=10.0.0.0 u32:2=8 ip4:3=192.168.0.0 ip4:5=255.255.0.0 ip6:11=2001:db8:: u32:13=32 "
            "ip6:14=2001:db8:: ip6:16=ffff:ffff:ffff::"});
}

TEST_F(TreeTest, ExecuteAppliesAtOnceAndCommitChangesNothing) {
  auto op = NuvOp::NuvOpIs("Bgp", path({2304}));
  op->doSetFlag(31, true, false);
  op->doExecute();
  // Taken before either commit, so it shows that doExecute alone has already changed the tree.
  const Lines before = Rib::daemonTreeLines();
  EXPECT_EQ(before, Lines{"[/2304] flag:31=1"});
  Rib::NuvCommit::doCommit();
  NuvOp::doCommit();
  EXPECT_EQ(Rib::daemonTreeLines(), before);
}

// The names of secret operations are process-wide and outlast daemonReset. The fixture must remove
// the name itself, or later tests using "Password" would read <set> for their strings.
class SecretTest : public TreeTest {
 protected:
  void TearDown() override { Rib::secretOperationDel("Password"); }
};

TEST_F(SecretTest, StringsOfASecretOperationReadSetInTheLineAndTheTree) {
  Rib::secretOperationIs("Password");
  auto op = NuvOp::NuvOpIs("Password", peerPath("10.0.0.1"));
  op->doSetString(15, "s3cret", "");
  op->value()->doPushString(38, "other");
  // Only strings are hidden. A number in the same operation stays readable, here as 7|0 in the
  // line and 7 in the tree.
  op->doSetU32(2, 7, 0);
  op->doExecute();
  auto cleared = NuvOp::NuvOpIs("Password", peerPath("10.0.0.2"));
  cleared->value()->doPushString(15, "");
  cleared->doExecute();
  // Another operation's strings at the same object stay readable.
  auto description = NuvOp::NuvOpIs("Description", peerPath("10.0.0.1"));
  description->value()->doPushString(20, "core");
  description->doExecute();
  EXPECT_EQ(Rib::transcript().lines(),
            (Lines{"exec Password [/2304 ip4:2314=10.0.0.1] str:15=<set>|\"\" str:38=<set> u32:2=7|0",
                   "exec Password [/2304 ip4:2314=10.0.0.2] str:15=\"\"",
                   "exec Description [/2304 ip4:2314=10.0.0.1] str:20=\"core\""}));
  // Hiding is kept per value, not per object: tag 20 came from another operation and reads "core"
  // between two hidden strings. The tree sorts by tag, whereas the line above keeps the order of
  // the pushes.
  EXPECT_EQ(Rib::daemonTreeLines(),
            (Lines{"[/2304 ip4:2314=10.0.0.1] u32:2=7 str:15=<set> str:20=\"core\" str:38=<set>",
                   "[/2304 ip4:2314=10.0.0.2] str:15=\"\""}));

  // A value set again by an operation that is not secret shows as it is.
  auto plain = NuvOp::NuvOpIs("Other", peerPath("10.0.0.1"));
  // The last operation to write a value decides whether it is hidden. Tag 38 becomes readable, and
  // tag 15, not written again, stays <set>.
  plain->value()->doPushString(38, "visible");
  plain->doExecute();
  EXPECT_EQ(Rib::daemonTreeLines().front(),
            "[/2304 ip4:2314=10.0.0.1] u32:2=7 str:15=<set> str:20=\"core\" str:38=\"visible\"");
}

TEST_F(SecretTest, NamedOperationsStayUntilRemovedAndResetKeepsThem) {
  Rib::secretOperationIs("Password");
  Rib::daemonReset();
  EXPECT_TRUE(Rib::secretOperation("Password"));
  // Names are compared exactly, including case.
  EXPECT_FALSE(Rib::secretOperation("password"));
  Rib::secretOperationDel("Password");
  auto op = NuvOp::NuvOpIs("Password", peerPath("10.0.0.1"));
  op->value()->doPushString(15, "s3cret");
  // Once the name is removed, the same operation is written in clear, both in the line and in the
  // tree.
  op->doExecute();
  EXPECT_EQ(Rib::transcript().lines(), (Lines{"exec Password [/2304 ip4:2314=10.0.0.1] str:15=\"s3cret\""}));
  EXPECT_EQ(Rib::daemonTreeLines(), (Lines{"[/2304 ip4:2314=10.0.0.1] str:15=\"s3cret\""}));
}

TEST_F(TreeTest, ClearEmptiesTheTreeAndResetAlsoTheTranscript) {
  NuvOp::NuvOpIs("Bgp", path({2304}))->doExecute();
  Rib::daemonTreeClear();
  EXPECT_TRUE(Rib::daemonTreeLines().empty());
  // The execution's line is still recorded: clearing the tree touches only the tree, while
  // daemonReset below empties both.
  EXPECT_EQ(Rib::transcript().lines().size(), 1u);
  NuvOp::NuvOpIs("Bgp", path({2304}))->doExecute();
  Rib::daemonReset();
  EXPECT_TRUE(Rib::daemonTreeLines().empty());
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

}  // namespace
