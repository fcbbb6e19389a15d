// Listen ranges and dynamic peer groups: the instance's listen-range
// handlers, the holder and the listen-range worker, which owns the group's
// daemon objects (allow lists, peer group, network list) and pushes every
// prefix of the range.
//
// Every prefix gets an allow-list sequence number the first time the worker
// handles it in the range: the counter's next value, shared by both
// families and never reused while the worker lives.
#include <set>
#include <utility>
#include <vector>

#include "core/trace.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;

namespace {

// The key of a prefix's TTL-security request.
Kavel::IpGenAddrWithMask ttlSecKey(const Kavel::IpGenPrefix& prefix) {
  return Kavel::IpGenAddrWithMask::fromString(prefix.stringValue());
}

}  // namespace

// --- Instance handlers --------------------------------------------------------

void Instance::handleListenRange(const Vyr::String8& peergroupName) {
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for peergroup name " << peergroupName);

  const Vyr::Ptr<const Routing::Bgp::ListenRange> range = real->listenRange(peergroupName);
  if (!range) {
    dynamicPeerGroupDel(peergroupName);
    return;
  }
  dynamicPeerGroupIs(range);

  // The group's peer is rebuilt, so that it pushes its settings per prefix.
  const PeerConfigKey group = PeerConfigKey::peerGroupKey(peergroupName);
  if (peerConfig(group)) {
    CORVEX_TRACE(8, this, "DELETING PEER GROUP " << group);
    peerConfigDel(group);
  }
  const Vyr::Ptr<const Routing::Bgp::Config> dflt = defaultVrfConfig();
  if (!dflt) {
    CORVEX_TRACE(1, this,
                 "no default VRF configuration: dynamic peer group " << peergroupName << " not added");
    return;
  }
  if (const Vyr::Ptr<const PeerConfig> entry = dflt->neighborConfig(group)) {
    CORVEX_TRACE(8, this, "ADDING DYNAMIC PEER GROUP " << peergroupName);
    peerConfigIs(entry);
  }
}

void Instance::handleListenRange() {
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  for (const Vyr::String8& name : real->listenRangeColl().keys()) handleListenRange(name);
}

void Instance::vyr_handleListenRange(const Vyr::Ptr<VyrListenRange>& reactor) {
  reactor->deleteListenRange();
}

void Instance::takeOverAllowLists(const BgpConfigSm& predecessor) {
  for (const auto& [name, old] : predecessor.listenRangeColl()) {
    const Vyr::Ptr<VyrListenRange> own = vyrListenRange(name);
    if (!own) continue;
    // An entry lives in the list of its prefix's family under its number.
    std::set<std::pair<bool, uint32_t>> used;
    for (const auto& [prefix, seqno] : own->prefixToSeqnoColl()) used.emplace(prefix.isV6(), seqno);
    for (const auto& [prefix, seqno] : old->prefixToSeqnoColl())
      if (!used.contains({prefix.isV6(), seqno})) doPushStandardAclEntry(name, prefix, true, seqno);
  }
}

// --- Holder ---------------------------------------------------------------------

Instance::VyrDynamicPeerGroup::VyrDynamicPeerGroup(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range,
                                                   BgpConfigSm* instance)
    : Reactor(range, instance) {}

Vyr::String8 Instance::VyrDynamicPeerGroup::key() const {
  return watched() ? watched()->name() : Vyr::String8();
}

// --- Worker ---------------------------------------------------------------------

Instance::VyrListenRange::VyrListenRange(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range,
                                         BgpConfigSm* instance)
    : Reactor(range, instance) {
  // The handlers of the peers it reaches may take and drop references to us.
  const ConstructionHold hold(*this);
  handleInitialized();
}

Instance::VyrListenRange::~VyrListenRange() {
  vyrDoZombieReactors(true);
  prefixToSeqnoDelAll();
}

Vyr::String8 Instance::VyrListenRange::key() const { return watched() ? watched()->name() : Vyr::String8(); }

uint32_t Instance::VyrListenRange::prefixToSeqno(const Kavel::IpGenPrefix& prefix) const {
  const uint32_t* seqno = prefixToSeqno_.find(prefix);
  return seqno ? *seqno : 0;
}

void Instance::VyrListenRange::prefixToSeqnoIs(const Kavel::IpGenPrefix& prefix, uint32_t seqno) {
  prefixToSeqno_.insertOrAssign(prefix, seqno);
}

void Instance::VyrListenRange::prefixToSeqnoDel(const Kavel::IpGenPrefix& prefix) {
  prefixToSeqno_.erase(prefix);
}

void Instance::VyrListenRange::prefixToSeqnoDelAll() { prefixToSeqno_.clear(); }

Instance* Instance::VyrListenRange::ownerForGroup(const std::source_location& site) const {
  Instance* sm = owner();
  if (!sm) return nullptr;
  if (traceHandle().enabled(8)) {
    std::ostringstream text;
    text << "for VRF " << sm->vrfName() << " for peer-group " << key();
    tracePrefixed(8, this, text.str(), site);
  }
  return sm;
}

void Instance::VyrListenRange::handleInitialized() {
  Instance* sm = ownerForGroup();
  if (!sm) return;
  const Vyr::String8 name = key();
  sm->doCreateStandardAcl(name);
  sm->doCreatePeerGroup(name);
  initializedIs(true);
  handleListenRangePrefix();
}

void Instance::VyrListenRange::handleListenRangePrefix() {
  Instance* sm = owner();
  if (!sm) return;
  CORVEX_TRACE(8, this, "for VRF " << sm->vrfName());
  if (!watched()) return;
  for (const Kavel::IpGenPrefix& prefix : watched()->prefixListColl().keys()) handleListenRangePrefix(prefix);
}

void Instance::VyrListenRange::handleListenRangePrefix(const Kavel::IpGenPrefix& prefix) {
  Instance* sm = owner();
  if (!sm) return;
  const Vyr::String8 name = key();
  const Vyr::String8 text = prefix.stringValue();
  CORVEX_TRACE(8, this,
               "for VRF " << sm->vrfName() << " for peer-group " << name << " listen-range prefix " << text);
  if (!initialized_) return;

  const Kavel::IpGenAddrWithMask addr = ttlSecKey(prefix);
  const PeerConfigKey groupKey = PeerConfigKey::peerGroupKey(name);
  const Vyr::Ptr<const PeerConfig> group = sm->peerConfig(groupKey);

  if (watched() && watched()->prefixListContains(prefix)) {
    const Routing::Bgp::PeerSpecifier spec = watched()->prefixList(prefix);
    const uint32_t remoteAs = getAsFromPeerSpec(spec);
    const Vyr::String8 filter = getPeerFilterFromPeerSpec(spec);

    const bool entering = prefixToSeqno(prefix) == 0;
    if (entering) {
      const uint32_t seqno = prefixCounter_ + 1;
      prefixCounterIs(seqno);
      prefixToSeqnoIs(prefix, seqno);
      sm->doPushStandardAclEntry(name, prefix, false, seqno);
    }

    const Vyr::Ptr<const Routing::Bgp::Config> real = sm->realConfig();
    if (const Vyr::Ptr<const PeerConfig> own = real ? real->neighborConfig(groupKey) : nullptr) {
      if (own->removePrivateAs() != Routing::Bgp::RemovePrivateAs{})
        sm->doPushRemovePrivateAs(groupKey, own, remoteAs, text);
    } else {
      // Without a definition of its own the group takes the setting of each
      // peer, so every peer pushes its own again.
      for (const PeerConfigKey& peer : sm->peerConfigColl().keys())
        if (const Vyr::Ptr<VyrNeighborConfig> reactor = sm->vyrNeighborConfig(peer))
          reactor->handleRemovePrivateAs();
    }

    sm->doPushPeerGroupNetworkListEntry(name, prefix, remoteAs, filter, false);
    // The group's update source reached the prefixes it had then; one that
    // enters later takes the force-local-address flag here.
    if (entering && group && group->updateSrcIntfPresent())
      sm->doPushForceUpdateSrcAddr(groupKey, group, text);

    if (group) {
      const bool ttlPresent = group->bgpTtlSecMaxHopPresent();
      sm->addToBgpTtlSecConfigBacklog(
          addr, Routing::Bgp::TtlSecurityConfig{addr, ttlPresent ? group->bgpTtlSecMaxHop() : 0u, !ttlPresent,
                                                true, true});
    }
    return;
  }

  const uint32_t seqno = prefixToSeqno(prefix);
  prefixToSeqnoDel(prefix);
  sm->doPushStandardAclEntry(name, prefix, true, seqno);
  sm->doPushPeerGroupNetworkListEntry(name, prefix, 0, Vyr::String8(), true);
  if (group) {
    sm->addToBgpTtlSecConfigBacklog(
        addr, Routing::Bgp::TtlSecurityConfig{addr, group->bgpTtlSecMaxHop(), false, false, true});
  }
}

void Instance::VyrListenRange::deleteListenRange() {
  if (!initialized_) return;
  Instance* sm = ownerForGroup();
  if (!sm) return;
  const Vyr::String8 name = key();
  sm->doDeleteStandardAcl(name);
  sm->doDeletePeerGroup(name);

  const PeerConfigKey groupKey = PeerConfigKey::peerGroupKey(name);
  if (sm->peerConfig(groupKey)) {
    // Once the worker is gone the group is no longer dynamic and would queue
    // nothing for its prefixes: their rules go now, while the range is known.
    if (watched()) {
      for (const Kavel::IpGenPrefix& prefix : watched()->prefixListColl().keys()) {
        const Kavel::IpGenAddrWithMask addr = ttlSecKey(prefix);
        sm->addToBgpTtlSecConfigBacklog(addr, Routing::Bgp::TtlSecurityConfig{addr, 0, true, false, true});
      }
    }
    const Vyr::Ptr<VyrNeighborConfig> reactor = sm->vyrNeighborConfig(groupKey);
    // Without the reactor it is unknown whether the group is static: it
    // stays in the peer set.
    if (!reactor) {
      CORVEX_TRACE(1, this,
                   "peer " << groupKey << " of VRF " << sm->vrfName()
                           << " has no per-neighbor reactor: left in the peer set");
      return;
    }
    if (!reactor->isStaticPeerGroup()) {
      CORVEX_TRACE(8, this, "DELETING PEER GROUP " << groupKey);
      sm->peerConfigDel(groupKey);
      return;
    }
  }
  // A static group stays a peer for its members; its graceful-restart count
  // goes with the listen range.
  if (const Vyr::Ptr<VyrNeighborConfig> reactor = sm->vyrNeighborConfig(groupKey);
      reactor && reactor->gracefulRestartConfigured()) {
    reactor->gracefulRestartConfiguredIs(false);
    sm->numGrPeersCfgedIs(sm->numGrPeersCfged() - 1);
  }
}

void Instance::VyrListenRange::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  rebind(notifier, [this] {
    if (vyrZombie()) return;
    handleListenRangePrefix();
    // The prefixes that only the previous range had leave the group.
    std::vector<Kavel::IpGenPrefix> gone;
    for (const auto& [prefix, seqno] : prefixToSeqno_)
      if (!watched()->prefixListContains(prefix)) gone.push_back(prefix);
    for (const Kavel::IpGenPrefix& prefix : gone) handleListenRangePrefix(prefix);
  });
}

void Instance::VyrListenRange::onPrefixList(const Kavel::IpGenPrefix& prefix) {
  if (live()) handleListenRangePrefix(prefix);
}

void Instance::VyrListenRange::onPrefixListvyrImmediate() {
  if (live()) handleListenRangePrefix();
}

void Instance::VyrListenRange::vyrDoZombieReactors(bool zombie) {
  if (retire(zombie) && owner()) owner()->vyr_handleListenRange(this);
}

}  // namespace Corvex
