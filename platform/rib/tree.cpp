// The stand-in daemon's configuration tree (rib/daemon.h).
#include <algorithm>
#include <map>

#include "acl/api.h"
#include "rib/daemon.h"
#include "rib/internal.h"
#include "rib/routemap.h"
#include "rib/transcript.h"

namespace Rib {

namespace {

using Path = std::vector<NuvPathElement>;
struct Stored {
  NuvDatum datum;
  bool secret = false;  // set by an operation whose strings are secrets
};
using Values = std::map<uint32_t, Stored>;

std::map<Path, Values>& tree() {
  static std::map<Path, Values> theTree;
  return theTree;
}

bool startsWith(const Path& path, const Path& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

void apply(Values& values, const NuvValueEntry& e, bool secret) {
  using Kind = NuvValueEntry::Kind;
  switch (e.kind) {
    case Kind::push:
    case Kind::set:
      values[e.tag] = {e.value, secret};
      return;
    case Kind::reset:
      values.erase(e.tag);
      return;
    case Kind::prefixLen:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
        values[e.tag] = {p->addr()};
        values[e.secondTag] = {uint32_t{p->len()}};
      } else {
        const auto& p4 = std::get<Kavel::IpPrefix>(e.value);
        values[e.tag] = {p4.addr()};
        values[e.secondTag] = {uint32_t{p4.len()}};
      }
      return;
    case Kind::prefixMask:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
        values[e.tag] = {p->addr()};
        values[e.secondTag] = {detail::ip6Mask(p->len())};
      } else {
        const auto& p4 = std::get<Kavel::IpPrefix>(e.value);
        values[e.tag] = {p4.addr()};
        values[e.secondTag] = {p4.mask()};
      }
      return;
  }
}

}  // namespace

namespace detail {

void treeApply(const Path& path, const std::vector<NuvValueEntry>& values, bool deletion, bool secret) {
  auto& t = tree();
  if (deletion) {
    // The path itself sorts first among the paths that begin with it.
    auto it = t.lower_bound(path);
    while (it != t.end() && startsWith(it->first, path)) it = t.erase(it);
    return;
  }
  Values& object = t[path];
  for (const NuvValueEntry& e : values) apply(object, e, secret);
}

}  // namespace detail

std::vector<std::string> daemonTreeLines() {
  std::vector<std::string> lines;
  for (const auto& [path, values] : tree()) {
    std::string line = nuvPathText(path);
    for (const auto& [tag, value] : values)
      line += " " + detail::secretTaggedText(tag, value.datum, value.secret);
    lines.push_back(std::move(line));
  }
  return lines;
}

void daemonTreeClear() { tree().clear(); }

void daemonReset() {
  transcript().clear();
  daemonTreeClear();
  detail::dgetReset();
  RibRouteMap::routeMapReset();
  AclApi::aclReset();
}

}  // namespace Rib
