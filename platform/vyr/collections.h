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
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <unordered_map>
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

  const V* find(const K& k) const {
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : &it->second;
  }
  V* find(const K& k) {
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : &it->second;
  }
  bool contains(const K& k) const { return map_.contains(k); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  bool insertOrAssign(const K& k, V v) {
    auto it = map_.lower_bound(k);
    if (it != map_.end() && !(k < it->first)) return detail::assignIfChanged(it->second, std::move(v));
    map_.emplace_hint(it, k, std::move(v));
    return true;
  }
  // The value is released after the map is consistent again, so its
  // destructor may look at the map.
  bool erase(const K& k) { return !map_.extract(k).empty(); }
  void clear() { Map().swap(map_); }

  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  const_iterator lowerBound(const K& k) const { return map_.lower_bound(k); }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(map_.size());
    for (const auto& [k, v] : map_) out.push_back(k);
    return out;
  }

 private:
  Map map_;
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
  void swap(HashMap& o) noexcept {
    list_.swap(o.list_);
    index_.swap(o.index_);
  }

  const V* find(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  V* find(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  bool contains(const K& k) const { return index_.contains(k); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

  bool insertOrAssign(const K& k, V v) {
    if (V* slot = find(k)) return detail::assignIfChanged(*slot, std::move(v));
    list_.emplace_back(k, std::move(v));
    index_.emplace(k, std::prev(list_.end()));
    return true;
  }
  bool erase(const K& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return false;
    List gone;
    gone.splice(gone.end(), list_, it->second);
    index_.erase(it);
    return true;  // `gone` releases the value with the map consistent
  }
  void clear() {
    index_.clear();
    List().swap(list_);
  }

  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(list_.size());
    for (const auto& [k, v] : list_) out.push_back(k);
    return out;
  }

 private:
  List list_;
  std::unordered_map<K, iterator> index_;
};

}  // namespace Vyr
