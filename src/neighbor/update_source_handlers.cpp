// Neighbor sessions: the update source. The handler tells the daemon whether
// the peer takes its local address from an interface and replaces the
// reactor's update-source dispatcher, which follows that interface's
// addresses. The order is fixed: the old trackers are marked, the daemon gets
// the force-local-address flag, the old trackers withdraw, the new dispatcher
// is built; so the flag comes before any address of the new interface.
#include <utility>

#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;
using Routing::Bgp::PeerConfig;

void R::handleUpdateSrcIntf() {
  CORVEX_TRACE(8, this, "for " << key() << " update-source set to " << watched()->updateSrcIntf());
  if (!NeighborShape::membersThenGate(*this, &R::handleUpdateSrcIntf)) return;

  if (updateSrcIpStatusSm_) updateSrcIpStatusSm_->reviewUpdateSrcConfigChange();
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(*this, &PeerConfig::updateSrcIntfPresent);

  BgpConfigSm& sm = *owner();
  const Routing::Bgp::PeerConfigKey k = key();
  if (isDynamicPeerGroup()) {
    const Vyr::Ptr<const Routing::Bgp::Config> config = sm.config();
    if (const Vyr::Ptr<const Routing::Bgp::ListenRange> range =
            config ? config->listenRange(k.name()) : nullptr)
      for (const Kavel::IpGenPrefix& prefix : range->prefixListColl().keys())
        sm.doPushForceUpdateSrcAddr(k, from, prefix.stringValue());
  } else {
    sm.doPushForceUpdateSrcAddr(k, from, Vyr::String8());
  }

  updateSrcIpStatusSmDel();
  if (!from) return;
  // The peer's own configuration, also when the interface is its group's.
  updateSrcIpStatusSmIs(sm.ipStatus(), sm.ip6Status(), &sm, Vyr::Ptr<const PeerConfig>(watched()),
                        sm.config(), from->updateSrcIntf(), sm.vrfName(), sm.defaultVrfConfig());
}

// --- The owned dispatcher -------------------------------------------------------

Vyr::Ptr<UpdateSrcIpStatusSm> R::newUpdateSrcIpStatusSm(
    const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
    BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
    const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  return UpdateSrcIpStatusSm::UpdateSrcIpStatusSmIs(ipStatus, ip6Status, bgpConfigSm, peerConfig, realConfig,
                                                    updateSrcIntfId, vrfName, defaultVrfConfig);
}

Vyr::Ptr<UpdateSrcIpStatusSm> R::updateSrcIpStatusSmIs(
    const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
    BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
    const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  if (const UpdateSrcIpStatusSm* held = updateSrcIpStatusSm_.ptr();
      held && held->ipStatus() == ipStatus && held->ip6Status() == ip6Status &&
      held->bgpConfigSm() == bgpConfigSm && held->peerConfig() == peerConfig &&
      held->realConfig() == realConfig && held->updateSrcIntfId() == updateSrcIntfId &&
      held->vrfName() == vrfName && held->defaultVrfConfig() == defaultVrfConfig)
    return updateSrcIpStatusSm_;
  updateSrcIpStatusSm_ = newUpdateSrcIpStatusSm(ipStatus, ip6Status, bgpConfigSm, peerConfig, realConfig,
                                                updateSrcIntfId, vrfName, defaultVrfConfig);
  updateSrcIpStatusSm_->hasNotificationActiveIs(true);
  return updateSrcIpStatusSm_;
}

Vyr::Ptr<UpdateSrcIpStatusSm> R::updateSrcIpStatusSmDel() {
  Vyr::Ptr<UpdateSrcIpStatusSm> removed = std::exchange(updateSrcIpStatusSm_, nullptr);
  if (removed) removed->hasNotificationActiveIs(false);
  return removed;
}

}  // namespace Corvex
