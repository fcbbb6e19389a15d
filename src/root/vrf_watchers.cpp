// The VRF root's watchers and its four per-VRF watcher collections: what each
// callback runs, the upkeep that keeps a collection in step with its
// directory, and the collections' mutators.
#include "root/vrf_watchers.h"

#include "core/keyed_collection.h"

namespace Corvex {

// --- input watchers that keep a collection -------------------------------------

void VrfRootSm::VyrRibReadyVrfConfigDir::onVrfConfig(const Vyr::Name& name) {
  // The trigger goes out before the upkeep, so a decision run from it still finds this name's
  // entry in ribReadyVrfConfig_ as it was before the change.
  trigger<Vyr::Name>(&VrfRootSm::handleRibReadyVrfConfig, name);
  // Both owner() and entity() are dereferenced unchecked here, so upkeepDue() may hold only while
  // the watcher has both. The other upkeep callbacks below rely on the same condition.
  if (upkeepDue()) owner()->ribReadyVrfConfigUpkeep(*entity(), name);
}

void VrfRootSm::VyrRibReadyVrfConfigDir::onVrfConfigvyrImmediate() {
  // handleRibReadyVrfConfig is overloaded. Without the explicit Vyr::Name argument used in
  // onVrfConfig, this call selects the form without a parameter, which decides every VRF the
  // directory names and every VRF with an instance or relay.
  trigger(&VrfRootSm::handleRibReadyVrfConfig);
  if (upkeepDue()) owner()->ribReadyVrfConfigUpkeep(*entity());
}

// A new directory is replayed as a change of the whole: names in both directories have their
// watchers rebound, and names found only in the old one lose theirs.
void VrfRootSm::VyrRibReadyVrfConfigDir::rebound() { onVrfConfigvyrImmediate(); }

// No trigger is called here, unlike for the readiness configuration. A status that appears is
// decided through the watcher that the upkeep makes for it, in newRibReadyVrfStatus.
void VrfRootSm::VyrRibReadyVrfStatusDir::onEntityRef(const Vyr::Name& name) {
  if (upkeepDue()) owner()->ribReadyVrfStatusUpkeep(*entity(), name);
}

void VrfRootSm::VyrRibReadyVrfStatusDir::onEntityRefvyrImmediate() {
  if (upkeepDue()) owner()->ribReadyVrfStatusUpkeep(*entity());
}

// The upkeep is enough to have the VRF decided: a status watcher it makes evaluates the VRF in its
// constructor, and one it removes runs the deletion handler.
void VrfRootSm::VyrAllVrfStatusLocal::onVrf(const L3::VrfName& vrfName) {
  if (upkeepDue()) owner()->vrfStatusLocalUpkeep(*entity(), vrfName);
}

void VrfRootSm::VyrAllVrfStatusLocal::onVrfvyrImmediate() {
  if (upkeepDue()) owner()->vrfStatusLocalUpkeep(*entity());
}

void VrfRootSm::VyrAllVrfStatusLocal::rebound() { onVrfvyrImmediate(); }

void VrfRootSm::VyrAllVrfNuvStatusLocal::onVrf(const L3::VrfName& vrfName) {
  if (upkeepDue()) owner()->vrfNuvStatusLocalUpkeep(*entity(), vrfName);
}

void VrfRootSm::VyrAllVrfNuvStatusLocal::onVrfvyrImmediate() {
  if (upkeepDue()) owner()->vrfNuvStatusLocalUpkeep(*entity());
}

void VrfRootSm::VyrAllVrfNuvStatusLocal::rebound() { onVrfvyrImmediate(); }

// --- per-VRF watchers ----------------------------------------------------------

VrfRootSm::VyrVrfStatusLocal::VyrVrfStatusLocal(const Vyr::Ptr<const Ip::VrfStatusLocal>& entity,
                                                VrfRootSm* vrfRootSm)
    : EntryWatcher(entity, vrfRootSm) {
  // This is how the VRFs already present get decided while the VRF root is being constructed, and
  // how a VRF that appears later is decided without a trigger in the directory watcher.
  if (live()) handleVrfState();
}

VrfRootSm::VyrVrfStatusLocal::~VyrVrfStatusLocal() {
  // The deletion handler takes a counted reference to this watcher, whose
  // count is already spent.
  const ConstructionHold hold(*this);
  // This has to run in this destructor and not be left to the base class: once the base destructor
  // runs, a virtual call no longer reaches retiring() of this class. The hold is declared first,
  // so it outlasts the call.
  vyrDoZombieReactors(true);
}

void VrfRootSm::VyrVrfStatusLocal::retiring() {
  // Passing `this` makes a temporary counted pointer. Its release lowers the count again, which in
  // the destructor would reach zero a second time without the hold taken there.
  if (owner()) owner()->vyr_handleVrfStatusLocal(this);
}

VrfRootSm::VyrVrfNuvStatusLocal::VyrVrfNuvStatusLocal(
    const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity, VrfRootSm* vrfRootSm)
    : EntryWatcher(entity, vrfRootSm) {
  // The watcher is not in the collection yet, so for a VRF without an earlier entry
  // vrfNuvStatusLocal() still returns null during this call. A watcher made without an entity
  // evaluates nothing.
  if (entity && live()) handleEnable();
}

void VrfRootSm::vyr_handleVrfStatusLocal(const Vyr::Ptr<VyrVrfStatusLocal>& watcher) { watcher->handleDel(); }

// --- upkeep --------------------------------------------------------------------

namespace {

// A readiness status directory entry counts only as a RibReady::VrfStatus.
auto readinessStatusOf(const Vyr::Dir& dir) {
  // An entry of another type comes out of the cast as null, which the upkeep treats like a missing
  // entry: a watcher held under that name is removed. The directory is captured by reference, so
  // the finder must not outlive the upkeep call it is made for.
  return
      [&dir](const Vyr::Name& name) { return Vyr::ptr_cast<const RibReady::VrfStatus>(dir.entityRef(name)); };
}

auto vrfConfigOf(const RibReady::VrfConfigDir& dir) {
  return [&dir](const Vyr::Name& name) { return dir.vrfConfig(name); };
}

// Serves both the VRF status and the relay status collections, which are looked up in the same way
// through vrf().
template <class All>
auto vrfOf(const All& all) {
  return [&all](const L3::VrfName& vrf) { return all.vrf(vrf); };
}

// One per-VRF collection kept in step through its own mutators: `is` sets
// the entry a directory gives, `del` removes the watcher of a key it does not.
template <class Find, class Entity, class Key, class Watched>
void upkeepOne(VrfRootSm& sm, const Key& key, Find&& find,
               void (VrfRootSm::*is)(const Vyr::Ptr<const Entity>&),
               Vyr::Ptr<Watched> (VrfRootSm::*del)(Key)) {
  // Key is deduced from the key and from the parameter of `del`, and the two must agree: a
  // collection keyed by L3::VrfName cannot be driven with a Vyr::Name, as the call would not
  // compile. What `del` returns is dropped.
  upkeepKey(
      key, find, [&](const auto& entry) { (sm.*is)(entry); }, [&](const Key& k) { (sm.*del)(k); });
}

template <class Keys, class Find, class Coll, class Entity, class Key, class Watched>
void upkeepEvery(VrfRootSm& sm, const Keys& keys, Find&& find, const Coll& coll,
                 void (VrfRootSm::*is)(const Vyr::Ptr<const Entity>&),
                 Vyr::Ptr<Watched> (VrfRootSm::*del)(Key)) {
  // The collection's keys are handed over as a callable, not as a list, so that they can be read
  // after the entries have been set. With a directory of a and b and watchers for b and c, a gets
  // a new watcher, b is set again and c is removed.
  upkeepAll(
      keys, find, [&](const auto& entry) { (sm.*is)(entry); }, [&coll] { return coll.keys(); },
      [&](const Key& k) { (sm.*del)(k); });
}

}  // namespace

void VrfRootSm::ribReadyVrfConfigUpkeep(const RibReady::VrfConfigDir& dir, const Vyr::Name& key) {
  upkeepOne(*this, key, vrfConfigOf(dir), &VrfRootSm::ribReadyVrfConfigIs, &VrfRootSm::ribReadyVrfConfigDel);
}

void VrfRootSm::ribReadyVrfConfigUpkeep(const RibReady::VrfConfigDir& dir) {
  upkeepEvery(*this, dir.vrfConfigColl().keys(), vrfConfigOf(dir), ribReadyVrfConfig_,
              &VrfRootSm::ribReadyVrfConfigIs, &VrfRootSm::ribReadyVrfConfigDel);
}

void VrfRootSm::ribReadyVrfStatusUpkeep(const Vyr::Dir& dir, const Vyr::Name& key) {
  upkeepOne(*this, key, readinessStatusOf(dir), &VrfRootSm::ribReadyVrfStatusIs,
            &VrfRootSm::ribReadyVrfStatusDel);
}

void VrfRootSm::ribReadyVrfStatusUpkeep(const Vyr::Dir& dir) {
  // names() covers the directory's entries whatever their type; the finder sorts out those that
  // are no readiness status.
  upkeepEvery(*this, dir.names(), readinessStatusOf(dir), ribReadyVrfStatus_, &VrfRootSm::ribReadyVrfStatusIs,
              &VrfRootSm::ribReadyVrfStatusDel);
}

void VrfRootSm::vrfNuvStatusLocalUpkeep(const Ip::AllVrfNuvRelayStatusLocal& all, const L3::VrfName& key) {
  upkeepOne(*this, key, vrfOf(all), &VrfRootSm::vrfNuvStatusLocalIs, &VrfRootSm::vrfNuvStatusLocalDel);
}

void VrfRootSm::vrfNuvStatusLocalUpkeep(const Ip::AllVrfNuvRelayStatusLocal& all) {
  upkeepEvery(*this, all.vrfColl().keys(), vrfOf(all), vrfNuvStatusLocal_, &VrfRootSm::vrfNuvStatusLocalIs,
              &VrfRootSm::vrfNuvStatusLocalDel);
}

void VrfRootSm::vrfStatusLocalUpkeep(const Ip::AllVrfStatusLocal& all, const L3::VrfName& key) {
  upkeepOne(*this, key, vrfOf(all), &VrfRootSm::vrfStatusLocalIs, &VrfRootSm::vrfStatusLocalDel);
}

void VrfRootSm::vrfStatusLocalUpkeep(const Ip::AllVrfStatusLocal& all) {
  // Each watcher removed here decides for its VRF as it retires, so one pass over the directory
  // can run many decisions.
  upkeepEvery(*this, all.vrfColl().keys(), vrfOf(all), vrfStatusLocal_, &VrfRootSm::vrfStatusLocalIs,
              &VrfRootSm::vrfStatusLocalDel);
}

// --- collection mutators -------------------------------------------------------

// A watcher made or rebound takes the VRF root's mark.
template <class W, class Coll>
void VrfRootSm::entryIs(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity,
                        Vyr::Ptr<W> (VrfRootSm::*factory)(const Vyr::Ptr<typename W::Watched>&),
                        const char* name) {
  // The key is taken from the entity, since there may be no watcher yet to ask. The factory enters
  // the watcher it makes into the collection itself; the two names identify the collection to the
  // kit.
  const Vyr::Ptr<W> watcher = memberIs(
      coll, entity, [](const auto& e) { return W::keyOf(e); },
      [this, factory](const Vyr::Ptr<typename W::Watched>& e) { return (this->*factory)(e); }, "VrfRootSm",
      name);
  // Without this, a watcher made or rebound while the VRF root is marked would be the only one
  // without the mark.
  if (watcher) watcher->vyrDoZombieReactors(zombie_);
}

template <class W, class Coll>
Vyr::Ptr<W> VrfRootSm::entryNew(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity) {
  // A watcher that evaluates its VRF on construction does so before it is
  // in the collection.
  Vyr::Ptr<W> watcher = Vyr::make<W>(entity, this);
  watcher->hasNotificationActiveIs(true);
  return memberEnter(coll, watcher->fwkKey(), watcher);
}

void VrfRootSm::ribReadyVrfConfigIs(const Vyr::Ptr<const RibReady::VrfConfig>& entity) {
  entryIs<VyrRibReadyVrfConfig>(ribReadyVrfConfig_, entity, &VrfRootSm::newRibReadyVrfConfig,
                                "ribReadyVrfConfig");
}
// Erased first: a VRF status watcher decides for its VRF as it retires.
Vyr::Ptr<const RibReady::VrfConfig> VrfRootSm::ribReadyVrfConfigDel(Vyr::Name key) {
  return memberDel(ribReadyVrfConfig_, key);
}
void VrfRootSm::ribReadyVrfConfigDelAll() {
  // Goes through the keyed delete for each entry, so that clearing the collection keeps the same
  // order as a single removal: erase, then retire.
  memberDelAll(ribReadyVrfConfig_, [this](const Vyr::Name& key) { ribReadyVrfConfigDel(key); });
}

void VrfRootSm::ribReadyVrfStatusIs(const Vyr::Ptr<const RibReady::VrfStatus>& entity) {
  entryIs<VyrRibReadyVrfStatus>(ribReadyVrfStatus_, entity, &VrfRootSm::newRibReadyVrfStatus,
                                "ribReadyVrfStatus");
}
Vyr::Ptr<const RibReady::VrfStatus> VrfRootSm::ribReadyVrfStatusDel(Vyr::Name key) {
  return memberDel(ribReadyVrfStatus_, key);
}
void VrfRootSm::ribReadyVrfStatusDelAll() {
  memberDelAll(ribReadyVrfStatus_, [this](const Vyr::Name& key) { ribReadyVrfStatusDel(key); });
}

void VrfRootSm::vrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity) {
  entryIs<VyrVrfNuvStatusLocal>(vrfNuvStatusLocal_, entity, &VrfRootSm::newVrfNuvStatusLocal,
                                "vrfNuvStatusLocal");
}
Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> VrfRootSm::vrfNuvStatusLocalDel(L3::VrfName key) {
  return memberDel(vrfNuvStatusLocal_, key);
}
void VrfRootSm::vrfNuvStatusLocalDelAll() {
  memberDelAll(vrfNuvStatusLocal_, [this](const L3::VrfName& key) { vrfNuvStatusLocalDel(key); });
}

void VrfRootSm::vrfStatusLocalIs(const Vyr::Ptr<const Ip::VrfStatusLocal>& entity) {
  entryIs<VyrVrfStatusLocal>(vrfStatusLocal_, entity, &VrfRootSm::newVrfStatusLocal, "vrfStatusLocal");
}
Vyr::Ptr<const Ip::VrfStatusLocal> VrfRootSm::vrfStatusLocalDel(L3::VrfName key) {
  // When the deletion handler decides for the VRF, the collection no longer holds this watcher.
  return memberDel(vrfStatusLocal_, key);
}
void VrfRootSm::vrfStatusLocalDelAll() {
  // Runs one deletion decision per VRF that has a status watcher, so what those decisions use must
  // still be in place when this is called.
  memberDelAll(vrfStatusLocal_, [this](const L3::VrfName& key) { vrfStatusLocalDel(key); });
}

Vyr::Ptr<VrfRootSm::VyrRibReadyVrfConfig> VrfRootSm::newRibReadyVrfConfig(
    const Vyr::Ptr<const RibReady::VrfConfig>& entity) {
  return entryNew<VyrRibReadyVrfConfig>(ribReadyVrfConfig_, entity);
}

Vyr::Ptr<VrfRootSm::VyrRibReadyVrfStatus> VrfRootSm::newRibReadyVrfStatus(
    const Vyr::Ptr<const RibReady::VrfStatus>& entity) {
  const Vyr::Ptr<VyrRibReadyVrfStatus> watcher = entryNew<VyrRibReadyVrfStatus>(ribReadyVrfStatus_, entity);
  // Decided only now that the decision finds the status. While the
  // constructor fills the collections, the relay-status and VRF-status steps
  // that follow decide every VRF that can qualify; deciding here too would
  // build a VRF that the relay-status step then tears down and builds again.
  if (entity && !filling_) watcher->handleGrestartInit();
  return watcher;
}

Vyr::Ptr<VrfRootSm::VyrVrfNuvStatusLocal> VrfRootSm::newVrfNuvStatusLocal(
    const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity) {
  return entryNew<VyrVrfNuvStatusLocal>(vrfNuvStatusLocal_, entity);
}

Vyr::Ptr<VrfRootSm::VyrVrfStatusLocal> VrfRootSm::newVrfStatusLocal(
    const Vyr::Ptr<const Ip::VrfStatusLocal>& entity) {
  // Unlike the readiness status above, nothing is left to do after the entry is made: the
  // constructor has already evaluated the VRF.
  return entryNew<VyrVrfStatusLocal>(vrfStatusLocal_, entity);
}

Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> VrfRootSm::vrfNuvStatusLocal(L3::VrfName vrf) const {
  // find() gives a pointer to the stored slot, or null without an entry. The result is therefore
  // null in two cases: no watcher for the VRF, or a watcher that holds no entity.
  const Vyr::Ptr<VyrVrfNuvStatusLocal>* watcher = vrfNuvStatusLocal_.find(vrf);
  return watcher ? (*watcher)->entity() : nullptr;
}

}  // namespace Corvex
