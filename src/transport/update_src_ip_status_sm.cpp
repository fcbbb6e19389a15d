#include "transport/update_src_ip_status_sm.h"

namespace Corvex {

UpdateSrcIpStatusSm::UpdateSrcIpStatusSm(const Vyr::Ptr<const Ip::Status>& ipStatus,
                                         const Vyr::Ptr<const Ip6::Status>& ip6Status,
                                         BgpConfigSm* bgpConfigSm,
                                         const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
                                         const Vyr::Ptr<const Routing::Bgp::Config>& realConfig,
                                         const Kavel::IntfId& updateSrcIntfId, const L3::VrfName& vrfName,
                                         const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig)
    : ipStatus_(ipStatus),
      ip6Status_(ip6Status),
      bgpConfigSm_(bgpConfigSm),
      peerConfig_(peerConfig),
      realConfig_(realConfig),
      updateSrcIntfId_(updateSrcIntfId),
      vrfName_(vrfName),
      defaultVrfConfig_(defaultVrfConfig) {}

Vyr::Ptr<UpdateSrcIpStatusSm> UpdateSrcIpStatusSm::UpdateSrcIpStatusSmIs(
    const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
    BgpConfigSm* bgpConfigSm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerConfig,
    const Vyr::Ptr<const Routing::Bgp::Config>& realConfig, const Kavel::IntfId& updateSrcIntfId,
    const L3::VrfName& vrfName, const Vyr::Ptr<const Routing::Bgp::Config>& defaultVrfConfig) {
  return Vyr::Ptr<UpdateSrcIpStatusSm>(new UpdateSrcIpStatusSm(
      ipStatus, ip6Status, bgpConfigSm, peerConfig, realConfig, updateSrcIntfId, vrfName, defaultVrfConfig));
}

}  // namespace Corvex
