// The VRF root as a whole: construction, the flags it passes on, teardown
// and its collections of instances and relays.
#include "root/vrf_root_sm.h"

#include <string>
#include <type_traits>
#include <vector>

#include "core/input_slot.h"
#include "core/keyed_collection.h"
#include "instance/bgp_config_sm.h"
#include "root/vrf_watchers.h"
#include "vyr/exception.h"

namespace Corvex {

// --- every watcher -------------------------------------------------------------

template <class F>
void VrfRootSm::forEachWatcher(F&& f) {
  // The local pointer keeps the watcher alive while f runs, even if f leads to its slot being
  // emptied or refilled.
  if (const Vyr::Ptr<VyrBgpVrfConfigDir> watcher = bgpVrfConfigDir_) f(*watcher);
  if (const Vyr::Ptr<VyrAllVrfStatusLocal> watcher = allVrfStatusLocal_) f(*watcher);
  if (const Vyr::Ptr<VyrRoutingVrfStatusDir> watcher = routingVrfStatusDir_) f(*watcher);
  if (const Vyr::Ptr<VyrRouting6VrfStatusDir> watcher = routing6VrfStatusDir_) f(*watcher);
  if (const Vyr::Ptr<VyrAllVrfNuvStatusLocal> watcher = allVrfNuvStatusLocal_) f(*watcher);
  if (const Vyr::Ptr<VyrVrfClearReqDir> watcher = vrfClearReqDir_) f(*watcher);
  if (const Vyr::Ptr<VyrRibReadyVrfConfigDir> watcher = ribReadyVrfConfigDir_) f(*watcher);
  if (const Vyr::Ptr<VyrRibReadyVrfStatusDir> watcher = ribReadyVrfStatusDir_) f(*watcher);
  if (const Vyr::Ptr<VyrRoutingVrfConfigDir> watcher = routingVrfConfigDir_) f(*watcher);
  if (const Vyr::Ptr<VyrRouting6VrfConfigDir> watcher = routing6VrfConfigDir_) f(*watcher);
  if (const Vyr::Ptr<VyrAsnConfig> watcher = asnConfig_) f(*watcher);
  // Works on a copy of the pointers, because f may lead to a decision or an update that changes
  // the collection, which could invalidate an iterator in use. Watchers added meanwhile are not
  // visited.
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

Vyr::Ptr<VrfRootSm> VrfRootSm::VrfRootSmIs(const Inputs& inputs) {
  // Notifications go on only once the constructor has returned, so the call reaches the watchers
  // made there. Instances and relays built on the way had theirs switched on by enter.
  Vyr::Ptr<VrfRootSm> sm(new VrfRootSm(inputs));
  sm->hasNotificationActiveIs(true);
  return sm;
}

// The inputs in the initializer list are held as given, without a watcher. A watched input that is
// null leaves its slot empty; its accessor then returns null, and its setter can supply it later.
VrfRootSm::VrfRootSm(const Inputs& in)
    : ipStatus_(in.ipStatus),
      ip6Status_(in.ip6Status),
      defaultVrfConfig_(in.defaultVrfConfig),
      routingHwStatus_(in.routingHwStatus),
      vrfClearRespDir_(in.vrfClearRespDir),
      requestMap_(in.requestMap),
      bgpProfileDir_(in.bgpProfileDir),
      defaultBgpProfile_(in.defaultBgpProfile),
      bgpExportConfig_(in.bgpExportConfig),
      aclConfig_(in.aclConfig),
      aclHwConfig_(in.aclHwConfig),
      aclStatus_(in.aclStatus),
      aclStatusDpDir_(in.aclStatusDpDir) {
  // The watchers of the inputs that are there, in input order; they are
  // bound and registered and run nothing.
  if (in.bgpVrfConfigDir) bgpVrfConfigDir_ = makeReactor<VyrBgpVrfConfigDir>(in.bgpVrfConfigDir, this);
  if (in.allVrfStatusLocal)
    allVrfStatusLocal_ = makeReactor<VyrAllVrfStatusLocal>(in.allVrfStatusLocal, this);
  if (in.routingVrfStatusDir)
    routingVrfStatusDir_ = makeReactor<VyrRoutingVrfStatusDir>(in.routingVrfStatusDir, this);
  if (in.routing6VrfStatusDir)
    routing6VrfStatusDir_ = makeReactor<VyrRouting6VrfStatusDir>(in.routing6VrfStatusDir, this);
  if (in.allVrfNuvStatusLocal)
    allVrfNuvStatusLocal_ = makeReactor<VyrAllVrfNuvStatusLocal>(in.allVrfNuvStatusLocal, this);
  if (in.vrfClearReqDir) vrfClearReqDir_ = makeReactor<VyrVrfClearReqDir>(in.vrfClearReqDir, this);
  if (in.ribReadyVrfConfigDir)
    ribReadyVrfConfigDir_ = makeReactor<VyrRibReadyVrfConfigDir>(in.ribReadyVrfConfigDir, this);
  if (in.ribReadyVrfStatusDir)
    ribReadyVrfStatusDir_ = makeReactor<VyrRibReadyVrfStatusDir>(in.ribReadyVrfStatusDir, this);
  if (in.routingVrfConfigDir)
    routingVrfConfigDir_ = makeReactor<VyrRoutingVrfConfigDir>(in.routingVrfConfigDir, this);
  if (in.routing6VrfConfigDir)
    routing6VrfConfigDir_ = makeReactor<VyrRouting6VrfConfigDir>(in.routing6VrfConfigDir, this);
  if (in.asnConfig) asnConfig_ = makeReactor<VyrAsnConfig>(in.asnConfig, this);

  // The per-VRF collections from their directories. The watchers made here
  // decide for their VRFs; a VRF that qualifies is built at the relay-status
  // step, once every readiness status is in place.
  try {
    // The order of these steps matters. A decision for a VRF whose readiness status is not yet in
    // ribReadyVrfStatus_ comes out as not ready and leads to handleVrfDel, which removes the VRF's
    // clear-response directory.
    filling_ = true;
    if (in.ribReadyVrfConfigDir) ribReadyVrfConfigUpkeep(*in.ribReadyVrfConfigDir);
    if (in.ribReadyVrfStatusDir) ribReadyVrfStatusUpkeep(*in.ribReadyVrfStatusDir);
    filling_ = false;
    if (in.allVrfNuvStatusLocal) vrfNuvStatusLocalUpkeep(*in.allVrfNuvStatusLocal);
    if (in.allVrfStatusLocal) vrfStatusLocalUpkeep(*in.allVrfStatusLocal);
  } catch (...) {
    // No VRF root is made: its watchers go without deciding for it.
    forEachWatcher([](auto& watcher) { watcher.ownerIs(nullptr); });
    // The destructor does not run for an object whose constructor throws, so the owners had to be
    // cleared here. The caller of VrfRootSmIs gets the exception and no root.
    throw;
  }
}

// The zombie pass comes first because the deciding watchers still need their owner and the
// collections. After handOverTo those last decisions end in leftOut, so the old root's destruction
// does not touch what the successor has built.
VrfRootSm::~VrfRootSm() {
  // Each VRF status watcher decides for its VRF once more, against the
  // inputs as they stand.
  vyrDoZombieReactors(true);
  // From here a watcher that is still referenced elsewhere can no longer reach this root.
  forEachWatcher([](auto& watcher) { watcher.ownerIs(nullptr); });
  // Released without any clean-up of ours.
  bgpConfigSmDelAll();
  bgpClearSmDelAll();
}

VrfRootSm::Inputs VrfRootSm::inputs() const {
  // The values are matched to the members of Inputs by position, so both orders must change
  // together. The two routing status directories have the same type: swapping them would still
  // compile. Watched inputs are read through their watchers and so are the current ones, not those
  // given at construction.
  return {bgpVrfConfigDir(),
          allVrfStatusLocal(),
          routingVrfStatusDir(),
          routing6VrfStatusDir(),
          ipStatus(),
          ip6Status(),
          defaultVrfConfig(),
          routingHwStatus(),
          allVrfNuvStatusLocal(),
          vrfClearReqDir(),
          vrfClearRespDir(),
          requestMap(),
          ribReadyVrfConfigDir(),
          ribReadyVrfStatusDir(),
          routingVrfConfigDir(),
          routing6VrfConfigDir(),
          bgpProfileDir(),
          defaultBgpProfile(),
          bgpExportConfig(),
          aclConfig(),
          aclHwConfig(),
          aclStatus(),
          aclStatusDpDir(),
          asnConfig()};
}

// --- flags ---------------------------------------------------------------------

void VrfRootSm::hasNotificationActiveIs(bool active) {
  // Setting the same value again is not passed on to watchers, instances or relays.
  if (active == notificationActive_) return;
  notificationActive_ = active;
  forEachWatcher([active](auto& watcher) { watcher.hasNotificationActiveIs(active); });
  // Copied before the calls, as switching a machine may lead to a decision that adds or removes
  // entries. The copies also keep each machine alive until its own call is over.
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
  // Set after the pass, so anything a watcher sets off during it still sees the old value, also
  // when watchedIs hands zombie_ on. The notification flag is set before its pass instead.
  zombie_ = zombie;
}

// --- instances and relays ------------------------------------------------------

namespace {

// One input of an existing entry against the one given for it.
struct InputPair {
  const char* name;
  // Both pointers are only compared and printed, not followed. Equality here means the same
  // object, not equal contents.
  const void* given;
  const void* held;
};

// The name-in-use exception for the first input that differs; nothing when
// all are the same.
template <std::size_t N>
void refuseOtherInputs(const InputPair (&inputs)[N]) {
  // The order of the table decides which input is named: if both _config and _aclStatus differ,
  // the exception names _config, the earlier one.
  for (const InputPair& input : inputs) {
    if (input.given == input.held) continue;
    Vyr::throwNameInUseException(
        std::string("Reinstantiating the pointer interface where constructor parameter attribute ") +
        input.name + " has a different value of " + Vyr::valueToStrepOfRawPtr(input.given) +
        " than the current value of " + Vyr::valueToStrepOfRawPtr(input.held) + " not allowed");
  }
}

// Takes the entry of a VRF out of the collection and returns its machine, or an empty pointer if
// there is none.
template <class Coll>
auto takeOut(Coll& coll, const L3::VrfName& vrfName) {
  using Held = typename Coll::value_type::second_type;
  Held* slot = coll.find(vrfName);
  if (!slot) return Held();
  // This copy keeps the machine alive across the erase. It can be destroyed only when the caller
  // lets go of the result, by which time the collection no longer lists it.
  Held held = *slot;
  coll.erase(vrfName);
  return held;
}

// Steps the iterator past the entry first: taking it out invalidates it.
template <class Coll>
auto takeOutAt(Coll& coll, typename Coll::iterator& it) {
  using Held = typename Coll::value_type::second_type;
  // At the end there is nothing to take, and the iterator stays where it is.
  if (it == coll.end()) return Held();
  // A copy of the key, since the one in the entry is gone once takeOut has erased it.
  const L3::VrfName vrfName = it->first;
  ++it;
  return takeOut(coll, vrfName);
}

// Starts from begin() on every round instead of keeping an iterator, so a change to the collection
// while a machine is released does no harm to the loop. The result of takeOutAt is dropped at
// once, which gives up that reference before the next entry is taken.
template <class Coll>
void takeOutAll(Coll& coll) {
  while (!coll.empty()) {
    auto it = coll.begin();
    takeOutAt(coll, it);
  }
}

// Files a machine just built under its VRF, then switches its notifications
// on.
template <class Coll, class Sm>
const Vyr::Ptr<Sm>& enter(Coll& coll, const Vyr::Ptr<Sm>& sm) {
  // Filed first, so that whatever the notifications set off finds the machine under its VRF and
  // does not build a second one. An entry already there would be replaced; the callers look for
  // one beforehand.
  coll.insertOrAssign(sm->vrfName(), sm);
  sm->hasNotificationActiveIs(true);
  // This refers to the argument, which is a temporary in both callers. They copy it into their
  // return value within the same expression, and a caller that kept the reference would be left
  // with a dangling one.
  return sm;
}

}  // namespace

Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSm(L3::VrfName vrfName) const {
  return member(bgpConfigSm_, vrfName);
}

// Asking again with the same inputs returns the existing instance; asking with another _aclConfig,
// say, throws and leaves that instance in place. handleVrfCreate looks for an instance first, so a
// changed input does not bring it here.
Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSmIs(const BgpConfigSmInputs& in) {
  if (const Vyr::Ptr<BgpConfigSm> sm = bgpConfigSm(in.vrfName)) {
    // The name is the entry's key: the entities alone can differ.
    const BgpConfigSmInputs held = sm->inputs();
    // The names are the attribute names that the exception text shows. An input added to
    // BgpConfigSmInputs needs a row here, or a difference in it goes unnoticed.
    const InputPair inputs[] = {
        {"_ipStatus", in.ipStatus.ptr(), held.ipStatus.ptr()},
        {"_ip6Status", in.ip6Status.ptr(), held.ip6Status.ptr()},
        {"_defaultVrfConfig", in.defaultVrfConfig.ptr(), held.defaultVrfConfig.ptr()},
        {"_config", in.config.ptr(), held.config.ptr()},
        {"_routingStatus", in.routingStatus.ptr(), held.routingStatus.ptr()},
        {"_routing6Status", in.routing6Status.ptr(), held.routing6Status.ptr()},
        {"_routingHwStatus", in.routingHwStatus.ptr(), held.routingHwStatus.ptr()},
        {"_allVrfStatusLocal", in.allVrfStatusLocal.ptr(), held.allVrfStatusLocal.ptr()},
        {"_allVrfNuvStatusLocal", in.allVrfNuvStatusLocal.ptr(), held.allVrfNuvStatusLocal.ptr()},
        {"_bgpRibReadyConfig", in.bgpRibReadyConfig.ptr(), held.bgpRibReadyConfig.ptr()},
        {"_routingConfig", in.routingConfig.ptr(), held.routingConfig.ptr()},
        {"_routing6Config", in.routing6Config.ptr(), held.routing6Config.ptr()},
        {"_bgpProfileDir", in.bgpProfileDir.ptr(), held.bgpProfileDir.ptr()},
        {"_defaultBgpProfile", in.defaultBgpProfile.ptr(), held.defaultBgpProfile.ptr()},
        {"_bgpExportConfig", in.bgpExportConfig.ptr(), held.bgpExportConfig.ptr()},
        {"_aclConfig", in.aclConfig.ptr(), held.aclConfig.ptr()},
        {"_aclHwConfig", in.aclHwConfig.ptr(), held.aclHwConfig.ptr()},
        {"_aclStatus", in.aclStatus.ptr(), held.aclStatus.ptr()},
        {"_aclStatusDpDir", in.aclStatusDpDir.ptr(), held.aclStatusDpDir.ptr()},
        {"_asnConfig", in.asnConfig.ptr(), held.asnConfig.ptr()},
    };
    refuseOtherInputs(inputs);
    return sm;
  }
  return newBgpConfigSm(in);
}

// The instance is made before enter runs, so if making it throws, the collection is unchanged.
Vyr::Ptr<BgpConfigSm> VrfRootSm::newBgpConfigSm(const BgpConfigSmInputs& inputs) {
  return enter(bgpConfigSm_, BgpConfigSm::BgpConfigSmIs(inputs));
}

// Only takes the entry out. The clean-up of the instance's configuration is a separate step, which
// handleVrfDel runs before it calls this.
Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSmDel(L3::VrfName vrfName) {
  return takeOut(bgpConfigSm_, vrfName);
}

// Leaves the iterator on the entry that followed, so a loop can remove entries as it walks.
Vyr::Ptr<BgpConfigSm> VrfRootSm::bgpConfigSmDel(BgpConfigSmColl::iterator& it) {
  return takeOutAt(bgpConfigSm_, it);
}

void VrfRootSm::bgpConfigSmDelAll() { takeOutAll(bgpConfigSm_); }

Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSm(L3::VrfName vrfName) const { return member(bgpClearSm_, vrfName); }

// Works as bgpConfigSmIs does: the existing relay is returned if all three inputs are the same
// objects, and another request directory, response directory or map throws.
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
  return enter(bgpClearSm_, BgpClearSm::BgpClearSmIs(vrfName, requestDir, responseDir, requestMap));
}

// Requests in flight stay in the request map; handleVrfDel purges them before it comes here.
Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSmDel(L3::VrfName vrfName) { return takeOut(bgpClearSm_, vrfName); }

Vyr::Ptr<BgpClearSm> VrfRootSm::bgpClearSmDel(BgpClearSmColl::iterator& it) {
  return takeOutAt(bgpClearSm_, it);
}

void VrfRootSm::bgpClearSmDelAll() { takeOutAll(bgpClearSm_); }

// Say this root has instances for A and B and only a relay for C, and the successor has an
// instance for A alone. B and C are then removed, while A passes its allow lists on and is marked
// as replaced.
void VrfRootSm::handOverTo(const VrfRootSm& successor) {
  // A VRF that the successor has not built no longer qualifies: its daemon
  // objects go now, as nothing would remove them later.
  std::vector<L3::VrfName> gone;
  // The names are gathered first because handleVrfDel erases from both collections.
  for (const auto& [vrfName, sm] : bgpConfigSm_)
    if (!successor.bgpConfigSm(vrfName)) gone.push_back(vrfName);
  // Looks only at relays without an instance here; the loop above has judged the others, so no VRF
  // is listed twice.
  for (const auto& [vrfName, sm] : bgpClearSm_)
    if (!successor.bgpConfigSm(vrfName) && !bgpConfigSm(vrfName)) gone.push_back(vrfName);
  // Has to run before handedOver_ is set, since leftOut would then make handleVrfDel return
  // without removing anything.
  for (const L3::VrfName& vrfName : gone) handleVrfDel(vrfName);
  for (const auto& [vrfName, sm] : bgpConfigSm_) {
    // An instance can still be here without a counterpart, as handleVrfDel does nothing when an
    // input is missing. It passes no lists on but is marked as replaced all the same.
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
  // Built by the lambda on the first call and shared by later ones; initialization of a local
  // static is safe across threads.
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
    // Listed apart from the loop because its parameter is called key, not vrfName.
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
