// Building the rows of the attribute table (generator.cpp), and the rows of
// each subsystem's attributes (one file each).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "generator.h"

namespace CorvexProperty::Rows {

using Pairs = std::vector<std::pair<std::string, std::string>>;
// Draws one value, in the scenario's text.
using Value = std::function<std::string(Rng&)>;

std::string num(int n);
Value number(int from, int count);  // from .. from + count - 1
Value boolean();
Value tristate();                                // 0 not set, 1 off, 2 on
Value word(const std::string& lead, int count);  // lead0 .. lead(count-1)

// An attribute with its present flag (NAMEPresent), set with chance `p`;
// unset clears the flag and writes `unset` to the value.
Row present(const char* name, unsigned kinds, double p, Value value, std::string unset);

// Attributes that share one present flag, the flag first; each attribute
// with its draw and its unset value.
struct Member {
  std::string name;
  Value value;
  std::string unset;
};
Row shared(const char* name, unsigned kinds, double p, std::string flag, std::vector<Member> members);

// An attribute without a present flag: its unset value is its default.
Row plain(const char* name, unsigned kinds, double p, Value value, std::string unset);

// The row, delivered before the router's peers and not churned (Row).
Row beforePeers(Row row);

// Address families and capabilities: the router-level switches and the
// neighbors' and peer groups' own.
std::vector<Row> familyRows();
// Neighbor policy and limits, TTL security and the update source.
std::vector<Row> policyRows();

}  // namespace CorvexProperty::Rows
