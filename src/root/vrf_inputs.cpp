// The setter family of the VRF root's watched inputs: the kit's
// (core/input_slot.h); a watcher that replays runs its rebind action as it
// is rebound.
#include "core/input_slot.h"
#include "root/vrf_root_sm.h"
#include "root/vrf_watchers.h"

namespace Corvex {

// Null has two causes that callers can't tell apart: no watcher in the slot, or a watcher that has
// no entity.
template <class W>
Vyr::Ptr<typename W::Watched> VrfRootSm::watched(const Vyr::Ptr<W>& slot) {
  return slot ? slot->entity() : nullptr;
}

// Common body of the setters below. The factory makes a watcher without an entity, while the
// constructor of the root makes its watchers already bound; the entity reaches inputIs as an
// argument of its own. The current zombie_ goes along too.
template <class W>
void VrfRootSm::watchedIs(Vyr::Ptr<W>& slot, const Vyr::Ptr<typename W::Watched>& entity) {
  inputIs(
      slot, entity, zombie_, [this] { return makeReactor<W>(Vyr::Ptr<typename W::Watched>(), this); },
      noChange);
}

// Common body of the Del methods. The last lambda reads the entity from the watcher, so the caller
// gets back the watched entity and not the watcher.
template <class W>
Vyr::Ptr<typename W::Watched> VrfRootSm::watchedDel(Vyr::Ptr<W>& slot) {
  return inputDel(slot, noChange, [](const Vyr::Ptr<W>& watcher) { return watcher->entity(); });
}

// While this is null decisionInputsPresent fails, so VRFs are neither built nor removed. The same
// holds for the other inputs tested there.
Vyr::Ptr<Routing::Bgp::VrfConfigDir> VrfRootSm::bgpVrfConfigDir() const { return watched(bgpVrfConfigDir_); }
void VrfRootSm::bgpVrfConfigDirIs(const Vyr::Ptr<Routing::Bgp::VrfConfigDir>& entity) {
  watchedIs(bgpVrfConfigDir_, entity);
}
Vyr::Ptr<Routing::Bgp::VrfConfigDir> VrfRootSm::bgpVrfConfigDirDel() { return watchedDel(bgpVrfConfigDir_); }

Vyr::Ptr<Ip::AllVrfStatusLocal> VrfRootSm::allVrfStatusLocal() const { return watched(allVrfStatusLocal_); }
void VrfRootSm::allVrfStatusLocalIs(const Vyr::Ptr<Ip::AllVrfStatusLocal>& entity) {
  watchedIs(allVrfStatusLocal_, entity);
}
Vyr::Ptr<Ip::AllVrfStatusLocal> VrfRootSm::allVrfStatusLocalDel() { return watchedDel(allVrfStatusLocal_); }

// A VRF needs an entry in this directory or in the IPv6 one; either is enough for the decision.
Vyr::Ptr<Vyr::Dir> VrfRootSm::routingVrfStatusDir() const { return watched(routingVrfStatusDir_); }
void VrfRootSm::routingVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity) {
  watchedIs(routingVrfStatusDir_, entity);
}
Vyr::Ptr<Vyr::Dir> VrfRootSm::routingVrfStatusDirDel() { return watchedDel(routingVrfStatusDir_); }

Vyr::Ptr<Vyr::Dir> VrfRootSm::routing6VrfStatusDir() const { return watched(routing6VrfStatusDir_); }
void VrfRootSm::routing6VrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity) {
  watchedIs(routing6VrfStatusDir_, entity);
}
Vyr::Ptr<Vyr::Dir> VrfRootSm::routing6VrfStatusDirDel() { return watchedDel(routing6VrfStatusDir_); }

// Read twice for a VRF: the last condition of the decision wants its relay enabled here, and a
// change of that relay can have the instance rebuilt.
Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> VrfRootSm::allVrfNuvStatusLocal() const {
  return watched(allVrfNuvStatusLocal_);
}
void VrfRootSm::allVrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& entity) {
  watchedIs(allVrfNuvStatusLocal_, entity);
}
Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> VrfRootSm::allVrfNuvStatusLocalDel() {
  return watchedDel(allVrfNuvStatusLocal_);
}

Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> VrfRootSm::vrfClearReqDir() const {
  return watched(vrfClearReqDir_);
}
void VrfRootSm::vrfClearReqDirIs(const Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir>& entity) {
  watchedIs(vrfClearReqDir_, entity);
}
Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir> VrfRootSm::vrfClearReqDirDel() {
  return watchedDel(vrfClearReqDir_);
}

// Not const, unlike the routing configuration directories: handleVrf writes to the route records
// reached through it when a VRF has lost its BGP configuration.
Vyr::Ptr<RibReady::VrfConfigDir> VrfRootSm::ribReadyVrfConfigDir() const {
  return watched(ribReadyVrfConfigDir_);
}
void VrfRootSm::ribReadyVrfConfigDirIs(const Vyr::Ptr<RibReady::VrfConfigDir>& entity) {
  watchedIs(ribReadyVrfConfigDir_, entity);
}
Vyr::Ptr<RibReady::VrfConfigDir> VrfRootSm::ribReadyVrfConfigDirDel() {
  return watchedDel(ribReadyVrfConfigDir_);
}

// The decision does not ask for this directory. It reads the watchers in ribReadyVrfStatus_, and a
// VRF without one there counts as not ready.
Vyr::Ptr<Vyr::Dir> VrfRootSm::ribReadyVrfStatusDir() const { return watched(ribReadyVrfStatusDir_); }
void VrfRootSm::ribReadyVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& entity) {
  watchedIs(ribReadyVrfStatusDir_, entity);
}
Vyr::Ptr<Vyr::Dir> VrfRootSm::ribReadyVrfStatusDirDel() { return watchedDel(ribReadyVrfStatusDir_); }

// The decision wants the VRF in this directory and in the IPv6 one, whereas for the status
// directories one of the two will do.
Vyr::Ptr<const Routing::VrfConfigDir> VrfRootSm::routingVrfConfigDir() const {
  return watched(routingVrfConfigDir_);
}
void VrfRootSm::routingVrfConfigDirIs(const Vyr::Ptr<const Routing::VrfConfigDir>& entity) {
  watchedIs(routingVrfConfigDir_, entity);
}
Vyr::Ptr<const Routing::VrfConfigDir> VrfRootSm::routingVrfConfigDirDel() {
  return watchedDel(routingVrfConfigDir_);
}

Vyr::Ptr<const Routing6::VrfConfigDir> VrfRootSm::routing6VrfConfigDir() const {
  return watched(routing6VrfConfigDir_);
}
void VrfRootSm::routing6VrfConfigDirIs(const Vyr::Ptr<const Routing6::VrfConfigDir>& entity) {
  watchedIs(routing6VrfConfigDir_, entity);
}
Vyr::Ptr<const Routing6::VrfConfigDir> VrfRootSm::routing6VrfConfigDirDel() {
  return watchedDel(routing6VrfConfigDir_);
}

// Not among the inputs the decision requires: an instance can be built while this is unset and is
// then given null.
Vyr::Ptr<const Routing::AsnConfig> VrfRootSm::asnConfig() const { return watched(asnConfig_); }
void VrfRootSm::asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& entity) {
  watchedIs(asnConfig_, entity);
}
Vyr::Ptr<const Routing::AsnConfig> VrfRootSm::asnConfigDel() { return watchedDel(asnConfig_); }

}  // namespace Corvex
