// The instance's data model: construction, the factory and the setter family
// of its watched inputs.
#include "instance/bgp_config_sm.h"

#include <array>
#include <vector>

#include "transport/bgp_ttl_sec_acl_sm.h"

namespace Corvex {

namespace {

// Run by the constructor once every reactor exists, whichever inputs are
// present.
constexpr std::array<BgpConfigSm::Handler, 12> kConstructionSequence = {
    &BgpConfigSm::handleAllowAs,  &BgpConfigSm::handleAsNumber,  &BgpConfigSm::handleDefaultNeighborConfig,
    &BgpConfigSm::handleAllowAs,  &BgpConfigSm::handleAsNumber,  &BgpConfigSm::handleShutdown,
    &BgpConfigSm::handleShutdown, &BgpConfigSm::handleHwMaxEcmp, &BgpConfigSm::handleHwMaxUcmp,
    &BgpConfigSm::handleShutdown, &BgpConfigSm::handleShutdown,  &BgpConfigSm::handleAsnConfig,
};

}  // namespace

std::span<const BgpConfigSm::Handler> BgpConfigSm::constructionSequence() { return kConstructionSequence; }

BgpConfigSm::BgpConfigSm(CORVEX_BGP_CONFIG_SM_PARAMS)
    : vrfName_(vrfName),
      bgpRibReadyConfig_(bgpRibReadyConfig),
      bgpProfileDir_(bgpProfileDir),
      bgpExportConfig_(bgpExportConfig),
      aclConfig_(aclConfig),
      aclHwConfig_(aclHwConfig),
      aclStatus_(aclStatus),
      aclStatusDpDir_(aclStatusDpDir) {
  // The handlers below may take and drop counted references to this instance.
  const ConstructionHold hold(*this);
  maintTakeOverHoldIs();
  // Reactors of the present inputs, bound directly: no replay runs.
#define CORVEX_INSTANCE_INPUT_BIND(name, Name, Type) \
  if (name) name##_ = new##Name(name);
  CORVEX_INSTANCE_WATCHED_INPUTS(CORVEX_INSTANCE_INPUT_BIND)
#undef CORVEX_INSTANCE_INPUT_BIND

  for (Handler handler : kConstructionSequence) (this->*handler)();

  // Bring-up made the real configuration: its gates follow its neighbors.
  if (const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig()) neighborAsConfigUpkeep(*real);
  if (const Vyr::Ptr<const Routing::Bgp::Config> dflt = this->defaultVrfConfig())
    defaultNeighborAsConfigUpkeep(*dflt);

  handleMaintInitialized();
  handleInitialized();
  maintTakeOverHoldDel();
}

Vyr::Ptr<BgpConfigSm> BgpConfigSm::BgpConfigSmIs(CORVEX_BGP_CONFIG_SM_PARAMS) {
  Vyr::Ptr<BgpConfigSm> instance(new BgpConfigSm(CORVEX_BGP_CONFIG_SM_ARGS));
  instance->hasNotificationActiveIs(true);
  return instance;
}

const Vyr::TypeInfo& BgpConfigSm::typeInfoStatic() {
  static const Vyr::TypeInfo info{"Corvex::BgpConfigSm", {}, {}};
  return info;
}

namespace {

// Calls f on every reactor of the instance: the single ones in destructor
// order, then the collection members. The members are taken first, because
// what f sets off may change the collections.
template <class F, class... Colls>
void forEachMember(F& f, const Colls&... colls) {
  std::vector<Vyr::Ptr<Vyr::NotifieeBase>> members;
  members.reserve((colls.size() + ...));
  (
      [&] {
        for (const auto& [key, member] : colls) members.emplace_back(member.ptr());
      }(),
      ...);
  for (const Vyr::Ptr<Vyr::NotifieeBase>& member : members) f(*member);
}

}  // namespace

void BgpConfigSm::hasNotificationActiveIs(bool active) {
  notificationActive_ = active;
  auto apply = [active](Vyr::NotifieeBase& reactor) { reactor.hasNotificationActiveIs(active); };
#define CORVEX_INSTANCE_INPUT_APPLY(name, Name, Type) \
  if (name##_) apply(*name##_);
  CORVEX_INSTANCE_WATCHED_INPUTS(CORVEX_INSTANCE_INPUT_APPLY)
  if (realConfig_) apply(*realConfig_);
  forEachMember(apply, dynamicPeerGroup_, listenRange_, peerConfig_, neighborConfig_, peerGroupPeerConfig_,
                neighborAsConfig_, defaultNeighborAsConfig_);
}

void BgpConfigSm::vyrDoZombieReactors(bool zombie) {
  zombie_ = zombie;
  auto apply = [zombie](Vyr::NotifieeBase& reactor) { reactor.vyrDoZombieReactors(zombie); };
  CORVEX_INSTANCE_WATCHED_INPUTS(CORVEX_INSTANCE_INPUT_APPLY)
  forEachMember(apply, dynamicPeerGroup_, listenRange_);
  if (realConfig_) apply(*realConfig_);
  forEachMember(apply, peerConfig_, neighborConfig_, peerGroupPeerConfig_, neighborAsConfig_,
                defaultNeighborAsConfig_);
#undef CORVEX_INSTANCE_INPUT_APPLY
}

// --- Setter family -----------------------------------------------------------

template <class R>
void BgpConfigSm::inputIs(Vyr::Ptr<R>& slot, const Vyr::Ptr<const typename R::Watched>& entity,
                          Vyr::Ptr<R> (BgpConfigSm::*factory)(const Vyr::Ptr<const typename R::Watched>&),
                          Handler afterChange) {
  if (slot ? slot->watched() == entity.ptr() : !entity) return;
  if (!entity) {
    const Vyr::Ptr<R> old = std::move(slot);
    old->vyrDoZombieReactors(true);
    if (afterChange) (this->*afterChange)();
    old->ownerIs(nullptr);
    return;
  }
  if (!slot) slot = (this->*factory)(nullptr);
  // Held here: a handler of the replay may replace the slot.
  const Vyr::Ptr<R> reactor = slot;
  reactor->notifierIs(entity);
  reactor->vyrDoZombieReactors(zombie_);
  if (afterChange) (this->*afterChange)();
}

template <class R>
Vyr::Ptr<const typename R::Watched> BgpConfigSm::inputDel(Vyr::Ptr<R>& slot, Handler afterChange) {
  if (!slot) return nullptr;
  const Vyr::Ptr<R> old = std::move(slot);
  Vyr::Ptr<const typename R::Watched> watched(old->watched());
  old->vyrDoZombieReactors(true);
  if (afterChange) (this->*afterChange)();
  old->ownerIs(nullptr);
  old->hasNotificationActiveIs(false);
  return watched;
}

#define CORVEX_INSTANCE_INPUT_SETTERS(name, Name, Type)                                         \
  void BgpConfigSm::name##Is(const Vyr::Ptr<const Type>& entity) {                              \
    inputIs(name##_, entity, &BgpConfigSm::new##Name);                                          \
  }                                                                                             \
  Vyr::Ptr<const Type> BgpConfigSm::name##Del() { return inputDel(name##_); }                   \
  Vyr::Ptr<BgpConfigSm::Vyr##Name> BgpConfigSm::new##Name(const Vyr::Ptr<const Type>& entity) { \
    Vyr::Ptr<Vyr##Name> reactor = Vyr::make<Vyr##Name>(entity, this);                           \
    reactor->hasNotificationActiveIs(true);                                                     \
    return reactor;                                                                             \
  }
CORVEX_INSTANCE_WATCHED_INPUTS(CORVEX_INSTANCE_INPUT_SETTERS)
#undef CORVEX_INSTANCE_INPUT_SETTERS

void BgpConfigSm::realConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& config) {
  inputIs(realConfig_, config, &BgpConfigSm::newRealConfig, &BgpConfigSm::handleShutdown);
}

Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::realConfigDel() {
  return inputDel(realConfig_, &BgpConfigSm::handleShutdown);
}

Vyr::Ptr<BgpConfigSm::VyrRealConfig> BgpConfigSm::newRealConfig(
    const Vyr::Ptr<const Routing::Bgp::Config>& config) {
  Vyr::Ptr<VyrRealConfig> reactor = Vyr::make<VyrRealConfig>(config, this);
  reactor->hasNotificationActiveIs(true);
  return reactor;
}

}  // namespace Corvex
