// The base of every reactor of maintenance mode: it observes one entity of
// type T and keeps a plain back reference to its owner (cleared when the
// owner lets it go). Callbacks reach handlers only while the reactor is
// attached and not retired (live()); a removal handler runs once, when
// vyrDoZombieReactors first marks the reactor.
#pragma once

#include "vyr/entity.h"
#include "vyr/ptr.h"

namespace Corvex {

void traceMaintNotificationException(const std::string& reactor, Vyr::AttributeId attr);

template <class T, class Owner>
class MaintWatcher : public T::NotifieeConst {
 public:
  using Watched = T;

  Owner* owner() const noexcept { return owner_; }
  void ownerIs(Owner* owner) noexcept { owner_ = owner; }
  // The watched entity; null while unbound.
  const T* watched() const noexcept { return static_cast<const T*>(this->notifierEntity()); }
  Vyr::Ptr<const T> watchedPtr() const { return Vyr::Ptr<const T>(watched()); }

  // A handler that threw out of a callback: the framework goes on with the
  // other observers; the error must not go unnoticed.
  void onNotificationException(Vyr::AttributeId attr) override {
    traceMaintNotificationException(this->notifieeName(), attr);
  }

 protected:
  MaintWatcher(const Vyr::Ptr<const T>& entity, Owner* owner) : owner_(owner) {
    this->notifierBaseIs(entity);
  }

  bool live() const noexcept { return owner_ != nullptr && !this->vyrZombie(); }
  // Binds another entity of type T (null unbinds); true when it bound a
  // different, non-null one.
  bool rebound(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
    Vyr::Ptr<const T> entity = Vyr::ptr_cast<const T>(notifier);
    if (entity.ptr() == watched()) return false;
    this->notifierBaseIs(entity);
    return static_cast<bool>(entity);
  }
  // Marks the reactor; true when this call retired it (it was not marked).
  bool retire(bool zombie) {
    if (zombie == this->vyrZombie()) return false;
    Vyr::NotifieeBase::vyrDoZombieReactors(zombie);
    return zombie;
  }

 private:
  Owner* owner_;
};

// A reactor that only holds its directory: the framework's empty callbacks.
template <class T, class Owner>
class MaintHolder : public MaintWatcher<T, Owner> {
 public:
  MaintHolder(const Vyr::Ptr<const T>& entity, Owner* owner) : MaintWatcher<T, Owner>(entity, owner) {}
  void maintenanceSmIs(Owner* owner) noexcept { this->ownerIs(owner); }
};

}  // namespace Corvex
