/*
 * Checks interface names as values: reading with validation, the short form, stream output, order
 * and hashing. The full name is what is stored, compared and hashed, while the short form is
 * derived from it on request. Refused names are compared with the full error text, including how
 * unprintable bytes are shown.
 */
#include "kavel/intf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "case_names.h"
#include "vyr/exception.h"

namespace Kavel {
namespace {

struct ShortCase {
  std::string full;
  std::string shortName;
};

class IntfShortName : public testing::TestWithParam<ShortCase> {};

// The short name is the first two letters followed by everything from the first digit on:
// "Port-Channel10.5" gives "Po" and "10.5". A name that is already short, such as Et3/1, comes out
// unchanged, and so does E1 with its single letter.
TEST_P(IntfShortName, KeepsTwoLettersOfTheKindAndTheRest) {
  EXPECT_EQ(IntfId(GetParam().full).shortName(), GetParam().shortName);
}

INSTANTIATE_TEST_SUITE_P(Table, IntfShortName,
                         testing::Values(ShortCase{"Ethernet3/1", "Et3/1"}, ShortCase{"Ethernet1", "Et1"},
                                         ShortCase{"Ethernet3/1/4", "Et3/1/4"},
                                         ShortCase{"Ethernet3/1.100", "Et3/1.100"},
                                         ShortCase{"Loopback0", "Lo0"}, ShortCase{"Management1", "Ma1"},
                                         ShortCase{"Port-Channel10", "Po10"},
                                         ShortCase{"Port-Channel10.5", "Po10.5"},
                                         ShortCase{"Vlan100", "Vl100"}, ShortCase{"Tunnel7", "Tu7"},
                                         ShortCase{"Et3/1", "Et3/1"}, ShortCase{"E1", "E1"},
                                         // Nothing to abbreviate against: the name stays.
                                         ShortCase{"Cpu", "Cpu"}, ShortCase{"", ""}, ShortCase{"3/1", "3/1"}),
                         [](const auto& info) { return CorvexTest::literalName(info.param.full); });

TEST(IntfId, EmptyIsTheDefault) {
  IntfId empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.stringValue(), "");
  // Empty text is accepted and gives the default value, unlike a single blank, which is refused
  // below.
  EXPECT_EQ(IntfId::fromString(""), empty);
  EXPECT_EQ(IntfId(""), empty);
  EXPECT_FALSE(IntfId("Ethernet1").isEmpty());
}

TEST(IntfId, FromStringKeepsTheFullName) {
  // The last entry, "x", shows that neither a known kind nor a number is required.
  for (const std::string text : {"Ethernet3/1", "Port-Channel10.5", "Loopback0", "Management1", "x"}) {
    IntfId id = IntfId::fromString(text);
    EXPECT_EQ(id.stringValue(), text);
    EXPECT_EQ(id, IntfId(text));
    std::ostringstream os;
    os << id;
    EXPECT_EQ(os.str(), text);
  }
}

TEST(IntfId, FromStringRefusesSpacesAndControlCharacters) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The message shows bytes outside printable ASCII (and '\\') as \xNN.
  const std::string form = ": expected printable characters without blanks, as Ethernet3/1";
  // The two std::string entries with a length pass exact bytes. For "Et\0h1" this is needed: built
  // from a plain literal, the string would end at the zero byte and hold just "Et", a name that is
  // accepted. A tab becomes \x09, so "Eth\t1" is reported as 'Eth\x091', where the last 1 is the
  // original digit.
  for (const Case& c :
       std::vector<Case>{{" ", "invalid interface name ' '" + form},
                         {"Ethernet 1", "invalid interface name 'Ethernet 1'" + form},
                         {" Ethernet1", "invalid interface name ' Ethernet1'" + form},
                         {"Ethernet1 ", "invalid interface name 'Ethernet1 '" + form},
                         {"Eth\t1", "invalid interface name 'Eth\\x091'" + form},
                         {"Eth1\nfake line", "invalid interface name 'Eth1\\x0afake line'" + form},
                         {std::string("Eth\x7f", 4), "invalid interface name 'Eth\\x7f'" + form},
                         {std::string("Et\0h1", 5), "invalid interface name 'Et\\x00h1'" + form},
                         {"Eth\xc3\xa9\\", "invalid interface name 'Eth\\xc3\\xa9\\x5c'" + form}}) {
    SCOPED_TRACE(c.message);
    try {
      IntfId::fromString(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const Vyr::RangeException& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(IntfId, OrdersByNameAndHashes) {
  // The list is in text order, not numeric order: Ethernet10 comes before Ethernet2 because '1' is
  // less than '2'. The empty name is first.
  std::vector<IntfId> ids{IntfId(""),          IntfId("Ethernet1"), IntfId("Ethernet10"),
                          IntfId("Ethernet2"), IntfId("Loopback0"), IntfId("Vlan100")};
  for (size_t i = 0; i < ids.size(); ++i) {
    for (size_t j = 0; j < ids.size(); ++j) {
      EXPECT_EQ(ids[i] < ids[j], i < j) << ids[i] << " vs " << ids[j];
      EXPECT_EQ(ids[i] == ids[j], i == j);
    }
  }
  std::unordered_set<IntfId> set(ids.begin(), ids.end());
  // An equal name made through the other route must find the existing entry.
  set.insert(IntfId::fromString("Ethernet1"));
  EXPECT_EQ(set.size(), ids.size());
  EXPECT_EQ(set.count(IntfId("Vlan100")), 1u);
  // The short form is a different name and does not find Vlan100.
  EXPECT_EQ(set.count(IntfId("Vl100")), 0u);
}

}  // namespace
}  // namespace Kavel
