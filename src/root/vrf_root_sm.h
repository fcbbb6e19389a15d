// The VRF root: the BGP instance and clear relay of every VRF but the default
// one, which the root owns itself.
//
// It takes 24 inputs. Eleven it holds through a watcher (vrf_watchers.h),
// whose callbacks call its triggers or keep its four per-VRF watcher
// collections in step with a directory; the other thirteen are plain
// references handed on to what it builds. Its decision (handleVrf) reads the
// inputs afresh on every call and either completes what is missing for the
// VRF (instance, clear-response directory, relay) or removes all of it, so
// every trigger may simply decide again.
//
// Contract of the collections:
// - Per-VRF watcher collections: xIs(entity) adds or rebinds the entry of
//   the entity's key (null raises Vyr::RangeException); xDel(key) erases the
//   entry first and then retires its watcher; removing a VRF status watcher
//   runs its deletion handler, which decides for that VRF.
// - Instances and relays: xIs returns the existing entry when every input is
//   the one it holds, builds one when there is none, and raises the
//   framework's name-in-use exception for an existing entry with another
//   input; an entry is never replaced in place. xDel takes an entry out and
//   does nothing else: the decision runs the daemon clean-up itself.
//
// The constructor decides no VRF itself: the per-VRF watchers it creates for
// the entries present decide for their VRFs. Its destruction retires every
// watcher first (each VRF status watcher decides once more for its VRF), then
// releases what remains without any daemon clean-up of its own.
#pragma once

#include <optional>
#include <unordered_set>

#include "clear/bgp_clear_sm.h"
#include "clear/request_map.h"
#include "core/input_lists.h"
#include "instance/bgp_config_sm_inputs.h"
#include "model/acl.h"
#include "model/bgp_maintenance_profile.h"
#include "model/ip.h"
#include "model/ip6.h"
#include "model/l3.h"
#include "model/maintenance_profile.h"
#include "model/ribready.h"
#include "model/routing.h"
#include "model/routing6.h"
#include "model/routing_bgp.h"
#include "model/routing_hardware.h"
#include "vyr/collections.h"
#include "vyr/dir.h"
#include "vyr/ptr.h"
#include "vyr/reflect.h"

namespace Corvex {

class BgpConfigSm;

// One row per constructor input, in constructor order, one macro per kind
// (the parameter is a const Vyr::Ptr<type>&, compared by identity):
//   WATCHED(input, Capitalised, watched type): held through VyrCapitalised;
//   PLAIN(input, Capitalised, type): a reference fixed at construction.
#define CORVEX_VRF_ROOT_SM_INPUTS(WATCHED, PLAIN)                                          \
  WATCHED(bgpVrfConfigDir, BgpVrfConfigDir, Routing::Bgp::VrfConfigDir)                    \
  WATCHED(allVrfStatusLocal, AllVrfStatusLocal, Ip::AllVrfStatusLocal)                     \
  WATCHED(routingVrfStatusDir, RoutingVrfStatusDir, Vyr::Dir)                              \
  WATCHED(routing6VrfStatusDir, Routing6VrfStatusDir, Vyr::Dir)                            \
  PLAIN(ipStatus, IpStatus, const Ip::Status)                                              \
  PLAIN(ip6Status, Ip6Status, const Ip6::Status)                                           \
  PLAIN(defaultVrfConfig, DefaultVrfConfig, const Routing::Bgp::Config)                    \
  PLAIN(routingHwStatus, RoutingHwStatus, const Routing::Hardware::Status)                 \
  WATCHED(allVrfNuvStatusLocal, AllVrfNuvStatusLocal, const Ip::AllVrfNuvRelayStatusLocal) \
  WATCHED(vrfClearReqDir, VrfClearReqDir, const Routing::Bgp::VrfClearRequestDir)          \
  PLAIN(vrfClearRespDir, VrfClearRespDir, Routing::Bgp::VrfClearResponseDir)               \
  PLAIN(requestMap, RequestMap, Corvex::RequestMap)                                        \
  WATCHED(ribReadyVrfConfigDir, RibReadyVrfConfigDir, RibReady::VrfConfigDir)              \
  WATCHED(ribReadyVrfStatusDir, RibReadyVrfStatusDir, Vyr::Dir)                            \
  WATCHED(routingVrfConfigDir, RoutingVrfConfigDir, const Routing::VrfConfigDir)           \
  WATCHED(routing6VrfConfigDir, Routing6VrfConfigDir, const Routing6::VrfConfigDir)        \
  PLAIN(bgpProfileDir, BgpProfileDir, const BgpMaintenanceProfile::ConfigDir)              \
  PLAIN(defaultBgpProfile, DefaultBgpProfile, const Maintenance::Profile::DefaultProfile)  \
  PLAIN(bgpExportConfig, BgpExportConfig, Routing::Bgp::BgpExportConfig)                   \
  PLAIN(aclConfig, AclConfig, Acl::Config)                                                 \
  PLAIN(aclHwConfig, AclHwConfig, Acl::HwConfig)                                           \
  PLAIN(aclStatus, AclStatus, Acl::Status)                                                 \
  PLAIN(aclStatusDpDir, AclStatusDpDir, Vyr::Dir)                                          \
  WATCHED(asnConfig, AsnConfig, const Routing::AsnConfig)

#define CORVEX_VRF_ROOT_SM_SKIP(...)
#define CORVEX_VRF_ROOT_SM_WATCHED_INPUTS(X) CORVEX_VRF_ROOT_SM_INPUTS(X, CORVEX_VRF_ROOT_SM_SKIP)
#define CORVEX_VRF_ROOT_SM_PLAIN_INPUTS(X) CORVEX_VRF_ROOT_SM_INPUTS(CORVEX_VRF_ROOT_SM_SKIP, X)
#define CORVEX_VRF_ROOT_SM_ALL_INPUTS(X) CORVEX_VRF_ROOT_SM_INPUTS(X, X)

#define CORVEX_VRF_ROOT_SM_PARAM(name, Name, Type) , const Vyr::Ptr<Type>& name
// Every input as a parameter, and as the arguments that forward them.
#define CORVEX_VRF_ROOT_SM_PARAMS CORVEX_INPUT_LIST(CORVEX_VRF_ROOT_SM_ALL_INPUTS(CORVEX_VRF_ROOT_SM_PARAM))
#define CORVEX_VRF_ROOT_SM_ARGS CORVEX_INPUT_LIST(CORVEX_VRF_ROOT_SM_ALL_INPUTS(CORVEX_INPUT_ARG))

class VrfRootSm : public Vyr::PtrInterface {
 public:
  // What every watcher shares (vrf_watchers.h).
  template <class T, class Observer>
  class Watcher;
  // Input watchers, one per watched input.
  class VyrBgpVrfConfigDir;
  class VyrAllVrfStatusLocal;
  class VyrRoutingVrfStatusDir;
  class VyrRouting6VrfStatusDir;
  class VyrAllVrfNuvStatusLocal;
  class VyrVrfClearReqDir;
  class VyrRibReadyVrfConfigDir;
  class VyrRibReadyVrfStatusDir;
  class VyrRoutingVrfConfigDir;
  class VyrRouting6VrfConfigDir;
  class VyrAsnConfig;
  // Per-VRF watchers, one per VRF in their collections.
  class VyrRibReadyVrfConfig;
  class VyrRibReadyVrfStatus;
  class VyrVrfStatusLocal;
  class VyrVrfNuvStatusLocal;

  using RibReadyVrfConfigColl = Vyr::HashMap<Vyr::Name, Vyr::Ptr<VyrRibReadyVrfConfig>>;
  using RibReadyVrfStatusColl = Vyr::HashMap<Vyr::Name, Vyr::Ptr<VyrRibReadyVrfStatus>>;
  using VrfNuvStatusLocalColl = Vyr::HashMap<L3::VrfName, Vyr::Ptr<VyrVrfNuvStatusLocal>>;
  using VrfStatusLocalColl = Vyr::HashMap<L3::VrfName, Vyr::Ptr<VyrVrfStatusLocal>>;
  using BgpConfigSmColl = Vyr::HashMap<L3::VrfName, Vyr::Ptr<BgpConfigSm>>;
  using BgpClearSmColl = Vyr::HashMap<L3::VrfName, Vyr::Ptr<BgpClearSm>>;

  // Constructs the VRF root with the inputs (any may be null) and switches
  // its notifications on.
  static Vyr::Ptr<VrfRootSm> VrfRootSmIs(CORVEX_VRF_ROOT_SM_PARAMS);

  ~VrfRootSm() override;

  // --- Framework -----------------------------------------------------------
  // Passes the flag to every watcher, instance and relay.
  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return notificationActive_; }
  // Marks every watcher (not the instances and relays), then the VRF root.
  void vyrDoZombieReactors(bool zombie) override;
  bool vyrZombie() const noexcept { return zombie_; }
  std::string fwkType() const { return typeInfoStatic().qualifiedName; }
  // The registered operations, with their parameter, in registration order.
  static const Vyr::TypeInfo& typeInfoStatic();

  // --- Inputs (vrf_root_sm.cpp) --------------------------------------------
  // Plain inputs, fixed at construction.
#define CORVEX_VRF_ROOT_SM_PLAIN_GET(name, Name, Type) \
  const Vyr::Ptr<Type>& name() const noexcept { return name##_; }
  CORVEX_VRF_ROOT_SM_PLAIN_INPUTS(CORVEX_VRF_ROOT_SM_PLAIN_GET)
#undef CORVEX_VRF_ROOT_SM_PLAIN_GET

  // Watched inputs: name() is the entity the watcher watches (null without
  // one); nameIs(p) does nothing for the entity watched, retires the watcher
  // for null, rebinds it to another entity (running its replay, if it has
  // one) or, without a watcher, makes one unbound and binds it the same way;
  // nameDel() retires the watcher and returns what it watched; newName(p)
  // makes a watcher on p without storing it.
#define CORVEX_VRF_ROOT_SM_WATCHED_OPS(name, Name, Type)                    \
  Vyr::Ptr<Type> name() const;                                              \
  const Vyr::Ptr<Vyr##Name>& vyr##Name() const noexcept { return name##_; } \
  void name##Is(const Vyr::Ptr<Type>& entity);                              \
  Vyr::Ptr<Type> name##Del();                                               \
  Vyr::Ptr<Vyr##Name> new##Name(const Vyr::Ptr<Type>& entity);
  CORVEX_VRF_ROOT_SM_WATCHED_INPUTS(CORVEX_VRF_ROOT_SM_WATCHED_OPS)
#undef CORVEX_VRF_ROOT_SM_WATCHED_OPS

  // --- Per-VRF watcher collections (vrf_watchers.cpp) ----------------------
  // The kit's keyed collection (core/keyed_collection.h); newX makes a
  // watcher and enters it.
  const RibReadyVrfConfigColl& ribReadyVrfConfigColl() const noexcept { return ribReadyVrfConfig_; }
  void ribReadyVrfConfigIs(const Vyr::Ptr<const RibReady::VrfConfig>& entity);
  Vyr::Ptr<const RibReady::VrfConfig> ribReadyVrfConfigDel(Vyr::Name key);
  void ribReadyVrfConfigDelAll();
  Vyr::Ptr<VyrRibReadyVrfConfig> newRibReadyVrfConfig(const Vyr::Ptr<const RibReady::VrfConfig>& entity);
  const RibReadyVrfStatusColl& ribReadyVrfStatusColl() const noexcept { return ribReadyVrfStatus_; }
  void ribReadyVrfStatusIs(const Vyr::Ptr<const RibReady::VrfStatus>& entity);
  Vyr::Ptr<const RibReady::VrfStatus> ribReadyVrfStatusDel(Vyr::Name key);
  void ribReadyVrfStatusDelAll();
  Vyr::Ptr<VyrRibReadyVrfStatus> newRibReadyVrfStatus(const Vyr::Ptr<const RibReady::VrfStatus>& entity);
  const VrfNuvStatusLocalColl& vrfNuvStatusLocalColl() const noexcept { return vrfNuvStatusLocal_; }
  void vrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity);
  Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> vrfNuvStatusLocalDel(L3::VrfName key);
  void vrfNuvStatusLocalDelAll();
  Vyr::Ptr<VyrVrfNuvStatusLocal> newVrfNuvStatusLocal(
      const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity);
  const VrfStatusLocalColl& vrfStatusLocalColl() const noexcept { return vrfStatusLocal_; }
  void vrfStatusLocalIs(const Vyr::Ptr<const Ip::VrfStatusLocal>& entity);
  Vyr::Ptr<const Ip::VrfStatusLocal> vrfStatusLocalDel(L3::VrfName key);
  void vrfStatusLocalDelAll();
  Vyr::Ptr<VyrVrfStatusLocal> newVrfStatusLocal(const Vyr::Ptr<const Ip::VrfStatusLocal>& entity);

  // The relay status of the VRF's entry (the watched entity), or null.
  Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> vrfNuvStatusLocal(L3::VrfName vrf) const;

  // Called by a VRF status watcher when it is retired or revived.
  void vyr_handleVrfStatusLocal(const Vyr::Ptr<VyrVrfStatusLocal>& watcher);

  // --- Instances and relays (vrf_root_sm.cpp) ------------------------------
  const BgpConfigSmColl& bgpConfigSmColl() const noexcept { return bgpConfigSm_; }
  Vyr::Ptr<BgpConfigSm> bgpConfigSm(L3::VrfName vrfName) const;
  Vyr::Ptr<BgpConfigSm> bgpConfigSmIs(L3::VrfName vrfName, CORVEX_BGP_CONFIG_SM_ENTITY_PARAMS);
  Vyr::Ptr<BgpConfigSm> newBgpConfigSm(L3::VrfName vrfName, CORVEX_BGP_CONFIG_SM_ENTITY_PARAMS);
  Vyr::Ptr<BgpConfigSm> bgpConfigSmDel(L3::VrfName vrfName);
  // Leaves `it` at the next entry.
  Vyr::Ptr<BgpConfigSm> bgpConfigSmDel(BgpConfigSmColl::iterator& it);
  void bgpConfigSmDelAll();
  void bgpConfigSmNotify(L3::VrfName) {}

  const BgpClearSmColl& bgpClearSmColl() const noexcept { return bgpClearSm_; }
  Vyr::Ptr<BgpClearSm> bgpClearSm(L3::VrfName vrfName) const;
  Vyr::Ptr<BgpClearSm> bgpClearSmIs(L3::VrfName vrfName,
                                    const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                    const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                    const Vyr::Ptr<RequestMap>& requestMap);
  Vyr::Ptr<BgpClearSm> newBgpClearSm(L3::VrfName vrfName,
                                     const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                     const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                     const Vyr::Ptr<RequestMap>& requestMap);
  Vyr::Ptr<BgpClearSm> bgpClearSmDel(L3::VrfName vrfName);
  // Leaves `it` at the next entry.
  Vyr::Ptr<BgpClearSm> bgpClearSmDel(BgpClearSmColl::iterator& it);
  void bgpClearSmDelAll();
  void bgpClearSmNotify(L3::VrfName) {}

  // Set by the root on the VRF root that a new one replaces, before it
  // releases this one: the VRFs that the successor has not built are removed
  // from the daemon (they no longer qualify); every VRF belongs to the
  // successor then, so this one decides for none again and its instances'
  // release undoes nothing in the daemon of what the successor has made.
  void handOverTo(const VrfRootSm& successor);

  // --- Decision and triggers (vrf_decision.cpp) ----------------------------
  void handleVrf(L3::VrfName vrfName);
  void handleVrfCreate(L3::VrfName vrfName);
  void handleVrfDel(L3::VrfName vrfName);
  void handleVrfRoutingConfig(Vyr::Name vrfName);
  void handleVrfRoutingStatus(Vyr::Name vrfName);
  void handleBgpVrfConfig(Vyr::Name vrfName);
  void handleRibReadyVrfConfig(Vyr::Name vrfName);
  void handleRequestDir(Vyr::String8 key);
  // A whole directory changed: every VRF it names, and every VRF with an
  // instance or relay, is decided again.
  void handleVrfRoutingConfig();
  void handleVrfRoutingStatus();
  void handleBgpVrfConfig();
  void handleRibReadyVrfConfig();

 private:
  VrfRootSm(CORVEX_VRF_ROOT_SM_PARAMS);

  // The setter family over one input watcher slot.
  template <class W>
  void inputIs(Vyr::Ptr<W>& slot, const Vyr::Ptr<typename W::Watched>& entity,
               Vyr::Ptr<W> (VrfRootSm::*factory)(const Vyr::Ptr<typename W::Watched>&));
  template <class W>
  Vyr::Ptr<typename W::Watched> inputDel(Vyr::Ptr<W>& slot);

  // The mutators over one per-VRF watcher collection.
  template <class W, class Coll>
  void entryIs(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity,
               Vyr::Ptr<W> (VrfRootSm::*factory)(const Vyr::Ptr<typename W::Watched>&), const char* name);
  template <class W, class Coll>
  Vyr::Ptr<W> entryNew(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity);

  // Upkeep of the per-VRF collections from their directories: one key, or
  // the whole directory (every entry set, then every watcher whose entry is
  // gone removed).
  void ribReadyVrfConfigUpkeep(const RibReady::VrfConfigDir& dir, const Vyr::Name& key);
  void ribReadyVrfConfigUpkeep(const RibReady::VrfConfigDir& dir);
  void ribReadyVrfStatusUpkeep(const Vyr::Dir& dir, const Vyr::Name& key);
  void ribReadyVrfStatusUpkeep(const Vyr::Dir& dir);
  void vrfNuvStatusLocalUpkeep(const Ip::AllVrfNuvRelayStatusLocal& all, const L3::VrfName& key);
  void vrfNuvStatusLocalUpkeep(const Ip::AllVrfNuvRelayStatusLocal& all);
  void vrfStatusLocalUpkeep(const Ip::AllVrfStatusLocal& all, const L3::VrfName& key);
  void vrfStatusLocalUpkeep(const Ip::AllVrfStatusLocal& all);

  // Calls f on every watcher: the input watchers in input order, then the
  // per-VRF ones collection by collection. Taken first, as f may change the
  // collections.
  template <class F>
  void forEachWatcher(F&& f);

  // Decision helpers (vrf_decision.cpp).
  // The name as a VRF name; a name too long to be one is traced and skipped.
  std::optional<L3::VrfName> vrfNameOf(const Vyr::Name& name) const;
  void decide(const Vyr::Name& name);
  // Decides for every VRF the names give, and for every VRF with an
  // instance or relay, each once.
  void decideAll(const std::vector<Vyr::Name>& names);
  // A VRF that the decision leaves alone: the default VRF (the root's) and
  // the VRFs handed over to a successor.
  bool leftOut(const L3::VrfName& vrfName) const;
  // Every input that the decision reads is there.
  bool decisionInputsPresent() const;
  // The first condition the VRF fails, or null when it qualifies.
  const char* unmetCondition(const L3::VrfName& vrfName) const;
  void requestMapPurge(const L3::VrfName& vrfName);

#define CORVEX_VRF_ROOT_SM_WATCHED_SLOT(name, Name, Type) Vyr::Ptr<Vyr##Name> name##_;
#define CORVEX_VRF_ROOT_SM_PLAIN_SLOT(name, Name, Type) Vyr::Ptr<Type> name##_;
  CORVEX_VRF_ROOT_SM_INPUTS(CORVEX_VRF_ROOT_SM_WATCHED_SLOT, CORVEX_VRF_ROOT_SM_PLAIN_SLOT)
#undef CORVEX_VRF_ROOT_SM_WATCHED_SLOT
#undef CORVEX_VRF_ROOT_SM_PLAIN_SLOT

  RibReadyVrfConfigColl ribReadyVrfConfig_;
  RibReadyVrfStatusColl ribReadyVrfStatus_;
  VrfNuvStatusLocalColl vrfNuvStatusLocal_;
  VrfStatusLocalColl vrfStatusLocal_;
  BgpConfigSmColl bgpConfigSm_;
  BgpClearSmColl bgpClearSm_;

  bool handedOver_ = false;
  bool notificationActive_ = false;
  bool zombie_ = false;
  // Set while the constructor fills the per-VRF collections.
  bool filling_ = false;
};

}  // namespace Corvex
