/*
 * Checks a named directory of entities through two observers that write to one shared log. A
 * change to one name runs two walks over the observers, first the pointer callbacks and then the
 * reference callbacks, so the log order shows both registration order and walk order. The tests
 * also follow the parent link of stored entities, the process-wide change hook, and making members
 * by type name through reflection.
 */
#include "vyr/dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vyr/exception.h"
#include "vyr/reflect.h"

namespace {

using Log = std::vector<std::string>;
using Vyr::Ptr;

class DirRecorder : public Vyr::Dir::Notifiee {
 public:
  DirRecorder(std::string tag, Log* log, Ptr<Vyr::Dir> dir) : tag_(std::move(tag)), log_(log) {
    notifierIs(dir);
  }
  void onEntityPtr(const Vyr::Name& n) override {
    // Looks the name up again inside the callback, so the log shows what the directory already
    // holds: "=e1" after a set, " gone" after a removal.
    const auto e = notifier()->entry(n);
    log_->push_back(tag_ + ":ptr " + n + (e ? "=" + e->name() : " gone"));
    // Must stay last: the action may drop the references to this recorder.
    if (onPtrDo) onPtrDo();
  }
  void onEntityRef(const Vyr::Name& n) override { log_->push_back(tag_ + ":ref " + n); }
  void onEntityPtrvyrImmediate() override { log_->push_back(tag_ + ":ptr*"); }
  void onEntityRefvyrImmediate() override { log_->push_back(tag_ + ":ref*"); }

  std::function<void()> onPtrDo;

 private:
  std::string tag_;
  Log* log_;
};

class DirTest : public ::testing::Test {
 protected:
  // Declaration order matters: both recorders need dir and log, and a registers before b, so a
  // comes first in the expected logs.
  Ptr<Vyr::Dir> dir = Vyr::make<Vyr::Dir>("status");
  Log log;
  Ptr<DirRecorder> a = Vyr::make<DirRecorder>("a", &log, dir);
  Ptr<DirRecorder> b = Vyr::make<DirRecorder>("b", &log, dir);
};

TEST_F(DirTest, AbsentNameGivesNull) {
  EXPECT_EQ(dir->entry("red"), nullptr);
  EXPECT_EQ(dir->entityRef("red"), nullptr);
  // Removing an absent name, storing null under it and clearing an empty directory change nothing,
  // so no callback runs.
  dir->entityPtrDel("red");
  dir->entityPtrIs("red", nullptr);
  dir->entityPtrDelAll();
  EXPECT_TRUE(log.empty());
}

TEST_F(DirTest, SetReplaceRemoveTellObserversAndKeepParents) {
  auto e1 = Vyr::make<Vyr::Entity>("e1"), e2 = Vyr::make<Vyr::Entity>("e2");
  dir->entityPtrIs("red", e1);
  EXPECT_EQ(dir->entry("red"), e1);
  EXPECT_EQ(dir->entityRef("red"), e1);
  EXPECT_EQ(e1->parent(), dir.ptr());
  EXPECT_EQ(e1->parentAttr(), "entry");
  EXPECT_EQ(log, (Log{"a:ptr red=e1", "b:ptr red=e1", "a:ref red", "b:ref red"}));

  log.clear();
  dir->entityPtrIs("red", e1);  // the same pointer: nothing
  EXPECT_TRUE(log.empty());

  // A replacement detaches e1 and attaches e2, yet is logged as one change: "red=e2", with no
  // "gone" before it.
  dir->entityPtrIs("red", e2);
  EXPECT_EQ(e1->parent(), nullptr);
  EXPECT_EQ(e2->parent(), dir.ptr());
  dir->entityPtrIs("red", nullptr);
  EXPECT_EQ(e2->parent(), nullptr);
  EXPECT_EQ(dir->entry("red"), nullptr);
  EXPECT_EQ(log, (Log{"a:ptr red=e2", "b:ptr red=e2", "a:ref red", "b:ref red",  //
                      "a:ptr red gone", "b:ptr red gone", "a:ref red", "b:ref red"}));
}

TEST_F(DirTest, DirDroppedByItsObserversMidChangeLivesThroughBothWalks) {
  // A raw pointer, because a counted one would keep the directory alive and defeat the test.
  Vyr::Dir* d = dir.ptr();
  dir = nullptr;  // only its observers hold it now
  a->onPtrDo = [&] {
    b = nullptr;
    a = nullptr;
  };
  d->entityPtrIs("red", Vyr::make<Vyr::Entity>("e1"));
  // b left before its turn, and the reference walk that follows finds no observers, so one line is
  // all that is logged.
  EXPECT_EQ(log, (Log{"a:ptr red=e1"}));
}

TEST_F(DirTest, NamesInInsertionOrderAndDelAll) {
  auto e = Vyr::make<Vyr::Entity>("e");
  for (const char* n : {"c", "a", "b"}) dir->entityPtrIs(n, Vyr::make<Vyr::Entity>(n));
  dir->entityPtrIs("z", e);
  // Replacing "a" keeps its second place; only a new name goes to the end.
  dir->entityPtrIs("a", Vyr::make<Vyr::Entity>("a2"));
  EXPECT_EQ(dir->names(), (std::vector<Vyr::Name>{"c", "a", "b", "z"}));

  log.clear();
  std::vector<std::string> changes;
  Vyr::changeHookIs([&](const Vyr::Change& c) { changes.push_back(c.key + (c.erased ? " erased" : "")); });
  dir->entityPtrDelAll();
  // The hook captures the local vector by reference, so it has to be removed before the test
  // returns.
  Vyr::changeHookIs(nullptr);
  EXPECT_EQ(dir->size(), 0u);
  EXPECT_EQ(e->parent(), nullptr);
  // Clearing gives each observer one callback per walk, whereas the hook hears of each erased name
  // in insertion order.
  EXPECT_EQ(log, (Log{"a:ptr*", "b:ptr*", "a:ref*", "b:ref*"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"c erased", "a erased", "b erased", "z erased"}));
}

TEST_F(DirTest, NotifierIsNarrowsToDir) {
  Ptr<const Vyr::PtrInterface> plain = Vyr::make<Vyr::Entity>("plain");
  // An entity that is not a Dir leaves the recorder with no notifier and unregisters it; the
  // remaining count of 1 is b.
  a->notifierIs(plain);
  EXPECT_EQ(a->notifier(), nullptr);
  EXPECT_EQ(dir->notifieeCount(), 1u);
  a->notifierIs(dir);
  EXPECT_EQ(a->notifier(), dir);
}

TEST_F(DirTest, ReflectionMakesAndInsertsMembers) {
  const Vyr::TypeInfo* info = Vyr::typeRegistry().type("Vyr::Dir");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(dir->typeInfo(), info);
  const Vyr::AttrInfo* entry = info->attr("entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->kind, Vyr::AttrKind::EntityColl);

  // Members of a directory of directories are made by their type's name.
  auto dirs = Vyr::make<Vyr::Dir>("dirs", "Vyr::Dir");
  // Making and attaching are separate steps: the member stays outside the directory until
  // insertMember.
  Ptr<Vyr::Entity> member = entry->newMember(*dirs, "sub");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->fwkType(), "Vyr::Dir");
  EXPECT_EQ(member->name(), "sub");
  EXPECT_EQ(dirs->size(), 0u);  // not attached by newMember
  entry->insertMember(*dirs, member);
  EXPECT_EQ(entry->keys(*dirs), (std::vector<std::string>{"sub"}));
  EXPECT_EQ(entry->member(*dirs, "sub"), member);
  EXPECT_EQ(entry->member(*dirs, "none"), nullptr);
  EXPECT_THROW(entry->insertMember(*dirs, nullptr), Vyr::RangeException);
  entry->erase(*dirs, "sub");
  EXPECT_EQ(dirs->size(), 0u);

  EXPECT_EQ(entry->newMember(*dir, "x"), nullptr);  // no member type
  EXPECT_EQ(Vyr::typeRegistry().create("Vyr::Dir", "made")->name(), "made");
}

}  // namespace
