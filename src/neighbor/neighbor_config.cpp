// The per-neighbor reactor's core: construction with the replay, rebinding,
// retirement, the daemon path, the two peer-group tests, creating and
// removing the peer, and the callbacks generated from the callback table.
#include "neighbor/neighbor_config.h"

#include <array>
#include <cassert>
#include <string_view>
#include <utility>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;

namespace {

// --- The replay, from the callback table ----------------------------------

#define CORVEX_NEIGHBOR_COUNT(Attr, position, handler) +((position) > 0 ? 1 : 0)
#define CORVEX_NEIGHBOR_COUNT2(Attr, first, second)
constexpr std::size_t kReplaySize =
    0 CORVEX_NEIGHBOR_CALLBACKS(CORVEX_NEIGHBOR_COUNT, CORVEX_NEIGHBOR_COUNT2);
#undef CORVEX_NEIGHBOR_COUNT
#undef CORVEX_NEIGHBOR_COUNT2

// Each row with a position puts its handler there. A position outside the
// list or taken twice, one left empty, or a handler placed twice stops the
// compilation (a throw is not a constant expression). The checks compare the
// handlers' names: member pointers do not compare in every constant
// evaluation.
constexpr std::array<R::NeighborHandler, kReplaySize> kReplay = [] {
  std::array<R::NeighborHandler, kReplaySize> list{};
  std::array<std::string_view, kReplaySize> names{};
  auto place = [&list, &names](std::size_t position, R::NeighborHandler handler, std::string_view name) {
    if (position == 0) return;
    if (position > list.size() || !names[position - 1].empty()) throw "replay position out of range or taken";
    for (std::string_view placed : names)
      if (placed == name) throw "a handler replayed twice";
    list[position - 1] = handler;
    names[position - 1] = name;
  };
#define CORVEX_NEIGHBOR_PLACE(Attr, position, handler) place(position, &R::handler, #handler);
#define CORVEX_NEIGHBOR_PLACE2(Attr, first, second)
  CORVEX_NEIGHBOR_CALLBACKS(CORVEX_NEIGHBOR_PLACE, CORVEX_NEIGHBOR_PLACE2)
#undef CORVEX_NEIGHBOR_PLACE
#undef CORVEX_NEIGHBOR_PLACE2
  for (std::string_view placed : names)
    if (placed.empty()) throw "a replay position left empty";
  return list;
}();

}  // namespace

std::span<const R::NeighborHandler> R::replayList() { return kReplay; }

// --- Callbacks ------------------------------------------------------------------

bool R::runHandler(NeighborHandler handler) {
  if (!live()) return false;
  (this->*handler)();
  return true;
}

#define CORVEX_NEIGHBOR_ON(Attr, position, handler) \
  void R::on##Attr() { runHandler(&R::handler); }
#define CORVEX_NEIGHBOR_ON2(Attr, first, second)       \
  void R::on##Attr() {                                 \
    if (runHandler(&R::first)) runHandler(&R::second); \
  }
CORVEX_NEIGHBOR_CALLBACKS(CORVEX_NEIGHBOR_ON, CORVEX_NEIGHBOR_ON2)
#undef CORVEX_NEIGHBOR_ON
#undef CORVEX_NEIGHBOR_ON2

// --- Life ---------------------------------------------------------------------

R::VyrNeighborConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance)
    : Reactor(config, instance) {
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
  maintRouteMap_.clear();
  peerGroupConfigInUse_ = nullptr;
}

void R::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  const Vyr::Ptr<const Routing::Bgp::PeerConfig> config =
      Vyr::ptr_cast<const Routing::Bgp::PeerConfig>(notifier);
  if (config.ptr() == watched()) return;
  notifierBaseIs(config);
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

Vyr::Ptr<Rib::NuvTagArray> R::nuvPath() const {
  static const Routing::Bgp::PeerConfigKey unbound;
  const Routing::Bgp::PeerConfigKey& k = watched() ? watched()->key() : unbound;
  // Ours: a reactor is made only for a member of the peer set, which admits
  // only keys with a daemon path, and runs only while bound.
  assert((k.kind() == Routing::Bgp::peerIpv4 || k.kind() == Routing::Bgp::peerIpv6 ||
          k.kind() == Routing::Bgp::peerGroup) &&
         "a bound configuration has a peer key");
  return owner()->peerNuvPath(k);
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

  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("Peer", nuvPath());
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

  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("RemovePeer", nuvPath());
  op->deletionIs(true);
  op->doExecute();
  Rib::NuvOp::doCommit();
}

}  // namespace Corvex
