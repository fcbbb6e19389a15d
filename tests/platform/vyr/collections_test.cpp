/*
 * Checks the insertion-ordered hash map and the key-ordered tree map, first with shared typed
 * tests and then with tests of what differs between them. A long pseudo-random run compares each
 * with std::map, which catches faults that depend on the sequence of calls. The last tests store
 * counted pointers, to fix when a removed value is destroyed and how equal values are recognized.
 */
#include "vyr/collections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vyr/entity.h"

namespace {

using Keys = std::vector<std::string>;

// Flattens a map to "key=value" strings in its own walking order, so one comparison checks order
// and contents.
template <class M>
Keys walk(const M& m) {
  Keys out;
  for (const auto& [k, v] : m) out.push_back(k + "=" + std::to_string(v));
  return out;
}

template <class M>
class MapTest : public ::testing::Test {};
using Maps = ::testing::Types<Vyr::HashMap<std::string, int>, Vyr::RbTreeMap<std::string, int>>;
TYPED_TEST_SUITE(MapTest, Maps);

TYPED_TEST(MapTest, InsertAssignEraseReportWhatChanged) {
  TypeParam m;
  EXPECT_TRUE(m.empty());
  EXPECT_TRUE(m.insertOrAssign("a", 1));
  // The result tells whether the map changed, not whether the key was new: storing an equal value
  // gives false, a different one gives true.
  EXPECT_FALSE(m.insertOrAssign("a", 1));
  EXPECT_TRUE(m.insertOrAssign("a", 2));
  EXPECT_TRUE(m.contains("a"));
  EXPECT_FALSE(m.contains("b"));
  ASSERT_NE(m.find("a"), nullptr);
  EXPECT_EQ(*m.find("a"), 2);
  EXPECT_EQ(m.find("b"), nullptr);
  *m.find("a") = 5;
  // find returns a pointer to the stored value itself, so the 5 written through it is seen by the
  // const look-up.
  EXPECT_EQ(*std::as_const(m).find("a"), 5);
  EXPECT_FALSE(m.erase("b"));
  EXPECT_TRUE(m.erase("a"));
  EXPECT_FALSE(m.contains("a"));  // the entry found last is gone with it
  EXPECT_FALSE(m.erase("a"));
  EXPECT_EQ(m.size(), 0u);
  m.insertOrAssign("x", 1);
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.begin(), m.end());
}

TYPED_TEST(MapTest, EraseDuringWalkKeepsOtherEntries) {
  TypeParam m;
  for (const char* k : {"a", "c", "b", "d"}) m.insertOrAssign(k, 0);
  Keys seen;
  for (auto it = m.begin(); it != m.end();) {
    const std::string key = it->first;
    // The iterator moves on before the erase, so it never stands on the entry being removed.
    ++it;
    seen.push_back(key);
    m.erase(key);                  // the entry it stood on
    if (key == "a") m.erase("d");  // and one not reached yet, in either order
  }
  // Both maps visit "a" first, and "d" is last in either order. It is erased while the iterator
  // stands on "c" or "b", so exactly three keys are seen.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "d"), 0);
  EXPECT_TRUE(m.empty());
}

TEST(HashMapTest, WalksInInsertionOrderAndReplacingKeepsPosition) {
  Vyr::HashMap<std::string, int> m;
  for (const char* k : {"c", "a", "d", "b"}) m.insertOrAssign(k, 0);
  m.insertOrAssign("a", 7);
  // Erasing gives up the position, so "d" returns at the end. Replacing the value of "a" just
  // before left it second.
  m.erase("d");
  m.insertOrAssign("d", 1);  // back, now last
  EXPECT_EQ(walk(m), (Keys{"c=0", "a=7", "b=0", "d=1"}));
  EXPECT_EQ(m.keys(), (Keys{"c", "a", "b", "d"}));
}

TEST(HashMapTest, CopyIsIndependent) {
  Vyr::HashMap<std::string, int> m;
  m.insertOrAssign("a", 1);
  m.insertOrAssign("b", 2);
  Vyr::HashMap<std::string, int> copy = m;
  // Each side is changed after the copy, so storage shared in either direction would show in one
  // of the two walks.
  m.erase("a");
  copy.insertOrAssign("b", 3);
  EXPECT_EQ(walk(m), (Keys{"b=2"}));
  EXPECT_EQ(walk(copy), (Keys{"a=1", "b=3"}));
  EXPECT_TRUE(copy.erase("a"));
  m = copy;
  EXPECT_EQ(walk(m), (Keys{"b=3"}));
  Vyr::HashMap<std::string, int> moved = std::move(m);
  // Erasing by key from the moved-to map needs a working index, not just the entries.
  EXPECT_TRUE(moved.erase("b"));
}

TEST(RbTreeMapTest, WalksInKeyOrder) {
  Vyr::RbTreeMap<std::string, int> m;
  for (const char* k : {"c", "a", "d", "b"}) m.insertOrAssign(k, 0);
  m.insertOrAssign("a", 7);
  EXPECT_EQ(walk(m), (Keys{"a=7", "b=0", "c=0", "d=0"}));
  EXPECT_EQ(m.keys(), (Keys{"a", "b", "c", "d"}));
}

TEST(RbTreeMapTest, LowerBoundResumesAfterErasedKey) {
  Vyr::RbTreeMap<int, int> m;
  for (int k : {10, 20, 30}) m.insertOrAssign(k, k);
  EXPECT_EQ(m.lowerBound(20)->first, 20);
  // With 20 gone, the same look-up gives the next larger key, 30, so a walk can resume from a key
  // that no longer exists. Past the largest key it gives end().
  m.erase(20);
  EXPECT_EQ(m.lowerBound(20)->first, 30);
  EXPECT_EQ(m.lowerBound(5)->first, 10);
  EXPECT_EQ(m.lowerBound(31), m.end());
}

// Whatever the order of insertions, erasures and look-ups, every answer is
// that of a plain map: the ordered map answers from where its last look-up
// ended (at, before or after that entry, present or not), the hash map's
// index moves entries back when one before them goes, and grows.
template <class M>
void answersAsAPlainMap() {
  M m;
  std::map<int, int> model;
  // A fixed seed makes every run identical, so the step number in a failure message can be
  // reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // Takes the upper bits, since the low bits of such a generator repeat with short periods.
    return static_cast<int>((seed >> 16) % n);
  };
  int last = 0;
  for (int step = 0; step < 20000; ++step) {
    // Mostly keys beside the one used last, as callers ask; sometimes any.
    const int key = next(4) == 0 ? next(200) : std::clamp(last + next(5) - 2, 0, 199);
    last = key;
    switch (next(4)) {
      case 0:
        // This is true even for a key already present, because the step number differs from any
        // value stored earlier.
        EXPECT_TRUE(m.insertOrAssign(key, step)) << "insert " << key << " at step " << step;
        model[key] = step;
        break;
      case 1:
        EXPECT_EQ(m.erase(key), model.erase(key) == 1) << "erase " << key << " at step " << step;
        break;
      default: {
        const auto it = model.find(key);
        const int* found = m.find(key);
        ASSERT_EQ(found != nullptr, it != model.end()) << "find " << key << " at step " << step;
        if (found) {
          EXPECT_EQ(*found, it->second) << step;
        }
      }
    }
    ASSERT_EQ(m.size(), model.size()) << step;
  }
  // The hash map walks in insertion order, so its entries are sorted before they are compared with
  // the model's.
  std::vector<std::pair<int, int>> entries(m.begin(), m.end());
  std::sort(entries.begin(), entries.end());
  const std::vector<std::pair<int, int>> expected(model.begin(), model.end());
  EXPECT_EQ(entries, expected);
}

TEST(RbTreeMapTest, AnswersAsAPlainMap) { answersAsAPlainMap<Vyr::RbTreeMap<int, int>>(); }
TEST(HashMapTest, AnswersAsAPlainMap) { answersAsAPlainMap<Vyr::HashMap<int, int>>(); }

// A value destroyed by erase may look at the map it was in.
struct Probe : Vyr::PtrInterface {
  Vyr::HashMap<int, Vyr::Ptr<Probe>>* home = nullptr;
  std::size_t* seenSize = nullptr;
  // Records the map's size as seen during destruction, plus 100 if key 1 can still be found. Both
  // pointers must be set before the object dies.
  ~Probe() override { *seenSize = home->size() + (home->contains(1) ? 100 : 0); }
};

TEST(HashMapTest, ValueIsReleasedAfterTheMapIsConsistent) {
  Vyr::HashMap<int, Vyr::Ptr<Probe>> m;
  std::size_t seen = 99;
  auto p = Vyr::make<Probe>();
  p->home = &m;
  p->seenSize = &seen;
  m.insertOrAssign(1, p);
  m.insertOrAssign(2, nullptr);
  // Leaves the map holding the only reference, so the erase below is what destroys the object.
  p = nullptr;
  EXPECT_TRUE(m.erase(1));
  // Key 2 remains, so the size is 1. A result of 2 or more would mean the value was destroyed
  // while the map still counted or found it, and 99 that it was not destroyed at all.
  EXPECT_EQ(seen, 1u);
}

TEST(HashMapTest, PtrValuesCompareByIdentity) {
  Vyr::HashMap<int, Vyr::Ptr<Probe>> m;
  std::size_t seen = 0;
  // Declared after the map and seen, so these are destroyed before them; their destructor reads
  // one and writes the other.
  auto p = Vyr::make<Probe>(), q = Vyr::make<Probe>();
  for (auto* x : {&p, &q}) {
    (*x)->home = &m;
    (*x)->seenSize = &seen;
  }
  EXPECT_TRUE(m.insertOrAssign(1, p));
  EXPECT_FALSE(m.insertOrAssign(1, p));
  // The two objects have the same contents, yet storing q counts as a change, because pointers
  // compare by the object they point to.
  EXPECT_TRUE(m.insertOrAssign(1, q));
  // Drops the map's reference to q while the map is intact. Otherwise q would die inside the map's
  // own destruction, after seen is gone.
  m.clear();
}

}  // namespace
