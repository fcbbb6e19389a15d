/*
 * Tests how an entity stores a value, reports it to the change hook and then calls its observers.
 * Widget is the observed entity, and the recorders append each callback to a log whose order is
 * compared with the expected one. A walk works from a snapshot in registration order and asks
 * again before each call whether the observer is still registered, so many tests change
 * registrations from inside a callback. Observers hold a counted reference to their notifier,
 * which decides when a widget dies. Later tests count visited registrations to show that a walk
 * looks only at classes that override the callback.
 */
#include "vyr/entity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vyr/collections.h"
#include "vyr/dir.h"
#include "vyr/reflect.h"

namespace {

using Vyr::Ptr;

// Written the way the model generator writes an entity: two attributes and a
// keyed collection, each setter a no-op on an equal value, then store, report,
// notify the observers that have the callback.
class Widget : public Vyr::Entity {
 public:
  // These ids fix the slot positions in vyrCallbacksOf, so the two must change together.
  enum : Vyr::AttributeId { colourAttrId = 1, sizeAttrId = 2, partAttrId = 3 };

  class NotifieeConst : public Vyr::NotifieeBase {
   public:
    virtual void onColour() {}
    virtual void onSize() {}
    virtual void onPart(const std::string&) {}
    virtual void onPartvyrImmediate() {}
    // D is the concrete observer class; comparing it with NotifieeConst tells which callbacks it
    // overrides.
    template <class D>
    static const Vyr::CallbackSet& vyrCallbacksOf() {
      // Each attribute id takes two slots, the first for its own callback and the second for the
      // whole-collection one. Id 1 has slots 2 and 3, so onColour is at 2; id 3 has slots 6 and 7,
      // for onPart and onPartvyrImmediate. The leading pair belongs to id 0, which no attribute
      // uses. Being a function static, the set exists once per D and its address stays valid.
      static const Vyr::CallbackSet set{
          false,
          false,
          VYR_HAS_CALLBACK(D, NotifieeConst, onColour),
          false,
          VYR_HAS_CALLBACK(D, NotifieeConst, onSize),
          false,
          VYR_HAS_CALLBACK(D, NotifieeConst, onPart),
          VYR_HAS_CALLBACK(D, NotifieeConst, onPartvyrImmediate),
      };
      return set;
    }
    // The downcast holds because notifierIs below binds nothing but a Widget or null.
    Ptr<const Widget> notifier() const { return static_cast<const Widget*>(notifierEntity()); }
    virtual void notifierIs(const Ptr<const Vyr::PtrInterface>& notifier) {
      // The cast yields null for an entity of another type, so binding to one leaves the observer
      // without a notifier.
      notifierBaseIs(Vyr::ptr_cast<const Widget>(notifier));
    }
  };

  using Entity::Entity;

  const std::string& colour() const { return colour_; }
  void colourIs(const std::string& colour) {
    if (colour == colour_) return;
    // Stored before the report and the walk, so that the hook and the callbacks read the new
    // value.
    colour_ = colour;
    // The check avoids building the Change and its strings when no hook is set.
    if (Vyr::changesWatched()) Vyr::reportChange({this, "colour", {}, false, colour});
    notify<NotifieeConst>(colourAttrId, Vyr::callbackOf(colourAttrId),
                          [](NotifieeConst& n) { n.onColour(); });
  }
  unsigned size() const { return size_; }
  void sizeIs(unsigned size) {
    if (size == size_) return;
    size_ = size;
    if (Vyr::changesWatched()) Vyr::reportChange({this, "size", {}, false, std::to_string(size)});
    notify<NotifieeConst>(sizeAttrId, Vyr::callbackOf(sizeAttrId), [](NotifieeConst& n) { n.onSize(); });
  }
  void partIs(const std::string& key, int value) {
    // insertOrAssign returns false when the key already holds an equal value: "x" set to 1 twice
    // notifies once.
    if (!part_.insertOrAssign(key, value)) return;
    notify<NotifieeConst>(partAttrId, Vyr::callbackOf(partAttrId),
                          [&key](NotifieeConst& n) { n.onPart(key); });
  }
  void partDel(const std::string& key) {
    // An absent key ends here without a callback.
    if (!part_.erase(key)) return;
    notify<NotifieeConst>(partAttrId, Vyr::callbackOf(partAttrId),
                          [&key](NotifieeConst& n) { n.onPart(key); });
  }
  void partDelAll() {
    // Observers get one callback for the whole collection instead of one per key, and get it even
    // if the map was already empty.
    part_.clear();
    notify<NotifieeConst>(partAttrId, Vyr::wholeCallbackOf(partAttrId),
                          [](NotifieeConst& n) { n.onPartvyrImmediate(); });
  }
  const Vyr::HashMap<std::string, int>& part() const { return part_; }

  ~Widget() override { ++destroyed; }
  // Counts across all tests in the process, so a test compares it with a value saved beforehand.
  static inline int destroyed = 0;

 private:
  std::string colour_;
  unsigned size_ = 0;
  Vyr::HashMap<std::string, int> part_;
};

// Records every callback as "<tag>:<event>" in a shared log.
class Recorder : public Widget::NotifieeConst {
 public:
  // The log is held as a raw pointer and must outlive the recorder.
  Recorder(std::string tag, std::vector<std::string>* log, Ptr<Widget> w = nullptr)
      : tag_(std::move(tag)), log_(log) {
    if (w) notifierIs(w);
  }
  void onColour() override {
    // Logged before the action runs, because the action may throw or drop this recorder.
    record("colour");
    if (onColourDo) onColourDo();
  }
  void onSize() override {
    record("size");
    if (onSizeDo) onSizeDo();
  }
  void onPart(const std::string& key) override { record("part " + key); }
  void onPartvyrImmediate() override { record("part*"); }
  // Receives the attribute id of the callback that threw, so a throw from onColour is logged as
  // "exception 1".
  void onNotificationException(Vyr::AttributeId id) override { record("exception " + std::to_string(id)); }
  void onZeroReferences() override { record("zero"); }
  bool deliversWhileZombie() const override { return delivers; }

  std::function<void()> onColourDo;
  std::function<void()> onSizeDo;
  bool delivers = false;

 private:
  void record(const std::string& what) { log_->push_back(tag_ + ":" + what); }
  std::string tag_;
  std::vector<std::string>* log_;
};

class EntityTest : public ::testing::Test {
 protected:
  // Binds to the fixture's widget unless another is given. The caller has to keep the result,
  // since the entity does not own its observers.
  Ptr<Recorder> recorder(const std::string& tag, Ptr<Widget> w = nullptr) {
    return Vyr::make<Recorder>(tag, &log, w ? w : widget);
  }
  Ptr<Widget> widget = Vyr::make<Widget>("w1");
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EntityTest, SetterTellsOnlyOnChange) {
  auto a = recorder("a");
  widget->colourIs("red");
  widget->colourIs("red");
  widget->sizeIs(0);  // the value it already holds
  widget->sizeIs(3);
  EXPECT_EQ(log, (Log{"a:colour", "a:size"}));
}

TEST_F(EntityTest, ObserversAreToldInRegistrationOrder) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c");
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour", "b:colour", "c:colour"}));
}

TEST_F(EntityTest, WalkUsesSnapshotAndSkipsDroppedObservers) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c");
  Ptr<Recorder> late;
  a->onColourDo = [&] {
    // b is in the snapshot but no longer registered when its turn comes, so it is skipped; late
    // registers after the snapshot was taken and is first told in the next walk.
    b->isRegisteredNotifieeIs(false);
    late = recorder("late");
  };
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour", "c:colour"}));

  log.clear();
  a->onColourDo = nullptr;
  widget->colourIs("blue");
  EXPECT_EQ(log, (Log{"a:colour", "c:colour", "late:colour"}));
}

TEST_F(EntityTest, ObserverDestroyedOrReregisteredMidWalkIsSkipped) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c");
  a->onColourDo = [&] {
    b = nullptr;                       // destroyed: deregisters itself
    c->isRegisteredNotifieeIs(false);  // dropped and registered again:
    // Registering again counts as a new registration, so the c in the snapshot is not told even
    // though c is registered when its turn comes.
    c->isRegisteredNotifieeIs(true);   // now behind the snapshot
  };
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour"}));
  // The two left are a and the re-registered c.
  EXPECT_EQ(widget->notifieeCount(), 2u);
}

TEST_F(EntityTest, ObserverDroppingItselfFinishesItsCallback) {
  auto a = recorder("a"), b = recorder("b");
  // The walk has to hold a reference to a here, otherwise a and the running function object would
  // be destroyed in the middle of the callback.
  a->onColourDo = [&] { a = nullptr; };  // last outside reference goes
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour", "b:colour"}));
  EXPECT_EQ(widget->notifieeCount(), 1u);
}

TEST_F(EntityTest, NotifierDroppedByItsObserversMidWalkLivesUntilTheWalkEnds) {
  auto a = recorder("a"), b = recorder("b");
  Widget* w = widget.ptr();
  widget = nullptr;  // only its observers hold it now
  const int before = Widget::destroyed;
  // Dropping b and then a releases the last two references to the widget from inside its own walk.
  // It may die only after colourIs has finished, and the count is therefore read after the call
  // returns.
  a->onColourDo = [&] {
    b = nullptr;
    a = nullptr;
  };
  w->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour"}));
  EXPECT_EQ(Widget::destroyed, before + 1);
}

TEST_F(EntityTest, ExceptionGoesToThatObserverAndWalkGoesOn) {
  auto a = recorder("a"), b = recorder("b");
  a->onColourDo = [] { throw std::runtime_error("boom"); };
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour", "a:exception 1", "b:colour"}));
  // The exception neither reaches the setter's caller nor undoes the stored value.
  EXPECT_EQ(widget->colour(), "red");
}

TEST_F(EntityTest, ZombieObserverIsSilentUnlessItDeliversWhileZombie) {
  auto a = recorder("a"), b = recorder("b");
  // A zombie stays registered; the walk passes over it unless deliversWhileZombie returns true, as
  // it does for b.
  a->vyrDoZombieReactors(true);
  b->vyrDoZombieReactors(true);
  b->delivers = true;
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"b:colour"}));

  log.clear();
  a->vyrDoZombieReactors(false);
  widget->colourIs("blue");
  EXPECT_EQ(log, (Log{"a:colour", "b:colour"}));
}

TEST_F(EntityTest, NotifierIsRebinds) {
  auto other = Vyr::make<Widget>("w2");
  auto a = recorder("a"), b = recorder("b");

  // Dropping and registering again would put a behind b, and the log below would read b, a.
  a->notifierIs(widget);  // same entity: stays where it is in the order
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour", "b:colour"}));

  log.clear();
  // Moving to another entity takes a off the first one's list, so each widget then tells one
  // observer.
  a->notifierIs(other);
  EXPECT_EQ(a->notifier(), other);
  EXPECT_EQ(widget->notifieeCount(), 1u);
  EXPECT_EQ(other->notifieeCount(), 1u);
  widget->colourIs("blue");
  other->colourIs("blue");
  EXPECT_EQ(log, (Log{"b:colour", "a:colour"}));

  // The directory is an entity but not a Widget, so the cast gives null and a ends up unbound and
  // unregistered.
  a->notifierIs(Vyr::make<Vyr::Dir>("not a widget"));
  EXPECT_EQ(a->notifier(), nullptr);
  EXPECT_FALSE(a->isRegisteredNotifiee());
  EXPECT_EQ(other->notifieeCount(), 0u);
}

TEST_F(EntityTest, NotificationsOffAndOnRestoreRegistration) {
  auto a = recorder("a"), b = recorder("b");
  // Unregistered by hand first, to show that turning notifications on restores the earlier state
  // and does not simply register.
  b->isRegisteredNotifieeIs(false);

  a->hasNotificationActiveIs(false);
  b->hasNotificationActiveIs(false);
  EXPECT_EQ(widget->notifieeCount(), 0u);
  widget->colourIs("red");
  EXPECT_TRUE(log.empty());

  a->hasNotificationActiveIs(true);
  b->hasNotificationActiveIs(true);
  EXPECT_TRUE(a->isRegisteredNotifiee());
  EXPECT_FALSE(b->isRegisteredNotifiee());  // was not registered when turned off
  widget->colourIs("blue");
  EXPECT_EQ(log, (Log{"a:colour"}));
}

TEST_F(EntityTest, RebindWhileOffRegistersWithNewNotifierWhenOn) {
  auto other = Vyr::make<Widget>("w2");
  auto a = recorder("a");
  a->hasNotificationActiveIs(false);
  // The new notifier is remembered while notifications are off, but registration with it waits
  // until they are turned on.
  a->notifierIs(other);
  EXPECT_EQ(other->notifieeCount(), 0u);
  a->hasNotificationActiveIs(true);
  EXPECT_EQ(widget->notifieeCount(), 0u);
  EXPECT_EQ(other->notifieeCount(), 1u);
}

TEST_F(EntityTest, ZeroReferencesTellsObserversAndLastReleaseDestroys) {
  auto a = recorder("a"), b = recorder("b");
  // This only runs the callbacks; the references themselves are unchanged, and the widget lives on
  // until its holders let go.
  widget->zeroReferencesIs(true);
  EXPECT_EQ(log, (Log{"a:zero", "b:zero"}));

  // Observers hold their notifier: the entity goes with the last of them.
  const int before = Widget::destroyed;
  // The count goes from three holders to a and b, then to b alone, and the release by b destroys
  // the widget.
  widget = nullptr;
  a = nullptr;
  EXPECT_EQ(Widget::destroyed, before);
  b = nullptr;
  EXPECT_EQ(Widget::destroyed, before + 1);
}

TEST_F(EntityTest, ObserverNotHeldByPtrIsNotReleasedByTheWalk) {
  // On the stack, with a count of 0. If the walk took and dropped a counted reference as it does
  // for shared observers, the count would return to 0 and delete an object that was not made with
  // new.
  Recorder plain("plain", &log, widget);
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"plain:colour"}));
  EXPECT_EQ(plain.references(), 0);
}

TEST_F(EntityTest, KeyedCollectionCallbacks) {
  auto a = recorder("a");
  widget->partIs("x", 1);
  widget->partIs("x", 1);
  widget->partIs("y", 2);
  widget->partIs("x", 3);
  widget->partDel("z");
  widget->partDel("y");
  widget->partDelAll();
  // Seven calls give five lines: setting "x" to 1 again and deleting the absent "z" are silent.
  EXPECT_EQ(log, (Log{"a:part x", "a:part y", "a:part x", "a:part y", "a:part*"}));
}

TEST_F(EntityTest, ChangeHookSeesStoredValueBeforeObservers) {
  auto a = recorder("a");
  std::vector<std::string> seen;
  Vyr::changeHookIs([&](const Vyr::Change& c) {
    // The size of the log at this moment shows the order: 0 means that no observer has been told
    // yet.
    seen.push_back(c.entity->name() + " " + c.attr + "=" + c.value + " observers told " +
                   std::to_string(log.size()));
  });
  EXPECT_TRUE(Vyr::changesWatched());
  widget->sizeIs(7);
  widget->sizeIs(7);
  // Removes the hook before the locals it captures go away, and shows that the later change to 8
  // is not seen.
  Vyr::changeHookIs(nullptr);
  EXPECT_FALSE(Vyr::changesWatched());
  widget->sizeIs(8);
  EXPECT_EQ(seen, (Log{"w1 size=7 observers told 0"}));
}

// Gives the name test a class whose template argument itself contains "::".
template <class T>
class Templated : public Widget::NotifieeConst {};

TEST_F(EntityTest, ObserversAreListedAndNamedInRegistrationOrder) {
  auto a = recorder("a"), b = recorder("b");
  auto t = Vyr::make<Templated<std::vector<int>>>();
  t->notifierIs(widget);
  a->isRegisteredNotifieeIs(false);
  a->isRegisteredNotifieeIs(true);  // now last
  EXPECT_EQ(widget->notifiees(), (std::vector<Vyr::NotifieeBase*>{b.ptr(), t.ptr(), a.ptr()}));
  // The last component of the dynamic type, namespaces and "::" inside
  // template arguments left out.
  EXPECT_EQ(a->notifieeName(), "Recorder");
  // Only the start is compared, because the spelling of the vector's remaining arguments depends
  // on the standard library.
  EXPECT_TRUE(t->notifieeName().starts_with("Templated<std::vector<int")) << t->notifieeName();
}

TEST_F(EntityTest, DeliverTellsTheChosenInTheirOrderWithTheRulesOfAWalk) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c"), zombie = recorder("zombie");
  // Registered with a different widget, which it alone keeps alive, so delivery from this widget
  // must skip it.
  auto elsewhere = recorder("elsewhere", Vyr::make<Widget>("w2"));
  zombie->vyrDoZombieReactors(true);
  // The downcast is valid because the observers listed in this test are all Recorders.
  auto size = [](Vyr::NotifieeBase& n) { static_cast<Widget::NotifieeConst&>(n).onSize(); };
  // The order given wins over registration order: c is told before a. The zombie and the observer
  // of another entity are left out.
  widget->deliver(Widget::sizeAttrId, {c.ptr(), zombie.ptr(), elsewhere.ptr(), a.ptr()}, size);
  EXPECT_EQ(log, (Log{"c:size", "a:size"}));

  // One dropped by an earlier callback is skipped; an exception goes to the
  // observer that threw, and the others are still told.
  log.clear();
  c->onColourDo = [&] { b->isRegisteredNotifieeIs(false); };
  a->onColourDo = [] { throw std::runtime_error("boom"); };
  auto colour = [](Vyr::NotifieeBase& n) { static_cast<Widget::NotifieeConst&>(n).onColour(); };
  // c is listed twice and told twice; its first callback unregisters b, which is then skipped.
  widget->deliver(Widget::colourAttrId, {c.ptr(), b.ptr(), a.ptr(), c.ptr()}, colour);
  EXPECT_EQ(log, (Log{"c:colour", "a:colour", "a:exception 1", "c:colour"}));
}

TEST_F(EntityTest, ParentAndType) {
  auto child = Vyr::make<Widget>("c");
  child->parentIs(widget.ptr(), "part");
  EXPECT_EQ(child->parent(), widget.ptr());
  EXPECT_EQ(child->parentAttr(), "part");
  // A null parent clears the attribute name as well, whatever name is passed.
  child->parentIs(nullptr, "ignored");
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(child->parentAttr(), "");
  // Widget does not override fwkType, so it answers with the name of its base.
  EXPECT_EQ(widget->fwkType(), "Vyr::Entity");
  EXPECT_EQ(Vyr::make<Vyr::Dir>("d")->fwkType(), "Vyr::Dir");
}

// An observer with the callbacks it is given at construction time, each
// logged as "<tag>:<callback>" and then running its action; `Has` says which
// the class overrides.
struct HasColour {};
struct HasSize {};
struct HasNone {};

// Only the specialisations exist. Each overrides a different callback, so each class has its own
// callback set.
template <class Has>
class Partial;

template <>
class Partial<HasColour> : public Widget::NotifieeConst {
 public:
  Partial(std::string tag, Log* log, const Ptr<Widget>& w) : tag_(std::move(tag)), log_(log) {
    notifierIs(w);
  }
  void onColour() override {
    log_->push_back(tag_ + ":colour");
    if (then) then();
  }
  std::function<void()> then;

 private:
  std::string tag_;
  Log* log_;
};

template <>
class Partial<HasSize> : public Widget::NotifieeConst {
 public:
  Partial(std::string tag, Log* log, const Ptr<Widget>& w) : tag_(std::move(tag)), log_(log) {
    notifierIs(w);
  }
  void onSize() override {
    log_->push_back(tag_ + ":size");
    if (then) then();
  }
  std::function<void()> then;

 private:
  std::string tag_;
  Log* log_;
};

template <>
class Partial<HasNone> : public Widget::NotifieeConst {
 public:
  // Takes the same arguments as the others so that partial() can make any of them, but logs
  // nothing.
  Partial(std::string, Log*, const Ptr<Widget>& w) { notifierIs(w); }
};

template <class Has>
Ptr<Partial<Has>> partial(const std::string& tag, Log* log, const Ptr<Widget>& w) {
  return Vyr::make<Partial<Has>>(tag, log, w);
}

// A running total for all entities, so the tests use the difference between two readings.
std::uint64_t visited() { return Vyr::Entity::registrationsVisited(); }

TEST_F(EntityTest, WalkTakesOnlyTheObserversWhoseClassHasTheCallback) {
  // Two sizes show that the cost follows the observers having the callback, not the total. With k
  // = 10 there are 21 observers: colour visits 1 and size visits 10.
  for (const int k : {10, 1000}) {
    SCOPED_TRACE(k);
    Log heard;
    auto w = Vyr::make<Widget>("w");
    std::vector<Vyr::Ptr<Vyr::NotifieeBase>> observers;
    for (int i = 0; i < k; ++i) {
      observers.push_back(partial<HasNone>("none", &heard, w));
      observers.push_back(partial<HasSize>("size", &heard, w));
      if (i == k / 2) observers.push_back(partial<HasColour>("colour", &heard, w));
    }

    std::uint64_t before = visited();
    w->colourIs("red");
    EXPECT_EQ(visited() - before, 1u);
    EXPECT_EQ(heard, (Log{"colour:colour"}));

    heard.clear();
    before = visited();
    w->sizeIs(3);
    EXPECT_EQ(visited() - before, static_cast<std::uint64_t>(k));
    EXPECT_EQ(heard, Log(k, "size:size"));

    // Nobody has the collection's callbacks; joining and leaving look at no
    // other observer.
    heard.clear();
    before = visited();
    w->partIs("x", 1);
    w->partDelAll();
    auto late = partial<HasColour>("late", &heard, w);
    late->isRegisteredNotifieeIs(false);
    late->isRegisteredNotifieeIs(true);
    late = nullptr;
    // The first observer is a HasNone; without it and late, 2k + 1 registrations become 2k.
    observers.front() = nullptr;
    EXPECT_EQ(visited() - before, 0u);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(w->notifieeCount(), static_cast<std::size_t>(2 * k));
  }
}

TEST_F(EntityTest, ObserversDroppedMidWalkAreSkippedOnceEach) {
  for (const int k : {10, 1000}) {
    SCOPED_TRACE(k);
    Log heard;
    auto w = Vyr::make<Widget>("w");
    std::vector<Vyr::Ptr<Partial<HasColour>>> observers;
    for (int i = 0; i < k; ++i) observers.push_back(partial<HasColour>(std::to_string(i), &heard, w));
    // The first drops every other one: half leave, half are destroyed.
    observers[0]->then = [&] {
      for (int i = 1; i < k; ++i) {
        if (i % 2)
          observers[i]->isRegisteredNotifieeIs(false);
        else
          observers[i] = nullptr;
      }
    };
    // With k = 10 the walk should visit 10 registrations for the snapshot and 9 more for the
    // checks, 19 in all, however the observers left.
    const std::uint64_t before = visited();
    w->colourIs("red");
    EXPECT_EQ(heard, (Log{"0:colour"}));
    // The snapshot, and one question for each of the others.
    EXPECT_EQ(visited() - before, static_cast<std::uint64_t>(2 * k - 1));
    EXPECT_EQ(w->notifieeCount(), 1u);
  }
}

TEST_F(EntityTest, ClassesInterleavedAreToldInRegistrationOrder) {
  auto a1 = partial<HasColour>("a1", &log, widget);
  auto r1 = recorder("r1");
  auto s1 = partial<HasSize>("s1", &log, widget);
  Recorder plain("plain", &log, widget);  // not made by Vyr::make: has every callback
  auto a2 = partial<HasColour>("a2", &log, widget);
  auto r2 = recorder("r2");
  // The observers fall into several classes, yet the walk has to merge them by time of
  // registration and not go class by class.
  widget->colourIs("red");
  widget->sizeIs(4);
  EXPECT_EQ(log, (Log{"a1:colour", "r1:colour", "plain:colour", "a2:colour", "r2:colour",  //
                      "r1:size", "s1:size", "plain:size", "r2:size"}));
  EXPECT_EQ(widget->notifiees(),
            (std::vector<Vyr::NotifieeBase*>{a1.ptr(), r1.ptr(), s1.ptr(), &plain, a2.ptr(), r2.ptr()}));
}

TEST_F(EntityTest, ObserverDroppedByAnotherClassMidWalkIsSkipped) {
  auto a = partial<HasColour>("a", &log, widget);
  auto r = recorder("r"), late = Ptr<Recorder>();
  auto b = partial<HasColour>("b", &log, widget);
  a->then = [&] {
    // r, b and late cover three cases: destroyed, registered again, and new. None of them may be
    // told in the current walk; the next one tells b before late, in the order they registered.
    r = nullptr;                       // another class's list
    b->isRegisteredNotifieeIs(false);  // its own list, and back at the end
    b->isRegisteredNotifieeIs(true);
    late = recorder("late");
  };
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour"}));
  log.clear();
  a->then = nullptr;
  widget->colourIs("blue");
  EXPECT_EQ(log, (Log{"a:colour", "b:colour", "late:colour"}));
}

TEST_F(EntityTest, CallbackSetGivenAfterRegisteringKeepsThePlace) {
  // Built directly and not through make, so it starts without a callback set of its own class.
  Recorder plain("plain", &log, widget);
  auto r = recorder("r");
  plain.vyrCallbacksIs(&Widget::NotifieeConst::vyrCallbacksOf<Recorder>());  // joins r's list, before r
  widget->colourIs("red");
  // Only a real re-registration loses the place: the first walk tells plain then r, the second r
  // then plain.
  plain.isRegisteredNotifieeIs(false);
  plain.isRegisteredNotifieeIs(true);
  widget->colourIs("blue");
  EXPECT_EQ(log, (Log{"plain:colour", "r:colour", "r:colour", "plain:colour"}));
}

TEST_F(EntityTest, DeparturesInNestedWalksAreSkippedWhenTheOuterWalkGoesOn) {
  auto other = Vyr::make<Widget>("w2");
  auto a = partial<HasColour>("a", &log, widget);
  auto b = recorder("b");
  auto c = recorder("c");
  auto o = partial<HasSize>("o", &log, other);
  // The colour walk's snapshot is a, b, c. The nested size walk tells b, which destroys c; the
  // walk of the other widget tells o, which unregisters b. Back in the colour walk, b and c are
  // both gone, so neither logs a colour.
  a->then = [&] {
    widget->sizeIs(5);  // a walk of the same entity inside this one
    other->sizeIs(5);   // and one of another entity
  };
  b->onSizeDo = [&] { c = nullptr; };                   // leaves while two walks are under way
  o->then = [&] { b->isRegisteredNotifieeIs(false); };  // leaves during a walk elsewhere
  widget->colourIs("red");
  EXPECT_EQ(log, (Log{"a:colour", "b:size", "o:size"}));
}

}  // namespace
