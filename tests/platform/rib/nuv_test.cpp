// The exec lines of the daemon value interface, and what an operation sends.
#include "rib/nuv.h"

#include <gtest/gtest.h>

#include <functional>

#include "rib/daemon.h"
#include "rib/transcript.h"

namespace {

using Kavel::Ip6Addr;
using Kavel::Ip6Prefix;
using Kavel::IpAddr;
using Kavel::IpPrefix;
using Rib::NuvOp;
using Rib::NuvTagArray;
using Rib::NuvValueTagArray;
using Vyr::Ptr;

IpAddr ip(const char* s) { return IpAddr::fromString(s); }
Ip6Addr ip6(const char* s) { return Ip6Addr::fromString(s); }
IpPrefix pfx(const char* s) { return IpPrefix::fromString(s); }
Ip6Prefix pfx6(const char* s) { return Ip6Prefix::fromString(s); }

// Builds a path of plain levels, each written as a slash and its number; the tests push the keyed
// elements themselves.
Ptr<NuvTagArray> path(std::initializer_list<uint32_t> levels) {
  auto p = Vyr::make<NuvTagArray>();
  for (uint32_t id : levels) p->doPushPath(id);
  return p;
}

class NuvTest : public ::testing::Test {
 protected:
  // Clears the transcript, so lines() holds only what the current test sent.
  void SetUp() override { Rib::daemonReset(); }
  const std::vector<std::string>& lines() const { return Rib::transcript().lines(); }
};

// One operation and the exact line it has to write. The name becomes part of the test's name, so
// it may hold only letters and digits and must not repeat.
struct LineCase {
  const char* name;
  std::function<void()> send;
  const char* line;
};

// NuvTest is already a test fixture, so only the parameter interface is added here; TestWithParam
// would bring in a second fixture base.
class ExecLineTest : public NuvTest, public ::testing::WithParamInterface<LineCase> {};

// Compares the whole list, so an extra line fails as well as a wrong one.
TEST_P(ExecLineTest, WritesOneLine) {
  GetParam().send();
  EXPECT_EQ(lines(), std::vector<std::string>{GetParam().line});
}

// A line gives the operation's name, its path in brackets, then the values as type:tag=value in
// the order they were added. A value from a doSet call also carries its default after a bar. The
// functions run inside the tests, after the fixture's reset, so building this table sends nothing.
const LineCase kLineCases[] = {
    {"PeerExample",
     [] {
       // The same address appears twice, as the key at the end of the path and as a value of the
       // operation. The two stand in separate arrays and may use different tags.
       auto p = path({2304});
       p->doPushIpAddr(2314, ip("10.0.0.1"));
       auto op = NuvOp::NuvOpIs("Peer", p);
       op->doSetIpAddr(2, ip("10.0.0.1"), IpAddr());
       op->doSetU32(43, 65001, 0);
       op->doSetFlag(13, true, false);
       op->doSetFlag(48, true, false);
       op->doExecute();
     },
     "exec Peer [/2304 ip4:2314=10.0.0.1] ip4:2=10.0.0.1|0.0.0.0 u32:43=65001|0 flag:13=1|0 flag:48=1|0"},
    {"PushedValueOfEveryType",
     [] {
       // Pushed values have no default and so no bar. The largest 32-bit number has to stay
       // unsigned, and the IPv6 address is written in its short lower-case form whatever the
       // spelling it was read from.
       auto op = NuvOp::NuvOpIs("X", path({1}));
       op->value()->doPushU32(1, 4294967295u);
       op->value()->doPushFlag(2, true);
       op->value()->doPushFlag(3, false);
       op->value()->doPushString(4, "a b");
       op->value()->doPushIpAddr(5, ip("192.0.2.1"));
       op->value()->doPushIp6Addr(6, ip6("2001:DB8:0:0::1"));
       op->doExecute();
     },
     "exec X [/1] u32:1=4294967295 flag:2=1 flag:3=0 str:4=\"a b\" ip4:5=192.0.2.1 ip6:6=2001:db8::1"},
    {"SetValueOfEveryTypeWithDefault",
     [] {
       // The last argument of each call is the default, and it is written even when it is empty,
       // false or the zero address. An empty string shows as "" in quotes, so it cannot be
       // confused with a missing default.
       auto op = NuvOp::NuvOpIs("X", path({1}));
       op->doSetU32(1, 5, 7);
       op->doSetFlag(2, false, true);
       op->doSetString(3, "rm", "");
       op->doSetIpAddr(4, ip("10.0.0.1"), ip("10.0.0.2"));
       op->doSetIp6Addr(5, ip6("fe80::1"), Ip6Addr());
       op->doExecute();
     },
     "exec X [/1] u32:1=5|7 flag:2=0|1 str:3=\"rm\"|\"\" ip4:4=10.0.0.1|10.0.0.2 ip6:5=fe80::1|::"},
    {"StringEscapes",
     [] {
       // The length is given because the second string is a single zero byte, which a plain
       // literal would end at. Quote and backslash get a backslash; bytes outside printable ASCII
       // become \x and two hex digits. So ~ stays while \x7f is escaped, and a two-byte UTF-8
       // letter gives two escapes. This keeps each operation on one line.
       auto op = NuvOp::NuvOpIs("X", path({1}));
       op->value()->doPushString(1, std::string("q\"b\\ ~\n\x7f\xc3\xa9\x01", 11));
       op->value()->doPushString(2, std::string("\0", 1));
       op->doExecute();
     },
     "exec X [/1] str:1=\"q\\\"b\\\\ ~\\x0a\\x7f\\xc3\\xa9\\x01\" str:2=\"\\x00\""},
    {"ResetsInPlace",
     [] {
       // A reset has a tag but no value, and it keeps its place between the values around it. The
       // u32 of 0 after it is an ordinary value and not a reset.
       auto op = NuvOp::NuvOpIs("Network", path({2304}));
       op->value()->doPushFlag(2, true);
       op->value()->doPushReset(1);
       op->value()->doPushU32(7, 0);
       op->doExecute();
     },
     "exec Network [/2304] flag:2=1 reset:1 u32:7=0"},
    {"PrefixForms",
     [] {
       auto op = NuvOp::NuvOpIs("Address", path({512}));
       op->value()->doPushPrefixLen(0, 2, pfx("10.1.2.3/8"));
       op->value()->doPushPrefixMask(3, 5, pfx("10.0.0.0/8"));
       op->value()->doPushIp6PrefixLen(1, 3, pfx6("2001:db8::/32"));
       op->value()->doPushIp6PrefixMask(4, 6, pfx6("2001:db8::/32"));
       op->doExecute();
     },
     "exec Address [/512] plen4:0/2=10.0.0.0/8 pmask4:3/5=10.0.0.0/255.0.0.0 plen6:1/3=2001:db8::/32 "
     "pmask6:4/6=2001:db8::/ffff:ffff::"},
    {"Ip6MaskEdges",
     [] {
       // The edges of turning a length into a mask. Length 0 gives an all-zero mask, where a shift
       // by the full width would be undefined. /65 fills four groups and sets one more bit, the
       // 8000 in the fifth. /128 and /32 set all bits and keep the host part.
       auto op = NuvOp::NuvOpIs("N", path({1}));
       op->value()->doPushIp6PrefixMask(4, 6, pfx6("::/0"));
       op->value()->doPushIp6PrefixMask(4, 6, pfx6("2001:db8::/65"));
       op->value()->doPushIp6PrefixMask(4, 6, pfx6("2001:db8::1/128"));
       op->value()->doPushPrefixMask(3, 5, pfx("0.0.0.0/0"));
       op->value()->doPushPrefixMask(3, 5, pfx("10.0.0.1/32"));
       op->doExecute();
     },
     "exec N [/1] pmask6:4/6=::/:: pmask6:4/6=2001:db8::/ffff:ffff:ffff:ffff:8000:: "
     "pmask6:4/6=2001:db8::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff pmask4:3/5=0.0.0.0/0.0.0.0 "
     "pmask4:3/5=10.0.0.1/255.255.255.255"},
    {"PathElementOfEveryKind",
     [] {
       // Elements are written in the order they were pushed and none are merged: 2314 and 2305
       // each appear twice, once per address family, and "red" stands under two tags. A whole
       // prefix in a path is one element with one tag, unlike the two tags of a prefix value.
       auto p = path({7936});
       p->doPushString(7937, "red");
       p->doPushString(7938, "red");
       p->doPushPath(7940);
       p->doPushPath(2304);
       p->doPushU32(2316, 10);
       p->doPushIpAddr(2314, ip("10.0.0.1"));
       p->doPushIp6Addr(2314, ip6("fe80::1"));
       p->doPushPrefix(2305, pfx("10.0.0.0/8"));
       p->doPushIp6Prefix(2305, pfx6("2001:db8::/32"));
       NuvOp::NuvOpIs("X", p)->doExecute();
     },
     "exec X [/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304 u32:2316=10 ip4:2314=10.0.0.1 "
     "ip6:2314=fe80::1 pfx4:2305=10.0.0.0/8 pfx6:2305=2001:db8::/32]"},
    {"DeletionMark",
     [] {
       auto op = NuvOp::NuvOpIs("Bgp", path({2304}));
       op->deletionIs(true);
       op->doExecute();
     },
     "exec Bgp [/2304] delete"},
    {"DeletionMarkAfterValues",
     [] {
       // The mark is a property of the operation and not one of its values: it is written last,
       // and the values set before it are still sent.
       auto op = NuvOp::NuvOpIs("X", path({1}));
       op->doSetU32(1, 1, 0);
       op->deletionIs(true);
       op->doExecute();
     },
     "exec X [/1] u32:1=1|0 delete"},
    {"DeletionMarkCleared",
     [] {
       // Clearing the mark leaves no trace, but executing still writes a line, even with no
       // values.
       auto op = NuvOp::NuvOpIs("X", path({1}));
       op->deletionIs(true);
       op->deletionIs(false);
       op->doExecute();
     },
     "exec X [/1]"},
    {"EmptyPathNoValuesNameWithBlank",
     [] { NuvOp::NuvOpIs("Bgp aggregate", Vyr::make<NuvTagArray>())->doExecute(); }, "exec Bgp aggregate []"},
    {"NullPathIsEmpty", [] { NuvOp::NuvOpIs("As", nullptr)->doExecute(); }, "exec As []"},
};

// The default names would be bare indexes; these let a failing form be told from the test's name.
INSTANTIATE_TEST_SUITE_P(Forms, ExecLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NuvTest, PathPushedAfterOpenIsReadAtEachExecute) {
  auto p = path({512});
  p->doPushU32(540, 0);
  auto op = NuvOp::NuvOpIs("Address", p);
  // The operation holds the path itself and not a copy, so an element pushed after opening is part
  // of the next line. Both lines come from one operation, each with the path as it stood at that
  // moment.
  p->doPushString(541, "10.0.0.0/8");
  op->doExecute();
  p->doPushString(618, "10.0.0.0/8");
  op->doExecute();
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "exec Address [/512 u32:540=0 str:541=\"10.0.0.0/8\"]",
                         "exec Address [/512 u32:540=0 str:541=\"10.0.0.0/8\" str:618=\"10.0.0.0/8\"]",
                     }));
}

// A path made from a kept prefix is a copy: what goes onto either afterwards
// stays its own.
TEST_F(NuvTest, PathFromAPrefixCopiesItAndGrowsApart) {
  auto prefix = path({256});
  prefix->doPushString(257, "red");
  // Copied by value from the array, not through the pointer. The two pushes below go onto
  // different arrays, and each text shows only its own.
  auto p = Vyr::make<NuvTagArray>(*prefix, 4);
  p->doPushIpAddr(2314, ip("10.0.0.2"));
  prefix->doPushPath(2304);
  EXPECT_EQ(p->text(), "[/256 str:257=\"red\" ip4:2314=10.0.0.2]");
  EXPECT_EQ(prefix->text(), "[/256 str:257=\"red\" /2304]");
}

TEST_F(NuvTest, RepeatedExecuteSendsWhatTheOperationHoldsEachTime) {
  auto op = NuvOp::NuvOpIs("BgpRedistribute", path({2304, 2315}));
  op->doSetU32(1, 20, 0);
  op->doExecute();
  // Executing uses nothing up, so the same line is written again. Code that reuses an operation
  // for something else has to replace its values first.
  op->doExecute();
  op->deletionIs(true);
  op->doExecute();
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "exec BgpRedistribute [/2304 /2315] u32:1=20|0",
                         "exec BgpRedistribute [/2304 /2315] u32:1=20|0",
                         "exec BgpRedistribute [/2304 /2315] u32:1=20|0 delete",
                     }));
}

// The aggregate sub-entry: deleted, then the mark cleared, a new array
// attached, and pushes and set calls interleaved on it.
TEST_F(NuvTest, ValueIsReplacesTheArrayAndSetsAndPushesKeepOneOrder) {
  auto op = NuvOp::NuvOpIs("Address", path({618}));
  op->value()->doPushU32(9, 9);
  op->doSetString(8, "old", "");
  op->deletionIs(true);
  op->doExecute();
  op->deletionIs(false);
  auto values = NuvValueTagArray::NuvValueTagArrayIs();
  // Drops the values 9 and 8 along with the old array. The new one is attached and not copied: the
  // push on the next line goes through the local pointer and still shows up in the line, and
  // value() gives the same object back.
  op->valueIs(values);
  values->doPushU32(0, 1);
  op->doSetString(4, "match", "");
  op->value()->doPushU32(2, 0);
  op->doSetString(5, "attr", "");
  op->doExecute();
  EXPECT_EQ(op->value(), values);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "exec Address [/618] u32:9=9 str:8=\"old\"|\"\" delete",
                         "exec Address [/618] u32:0=1 str:4=\"match\"|\"\" u32:2=0 str:5=\"attr\"|\"\"",
                     }));
}

TEST_F(NuvTest, ValueIsNullGivesAnEmptyArray) {
  auto op = NuvOp::NuvOpIs("X", path({1}));
  op->doSetU32(1, 1, 0);
  // Null does not leave the operation without an array. A new empty one takes its place, so
  // value() can still be pushed to, and the value set before is gone.
  op->valueIs(nullptr);
  ASSERT_TRUE(op->value());
  op->doExecute();
  EXPECT_EQ(lines(), std::vector<std::string>{"exec X [/1]"});
}

TEST_F(NuvTest, CommitFromEitherEntryPointWritesCommit) {
  NuvOp::NuvOpIs("A", path({1}))->doExecute();
  Rib::NuvCommit::doCommit();
  NuvOp::NuvOpIs("B", path({2}))->doExecute();
  // Both calls write the same line, in its place among the operations, so the transcript shows
  // which of them came before each commit.
  NuvOp::doCommit();
  EXPECT_EQ(lines(), (std::vector<std::string>{"exec A [/1]", "commit", "exec B [/2]", "commit"}));
}

TEST_F(NuvTest, RawArrayLeadsBackToItsArray) {
  auto values = NuvValueTagArray::NuvValueTagArrayIs();
  // The raw pointer is what crosses the daemon's C interface. It has to lead back to the very
  // array it came from, whether it was taken through the pointer or the object, and null has to
  // stay null in both directions.
  nuv_value_tag_array_t* raw = Rib::NuvValueTagArrayAccessor::get(values);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw, Rib::NuvValueTagArrayAccessor::get(*values));
  EXPECT_EQ(Rib::NuvValueTagArrayAccessor::array(raw), values.ptr());
  EXPECT_EQ(Rib::NuvValueTagArrayAccessor::get(Ptr<NuvValueTagArray>()), nullptr);
  EXPECT_EQ(Rib::NuvValueTagArrayAccessor::array(nullptr), nullptr);
}

// The two tables of an instance's trace facilities, as the plug-in hands
// them over: ended by an entry with an empty name.
const Rib::TraceFacilityEntry kFacilities[] = {{"Route", 11}, {"Normal", 7}, {"Policy", 8}, {"Task", 9},
                                               {"Timer", 10}, {"State", 6},  {"", 0},       {"After", 1}};
// A packet facility carries two numbers where the other table has one, and they are written as
// 17/12. The last entry only ends the table.
const Rib::PktTraceFacilityEntry kPktFacilities[] = {
    {"Open", 17, 12}, {"Update", 18, 13}, {"Notification", 19, 14}, {"Keepalive", 20, 15}, {"", 0, 0}};

// The first table has an "After" entry behind its end mark, and this must not appear in a line:
// the tables come as bare pointers without a length, so the empty name is all that stops the
// reading.
TEST_F(NuvTest, TracingLinesListBothTablesUpToTheirEnd) {
  auto p = path({7936});
  p->doPushString(7937, "red");
  p->doPushString(7938, "red");
  p->doPushPath(7940);
  p->doPushPath(2304);
  p->doPushPath(2313);
  Rib::tracingInstantiate(p, "Bgpred", kFacilities, kPktFacilities);
  Rib::tracingDelete(path({2304, 2313}), "Bgp", kFacilities, kPktFacilities);
  // A null table is read as an empty one. The bar between the two lists is still written.
  Rib::tracingDelete(path({2304, 2313}), "Bgp", nullptr, nullptr);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{
                "tracing instantiate [/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304 /2313] \"Bgpred\" "
                "Route=11 Normal=7 Policy=8 Task=9 Timer=10 State=6 | Open=17/12 Update=18/13 "
                "Notification=19/14 Keepalive=20/15",
                "tracing delete [/2304 /2313] \"Bgp\" Route=11 Normal=7 Policy=8 Task=9 Timer=10 State=6 | "
                "Open=17/12 Update=18/13 Notification=19/14 Keepalive=20/15",
                "tracing delete [/2304 /2313] \"Bgp\" |",
            }));
  // Tracing calls appear in the transcript only and add nothing to the daemon's tree.
  EXPECT_TRUE(Rib::daemonTreeLines().empty());
}

}  // namespace
