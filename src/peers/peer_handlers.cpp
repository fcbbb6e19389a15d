// Neighbor sets and peer groups: the instance's handlers of its neighbor and
// listen-range collections, and the removal handlers of retired members.
// The admission of neighbors and groups comes with the peer-group logic; for
// now each handler writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

void BgpConfigSm::handleNeighborConfig(const Routing::Bgp::PeerConfigKey& key) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for " << key);
}

void BgpConfigSm::handleNeighborConfig() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }

void BgpConfigSm::handleDefaultNeighborConfig(const Routing::Bgp::PeerConfigKey& key) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for " << key);
}

void BgpConfigSm::handleDefaultNeighborConfig() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }

void BgpConfigSm::handleListenRange(const Vyr::String8& peergroupName) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for peergroup name " << peergroupName);
}

void BgpConfigSm::handleListenRange() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }

void BgpConfigSm::vyr_handleNeighborConfig(const Vyr::Ptr<VyrNeighborConfig>& reactor) {
  reactor->deletePeer();
}

void BgpConfigSm::vyr_handleNeighborAsConfig(const Vyr::Ptr<VyrNeighborAsConfig>& reactor) {
  reactor->deletePeer();
}

void BgpConfigSm::vyr_handleDefaultNeighborAsConfig(const Vyr::Ptr<VyrDefaultNeighborAsConfig>& reactor) {
  reactor->deletePeerGroup();
}

void BgpConfigSm::vyr_handleListenRange(const Vyr::Ptr<VyrListenRange>& reactor) {
  reactor->deleteListenRange();
}

}  // namespace Corvex
