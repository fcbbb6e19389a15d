/*
 * Checks the IP value types: addresses, prefixes and addresses with a mask length, for IPv4, for
 * IPv6 and for either family. Tables of texts go through fromString, and the results are compared
 * by value, by canonical text or by exact error message. Later tests reuse the same parsing to
 * check round trips, ordering and hashing. Prefixes clear the bits past their length, while
 * addresses with a mask keep them, and many expectations follow from that difference.
 */
#include "kavel/ip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "case_names.h"
#include "vyr/exception.h"
#include "vyr/value_traits.h"

namespace Kavel {
namespace {

// What each type's error says it takes.
const std::string v4Form = ": expected four numbers 0 to 255 joined by '.', as 10.0.0.1";
const std::string v6Form = ": expected hexadecimal groups joined by ':', as 2001:db8::1";
const std::string v4PrefixForm = ": expected an IPv4 address, '/' and a length 0 to 32, as 10.0.0.0/8";
const std::string v6PrefixForm = ": expected an IPv6 address, '/' and a length 0 to 128, as 2001:db8::/32";
const std::string v4MaskForm = ": expected an IPv4 address, '/' and a length 0 to 32, as 10.0.0.1/24";
const std::string v6MaskForm = ": expected an IPv6 address, '/' and a length 0 to 128, as 2001:db8::1/64";

// Runs `parse(text)` and checks that it throws RangeException with exactly `message`.
template <class Parse>
void expectRejected(Parse parse, const std::string& text, const std::string& message) {
  SCOPED_TRACE("text '" + text + "'");
  try {
    parse(text);
    // Reached only when parse() returned, which means the bad text was taken. An exception of
    // another type is not caught here, and the test framework reports it as a failure.
    ADD_FAILURE() << "accepted";
  } catch (const Vyr::RangeException& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// Checks that `values` is strictly ascending under ==, < and <=>, pair by pair.
template <class T>
void expectStrictlyAscending(const std::vector<T>& values) {
  // Goes over all ordered pairs, including a value with itself and both directions. That way < is
  // also shown to be false for equal values and for reversed ones. The input must be sorted and
  // free of duplicates, because the indexes serve as the expected order.
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t j = 0; j < values.size(); ++j) {
      SCOPED_TRACE(values[i].stringValue() + " vs " + values[j].stringValue());
      EXPECT_EQ(values[i] == values[j], i == j);
      EXPECT_EQ(values[i] < values[j], i < j);
      EXPECT_EQ((values[i] <=> values[j]) == 0, i == j);
    }
  }
}

// ---- IPv4 addresses

struct V4Case {
  std::string text;
  uint32_t value;
};

class IpAddrGood : public testing::TestWithParam<V4Case> {};

TEST_P(IpAddrGood, ParsesAndWritesBack) {
  const V4Case& c = GetParam();
  IpAddr a = IpAddr::fromString(c.text);
  EXPECT_EQ(a.value(), c.value);
  EXPECT_EQ(a.stringValue(), c.text);
  EXPECT_EQ(a, IpAddr(c.value));
  EXPECT_EQ(a.isZero(), c.value == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, IpAddrGood,
                         testing::Values(V4Case{"0.0.0.0", 0}, V4Case{"10.0.0.1", 0x0a000001},
                                         V4Case{"192.168.1.254", 0xc0a801fe},
                                         V4Case{"255.255.255.255", 0xffffffff}, V4Case{"1.2.3.4", 0x01020304},
                                         V4Case{"0.0.0.1", 1}, V4Case{"128.0.0.0", 0x80000000}),
                         [](const auto& info) { return CorvexTest::literalName(info.param.text); });

class IpAddrBad : public testing::TestWithParam<std::string> {};

TEST_P(IpAddrBad, Throws) {
  expectRejected(IpAddr::fromString, GetParam(), "invalid IPv4 address '" + GetParam() + "'" + v4Form);
}

INSTANTIATE_TEST_SUITE_P(Table, IpAddrBad,
                         testing::Values("", "10.0.0.300", "256.0.0.0", "10.0.0", "10.0.0.0.1", "10.0.0.",
                                         ".10.0.0", "1..2.3", "+1.0.0.0", "-1.0.0.0", " 1.0.0.0", "1.0.0.0 ",
                                         "010.0.0.1", "1.0.0.00", "a.b.c.d", "0x0a.0.0.1", "167772161",
                                         "1.0.0.0/8", "::1", "1.2.3.4x", "1000.0.0.0"),
                         [](const auto& info) { return CorvexTest::literalName(info.param); });

TEST(IpAddr, MessageEscapesControlBytes) {
  expectRejected(IpAddr::fromString, "1.2.3.4\n", "invalid IPv4 address '1.2.3.4\\x0a'" + v4Form);
  // The same escaping applies to prefix messages. The colon in the text selects the IPv6 form.
  expectRejected(IpGenPrefix::fromString, "::/1\r", "invalid prefix '::/1\\x0d'" + v6PrefixForm);
}

TEST(IpAddr, DefaultIsZero) {
  EXPECT_TRUE(IpAddr().isZero());
  EXPECT_EQ(IpAddr().stringValue(), "0.0.0.0");
}

// ---- IPv6 addresses

struct V6Case {
  std::string text;
  std::string canonical;
};

class Ip6AddrGood : public testing::TestWithParam<V6Case> {};

// Reads the text, compares the canonical spelling, then reads that spelling again and expects the
// same address. The second step catches a writer that shortens to text with another meaning.
TEST_P(Ip6AddrGood, ParsesToTheRfc5952Form) {
  const V6Case& c = GetParam();
  Ip6Addr a = Ip6Addr::fromString(c.text);
  EXPECT_EQ(a.stringValue(), c.canonical);
  EXPECT_EQ(Ip6Addr::fromString(c.canonical), a);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Ip6AddrGood,
    testing::Values(V6Case{"::", "::"}, V6Case{"0:0:0:0:0:0:0:0", "::"}, V6Case{"::1", "::1"},
                    V6Case{"0:0:0:0:0:0:0:1", "::1"}, V6Case{"1::", "1::"}, V6Case{"1:0:0:0:0:0:0:0", "1::"},
                    V6Case{"2001:db8::1", "2001:db8::1"},
                    V6Case{"2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
                    V6Case{"2001:db8::0:1", "2001:db8::1"},
                    // A single zero group stays; "::" may stand for just one group.
                    V6Case{"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
                    V6Case{"1::2:3:4:5:6:7", "1:0:2:3:4:5:6:7"},
                    // The longest run wins, the first one on a tie.
                    V6Case{"2001:0:0:1:0:0:0:1", "2001:0:0:1::1"},
                    V6Case{"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"}, V6Case{"0:0:1:0:0:0:0:0", "0:0:1::"},
                    V6Case{"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"}, V6Case{"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
                    V6Case{"ABCD:EF01:2345:6789:abcd:ef01:2345:6789",
                           "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
                    V6Case{"fe80::0a0b:00c0", "fe80::a0b:c0"},
                    // Dotted tails; only IPv4-mapped addresses are written with one.
                    V6Case{"::ffff:10.0.0.1", "::ffff:10.0.0.1"}, V6Case{"::FFFF:a00:1", "::ffff:10.0.0.1"},
                    V6Case{"0:0:0:0:0:ffff:1.2.3.4", "::ffff:1.2.3.4"}, V6Case{"::10.0.0.1", "::a00:1"},
                    V6Case{"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"},
                    V6Case{"64:ff9b::192.0.2.33", "64:ff9b::c000:221"}),
    [](const auto& info) { return CorvexTest::literalName(info.param.text); });

class Ip6AddrBad : public testing::TestWithParam<std::string> {};

TEST_P(Ip6AddrBad, Throws) {
  expectRejected(Ip6Addr::fromString, GetParam(), "invalid IPv6 address '" + GetParam() + "'" + v6Form);
}

INSTANTIATE_TEST_SUITE_P(Table, Ip6AddrBad,
                         testing::Values("", ":", ":::", "1:2:3:4:5:6:7", "1:2:3:4:5:6:7:8:9",
                                         "1:2:3:4:5:6:7::8", "::1:2:3:4:5:6:7:8", "1::2::3",
                                         "12345::", "g::", ":1::", "1::2:", ":1:2:3:4:5:6:7:8",
                                         "1:2:3:4:5:6:7:8:", "::1.2.3", "::1.2.3.256", "::ffff:010.0.0.1",
                                         "1.2.3.4::", "::1.2.3.4:1", "1:2:3:4:5:6:7:1.2.3.4", "1.2.3.4",
                                         "fe80::1%eth0", "[::1]", " ::1", "::1 ", "::/0", "0x1::", "-1::"),
                         [](const auto& info) { return CorvexTest::literalName(info.param); });

TEST(Ip6Addr, BytesAreInNetworkOrder) {
  Ip6Addr a = Ip6Addr::fromString("2001:db8::ff01");
  // The high byte of a group comes first: group 2001 is stored as 0x20, 0x01, whatever the byte
  // order of the machine.
  Ip6Addr::Bytes expected{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0x01};
  EXPECT_EQ(a.bytes(), expected);
  EXPECT_EQ(Ip6Addr(expected), a);
}

TEST(Ip6Addr, ZeroAndLinkLocal) {
  struct Case {
    std::string text;
    bool zero;
    bool linkLocal;
  };
  // Link-local is fe80::/10, so only the first ten bits decide. febf is the last first group
  // inside the range; fe7f and fec0 are its neighbours on either side.
  for (const Case& c : std::vector<Case>{{"::", true, false},
                                         {"::1", false, false},
                                         {"fe80::", false, true},
                                         {"fe80::1", false, true},
                                         {"febf:ffff::1", false, true},
                                         {"fec0::1", false, false},
                                         {"fe7f::1", false, false},
                                         {"2001:db8::", false, false}}) {
    SCOPED_TRACE(c.text);
    Ip6Addr a = Ip6Addr::fromString(c.text);
    EXPECT_EQ(a.isZero(), c.zero);
    EXPECT_EQ(a.isLinkLocal(), c.linkLocal);
  }
  EXPECT_TRUE(Ip6Addr().isZero());
  EXPECT_EQ(Ip6Addr().stringValue(), "::");
}

// ---- Either family

TEST(IpGenAddr, ChoosesTheFamilyByTheText) {
  IpGenAddr v4 = IpGenAddr::fromString("10.0.0.1");
  EXPECT_EQ(v4.af(), ipv4);
  EXPECT_TRUE(v4.isV4());
  EXPECT_FALSE(v4.isV6());
  EXPECT_EQ(v4.v4Addr(), IpAddr(0x0a000001));
  // Asking for the other family's address gives zero and does not throw, so a caller has to check
  // the family before using the result.
  EXPECT_TRUE(v4.v6Addr().isZero());
  EXPECT_EQ(v4.stringValue(), "10.0.0.1");

  IpGenAddr v6 = IpGenAddr::fromString("2001:DB8::1");
  EXPECT_EQ(v6.af(), ipv6);
  EXPECT_TRUE(v6.isV6());
  EXPECT_EQ(v6.v6Addr(), Ip6Addr::fromString("2001:db8::1"));
  EXPECT_TRUE(v6.v4Addr().isZero());
  EXPECT_EQ(v6.stringValue(), "2001:db8::1");
  EXPECT_FALSE(v6.isZero());

  // Wrapping an address of one family equals parsing its text.
  EXPECT_EQ(IpGenAddr(IpAddr(1)), IpGenAddr::fromString("0.0.0.1"));
  EXPECT_EQ(IpGenAddr(Ip6Addr()), IpGenAddr::fromString("::"));
}

TEST(IpGenAddr, DefaultIsIpv4Zero) {
  IpGenAddr a;
  EXPECT_EQ(a.af(), ipv4);
  EXPECT_TRUE(a.isZero());
  EXPECT_EQ(a.stringValue(), "0.0.0.0");
  // The zero addresses of the two families are different values.
  EXPECT_NE(a, IpGenAddr(Ip6Addr()));
  EXPECT_TRUE(IpGenAddr(Ip6Addr()).isZero());
}

TEST(IpGenAddr, BadTextNamesTheFamilyTried) {
  expectRejected(IpGenAddr::fromString, "10.0.0.300", "invalid IPv4 address '10.0.0.300'" + v4Form);
  expectRejected(IpGenAddr::fromString, "", "invalid IPv4 address ''" + v4Form);
  expectRejected(IpGenAddr::fromString, "1::2::3", "invalid IPv6 address '1::2::3'" + v6Form);
  expectRejected(IpGenAddr::fromString, "10.0.0.1:", "invalid IPv6 address '10.0.0.1:'" + v6Form);
}

// ---- Prefixes

struct PrefixCase {
  std::string text;
  std::string canonical;
  uint8_t len;
};

class PrefixGood : public testing::TestWithParam<PrefixCase> {};

// Parses the text with the either-family type, then with the type of its own family, and expects
// both to agree on value, address and text. The family is taken from the presence of a colon, the
// same rule that the parser follows.
TEST_P(PrefixGood, MasksToTheNetwork) {
  const PrefixCase& c = GetParam();
  IpGenPrefix p = IpGenPrefix::fromString(c.text);
  EXPECT_EQ(p.stringValue(), c.canonical);
  EXPECT_EQ(p.len(), c.len);
  bool v6 = c.text.find(':') != std::string::npos;
  EXPECT_EQ(p.af(), v6 ? ipv6 : ipv4);
  EXPECT_EQ(p.isV6(), v6);
  if (v6) {
    Ip6Prefix q = Ip6Prefix::fromString(c.text);
    EXPECT_EQ(p, IpGenPrefix(q));
    EXPECT_EQ(p.v6Prefix(), q);
    EXPECT_EQ(p.addr(), IpGenAddr(q.addr()));
    EXPECT_EQ(q.stringValue(), c.canonical);
  } else {
    IpPrefix q = IpPrefix::fromString(c.text);
    EXPECT_EQ(p, IpGenPrefix(q));
    EXPECT_EQ(p.v4Prefix(), q);
    EXPECT_EQ(p.addr(), IpGenAddr(q.addr()));
    EXPECT_EQ(q.stringValue(), c.canonical);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrefixGood,
    testing::Values(PrefixCase{"10.1.2.3/8", "10.0.0.0/8", 8}, PrefixCase{"10.1.0.0/16", "10.1.0.0/16", 16},
                    PrefixCase{"0.0.0.0/0", "0.0.0.0/0", 0}, PrefixCase{"1.2.3.4/0", "0.0.0.0/0", 0},
                    PrefixCase{"10.1.2.3/31", "10.1.2.2/31", 31},
                    PrefixCase{"10.1.3.255/23", "10.1.2.0/23", 23},
                    PrefixCase{"255.255.255.255/32", "255.255.255.255/32", 32},
                    PrefixCase{"2001:db8:1::/32", "2001:db8::/32", 32}, PrefixCase{"::/0", "::/0", 0},
                    PrefixCase{"ffff::1/0", "::/0", 0}, PrefixCase{"fe80::1/10", "fe80::/10", 10},
                    PrefixCase{"febf::/10", "fe80::/10", 10},
                    PrefixCase{"2001:db8::ff/121", "2001:db8::80/121", 121},
                    PrefixCase{"::1/128", "::1/128", 128}, PrefixCase{"2001:DB8::/64", "2001:db8::/64", 64},
                    PrefixCase{"::ffff:10.1.2.3/120", "::ffff:10.1.2.0/120", 120}),
    [](const auto& info) { return CorvexTest::literalName(info.param.text); });

class PrefixBad : public testing::TestWithParam<std::string> {};

// The either-family parser and the single-family parser must give the same message, so one
// expected text serves both.
TEST_P(PrefixBad, Throws) {
  const std::string& text = GetParam();
  const bool v6 = text.find(':') != std::string::npos;
  std::string message = "invalid prefix '" + text + "'" + (v6 ? v6PrefixForm : v4PrefixForm);
  expectRejected(IpGenPrefix::fromString, text, message);
  if (v6)
    expectRejected(Ip6Prefix::fromString, text, message);
  else
    expectRejected(IpPrefix::fromString, text, message);
}

// Lengths are held in eight bits, where 256 would wrap to 0 and pass as valid, so the range has to
// be checked before narrowing. A missing length is an error too: a bare address is not taken as a
// host prefix.
INSTANTIATE_TEST_SUITE_P(Table, PrefixBad,
                         testing::Values("", "10.0.0.0/33", "10.0.0.0/255", "10.0.0.0/256", "10.0.0.0",
                                         "10.0.0.0/", "10.0.0.0/-1", "10.0.0.0/+8", "10.0.0.0/08",
                                         "10.0.0.0/8/8", "10.0.0/8", "/8", "10.0.0.0/ 8", "10.0.0.0/8 ",
                                         "10.0.0.256/8", "::/129", "::/1000", "::", "2001:db8::/",
                                         "2001:db8::/032", "1::2::/64", "::/x", "fe80::1%1/64"),
                         [](const auto& info) { return CorvexTest::literalName(info.param); });

TEST(IpPrefix, MaskHasLenLeadingOnes) {
  struct Case {
    uint8_t len;
    uint32_t mask;
  };
  // Length 0 is an edge case of its own, since shifting a 32-bit value by 32 is undefined in C++.
  // Length 23 leaves nine low bits clear, which is 0xfffffe00.
  for (const Case& c : std::vector<Case>{
           {0, 0}, {1, 0x80000000}, {8, 0xff000000}, {23, 0xfffffe00}, {31, 0xfffffffe}, {32, 0xffffffff}}) {
    // Converted to int so that the trace shows a number; a uint8_t would be printed as a
    // character.
    SCOPED_TRACE(int{c.len});
    EXPECT_EQ(IpPrefix(IpAddr(0xffffffff), c.len).mask(), IpAddr(c.mask));
    // With all address bits set, the masked address is the mask itself.
    EXPECT_EQ(IpPrefix(IpAddr(0xffffffff), c.len).addr(), IpAddr(c.mask));
  }
}

// The constructors mask as parsing does, and they throw for a length past the family's width, so a
// prefix cannot be made with an invalid length by either route.
TEST(IpPrefix, ConstructorMasksAndChecksTheLength) {
  IpPrefix p(IpAddr::fromString("10.1.2.3"), 16);
  EXPECT_EQ(p.addr(), IpAddr::fromString("10.1.0.0"));
  EXPECT_EQ(p.len(), 16);
  EXPECT_EQ(p, IpPrefix::fromString("10.1.0.0/16"));
  EXPECT_THROW(IpPrefix(IpAddr(), 33), Vyr::RangeException);
  EXPECT_THROW(IpPrefix(IpAddr(), 255), Vyr::RangeException);

  // 36 bits cover two full groups and four bits of the third, so ffff becomes f000.
  Ip6Prefix q(Ip6Addr::fromString("2001:db8:ffff::1"), 36);
  EXPECT_EQ(q.addr(), Ip6Addr::fromString("2001:db8:f000::"));
  EXPECT_EQ(q.len(), 36);
  EXPECT_NO_THROW(Ip6Prefix(Ip6Addr(), 128));
  EXPECT_THROW(Ip6Prefix(Ip6Addr(), 129), Vyr::RangeException);
}

TEST(IpGenPrefix, DefaultIsIpv4DefaultRoute) {
  IpGenPrefix p;
  EXPECT_EQ(p.af(), ipv4);
  EXPECT_EQ(p.len(), 0);
  EXPECT_EQ(p.stringValue(), "0.0.0.0/0");
  EXPECT_EQ(p, IpGenPrefix::fromString("0.0.0.0/0"));
  // The default routes of the two families both have length 0 and a zero address, yet they are
  // different values.
  EXPECT_NE(p, IpGenPrefix::fromString("::/0"));
}

// ---- Addresses with a mask length

TEST(AddrWithMask, KeepsHostBits) {
  IpAddrWithMask a = IpAddrWithMask::fromString("10.1.2.3/8");
  EXPECT_EQ(a.addr(), IpAddr::fromString("10.1.2.3"));
  EXPECT_EQ(a.len(), 8);
  EXPECT_EQ(a.stringValue(), "10.1.2.3/8");
  EXPECT_EQ(a, IpAddrWithMask(IpAddr(0x0a010203), 8));

  Ip6AddrWithMask b = Ip6AddrWithMask::fromString("FE80::1/64");
  EXPECT_EQ(b.addr(), Ip6Addr::fromString("fe80::1"));
  EXPECT_EQ(b.len(), 64);
  EXPECT_EQ(b.stringValue(), "fe80::1/64");

  EXPECT_THROW(IpAddrWithMask(IpAddr(), 33), Vyr::RangeException);
  EXPECT_THROW(Ip6AddrWithMask(Ip6Addr(), 129), Vyr::RangeException);
}

TEST(AddrWithMask, BadText) {
  // Empty text is left out of this loop because the either-family type accepts it as unset.
  for (const std::string text : {"10.0.0.1/33", "10.0.0.1", "10.0.0.1/", "10.0.0.300/8", "10.0.0.1/08"}) {
    std::string message = "invalid address with mask '" + text + "'" + v4MaskForm;
    expectRejected(IpAddrWithMask::fromString, text, message);
    expectRejected(IpGenAddrWithMask::fromString, text, message);
  }
  for (const std::string text : {"fe80::1/129", "fe80::1", "fe80::1/", "fe80:::1/64", "::1/1x"}) {
    std::string message = "invalid address with mask '" + text + "'" + v6MaskForm;
    expectRejected(Ip6AddrWithMask::fromString, text, message);
    expectRejected(IpGenAddrWithMask::fromString, text, message);
  }
  // The single-family types have no unset state, so they refuse empty text.
  expectRejected(IpAddrWithMask::fromString, "", "invalid address with mask ''" + v4MaskForm);
  expectRejected(Ip6AddrWithMask::fromString, "", "invalid address with mask ''" + v6MaskForm);
}

// Besides the two families this type has a third state, unset, which is the default. It answers
// false to both family questions, has length 0 and is written as empty text.
TEST(IpGenAddrWithMask, FamiliesAndUnset) {
  IpGenAddrWithMask unset;
  EXPECT_TRUE(unset.isUnset());
  EXPECT_EQ(unset.af(), ipunknown);
  EXPECT_FALSE(unset.isV4());
  EXPECT_FALSE(unset.isV6());
  EXPECT_EQ(unset.len(), 0);
  EXPECT_EQ(unset.stringValue(), "");
  // Empty text reads back as unset, which lets the state survive a round trip.
  EXPECT_EQ(IpGenAddrWithMask::fromString(""), unset);
  // Unset differs from the zero address of either family.
  EXPECT_NE(unset, IpGenAddrWithMask(IpAddrWithMask()));
  EXPECT_NE(unset, IpGenAddrWithMask(Ip6AddrWithMask()));

  IpGenAddrWithMask v4 = IpGenAddrWithMask::fromString("10.0.0.1/24");
  EXPECT_FALSE(v4.isUnset());
  EXPECT_EQ(v4.af(), ipv4);
  EXPECT_EQ(v4.v4(), IpAddrWithMask::fromString("10.0.0.1/24"));
  // The address keeps its host bits and comes back wrapped in the either-family type.
  EXPECT_EQ(v4.addr(), IpGenAddr(IpAddr::fromString("10.0.0.1")));
  EXPECT_EQ(v4.len(), 24);

  IpGenAddrWithMask v6 = IpGenAddrWithMask::fromString("2001:db8::1/127");
  EXPECT_EQ(v6.af(), ipv6);
  EXPECT_TRUE(v6.isV6());
  EXPECT_EQ(v6.v6(), Ip6AddrWithMask::fromString("2001:db8::1/127"));
  EXPECT_EQ(v6.addr(), IpGenAddr(Ip6Addr::fromString("2001:db8::1")));
  EXPECT_EQ(v6.len(), 127);
}

// ---- Round trips through the text form the host uses

template <class T>
void expectRoundTrips(const std::vector<std::string>& texts) {
  // Checks both pairs of conversions: parse with format, and fromString with stringValue. The
  // texts must be canonical, because the formatted value is compared with the text it came from;
  // "2001:DB8::1" would fail here although it parses.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    T v = Vyr::ValueTraits<T>::parse(text);
    EXPECT_EQ(Vyr::ValueTraits<T>::format(v), text);
    EXPECT_EQ(T::fromString(v.stringValue()), v);
  }
}

TEST(RoundTrip, CanonicalTextsReadBackToThemselves) {
  expectRoundTrips<IpAddr>({"0.0.0.0", "10.0.0.1", "255.255.255.255"});
  // 1:0:2:3:4:5:6:7 is included because a single zero group is not shortened to "::".
  expectRoundTrips<Ip6Addr>({"::", "::1", "1::", "2001:db8::1:0:0:1", "fe80::a0b:c0", "::ffff:10.0.0.1",
                             "1:0:2:3:4:5:6:7", "1:2:3:4:5:6:7:8"});
  expectRoundTrips<IpGenAddr>({"0.0.0.0", "10.0.0.1", "::", "2001:db8::1"});
  expectRoundTrips<IpPrefix>({"0.0.0.0/0", "10.0.0.0/8", "255.255.255.255/32"});
  expectRoundTrips<Ip6Prefix>({"::/0", "2001:db8::/32", "::1/128"});
  expectRoundTrips<IpGenPrefix>({"0.0.0.0/0", "10.1.0.0/16", "::/0", "2001:db8::/32"});
  expectRoundTrips<IpAddrWithMask>({"10.0.0.1/24", "0.0.0.0/0"});
  expectRoundTrips<Ip6AddrWithMask>({"fe80::1/64", "::/0"});
  // Only this type takes the empty text, for its unset state.
  expectRoundTrips<IpGenAddrWithMask>({"", "10.0.0.1/24", "fe80::1/64"});
}

TEST(RoundTrip, ValuesSurviveTheirTextForm) {
  // Every 8th bit pattern walked through each length: masked or not, the
  // value read back from its text is the value written.
  for (uint8_t len = 0; len <= 128; ++len) {
    Ip6Addr::Bytes b{};
    // The cast keeps the low eight bits, so the pattern wraps: with i + len = 16, 0x11 * 16 is
    // 0x110 and the byte is 0x10. The bytes change with each length.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0x11 * (i + len));
    // For every third length, groups three to five become zero. This gives the writer a run to
    // shorten to "::", which the plain pattern would seldom provide.
    if (len % 3 == 0) b[4] = b[5] = b[6] = b[7] = b[8] = b[9] = 0;
    Ip6Addr a(b);
    EXPECT_EQ(Ip6Addr::fromString(a.stringValue()), a) << a.stringValue();
    // The prefix loses the bits past len and the address with a mask below keeps them, so the two
    // exercise different texts from the same address.
    Ip6Prefix p(a, len);
    EXPECT_EQ(Ip6Prefix::fromString(p.stringValue()), p) << p.stringValue();
    Ip6AddrWithMask m(a, len);
    EXPECT_EQ(Ip6AddrWithMask::fromString(m.stringValue()), m) << m.stringValue();
    // IPv4 lengths end at 32, and a longer one would throw.
    if (len <= 32) {
      // Shifts by 0 to 7 bits, so the masks fall on different bit patterns.
      IpAddr v4(0x89abcdefu >> (len % 8));
      EXPECT_EQ(IpPrefix::fromString(IpPrefix(v4, len).stringValue()), IpPrefix(v4, len));
      EXPECT_EQ(IpAddrWithMask::fromString(IpAddrWithMask(v4, len).stringValue()), IpAddrWithMask(v4, len));
    }
  }
}

// ---- Ordering

template <class T>
std::vector<T> parseAll(const std::vector<std::string>& texts) {
  std::vector<T> out;
  // Keeps the order of the texts, which the ascending checks depend on.
  for (const std::string& t : texts) out.push_back(T::fromString(t));
  return out;
}

TEST(Ordering, AddressesCompareByValueNotText) {
  expectStrictlyAscending(parseAll<IpAddr>(
      {"0.0.0.0", "0.0.0.255", "9.255.255.255", "10.0.0.0", "10.0.0.10", "100.0.0.0", "255.255.255.255"}));
  expectStrictlyAscending(
      parseAll<Ip6Addr>({"::", "::1", "::ffff", "::ffff:0.0.0.1", "1::", "2001:db8::", "fe80::", "ffff::"}));
}

TEST(Ordering, GenAddrPutsIpv4First) {
  expectStrictlyAscending(parseAll<IpGenAddr>(
      {"0.0.0.0", "10.0.0.1", "255.255.255.255", "::", "::a00:1", "::ffff:10.0.0.1", "fe80::1"}));
}

TEST(Ordering, PrefixesByAddressThenLength) {
  expectStrictlyAscending(parseAll<IpPrefix>(
      {"0.0.0.0/0", "0.0.0.0/8", "9.0.0.0/8", "10.0.0.0/8", "10.0.0.0/16", "10.1.0.0/16", "11.0.0.0/8"}));
  expectStrictlyAscending(
      parseAll<Ip6Prefix>({"::/0", "::/64", "2001:db8::/32", "2001:db8::/48", "2001:db8:1::/48"}));
  expectStrictlyAscending(parseAll<IpGenPrefix>({"0.0.0.0/0", "10.0.0.0/8", "10.0.0.0/16", "10.1.0.0/16",
                                                 "255.0.0.0/8", "::/0", "2001:db8::/32", "fe80::/10"}));
}

TEST(Ordering, AddrWithMaskUnsetFirstThenByFamilyAddressLength) {
  expectStrictlyAscending(parseAll<IpAddrWithMask>({"0.0.0.0/0", "10.0.0.1/8", "10.0.0.1/24", "10.0.0.2/8"}));
  expectStrictlyAscending(parseAll<Ip6AddrWithMask>({"::/0", "fe80::1/10", "fe80::1/64", "fe80::2/10"}));
  expectStrictlyAscending(parseAll<IpGenAddrWithMask>(
      {"", "0.0.0.0/0", "10.0.0.1/8", "10.0.0.1/24", "10.0.0.2/8", "::/0", "fe80::1/64", "fe80::2/10"}));
}

TEST(Ordering, WorksAsSortKey) {
  // The input mixes families and lengths out of order, so the sort has to use all parts of the
  // comparison.
  std::vector<IpGenPrefix> v = parseAll<IpGenPrefix>({"2001:db8::/32", "10.1.0.0/16", "::/0", "10.0.0.0/8"});
  std::sort(v.begin(), v.end());
  std::vector<std::string> texts;
  for (const IpGenPrefix& p : v) texts.push_back(p.stringValue());
  EXPECT_EQ(texts, (std::vector<std::string>{"10.0.0.0/8", "10.1.0.0/16", "::/0", "2001:db8::/32"}));
}

// ---- Hashing

// Inserts every text's value; spellings in one inner list are the same value.
template <class T>
void expectHashSet(const std::vector<std::vector<std::string>>& groups) {
  // The final size proves two things at once: spellings within a group collapse to one entry, and
  // values from different groups stay apart.
  std::unordered_set<T> set;
  for (const auto& group : groups) {
    for (const std::string& text : group) {
      T v = T::fromString(text);
      // Compares the hashes directly, since equal values must hash alike for the set to find them.
      EXPECT_EQ(std::hash<T>{}(v), std::hash<T>{}(T::fromString(group.front()))) << text;
      set.insert(v);
    }
  }
  EXPECT_EQ(set.size(), groups.size());
  for (const auto& group : groups) EXPECT_EQ(set.count(T::fromString(group.front())), 1u) << group.front();
}

TEST(Hash, EqualValuesShareOneSetEntry) {
  expectHashSet<IpAddr>({{"10.0.0.1"}, {"10.0.0.2"}, {"1.0.0.10"}});
  expectHashSet<Ip6Addr>(
      {{"2001:db8::1", "2001:DB8:0:0::1", "2001:db8:0:0:0:0:0:1"}, {"::"}, {"::1", "0::0:1"}});
  expectHashSet<IpGenAddr>(
      {{"0.0.0.0"}, {"::", "0:0:0:0:0:0:0:0"}, {"10.0.0.1"}, {"::ffff:10.0.0.1", "::ffff:a00:1"}});
  expectHashSet<IpPrefix>({{"10.0.0.0/8", "10.1.2.3/8"}, {"10.0.0.0/16"}, {"0.0.0.0/0", "1.1.1.1/0"}});
  expectHashSet<Ip6Prefix>({{"2001:db8::/32", "2001:db8:1::/32"}, {"2001:db8::/33"}});
  expectHashSet<IpGenPrefix>({{"0.0.0.0/0"}, {"::/0"}, {"10.0.0.0/8", "10.255.0.0/8"}});
  expectHashSet<IpAddrWithMask>({{"10.0.0.1/8"}, {"10.0.0.0/8"}, {"10.0.0.1/9"}});
  expectHashSet<Ip6AddrWithMask>({{"fe80::1/64", "FE80:0::1/64"}, {"fe80::/64"}});
  // Unset and the two zero values are three different entries.
  expectHashSet<IpGenAddrWithMask>({{""}, {"0.0.0.0/0"}, {"::/0"}, {"10.0.0.1/24"}});
}

// Every byte of an IPv6 address counts: addresses that differ in one byte of
// either half, or only in which half a byte stands, hash apart.
TEST(Hash, EveryByteOfAnIpv6AddressCounts) {
  // "::1" and "0:0:0:1::" hold the same byte at the same place in opposite halves. A hash that
  // merely combined the halves with XOR would give both the same result, as it would for "1::" and
  // "0:0:0:0:1::".
  const std::vector<std::string> texts = {"::",          "::1",        "::100",       "1::",
                                          "100::",       "0:0:0:1::",  "0:0:0:0:1::", "2001:db8::1",
                                          "2001:db8::2", "2001:db9::1"};
  // Holds the hashes and not the addresses, so a collision makes the set smaller than the list.
  std::unordered_set<std::size_t> hashes;
  for (const std::string& text : texts) hashes.insert(std::hash<Ip6Addr>{}(Ip6Addr::fromString(text)));
  EXPECT_EQ(hashes.size(), texts.size());
}

}  // namespace
}  // namespace Kavel
