// Keeps one watcher slot in step with one entity: a null entity drops the
// watcher (its back reference cleared first), a held watcher is rebound to
// the entity, else one is made for it. Nothing here runs a handler.
#pragma once

#include "vyr/ptr.h"

namespace Corvex {

// Returns whether a watcher was made.
template <class W, class T, class Owner>
bool watcherIs(Vyr::Ptr<W>& slot, const Vyr::Ptr<T>& entity, Owner* owner) {
  if (!entity) {
    if (slot) slot->ownerIs(nullptr);
    slot = nullptr;
    return false;
  }
  if (slot) {
    slot->notifierIs(entity);
    return false;
  }
  slot = Vyr::make<W>(entity, owner);
  return true;
}

}  // namespace Corvex
