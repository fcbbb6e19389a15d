// The setter family of a watched input held through one reactor slot, the
// same for every state machine:
//
// - inputIs(slot, entity, zombie, make, afterChange): the entity already
//   watched does nothing; null retires the reactor, runs afterChange, then
//   detaches it (the slot is empty from the start); another entity rebinds
//   the reactor (its replay runs; with no reactor, make() gives one unbound
//   first), the reactor takes the owner's mark `zombie`, then afterChange
//   runs.
// - inputDel(slot, afterChange): empties the slot, retires the reactor, runs
//   afterChange, detaches and silences it; returns the entity it watched
//   (null: none).
// - letGo(reactor, linked): the retirement both the slot and the keyed
//   collection (core/keyed_collection.h) give a reactor they let go.
// - makeReactor<R>(entity, owner): a reactor bound to `entity` (no replay)
//   with notifications on.
#pragma once

#include <utility>

#include "vyr/ptr.h"

namespace Corvex {

template <class R, class E, class Owner>
Vyr::Ptr<R> makeReactor(const E& entity, Owner* owner) {
  Vyr::Ptr<R> reactor = Vyr::make<R>(entity, owner);
  reactor->hasNotificationActiveIs(true);
  return reactor;
}

// The entity the slot's reactor watches; null without a reactor or unbound.
template <class R>
Vyr::Ptr<const typename R::Watched> inputEntity(const Vyr::Ptr<R>& slot) {
  return slot ? Vyr::Ptr<const typename R::Watched>(slot->watched()) : nullptr;
}

inline constexpr auto noChange = [] {};

template <class R, class E, class Make, class After>
void inputIs(Vyr::Ptr<R>& slot, const E& entity, bool zombie, Make&& make, After&& afterChange) {
  if (slot ? slot->watched() == entity.ptr() : !entity) return;
  if (!entity) {
    const Vyr::Ptr<R> old = std::move(slot);
    slot = nullptr;
    old->vyrDoZombieReactors(true);
    afterChange();
    old->ownerIs(nullptr);
    return;
  }
  if (!slot) slot = make();
  // Held here: a handler of the replay may replace the slot.
  const Vyr::Ptr<R> reactor = slot;
  reactor->notifierIs(entity);
  reactor->vyrDoZombieReactors(zombie);
  afterChange();
}

// Retires a reactor taken from its slot, runs `linked` while it is still
// attached, then detaches and silences it.
template <class R, class Linked>
void letGo(const Vyr::Ptr<R>& reactor, Linked&& linked) {
  reactor->vyrDoZombieReactors(true);
  linked();
  reactor->ownerIs(nullptr);
  reactor->hasNotificationActiveIs(false);
}

// `project` gives what the reactor watched, taken before it is retired.
template <class R, class After, class Project>
auto inputDel(Vyr::Ptr<R>& slot, After&& afterChange, Project&& project) {
  using Watched = decltype(project(slot));
  if (!slot) return Watched();
  const Vyr::Ptr<R> old = std::move(slot);
  slot = nullptr;
  const Watched watched = project(old);
  letGo(old, afterChange);
  return watched;
}

template <class R, class After>
Vyr::Ptr<const typename R::Watched> inputDel(Vyr::Ptr<R>& slot, After&& afterChange) {
  return inputDel(slot, afterChange, [](const Vyr::Ptr<R>& reactor) { return inputEntity(reactor); });
}

}  // namespace Corvex
