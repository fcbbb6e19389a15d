// The instance's data model: construction, the factory and the setter family
// of its watched inputs.
#include "instance/bgp_config_sm.h"

#include <array>
#include <vector>

#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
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

BgpConfigSm::BgpConfigSm(const Inputs& in)
    : vrfName_(in.vrfName),
      bgpRibReadyConfig_(in.bgpRibReadyConfig),
      bgpProfileDir_(in.bgpProfileDir),
      bgpExportConfig_(in.bgpExportConfig),
      aclConfig_(in.aclConfig),
      aclHwConfig_(in.aclHwConfig),
      aclStatus_(in.aclStatus),
      aclStatusDpDir_(in.aclStatusDpDir) {
  // The handlers below may take and drop counted references to this instance.
  const ConstructionHold hold(*this);
  maintTakeOverHoldIs();
  // Reactors of the present inputs, bound directly: no replay runs.
  if (in.ipStatus) ipStatus_ = makeReactor<VyrIpStatus>(in.ipStatus, this);
  if (in.ip6Status) ip6Status_ = makeReactor<VyrIp6Status>(in.ip6Status, this);
  if (in.defaultVrfConfig) defaultVrfConfig_ = makeReactor<VyrDefaultVrfConfig>(in.defaultVrfConfig, this);
  if (in.config) config_ = makeReactor<VyrConfig>(in.config, this);
  if (in.routingStatus) routingStatus_ = makeReactor<VyrRoutingStatus>(in.routingStatus, this);
  if (in.routing6Status) routing6Status_ = makeReactor<VyrRouting6Status>(in.routing6Status, this);
  if (in.routingHwStatus) routingHwStatus_ = makeReactor<VyrRoutingHwStatus>(in.routingHwStatus, this);
  if (in.allVrfStatusLocal)
    allVrfStatusLocal_ = makeReactor<VyrAllVrfStatusLocal>(in.allVrfStatusLocal, this);
  if (in.allVrfNuvStatusLocal)
    allVrfNuvStatusLocal_ = makeReactor<VyrAllVrfNuvStatusLocal>(in.allVrfNuvStatusLocal, this);
  if (in.routingConfig) routingConfig_ = makeReactor<VyrRoutingConfig>(in.routingConfig, this);
  if (in.routing6Config) routing6Config_ = makeReactor<VyrRouting6Config>(in.routing6Config, this);
  if (in.defaultBgpProfile)
    defaultBgpProfile_ = makeReactor<VyrDefaultBgpProfile>(in.defaultBgpProfile, this);
  if (in.asnConfig) asnConfig_ = makeReactor<VyrAsnConfig>(in.asnConfig, this);

  for (Handler handler : kConstructionSequence) (this->*handler)();

  // Bring-up made the real configuration: its gates follow its neighbors.
  if (const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig()) neighborAsConfigUpkeep(*real);
  if (const Vyr::Ptr<const Routing::Bgp::Config> dflt = this->defaultVrfConfig())
    defaultNeighborAsConfigUpkeep(*dflt);

  handleMaintInitialized();
  handleInitialized();
  maintTakeOverHoldDel();
}

BgpConfigSm::Inputs BgpConfigSm::inputs() const {
  return {
      vrfName(),           ipStatus(),       ip6Status(),       defaultVrfConfig(),  config(),
      routingStatus(),     routing6Status(), routingHwStatus(), allVrfStatusLocal(), allVrfNuvStatusLocal(),
      bgpRibReadyConfig(), routingConfig(),  routing6Config(),  bgpProfileDir(),     defaultBgpProfile(),
      bgpExportConfig(),   aclConfig(),      aclHwConfig(),     aclStatus(),         aclStatusDpDir(),
      asnConfig()};
}

Vyr::Ptr<BgpConfigSm> BgpConfigSm::BgpConfigSmIs(const Inputs& inputs) {
  Vyr::Ptr<BgpConfigSm> instance(new BgpConfigSm(inputs));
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
  forEachInput([&apply](const auto& slot) {
    if (slot) apply(*slot);
  });
  if (realConfig_) apply(*realConfig_);
  forEachMember(apply, dynamicPeerGroup_, listenRange_, peerConfig_, neighborConfig_, peerGroupPeerConfig_,
                neighborAsConfig_, defaultNeighborAsConfig_);
}

void BgpConfigSm::vyrDoZombieReactors(bool zombie) {
  zombie_ = zombie;
  auto apply = [zombie](Vyr::NotifieeBase& reactor) { reactor.vyrDoZombieReactors(zombie); };
  forEachInput([&apply](const auto& slot) {
    if (slot) apply(*slot);
  });
  forEachMember(apply, dynamicPeerGroup_, listenRange_);
  if (realConfig_) apply(*realConfig_);
  forEachMember(apply, peerConfig_, neighborConfig_, peerGroupPeerConfig_, neighborAsConfig_,
                defaultNeighborAsConfig_);
}

// --- Setter family (core/input_slot.h) ----------------------------------------

void BgpConfigSm::ipStatusIs(const Vyr::Ptr<const Ip::Status>& entity) { watchedInputIs(ipStatus_, entity); }
Vyr::Ptr<const Ip::Status> BgpConfigSm::ipStatusDel() { return inputDel(ipStatus_, noChange); }

void BgpConfigSm::ip6StatusIs(const Vyr::Ptr<const Ip6::Status>& entity) {
  watchedInputIs(ip6Status_, entity);
}
Vyr::Ptr<const Ip6::Status> BgpConfigSm::ip6StatusDel() { return inputDel(ip6Status_, noChange); }

void BgpConfigSm::defaultVrfConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& entity) {
  watchedInputIs(defaultVrfConfig_, entity);
}
Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::defaultVrfConfigDel() {
  return inputDel(defaultVrfConfig_, noChange);
}

void BgpConfigSm::configIs(const Vyr::Ptr<const Routing::Bgp::Config>& entity) {
  watchedInputIs(config_, entity);
}
Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::configDel() { return inputDel(config_, noChange); }

void BgpConfigSm::routingStatusIs(const Vyr::Ptr<const Routing::RoutingInfo>& entity) {
  watchedInputIs(routingStatus_, entity);
}
Vyr::Ptr<const Routing::RoutingInfo> BgpConfigSm::routingStatusDel() {
  return inputDel(routingStatus_, noChange);
}

void BgpConfigSm::routing6StatusIs(const Vyr::Ptr<const Routing6::RoutingInfo>& entity) {
  watchedInputIs(routing6Status_, entity);
}
Vyr::Ptr<const Routing6::RoutingInfo> BgpConfigSm::routing6StatusDel() {
  return inputDel(routing6Status_, noChange);
}

void BgpConfigSm::routingHwStatusIs(const Vyr::Ptr<const Routing::Hardware::Status>& entity) {
  watchedInputIs(routingHwStatus_, entity);
}
Vyr::Ptr<const Routing::Hardware::Status> BgpConfigSm::routingHwStatusDel() {
  return inputDel(routingHwStatus_, noChange);
}

void BgpConfigSm::allVrfStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfStatusLocal>& entity) {
  watchedInputIs(allVrfStatusLocal_, entity);
}
Vyr::Ptr<const Ip::AllVrfStatusLocal> BgpConfigSm::allVrfStatusLocalDel() {
  return inputDel(allVrfStatusLocal_, noChange);
}

void BgpConfigSm::allVrfNuvStatusLocalIs(const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>& entity) {
  watchedInputIs(allVrfNuvStatusLocal_, entity);
}
Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> BgpConfigSm::allVrfNuvStatusLocalDel() {
  return inputDel(allVrfNuvStatusLocal_, noChange);
}

void BgpConfigSm::routingConfigIs(const Vyr::Ptr<const Routing::Config>& entity) {
  watchedInputIs(routingConfig_, entity);
}
Vyr::Ptr<const Routing::Config> BgpConfigSm::routingConfigDel() { return inputDel(routingConfig_, noChange); }

void BgpConfigSm::routing6ConfigIs(const Vyr::Ptr<const Routing6::Config>& entity) {
  watchedInputIs(routing6Config_, entity);
}
Vyr::Ptr<const Routing6::Config> BgpConfigSm::routing6ConfigDel() {
  return inputDel(routing6Config_, noChange);
}

void BgpConfigSm::defaultBgpProfileIs(const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& entity) {
  watchedInputIs(defaultBgpProfile_, entity);
}
Vyr::Ptr<const Maintenance::Profile::DefaultProfile> BgpConfigSm::defaultBgpProfileDel() {
  return inputDel(defaultBgpProfile_, noChange);
}

void BgpConfigSm::asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& entity) {
  watchedInputIs(asnConfig_, entity);
}
Vyr::Ptr<const Routing::AsnConfig> BgpConfigSm::asnConfigDel() { return inputDel(asnConfig_, noChange); }

// Every change of the real configuration runs handleShutdown once.
void BgpConfigSm::realConfigIs(const Vyr::Ptr<const Routing::Bgp::Config>& config) {
  inputIs(
      realConfig_, config, zombie_, [this] { return makeReactor<VyrRealConfig>(nullptr, this); },
      [this] { handleShutdown(); });
}

Vyr::Ptr<const Routing::Bgp::Config> BgpConfigSm::realConfigDel() {
  return inputDel(realConfig_, [this] { handleShutdown(); });
}

}  // namespace Corvex
