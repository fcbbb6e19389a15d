// The per-neighbor reactor's core: construction with the replay, rebinding,
// retirement, the daemon path, the two peer-group tests, creating and
// removing the peer. Its callbacks and replay list: neighbor_callbacks.cpp.
#include "neighbor/neighbor_config.h"

#include <cassert>
#include <utility>

#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;

bool R::runHandler(NeighborHandler handler) {
  if (!live()) return false;
  (this->*handler)();
  return true;
}

// --- Life ---------------------------------------------------------------------

R::VyrNeighborConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance)
    : Dispatching(config, instance) {
  // The handlers hand out counted references to this reactor.
  const ConstructionHold hold(*this);
  if (watched()) {
    addPeer();
    for (NeighborHandler handler : replayList()) {
      if (!watched()) break;
      (this->*handler)();
    }
  }
  isRegisteredNotifieeIs(true);
  handleMaintInitialized();
}

R::~VyrNeighborConfig() {
  vyrDoZombieReactors(true);
  updateSrcIpStatusSmDel();
  maintRouteMap_.reset();
  peerGroupConfigInUse_ = nullptr;
}

const Vyr::String8& R::maintRouteMap() const noexcept {
  static const Vyr::String8 none;
  return maintRouteMap_ ? *maintRouteMap_ : none;
}

void R::maintRouteMapIs(const Vyr::String8& name) {
  if (maintRouteMap_) {
    *maintRouteMap_ = name;
  } else if (!name.empty()) {
    maintRouteMap_ = std::make_unique<Vyr::String8>(name);
  }
}

void R::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  const Vyr::Ptr<const Routing::Bgp::PeerConfig> config =
      Vyr::ptr_cast<const Routing::Bgp::PeerConfig>(notifier);
  if (config.ptr() == watched()) return;
  notifierBaseIs(config);
  sharedNuvPath_ = nullptr;
  remoteAsLinkFoundAt_ = UINT64_MAX;
  if (config) {
    for (NeighborHandler handler : replayList())
      if (!runHandler(handler)) break;
  }
  isRegisteredNotifieeIs(true);
}

void R::vyrDoZombieReactors(bool zombie) {
  if (zombie == vyrZombie()) return;
  const bool retire = retiring(zombie);
  if (watched()) hasNotificationActiveIs(!zombie);
  if (retire) owner()->vyr_handleNeighborConfig(this);
  Reactor::vyrDoZombieReactors(zombie);
}

void R::hasNotificationActiveIs(bool active) {
  Reactor::hasNotificationActiveIs(active);
  if (updateSrcIpStatusSm_) updateSrcIpStatusSm_->hasNotificationActiveIs(active);
}

// --- Key, path, kinds of peer group ----------------------------------------------

Routing::Bgp::PeerConfigKey R::key() const {
  return watched() ? watched()->key() : Routing::Bgp::PeerConfigKey();
}

Vyr::Ptr<Rib::NuvTagArray> R::nuvPath() const { return Vyr::make<Rib::NuvTagArray>(*sharedNuvPath(), 1); }

const Vyr::Ptr<Rib::NuvTagArray>& R::sharedNuvPath() const {
  if (sharedNuvPath_) return sharedNuvPath_;
  static const Routing::Bgp::PeerConfigKey unbound;
  const Routing::Bgp::PeerConfigKey& k = watched() ? watched()->key() : unbound;
  // Ours: a reactor is made only for a member of the peer set, which admits
  // only keys with a daemon path, and runs only while bound.
  assert((k.kind() == Routing::Bgp::peerIpv4 || k.kind() == Routing::Bgp::peerIpv6 ||
          k.kind() == Routing::Bgp::peerGroup) &&
         "a bound configuration has a peer key");
  // Kept for the reactor's life: made to its size.
  sharedNuvPath_ = Vyr::make<Rib::NuvTagArray>(*owner()->nuvPath(), 1);
  pushPeerPath(*sharedNuvPath_, k);
  return sharedNuvPath_;
}

const R::RemoteAsLink& R::remoteAsLinkFound() const {
  const uint64_t now = remoteAsGateChanges();
  const Vyr::Ptr<BgpConfigSm::VyrNeighborAsConfig>* const slot =
      owner()->neighborAsConfigColl().find(watched()->key());
  const BgpConfigSm::VyrNeighborAsConfig* const gate = slot ? slot->ptr() : nullptr;
  remoteAsLink_ = {gate, gate ? gate->peerGroupConfig().ptr() : nullptr};
  remoteAsLinkFoundAt_ = now;
  return remoteAsLink_;
}

// Asked for every attribute row: the key is read in place, not copied (an
// unbound reactor has no key, so it is no peer group).
bool R::isStaticPeerGroup() const {
  if (!watched()) return false;
  const Routing::Bgp::PeerConfigKey& k = watched()->key();
  if (k.kind() != Routing::Bgp::peerGroup) return false;
  const Vyr::Ptr<VyrDefaultNeighborAsConfig> group = owner()->vyrDefaultNeighborAsConfig(k);
  return group && !group->peerGroupPeerColl().empty();
}

bool R::isDynamicPeerGroup() const {
  if (!watched()) return false;
  const Routing::Bgp::PeerConfigKey& k = watched()->key();
  return k.kind() == Routing::Bgp::peerGroup && owner()->vyrListenRange(k.name()) != nullptr;
}

// --- The peer in the daemon -----------------------------------------------------

void R::addPeer() {
  const Routing::Bgp::PeerConfigKey k = key();
  CORVEX_TRACE(8, this, k);
  // A dynamic peer group is created with its listen range; a static one is no
  // daemon object.
  if (k.kind() == Routing::Bgp::peerGroup) return;

  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("Peer", sharedNuvPath());
  if (k.kind() == Routing::Bgp::peerIpv6) {
    op->doSetIp6Addr(Nuv::Peer::addr6, k.ipv6Addr(), Kavel::Ip6Addr());
  } else {
    op->doSetIpAddr(Nuv::Peer::addr4, k.ipv4Addr(), Kavel::IpAddr());
  }

  const Vyr::Ptr<const Routing::Bgp::PeerConfig> group = NeighborShape::groupLink(*this);
  const Vyr::Ptr<const Routing::Bgp::PeerConfig> from =
      NeighborShape::source(*this, &Routing::Bgp::PeerConfig::asNumberPresent);
  const Kavel::AutonomousSystem remoteAs = from ? from->asNumber() : Kavel::AutonomousSystem();
  // The remote-AS gate admits a neighbor only while this yields a non-zero
  // AS. Should a neighbor come in without one, there is no peer to create.
  if (remoteAs.value() == 0) {
    CORVEX_TRACE(1, this,
                 (from ? "asNumber != 0" : "config") << " does not hold for " << k << ": no peer created");
    return;
  }
  op->doSetU32(Nuv::Peer::remoteAs, remoteAs.value(), 0);
  asNumberInUseIs(remoteAs);

  peerGroupConfigInUseIs(group);
  if (group) op->value()->doPushString(Nuv::Peer::peerGroup, group->key().name());
  op->doSetFlag(Nuv::Peer::logNeighborChanges, owner()->logNeighborChangesEnabled(), false);
  op->doSetFlag(Nuv::Peer::active, true, false);
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

void R::deletePeer() {
  if (!watched()) {
    CORVEX_TRACE(1, this, "no configuration bound: no peer to remove");
    return;
  }
  const Routing::Bgp::PeerConfigKey k = key();
  CORVEX_TRACE(8, this, "for " << k);
  removeBgpTtlSecServiceAcl();
  BgpConfigSm& sm = *owner();
  if (gracefulRestartConfigured_ && sm.numGrPeersCfged() > 0) sm.numGrPeersCfgedIs(sm.numGrPeersCfged() - 1);

  // A dynamic peer group leaves the daemon with its listen range; the
  // teardown removes the whole instance; a VRF the daemon no longer serves
  // has nothing to remove.
  if (k.kind() == Routing::Bgp::peerGroup) return;
  if (!sm.realConfig()) return;
  if (!sm.vrfNuvStatusEnabled()) return;

  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("RemovePeer", sharedNuvPath());
  op->deletionIs(true);
  op->doExecute();
  Rib::NuvOp::doCommit();
}

}  // namespace Corvex
