/*
 * Boots a router through the host's runner and then changes its state directly through the models.
 * The constructor runs a short boot script and looks up the mounted entities once; the other
 * methods fill in a new entity, put it into one of those mounts and take a turn of the event loop,
 * so that posted work runs before the next addition. Peer groups have to exist before the
 * neighbors that join them, and a VRF is removed by the same index it was added with.
 */
#include "router.h"

#include <sstream>
#include <stdexcept>

#include "vyr/clock.h"

namespace CorvexBench {

namespace {

// The boot script in the constructor spells out this AS and the router id below as text; keep them
// equal, so that a router given its AS at boot and one given it by asIs() end up with the same
// configuration.
const Kavel::AutonomousSystem defaultVrfAs(65000);
const Kavel::IpAddr defaultVrfRouterId(0x0a000001);  // 10.0.0.1
const Kavel::IpAddr vrfRouterId(0x0a010001);         // 10.1.0.1
const Kavel::IpAddr firstNeighbor(0x0b000001);       // 11.0.0.1
constexpr uint32_t firstGroupAs = 65100;

std::string vrfName(int i) { return "vrf" + std::to_string(i); }

}  // namespace

void loopTurn() { Vyr::activityManager()->advance(0); }

Router::Router(bool defaultAs, bool wired) {
  std::string boot = "boot\n";
  // Goes before the wiring, so the AS and router id are already set when the state is wired.
  if (defaultAs) boot += "set config asNumber=65000 routerId=10.0.0.1\n";
  if (wired) boot += "wire all\n";
  std::ostringstream out, err;
  // The mounts are looked up only after the script has succeeded; a failure throws with the
  // runner's error text.
  if (runner_.run(boot, "<bench>", out, err) != 0) throw std::runtime_error("boot failed: " + err.str());
  config_ = mounted<Routing::Bgp::Config>("config");
  routingVrfStatusDir_ = mounted<Vyr::Dir>("routingVrfStatusDir");
  allVrfStatusLocal_ = mounted<Ip::AllVrfStatusLocal>("allVrfStatusLocal");
  bgpVrfConfigDir_ = mounted<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir");
  routingVrfConfigDir_ = mounted<Routing::VrfConfigDir>("routingVrfConfigDir");
  routing6VrfConfigDir_ = mounted<Routing6::VrfConfigDir>("routing6VrfConfigDir");
  ribReadyVrfConfigDir_ = mounted<RibReady::VrfConfigDir>("ribReadyVrfConfigDir");
  ribReadyVrfStatusDir_ = mounted<Vyr::Dir>("ribReadyVrfStatusDir");
  allVrfNuvStatusLocal_ = mounted<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal");
}

template <class T>
Vyr::Ptr<T> Router::mounted(const char* name) const {
  Vyr::Ptr<T> e = Vyr::ptr_cast<T>(runner_.mount(name));
  // Throwing here lets the other methods use the mounts without null checks.
  if (!e) throw std::runtime_error(std::string("no mount ") + name);
  return e;
}

void Router::asIs() {
  config_->asNumberIs(defaultVrfAs);
  config_->routerIdIs(defaultVrfRouterId);
  // One turn for both setters, so work they post runs with the AS and the router id in place.
  loopTurn();
}

// Indices must not collide: with 1000 VRFs up, 0 to 999 are taken and the benchmark adds vrf1000.
void Router::vrfIs(int i) {
  const std::string name = vrfName(i);
  auto routingStatus = Vyr::make<Routing::RoutingInfo>(name);
  routingStatus->routingIs(true);
  routingVrfStatusDir_->entityPtrIs(name, routingStatus);
  loopTurn();
  auto vrfStatus = Vyr::make<Ip::VrfStatusLocal>(L3::VrfName(name));
  vrfStatus->stateIs(Ip::vrfStateActive);
  allVrfStatusLocal_->vrfIs(vrfStatus);
  loopTurn();
  auto bgpConfig = Vyr::make<Routing::Bgp::Config>(name);
  bgpConfig->routerIdIs(vrfRouterId);
  bgpVrfConfigDir_->vrfConfigIs(bgpConfig);
  loopTurn();
  auto routing = Vyr::make<Routing::Config>(name);
  routing->routingIs(true);
  routingVrfConfigDir_->vrfConfigIs(routing);
  loopTurn();
  auto routing6 = Vyr::make<Routing6::Config>(name);
  routing6->routingIs(true);
  routing6VrfConfigDir_->vrfConfigIs(routing6);
  loopTurn();
  auto readyConfig = Vyr::make<RibReady::VrfConfig>(name);
  readyConfig->initializedIs(true);
  ribReadyVrfConfigDir_->vrfConfigIs(readyConfig);
  loopTurn();
  auto readyStatus = Vyr::make<RibReady::VrfStatus>(name);
  readyStatus->grestartInitIs(true);
  ribReadyVrfStatusDir_->entityPtrIs(name, readyStatus);
  loopTurn();
  auto relay = Vyr::make<Ip::VrfNuvRelayStatusLocal>(L3::VrfName(name));
  relay->enabledIs(true);
  allVrfNuvStatusLocal_->vrfIs(relay);
  loopTurn();
}

void Router::vrfDel(int i) {
  const std::string name = vrfName(i);
  // The relay status goes first, as it was the last to arrive.
  allVrfNuvStatusLocal_->vrfDel(L3::VrfName(name));
  loopTurn();
  ribReadyVrfStatusDir_->entityPtrDel(name);
  loopTurn();
  ribReadyVrfConfigDir_->vrfConfigDel(name);
  loopTurn();
  routing6VrfConfigDir_->vrfConfigDel(name);
  loopTurn();
  routingVrfConfigDir_->vrfConfigDel(name);
  loopTurn();
  bgpVrfConfigDir_->vrfConfigDel(name);
  loopTurn();
  allVrfStatusLocal_->vrfDel(L3::VrfName(name));
  loopTurn();
  routingVrfStatusDir_->entityPtrDel(name);
  loopTurn();
}

Routing::Bgp::PeerConfigKey Router::neighborKey(int i) {
  return Routing::Bgp::PeerConfigKey(Kavel::IpAddr(firstNeighbor.value() + static_cast<uint32_t>(i)));
}

Routing::Bgp::PeerConfigKey Router::groupKey(int g) {
  return Routing::Bgp::PeerConfigKey::peerGroupKey("G" + std::to_string(g));
}

void Router::peerGroupIs(int g) {
  auto group = Vyr::make<Routing::Bgp::PeerConfig>(groupKey(g));
  group->asNumberIs(Kavel::AutonomousSystem(firstGroupAs + static_cast<uint32_t>(g)));
  group->asNumberPresentIs(true);
  group->keepaliveTimeIs(20);
  // Neither 90 nor 91, the values the hold time benchmark alternates between, so its first call is
  // already a change.
  group->holdTimeIs(60);
  group->timersPresentIs(true);
  config_->neighborConfigIs(group);
  loopTurn();
}

void Router::neighborIs(int i, int groups) {
  auto neighbor = Vyr::make<Routing::Bgp::PeerConfig>(neighborKey(i));
  // groups must be above zero and the group already added: neighbor 23 of 10 groups joins G3.
  neighbor->peerGroupAttrIs(config_->neighborConfig(groupKey(i % groups)));
  neighbor->descriptionIs("n" + std::to_string(i));
  neighbor->descriptionPresentIs(true);
  config_->neighborConfigIs(neighbor);
  loopTurn();
}

}  // namespace CorvexBench
