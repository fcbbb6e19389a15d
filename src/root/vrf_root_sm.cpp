// The VRF root as a whole: construction, the flags it passes on, teardown,
// the setter family of its watched inputs and its collections of instances
// and relays.
#include "root/vrf_root_sm.h"

#include <string>
#include <type_traits>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "root/vrf_watchers.h"
#include "vyr/exception.h"

namespace Corvex {

// --- every watcher -------------------------------------------------------------

template <class F>
void VrfRootSm::forEachWatcher(F&& f) {
#define CORVEX_VRF_ROOT_SM_APPLY(name, Name, Type) \
  if (const Vyr::Ptr<Vyr##Name> watcher = name##_) f(*watcher);
  CORVEX_VRF_ROOT_SM_WATCHED_INPUTS(CORVEX_VRF_ROOT_SM_APPLY)
#undef CORVEX_VRF_ROOT_SM_APPLY
  auto each = [&f](auto& coll) {
    std::vector<typename std::decay_t<decltype(coll)>::value_type::second_type> watchers;
    for (const auto& [key, watcher] : coll) watchers.push_back(watcher);
    for (const auto& watcher : watchers) f(*watcher);
  };
  each(ribReadyVrfConfig_);
  each(ribReadyVrfStatus_);
  each(vrfNuvStatusLocal_);
  each(vrfStatusLocal_);
}

// --- construction --------------------------------------------------------------

Vyr::Ptr<VrfRootSm> VrfRootSm::VrfRootSmIs(CORVEX_VRF_ROOT_SM_PARAMS) {
  Vyr::Ptr<VrfRootSm> sm(new VrfRootSm(CORVEX_VRF_ROOT_SM_ARGS));
  sm->hasNotificationActiveIs(true);
  return sm;
}

VrfRootSm::VrfRootSm(CORVEX_VRF_ROOT_SM_PARAMS)
    : CORVEX_INPUT_LIST(CORVEX_VRF_ROOT_SM_PLAIN_INPUTS(CORVEX_INPUT_INIT)) {
  // The watchers of the inputs that are there, in input order; they are
  // bound and registered and run nothing.
#define CORVEX_VRF_ROOT_SM_MAKE_WATCHER(name, Name, Type) \
  if (name) name##_ = new##Name(name);
  CORVEX_VRF_ROOT_SM_WATCHED_INPUTS(CORVEX_VRF_ROOT_SM_MAKE_WATCHER)
#undef CORVEX_VRF_ROOT_SM_MAKE_WATCHER

  // The per-VRF collections from their directories. The watchers made here
  // decide for their VRFs; a VRF that qualifies is built at the relay-status
  // step, once every readiness status is in place.
  try {
    filling_ = true;
    if (ribReadyVrfConfigDir) ribReadyVrfConfigUpkeep(*ribReadyVrfConfigDir);
    if (ribReadyVrfStatusDir) ribReadyVrfStatusUpkeep(*ribReadyVrfStatusDir);
    filling_ = false;
    if (allVrfNuvStatusLocal) vrfNuvStatusLocalUpkeep(*allVrfNuvStatusLocal);
    if (allVrfStatusLocal) vrfStatusLocalUpkeep(*allVrfStatusLocal);
  } catch (...) {
    // No VRF root is made: its watchers go without deciding for it.
    forEachWatcher([](auto& watcher) { watcher.ownerIs(nullptr); });
    throw;
  }
}

VrfRootSm::~VrfRootSm() {
  // Each VRF status watcher decides for its VRF once more, against the
  // inputs as they stand.
  vyrDoZombieReactors(true);
  forEachWatcher([](auto& watcher) { watcher.ownerIs(nullptr); });
  // Released without any clean-up of ours.
  bgpConfigSmDelAll();
  bgpClearSmDelAll();
}

// --- flags ---------------------------------------------------------------------

void VrfRootSm::hasNotificationActiveIs(bool active) {
  if (active == notificationActive_) return;
  notificationActive_ = active;
  forEachWatcher([active](auto& watcher) { watcher.hasNotificationActiveIs(active); });
  std::vector<Vyr::Ptr<BgpConfigSm>> instances;
  for (const auto& [vrf, sm] : bgpConfigSm_) instances.push_back(sm);
  for (const Vyr::Ptr<BgpConfigSm>& sm : instances) sm->hasNotificationActiveIs(active);
  std::vector<Vyr::Ptr<BgpClearSm>> relays;
  for (const auto& [vrf, sm] : bgpClearSm_) relays.push_back(sm);
  for (const Vyr::Ptr<BgpClearSm>& sm : relays) sm->hasNotificationActiveIs(active);
}

void VrfRootSm::vyrDoZombieReactors(bool zombie) {
  if (zombie == zombie_) return;
  forEachWatcher([zombie](auto& watcher) { watcher.vyrDoZombieReactors(zombie); });
  zombie_ = zombie;
}

// --- watched inputs ------------------------------------------------------------

template <class W>
void VrfRootSm::inputIs(Vyr::Ptr<W>& slot, const Vyr::Ptr<typename W::Watched>& entity,
                        Vyr::Ptr<W> (VrfRootSm::*factory)(const Vyr::Ptr<typename W::Watched>&)) {
  if (slot) {
    if (slot->entity() == entity) return;
    if (!entity) {
      const Vyr::Ptr<W> gone = std::move(slot);
      slot = nullptr;
      gone->vyrDoZombieReactors(true);
      gone->ownerIs(nullptr);
      return;
    }
  } else {
    if (!entity) return;
    slot = (this->*factory)(nullptr);
  }
  // A watcher that replays runs its rebind action here.
  const Vyr::Ptr<W> watcher = slot;
  watcher->notifierIs(entity);
  watcher->vyrDoZombieReactors(zombie_);
}

template <class W>
Vyr::Ptr<typename W::Watched> VrfRootSm::inputDel(Vyr::Ptr<W>& slot) {
  if (!slot) return nullptr;
  const Vyr::Ptr<W> gone = std::move(slot);
  slot = nullptr;
  gone->vyrDoZombieReactors(true);
  gone->ownerIs(nullptr);
  gone->hasNotificationActiveIs(false);
  return gone->entity();
}

#define CORVEX_VRF_ROOT_SM_WATCHED_DEFS(name, Name, Type)                                  \
  Vyr::Ptr<Type> VrfRootSm::name() const { return name##_ ? name##_->entity() : nullptr; } \
  void VrfRootSm::name##Is(const Vyr::Ptr<Type>& entity) {                                 \
    inputIs(name##_, entity, &VrfRootSm::new##Name);                                       \
  }                                                                                        \
  Vyr::Ptr<Type> VrfRootSm::name##Del() { return inputDel(name##_); }                      \
  Vyr::Ptr<VrfRootSm::Vyr##Name> VrfRootSm::new##Name(const Vyr::Ptr<Type>& entity) {      \
    Vyr::Ptr<Vyr##Name> watcher = Vyr::make<Vyr##Name>(entity, this);                      \
    watcher->hasNotificationActiveIs(true);                                                \
    return watcher;                                                                        \
  }
CORVEX_VRF_ROOT_SM_WATCHED_INPUTS(CORVEX_VRF_ROOT_SM_WATCHED_DEFS)
#undef CORVEX_VRF_ROOT_SM_WATCHED_DEFS

// --- instances and relays ------------------------------------------------------

namespace {

// One input of an existing entry against the one given for it.
struct InputPair {
  const char* name;
  const void* given;
  const void* held;
};

// The name-in-use exception for the first input that differs; nothing when
// all are the same.
template <std::size_t N>
void refuseOtherInputs(const InputPair (&inputs)[N]) {
  for (const InputPair& input : inputs) {
    if (input.given == input.held) continue;
    Vyr::throwNameInUseException(
        std::string("Reinstantiating the pointer interface where constructor parameter attribute ") +
        input.name + " has a different value of " + Vyr::valueToStrepOfRawPtr(input.given) +
        " than the current value of " + Vyr::valueToStrepOfRawPtr(input.held) + " not allowed");
  }
}

template <class Coll>
auto takeOut(Coll& coll, const L3::VrfName& vrfName) {
  using Held = typename Coll::value_type::second_type;
  Held* slot = coll.find(vrfName);
  if (!slot) return Held();
  Held held = *slot;
  coll.erase(vrfName);
  return held;
}

}  // namespace

Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSm(L3::VrfName vrfName) const {
  const Vyr::Ptr<BgpConfigSm>* sm = bgpConfigSm_.find(vrfName);
  return sm ? *sm : nullptr;
}

Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSmIs(L3::VrfName vrfName, CORVEX_BGP_CONFIG_SM_ENTITY_PARAMS) {
  if (const Vyr::Ptr<BgpConfigSm> sm = bgpConfigSm(vrfName)) {
    // The name is the entry's key: the entities alone can differ.
#define CORVEX_VRF_ROOT_SM_INPUT_PAIR(name, type) {"_" #name, name.ptr(), sm->name().ptr()},
    const InputPair inputs[] = {
        CORVEX_BGP_CONFIG_SM_INPUTS(CORVEX_INPUT_SKIP, CORVEX_VRF_ROOT_SM_INPUT_PAIR)};
#undef CORVEX_VRF_ROOT_SM_INPUT_PAIR
    refuseOtherInputs(inputs);
    return sm;
  }
  return newBgpConfigSm(CORVEX_BGP_CONFIG_SM_ARGS);
}

Vyr::Ptr<BgpConfigSm> VrfRootSm::newBgpConfigSm(L3::VrfName vrfName, CORVEX_BGP_CONFIG_SM_ENTITY_PARAMS) {
  const Vyr::Ptr<BgpConfigSm> sm = BgpConfigSm::BgpConfigSmIs(CORVEX_BGP_CONFIG_SM_ARGS);
  bgpConfigSm_.insertOrAssign(sm->vrfName(), sm);
  sm->hasNotificationActiveIs(true);
  return sm;
}

Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSmDel(L3::VrfName vrfName) {
  return takeOut(bgpConfigSm_, vrfName);
}

Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSmDel(BgpConfigSmColl::iterator& it) {
  if (it == bgpConfigSm_.end()) return nullptr;
  const L3::VrfName vrfName = it->first;
  ++it;
  return takeOut(bgpConfigSm_, vrfName);
}

void VrfRootSm::bgpConfigSmDelAll() {
  while (!bgpConfigSm_.empty()) {
    auto it = bgpConfigSm_.begin();
    bgpConfigSmDel(it);
  }
}

Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSm(L3::VrfName vrfName) const {
  const Vyr::Ptr<BgpClearSm>* sm = bgpClearSm_.find(vrfName);
  return sm ? *sm : nullptr;
}

Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSmIs(L3::VrfName vrfName,
                                             const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                             const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                             const Vyr::Ptr<RequestMap>& requestMap) {
  if (const Vyr::Ptr<BgpClearSm> sm = bgpClearSm(vrfName)) {
    const InputPair inputs[] = {
        {"_requestDir", requestDir.ptr(), sm->requestDir().ptr()},
        {"_responseDir", responseDir.ptr(), sm->responseDir().ptr()},
        {"_requestMap", requestMap.ptr(), sm->requestMap().ptr()},
    };
    refuseOtherInputs(inputs);
    return sm;
  }
  return newBgpClearSm(vrfName, requestDir, responseDir, requestMap);
}

Vyr::Ptr<BgpClearSm> VrfRootSm::newBgpClearSm(L3::VrfName vrfName,
                                              const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                              const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                              const Vyr::Ptr<RequestMap>& requestMap) {
  const Vyr::Ptr<BgpClearSm> sm = BgpClearSm::BgpClearSmIs(vrfName, requestDir, responseDir, requestMap);
  bgpClearSm_.insertOrAssign(sm->vrfName(), sm);
  sm->hasNotificationActiveIs(true);
  return sm;
}

Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSmDel(L3::VrfName vrfName) { return takeOut(bgpClearSm_, vrfName); }

Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSmDel(BgpClearSmColl::iterator& it) {
  if (it == bgpClearSm_.end()) return nullptr;
  const L3::VrfName vrfName = it->first;
  ++it;
  return takeOut(bgpClearSm_, vrfName);
}

void VrfRootSm::bgpClearSmDelAll() {
  while (!bgpClearSm_.empty()) {
    auto it = bgpClearSm_.begin();
    bgpClearSmDel(it);
  }
}

void VrfRootSm::handOverTo(const VrfRootSm& successor) {
  // A VRF that the successor has not built no longer qualifies: its daemon
  // objects go now, as nothing would remove them later.
  std::vector<L3::VrfName> gone;
  for (const auto& [vrfName, sm] : bgpConfigSm_)
    if (!successor.bgpConfigSm(vrfName)) gone.push_back(vrfName);
  for (const auto& [vrfName, sm] : bgpClearSm_)
    if (!successor.bgpConfigSm(vrfName) && !bgpConfigSm(vrfName)) gone.push_back(vrfName);
  for (const L3::VrfName& vrfName : gone) handleVrfDel(vrfName);
  for (const auto& [vrfName, sm] : bgpConfigSm_) {
    if (const Vyr::Ptr<BgpConfigSm> next = successor.bgpConfigSm(vrfName)) next->takeOverAllowLists(*sm);
    sm->replacedIs(true);
  }
  // The successor speaks for every VRF now: deciding for one here, on the old
  // inputs, would remove its response directory and clear its readiness
  // record under the successor's instance, or build again what went above.
  handedOver_ = true;
}

// --- reflection ----------------------------------------------------------------

const Vyr::TypeInfo& VrfRootSm::typeInfoStatic() {
  static const Vyr::TypeInfo info = [] {
    Vyr::TypeInfo t;
    t.qualifiedName = "Corvex::VrfRootSm";
    // The host reaches no VRF root: the operations are listed with their
    // parameter, to be run by whoever holds one.
    for (const char* name : {"handleVrfRoutingConfig", "handleVrfRoutingStatus", "handleVrfCreate",
                             "handleVrfDel", "handleVrf", "handleBgpVrfConfig", "handleRibReadyVrfConfig"}) {
      Vyr::AttrInfo a;
      a.name = name;
      a.kind = Vyr::AttrKind::Operation;
      a.argNames = {"vrfName"};
      t.attrs.push_back(a);
    }
    Vyr::AttrInfo requestDir;
    requestDir.name = "handleRequestDir";
    requestDir.kind = Vyr::AttrKind::Operation;
    requestDir.argNames = {"key"};
    t.attrs.push_back(requestDir);
    return t;
  }();
  return info;
}

}  // namespace Corvex
