// The setter family of the VRF root's watched inputs: the kit's
// (core/input_slot.h); a watcher that replays runs its rebind action as it
// is rebound.
#include "core/input_slot.h"
#include "root/vrf_root_sm.h"
#include "root/vrf_watchers.h"

namespace Corvex {

Vyr::Ptr<Routing::Bgp::VrfConfigDir> VrfRootSm::bgpVrfConfigDir() const {
  return bgpVrfConfigDir_ ? bgpVrfConfigDir_->entity() : nullptr;
}
void VrfRootSm::bgpVrfConfigDirIs(const Vyr::Ptr<Routing::Bgp::VrfConfigDir>& entity) {
  inputIs(
      bgpVrfConfigDir_, entity, zombie_,
      [this] { return makeReactor<VyrBgpVrfConfigDir>(Vyr::Ptr<Routing::Bgp::VrfConfigDir>(), this); },
      noChange);
}
Vyr::Ptr<Routing::Bgp::VrfConfigDir> VrfRootSm::bgpVrfConfigDirDel() {
  return inputDel(bgpVrfConfigDir_, noChange,
                  [](const Vyr::Ptr<VyrBgpVrfConfigDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<Ip::AllVrfStatusLocal> VrfRootSm::allVrfStatusLocal() const {
  return allVrfStatusLocal_ ? allVrfStatusLocal_->entity() : nullptr;
}
void VrfRootSm::allVrfStatusLocalIs(const Vyr::Ptr<Ip::AllVrfStatusLocal>& entity) {
  inputIs(
      allVrfStatusLocal_, entity, zombie_,
      [this] { return makeReactor<VyrAllVrfStatusLocal>(Vyr::Ptr<Ip::AllVrfStatusLocal>(), this); },
      noChange);
}
Vyr::Ptr<Ip::AllVrfStatusLocal> VrfRootSm::allVrfStatusLocalDel() {
  return inputDel(allVrfStatusLocal_, noChange,
                  [](const Vyr::Ptr<VyrAllVrfStatusLocal>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<Vyr::Dir> VrfRootSm::routingVrfStatusDir() const {
  return routingVrfStatusDir_ ? routingVrfStatusDir_->entity() : nullptr;
}
void VrfRootSm::routingVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity) {
  inputIs(
      routingVrfStatusDir_, entity, zombie_,
      [this] { return makeReactor<VyrRoutingVrfStatusDir>(Vyr::Ptr<Vyr::Dir>(), this); }, noChange);
}
Vyr::Ptr<Vyr::Dir> VrfRootSm::routingVrfStatusDirDel() {
  return inputDel(routingVrfStatusDir_, noChange,
                  [](const Vyr::Ptr<VyrRoutingVrfStatusDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<Vyr::Dir> VrfRootSm::routing6VrfStatusDir() const {
  return routing6VrfStatusDir_ ? routing6VrfStatusDir_->entity() : nullptr;
}
void VrfRootSm::routing6VrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity) {
  inputIs(
      routing6VrfStatusDir_, entity, zombie_,
      [this] { return makeReactor<VyrRouting6VrfStatusDir>(Vyr::Ptr<Vyr::Dir>(), this); }, noChange);
}
Vyr::Ptr<Vyr::Dir> VrfRootSm::routing6VrfStatusDirDel() {
  return inputDel(routing6VrfStatusDir_, noChange,
                  [](const Vyr::Ptr<VyrRouting6VrfStatusDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> VrfRootSm::allVrfNuvStatusLocal() const {
  return allVrfNuvStatusLocal_ ? allVrfNuvStatusLocal_->entity() : nullptr;
}
void VrfRootSm::allVrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& entity) {
  inputIs(
      allVrfNuvStatusLocal_, entity, zombie_,
      [this] {
        return makeReactor<VyrAllVrfNuvStatusLocal>(Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>(), this);
      },
      noChange);
}
Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> VrfRootSm::allVrfNuvStatusLocalDel() {
  return inputDel(allVrfNuvStatusLocal_, noChange,
                  [](const Vyr::Ptr<VyrAllVrfNuvStatusLocal>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> VrfRootSm::vrfClearReqDir() const {
  return vrfClearReqDir_ ? vrfClearReqDir_->entity() : nullptr;
}
void VrfRootSm::vrfClearReqDirIs(const Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir>& entity) {
  inputIs(
      vrfClearReqDir_, entity, zombie_,
      [this] {
        return makeReactor<VyrVrfClearReqDir>(Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir>(), this);
      },
      noChange);
}
Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> VrfRootSm::vrfClearReqDirDel() {
  return inputDel(vrfClearReqDir_, noChange,
                  [](const Vyr::Ptr<VyrVrfClearReqDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<RibReady::VrfConfigDir> VrfRootSm::ribReadyVrfConfigDir() const {
  return ribReadyVrfConfigDir_ ? ribReadyVrfConfigDir_->entity() : nullptr;
}
void VrfRootSm::ribReadyVrfConfigDirIs(const Vyr::Ptr<RibReady::VrfConfigDir>& entity) {
  inputIs(
      ribReadyVrfConfigDir_, entity, zombie_,
      [this] { return makeReactor<VyrRibReadyVrfConfigDir>(Vyr::Ptr<RibReady::VrfConfigDir>(), this); },
      noChange);
}
Vyr::Ptr<RibReady::VrfConfigDir> VrfRootSm::ribReadyVrfConfigDirDel() {
  return inputDel(ribReadyVrfConfigDir_, noChange,
                  [](const Vyr::Ptr<VyrRibReadyVrfConfigDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<Vyr::Dir> VrfRootSm::ribReadyVrfStatusDir() const {
  return ribReadyVrfStatusDir_ ? ribReadyVrfStatusDir_->entity() : nullptr;
}
void VrfRootSm::ribReadyVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity) {
  inputIs(
      ribReadyVrfStatusDir_, entity, zombie_,
      [this] { return makeReactor<VyrRibReadyVrfStatusDir>(Vyr::Ptr<Vyr::Dir>(), this); }, noChange);
}
Vyr::Ptr<Vyr::Dir> VrfRootSm::ribReadyVrfStatusDirDel() {
  return inputDel(ribReadyVrfStatusDir_, noChange,
                  [](const Vyr::Ptr<VyrRibReadyVrfStatusDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<const Routing::VrfConfigDir> VrfRootSm::routingVrfConfigDir() const {
  return routingVrfConfigDir_ ? routingVrfConfigDir_->entity() : nullptr;
}
void VrfRootSm::routingVrfConfigDirIs(const Vyr::Ptr<const Routing::VrfConfigDir>& entity) {
  inputIs(
      routingVrfConfigDir_, entity, zombie_,
      [this] { return makeReactor<VyrRoutingVrfConfigDir>(Vyr::Ptr<const Routing::VrfConfigDir>(), this); },
      noChange);
}
Vyr::Ptr<const Routing::VrfConfigDir> VrfRootSm::routingVrfConfigDirDel() {
  return inputDel(routingVrfConfigDir_, noChange,
                  [](const Vyr::Ptr<VyrRoutingVrfConfigDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<const Routing6::VrfConfigDir> VrfRootSm::routing6VrfConfigDir() const {
  return routing6VrfConfigDir_ ? routing6VrfConfigDir_->entity() : nullptr;
}
void VrfRootSm::routing6VrfConfigDirIs(const Vyr::Ptr<const Routing6::VrfConfigDir>& entity) {
  inputIs(
      routing6VrfConfigDir_, entity, zombie_,
      [this] { return makeReactor<VyrRouting6VrfConfigDir>(Vyr::Ptr<const Routing6::VrfConfigDir>(), this); },
      noChange);
}
Vyr::Ptr<const Routing6::VrfConfigDir> VrfRootSm::routing6VrfConfigDirDel() {
  return inputDel(routing6VrfConfigDir_, noChange,
                  [](const Vyr::Ptr<VyrRouting6VrfConfigDir>& watcher) { return watcher->entity(); });
}

Vyr::Ptr<const Routing::AsnConfig> VrfRootSm::asnConfig() const {
  return asnConfig_ ? asnConfig_->entity() : nullptr;
}
void VrfRootSm::asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& entity) {
  inputIs(
      asnConfig_, entity, zombie_,
      [this] { return makeReactor<VyrAsnConfig>(Vyr::Ptr<const Routing::AsnConfig>(), this); }, noChange);
}
Vyr::Ptr<const Routing::AsnConfig> VrfRootSm::asnConfigDel() {
  return inputDel(asnConfig_, noChange,
                  [](const Vyr::Ptr<VyrAsnConfig>& watcher) { return watcher->entity(); });
}

}  // namespace Corvex
