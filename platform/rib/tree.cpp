// The stand-in daemon's configuration tree (rib/daemon.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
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

// One value of an object, in 16 bytes: nearly every value is a number, a flag
// or an IPv4 address, kept in a word; a string, an IPv6 address or a prefix
// is kept boxed, and the object's Values own the box. (A NuvDatum is 40
// bytes, and thousands of objects of a few dozen values each are kept.) It
// copies as plain bytes, so that a sorted insert moves the values after it
// in one go.
class Stored {
 public:
  Stored(uint32_t tag, const NuvDatum& datum, bool secret)
      : tag_(tag), index_(static_cast<uint8_t>(datum.index())), secret_(secret) {
    if (const auto* u = std::get_if<uint32_t>(&datum))
      word_ = *u;
    else if (const auto* f = std::get_if<bool>(&datum))
      word_ = *f;
    else if (const auto* a = std::get_if<Kavel::IpAddr>(&datum))
      word_ = a->value();
    else
      boxed_ = new NuvDatum(datum);
  }
  // Lets go of the box, if any; the value is not used after.
  void release() const {
    if (isBoxed()) delete boxed_;
  }

  uint32_t tag() const { return tag_; }
  bool secret() const { return secret_; }
  NuvDatum datum() const {
    switch (index_) {
      case 0:
        return static_cast<uint32_t>(word_);
      case 1:
        return word_ != 0;
      case 3:
        return Kavel::IpAddr(static_cast<uint32_t>(word_));
      default:
        return *boxed_;
    }
  }

 private:
  bool isBoxed() const { return index_ != 0 && index_ != 1 && index_ != 3; }

  uint32_t tag_;
  uint8_t index_;  // the datum's alternative
  bool secret_;    // set by an operation whose strings are secrets
  union {
    uint64_t word_;
    NuvDatum* boxed_;
  };
};
static_assert(sizeof(Stored) == 16);
static_assert(std::is_trivially_copyable_v<Stored>);
// The alternatives that Stored keeps in its word, by their index.
static_assert(std::is_same_v<std::variant_alternative_t<0, NuvDatum>, uint32_t> &&
              std::is_same_v<std::variant_alternative_t<1, NuvDatum>, bool> &&
              std::is_same_v<std::variant_alternative_t<3, NuvDatum>, Kavel::IpAddr>);

// A node's values by tag, in tag order: a sorted vector, as an object holds a
// few dozen values at most and a map's node per value would cost an
// allocation each and scatter them (thousands of VRFs' objects are kept).
class Values {
 public:
  Values() = default;
  Values(Values&& o) noexcept : entries_(std::move(o.entries_)) { o.entries_.clear(); }
  Values& operator=(Values&& o) noexcept {
    if (this != &o) {
      releaseAll();
      entries_ = std::move(o.entries_);
      o.entries_.clear();
    }
    return *this;
  }
  ~Values() { releaseAll(); }

  void set(uint32_t tag, const NuvDatum& datum, bool secret) {
    // Most objects are written in ascending tag order the first time.
    if (entries_.empty() || entries_.back().tag() < tag) {
      entries_.emplace_back(tag, datum, secret);
      return;
    }
    auto it = lowerBound(tag);
    if (it != entries_.end() && it->tag() == tag) {
      const Stored old = *it;
      *it = Stored(tag, datum, secret);
      old.release();
    } else {
      entries_.insert(it, Stored(tag, datum, secret));
    }
  }
  void erase(uint32_t tag) {
    const auto it = lowerBound(tag);
    if (it != entries_.end() && it->tag() == tag) {
      it->release();
      entries_.erase(it);
    }
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  void releaseAll() {
    for (const Stored& s : entries_) s.release();
  }
  std::vector<Stored>::iterator lowerBound(uint32_t tag) {
    return std::lower_bound(entries_.begin(), entries_.end(), tag,
                            [](const Stored& entry, uint32_t t) { return entry.tag() < t; });
  }
  std::vector<Stored> entries_;
};

struct ElementHash {
  std::size_t operator()(const NuvPathElement& e) const noexcept {
    return Kavel::detail::hashMix(std::hash<NuvDatum>{}(e.value),
                                  std::size_t{e.id} << 1 | std::size_t{e.level});
  }
};

// The tree as a trie of path elements: a path's objects share the nodes of
// their common prefix (a VRF's objects its VRF levels), so an execution looks
// up each element among its siblings only, and a deletion drops one subtree.
// The dump walks siblings in element order, which visits the paths in the
// order of the paths themselves: a parent before its children.
class Children;
struct Node {
  bool present = false;  // an object: executed at this path, not only a prefix
  Values values;
  std::unique_ptr<Children> children;  // none for a leaf, as most objects are

  Node* child(const NuvPathElement& e);
  Node& childIs(const NuvPathElement& e);
};

// A node's children. Most nodes have a few, kept in a vector and compared in
// turn, which is cheaper than hashing the element; a level that holds
// thousands (the VRFs, the neighbors) keeps them hashed. At most one of the
// two holds any.
class Children {
 public:
  Node* find(const NuvPathElement& e) {
    if (hashed()) {
      const auto it = many_->find(e);
      return it == many_->end() ? nullptr : &it->second;
    }
    for (auto& [element, node] : few_)
      if (element == e) return &node;
    return nullptr;
  }
  Node& at(const NuvPathElement& e) {
    if (Node* node = find(e)) return *node;
    if (!hashed() && few_.size() < fewest) return few_.emplace_back(e, Node()).second;
    if (!hashed()) {
      if (!many_) many_ = std::make_unique<Many>();
      for (auto& [element, node] : few_) many_->emplace(std::move(element), std::move(node));
      few_.clear();
      few_.shrink_to_fit();
    }
    return (*many_)[e];
  }
  void erase(const NuvPathElement& e) {
    if (hashed()) {
      many_->erase(e);
      return;
    }
    const auto it =
        std::find_if(few_.begin(), few_.end(), [&](const auto& child) { return child.first == e; });
    if (it != few_.end()) few_.erase(it);
  }
  // The children in element order.
  std::vector<std::pair<const NuvPathElement*, const Node*>> sorted() const {
    std::vector<std::pair<const NuvPathElement*, const Node*>> out;
    out.reserve(few_.size() + (many_ ? many_->size() : 0));
    for (const auto& [element, node] : few_) out.emplace_back(&element, &node);
    if (many_)
      for (const auto& [element, node] : *many_) out.emplace_back(&element, &node);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return out;
  }

 private:
  using Many = std::unordered_map<NuvPathElement, Node, ElementHash>;
  bool hashed() const { return many_ && !many_->empty(); }

  static constexpr std::size_t fewest = 8;  // more than this are hashed
  std::vector<std::pair<NuvPathElement, Node>> few_;
  // Made only for a level of many children, as few levels have them: an
  // empty table is as large as the rest of a node.
  std::unique_ptr<Many> many_;
};

// Counts the changes to the tree's shape (a node made or dropped, which may
// move its siblings): a node found before the last of them is found again.
std::uint64_t& shapeChanges() {
  static std::uint64_t changes = 0;
  return changes;
}

Node* Node::child(const NuvPathElement& e) { return children ? children->find(e) : nullptr; }

Node& Node::childIs(const NuvPathElement& e) {
  if (!children) children = std::make_unique<Children>();
  if (Node* node = children->find(e)) return *node;
  ++shapeChanges();
  return children->at(e);
}

Node& tree() {
  static Node theTree;
  return theTree;
}

// The nodes along the path of the last execution (nodes[i] is the node of
// its first i + 1 elements), valid while the shape stays as it left it. A
// node made below one of them moves only that node's children, which the
// next path, diverging there, does not take from here.
struct LastPath {
  std::vector<Node*> nodes;
  std::uint64_t shape = 0;
  bool valid = false;
};
LastPath& lastPath() {
  static LastPath last;
  return last;
}

void apply(Values& values, const NuvValueEntry& e, bool secret) {
  using Kind = NuvValueEntry::Kind;
  switch (e.kind) {
    case Kind::push:
    case Kind::set:
      values.set(e.tag, e.value, secret);
      return;
    case Kind::reset:
      values.erase(e.tag);
      return;
    case Kind::prefixLen:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
        values.set(e.tag, p->addr(), false);
        values.set(e.secondTag, uint32_t{p->len()}, false);
      } else {
        const auto& p4 = std::get<Kavel::IpPrefix>(e.value);
        values.set(e.tag, p4.addr(), false);
        values.set(e.secondTag, uint32_t{p4.len()}, false);
      }
      return;
    case Kind::prefixMask:
      if (const auto* p = std::get_if<Kavel::Ip6Prefix>(&e.value)) {
        values.set(e.tag, p->addr(), false);
        values.set(e.secondTag, detail::ip6Mask(p->len()), false);
      } else {
        const auto& p4 = std::get<Kavel::IpPrefix>(e.value);
        values.set(e.tag, p4.addr(), false);
        values.set(e.secondTag, p4.mask(), false);
      }
      return;
  }
}

}  // namespace

namespace detail {

void treeApply(const Path& path, const std::vector<NuvValueEntry>& values, bool deletion, bool secret,
               std::size_t shared) {
  LastPath& last = lastPath();
  Node* node = &tree();
  if (!last.valid || last.shape != shapeChanges()) shared = 0;
  if (deletion) {
    if (path.empty()) {
      ++shapeChanges();
      last.valid = false;
      *node = Node();
      return;
    }
    // Down to the object's parent, from the nodes kept where the path shares
    // them. Dropping the object moves only its siblings: the nodes above it
    // stay where they are, and stay kept.
    const std::size_t parentDepth = path.size() - 1;
    shared = std::min({shared, parentDepth, last.nodes.size()});
    if (shared > 0) node = last.nodes[shared - 1];
    last.nodes.resize(parentDepth);
    for (std::size_t i = shared; i < parentDepth; ++i) {
      node = node->child(path[i]);
      if (!node) {
        last.nodes.resize(i);
        last.shape = shapeChanges();
        last.valid = true;
        return;
      }
      last.nodes[i] = node;
    }
    ++shapeChanges();
    if (node->children) node->children->erase(path.back());
    last.shape = shapeChanges();
    last.valid = true;
    return;
  }
  shared = std::min({shared, path.size(), last.nodes.size()});
  if (shared > 0) node = last.nodes[shared - 1];
  last.nodes.resize(path.size());
  for (std::size_t i = shared; i < path.size(); ++i) {
    node = &node->childIs(path[i]);
    last.nodes[i] = node;
  }
  last.shape = shapeChanges();
  last.valid = true;
  node->present = true;
  for (const NuvValueEntry& e : values) apply(node->values, e, secret);
}

}  // namespace detail

namespace {

void treeLines(const Node& node, Path& path, std::vector<std::string>& lines) {
  if (node.present) {
    detail::Text line;
    detail::appendPath(line, path);
    for (const Stored& value : node.values) {
      line += ' ';
      detail::appendTagged(line, value.tag(), value.datum(), value.secret());
    }
    lines.push_back(line.str());
  }
  if (!node.children) return;
  for (const auto& [element, child] : node.children->sorted()) {
    path.push_back(*element);
    treeLines(*child, path, lines);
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

void daemonTreeClear() {
  ++shapeChanges();
  tree() = Node();
}

void daemonReset() {
  transcript().clear();
  daemonTreeClear();
  detail::dgetReset();
  RibRouteMap::routeMapReset();
  AclApi::aclReset();
}

}  // namespace Rib
