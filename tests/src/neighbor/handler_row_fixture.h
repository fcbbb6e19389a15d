// One neighbor handler run with its value in each place it can come from:
// the neighbor's own configuration, its peer group's, nowhere (the unset
// form), and a dynamic peer group's own configuration or nowhere (the
// group tag on the group's path). A suite is a table of rows, one per
// handler, combined with every source; each row holds the values the daemon
// must receive for it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "neighbor_fixture.h"

namespace CorvexTest {

enum class Source { own, fromGroup, unset, dynamicOwn, dynamicUnset };

inline const char* sourceName(Source s) {
  switch (s) {
    case Source::own:
      return "Own";
    case Source::fromGroup:
      return "FromGroup";
    case Source::unset:
      return "Unset";
    case Source::dynamicOwn:
      return "DynamicOwn";
    case Source::dynamicUnset:
      return "DynamicUnset";
  }
  return "";
}

struct HandlerRow {
  const char* label;
  const char* operation;
  Corvex::BgpConfigSm::VyrNeighborConfig::NeighborHandler handler;
  void (*configure)(Routing::Bgp::PeerConfig&);
  const char* peerValue;
  const char* peerUnset;
  const char* groupValue;  // null: no operation for a peer group
  const char* groupUnset;
};

using HandlerRowParam = std::tuple<HandlerRow, Source>;

class HandlerRowFixture : public NeighborFixture, public testing::WithParamInterface<HandlerRowParam> {
 protected:
  // The reactor the row's handler runs on, the path of its operation and the
  // values expected there (null: no operation).
  struct Run {
    Vyr::Ptr<R> reactor;
    std::string path;
    const char* expected = nullptr;
  };

  // Neighbor 10.0.0.1 in peer group "g", or "g" alone as a dynamic peer
  // group, with the row's value configured where the source puts it; the
  // transcript and traces of the set-up are taken.
  Run arrange() {
    const auto& [row, source] = GetParam();
    Run run;
    if (source == Source::dynamicOwn || source == Source::dynamicUnset) {
      const auto g = group("g");
      if (source == Source::dynamicOwn) row.configure(*g);
      listenRange(g, {"10.1.0.0/16"});
      run.reactor = enter(g);
      run.path = "[/2304 str:2307=\"g\"]";
      run.expected = source == Source::dynamicOwn ? row.groupValue : row.groupUnset;
    } else {
      const auto peer = neighbor("10.0.0.1");
      const auto g = group("g");
      if (source == Source::own) row.configure(*peer);
      if (source == Source::fromGroup) row.configure(*g);
      run.reactor = admit(peer, g);
      run.path = "[/2304 ip4:2314=10.0.0.1]";
      run.expected = source == Source::unset ? row.peerUnset : row.peerValue;
    }
    lines();
    takenTraces();
    return run;
  }

  // The trace with which the handler names where its value came from.
  static const char* sourceTrace(Source s) {
    switch (s) {
      case Source::fromGroup:
        return "Present in peer-group config group:g";
      case Source::own:
      case Source::dynamicOwn:
        return "Present in neighbor config";
      case Source::unset:
      case Source::dynamicUnset:
        break;
    }
    return "Attribute not present";
  }
};

// Every source for each row of `rows`, named by the row's label and the source.
template <class Rows>
auto everySource(const Rows& rows) {
  return testing::Combine(testing::ValuesIn(rows),
                          testing::Values(Source::own, Source::fromGroup, Source::unset, Source::dynamicOwn,
                                          Source::dynamicUnset));
}

inline std::string rowName(const testing::TestParamInfo<HandlerRowParam>& info) {
  return std::string(std::get<0>(info.param).label) + sourceName(std::get<1>(info.param));
}

}  // namespace CorvexTest
