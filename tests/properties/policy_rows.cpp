// The attributes of neighbor policy and limits, TTL security and the update
// source.
#include "rows.h"

namespace CorvexProperty::Rows {

namespace {

// Draws the four limits as one quoted value, so a delivery sets or unsets them together; the unset
// value of the maxRoutesConfig row in policyRows has the same four fields and must stay in step
// with this text.
Value maxRoutes() {
  return [](Rng& r) {
    // One draw in three gives a limit of 0, the rest a multiple of 100 from 100 to 5000: below(50)
    // = 7 gives 800. The threshold runs from 0 to 99 and the restart time is 0, 5 or 10.
    return "\"routeLimit=" + num(r.below(3) == 0 ? 0 : 100 * (1 + r.below(50))) +
           ",warningThreshold=" + num(r.below(100)) + ",restartTime=" + num(r.below(3) * 5) +
           ",warningOnly=" + (r.chance(0.3) ? "true" : "false") + "\"";
  };
}

// Never all three off: a dynamic peer group's setting of all off reaches the
// prefixes of its range when the group's handler runs (as three flags off),
// whereas a prefix that comes later gets nothing (the same, as no flags).
Value removePrivateAs() {
  return [](Rng& r) {
    // Adding 1 to a draw of 0 to 6 gives 1 to 7, so at least one of the three bits is set. A draw
    // of 4 makes flags 5: enabled and replaceAs true, all false.
    const int flags = 1 + r.below(7);
    auto flag = [flags](int bit) { return flags & bit ? "true" : "false"; };
    // The std::string around the first literal is needed: flag returns a const char*, and two
    // character pointers cannot be added.
    return std::string("\"enabled=") + flag(1) + ",all=" + flag(2) + ",replaceAs=" + flag(4) + "\"";
  };
}

Value bandwidth() {
  // Values run from 1.5 to 1000.5, so a drawn one always has a fraction and never equals the "0"
  // that unsets it.
  return [](Rng& r) { return num(1 + r.below(1000)) + ".5"; };
}

}  // namespace

// Rows draw from one shared Rng, so adding, dropping or moving a row changes the configurations
// that a given seed yields.
std::vector<Row> policyRows() {
  // The mask is 6 (2 | 4) and shares no bit with routerKind (1). That keeps the two enforceFirstAs
  // rows apart: an entity matches the router's row or the peers' row, not both.
  constexpr unsigned peer = neighborKind | groupKind;
  return {
      plain("enforceFirstAs", routerKind, 0.2, boolean(), "false"),

      present("routeMapIn", peer, 0.15, word("RM", 4), "\"\""),
      present("routeMapOut", peer, 0.15, word("RM", 4), "\"\""),
      present("routeMapV4UniIn", peer, 0.1, word("RM", 4), "\"\""),
      present("routeMapV4UniOut", peer, 0.1, word("RM", 4), "\"\""),
      present("routeMapV6UniIn", peer, 0.1, word("RM", 4), "\"\""),
      present("routeMapV6UniOut", peer, 0.1, word("RM", 4), "\"\""),
      present("prefixListV4UniIn", peer, 0.1, word("PL", 4), "\"\""),
      present("prefixListV4UniOut", peer, 0.1, word("PL", 4), "\"\""),
      present("prefixListV6UniIn", peer, 0.1, word("PL", 4), "\"\""),
      present("prefixListV6UniOut", peer, 0.1, word("PL", 4), "\"\""),
      shared("defaultOriginate", peer, 0.15, "defaultOriginatePresent",
             {{"defaultOriginate", boolean(), "false"},
              {"defaultOriginateRouteMap", word("RM", 3), "\"\""},
              {"defaultOriginateAlways", boolean(), "false"}}),
      shared("defaultOriginateV4Uni", peer, 0.1, "defaultOriginateV4UniPresent",
             {{"defaultOriginateV4Uni", boolean(), "false"},
              {"defaultOriginateV4UniRouteMap", word("RM", 3), "\"\""},
              {"defaultOriginateV4UniAlways", boolean(), "false"}}),
      shared("defaultOriginateV6Uni", peer, 0.1, "defaultOriginateV6UniPresent",
             {{"defaultOriginateV6Uni", boolean(), "false"},
              {"defaultOriginateV6UniRouteMap", word("RM", 3), "\"\""},
              {"defaultOriginateV6UniAlways", boolean(), "false"}}),
      present("nextHopSelf", peer, 0.2, boolean(), "false"),
      present("nextHopPeer", peer, 0.15, boolean(), "false"),
      present("importLocalPref", peer, 0.15, number(0, 500), "0"),
      present("exportLocalPref", peer, 0.15, number(0, 500), "0"),
      present("rrClient", peer, 0.2, number(0, 4), "0"),
      present("softReconfigInbound", peer, 0.15, number(0, 4), "0"),
      present("outDelay", peer, 0.15, number(0, 600), "0"),
      present("linkbwDelay", peer, 0.1, number(0, 600), "0"),
      present("enforceFirstAs", peer, 0.15, boolean(), "false"),
      // The state says whether the value applies: 0 none, 1 its own, other no metric.
      {"metricOut",
       peer,
       [](Rng& r, const Config&, const Entity&) -> Pairs {
         // No pairs means the row is left unset, which happens in about 85 of 100 draws.
         if (!r.chance(0.15)) return {};
         // The state is 1 or 2, never the 0 that unset writes. The metric is drawn with either:
         // below(2) = 1 and below(10000) = 250 give state 2 with metricOut=250, a number that is
         // present but does not apply. The braced list evaluates left to right, so the state takes
         // its random number first.
         return {{"metricOutState", num(1 + r.below(2))}, {"metricOut", num(r.below(10000))}};
       },
       {{"metricOutState", "0"}, {"metricOut", "0"}}},
      present("maxRoutesConfig", peer, 0.15, maxRoutes(),
              "\"routeLimit=0,warningThreshold=0,restartTime=0,warningOnly=false\""),
      present("maxAcceptedRoutes", peer, 0.1, number(0, 5000), "0"),
      present("weight", peer, 0.15, number(0, 65536), "0"),
      present("weightV4", peer, 0.1, number(0, 65536), "0"),
      present("weightV6", peer, 0.1, number(0, 65536), "0"),
      present("allowAs", peer, 0.15, number(0, 11), "0"),
      present("removePrivateAs", peer, 0.15, removePrivateAs(),
              "\"enabled=false,all=false,replaceAs=false\""),
      shared("sendCommunity", peer, 0.2, "sendCommunityPresent",
             {{"sendCommunity", boolean(), "false"},
              {"sendStandardCommunity", boolean(), "false"},
              {"sendExtendedCommunity", boolean(), "false"},
              {"sendCommunityLinkBw", number(0, 5), "0"},
              {"sendCommunityLinkBwAdditiveRef", bandwidth(), "0"}}),
      shared("linkBw", peer, 0.15, "linkBwPresent",
             {{"linkBw", number(0, 4), "0"}, {"linkBwDef", bandwidth(), "0"}}),

      shared("bgpTtlSecMaxHop", peer, 0.15, "bgpTtlSecMaxHopPresent",
             {{"bgpTtlSecMaxHop", number(1, 254), "0"}, {"bgpTtlSecMaxHopLog", boolean(), "false"}}),
      present("updateSrcIntf", peer, 0.15, word("Loopback", 3), "\"\""),
  };
}

}  // namespace CorvexProperty::Rows
