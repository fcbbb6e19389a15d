// The one base of every reactor: it observes one entity of type T and holds a
// plain back reference to its owner (null once the owner lets it go).
//
// - live(): attached and not being deleted; callbacks reach handlers only then.
// - rebind(notifier, replay): binds another entity of type T; the entity
//   watched now does nothing, null unbinds, any other entity is bound, the
//   replay runs and the reactor registers again.
// - retire(zombie): marks (or unmarks) the reactor; true exactly once, for
//   the call that retires it, which is when its removal handler runs
//   (retiring(zombie) asks the same before the mark, for an attached one).
// - An exception that leaves a callback is traced at level 1 with the
//   reactor, the attribute's name and number, and the exception's text; the
//   framework then goes on with the other observers.
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "vyr/entity.h"
#include "vyr/ptr.h"

namespace Corvex {

// The level-1 trace of an exception that left `reactor`'s callback for
// attribute `attr` of `notifier` (may be null); call it while the exception
// is being handled, so that its text can be read.
void traceNotificationException(const std::string& reactor, const Vyr::Entity* notifier,
                                Vyr::AttributeId attr);

// The attribute's name in the entity's type information; empty when the
// entity is null, has none or the number is out of range.
std::string attributeName(const Vyr::Entity* entity, Vyr::AttributeId attr);

template <class T, class Owner, class Observer = typename T::NotifieeConst>
class Reactor : public Observer {
 public:
  using Watched = T;
  using Handler = void (Owner::*)();

  // Binds to `entity` through the framework's binding (no replay) and
  // registers with it. A reactor with no callbacks of its own is a plain
  // Reactor: it holds the entity for its owner.
  Reactor(const Vyr::Ptr<const T>& entity, Owner* owner) : owner_(owner) { this->notifierBaseIs(entity); }

  Owner* owner() const noexcept { return owner_; }
  void ownerIs(Owner* owner) noexcept { owner_ = owner; }
  // The watched entity; null while unbound.
  const T* watched() const noexcept { return static_cast<const T*>(this->notifierEntity()); }
  Vyr::Ptr<const T> watchedPtr() const { return Vyr::Ptr<const T>(watched()); }

  void onNotificationException(Vyr::AttributeId attr) override {
    traceNotificationException(this->notifieeName(), this->notifierEntity(), attr);
  }

 protected:
  bool live() const noexcept { return owner_ != nullptr && !this->vyrZombie(); }

  // Runs the owner's handler while live; false when it did not run.
  bool run(Handler handler) {
    if (!live()) return false;
    (owner_->*handler)();
    return true;
  }
  // Two handlers: the mark is read again before the second.
  void run(Handler first, Handler second) {
    if (run(first)) run(second);
  }
  template <class A, class K>
  void runKeyed(void (Owner::*handler)(A), const K& key) {
    if (live()) (owner_->*handler)(key);
  }
  // The handlers in order, until one finds the reactor no longer live.
  void runList(std::span<const Handler> handlers) {
    for (Handler handler : handlers)
      if (!run(handler)) return;
  }

  // Binds `notifier` taken as a T (null unbinds); true when it bound a
  // different entity that is not null. Registers nothing by itself.
  bool rebound(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
    Vyr::Ptr<const T> entity = Vyr::ptr_cast<const T>(notifier);
    if (entity.ptr() == watched()) return false;
    this->notifierBaseIs(entity);
    return static_cast<bool>(entity);
  }
  // Rebinding with a replay (see the file's head).
  template <class F>
  void rebind(const Vyr::Ptr<const Vyr::PtrInterface>& notifier, F&& replay) {
    if (!rebound(notifier)) return;
    replay();
    this->isRegisteredNotifieeIs(true);
  }

  // Whether marking with `zombie` retires the attached reactor now: for a
  // removal handler that runs before the mark.
  bool retiring(bool zombie) const noexcept { return zombie && live(); }
  // Marks the reactor; true when this call retired it (it was not marked).
  bool retire(bool zombie) {
    if (zombie == this->vyrZombie()) return false;
    Vyr::NotifieeBase::vyrDoZombieReactors(zombie);
    return zombie;
  }

 private:
  Owner* owner_;
};

}  // namespace Corvex
