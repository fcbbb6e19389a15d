// The hand-written and declared model value types.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <unordered_set>

#include "model/l3.h"
#include "model/maintenance_profile.h"
#include "model/routing_bgp.h"

namespace {

using Routing::Bgp::PeerConfigKey;

// The limit is inclusive: 100 bytes pass and 101 raise. The constructor and fromString() both
// enforce it, so neither way gives a longer name.
TEST(VrfNameTest, AtMostOneHundredBytes) {
  EXPECT_EQ(L3::VrfName(std::string(100, 'v')).name().size(), 100u);
  try {
    L3::VrfName name(std::string(101, 'v'));
    FAIL() << "101 bytes accepted";
  } catch (const Vyr::RangeException& e) {
    EXPECT_STREQ(e.what(), "VrfName::bytes > 100 not allowed");
  }
  EXPECT_THROW(L3::VrfName::fromString(std::string(101, 'v')), Vyr::RangeException);
  EXPECT_TRUE(L3::VrfName().empty());
  EXPECT_TRUE(L3::VrfName("default").isDefault());
  EXPECT_LT(L3::VrfName("blue"), L3::VrfName("red"));
}

// The kind is the plain number that kind() gives: 1 for an IPv4 address, 2 for an IPv6 address and
// 3 for a peer group.
struct KeyCase {
  std::string text;
  uint32_t kind;
};

class PeerConfigKeyTextTest : public ::testing::TestWithParam<KeyCase> {};

// Goes from text to key and back, once by stringValue() and once by the stream operator. The texts
// have to be in the form the key itself writes, since an equal address spelt differently would not
// compare equal as text.
TEST_P(PeerConfigKeyTextTest, ReadsBackItsText) {
  const PeerConfigKey k = PeerConfigKey::fromString(GetParam().text);
  EXPECT_EQ(k.kind(), GetParam().kind);
  EXPECT_EQ(k.stringValue(), GetParam().text);
  std::ostringstream os;
  os << k;
  EXPECT_EQ(os.str(), GetParam().text);
}

// Colons alone do not decide the kind: "2001:db8::1" is an address. After the "group:" prefix
// everything belongs to the name, blanks and further colons included, so "group:a b:c" names the
// group "a b:c".
INSTANTIATE_TEST_SUITE_P(Kinds, PeerConfigKeyTextTest,
                         ::testing::Values(KeyCase{"10.0.0.1", 1}, KeyCase{"2001:db8::1", 2},
                                           KeyCase{"group:PG-1", 3}, KeyCase{"group:a b:c", 3}));

TEST(PeerConfigKeyTest, Fields) {
  const PeerConfigKey v4(Kavel::IpAddr::fromString("10.0.0.1"));
  EXPECT_EQ(v4.kind(), Routing::Bgp::peerIpv4);
  // The fields that do not belong to the kind stay zero or empty, which keeps keys of one kind
  // comparable by all fields.
  EXPECT_TRUE(v4.ipv6Addr().isZero());
  EXPECT_TRUE(v4.name().empty());
  EXPECT_EQ(v4.addr(), Kavel::IpGenAddr(Kavel::IpAddr::fromString("10.0.0.1")));

  // A general address picks the kind by its family, here IPv6.
  const PeerConfigKey v6(Kavel::IpGenAddr::fromString("2001:db8::1"));
  EXPECT_EQ(v6.type(), Routing::Bgp::peerIpv6());
  EXPECT_EQ(v6.ipv6Addr(), Kavel::Ip6Addr::fromString("2001:db8::1"));
  EXPECT_TRUE(v6.ipv4Addr().isZero());

  const PeerConfigKey group = PeerConfigKey::peerGroupKey("PG");
  EXPECT_TRUE(group.isPeerGroup());
  EXPECT_EQ(group.name(), "PG");
  EXPECT_TRUE(group.ipv4Addr().isZero() && group.ipv6Addr().isZero());
  EXPECT_TRUE(PeerConfigKey().isEmpty());
  // The empty key still writes as the empty text.
  EXPECT_EQ(PeerConfigKey().stringValue(), "");
}

TEST(PeerConfigKeyTest, BadTextIsNamed) {
  // The empty text and "group:" would give a key without a neighbor or a
  // group: no daemon object has its path.
  for (const char* text : {"", "group:", "10.0.0.300", "2001:db8::g", "neighbor", " 10.0.0.1"}) {
    try {
      PeerConfigKey::fromString(text);
      // Records the failure without leaving the loop, so the remaining texts are still tried.
      ADD_FAILURE() << text << " accepted";
    } catch (const Vyr::RangeException& e) {
      // The quotes matter for the empty text: it has to show up in the message as '', where a
      // search for "" alone would match anything.
      EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("'") + text + "'"));
    }
  }
}

TEST(PeerConfigKeyTest, OrderAndHash) {
  // Kind first, then address, then name.
  const std::set<PeerConfigKey> keys{
      PeerConfigKey::fromString("group:b"), PeerConfigKey::fromString("10.0.0.10"),
      PeerConfigKey::fromString("::1"),     PeerConfigKey::fromString("10.0.0.9"),
      PeerConfigKey::fromString("group:a"), PeerConfigKey()};
  std::vector<std::string> walk;
  for (const PeerConfigKey& k : keys) walk.push_back(k.stringValue());
  EXPECT_THAT(walk, ::testing::ElementsAre("", "10.0.0.9", "10.0.0.10", "::1", "group:a", "group:b"));

  // An equal size shows that hashing and equality merge none of the six keys, the empty one
  // included.
  std::unordered_set<PeerConfigKey> hashed(keys.begin(), keys.end());
  EXPECT_EQ(hashed.size(), keys.size());
  EXPECT_TRUE(hashed.contains(PeerConfigKey::fromString("10.0.0.10")));
  EXPECT_FALSE(hashed.contains(PeerConfigKey::fromString("10.0.0.11")));
  // A key read from text and one built by peerGroupKey() are the same value, so they have to hash
  // alike or a lookup would miss.
  EXPECT_EQ(std::hash<PeerConfigKey>{}(PeerConfigKey::fromString("group:a")),
            std::hash<PeerConfigKey>{}(PeerConfigKey::peerGroupKey("a")));
}

TEST(ModelStructTest, TextForm) {
  Routing::Bgp::AggregateAddress a;
  a.prefix = Kavel::IpGenPrefix::fromString("10.0.0.0/8");
  a.option2 = true;
  // The value is a,b\c. In the text form both the comma and the backslash get a backslash in
  // front, giving a\,b\\c, so that fromString() can tell them from separators.
  a.matchMap = "a,b\\c";
  const std::string text = a.stringValue();
  EXPECT_EQ(text, "prefix=10.0.0.0/8,option1=false,option2=true,matchMap=a\\,b\\\\c,attrMap=,option3=false");
  EXPECT_EQ(Routing::Bgp::AggregateAddress::fromString(text), a);

  // Fields left out keep their defaults; the empty text is the default value.
  EXPECT_EQ(Routing::Bgp::LocalAs::fromString("flag=true"), (Routing::Bgp::LocalAs{0, true}));
  EXPECT_EQ(Routing::Bgp::LocalAs::fromString(""), Routing::Bgp::LocalAs{});
  // A field name without "=" is refused, not read as true.
  EXPECT_THROW(Routing::Bgp::LocalAs::fromString("flag"), Vyr::RangeException);
  std::ostringstream os;
  os << Routing::Bgp::LocalAs{65000, false};
  EXPECT_EQ(os.str(), "asNumber=65000,flag=false");

  // A one-field struct is its field's text.
  EXPECT_EQ(Maintenance::Profile::ProfileKey{"#DEFAULTPROFILE"}.stringValue(), "#DEFAULTPROFILE");

  // Structs order field by field and hash by value.
  EXPECT_LT((Routing::Bgp::RemovePrivateAs{false, true, false}),
            (Routing::Bgp::RemovePrivateAs{true, false, false}));
  EXPECT_EQ(std::hash<Routing::Bgp::LocalAs>{}(Routing::Bgp::LocalAs{1, true}),
            std::hash<Routing::Bgp::LocalAs>{}(Routing::Bgp::LocalAs{1, true}));
}

}  // namespace
