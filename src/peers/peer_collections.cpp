// The instance's reactor collections: one family of operations for all
// seven, with the two links between them (a peer-set member brings its
// per-neighbor reactor, a dynamic peer group its listen-range worker).
#include <string>
#include <type_traits>

#include "core/nuv_root_path.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "vyr/exception.h"

namespace Corvex {

using Sm = BgpConfigSm;

namespace {

const Routing::Bgp::PeerConfigKey& memberKey(const Routing::Bgp::PeerConfig& config) { return config.key(); }
const Vyr::String8& memberKey(const Routing::Bgp::ListenRange& range) { return range.name(); }

template <class R>
using Watched = Vyr::Ptr<const typename R::Watched>;

template <class R, class Coll>
Vyr::Ptr<R> make(Sm* sm, Coll& coll, const Watched<R>& entity) {
  Vyr::Ptr<R> reactor = Vyr::make<R>(entity, sm);
  reactor->hasNotificationActiveIs(true);
  // Entered only now: the reactor's constructor ran before its entry existed.
  using Key = std::remove_cvref_t<decltype(memberKey(*entity))>;
  coll.insertOrAssign(entity ? memberKey(*entity) : Key{}, reactor);
  return reactor;
}

// Adds or rebinds the entry for `entity`; null when an entry already watches
// it (nothing to do), else the entry's reactor.
template <class R, class Coll>
Vyr::Ptr<R> entryIs(Sm* sm, Coll& coll, const Watched<R>& entity, const char* nullText) {
  if (!entity) throw Vyr::RangeException(std::string(nullText) + '"');
  Vyr::Ptr<R> reactor;
  if (Vyr::Ptr<R>* slot = coll.find(memberKey(*entity))) {
    if ((*slot)->watched() == entity.ptr()) return nullptr;
    reactor = *slot;
    reactor->notifierIs(entity);
  } else {
    reactor = make<R>(sm, coll, entity);
  }
  // A member made or rebound while the instance is being retired is retired too.
  if (sm->vyrZombie()) reactor->vyrDoZombieReactors(true);
  return reactor;
}

// Takes the entry out and retires it (its removal handler runs while it is
// still attached but no longer found); `linked` then removes the linked
// member; last the reactor is detached and silenced. The key is a copy: the
// caller's may live in the entry.
template <class R, class Coll, class Key, class F>
Watched<R> entryDel(Coll& coll, const Key key, F&& linked) {
  Vyr::Ptr<R>* slot = coll.find(key);
  if (!slot) return nullptr;
  const Vyr::Ptr<R> reactor = std::move(*slot);
  coll.erase(key);
  Watched<R> watched(reactor->watched());
  reactor->vyrDoZombieReactors(true);
  linked();
  reactor->ownerIs(nullptr);
  reactor->hasNotificationActiveIs(false);
  return watched;
}

constexpr auto noLink = [] {};

}  // namespace

#define CORVEX_COLLECTION_COMMON(name, Name, Key, Type)                       \
  Vyr::Ptr<const Type> Sm::name(const Key& key) const {                       \
    const Vyr::Ptr<Vyr##Name>* slot = name##_.find(key);                      \
    return slot ? Vyr::Ptr<const Type>((*slot)->watched()) : nullptr;         \
  }                                                                           \
  Vyr::Ptr<Sm::Vyr##Name> Sm::vyr##Name(const Key& key) const {               \
    const Vyr::Ptr<Vyr##Name>* slot = name##_.find(key);                      \
    return slot ? *slot : nullptr;                                            \
  }                                                                           \
  Vyr::Ptr<Sm::Vyr##Name> Sm::new##Name(const Vyr::Ptr<const Type>& entity) { \
    return make<Vyr##Name>(this, name##_, entity);                            \
  }                                                                           \
  Vyr::Ptr<const Type> Sm::name##Del(Name##Coll::const_iterator it) {         \
    if (it == name##_.end()) return nullptr;                                  \
    return name##Del(it->first);                                              \
  }                                                                           \
  void Sm::name##DelAll() {                                                   \
    while (!name##_.empty()) name##Del(name##_.begin());                      \
  }

// The members without a linked member.
#define CORVEX_COLLECTION_PLAIN(name, Name, Key, Type)                                        \
  CORVEX_COLLECTION_COMMON(name, Name, Key, Type)                                             \
  void Sm::name##Is(const Vyr::Ptr<const Type>& entity) {                                     \
    entryIs<Vyr##Name>(this, name##_, entity,                                                 \
                       "null _" #name " parameter to mutator for Corvex::BgpConfigSm::" #name \
                       " not allowed");                                                       \
  }                                                                                           \
  Vyr::Ptr<const Type> Sm::name##Del(const Key& key) { return entryDel<Vyr##Name>(name##_, key, noLink); }

CORVEX_COLLECTION_PLAIN(listenRange, ListenRange, Vyr::String8, Routing::Bgp::ListenRange)
CORVEX_COLLECTION_PLAIN(neighborConfig, NeighborConfig, Routing::Bgp::PeerConfigKey, Routing::Bgp::PeerConfig)
CORVEX_COLLECTION_PLAIN(peerGroupPeerConfig, PeerGroupPeerConfig, Routing::Bgp::PeerConfigKey,
                        Routing::Bgp::PeerConfig)
CORVEX_COLLECTION_PLAIN(neighborAsConfig, NeighborAsConfig, Routing::Bgp::PeerConfigKey,
                        Routing::Bgp::PeerConfig)
CORVEX_COLLECTION_PLAIN(defaultNeighborAsConfig, DefaultNeighborAsConfig, Routing::Bgp::PeerConfigKey,
                        Routing::Bgp::PeerConfig)
#undef CORVEX_COLLECTION_PLAIN

CORVEX_COLLECTION_COMMON(peerConfig, PeerConfig, Routing::Bgp::PeerConfigKey, Routing::Bgp::PeerConfig)
CORVEX_COLLECTION_COMMON(dynamicPeerGroup, DynamicPeerGroup, Vyr::String8, Routing::Bgp::ListenRange)
#undef CORVEX_COLLECTION_COMMON

// A member of the peer set brings the per-neighbor reactor on the same
// configuration, and takes it along when it goes. A configuration whose key
// names no daemon object is passed over: every push of its reactor would
// land on another object's path.
void Sm::peerConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config) {
  if (config && !peerHasNuvPath(config->key())) {
    CORVEX_TRACE(1, this,
                 "peer key '" << config->key() << "' of VRF " << vrfName_
                              << " names no neighbor or peer group: not a peer");
    return;
  }
  const Vyr::Ptr<VyrPeerConfig> holder = entryIs<VyrPeerConfig>(
      this, peerConfig_, config,
      "null _peerConfig parameter to mutator for Corvex::BgpConfigSm::peerConfig not allowed");
  if (holder) neighborConfigIs(Vyr::Ptr<const Routing::Bgp::PeerConfig>(holder->watched()));
}

Vyr::Ptr<const Routing::Bgp::PeerConfig> Sm::peerConfigDel(const Routing::Bgp::PeerConfigKey& key) {
  return entryDel<VyrPeerConfig>(peerConfig_, key, [this, key] { neighborConfigDel(key); });
}

// A dynamic peer group brings the listen-range worker on the same range.
void Sm::dynamicPeerGroupIs(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range) {
  const Vyr::Ptr<VyrDynamicPeerGroup> holder = entryIs<VyrDynamicPeerGroup>(
      this, dynamicPeerGroup_, range,
      "null _dynamicPeerGroup parameter to mutator for Corvex::BgpConfigSm::dynamicPeerGroup not allowed");
  if (holder) listenRangeIs(Vyr::Ptr<const Routing::Bgp::ListenRange>(holder->watched()));
}

Vyr::Ptr<const Routing::Bgp::ListenRange> Sm::dynamicPeerGroupDel(const Vyr::String8& name) {
  return entryDel<VyrDynamicPeerGroup>(dynamicPeerGroup_, name, [this, name] { listenRangeDel(name); });
}

}  // namespace Corvex
