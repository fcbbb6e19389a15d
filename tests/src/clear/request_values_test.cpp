// The values of a clear request's query: the peer by its key's kind, then the
// flagged tags 3 to 6, each written as the transcript writes a query.
#include "clear/request_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ValuesCase {
  const char* name;
  const char* request;  // as a scenario writes it
  const char* values;
};

std::ostream& operator<<(std::ostream& os, const ValuesCase& c) { return os << c.name; }

class RequestValues : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(RequestValues, AreTaggedInOrder) {
  const auto request = Routing::Bgp::BgpPeerClearRequest::fromString(GetParam().request);
  EXPECT_EQ(Corvex::clearRequestValues(request)->text(), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    ClearRequest, RequestValues,
    ::testing::Values(
        // The peer: one value for a neighbor or a named group, none otherwise.
        ValuesCase{"ipv4Neighbor", "peerKey=192.0.2.1", "ip4:1=192.0.2.1"},
        ValuesCase{"ipv6Neighbor", "peerKey=2001:db8::1", "ip6:2=2001:db8::1"},
        ValuesCase{"peerGroup", "peerKey=group:G1", "str:7=\"G1\""},
        ValuesCase{"zeroIpv4", "peerKey=0.0.0.0,tag5Flag=true", "flag:5=1"},
        ValuesCase{"zeroIpv6", "peerKey=::,tag6Flag=true", "flag:6=1"},
        ValuesCase{"emptyKey", "tag5Flag=true", "flag:5=1"},
        // Tag 3 by selector.
        ValuesCase{"selector0", "peerKey=192.0.2.1,tag3Flag=true,tag3Selector=0", "ip4:1=192.0.2.1 u32:3=1"},
        ValuesCase{"selector1", "peerKey=192.0.2.1,tag3Flag=true,tag3Selector=1", "ip4:1=192.0.2.1 u32:3=2"},
        ValuesCase{"selector2", "peerKey=192.0.2.1,tag3Flag=true,tag3Selector=2", "ip4:1=192.0.2.1 u32:3=3"},
        ValuesCase{"selector5", "peerKey=192.0.2.1,tag3Flag=true,tag3Selector=5", "ip4:1=192.0.2.1 u32:3=1"},
        ValuesCase{"selectorWithoutFlag", "peerKey=192.0.2.1,tag3Selector=2", "ip4:1=192.0.2.1"},
        // Tag 4 by the key's kind.
        ValuesCase{"tag4OfIpv6", "peerKey=2001:db8::1,tag4Flag=true", "ip6:2=2001:db8::1 u32:4=2"},
        ValuesCase{"tag4OfIpv4", "peerKey=192.0.2.1,tag4Flag=true", "ip4:1=192.0.2.1 u32:4=1"},
        ValuesCase{"tag4OfGroup", "peerKey=group:G1,tag4Flag=true", "str:7=\"G1\" u32:4=1"},
        ValuesCase{"tag4OfZeroIpv6", "peerKey=::,tag4Flag=true", "u32:4=2"},
        // Everything at once keeps the order 3, 4, 5, 6.
        ValuesCase{
            "allFlags",
            "peerKey=2001:db8::1,tag3Flag=true,tag3Selector=1,tag4Flag=true,tag5Flag=true,tag6Flag=true",
            "ip6:2=2001:db8::1 u32:3=2 u32:4=2 flag:5=1 flag:6=1"},
        ValuesCase{"noFlags", "peerKey=group:G2", "str:7=\"G2\""}),
    [](const ::testing::TestParamInfo<ValuesCase>& info) { return std::string(info.param.name); });

// No text names a group without a name; the model can still hold one.
TEST(RequestValuesOfEmptyGroupName, HaveNoPeerValue) {
  Routing::Bgp::BgpPeerClearRequest request;
  request.peerKey = Routing::Bgp::PeerConfigKey::peerGroupKey("");
  request.tag3Flag = true;
  request.tag4Flag = true;
  EXPECT_EQ(Corvex::clearRequestValues(request)->text(), "u32:3=1 u32:4=1");
}

}  // namespace
