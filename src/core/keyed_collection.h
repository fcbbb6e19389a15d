// One keyed collection of reactors, each watching one entity and filed under
// that entity's key, and the upkeep that keeps it in step with a watched
// collection. The owners' xIs/xDel/xDelAll members are one-line calls of
// these.
//
// - memberIs: null throws Vyr::RangeException with the owner's text; a
//   member already on the entity: nothing (null returned); a member on
//   another entity under its key is rebound (its replay runs); else `make`
//   builds the member and enters it. Returns the member made or rebound.
// - memberDel: takes the member out, retires it (its removal handler runs
//   while it is attached but no longer found), runs `linked`, then detaches
//   and silences it. Returns the entity it watched; null: no member.
// - memberDelAll: removes the members one by one from the front, since a
//   removal may change the collection.
// - upkeepKey / upkeepAll: one key, or the whole watched collection in two
//   passes (every entry of the watched keys, then every member whose key the
//   watched collection no longer gives).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/input_slot.h"
#include "vyr/exception.h"
#include "vyr/ptr.h"

namespace Corvex {

// The mutator's text for a null entity: "null _NAME parameter to mutator for
// Corvex::OWNER::NAME not allowed" and one double quote.
std::string nullMemberText(const char* owner, const char* name);

// The member filed under `key`; null when there is none.
template <class Coll, class Key>
auto member(const Coll& coll, const Key& key) {
  using Slot = std::remove_cvref_t<decltype(*coll.find(key))>;
  const Slot* slot = coll.find(key);
  return slot ? *slot : Slot();
}

// The entity the member under `key` watches; null when there is none.
template <class Coll, class Key>
auto memberEntity(const Coll& coll, const Key& key) {
  using Slot = std::remove_cvref_t<decltype(*coll.find(key))>;
  using Entity = typename Slot::element_type::Watched;
  const Slot* slot = coll.find(key);
  return slot ? Vyr::Ptr<const Entity>((*slot)->watched()) : Vyr::Ptr<const Entity>();
}

template <class Coll, class Entity, class KeyOf, class Make>
auto memberIs(Coll& coll, const Vyr::Ptr<const Entity>& entity, KeyOf&& keyOf, Make&& make, const char* owner,
              const char* name) {
  using Slot = std::remove_cvref_t<decltype(*coll.find(keyOf(*entity)))>;
  if (!entity) throw Vyr::RangeException(nullMemberText(owner, name));
  if (Slot* held = coll.find(keyOf(*entity))) {
    if ((*held)->watched() == entity.ptr()) return Slot();
    // Held here: the replay may change the collection.
    const Slot reactor = *held;
    reactor->notifierIs(entity);
    return reactor;
  }
  return Slot(make(entity));
}

// Files a member that was just built under `key`; the member's constructor
// ran before its entry existed.
template <class Coll, class Key, class R>
const Vyr::Ptr<R>& memberEnter(Coll& coll, const Key& key, const Vyr::Ptr<R>& reactor) {
  coll.insertOrAssign(key, reactor);
  return reactor;
}

// memberIs for a member built as R(entity, owner), with notifications
// `active`, filed under keyOf(entity) and then handed to `started` (a
// start-up that must find it in its collection).
inline constexpr auto noStartUp = [](const auto&) {};

template <class R, class Coll, class Entity, class Owner, class KeyOf, class Started>
Vyr::Ptr<R> memberIsMade(Coll& coll, const Vyr::Ptr<const Entity>& entity, Owner* owner, bool active,
                         KeyOf&& keyOf, Started&& started, const char* ownerName, const char* name) {
  return memberIs(
      coll, entity, keyOf,
      [&](const Vyr::Ptr<const Entity>& e) {
        Vyr::Ptr<R> reactor = Vyr::make<R>(e, owner);
        reactor->hasNotificationActiveIs(active);
        memberEnter(coll, keyOf(*e), reactor);
        started(reactor);
        return reactor;
      },
      ownerName, name);
}

// The key is a copy: the caller's may live in the member.
template <class Coll, class Key, class Linked>
auto memberDel(Coll& coll, const Key key, Linked&& linked) {
  using Slot = std::remove_cvref_t<decltype(*coll.find(key))>;
  using Entity = typename Slot::element_type::Watched;
  Slot* slot = coll.find(key);
  if (!slot) return Vyr::Ptr<const Entity>();
  const Slot reactor = std::move(*slot);
  coll.erase(key);
  const Vyr::Ptr<const Entity> watched(reactor->watched());
  letGo(reactor, linked);
  return watched;
}

template <class Coll, class Key>
auto memberDel(Coll& coll, const Key& key) {
  return memberDel(coll, key, [] {});
}

template <class Coll, class Del>
void memberDelAll(Coll& coll, Del&& del) {
  while (!coll.empty()) del(coll.begin()->first);
}

// `find(key)` gives the watched collection's entry (null: none).
template <class Key, class Find, class Is, class Del>
void upkeepKey(const Key& key, Find&& find, Is&& is, Del&& del) {
  if (auto entry = find(key))
    is(entry);
  else
    del(key);
}

// `watchedKeys` and `heldKeys()` are taken whole before their pass: what a
// pass sets off may change either collection.
template <class Keys, class Find, class Is, class HeldKeys, class Del>
void upkeepAll(const Keys& watchedKeys, Find&& find, Is&& is, HeldKeys&& heldKeys, Del&& del) {
  for (const auto& key : watchedKeys)
    if (auto entry = find(key)) is(entry);
  for (const auto& key : heldKeys())
    if (!find(key)) del(key);
}

}  // namespace Corvex
