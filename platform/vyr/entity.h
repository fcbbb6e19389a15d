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
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vyr/ptr.h"

namespace Vyr {

using Name = std::string;
using String8 = std::string;
using AttributeId = unsigned;

class Entity;
struct TypeInfo;

class NotifieeBase : public PtrInterface {
 public:
  ~NotifieeBase() override;

  const Entity* notifierEntity() const noexcept { return notifier_.ptr(); }
  bool isRegisteredNotifiee() const noexcept { return registered_; }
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

 protected:
  NotifieeBase() = default;
  // Binds to `notifier` (may be null), leaving the old one, and registers
  // unless notifications are off. Same notifier: nothing.
  void notifierBaseIs(Ptr<const Entity> notifier);

 private:
  Ptr<const Entity> notifier_;
  bool registered_ = false;
  bool suspended_ = false;
  bool wasRegistered_ = false;
  bool zombie_ = false;
};

class Entity : public PtrInterface {
 public:
  explicit Entity(Name name = {}) : name_(std::move(name)) {}
  ~Entity() override;

  const Name& name() const noexcept { return name_; }
  Entity* parent() const noexcept { return parent_; }
  // The attribute of the parent that holds this entity (a collection member's
  // collection, say); with the name, which for a member is its key's text,
  // it gives the entity's path.
  const std::string& parentAttr() const noexcept { return parentAttr_; }
  void parentIs(Entity* parent, std::string attr = {}) {
    parent_ = parent;
    parentAttr_ = parent ? std::move(attr) : std::string();
  }

  // Reflection of generated and registered types; null for plain entities.
  virtual const TypeInfo* typeInfo() const { return nullptr; }
  // Qualified type name, or "Vyr::Entity".
  std::string fwkType() const;

  std::size_t notifieeCount() const noexcept { return notifiees_.size(); }
  // The observers registered now, in the order they registered.
  std::vector<NotifieeBase*> notifiees() const;
  // Runs `callback` on each of `targets` in the given order, with the rules of
  // a notification: the ones registered now are taken, one dropped meanwhile
  // is skipped, a marked reactor is skipped unless it delivers while marked,
  // and an exception goes to its onNotificationException(id).
  void deliver(AttributeId id, const std::vector<NotifieeBase*>& targets,
               const std::function<void(NotifieeBase&)>& callback) const;

  void zeroReferencesIs(bool zero) override;

 protected:
  // Calls `callback(observer)` for every observer of the snapshot taken now
  // that is still registered, as described at the top of this file.
  template <class N, class F>
  void notify(AttributeId id, F&& callback) const {
    // A callback may drop the last outside reference to this entity (its
    // observers hold it); it goes when the walk is over. One that nobody
    // counts (being built or destroyed) is not ours to hold.
    const Ptr<const Entity> self(references() ? this : nullptr);
    const std::vector<Registration> snapshot = notifiees_;
    for (const Registration& r : snapshot) tell<N>(r, id, callback);
  }

  void onLastReference() override;

 private:
  friend class NotifieeBase;
  struct Registration {
    NotifieeBase* notifiee;
    std::uint64_t serial;
  };
  void notifieeAdd(NotifieeBase* n) const;
  void notifieeDel(NotifieeBase* n) const;
  bool stillRegistered(const Registration& r) const noexcept;

  // One observer of a walk.
  template <class N, class F>
  void tell(const Registration& r, AttributeId id, F& callback) const {
    if (!stillRegistered(r)) return;
    if (r.notifiee->vyrZombie() && !r.notifiee->deliversWhileZombie()) return;
    // Keep the observer alive for the call even if the callback drops it;
    // one that nobody counts (a plain member, say) is not ours to hold.
    Ptr<NotifieeBase> hold(r.notifiee->references() ? r.notifiee : nullptr);
    try {
      callback(static_cast<N&>(*r.notifiee));
    } catch (...) {
      r.notifiee->onNotificationException(id);
    }
  }

  Name name_;
  Entity* parent_ = nullptr;
  std::string parentAttr_;
  mutable std::vector<Registration> notifiees_;
  mutable std::uint64_t nextSerial_ = 0;
};

}  // namespace Vyr
