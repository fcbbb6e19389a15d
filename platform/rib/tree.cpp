// The stand-in daemon's configuration tree (rib/daemon.h).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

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
// A node's values by tag, in tag order: a sorted vector, as an object holds a
// few dozen values at most and a map's node per value would cost an
// allocation each and scatter them (thousands of VRFs' objects are kept).
class Values {
 public:
  Stored& operator[](uint32_t tag) {
    auto it = lowerBound(tag);
    if (it == entries_.end() || it->first != tag) it = entries_.insert(it, {tag, Stored{}});
    return it->second;
  }
  void erase(uint32_t tag) {
    const auto it = lowerBound(tag);
    if (it != entries_.end() && it->first == tag) entries_.erase(it);
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<uint32_t, Stored>>::iterator lowerBound(uint32_t tag) {
    return std::lower_bound(entries_.begin(), entries_.end(), tag,
                            [](const auto& entry, uint32_t t) { return entry.first < t; });
  }
  std::vector<std::pair<uint32_t, Stored>> entries_;
};

struct ElementHash {
  std::size_t operator()(const NuvPathElement& e) const noexcept {
    return Kavel::detail::hashMix(std::hash<NuvDatum>{}(e.value),
                                  std::size_t{e.id} << 1 | std::size_t{e.level});
  }
};

// The tree as a trie of path elements: a path's objects share the nodes of
// their common prefix (a VRF's objects its VRF levels), so an execution looks
// up each element among its siblings only, by hash (thousands of VRFs are
// siblings), and a deletion drops one subtree. The dump walks siblings in
// element order, which visits the paths in the order of the paths themselves:
// a parent before its children.
struct Node {
  bool present = false;  // an object: executed at this path, not only a prefix
  Values values;
  std::unordered_map<NuvPathElement, Node, ElementHash> children;
};

Node& tree() {
  static Node theTree;
  return theTree;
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
  Node* node = &tree();
  if (deletion) {
    if (path.empty()) {
      *node = Node();
      return;
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const auto it = node->children.find(path[i]);
      if (it == node->children.end()) return;
      node = &it->second;
    }
    node->children.erase(path.back());
    return;
  }
  for (const NuvPathElement& e : path) node = &node->children[e];
  node->present = true;
  for (const NuvValueEntry& e : values) apply(node->values, e, secret);
}

}  // namespace detail

namespace {

void treeLines(const Node& node, Path& path, std::vector<std::string>& lines) {
  if (node.present) {
    std::string line = nuvPathText(path);
    for (const auto& [tag, value] : node.values)
      line += " " + detail::secretTaggedText(tag, value.datum, value.secret);
    lines.push_back(std::move(line));
  }
  std::vector<const std::pair<const NuvPathElement, Node>*> children;
  children.reserve(node.children.size());
  for (const auto& child : node.children) children.push_back(&child);
  std::sort(children.begin(), children.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  for (const auto* child : children) {
    path.push_back(child->first);
    treeLines(child->second, path, lines);
    path.pop_back();
  }
}

}  // namespace

std::vector<std::string> daemonTreeLines() {
  std::vector<std::string> lines;
  Path path;
  treeLines(tree(), path, lines);
  return lines;
}

void daemonTreeClear() { tree() = Node(); }

void daemonReset() {
  transcript().clear();
  daemonTreeClear();
  detail::dgetReset();
  RibRouteMap::routeMapReset();
  AclApi::aclReset();
}

}  // namespace Rib
