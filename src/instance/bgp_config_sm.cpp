// The instance's data model: construction, the factory, notification and
// mark switches, and the setters of the real configuration.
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

// --- Setter family (core/input_slot.h): the real configuration's; the others
// run nothing after a change and stand beside their accessors in the header.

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
