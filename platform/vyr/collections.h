// Keyed collections of the framework.
//
// RbTreeMap walks in key order (K's <); HashMap walks in insertion order, so
// every walk is deterministic. In both, replacing a value keeps the entry where
// it is, and erasing an entry leaves iterators to every other entry valid, so a
// walk may erase the entry it stands on once it has stepped past it.
// RbTreeMap::lowerBound(k) resumes a walk at k, or after it if k was erased.
//
// insertOrAssign(k, v) is true when it inserted or changed the stored value
// (by ==); erase(k) is true when k was there.
//
// A map that never held an entry is one pointer: its entries and index are
// made with the first insertion (models have many collections, most of them
// empty in every entity), and kept until clear(). A HashMap's index holds
// positions in its list, not copies of the keys. Both remember the entry
// they found or inserted last and compare a key with it before they look it
// up (callers ask for one key several times in a row); an RbTreeMap also
// answers from there for a key just before or after that entry, present or
// not, without a walk of its tree.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Vyr {

namespace detail {
// Stores v in `slot` unless it holds an equal value; true when it changed.
template <class V>
bool assignIfChanged(V& slot, V v) {
  if constexpr (std::equality_comparable<V>)
    if (slot == v) return false;
  slot = std::move(v);
  return true;
}
}  // namespace detail

template <class K, class V>
class RbTreeMap {
  using Map = std::map<K, V>;

 public:
  using value_type = typename Map::value_type;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  RbTreeMap() = default;
  RbTreeMap(const RbTreeMap& o) : body_(o.body_ ? std::make_unique<Body>(o.body_->map) : nullptr) {}
  RbTreeMap& operator=(const RbTreeMap& o) {
    if (this != &o) {
      RbTreeMap copy(o);
      body_.swap(copy.body_);
    }
    return *this;
  }
  RbTreeMap(RbTreeMap&&) noexcept = default;
  RbTreeMap& operator=(RbTreeMap&&) noexcept = default;

  const V* find(const K& k) const { return body_ ? body_->find(k) : nullptr; }
  V* find(const K& k) { return body_ ? body_->find(k) : nullptr; }
  bool contains(const K& k) const { return find(k) != nullptr; }
  std::size_t size() const { return body_ ? body_->map.size() : 0; }
  bool empty() const { return !body_ || body_->map.empty(); }

  bool insertOrAssign(const K& k, V v) {
    if (!body_) body_ = std::make_unique<Body>();
    Body& b = *body_;
    const auto [it, found] = b.near(k);
    if (found) return detail::assignIfChanged(it->second, std::move(v));
    b.at = b.map.emplace_hint(it, k, std::move(v));
    return true;
  }
  // The value is released after the map is consistent again, so its
  // destructor may look at the map.
  bool erase(const K& k) {
    if (!body_) return false;
    Body& b = *body_;
    const auto [it, found] = b.near(k);
    if (!found) return false;
    b.at = std::next(it);
    const auto gone = b.map.extract(it);
    return true;
  }
  void clear() { const std::unique_ptr<Body> gone = std::move(body_); }

  iterator begin() { return entries().begin(); }
  iterator end() { return entries().end(); }
  const_iterator begin() const { return entries().begin(); }
  const_iterator end() const { return entries().end(); }
  const_iterator lowerBound(const K& k) const { return entries().lower_bound(k); }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(size());
    for (const auto& [k, v] : *this) out.push_back(k);
    return out;
  }

 private:
  // The entries and where the last look-up ended: callers ask for the same
  // key several times in a row (a VRF's inputs by its name, say, also before
  // the VRF has them), and comparing it with that entry and its neighbour
  // costs less than a walk of the tree.
  struct Body {
    Body() = default;
    explicit Body(const Map& m) : map(m) {}

    struct Position {
      iterator it;  // the first entry not before the key
      bool found;   // it holds the key
    };
    // The key's position, from `at` when the key is there or beside it, else
    // by a walk; kept in `at`. Any valid iterator serves, the end as well:
    // the answer is read from the entries beside it as they are now.
    Position near(const K& k) {
      iterator it = at;
      if (it != map.end()) {
        if (same(it->first, k)) return {it, true};
        if (it->first < k) {
          ++it;
          if (it == map.end() || k < it->first) return {at = it, false};
          if (same(it->first, k)) return {at = it, true};
          return walk(k);
        }
      }
      if (it == map.begin()) return {at = it, false};
      const iterator before = std::prev(it);
      if (before->first < k) return {at = it, false};
      if (same(before->first, k)) return {at = before, true};
      return walk(k);
    }
    Position walk(const K& k) {
      at = map.lower_bound(k);
      return {at, at != map.end() && !(k < at->first)};
    }
    V* find(const K& k) {
      const Position p = near(k);
      return p.found ? &p.it->second : nullptr;
    }
    static bool same(const K& a, const K& b) {
      if constexpr (std::equality_comparable<K>)
        return a == b;
      else
        return !(a < b) && !(b < a);
    }

    Map map;
    iterator at = map.end();
  };

  // The entries, or one empty map shared by all that have none.
  Map& entries() const { return body_ ? body_->map : none(); }
  static Map& none() {
    static Map empty;
    return empty;
  }

  std::unique_ptr<Body> body_;
};

template <class K, class V>
class HashMap {
  using List = std::list<std::pair<const K, V>>;

 public:
  using value_type = typename List::value_type;
  using iterator = typename List::iterator;
  using const_iterator = typename List::const_iterator;

  HashMap() = default;
  // The index points into the list, so a copy rebuilds it.
  HashMap(const HashMap& o) {
    for (const auto& [k, v] : o) insertOrAssign(k, v);
  }
  HashMap& operator=(const HashMap& o) {
    if (this != &o) {
      HashMap copy(o);
      swap(copy);
    }
    return *this;
  }
  HashMap(HashMap&&) noexcept = default;
  HashMap& operator=(HashMap&&) noexcept = default;
  void swap(HashMap& o) noexcept { body_.swap(o.body_); }

  const V* find(const K& k) const {
    const iterator* at = position(k);
    return at ? &(*at)->second : nullptr;
  }
  V* find(const K& k) {
    const iterator* at = position(k);
    return at ? &(*at)->second : nullptr;
  }
  bool contains(const K& k) const { return position(k) != nullptr; }
  std::size_t size() const { return body_ ? body_->list.size() : 0; }
  bool empty() const { return !body_ || body_->list.empty(); }

  bool insertOrAssign(const K& k, V v) {
    if (!body_) body_ = std::make_unique<Body>();
    Body& b = *body_;
    if (b.last != b.list.end() && b.last->first == k)
      return detail::assignIfChanged(b.last->second, std::move(v));
    const std::size_t h = std::hash<K>{}(k);
    if (const Slot* slot = b.lookup(k, h)) {
      b.last = slot->at;
      return detail::assignIfChanged(b.last->second, std::move(v));
    }
    b.roomForOne();  // first: a failed allocation leaves the map as it was
    b.list.emplace_back(k, std::move(v));
    b.last = std::prev(b.list.end());
    b.put(h, b.last);
    return true;
  }
  bool erase(const K& k) {
    if (!body_) return false;
    Body& b = *body_;
    Slot* slot = b.lookup(k, std::hash<K>{}(k));
    if (!slot) return false;
    const iterator at = slot->at;
    b.remove(static_cast<std::size_t>(slot - b.slots.data()));
    if (b.last == at) b.last = b.list.end();
    List gone;
    gone.splice(gone.end(), b.list, at);
    return true;  // `gone` releases the value with the map consistent
  }
  void clear() { const std::unique_ptr<Body> gone = std::move(body_); }

  iterator begin() { return entries().begin(); }
  iterator end() { return entries().end(); }
  const_iterator begin() const { return entries().begin(); }
  const_iterator end() const { return entries().end(); }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(size());
    for (const auto& [k, v] : *this) out.push_back(k);
    return out;
  }

 private:
  // The index: open addressing with linear probing, one slot per entry with
  // its key's hash (the hasher is not noexcept, and growing needs no hasher)
  // and its position in the list; a free slot holds the list's end. No
  // allocation per entry, and a look-up reads one slot before the entry.
  struct Slot {
    std::size_t hash;
    iterator at;
  };
  // The entries, their index, and the entry found or inserted last, which a
  // key is compared with first (as in RbTreeMap).
  struct Body {
    List list;
    std::vector<Slot> slots;  // a power of two in size, at most three quarters used
    unsigned shift = 0;       // 64 less the log of the size
    iterator last = list.end();

    // Where a hash starts looking: its product with 2^64 / phi, whose top
    // bits spread keys whose hashes differ in their high bits only.
    std::size_t home(std::size_t h) const { return (h * 0x9e3779b97f4a7c15ull) >> shift; }
    std::size_t next(std::size_t i) const { return (i + 1) & (slots.size() - 1); }
    bool vacant(std::size_t i) const { return slots[i].at == list.end(); }

    Slot* lookup(const K& k, std::size_t h) {
      if (slots.empty()) return nullptr;
      for (std::size_t i = home(h); !vacant(i); i = next(i))
        if (slots[i].hash == h && slots[i].at->first == k) return &slots[i];
      return nullptr;
    }
    // Room in the index for one entry more.
    void roomForOne() {
      if ((list.size() + 1) * 4 > slots.size() * 3) grow();
    }
    void put(std::size_t h, iterator at) {
      std::size_t i = home(h);
      while (!vacant(i)) i = next(i);
      slots[i] = {h, at};
    }
    void grow() {
      const std::size_t size = slots.empty() ? 2 : 2 * slots.size();
      std::vector<Slot> old(size, Slot{0, list.end()});
      old.swap(slots);
      shift = 64 - static_cast<unsigned>(std::countr_zero(size));
      for (const Slot& slot : old)
        if (slot.at != list.end()) put(slot.hash, slot.at);
    }
    // Frees slot i, moving back the entries after it that would no longer be
    // found past the gap.
    void remove(std::size_t i) {
      std::size_t hole = i;
      for (std::size_t j = next(i); !vacant(j); j = next(j)) {
        const std::size_t start = home(slots[j].hash);
        const bool stays = hole <= j ? hole < start && start <= j : hole < start || start <= j;
        if (!stays) {
          slots[hole] = slots[j];
          hole = j;
        }
      }
      slots[hole].at = list.end();
    }
  };

  const iterator* position(const K& k) const {
    if (!body_) return nullptr;
    Body& b = *body_;
    if (b.last != b.list.end() && b.last->first == k) return &b.last;
    const Slot* slot = b.lookup(k, std::hash<K>{}(k));
    if (!slot) return nullptr;
    b.last = slot->at;
    return &b.last;
  }
  // The entries, or one empty list shared by all that have none.
  List& entries() const { return body_ ? body_->list : none(); }
  static List& none() {
    static List empty;
    return empty;
  }

  std::unique_ptr<Body> body_;
};

}  // namespace Vyr
