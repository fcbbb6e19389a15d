// Entities and their observers.
//
// An Entity is named, has a plain back reference to its parent and a list of
// registered observers (NotifieeBase). Observers are told in the order they
// registered. A notification walks a snapshot of that list, skips observers
// dropped (or re-registered) meanwhile, and hands an exception thrown by a
// callback to that observer's onNotificationException(attributeId); the walk
// then goes on. A reactor carrying the being-deleted mark is skipped unless it
// says deliversWhileZombie(). An entity whose last reference a callback drops
// lives until the walk is over.
//
// A reactor holds its notifier counted; the notifier holds its observers by
// plain pointer, and a reactor deregisters itself when it is destroyed.
// zeroReferencesIs(true) tells every observer onZeroReferences(); the last
// release runs it before destroying the entity.
//
// A host that changed an entity quietly (reflect.h) tells chosen observers
// itself: notifiees() lists them in registration order, notifieeName() names
// them, and deliver() runs one callback on the ones it picked, in its order,
// with the rules of a notification.
//
// Who a notification walks. An observer is walked only for the callbacks its
// class has; the others are empty, so what is delivered, and in which order,
// is the same as if every observer were walked. A generated NotifieeConst (and
// Dir's) has vyrCallbacksOf<D>(): for each of its callbacks, whether class D
// overrides it, read from the type (not the value, which is not portable for
// a virtual) of &D::onX. A member found in a base has that base's
// member-pointer type, so the type is the NotifieeConst's own exactly when
// neither D nor a class between overrides it; an overload set or an override
// that cannot be named from there counts as a callback. Vyr::make<D>() hands
// that CallbackSet to the observer once it is built. An observer without one
// (made otherwise, or of a hand-written notifiee class) counts as having every
// callback. The being-deleted mark is still read for each observer told, so a
// reactor that delivers while marked hears every callback it has.
//
// An entity keeps its observers in one list per CallbackSet (one observer
// class, in practice), each in registration order; the links live in the
// observer, which has one registration at a time, and the first list in the
// entity. A generated notification names its callback (callbackOf,
// wholeCallbackOf); its walk takes the lists whose set has that callback,
// merged by registration serial. So a notification costs the observers it
// tells, times at most the few classes that have the callback, and a class
// without it costs nothing. A notification that names no callback
// (onZeroReferences, hand-written entities) takes every list. Registering
// links the observer at the end of its list and leaving unlinks it: O(1),
// plus a look-up among the entity's few callback sets when registering.
//
// A walk's snapshot keeps each observer's address with its registration
// serial. An observer that leaves an entity while a walk of it is under way
// has its serial recorded (in a hash set, dropped once no walk of any entity
// is under way), so a walk skips an observer dropped or re-registered (a new
// serial) meanwhile in O(1), without touching it, as it may be gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vyr/ptr.h"

namespace Vyr {

using Name = std::string;
using String8 = std::string;
using AttributeId = unsigned;

// One callback of a notifiee class: an attribute's (a collection's per-key
// one), or a collection's whole-collection one.
using CallbackId = unsigned;
constexpr CallbackId callbackOf(AttributeId id) noexcept { return 2 * id; }
constexpr CallbackId wholeCallbackOf(AttributeId id) noexcept { return 2 * id + 1; }

// Which callbacks of its notifiee class an observer class has, by CallbackId;
// an id past the end counts as had.
class CallbackSet {
 public:
  CallbackSet(std::initializer_list<bool> has) : has_(has) {}
  bool has(CallbackId id) const noexcept { return id >= has_.size() || has_[id]; }

 private:
  std::vector<bool> has_;
};

// Whether class D has Base's `callback`: true unless &D::callback names the
// one Base declares (used by vyrCallbacksOf<D>() inside Base).
#define VYR_HAS_CALLBACK(D, Base, callback) \
  (!requires { requires std::is_same_v<decltype(&D::callback), decltype(&Base::callback)>; })

class Entity;
class NotifieeBase;
struct TypeInfo;

// The registered observers of one callback set on one entity, in
// registration order.
struct ObserverList {
  const CallbackSet* callbacks = nullptr;
  NotifieeBase* first = nullptr;
  NotifieeBase* last = nullptr;
  ObserverList* next = nullptr;  // the entity's next list
};

class NotifieeBase : public PtrInterface {
 public:
  ~NotifieeBase() override;

  const Entity* notifierEntity() const noexcept { return notifier_.ptr(); }
  bool isRegisteredNotifiee() const noexcept { return list_ != nullptr; }
  // Registers with (true) or leaves (false) the bound notifier; no-op unbound.
  void isRegisteredNotifieeIs(bool registered);
  // Off: leave the notifier and remember whether registered. On: register
  // again if it was registered when turned off.
  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return !suspended_; }

  bool vyrZombie() const noexcept { return zombie_; }
  void vyrDoZombieReactors(bool zombie) override { zombie_ = zombie; }
  // A reactor whose callbacks must run even while it is being deleted (for
  // collection upkeep) overrides this and checks vyrZombie() itself.
  virtual bool deliversWhileZombie() const { return false; }

  virtual void onNotificationException(AttributeId) {}
  virtual void onZeroReferences() {}

  // A readable name for hosts and tests: by default the last component of the
  // dynamic type's qualified name ("VyrRealConfig").
  virtual std::string notifieeName() const;

  // The callbacks this observer's class has; null (every one) until
  // Vyr::make sets it. The set must outlive the observer.
  const CallbackSet* vyrCallbacks() const noexcept { return callbacks_; }
  void vyrCallbacksIs(const CallbackSet* callbacks);

 protected:
  NotifieeBase() = default;
  // Binds to `notifier` (may be null), leaving the old one, and registers
  // unless notifications are off. Same notifier: nothing.
  void notifierBaseIs(Ptr<const Entity> notifier);

 private:
  friend class Entity;
  Ptr<const Entity> notifier_;
  const CallbackSet* callbacks_ = nullptr;
  // While registered with notifier_: the list of its callback set there, the
  // neighbours in it, and the registration's serial (registration order,
  // across all entities).
  ObserverList* list_ = nullptr;
  NotifieeBase* prev_ = nullptr;
  NotifieeBase* next_ = nullptr;
  // The serial and the three marks share a word (an observer is one of many).
  std::uint64_t serial_ : 61 = 0;
  bool suspended_ : 1 = false;
  bool wasRegistered_ : 1 = false;
  bool zombie_ : 1 = false;
};

class Entity : public PtrInterface {
 public:
  explicit Entity(Name name = {}) : name_(std::move(name)) {}
  ~Entity() override;

  const Name& name() const noexcept { return name_; }
  Entity* parent() const noexcept { return parent_; }
  // The attribute of the parent that holds this entity (a collection member's
  // collection, say); with the name, which for a member is its key's text,
  // it gives the entity's path. The few attribute names are kept once, for
  // all entities.
  const std::string& parentAttr() const noexcept { return *parentAttr_; }
  void parentIs(Entity* parent, std::string_view attr = {}) {
    parent_ = parent;
    parentAttr_ = parent ? attrName(attr) : &noAttr();
  }

  // Reflection of generated and registered types; null for plain entities.
  virtual const TypeInfo* typeInfo() const { return nullptr; }
  // Qualified type name, or "Vyr::Entity".
  std::string fwkType() const;

  std::size_t notifieeCount() const noexcept { return count_; }
  // The observers registered now, in the order they registered.
  std::vector<NotifieeBase*> notifiees() const;
  // Runs `callback` on each of `targets` in the given order, with the rules of
  // a notification: the ones registered now are taken, one dropped meanwhile
  // is skipped, a marked reactor is skipped unless it delivers while marked,
  // and an exception goes to its onNotificationException(id).
  void deliver(AttributeId id, const std::vector<NotifieeBase*>& targets,
               const std::function<void(NotifieeBase&)>& callback) const;

  void zeroReferencesIs(bool zero) override;

  // For tests of the cost of notifying: how many times walks, deliveries and
  // listings have looked at a registration (taking it into a snapshot,
  // matching it, or asking whether it left meanwhile) since the library
  // loaded.
  static std::uint64_t registrationsVisited() noexcept;

 protected:
  // Calls `callback(observer)` for every observer of the snapshot taken now
  // that is still registered, as described at the top of this file; the
  // first form takes only observers whose class has callback `which`.
  template <class N, class F>
  void notify(AttributeId id, CallbackId which, F&& callback) const {
    if (count_ == 0) return;
    Snapshot snapshot;
    snapshotOf(which, snapshot);
    walk<N>(id, snapshot, callback);
  }
  template <class N, class F>
  void notify(AttributeId id, F&& callback) const {
    if (count_ == 0) return;
    Snapshot snapshot;
    snapshotOfAll(snapshot);
    walk<N>(id, snapshot, callback);
  }

  void onLastReference() override;

 private:
  friend class NotifieeBase;

  // One observer of a walk, as it was registered when the walk began.
  struct Taken {
    NotifieeBase* notifiee;
    std::uint64_t serial;
  };
  // The observers a walk takes, in registration order.
  class Snapshot {
   public:
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    void take(NotifieeBase* n, std::uint64_t serial);
    bool empty() const noexcept { return size_ == 0; }
    const Taken* begin() const noexcept { return more_.empty() ? few_ : more_.data(); }
    const Taken* end() const noexcept { return begin() + size_; }

   private:
    static constexpr std::size_t fewMax = 8;
    Taken few_[fewMax];
    std::vector<Taken> more_;
    std::size_t size_ = 0;
  };
  void snapshotOfAll(Snapshot& snapshot) const;
  // Only the observers whose class has callback `which`.
  void snapshotOf(CallbackId which, Snapshot& snapshot) const;

  // Counts the walks under way, of this entity and of all; when the last of
  // all ends, no snapshot is left to need the departures.
  class WalkScope {
   public:
    explicit WalkScope(const Entity& e) noexcept : e_(e) {
      ++e_.walks_;
      ++walksUnderWay_;
    }
    ~WalkScope() {
      --e_.walks_;
      if (--walksUnderWay_ == 0 && departures_) departuresForget();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    const Entity& e_;
  };

  template <class N, class F>
  void walk(AttributeId id, const Snapshot& snapshot, F& callback) const {
    if (snapshot.empty()) return;
    // A callback may drop the last outside reference to this entity (its
    // observers hold it); it goes when the walk is over. One that nobody
    // counts (being built or destroyed) is not ours to hold.
    const Ptr<const Entity> self(references() ? this : nullptr);
    const WalkScope scope(*this);  // ends before `self` lets go
    for (const Taken& t : snapshot) tell<N>(t, id, callback);
  }

  // One observer of a walk.
  template <class N, class F>
  void tell(const Taken& t, AttributeId id, F& callback) const {
    if (departures_ && departed(t.serial)) return;
    NotifieeBase* n = t.notifiee;
    if (n->vyrZombie() && !n->deliversWhileZombie()) return;
    // Keep the observer alive for the call even if the callback drops it;
    // one that nobody counts (a plain member, say) is not ours to hold.
    Ptr<NotifieeBase> hold(n->references() ? n : nullptr);
    try {
      callback(static_cast<N&>(*n));
    } catch (...) {
      n->onNotificationException(id);
    }
  }

  void notifieeAdd(NotifieeBase* n) const;
  void notifieeDel(NotifieeBase* n) const;
  // Moves registered `n` to the list of its (new) callback set.
  void regroup(NotifieeBase* n) const;
  ObserverList* listFor(const CallbackSet* callbacks) const;
  static void link(NotifieeBase* n, ObserverList* list);
  static void unlink(NotifieeBase* n);
  static bool departed(std::uint64_t serial);
  static void departuresForget();

  struct Departures;
  static Departures* departures_;  // serials that left an entity during its walks
  static unsigned walksUnderWay_;

  static const std::string& noAttr();
  static const std::string* attrName(std::string_view attr);

  Name name_;
  Entity* parent_ = nullptr;
  const std::string* parentAttr_ = &noAttr();
  mutable ObserverList observers_;  // the first list; the others follow it
  mutable std::uint32_t count_ = 0;
  mutable std::uint32_t walks_ = 0;  // walks of this entity under way
};

}  // namespace Vyr
