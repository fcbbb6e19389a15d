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
#include <utility>

#include "clear/bgp_clear_sm.h"
#include "clear/request_map.h"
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

class VrfRootSm : public Vyr::PtrInterface {
 public:
  // What every watcher shares (vrf_watchers.h).
  template <class T, class Observer>
  class Watcher;
  template <class T, class Observer, class Key, void (VrfRootSm::*one)(Key), void (VrfRootSm::*all)()>
  class DirWatcher;
  template <class T, class Observer>
  class KeeperWatcher;
  template <class T, class Observer, void (VrfRootSm::*one)(Vyr::Name), void (VrfRootSm::*all)()>
  class VrfConfigDirWatcher;
  template <class T, class Observer, auto key>
  class EntryWatcher;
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

  // The inputs, in constructor order; any may be null. Compared as a whole by
  // identity.
  struct Inputs {
    Vyr::Ptr<Routing::Bgp::VrfConfigDir> bgpVrfConfigDir;
    Vyr::Ptr<Ip::AllVrfStatusLocal> allVrfStatusLocal;
    Vyr::Ptr<Vyr::Dir> routingVrfStatusDir;
    Vyr::Ptr<Vyr::Dir> routing6VrfStatusDir;
    Vyr::Ptr<const Ip::Status> ipStatus;
    Vyr::Ptr<const Ip6::Status> ip6Status;
    Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig;
    Vyr::Ptr<const Routing::Hardware::Status> routingHwStatus;
    Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal;
    Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> vrfClearReqDir;
    Vyr::Ptr<Routing::Bgp::VrfClearResponseDir> vrfClearRespDir;
    Vyr::Ptr<Corvex::RequestMap> requestMap;
    Vyr::Ptr<RibReady::VrfConfigDir> ribReadyVrfConfigDir;
    Vyr::Ptr<Vyr::Dir> ribReadyVrfStatusDir;
    Vyr::Ptr<const Routing::VrfConfigDir> routingVrfConfigDir;
    Vyr::Ptr<const Routing6::VrfConfigDir> routing6VrfConfigDir;
    Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir;
    Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile;
    Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig;
    Vyr::Ptr<Acl::Config> aclConfig;
    Vyr::Ptr<Acl::HwConfig> aclHwConfig;
    Vyr::Ptr<Acl::Status> aclStatus;
    Vyr::Ptr<Vyr::Dir> aclStatusDpDir;
    Vyr::Ptr<const Routing::AsnConfig> asnConfig;

    bool operator==(const Inputs&) const = default;
  };

  // Constructs the VRF root with the inputs and switches its notifications
  // on; the positional form takes the inputs in the order of Inputs.
  static Vyr::Ptr<VrfRootSm> VrfRootSmIs(const Inputs& inputs);
  template <class... A>
  requires(sizeof...(A) == 24) static Vyr::Ptr<VrfRootSm> VrfRootSmIs(A&&... inputs) {
    return VrfRootSmIs(Inputs{std::forward<A>(inputs)...});
  }
  // The inputs it holds now.
  Inputs inputs() const;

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
  const Vyr::Ptr<const Ip::Status>& ipStatus() const noexcept { return ipStatus_; }
  const Vyr::Ptr<const Ip6::Status>& ip6Status() const noexcept { return ip6Status_; }
  const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig() const noexcept { return defaultVrfConfig_; }
  const Vyr::Ptr<const Routing::Hardware::Status>& routingHwStatus() const noexcept {
    return routingHwStatus_;
  }
  const Vyr::Ptr<Routing::Bgp::VrfClearResponseDir>& vrfClearRespDir() const noexcept {
    return vrfClearRespDir_;
  }
  const Vyr::Ptr<Corvex::RequestMap>& requestMap() const noexcept { return requestMap_; }
  const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& bgpProfileDir() const noexcept {
    return bgpProfileDir_;
  }
  const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& defaultBgpProfile() const noexcept {
    return defaultBgpProfile_;
  }
  const Vyr::Ptr<Routing::Bgp::BgpExportConfig>& bgpExportConfig() const noexcept { return bgpExportConfig_; }
  const Vyr::Ptr<Acl::Config>& aclConfig() const noexcept { return aclConfig_; }
  const Vyr::Ptr<Acl::HwConfig>& aclHwConfig() const noexcept { return aclHwConfig_; }
  const Vyr::Ptr<Acl::Status>& aclStatus() const noexcept { return aclStatus_; }
  const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir() const noexcept { return aclStatusDpDir_; }

  // Watched inputs: name() is the entity the watcher watches (null without
  // one); nameIs(p) does nothing for the entity watched, retires the watcher
  // for null, rebinds it to another entity (running its replay, if it has
  // one) or, without a watcher, makes one unbound and binds it the same way;
  // nameDel() retires the watcher and returns what it watched; newName(p)
  // makes a watcher on p without storing it.
  Vyr::Ptr<Routing::Bgp::VrfConfigDir> bgpVrfConfigDir() const;
  const Vyr::Ptr<VyrBgpVrfConfigDir>& vyrBgpVrfConfigDir() const noexcept { return bgpVrfConfigDir_; }
  void bgpVrfConfigDirIs(const Vyr::Ptr<Routing::Bgp::VrfConfigDir>& entity);
  Vyr::Ptr<Routing::Bgp::VrfConfigDir> bgpVrfConfigDirDel();
  Vyr::Ptr<Ip::AllVrfStatusLocal> allVrfStatusLocal() const;
  const Vyr::Ptr<VyrAllVrfStatusLocal>& vyrAllVrfStatusLocal() const noexcept { return allVrfStatusLocal_; }
  void allVrfStatusLocalIs(const Vyr::Ptr<Ip::AllVrfStatusLocal>& entity);
  Vyr::Ptr<Ip::AllVrfStatusLocal> allVrfStatusLocalDel();
  Vyr::Ptr<Vyr::Dir> routingVrfStatusDir() const;
  const Vyr::Ptr<VyrRoutingVrfStatusDir>& vyrRoutingVrfStatusDir() const noexcept {
    return routingVrfStatusDir_;
  }
  void routingVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity);
  Vyr::Ptr<Vyr::Dir> routingVrfStatusDirDel();
  Vyr::Ptr<Vyr::Dir> routing6VrfStatusDir() const;
  const Vyr::Ptr<VyrRouting6VrfStatusDir>& vyrRouting6VrfStatusDir() const noexcept {
    return routing6VrfStatusDir_;
  }
  void routing6VrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity);
  Vyr::Ptr<Vyr::Dir> routing6VrfStatusDirDel();
  Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal() const;
  const Vyr::Ptr<VyrAllVrfNuvStatusLocal>& vyrAllVrfNuvStatusLocal() const noexcept {
    return allVrfNuvStatusLocal_;
  }
  void allVrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& entity);
  Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocalDel();
  Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> vrfClearReqDir() const;
  const Vyr::Ptr<VyrVrfClearReqDir>& vyrVrfClearReqDir() const noexcept { return vrfClearReqDir_; }
  void vrfClearReqDirIs(const Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir>& entity);
  Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> vrfClearReqDirDel();
  Vyr::Ptr<RibReady::VrfConfigDir> ribReadyVrfConfigDir() const;
  const Vyr::Ptr<VyrRibReadyVrfConfigDir>& vyrRibReadyVrfConfigDir() const noexcept {
    return ribReadyVrfConfigDir_;
  }
  void ribReadyVrfConfigDirIs(const Vyr::Ptr<RibReady::VrfConfigDir>& entity);
  Vyr::Ptr<RibReady::VrfConfigDir> ribReadyVrfConfigDirDel();
  Vyr::Ptr<Vyr::Dir> ribReadyVrfStatusDir() const;
  const Vyr::Ptr<VyrRibReadyVrfStatusDir>& vyrRibReadyVrfStatusDir() const noexcept {
    return ribReadyVrfStatusDir_;
  }
  void ribReadyVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity);
  Vyr::Ptr<Vyr::Dir> ribReadyVrfStatusDirDel();
  Vyr::Ptr<const Routing::VrfConfigDir> routingVrfConfigDir() const;
  const Vyr::Ptr<VyrRoutingVrfConfigDir>& vyrRoutingVrfConfigDir() const noexcept {
    return routingVrfConfigDir_;
  }
  void routingVrfConfigDirIs(const Vyr::Ptr<const Routing::VrfConfigDir>& entity);
  Vyr::Ptr<const Routing::VrfConfigDir> routingVrfConfigDirDel();
  Vyr::Ptr<const Routing6::VrfConfigDir> routing6VrfConfigDir() const;
  const Vyr::Ptr<VyrRouting6VrfConfigDir>& vyrRouting6VrfConfigDir() const noexcept {
    return routing6VrfConfigDir_;
  }
  void routing6VrfConfigDirIs(const Vyr::Ptr<const Routing6::VrfConfigDir>& entity);
  Vyr::Ptr<const Routing6::VrfConfigDir> routing6VrfConfigDirDel();
  Vyr::Ptr<const Routing::AsnConfig> asnConfig() const;
  const Vyr::Ptr<VyrAsnConfig>& vyrAsnConfig() const noexcept { return asnConfig_; }
  void asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& entity);
  Vyr::Ptr<const Routing::AsnConfig> asnConfigDel();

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
  // The VRF's instance from its inputs (BgpConfigSmInputs, the name first):
  // the one there when every entity is the one it holds, else a name-in-use
  // exception for the first that differs; a new one when there is none.
  Vyr::Ptr<BgpConfigSm> bgpConfigSmIs(const BgpConfigSmInputs& inputs);
  template <class... A>
  requires(sizeof...(A) == 21) Vyr::Ptr<BgpConfigSm> bgpConfigSmIs(A&&... inputs) {
    return bgpConfigSmIs(BgpConfigSmInputs{std::forward<A>(inputs)...});
  }
  Vyr::Ptr<BgpConfigSm> newBgpConfigSm(const BgpConfigSmInputs& inputs);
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
  explicit VrfRootSm(const Inputs& in);

  // The mutators over one per-VRF watcher collection.
  template <class W, class Coll>
  void entryIs(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity,
               Vyr::Ptr<W> (VrfRootSm::*factory)(const Vyr::Ptr<typename W::Watched>&), const char* name);
  template <class W, class Coll>
  Vyr::Ptr<W> entryNew(Coll& coll, const Vyr::Ptr<typename W::Watched>& entity);

  // The setter family of the watched inputs, over a watcher's slot
  // (vrf_inputs.cpp).
  template <class W>
  static Vyr::Ptr<typename W::Watched> watched(const Vyr::Ptr<W>& slot);
  template <class W>
  void watchedIs(Vyr::Ptr<W>& slot, const Vyr::Ptr<typename W::Watched>& entity);
  template <class W>
  Vyr::Ptr<typename W::Watched> watchedDel(Vyr::Ptr<W>& slot);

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

  Vyr::Ptr<VyrBgpVrfConfigDir> bgpVrfConfigDir_;
  Vyr::Ptr<VyrAllVrfStatusLocal> allVrfStatusLocal_;
  Vyr::Ptr<VyrRoutingVrfStatusDir> routingVrfStatusDir_;
  Vyr::Ptr<VyrRouting6VrfStatusDir> routing6VrfStatusDir_;
  Vyr::Ptr<const Ip::Status> ipStatus_;
  Vyr::Ptr<const Ip6::Status> ip6Status_;
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig_;
  Vyr::Ptr<const Routing::Hardware::Status> routingHwStatus_;
  Vyr::Ptr<VyrAllVrfNuvStatusLocal> allVrfNuvStatusLocal_;
  Vyr::Ptr<VyrVrfClearReqDir> vrfClearReqDir_;
  Vyr::Ptr<Routing::Bgp::VrfClearResponseDir> vrfClearRespDir_;
  Vyr::Ptr<Corvex::RequestMap> requestMap_;
  Vyr::Ptr<VyrRibReadyVrfConfigDir> ribReadyVrfConfigDir_;
  Vyr::Ptr<VyrRibReadyVrfStatusDir> ribReadyVrfStatusDir_;
  Vyr::Ptr<VyrRoutingVrfConfigDir> routingVrfConfigDir_;
  Vyr::Ptr<VyrRouting6VrfConfigDir> routing6VrfConfigDir_;
  Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir_;
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile_;
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig_;
  Vyr::Ptr<Acl::Config> aclConfig_;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig_;
  Vyr::Ptr<Acl::Status> aclStatus_;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir_;
  Vyr::Ptr<VyrAsnConfig> asnConfig_;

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
