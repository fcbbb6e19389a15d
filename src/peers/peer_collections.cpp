// The instance's reactor collections: the kit's keyed collection
// (core/keyed_collection.h) for all seven, with the two links between them (a
// peer-set member brings its per-neighbor reactor, a dynamic peer group its
// listen-range worker).
#include "core/keyed_collection.h"
#include "core/nuv_root_path.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;

namespace {

// One count for all instances, since it stands outside the class. A caller can keep a looked-up
// gate with the count it saw and look again once the count differs. A higher count means only that
// something may have changed: adding an entry that is already watched moves it too.
uint64_t gateChanges = 0;
// The same kind of count for neighborConfig_. The holders in peerConfig_ have no count of their
// own, but a change there that reaches neighborConfigIs or neighborConfigDel moves this one.
uint64_t reactorChanges = 0;

// Counts a change of a collection around `change`: what the change sets off
// may look members up while the collection is being changed.
template <class F>
auto countedChange(uint64_t& count, F&& change) {
  // Both steps are needed. From a count of 4, the change runs at 5 and ends at 6: a lookup
  // remembered at 4 is stale during the change, and one remembered at 5, halfway through, is stale
  // afterwards. Changes can nest and remoteAsGateLinkChanged adds a single step, so an odd count
  // does not mean that a change is running.
  ++count;
  struct After {
    uint64_t& count;
    // Sits in a destructor so that the second step follows the change even when it throws, and
    // comes after the return value has been made.
    ~After() { ++count; }
  } after{count};
  return change();
}

// The two overloads let entryIs serve peers, keyed by PeerConfigKey, and listen ranges, keyed by
// name.
const Routing::Bgp::PeerConfigKey& memberKey(const Routing::Bgp::PeerConfig& config) { return config.key(); }
const Vyr::String8& memberKey(const Routing::Bgp::ListenRange& range) { return range.name(); }

// Adds or rebinds the entry for `entity`; null when an entry already watches
// it (nothing to do), else the entry's reactor. A member made or rebound
// while the instance is being retired is retired too.
template <class R, class Coll>
Vyr::Ptr<R> entryIs(Instance* sm, Coll& coll, const Vyr::Ptr<const typename R::Watched>& entity,
                    const char* name) {
  // decltype(auto) passes on the reference that memberKey returns; plain auto would copy the key.
  const auto keyOf = [](const typename R::Watched& e) -> decltype(auto) { return memberKey(e); };
  const Vyr::Ptr<R> reactor = memberIsMade<R>(coll, entity, sm, true, keyOf, noStartUp, "BgpConfigSm", name);
  // The retired reactor is still returned, not null, so peerConfigIs and dynamicPeerGroupIs go on
  // to make the linked reactor, which meets this same test in its own entryIs.
  if (reactor && sm->vyrZombie()) reactor->vyrDoZombieReactors(true);
  return reactor;
}

}  // namespace

uint64_t remoteAsGateChanges() noexcept { return gateChanges; }
// A single step with nothing run inside it, so it belongs after the link has changed: called
// earlier, a lookup made in between would be remembered as current with the old link.
void remoteAsGateLinkChanged() noexcept { ++gateChanges; }
uint64_t neighborReactorChanges() noexcept { return reactorChanges; }

Vyr::Ptr<const Routing::Bgp::ListenRange> Instance::dynamicPeerGroup(const Vyr::String8& key) const {
  return memberEntity(dynamicPeerGroup_, key);
}
Vyr::Ptr<Instance::VyrDynamicPeerGroup> Instance::vyrDynamicPeerGroup(const Vyr::String8& key) const {
  return member(dynamicPeerGroup_, key);
}
// Goes key by key through dynamicPeerGroupDel, because emptying the collection directly would
// leave the listen-range workers behind.
void Instance::dynamicPeerGroupDelAll() {
  memberDelAll(dynamicPeerGroup_, [this](const Vyr::String8& key) { dynamicPeerGroupDel(key); });
}

Vyr::Ptr<const Routing::Bgp::ListenRange> Instance::listenRange(const Vyr::String8& key) const {
  return memberEntity(listenRange_, key);
}
Vyr::Ptr<Instance::VyrListenRange> Instance::vyrListenRange(const Vyr::String8& key) const {
  return member(listenRange_, key);
}
void Instance::listenRangeDelAll() {
  memberDelAll(listenRange_, [this](const Vyr::String8& key) { listenRangeDel(key); });
}
void Instance::listenRangeIs(const Vyr::Ptr<const Routing::Bgp::ListenRange>& entity) {
  entryIs<VyrListenRange>(this, listenRange_, entity, "listenRange");
}
Vyr::Ptr<const Routing::Bgp::ListenRange> Instance::listenRangeDel(const Vyr::String8& key) {
  return memberDel(listenRange_, key);
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::peerConfig(const Routing::Bgp::PeerConfigKey& key) const {
  return memberEntity(peerConfig_, key);
}
Vyr::Ptr<Instance::VyrPeerConfig> Instance::vyrPeerConfig(const Routing::Bgp::PeerConfigKey& key) const {
  return member(peerConfig_, key);
}
// Deletes through peerConfigDel, so that each per-neighbor reactor leaves with its holder.
void Instance::peerConfigDelAll() {
  memberDelAll(peerConfig_, [this](const Routing::Bgp::PeerConfigKey& key) { peerConfigDel(key); });
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::neighborConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return memberEntity(neighborConfig_, key);
}
Vyr::Ptr<Instance::VyrNeighborConfig> Instance::vyrNeighborConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return member(neighborConfig_, key);
}
void Instance::neighborConfigDelAll() {
  memberDelAll(neighborConfig_, [this](const Routing::Bgp::PeerConfigKey& key) { neighborConfigDel(key); });
}
void Instance::neighborConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity) {
  countedChange(reactorChanges,
                [&] { return entryIs<VyrNeighborConfig>(this, neighborConfig_, entity, "neighborConfig"); });
}
Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::neighborConfigDel(const Routing::Bgp::PeerConfigKey& key) {
  return countedChange(reactorChanges, [&] { return memberDel(neighborConfig_, key); });
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::peerGroupPeerConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return memberEntity(peerGroupPeerConfig_, key);
}
Vyr::Ptr<Instance::VyrPeerGroupPeerConfig> Instance::vyrPeerGroupPeerConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return member(peerGroupPeerConfig_, key);
}
void Instance::peerGroupPeerConfigDelAll() {
  memberDelAll(peerGroupPeerConfig_,
               [this](const Routing::Bgp::PeerConfigKey& key) { peerGroupPeerConfigDel(key); });
}
// Entries here are neighbors waiting for their peer group. The group's reactor removes one after
// making it a member and running its gate again.
void Instance::peerGroupPeerConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity) {
  entryIs<VyrPeerGroupPeerConfig>(this, peerGroupPeerConfig_, entity, "peerGroupPeerConfig");
}
Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::peerGroupPeerConfigDel(
    const Routing::Bgp::PeerConfigKey& key) {
  return memberDel(peerGroupPeerConfig_, key);
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::neighborAsConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return memberEntity(neighborAsConfig_, key);
}
Vyr::Ptr<Instance::VyrNeighborAsConfig> Instance::vyrNeighborAsConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return member(neighborAsConfig_, key);
}
void Instance::neighborAsConfigDelAll() {
  memberDelAll(neighborAsConfig_,
               [this](const Routing::Bgp::PeerConfigKey& key) { neighborAsConfigDel(key); });
}
// The gate has to be here before handleNeighborConfig runs for the neighbor: without one, that
// handler only traces and returns.
void Instance::neighborAsConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity) {
  countedChange(gateChanges, [&] {
    return entryIs<VyrNeighborAsConfig>(this, neighborAsConfig_, entity, "neighborAsConfig");
  });
}
Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::neighborAsConfigDel(
    const Routing::Bgp::PeerConfigKey& key) {
  return countedChange(gateChanges, [&] { return memberDel(neighborAsConfig_, key); });
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::defaultNeighborAsConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return memberEntity(defaultNeighborAsConfig_, key);
}
Vyr::Ptr<Instance::VyrDefaultNeighborAsConfig> Instance::vyrDefaultNeighborAsConfig(
    const Routing::Bgp::PeerConfigKey& key) const {
  return member(defaultNeighborAsConfig_, key);
}
void Instance::defaultNeighborAsConfigDelAll() {
  memberDelAll(defaultNeighborAsConfig_,
               [this](const Routing::Bgp::PeerConfigKey& key) { defaultNeighborAsConfigDel(key); });
}
// Making a group reactor already adopts the neighbors waiting for this entry and runs their gates,
// so gates and the waiting set can change before this call returns.
void Instance::defaultNeighborAsConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& entity) {
  entryIs<VyrDefaultNeighborAsConfig>(this, defaultNeighborAsConfig_, entity, "defaultNeighborAsConfig");
}
// Retiring the reactor runs deletePeerGroup, which asks the default VRF's configuration whether
// the group is still defined: if so, members just lose the link, otherwise their peer-group
// handling runs again. The configuration must therefore be up to date before this call.
Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::defaultNeighborAsConfigDel(
    const Routing::Bgp::PeerConfigKey& key) {
  return memberDel(defaultNeighborAsConfig_, key);
}

// A member of the peer set brings the per-neighbor reactor on the same
// configuration, and takes it along when it goes. A configuration whose key
// names no daemon object is passed over: every push of its reactor would
// land on another object's path.
void Instance::peerConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config) {
  // Tested before a holder is made, so a refused key leaves neither holder nor reactor. A null
  // configuration has no key to test and goes on to entryIs.
  if (config && !peerHasNuvPath(config->key())) {
    CORVEX_TRACE(1, this,
                 "peer key '" << config->key() << "' of VRF " << vrfName_
                              << " names no neighbor or peer group: not a peer");
    return;
  }
  const Vyr::Ptr<VyrPeerConfig> holder = entryIs<VyrPeerConfig>(this, peerConfig_, config, "peerConfig");
  // No holder comes back when this very configuration is already watched, and the reactor is then
  // left alone. To have a peer push everything again, delete it first, as handleListenRange does
  // for the group.
  if (holder) neighborConfigIs(Vyr::Ptr<const Routing::Bgp::PeerConfig>(holder->watched()));
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Instance::peerConfigDel(const Routing::Bgp::PeerConfigKey& key) {
  // The key is captured by value, so it stays valid even if the caller's reference points into the
  // entry being removed.
  return memberDel(peerConfig_, key, [this, key] { neighborConfigDel(key); });
}

// A dynamic peer group brings the listen-range worker on the same range.
void Instance::dynamicPeerGroupIs(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range) {
  const Vyr::Ptr<VyrDynamicPeerGroup> holder =
      entryIs<VyrDynamicPeerGroup>(this, dynamicPeerGroup_, range, "dynamicPeerGroup");
  // A new range object under the same name rebinds the worker, which keeps its numbering. With
  // prefixes numbered 1 and 2, a range that drops the second and brings a new one gives the
  // newcomer 3, and only then is 2 withdrawn.
  if (holder) listenRangeIs(Vyr::Ptr<const Routing::Bgp::ListenRange>(holder->watched()));
}

Vyr::Ptr<const Routing::Bgp::ListenRange> Instance::dynamicPeerGroupDel(const Vyr::String8& name) {
  // The sequence numbers go with the worker. Its removal also looks up the group's peer, which is
  // why peerGroupUndefined deletes that peer before coming here.
  return memberDel(dynamicPeerGroup_, name, [this, name] { listenRangeDel(name); });
}

}  // namespace Corvex
