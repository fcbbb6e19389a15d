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
// Every attribute handler follows one shape: entry trace, static fan-out to
// the group's members, the peer-group gate (a group pushes for itself only
// while it is a dynamic peer group), tag choice, the neighbor's own value
// else its group's else none, push or reset, execute, commit.
#pragma once

#include <cstdint>

#include "instance/bgp_config_sm.h"
#include "model/maintenance_unit.h"
#include "transport/update_src_ip_status_sm.h"

namespace Corvex {

class BgpConfigSm::VyrNeighborConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  VyrNeighborConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);
  // Retires the reactor (no effect when already retired), then releases the
  // update-source dispatcher. Sends nothing itself.
  ~VyrNeighborConfig() override;

  // The key of the bound configuration; the empty key while unbound.
  Routing::Bgp::PeerConfigKey key() const;
  // The instance path and the peer's element: IPv4 or IPv6 address 2314 for
  // a neighbor, string 2307 = the name for a peer group. A new path every call.
  Vyr::Ptr<Rib::NuvTagArray> nuvPath() const;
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
  const Vyr::String8& maintRouteMap() const noexcept { return maintRouteMap_; }
  void maintRouteMapIs(const Vyr::String8& name) { maintRouteMap_ = name; }
  Maintenance::Unit::MaintenanceOp maintOp() const noexcept { return maintOp_; }
  void maintOpIs(Maintenance::Unit::MaintenanceOp op) noexcept { maintOp_ = op; }
  bool maintTrigger() const noexcept { return maintTrigger_; }
  // A changed value is stored and runs handleMaintTrigger.
  void maintTriggerIs(bool trigger);

  // The owned update-source dispatcher (null: none).
  const Vyr::Ptr<UpdateSrcIpStatusSm>& updateSrcIpStatusSm() const noexcept { return updateSrcIpStatusSm_; }

  // --- Peer creation and removal ------------------------------------------
  void addPeer();
  void deletePeer();

  // --- Attribute handlers, in replay order --------------------------------
  void handleImportLocalPref();
  void handleExportLocalPref();
  void handleSoftReconfigInbound();
  void handleLocalAs();
  void handleKeepaliveTime();
  void handleHoldTime();
  void handleIdleHoldTime();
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
  void handleMaxRoutes();
  void handleMaxAcceptedRoutes();
  void handlePassword();
  void handleNextHopSelf();
  void handleNextHopPeer();
  void handleUpdateSrcIntf();
  void handleRouteToPeer();
  void handleEbgpMultiHop();
  void handleBgpTtlSecMaxHop();
  void handleRRClient();
  void handleNeighborShutdown();
  void handleDontCapabilityNegotiate();
  void handleDescription();
  void handleSendCommunity();
  void handleSendCommunityLinkBandwidth();
  void handleRemovePrivateAs();
  void handleLocalIp6Addr();
  void handleRemoteIp6Addr();
  void handleLocalIp4Addr();
  void handleAutoLocalAddr();
  void handleAfV4Uni();
  void handleAfV6Uni();
  void handleAfV4UniLab();
  void handleAfV6UniLab();
  void handleGracefulRestart();
  void handleGrHelper();
  void handleOutDelay();
  void handleLinkBwDelay();
  void handleAllowAs();
  void handleWeight();
  void handleWeightV4();
  void handleWeightV6();
  void handleAPRecv();
  void handleAPRecvIPv4Uni();
  void handleAPRecvIPv6Uni();
  void handleAPRecvIPv4LabeledUni();
  void handleAPSend();
  void handleAPSendIPv4Uni();
  void handleAPSendIPv6Uni();
  void handleStall();
  void handleSockFault();
  void handlePassive();
  void handleRemotePort();
  void handleBfdEnabledState();
  void handleLinkBw();
  void handleDefaultOriginate();
  void handleDefaultOriginateV4Uni();
  void handleDefaultOriginateV6Uni();
  void handleEnforceFirstAs();
  void handleMetricOut();
  void handleV6NextHop();

  // --- Maintenance (maintenance/) -----------------------------------------
  void handleMaintInitialized();
  void handleMaintTrigger();

  // --- TTL-security requests ----------------------------------------------
  void configureBgpTtlSecAcl(bool create, uint32_t ttl, bool noTtl);
  void removeBgpTtlSecServiceAcl();

  // --- Framework ----------------------------------------------------------
  void hasNotificationActiveIs(bool active) override;
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void vyrDoZombieReactors(bool zombie) override;

 private:
  Kavel::AutonomousSystem asNumberInUse_;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupConfigInUse_;
  bool gracefulRestartConfigured_ = false;
  Vyr::Ptr<UpdateSrcIpStatusSm> updateSrcIpStatusSm_;
  bool maintRouteMapPresent_ = false;
  Vyr::String8 maintRouteMap_;
  Maintenance::Unit::MaintenanceOp maintOp_{};
  bool maintTrigger_ = false;
};

}  // namespace Corvex
