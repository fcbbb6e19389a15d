// The per-neighbor reactor: one for every member of the instance's peer set
// (a neighbor admitted by its remote-AS gate, or a static or dynamic peer
// group), watching that member's Routing::Bgp::PeerConfig.
//
// Its constructor creates a neighbor's peer in the daemon ("Peer"), runs
// every attribute handler once in the fixed replay order, registers as
// observer and last takes over the peer's maintenance state. Rebinding to
// another configuration object replays the handlers without a new "Peer".
// Retirement (marked as being deleted while attached) runs the instance's
// removal handler once, which removes the peer (deletePeer). Callbacks run no
// handler while the reactor is being deleted.
//
// Every attribute handler follows one shape (neighbor/handler_shape.h): entry
// trace, static fan-out to the group's members, the peer-group gate (a group
// pushes for itself only while it is a dynamic peer group), tag choice, the
// neighbor's own value else its group's else none, push or reset, execute,
// commit. Which callback runs which handler is one table, and the replay
// one list beside it (neighbor/neighbor_callbacks.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "instance/bgp_config_sm.h"
#include "model/maintenance_unit.h"
#include "peers/peer_reactors.h"
#include "transport/update_src_ip_status_sm.h"

namespace Corvex {

class BgpConfigSm::VyrNeighborConfig
    : public Routing::Bgp::PeerConfig::Dispatching<VyrNeighborConfig, Reactor<Routing::Bgp::PeerConfig>> {
 public:
  using NeighborHandler = void (VyrNeighborConfig::*)();

  VyrNeighborConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);
  // Retires the reactor (no effect when already retired), then releases the
  // update-source dispatcher. Sends nothing itself.
  ~VyrNeighborConfig() override;

  // The key of the bound configuration; the empty key while unbound.
  Routing::Bgp::PeerConfigKey key() const;
  // The instance path and the peer's element: IPv4 or IPv6 address 2314 for
  // a neighbor, string 2307 = the name for a peer group. A new path every
  // call, with room for one more element.
  Vyr::Ptr<Rib::NuvTagArray> nuvPath() const;
  // The same path, made once per bound configuration and shared by every
  // operation that adds no element of its own (an operation keeps the path it
  // is opened on and reads it when executed): never to be extended.
  const Vyr::Ptr<Rib::NuvTagArray>& sharedNuvPath() const;
  // The neighbor's remote-AS gate, the instance's entry under its key (null:
  // none), and that gate's group link (null: none or no gate). Looked up again
  // only after a gate collection or a group link changed.
  struct RemoteAsLink {
    const BgpConfigSm::VyrNeighborAsConfig* gate = nullptr;
    const Routing::Bgp::PeerConfig* group = nullptr;
  };
  const RemoteAsLink& remoteAsLink() const {
    return remoteAsLinkFoundAt_ == remoteAsGateChanges() ? remoteAsLink_ : remoteAsLinkFound();
  }
  // A peer group with at least one member neighbor in this VRF.
  bool isStaticPeerGroup() const;
  // A peer group that the instance holds a listen-range worker for.
  bool isDynamicPeerGroup() const;

  // --- State ------------------------------------------------------------
  Kavel::AutonomousSystem asNumberInUse() const noexcept { return asNumberInUse_; }
  void asNumberInUseIs(Kavel::AutonomousSystem as) noexcept { asNumberInUse_ = as; }
  const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerGroupConfigInUse() const noexcept {
    return peerGroupConfigInUse_;
  }
  void peerGroupConfigInUseIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& group) {
    peerGroupConfigInUse_ = group;
  }
  bool gracefulRestartConfigured() const noexcept { return gracefulRestartConfigured_; }
  void gracefulRestartConfiguredIs(bool v) noexcept { gracefulRestartConfigured_ = v; }
  bool maintRouteMapPresent() const noexcept { return maintRouteMapPresent_; }
  void maintRouteMapPresentIs(bool v) noexcept { maintRouteMapPresent_ = v; }
  // Empty unless maintenance named one.
  const Vyr::String8& maintRouteMap() const noexcept;
  void maintRouteMapIs(const Vyr::String8& name);
  Maintenance::Unit::MaintenanceOp maintOp() const noexcept { return maintOp_; }
  void maintOpIs(Maintenance::Unit::MaintenanceOp op) noexcept { maintOp_ = op; }
  bool maintTrigger() const noexcept { return maintTrigger_; }
  // A changed value is stored and runs handleMaintTrigger.
  void maintTriggerIs(bool trigger);

  // The owned update-source dispatcher (null: none). newX builds one and
  // stores nothing; xIs keeps the one held when its eight inputs equal the
  // given ones, else builds, stores and switches on a new one; xDel clears
  // the attribute and switches the removed one off.
  const Vyr::Ptr<UpdateSrcIpStatusSm>& updateSrcIpStatusSm() const noexcept { return updateSrcIpStatusSm_; }
  Vyr::Ptr<UpdateSrcIpStatusSm> newUpdateSrcIpStatusSm(
      const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
      BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
      const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  Vyr::Ptr<UpdateSrcIpStatusSm> updateSrcIpStatusSmIs(
      const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
      BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
      const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
      const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig);
  Vyr::Ptr<UpdateSrcIpStatusSm> updateSrcIpStatusSmDel();

  // --- Peer creation and removal ------------------------------------------
  // Sends "Peer" for a neighbor (nothing for a peer group). The constructor's
  // first step only.
  void addPeer();
  // Queues the removal of the TTL-security rule, uncounts a graceful-restart
  // peer, and sends "RemovePeer" for a neighbor while the instance runs with
  // an AS and the daemon serves the VRF. The instance's removal handler only.
  void deletePeer();

  // --- Attribute handlers, by the file that holds them ---------------------
  // The replay that the constructor (after addPeer) and a rebinding run, in
  // its order (neighbor/neighbor_callbacks.cpp).
  static std::span<const NeighborHandler> replayList();
  // The handlers the callbacks run, in the order of the callback table (one
  // that several callbacks run as often).
  static std::vector<NeighborHandler> callbackHandlers();
  // Sessions (neighbor/session_handlers.cpp).
  void handleKeepaliveTime();
  void handleHoldTime();
  void handleIdleHoldTime();
  void handleLocalAs();
  void handlePassword();
  void handleDescription();
  void handleDontCapabilityNegotiate();
  void handleStall();
  void handleRouteToPeer();
  void handleRemotePort();
  void handleBfdEnabledState();
  void handleSockFault();
  void handleNeighborShutdown();
  void handlePassive();
  // Local and remote addresses (neighbor/address_handlers.cpp).
  void handleLocalIp6Addr();
  void handleRemoteIp6Addr();
  void handleLocalIp4Addr();
  void handleAutoLocalAddr();
  // Multihop and TTL security (neighbor/ttl_security_handlers.cpp).
  void handleEbgpMultiHop();
  void handleBgpTtlSecMaxHop();
  // Update source (neighbor/update_source_handlers.cpp).
  void handleUpdateSrcIntf();
  // Address families (neighbor/af_activation.cpp, af_graceful_restart.cpp,
  // af_add_path_receive.cpp, af_add_path_send.cpp).
  void handleAfV4Uni();
  void handleAfV6Uni();
  void handleAfV4UniLab();
  void handleAfV6UniLab();
  void handleV6NextHop();
  void handleGracefulRestart();
  void handleGrHelper();
  void handleAPRecv();
  void handleAPRecvIPv4Uni();
  void handleAPRecvIPv6Uni();
  void handleAPRecvIPv4LabeledUni();
  void handleAPSend();
  void handleAPSendIPv4Uni();
  void handleAPSendIPv6Uni();
  // Policy: names, default-originate and plain values
  // (neighbor/policy_handlers.cpp).
  void handleRouteMapIn();
  void handleRouteMapOut();
  void handleRouteMapAfV4UniIn();
  void handleRouteMapAfV4UniOut();
  void handleRouteMapAfV6UniIn();
  void handleRouteMapAfV6UniOut();
  void handlePrefixListAfV4UniIn();
  void handlePrefixListAfV4UniOut();
  void handlePrefixListAfV6UniIn();
  void handlePrefixListAfV6UniOut();
  void handleDefaultOriginate();
  void handleDefaultOriginateV4Uni();
  void handleDefaultOriginateV6Uni();
  void handleNextHopSelf();
  void handleNextHopPeer();
  void handleImportLocalPref();
  void handleExportLocalPref();
  void handleRRClient();
  void handleSoftReconfigInbound();
  void handleOutDelay();
  void handleLinkBwDelay();
  void handleAllowAs();
  void handleWeight();
  void handleWeightV4();
  void handleWeightV6();
  // Communities (neighbor/policy_communities.cpp).
  void handleSendCommunity();
  void handleSendCommunityLinkBandwidth();
  void handleLinkBw();
  // Limits and AS-path values (neighbor/policy_limits.cpp).
  void handleMaxRoutes();
  void handleMaxAcceptedRoutes();
  void handleRemovePrivateAs();
  void handleEnforceFirstAs();
  void handleMetricOut();

  // --- Shared pushes of the policy handlers --------------------------------
  // Trace, then one operation on the peer's path with the name under `tag`
  // (also an empty one) when `present`, else a reset of `tag`; one commit.
  void handleRouteMap(const Vyr::String8& operation, const Vyr::String8& name, bool present, uint32_t tag);
  void handlePrefixList(const Vyr::String8& operation, const Vyr::String8& name, bool present, uint32_t tag);
  // The same for default-originate's three values, or three resets when no
  // source was found.
  void handleDefaultOriginateCommon(const Vyr::String8& operation, bool originate,
                                    const Vyr::String8& routeMap, bool always, bool found, uint32_t flagTag,
                                    uint32_t routeMapTag, uint32_t alwaysTag);
  // The route limits without the entry trace; a static peer group's fan-out
  // runs this one on its members.
  void handleMaxRoutesInternal();
  // Add-path send of one application type: both families, and each family
  // (neighbor/af_add_path_send.cpp).
  void handleAPSend(Routing::Bgp::AddPathAppType app);
  void handleAPSendIPv4Uni(Routing::Bgp::AddPathAppType app);
  void handleAPSendIPv6Uni(Routing::Bgp::AddPathAppType app);

  // --- Maintenance (maintenance/neighbor_maintenance.cpp) ------------------
  void handleMaintInitialized();
  void handleMaintTrigger();

  // --- TTL-security requests ----------------------------------------------
  // Queues one request for a neighbor's address, or one per listen-range
  // prefix of a dynamic peer group; nothing for any other peer group.
  void configureBgpTtlSecAcl(bool create, uint32_t ttl, bool noTtl);
  // Queues the removal of those requests; a static peer group does it for
  // each member that has a per-neighbor reactor instead.
  void removeBgpTtlSecServiceAcl();

  // --- Framework ----------------------------------------------------------
  // Also switches the update-source dispatcher.
  void hasNotificationActiveIs(bool active) override;
  // Another configuration: bound and replayed (stopping once marked), then
  // registered again. The same one: nothing.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  // A change of the mark: notifications off (on when cleared) while bound;
  // retiring an attached reactor runs the instance's removal handler.
  void vyrDoZombieReactors(bool zombie) override;

  // --- Callbacks (neighbor/neighbor_callbacks.cpp) --------------------------
  // Whether the table has a row for the callback.
  static bool vyrHears(Vyr::CallbackId id);
  // Runs the callback's row.
  void onCallback(Vyr::CallbackId id);
  template <class K>
  void onCallback(Vyr::CallbackId id, const K& key) {
    if constexpr (std::is_same_v<K, Routing::Bgp::AddPathAppType>) onKeyedCallback(id, key);
  }

 private:
  // Runs `handler` unless the reactor is marked or detached; false when it
  // did not run.
  bool runHandler(NeighborHandler handler);
  void onKeyedCallback(Vyr::CallbackId id, Routing::Bgp::AddPathAppType app);

  mutable Vyr::Ptr<Rib::NuvTagArray> sharedNuvPath_;
  // The gate and its group link found last, while the change count is the
  // one they were found at (the collection holds the gate, the gate its group
  // meanwhile).
  mutable RemoteAsLink remoteAsLink_;
  mutable uint64_t remoteAsLinkFoundAt_ = UINT64_MAX;
  const RemoteAsLink& remoteAsLinkFound() const;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupConfigInUse_;
  Vyr::Ptr<UpdateSrcIpStatusSm> updateSrcIpStatusSm_;
  // Made when maintenance names a route map: most neighbors never take one.
  std::unique_ptr<Vyr::String8> maintRouteMap_;
  // The small members together, so that they share one word's padding.
  Kavel::AutonomousSystem asNumberInUse_;
  Maintenance::Unit::MaintenanceOp maintOp_{};
  bool gracefulRestartConfigured_ = false;
  bool maintRouteMapPresent_ = false;
  bool maintTrigger_ = false;
};

}  // namespace Corvex
