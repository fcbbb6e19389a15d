// The BGP instance state machine of one VRF.
//
// It holds the state entities its handlers read or write, one reactor per
// watched input, the peer collections the neighbor code fills, two peer
// counters, a few flags and its TTL-security objects. Only the factory makes
// one; the constructor binds the reactors directly (no replay) and runs its
// fixed handler sequence.
//
// Reactors call handlers synchronously from the framework's notification; a
// reactor marked as being deleted calls none, except that the two neighbor
// collections' callbacks keep the remote-AS gates in step with the watched
// collection until the reactor is detached. Rebinding a reactor to another
// entity (notifierIs) replays its handlers in a fixed order (reactors.cpp).
//
// Setters of the watched inputs: the entity already watched does nothing;
// null drops the reactor without a handler; another entity rebinds the same
// reactor (replay once); with no reactor one is made unbound and bound the
// same way.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/input_slot.h"
#include "core/reactor.h"
#include "instance/bgp_config_sm_inputs.h"
#include "kavel/as.h"
#include "kavel/ip.h"
#include "kavel/ip_prefix_set.h"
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
#include "model/routing_rib.h"
#include "rib/nuv.h"
#include "vyr/clock.h"
#include "vyr/collections.h"
#include "vyr/dir.h"
#include "vyr/ptr.h"
#include "vyr/reflect.h"

namespace Corvex {

class BgpTtlSecAclSm;

class BgpConfigSm : public Vyr::PtrInterface {
 public:
  using Handler = void (BgpConfigSm::*)();

  template <class T>
  class Reactor;
  template <class D>
  class ConfigReactor;
  template <class T, class D>
  class ReplayingReactor;
  template <class T>
  class RoutingConfigReactor;
  template <class T>
  class RoutingStatusReactor;
  // Reactors on the watched inputs, in constructor order, and on the real
  // configuration. The IPv4 and IPv6 reactors on one kind of input are one.
  class VyrIpStatus;
  class VyrIp6Status;
  class VyrDefaultVrfConfig;
  class VyrConfig;
  using VyrRoutingStatus = RoutingStatusReactor<Routing::RoutingInfo>;
  using VyrRouting6Status = RoutingStatusReactor<Routing6::RoutingInfo>;
  class VyrRoutingHwStatus;
  class VyrAllVrfStatusLocal;
  class VyrAllVrfNuvStatusLocal;
  using VyrRoutingConfig = RoutingConfigReactor<Routing::Config>;
  using VyrRouting6Config = RoutingConfigReactor<Routing6::Config>;
  class VyrDefaultBgpProfile;
  class VyrAsnConfig;
  class VyrRealConfig;
  // Members of the collections (peers/peer_reactors.h, neighbor/neighbor_config.h).
  class VyrDynamicPeerGroup;
  class VyrListenRange;
  class VyrPeerConfig;
  class VyrNeighborConfig;
  class VyrPeerGroupPeerConfig;
  class VyrNeighborAsConfig;
  class VyrDefaultNeighborAsConfig;

  using DynamicPeerGroupColl = Vyr::HashMap<Vyr::String8, Vyr::Ptr<VyrDynamicPeerGroup>>;
  using ListenRangeColl = Vyr::HashMap<Vyr::String8, Vyr::Ptr<VyrListenRange>>;
  using PeerConfigColl = Vyr::HashMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrPeerConfig>>;
  using NeighborConfigColl = Vyr::HashMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrNeighborConfig>>;
  using PeerGroupPeerConfigColl = Vyr::HashMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrPeerGroupPeerConfig>>;
  using NeighborAsConfigColl = Vyr::HashMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrNeighborAsConfig>>;
  using DefaultNeighborAsConfigColl =
      Vyr::HashMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrDefaultNeighborAsConfig>>;

  using Inputs = BgpConfigSmInputs;
  // Constructs, switches notifications on and returns the instance; absent
  // inputs are null. The positional form takes them in the order of Inputs.
  static Vyr::Ptr<BgpConfigSm> BgpConfigSmIs(const Inputs& inputs);
  template <class... A>
  requires(sizeof...(A) == 21) static Vyr::Ptr<BgpConfigSm> BgpConfigSmIs(A&&... inputs) {
    return BgpConfigSmIs(Inputs{std::forward<A>(inputs)...});
  }
  // The inputs it was built with (the watched ones as they stand now).
  Inputs inputs() const;

  // Marks every reactor as being deleted and detaches them; runs no handler
  // (bring_up.cpp).
  ~BgpConfigSm() override;

  // The constructor's handler sequence, in order.
  static std::span<const Handler> constructionSequence();

  // --- Framework -----------------------------------------------------------
  // Switches every reactor of the instance on or off.
  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return notificationActive_; }
  // Marks (or unmarks) every reactor of the instance as being deleted; a
  // collection member marked here runs its removal handler.
  void vyrDoZombieReactors(bool zombie) override;
  bool vyrZombie() const noexcept { return zombie_; }
  const L3::VrfName& fwkKey() const noexcept { return vrfName_; }
  std::string fwkType() const { return typeInfoStatic().qualifiedName; }
  static const Vyr::TypeInfo& typeInfoStatic();

  // --- Inputs --------------------------------------------------------------
  const L3::VrfName& vrfName() const noexcept { return vrfName_; }
  const Vyr::Ptr<RibReady::RouteConfig>& bgpRibReadyConfig() const noexcept { return bgpRibReadyConfig_; }
  const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& bgpProfileDir() const noexcept {
    return bgpProfileDir_;
  }
  const Vyr::Ptr<Routing::Bgp::BgpExportConfig>& bgpExportConfig() const noexcept { return bgpExportConfig_; }
  const Vyr::Ptr<Acl::Config>& aclConfig() const noexcept { return aclConfig_; }
  const Vyr::Ptr<Acl::HwConfig>& aclHwConfig() const noexcept { return aclHwConfig_; }
  const Vyr::Ptr<Acl::Status>& aclStatus() const noexcept { return aclStatus_; }
  const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir() const noexcept { return aclStatusDpDir_; }

  // Watched inputs: name() is the entity the reactor watches (null without a
  // reactor or unbound); vyrName() the reactor; nameIs/nameDel the kit's
  // setter family (core/input_slot.h).
  Vyr::Ptr<const Ip::Status> ipStatus() const;
  const Vyr::Ptr<VyrIpStatus>& vyrIpStatus() const noexcept { return ipStatus_; }
  void ipStatusIs(const Vyr::Ptr<const Ip::Status>& entity);
  Vyr::Ptr<const Ip::Status> ipStatusDel();
  Vyr::Ptr<const Ip6::Status> ip6Status() const;
  const Vyr::Ptr<VyrIp6Status>& vyrIp6Status() const noexcept { return ip6Status_; }
  void ip6StatusIs(const Vyr::Ptr<const Ip6::Status>& entity);
  Vyr::Ptr<const Ip6::Status> ip6StatusDel();
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig() const;
  const Vyr::Ptr<VyrDefaultVrfConfig>& vyrDefaultVrfConfig() const noexcept { return defaultVrfConfig_; }
  void defaultVrfConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& entity);
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfigDel();
  Vyr::Ptr<const Routing::Bgp::Config> config() const;
  const Vyr::Ptr<VyrConfig>& vyrConfig() const noexcept { return config_; }
  void configIs(const Vyr::Ptr<const Routing::Bgp::Config>& entity);
  Vyr::Ptr<const Routing::Bgp::Config> configDel();
  Vyr::Ptr<const Routing::RoutingInfo> routingStatus() const;
  const Vyr::Ptr<VyrRoutingStatus>& vyrRoutingStatus() const noexcept { return routingStatus_; }
  void routingStatusIs(const Vyr::Ptr<const Routing::RoutingInfo>& entity);
  Vyr::Ptr<const Routing::RoutingInfo> routingStatusDel();
  Vyr::Ptr<const Routing6::RoutingInfo> routing6Status() const;
  const Vyr::Ptr<VyrRouting6Status>& vyrRouting6Status() const noexcept { return routing6Status_; }
  void routing6StatusIs(const Vyr::Ptr<const Routing6::RoutingInfo>& entity);
  Vyr::Ptr<const Routing6::RoutingInfo> routing6StatusDel();
  Vyr::Ptr<const Routing::Hardware::Status> routingHwStatus() const;
  const Vyr::Ptr<VyrRoutingHwStatus>& vyrRoutingHwStatus() const noexcept { return routingHwStatus_; }
  void routingHwStatusIs(const Vyr::Ptr<const Routing::Hardware::Status>& entity);
  Vyr::Ptr<const Routing::Hardware::Status> routingHwStatusDel();
  Vyr::Ptr<const Ip::AllVrfStatusLocal> allVrfStatusLocal() const;
  const Vyr::Ptr<VyrAllVrfStatusLocal>& vyrAllVrfStatusLocal() const noexcept { return allVrfStatusLocal_; }
  void allVrfStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfStatusLocal>& entity);
  Vyr::Ptr<const Ip::AllVrfStatusLocal> allVrfStatusLocalDel();
  Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal() const;
  const Vyr::Ptr<VyrAllVrfNuvStatusLocal>& vyrAllVrfNuvStatusLocal() const noexcept {
    return allVrfNuvStatusLocal_;
  }
  void allVrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& entity);
  Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocalDel();
  Vyr::Ptr<const Routing::Config> routingConfig() const;
  const Vyr::Ptr<VyrRoutingConfig>& vyrRoutingConfig() const noexcept { return routingConfig_; }
  void routingConfigIs(const Vyr::Ptr<const Routing::Config>& entity);
  Vyr::Ptr<const Routing::Config> routingConfigDel();
  Vyr::Ptr<const Routing6::Config> routing6Config() const;
  const Vyr::Ptr<VyrRouting6Config>& vyrRouting6Config() const noexcept { return routing6Config_; }
  void routing6ConfigIs(const Vyr::Ptr<const Routing6::Config>& entity);
  Vyr::Ptr<const Routing6::Config> routing6ConfigDel();
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile() const;
  const Vyr::Ptr<VyrDefaultBgpProfile>& vyrDefaultBgpProfile() const noexcept { return defaultBgpProfile_; }
  void defaultBgpProfileIs(const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& entity);
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfileDel();
  Vyr::Ptr<const Routing::AsnConfig> asnConfig() const;
  const Vyr::Ptr<VyrAsnConfig>& vyrAsnConfig() const noexcept { return asnConfig_; }
  void asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& entity);
  Vyr::Ptr<const Routing::AsnConfig> asnConfigDel();

  // The real configuration: the VRF's own configuration while the instance
  // runs with an AS. Every change runs handleShutdown once.
  Vyr::Ptr<const Routing::Bgp::Config> realConfig() const;
  const Vyr::Ptr<VyrRealConfig>& vyrRealConfig() const noexcept { return realConfig_; }
  void realConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& config);
  Vyr::Ptr<const Routing::Bgp::Config> realConfigDel();

  // --- Flags and counters --------------------------------------------------
  Kavel::AutonomousSystem asNumber() const noexcept { return asNumber_; }
  void asNumberIs(Kavel::AutonomousSystem as) noexcept { asNumber_ = as; }
  uint64_t peerAddCounter() const noexcept { return peerAddCounter_; }
  void peerAddCounterInc(const uint64_t& n) noexcept { peerAddCounter_ += n; }
  void peerAddCounterIs(uint64_t v) noexcept { peerAddCounter_ = v; }
  uint64_t peerDelCounter() const noexcept { return peerDelCounter_; }
  void peerDelCounterInc(const uint64_t& n) noexcept { peerDelCounter_ += n; }
  void peerDelCounterIs(uint64_t v) noexcept { peerDelCounter_ = v; }
  uint32_t numGrPeersCfged() const noexcept { return numGrPeersCfged_; }
  void numGrPeersCfgedIs(uint32_t n);  // router/
  bool maintInitialized() const noexcept { return maintInitialized_; }
  void maintInitializedIs(bool v) noexcept { maintInitialized_ = v; }
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) noexcept { initialized_ = v; }
  // While the instance builds its peers at once (its construction, the
  // bring-up of its real configuration), a peer group's maintenance
  // take-over waits for the others (maintenance/neighbor_maintenance.cpp).
  bool maintTakeOverDeferring() const noexcept { return maintTakeOverHolds_ > 0; }
  void maintTakeOverDeferredIs(const Routing::Bgp::PeerConfigKey& key) {
    if (!maintTakeOverDeferred_)
      maintTakeOverDeferred_ = std::make_unique<std::vector<Routing::Bgp::PeerConfigKey>>();
    maintTakeOverDeferred_->push_back(key);
  }
  void maintTakeOverHoldIs() noexcept { ++maintTakeOverHolds_; }
  // Releases a hold; the last runs the waiting take-overs, with one commit
  // when they sent anything.
  void maintTakeOverHoldDel();

  // --- Owned TTL-security objects (initialization.cpp) ---------------------
  const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& bgpTtlSecConfigBacklog() const noexcept {
    return bgpTtlSecConfigBacklog_;
  }
  // The backlog; an empty one is made when there is none.
  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> bgpTtlSecConfigBacklogIs();
  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> bgpTtlSecConfigBacklogDel();
  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> newBgpTtlSecConfigBacklog();
  const Vyr::Ptr<BgpTtlSecAclSm>& bgpTtlSecAclSm() const noexcept { return bgpTtlSecAclSm_; }
  // Keeps the ACL state machine when all eight inputs equal those it was
  // built with, else builds a new one.
  void bgpTtlSecAclSmIs(const Vyr::Ptr<const Vyr::Clock>& clock,
                        const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                        const Vyr::Ptr<const Routing::Bgp::Config>& config,
                        const Vyr::Ptr<Acl::Config>& aclConfig, const Vyr::Ptr<Acl::HwConfig>& aclHwConfig,
                        const Vyr::Ptr<Acl::Status>& aclStatus, const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir,
                        L3::VrfName vrfName);
  Vyr::Ptr<BgpTtlSecAclSm> bgpTtlSecAclSmDel();
  Vyr::Ptr<BgpTtlSecAclSm> newBgpTtlSecAclSm(const Vyr::Ptr<const Vyr::Clock>& clock,
                                             const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                                             const Vyr::Ptr<const Routing::Bgp::Config>& config,
                                             const Vyr::Ptr<Acl::Config>& aclConfig,
                                             const Vyr::Ptr<Acl::HwConfig>& aclHwConfig,
                                             const Vyr::Ptr<Acl::Status>& aclStatus,
                                             const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName);
  // Queues the request unless the effective listen port is set to another
  // port than 179; an earlier request for the same address leaves first.
  void addToBgpTtlSecConfigBacklog(const Kavel::IpGenAddrWithMask& addr,
                                   const Routing::Bgp::TtlSecurityConfig& ttlSecConf);
  // The port the VRF listens on: its own `listenPort` if set (non-zero),
  // else the default VRF's, else 0 (unset). Every decision by the listen
  // port takes this one.
  uint32_t effectiveListenPort() const;

  // --- Reactor collections (peers/peer_collections.cpp) --------------------
  // xIs(e): null throws Vyr::RangeException; an entry on e: nothing; an entry
  // on another entity under e's key: rebound; else a new entry. xDel(key)
  // takes the entry out, retires it (its removal handler runs), detaches it
  // and returns the entity it watched (null: none). xDelAll() removes every
  // entry in collection order. Stamped from core/keyed_collection.h.
  Vyr::Ptr<const Routing::Bgp::ListenRange> dynamicPeerGroup(const Vyr::String8& key) const;
  Vyr::Ptr<VyrDynamicPeerGroup> vyrDynamicPeerGroup(const Vyr::String8& key) const;
  const DynamicPeerGroupColl& dynamicPeerGroupColl() const noexcept { return dynamicPeerGroup_; }
  std::size_t dynamicPeerGroupSize() const noexcept { return dynamicPeerGroup_.size(); }
  void dynamicPeerGroupIs(const Vyr::Ptr<const Routing::Bgp::ListenRange>& entity);
  Vyr::Ptr<const Routing::Bgp::ListenRange> dynamicPeerGroupDel(const Vyr::String8& key);
  void dynamicPeerGroupDelAll();
  Vyr::Ptr<const Routing::Bgp::ListenRange> listenRange(const Vyr::String8& key) const;
  Vyr::Ptr<VyrListenRange> vyrListenRange(const Vyr::String8& key) const;
  const ListenRangeColl& listenRangeColl() const noexcept { return listenRange_; }
  std::size_t listenRangeSize() const noexcept { return listenRange_.size(); }
  void listenRangeIs(const Vyr::Ptr<const Routing::Bgp::ListenRange>& entity);
  Vyr::Ptr<const Routing::Bgp::ListenRange> listenRangeDel(const Vyr::String8& key);
  void listenRangeDelAll();
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfig(const Routing::Bgp::PeerConfigKey& key) const;
  Vyr::Ptr<VyrPeerConfig> vyrPeerConfig(const Routing::Bgp::PeerConfigKey& key) const;
  const PeerConfigColl& peerConfigColl() const noexcept { return peerConfig_; }
  std::size_t peerConfigSize() const noexcept { return peerConfig_.size(); }
  void peerConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfigDel(const Routing::Bgp::PeerConfigKey& key);
  void peerConfigDelAll();
  Vyr::Ptr<const Routing::Bgp::PeerConfig> neighborConfig(const Routing::Bgp::PeerConfigKey& key) const;
  Vyr::Ptr<VyrNeighborConfig> vyrNeighborConfig(const Routing::Bgp::PeerConfigKey& key) const;
  const NeighborConfigColl& neighborConfigColl() const noexcept { return neighborConfig_; }
  std::size_t neighborConfigSize() const noexcept { return neighborConfig_.size(); }
  void neighborConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> neighborConfigDel(const Routing::Bgp::PeerConfigKey& key);
  void neighborConfigDelAll();
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupPeerConfig(const Routing::Bgp::PeerConfigKey& key) const;
  Vyr::Ptr<VyrPeerGroupPeerConfig> vyrPeerGroupPeerConfig(const Routing::Bgp::PeerConfigKey& key) const;
  const PeerGroupPeerConfigColl& peerGroupPeerConfigColl() const noexcept { return peerGroupPeerConfig_; }
  std::size_t peerGroupPeerConfigSize() const noexcept { return peerGroupPeerConfig_.size(); }
  void peerGroupPeerConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupPeerConfigDel(const Routing::Bgp::PeerConfigKey& key);
  void peerGroupPeerConfigDelAll();
  Vyr::Ptr<const Routing::Bgp::PeerConfig> neighborAsConfig(const Routing::Bgp::PeerConfigKey& key) const;
  Vyr::Ptr<VyrNeighborAsConfig> vyrNeighborAsConfig(const Routing::Bgp::PeerConfigKey& key) const;
  const NeighborAsConfigColl& neighborAsConfigColl() const noexcept { return neighborAsConfig_; }
  std::size_t neighborAsConfigSize() const noexcept { return neighborAsConfig_.size(); }
  void neighborAsConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> neighborAsConfigDel(const Routing::Bgp::PeerConfigKey& key);
  void neighborAsConfigDelAll();
  Vyr::Ptr<const Routing::Bgp::PeerConfig> defaultNeighborAsConfig(
      const Routing::Bgp::PeerConfigKey& key) const;
  Vyr::Ptr<VyrDefaultNeighborAsConfig> vyrDefaultNeighborAsConfig(
      const Routing::Bgp::PeerConfigKey& key) const;
  const DefaultNeighborAsConfigColl& defaultNeighborAsConfigColl() const noexcept {
    return defaultNeighborAsConfig_;
  }
  std::size_t defaultNeighborAsConfigSize() const noexcept { return defaultNeighborAsConfig_.size(); }
  void defaultNeighborAsConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> defaultNeighborAsConfigDel(const Routing::Bgp::PeerConfigKey& key);
  void defaultNeighborAsConfigDelAll();

  // Removal handlers of the retired collection members (peers/peer_handlers.cpp;
  // the listen range's in peers/listen_range.cpp).
  void vyr_handleNeighborConfig(const Vyr::Ptr<VyrNeighborConfig>& reactor);
  void vyr_handleNeighborAsConfig(const Vyr::Ptr<VyrNeighborAsConfig>& reactor);
  void vyr_handleDefaultNeighborAsConfig(const Vyr::Ptr<VyrDefaultNeighborAsConfig>& reactor);
  void vyr_handleListenRange(const Vyr::Ptr<VyrListenRange>& reactor);

  // --- Bring-up and teardown (bring_up.cpp) --------------------------------
  void handleAsNumber();
  void cleanupBgpConfig();
  // The VRF's prefix and level 2304; a new path on every call, with room for
  // keys pushed after it.
  Vyr::Ptr<Rib::NuvTagArray> nuvPath() const;
  // The same path as one object shared by the operations opened at it:
  // nothing may be pushed onto it.
  Vyr::Ptr<Rib::NuvTagArray> instancePath() const;
  // The VRF's AS object (asPath, bring_up.h), shared likewise.
  Vyr::Ptr<Rib::NuvTagArray> asNuvPath() const;
  // A peer's path: the instance's and the peer's level (pushPeerPath); the
  // instance's alone for a key that names no daemon object.
  Vyr::Ptr<Rib::NuvTagArray> peerNuvPath(const Routing::Bgp::PeerConfigKey& key) const;
  // Whether the daemon still serves the VRF.
  bool vrfNuvStatusEnabled() const;
  // Set by an owner that has built a new instance in place of this one,
  // before it releases this one: the new instance now speaks for the VRF, so
  // this one, its ACL state machine and its update-source trackers send
  // nothing more to the daemon or the ACL interface, on release or before.
  bool replaced() const noexcept { return replaced_; }
  void replacedIs(bool replaced);

  // --- Router id and shutdown (router_id.cpp) ------------------------------
  void handleRouterId();
  void handleShutdown();

  // --- AS settings and confederation (as_settings.cpp) ---------------------
  void handleAsnConfig();
  void handleAllowAs();
  void handleConfedId();
  void handleConfedPeer();
  void handleConfedPeer(Kavel::AutonomousSystem as);

  // --- Initialisation and default maintenance profile (initialization.cpp) --
  void handleDefaultBgpProfile();
  void handleMaintInitialized();
  void handleInitialized();

  // --- Neighbor sets and peer groups (peers/peer_handlers.cpp) -------------
  void handleNeighborConfig(const Routing::Bgp::PeerConfigKey& key);
  void handleNeighborConfig();
  void handleDefaultNeighborConfig(const Routing::Bgp::PeerConfigKey& key);
  void handleDefaultNeighborConfig();
  // A peer group gone from the default VRF leaves the peer set; the daemon
  // group of its listen range, if one stays, is made again without it.
  void peerGroupUndefined(const Routing::Bgp::PeerConfigKey& key);
  // --- Listen ranges (peers/listen_range.cpp) -----------------------------
  void handleListenRange(const Vyr::String8& peergroupName);
  void handleListenRange();
  // Called on the instance that replaces `predecessor` for the same VRF,
  // before the predecessor's release: deletes the allow-list entries the
  // predecessor left in the daemon under numbers this instance does not use.
  void takeOverAllowLists(const BgpConfigSm& predecessor);

  // --- Daemon objects of dynamic peer groups, per-peer pushes
  // (peers/daemon_objects.cpp). Each builds its operations from its
  // arguments, executes and commits them and reports nothing. The allow-list
  // operations and the group deletion send nothing while the daemon does not
  // serve the VRF (vrfNuvStatusEnabled).
  void doCreateStandardAcl(const Vyr::String8& peergroupName);
  void doDeleteStandardAcl(const Vyr::String8& name);
  void doPushStandardAclEntry(const Vyr::String8& peergroupName, const Kavel::IpGenPrefix& network,
                              bool reset, uint32_t seqno);
  void doCreatePeerGroup(const Vyr::String8& peergroupName);
  // A router-level switch that the group object takes at its creation
  // (log-neighbor-changes, the IPv4 and IPv6 unicast defaults) pushed to it
  // again as doCreatePeerGroup decides it; any other switch sends nothing.
  void doPushPeerGroupSwitch(const Vyr::String8& peergroupName,
                             Ip::TristateBool (Routing::Bgp::Config::*attr)() const);
  void doDeletePeerGroup(const Vyr::String8& peergroupName);
  void doPushPeerGroupNetworkListEntry(const Vyr::String8& peergroupName, const Kavel::IpGenPrefix& network,
                                       uint32_t remoteAs, const Vyr::String8& filterName, bool reset);
  // `config` is the configuration whose value applies (null: reset); for a
  // peer-group key `prefix` is the listen-range prefix's text.
  void doPushRemovePrivateAs(const Routing::Bgp::PeerConfigKey& key,
                             const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, uint32_t peerAsNum,
                             const Vyr::String8& prefix);
  void doPushForceUpdateSrcAddr(const Routing::Bgp::PeerConfigKey& key,
                                const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config,
                                const Vyr::String8& prefix);
  // The log-neighbor-changes setting of the VRF: this VRF's value, else the
  // default VRF's, else on. This and vrfSwitch: neighbor/session_handlers.cpp.
  bool logNeighborChangesEnabled() const;
  // A tri-state switch of the VRF's configuration: this VRF's value when set,
  // else the default VRF's when set, else `unset`; a missing configuration
  // counts as not set.
  bool vrfSwitch(Ip::TristateBool (Routing::Bgp::Config::*attr)() const, bool unset) const;

  // --- Neighbor sessions (neighbor/session_handlers.cpp) -------------------
  void handleLogNeighborChanges();
  // (neighbor/address_handlers.cpp)
  void handleAutoLocalAddr();

  // --- Router-level settings (router/*.cpp, one file a concern) ------------
  void handleKeepaliveTime();
  void handleHoldTime();
  void handleListenLimit();
  void handleGrRestartTime();
  void handleGrStalepathTime();
  void handleConvergenceTime();
  void handleConvergenceIdlePeerTime();
  void handlePeerMacResolutionTimeout();
  void handleDefaultMetric();
  void handleInternalDistance();
  void handleExternalDistance();
  void handleLocalDistance();
  void handleMissingPolicyActionIn();
  void handleMissingPolicyActionOut();
  void handleReflectedRouteAttr();
  void handleBgpClusterId();
  void handleFibSync();
  void handleBgpRedistInternal();
  void handleBgpRedistInternalAfV4();
  void handleBgpRedistInternalAfV6();
  void handleLuFibInstall();
  void handleRRDisabled();
  void handlePicIPv4Uni();
  void handlePicIPv6Uni();
  void handleRouteInstallMap();
  void handleRouteInstallMapV4Uni();
  void handleRouteInstallMapV6Uni();
  void handleAsPathCmpIncNh();
  void handleEcmpFast();
  void handleEcmpTbOnAge();
  void handleEcmpTbOnRouterId();
  void handleEcmpTbOnOrigId();
  void handleEcmpTbOnClusterListLen();
  void handleAlwaysCompareMed();
  void handleMedMissingAsWorst();
  void handleMedConfed();
  void handleMedConfedMissingAsWorst();
  void handleIgnoreAsPathLen();
  void handleAsPathMultiPathRelax();
  void handleAdvertiseInactive();
  void handleConvergenceNoSync();
  void handleUcmpLinkbwWeighted();
  void handleUcmpLinkbwDelay();
  void handleUcmpTriggerFecThreshold();
  void handleUcmpClearFecThreshold();
  void handleMaxPaths();
  void handleMaxEcmp();
  void handleMaxUcmp();
  void handleHwMaxEcmp();
  void handleHwMaxUcmp();
  void handleListenPort();
  void handleNetworkList(const Kavel::IpGenPrefix& prefix);
  void handleNetworkList();
  void handleAggAddressList(const Kavel::IpGenPrefix& prefix);
  void handleAggAddressList();
  void handleAggregateOnShutdown();
  void handleRedistributeConfig(Routing::Rib::RouteProto proto);
  void handleRedistributeConfigV4(Routing::Rib::RouteProto proto);
  void handleRedistributeConfigV6(Routing::Rib::RouteProto proto);
  void handleRedistributeConfig();
  void handleRedistributeConfigV4();
  void handleRedistributeConfigV6();

  // --- Route origination (router/aggregates.cpp) ----------------------------
  // Withdraw every configured aggregate address, or those of the set, from
  // the daemon; the aggregate protocol instance is written again, never
  // deleted (the instance teardown removes it).
  void removeAggAddress();
  void removeAggAddress(const Vyr::Ptr<Kavel::IpGenPrefixSet>& changedIps);
  // --- Listen port and service ACL rules (router/listen_port.cpp) ----------
  // Queues every peer's TTL-security request again (each peer's
  // handleBgpTtlSecMaxHop), so that the service ACL is rebuilt from them
  // (neighbor/ttl_security_handlers.cpp).
  void restoreServiceAclRules();
  // --- Router-level values: shared bodies and the graceful-restart flag
  // (router/router_values.cpp). No guard of their own: their callers have
  // one. numGrPeersCfgedIs runs handleNumGrPeersConfigured on every change.
  void handleMissingPolicyAction(const Vyr::String8& nuvOpStr, Routing::Bgp::PolicyActionType policyAction,
                                 Routing::Bgp::PolicyActionType defaultPolicyAction,
                                 uint32_t missingPolicyActionSid);
  void handleBgpRedistInternalCommon(uint32_t sidId, Routing::Bgp::RedistInternalState state);
  void handleNumGrPeersConfigured();

  // --- Address families and capabilities (neighbor/af_*.cpp)
  void handleDefaultIPv4Uni();
  void handleDefaultIPv4UniOverIPv6();
  void handleDefaultIPv6Uni();
  void handleGlobalGracefulRestart();
  void handleGlobalGrHelper();
  void handleAPRecv();
  void handleAPRecvIPv4Uni();
  void handleAPRecvIPv6Uni();
  void handleAPRecvIPv4LabeledUni();
  void handleAPSend(Routing::Bgp::AddPathAppType app);
  void handleAPSendIPv4Uni(Routing::Bgp::AddPathAppType app);
  void handleAPSendIPv6Uni(Routing::Bgp::AddPathAppType app);
  void handleAPSend();
  void handleAPSendIPv4Uni();
  void handleAPSendIPv6Uni();
  void handleV6NextHop();

  // --- Neighbor policy and limits (neighbor/policy_limits.cpp) -------------
  void handleEnforceFirstAs();

 private:
  explicit BgpConfigSm(const Inputs& in);

  // Calls f on every watched input's slot, in constructor order.
  template <class F>
  void forEachInput(F&& f) {
    f(ipStatus_);
    f(ip6Status_);
    f(defaultVrfConfig_);
    f(config_);
    f(routingStatus_);
    f(routing6Status_);
    f(routingHwStatus_);
    f(allVrfStatusLocal_);
    f(allVrfNuvStatusLocal_);
    f(routingConfig_);
    f(routing6Config_);
    f(defaultBgpProfile_);
    f(asnConfig_);
  }

  // The setter of a watched input that runs nothing after a change.
  template <class R>
  void watchedInputIs(Vyr::Ptr<R>& slot, const Vyr::Ptr<const typename R::Watched>& entity) {
    inputIs(
        slot, entity, zombie_, [this] { return makeReactor<R>(nullptr, this); }, noChange);
  }

  // The remote-AS gates follow the neighbor collection of `config`: one key,
  // or the whole collection in two passes (add every entry in key order, then
  // drop every gate whose key is gone).
  void neighborAsConfigUpkeep(const Routing::Bgp::Config& config, const Routing::Bgp::PeerConfigKey& key);
  void neighborAsConfigUpkeep(const Routing::Bgp::Config& config);
  void defaultNeighborAsConfigUpkeep(const Routing::Bgp::Config& config,
                                     const Routing::Bgp::PeerConfigKey& key);
  void defaultNeighborAsConfigUpkeep(const Routing::Bgp::Config& config);

  // Sets (or, with `reset`, deletes) one confederation peer in the daemon.
  void handleConfedPeerOne(Kavel::AutonomousSystem as, bool reset);

  L3::VrfName vrfName_;
  Vyr::Ptr<VyrIpStatus> ipStatus_;
  Vyr::Ptr<VyrIp6Status> ip6Status_;
  Vyr::Ptr<VyrDefaultVrfConfig> defaultVrfConfig_;
  Vyr::Ptr<VyrConfig> config_;
  Vyr::Ptr<VyrRoutingStatus> routingStatus_;
  Vyr::Ptr<VyrRouting6Status> routing6Status_;
  Vyr::Ptr<VyrRoutingHwStatus> routingHwStatus_;
  Vyr::Ptr<VyrAllVrfStatusLocal> allVrfStatusLocal_;
  Vyr::Ptr<VyrAllVrfNuvStatusLocal> allVrfNuvStatusLocal_;
  Vyr::Ptr<VyrRoutingConfig> routingConfig_;
  Vyr::Ptr<VyrRouting6Config> routing6Config_;
  Vyr::Ptr<VyrDefaultBgpProfile> defaultBgpProfile_;
  Vyr::Ptr<VyrAsnConfig> asnConfig_;
  Vyr::Ptr<RibReady::RouteConfig> bgpRibReadyConfig_;
  Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir_;
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig_;
  Vyr::Ptr<Acl::Config> aclConfig_;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig_;
  Vyr::Ptr<Acl::Status> aclStatus_;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir_;

  Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog> bgpTtlSecConfigBacklog_;
  Vyr::Ptr<BgpTtlSecAclSm> bgpTtlSecAclSm_;
  Kavel::AutonomousSystem asNumber_;
  DynamicPeerGroupColl dynamicPeerGroup_;
  ListenRangeColl listenRange_;
  Vyr::Ptr<VyrRealConfig> realConfig_;
  PeerConfigColl peerConfig_;
  uint64_t peerAddCounter_ = 0;
  uint64_t peerDelCounter_ = 0;
  NeighborConfigColl neighborConfig_;
  PeerGroupPeerConfigColl peerGroupPeerConfig_;
  NeighborAsConfigColl neighborAsConfig_;
  DefaultNeighborAsConfigColl defaultNeighborAsConfig_;
  uint32_t numGrPeersCfged_ = 0;
  bool maintInitialized_ = false;
  bool initialized_ = false;
  // Made by the first take-over that waits: most instances have none.
  std::unique_ptr<std::vector<Routing::Bgp::PeerConfigKey>> maintTakeOverDeferred_;
  int maintTakeOverHolds_ = 0;

  bool notificationActive_ = true;
  bool zombie_ = false;
  bool replaced_ = false;

  // Tells this instance from every other, living or gone, to the daemon
  // paths kept for the VRF asked for last (bring_up.cpp).
  static uint64_t newSerial();
  const uint64_t serial_ = newSerial();
};

// What every reactor of the instance shares: the kit's reactor (core/reactor.h)
// with the instance as its owner, named after the instance's VRF.
template <class T>
class BgpConfigSm::Reactor : public Corvex::Reactor<T, BgpConfigSm> {
 public:
  // The class and the instance's VRF ("VyrRealConfig@default"); the class
  // alone once detached.
  std::string notifieeName() const override {
    std::string name = T::NotifieeConst::notifieeName();
    if (this->owner()) name += "@" + this->owner()->vrfName().name();
    return name;
  }

 protected:
  Reactor(const Vyr::Ptr<const T>& entity, BgpConfigSm* instance)
      : Corvex::Reactor<T, BgpConfigSm>(entity, instance) {}
};

// A key type's mark, for a key passed on untyped.
template <class K>
inline constexpr char keyTypeTag = 0;

// The three reactors on a Routing::Bgp::Config keep their callbacks in one
// table (config_callbacks.cpp): what each hears, and what each callback runs,
// is its column of the table. D is the reactor.
template <class D>
class BgpConfigSm::ConfigReactor
    : public Routing::Bgp::Config::Dispatching<D, Reactor<Routing::Bgp::Config>> {
  using Base = Routing::Bgp::Config::Dispatching<D, Reactor<Routing::Bgp::Config>>;

 public:
  using Base::Base;
  static bool vyrHears(Vyr::CallbackId id);
  void onCallback(Vyr::CallbackId id);
  template <class K>
  void onCallback(Vyr::CallbackId id, const K& key) {
    onKeyedCallback(id, &key, &keyTypeTag<K>);
  }

 private:
  void onKeyedCallback(Vyr::CallbackId id, const void* key, const void* keyType);
};

class BgpConfigSm::VyrConfig : public ConfigReactor<VyrConfig> {
 public:
  VyrConfig(const Vyr::Ptr<const Routing::Bgp::Config>& config, BgpConfigSm* instance)
      : ConfigReactor(config, instance) {}
  static std::span<const Handler> replayList();
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
};

// Present only while the instance runs with an AS; the upkeep of the
// remote-AS gates comes first in its replay.
class BgpConfigSm::VyrRealConfig : public ConfigReactor<VyrRealConfig> {
 public:
  VyrRealConfig(const Vyr::Ptr<const Routing::Bgp::Config>& config, BgpConfigSm* instance)
      : ConfigReactor(config, instance) {}
  // The replay after the upkeep.
  static std::span<const Handler> replayList();
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  // The gate upkeep must follow the collection even while marked.
  bool deliversWhileZombie() const override { return true; }
  void onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) override;
  void onNeighborConfigvyrImmediate() override;
};

class BgpConfigSm::VyrDefaultVrfConfig : public ConfigReactor<VyrDefaultVrfConfig> {
 public:
  VyrDefaultVrfConfig(const Vyr::Ptr<const Routing::Bgp::Config>& config, BgpConfigSm* instance)
      : ConfigReactor(config, instance) {}
  // The replay: these, the upkeep of the group reactors, then replayAfterUpkeep().
  static std::span<const Handler> replayBeforeUpkeep();
  static std::span<const Handler> replayAfterUpkeep();
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  bool deliversWhileZombie() const override { return true; }
  void onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) override;
  void onNeighborConfigvyrImmediate() override;
};

// A reactor whose rebinding runs D's replay list (reactors.cpp).
template <class T, class D>
class BgpConfigSm::ReplayingReactor : public Reactor<T> {
 public:
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override {
    this->rebind(notifier, [this] { this->runList(D::replayList()); });
  }

 protected:
  ReplayingReactor(const Vyr::Ptr<const T>& e, BgpConfigSm* instance) : Reactor<T>(e, instance) {}
};

// The routing switch of IPv4 or IPv6 (Routing::Config, Routing6::Config).
template <class T>
class BgpConfigSm::RoutingConfigReactor : public ReplayingReactor<T, RoutingConfigReactor<T>> {
 public:
  RoutingConfigReactor(const Vyr::Ptr<const T>& e, BgpConfigSm* instance)
      : ReplayingReactor<T, RoutingConfigReactor>(e, instance) {}
  static std::span<const Handler> replayList();
  void onRouting() override;
};

// The routing status of IPv4 or IPv6 (Routing::RoutingInfo, Routing6::RoutingInfo).
template <class T>
class BgpConfigSm::RoutingStatusReactor : public ReplayingReactor<T, RoutingStatusReactor<T>> {
 public:
  RoutingStatusReactor(const Vyr::Ptr<const T>& e, BgpConfigSm* instance)
      : ReplayingReactor<T, RoutingStatusReactor>(e, instance) {}
  static std::span<const Handler> replayList();
  void onRouting() override;
};

class BgpConfigSm::VyrRoutingHwStatus
    : public ReplayingReactor<Routing::Hardware::Status, VyrRoutingHwStatus> {
 public:
  VyrRoutingHwStatus(const Vyr::Ptr<const Routing::Hardware::Status>& e, BgpConfigSm* instance)
      : ReplayingReactor(e, instance) {}
  static std::span<const Handler> replayList();
  void onMaxEcmp() override;
  void onMaxUcmp() override;
};

class BgpConfigSm::VyrAsnConfig : public ReplayingReactor<Routing::AsnConfig, VyrAsnConfig> {
 public:
  VyrAsnConfig(const Vyr::Ptr<const Routing::AsnConfig>& e, BgpConfigSm* instance)
      : ReplayingReactor(e, instance) {}
  static std::span<const Handler> replayList();
  void onAsnNotation() override;
};

class BgpConfigSm::VyrDefaultBgpProfile
    : public ReplayingReactor<Maintenance::Profile::DefaultProfile, VyrDefaultBgpProfile> {
 public:
  VyrDefaultBgpProfile(const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& e, BgpConfigSm* instance)
      : ReplayingReactor(e, instance) {}
  static std::span<const Handler> replayList();
  void onProfileName() override;
};

// Held for the instance's accessors only: no callbacks, no replay.
class BgpConfigSm::VyrIpStatus : public Reactor<Ip::Status> {
 public:
  VyrIpStatus(const Vyr::Ptr<const Ip::Status>& e, BgpConfigSm* instance) : Reactor(e, instance) {}
};

class BgpConfigSm::VyrIp6Status : public Reactor<Ip6::Status> {
 public:
  VyrIp6Status(const Vyr::Ptr<const Ip6::Status>& e, BgpConfigSm* instance) : Reactor(e, instance) {}
};

class BgpConfigSm::VyrAllVrfStatusLocal : public Reactor<Ip::AllVrfStatusLocal> {
 public:
  VyrAllVrfStatusLocal(const Vyr::Ptr<const Ip::AllVrfStatusLocal>& e, BgpConfigSm* instance)
      : Reactor(e, instance) {}
};

class BgpConfigSm::VyrAllVrfNuvStatusLocal : public Reactor<Ip::AllVrfNuvRelayStatusLocal> {
 public:
  VyrAllVrfNuvStatusLocal(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& e, BgpConfigSm* instance)
      : Reactor(e, instance) {}
};

// Members of the peer set and of the pending set: their presence is the
// membership; they react to nothing.
class BgpConfigSm::VyrPeerConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  VyrPeerConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& e, BgpConfigSm* instance)
      : Reactor(e, instance) {}
};

class BgpConfigSm::VyrPeerGroupPeerConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  VyrPeerGroupPeerConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& e, BgpConfigSm* instance)
      : Reactor(e, instance) {}
};

inline Vyr::Ptr<const Ip::Status> BgpConfigSm::ipStatus() const { return inputEntity(ipStatus_); }
inline void BgpConfigSm::ipStatusIs(const Vyr::Ptr<const Ip::Status>& entity) {
  watchedInputIs(ipStatus_, entity);
}
inline Vyr::Ptr<const Ip::Status> BgpConfigSm::ipStatusDel() { return inputDel(ipStatus_, noChange); }
inline Vyr::Ptr<const Ip6::Status> BgpConfigSm::ip6Status() const { return inputEntity(ip6Status_); }
inline void BgpConfigSm::ip6StatusIs(const Vyr::Ptr<const Ip6::Status>& entity) {
  watchedInputIs(ip6Status_, entity);
}
inline Vyr::Ptr<const Ip6::Status> BgpConfigSm::ip6StatusDel() { return inputDel(ip6Status_, noChange); }
inline Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::defaultVrfConfig() const {
  return inputEntity(defaultVrfConfig_);
}
inline void BgpConfigSm::defaultVrfConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& entity) {
  watchedInputIs(defaultVrfConfig_, entity);
}
inline Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::defaultVrfConfigDel() {
  return inputDel(defaultVrfConfig_, noChange);
}
inline Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::config() const { return inputEntity(config_); }
inline void BgpConfigSm::configIs(const Vyr::Ptr<const Routing::Bgp::Config>& entity) {
  watchedInputIs(config_, entity);
}
inline Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::configDel() { return inputDel(config_, noChange); }
inline Vyr::Ptr<const Routing::RoutingInfo> BgpConfigSm::routingStatus() const {
  return inputEntity(routingStatus_);
}
inline void BgpConfigSm::routingStatusIs(const Vyr::Ptr<const Routing::RoutingInfo>& entity) {
  watchedInputIs(routingStatus_, entity);
}
inline Vyr::Ptr<const Routing::RoutingInfo> BgpConfigSm::routingStatusDel() {
  return inputDel(routingStatus_, noChange);
}
inline Vyr::Ptr<const Routing6::RoutingInfo> BgpConfigSm::routing6Status() const {
  return inputEntity(routing6Status_);
}
inline void BgpConfigSm::routing6StatusIs(const Vyr::Ptr<const Routing6::RoutingInfo>& entity) {
  watchedInputIs(routing6Status_, entity);
}
inline Vyr::Ptr<const Routing6::RoutingInfo> BgpConfigSm::routing6StatusDel() {
  return inputDel(routing6Status_, noChange);
}
inline Vyr::Ptr<const Routing::Hardware::Status> BgpConfigSm::routingHwStatus() const {
  return inputEntity(routingHwStatus_);
}
inline void BgpConfigSm::routingHwStatusIs(const Vyr::Ptr<const Routing::Hardware::Status>& entity) {
  watchedInputIs(routingHwStatus_, entity);
}
inline Vyr::Ptr<const Routing::Hardware::Status> BgpConfigSm::routingHwStatusDel() {
  return inputDel(routingHwStatus_, noChange);
}
inline Vyr::Ptr<const Ip::AllVrfStatusLocal> BgpConfigSm::allVrfStatusLocal() const {
  return inputEntity(allVrfStatusLocal_);
}
inline void BgpConfigSm::allVrfStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfStatusLocal>& entity) {
  watchedInputIs(allVrfStatusLocal_, entity);
}
inline Vyr::Ptr<const Ip::AllVrfStatusLocal> BgpConfigSm::allVrfStatusLocalDel() {
  return inputDel(allVrfStatusLocal_, noChange);
}
inline Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> BgpConfigSm::allVrfNuvStatusLocal() const {
  return inputEntity(allVrfNuvStatusLocal_);
}
inline void BgpConfigSm::allVrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& entity) {
  watchedInputIs(allVrfNuvStatusLocal_, entity);
}
inline Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> BgpConfigSm::allVrfNuvStatusLocalDel() {
  return inputDel(allVrfNuvStatusLocal_, noChange);
}
inline Vyr::Ptr<const Routing::Config> BgpConfigSm::routingConfig() const {
  return inputEntity(routingConfig_);
}
inline void BgpConfigSm::routingConfigIs(const Vyr::Ptr<const Routing::Config>& entity) {
  watchedInputIs(routingConfig_, entity);
}
inline Vyr::Ptr<const Routing::Config> BgpConfigSm::routingConfigDel() {
  return inputDel(routingConfig_, noChange);
}
inline Vyr::Ptr<const Routing6::Config> BgpConfigSm::routing6Config() const {
  return inputEntity(routing6Config_);
}
inline void BgpConfigSm::routing6ConfigIs(const Vyr::Ptr<const Routing6::Config>& entity) {
  watchedInputIs(routing6Config_, entity);
}
inline Vyr::Ptr<const Routing6::Config> BgpConfigSm::routing6ConfigDel() {
  return inputDel(routing6Config_, noChange);
}
inline Vyr::Ptr<const Maintenance::Profile::DefaultProfile> BgpConfigSm::defaultBgpProfile() const {
  return inputEntity(defaultBgpProfile_);
}
inline void BgpConfigSm::defaultBgpProfileIs(
    const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& entity) {
  watchedInputIs(defaultBgpProfile_, entity);
}
inline Vyr::Ptr<const Maintenance::Profile::DefaultProfile> BgpConfigSm::defaultBgpProfileDel() {
  return inputDel(defaultBgpProfile_, noChange);
}
inline Vyr::Ptr<const Routing::AsnConfig> BgpConfigSm::asnConfig() const { return inputEntity(asnConfig_); }
inline void BgpConfigSm::asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& entity) {
  watchedInputIs(asnConfig_, entity);
}
inline Vyr::Ptr<const Routing::AsnConfig> BgpConfigSm::asnConfigDel() {
  return inputDel(asnConfig_, noChange);
}

inline Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::realConfig() const {
  return inputEntity(realConfig_);
}

}  // namespace Corvex
