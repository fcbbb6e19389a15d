// The VRF root's watchers and its four per-VRF watcher collections: what each
// callback runs, the upkeep that keeps a collection in step with its
// directory, and the collections' mutators.
#include "root/vrf_watchers.h"

#include <string>
#include <vector>

#include "vyr/exception.h"

namespace Corvex {

// --- input watchers that keep a collection -------------------------------------

void VrfRootSm::VyrRibReadyVrfConfigDir::onVrfConfig(const Vyr::Name& name) {
  trigger<Vyr::Name>(&VrfRootSm::handleRibReadyVrfConfig, name);
  if (upkeepDue()) owner()->ribReadyVrfConfigUpkeep(*entity(), name);
}

void VrfRootSm::VyrRibReadyVrfConfigDir::onVrfConfigvyrImmediate() {
  trigger(&VrfRootSm::handleRibReadyVrfConfig);
  if (upkeepDue()) owner()->ribReadyVrfConfigUpkeep(*entity());
}

void VrfRootSm::VyrRibReadyVrfConfigDir::rebound() { onVrfConfigvyrImmediate(); }

void VrfRootSm::VyrRibReadyVrfStatusDir::onEntityRef(const Vyr::Name& name) {
  if (upkeepDue()) owner()->ribReadyVrfStatusUpkeep(*entity(), name);
}

void VrfRootSm::VyrRibReadyVrfStatusDir::onEntityRefvyrImmediate() {
  if (upkeepDue()) owner()->ribReadyVrfStatusUpkeep(*entity());
}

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
    : Watcher(entity, vrfRootSm) {
  if (live()) handleVrfState();
}

VrfRootSm::VyrVrfStatusLocal::~VyrVrfStatusLocal() {
  // The deletion handler takes a counted reference to this watcher, whose
  // count is already spent.
  const ConstructionHold hold(*this);
  vyrDoZombieReactors(true);
}

void VrfRootSm::VyrVrfStatusLocal::retiring() {
  if (owner()) owner()->vyr_handleVrfStatusLocal(this);
}

VrfRootSm::VyrVrfNuvStatusLocal::VyrVrfNuvStatusLocal(
    const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity, VrfRootSm* vrfRootSm)
    : Watcher(entity, vrfRootSm) {
  if (entity && live()) handleEnable();
}

void VrfRootSm::vyr_handleVrfStatusLocal(const Vyr::Ptr<VyrVrfStatusLocal>& watcher) { watcher->handleDel(); }

// --- upkeep --------------------------------------------------------------------

void VrfRootSm::ribReadyVrfConfigUpkeep(const RibReady::VrfConfigDir& dir, const Vyr::Name& key) {
  if (const Vyr::Ptr<const RibReady::VrfConfig> config = dir.vrfConfig(key))
    ribReadyVrfConfigIs(config);
  else
    ribReadyVrfConfigDel(key);
}

void VrfRootSm::ribReadyVrfConfigUpkeep(const RibReady::VrfConfigDir& dir) {
  std::vector<Vyr::Ptr<const RibReady::VrfConfig>> entries;
  for (const auto& [name, config] : dir.vrfConfigColl()) entries.emplace_back(config);
  for (const auto& config : entries) ribReadyVrfConfigIs(config);
  for (const Vyr::Name& name : ribReadyVrfConfig_.keys())
    if (!dir.vrfConfig(name)) ribReadyVrfConfigDel(name);
}

namespace {

// A readiness status directory entry counts only as a RibReady::VrfStatus.
Vyr::Ptr<const RibReady::VrfStatus> readinessStatus(const Vyr::Dir& dir, const Vyr::Name& name) {
  return Vyr::ptr_cast<const RibReady::VrfStatus>(dir.entityRef(name));
}

}  // namespace

void VrfRootSm::ribReadyVrfStatusUpkeep(const Vyr::Dir& dir, const Vyr::Name& key) {
  if (const Vyr::Ptr<const RibReady::VrfStatus> status = readinessStatus(dir, key))
    ribReadyVrfStatusIs(status);
  else
    ribReadyVrfStatusDel(key);
}

void VrfRootSm::ribReadyVrfStatusUpkeep(const Vyr::Dir& dir) {
  std::vector<Vyr::Ptr<const RibReady::VrfStatus>> entries;
  for (const Vyr::Name& name : dir.names())
    if (Vyr::Ptr<const RibReady::VrfStatus> status = readinessStatus(dir, name))
      entries.push_back(std::move(status));
  for (const auto& status : entries) ribReadyVrfStatusIs(status);
  for (const Vyr::Name& name : ribReadyVrfStatus_.keys())
    if (!readinessStatus(dir, name)) ribReadyVrfStatusDel(name);
}

void VrfRootSm::vrfNuvStatusLocalUpkeep(const Ip::AllVrfNuvRelayStatusLocal& all, const L3::VrfName& key) {
  if (const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> status = all.vrf(key))
    vrfNuvStatusLocalIs(status);
  else
    vrfNuvStatusLocalDel(key);
}

void VrfRootSm::vrfNuvStatusLocalUpkeep(const Ip::AllVrfNuvRelayStatusLocal& all) {
  std::vector<Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>> entries;
  for (const auto& [vrf, status] : all.vrfColl()) entries.emplace_back(status);
  for (const auto& status : entries) vrfNuvStatusLocalIs(status);
  for (const L3::VrfName& vrf : vrfNuvStatusLocal_.keys())
    if (!all.vrf(vrf)) vrfNuvStatusLocalDel(vrf);
}

void VrfRootSm::vrfStatusLocalUpkeep(const Ip::AllVrfStatusLocal& all, const L3::VrfName& key) {
  if (const Vyr::Ptr<const Ip::VrfStatusLocal> status = all.vrf(key))
    vrfStatusLocalIs(status);
  else
    vrfStatusLocalDel(key);
}

void VrfRootSm::vrfStatusLocalUpkeep(const Ip::AllVrfStatusLocal& all) {
  std::vector<Vyr::Ptr<const Ip::VrfStatusLocal>> entries;
  for (const auto& [vrf, status] : all.vrfColl()) entries.emplace_back(status);
  for (const auto& status : entries) vrfStatusLocalIs(status);
  for (const L3::VrfName& vrf : vrfStatusLocal_.keys())
    if (!all.vrf(vrf)) vrfStatusLocalDel(vrf);
}

// --- collection mutators -------------------------------------------------------

template <class W, class Coll>
void VrfRootSm::entryIs(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity,
                        Vyr::Ptr<W> (VrfRootSm::*factory)(const Vyr::Ptr<typename W::Watched>&),
                        const char* nullParameterText) {
  if (!entity) throw Vyr::RangeException(nullParameterText);
  if (const Vyr::Ptr<W>* held = coll.find(W::keyOf(*entity))) {
    if ((*held)->entity() == entity) return;
    // Rebinding runs the watcher's handler; the key stays.
    const Vyr::Ptr<W> watcher = *held;
    watcher->notifierIs(entity);
    watcher->vyrDoZombieReactors(zombie_);
    return;
  }
  const Vyr::Ptr<W> watcher = (this->*factory)(entity);
  watcher->vyrDoZombieReactors(zombie_);
}

template <class W, class Coll>
Vyr::Ptr<W> VrfRootSm::entryNew(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity) {
  // A watcher that evaluates its VRF on construction does so before it is
  // in the collection.
  Vyr::Ptr<W> watcher = Vyr::make<W>(entity, this);
  watcher->hasNotificationActiveIs(true);
  coll.insertOrAssign(watcher->fwkKey(), watcher);
  return watcher;
}

template <class Coll>
auto VrfRootSm::entryDel(Coll& coll, const typename Coll::value_type::first_type& key) {
  using Entity = typename Coll::value_type::second_type::element_type::Watched;
  const auto* held = coll.find(key);
  if (!held) return Vyr::Ptr<Entity>();
  // Erased first: a VRF status watcher decides for its VRF as it retires.
  const auto watcher = *held;
  coll.erase(typename Coll::value_type::first_type(key));
  watcher->vyrDoZombieReactors(true);
  watcher->ownerIs(nullptr);
  watcher->hasNotificationActiveIs(false);
  return Vyr::Ptr<Entity>(watcher->entity());
}

template <class Coll>
auto VrfRootSm::entryDel(Coll& coll, typename Coll::iterator& it) {
  using Entity = typename Coll::value_type::second_type::element_type::Watched;
  if (it == coll.end()) return Vyr::Ptr<Entity>();
  const typename Coll::value_type::first_type key = it->first;
  ++it;
  return entryDel(coll, key);
}

template <class Coll>
void VrfRootSm::entryDelAll(Coll& coll) {
  // From the front each time: a deletion handler may change the collection.
  while (!coll.empty()) {
    auto it = coll.begin();
    entryDel(coll, it);
  }
}

namespace {

// The texts end in one double quote.
constexpr const char* nullRibReadyVrfConfig =
    "null _ribReadyVrfConfig parameter to mutator for Corvex::VrfRootSm::ribReadyVrfConfig not allowed\"";
constexpr const char* nullRibReadyVrfStatus =
    "null _ribReadyVrfStatus parameter to mutator for Corvex::VrfRootSm::ribReadyVrfStatus not allowed\"";
constexpr const char* nullVrfStatusLocal =
    "null _vrfStatusLocal parameter to mutator for Corvex::VrfRootSm::vrfStatusLocal not allowed\"";
constexpr const char* nullVrfNuvStatusLocal =
    "null _vrfNuvStatusLocal parameter to mutator for Corvex::VrfRootSm::vrfNuvStatusLocal not allowed\"";

}  // namespace

#define CORVEX_VRF_ROOT_SM_ENTRY_DEFS(name, Name, Key, Type, nullText)                                  \
  void VrfRootSm::name##Is(const Vyr::Ptr<const Type>& entity) {                                        \
    entryIs<Vyr##Name>(name##_, entity, &VrfRootSm::new##Name, nullText);                               \
  }                                                                                                     \
  Vyr::Ptr<const Type> VrfRootSm::name##Del(Key key) { return entryDel(name##_, key); }                 \
  Vyr::Ptr<const Type> VrfRootSm::name##Del(Name##Coll::iterator& it) { return entryDel(name##_, it); } \
  void VrfRootSm::name##DelAll() { entryDelAll(name##_); }
CORVEX_VRF_ROOT_SM_ENTRY_DEFS(ribReadyVrfConfig, RibReadyVrfConfig, Vyr::Name, RibReady::VrfConfig,
                              nullRibReadyVrfConfig)
CORVEX_VRF_ROOT_SM_ENTRY_DEFS(ribReadyVrfStatus, RibReadyVrfStatus, Vyr::Name, RibReady::VrfStatus,
                              nullRibReadyVrfStatus)
CORVEX_VRF_ROOT_SM_ENTRY_DEFS(vrfNuvStatusLocal, VrfNuvStatusLocal, L3::VrfName, Ip::VrfNuvRelayStatusLocal,
                              nullVrfNuvStatusLocal)
CORVEX_VRF_ROOT_SM_ENTRY_DEFS(vrfStatusLocal, VrfStatusLocal, L3::VrfName, Ip::VrfStatusLocal,
                              nullVrfStatusLocal)
#undef CORVEX_VRF_ROOT_SM_ENTRY_DEFS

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
  return entryNew<VyrVrfStatusLocal>(vrfStatusLocal_, entity);
}

Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> VrfRootSm::vrfNuvStatusLocal(L3::VrfName vrf) const {
  const Vyr::Ptr<VyrVrfNuvStatusLocal>* watcher = vrfNuvStatusLocal_.find(vrf);
  return watcher ? (*watcher)->entity() : nullptr;
}

}  // namespace Corvex
