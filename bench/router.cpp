#include "router.h"

#include <sstream>
#include <stdexcept>

#include "model/ip.h"
#include "model/ribready.h"
#include "model/routing.h"
#include "model/routing6.h"
#include "vyr/clock.h"
#include "vyr/dir.h"

namespace CorvexBench {

namespace {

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
  if (defaultAs) boot += "set config asNumber=65000 routerId=10.0.0.1\n";
  if (wired) boot += "wire all\n";
  std::ostringstream out, err;
  if (runner_.run(boot, "<bench>", out, err) != 0) throw std::runtime_error("boot failed: " + err.str());
  config_ = mounted<Routing::Bgp::Config>("config");
}

template <class T>
Vyr::Ptr<T> Router::mounted(const char* name) const {
  Vyr::Ptr<T> e = Vyr::ptr_cast<T>(runner_.mount(name));
  if (!e) throw std::runtime_error(std::string("no mount ") + name);
  return e;
}

void Router::asIs() {
  config_->asNumberIs(defaultVrfAs);
  config_->routerIdIs(defaultVrfRouterId);
  loopTurn();
}

void Router::vrfIs(int i) {
  const std::string name = vrfName(i);
  auto routingStatus = Vyr::make<Routing::RoutingInfo>(name);
  routingStatus->routingIs(true);
  mounted<Vyr::Dir>("routingVrfStatusDir")->entityPtrIs(name, routingStatus);
  loopTurn();
  auto vrfStatus = Vyr::make<Ip::VrfStatusLocal>(L3::VrfName(name));
  vrfStatus->stateIs(Ip::vrfStateActive);
  mounted<Ip::AllVrfStatusLocal>("allVrfStatusLocal")->vrfIs(vrfStatus);
  loopTurn();
  auto bgpConfig = Vyr::make<Routing::Bgp::Config>(name);
  bgpConfig->routerIdIs(vrfRouterId);
  mounted<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir")->vrfConfigIs(bgpConfig);
  loopTurn();
  auto routing = Vyr::make<Routing::Config>(name);
  routing->routingIs(true);
  mounted<Routing::VrfConfigDir>("routingVrfConfigDir")->vrfConfigIs(routing);
  loopTurn();
  auto routing6 = Vyr::make<Routing6::Config>(name);
  routing6->routingIs(true);
  mounted<Routing6::VrfConfigDir>("routing6VrfConfigDir")->vrfConfigIs(routing6);
  loopTurn();
  auto readyConfig = Vyr::make<RibReady::VrfConfig>(name);
  readyConfig->initializedIs(true);
  mounted<RibReady::VrfConfigDir>("ribReadyVrfConfigDir")->vrfConfigIs(readyConfig);
  loopTurn();
  auto readyStatus = Vyr::make<RibReady::VrfStatus>(name);
  readyStatus->grestartInitIs(true);
  mounted<Vyr::Dir>("ribReadyVrfStatusDir")->entityPtrIs(name, readyStatus);
  loopTurn();
  auto relay = Vyr::make<Ip::VrfNuvRelayStatusLocal>(L3::VrfName(name));
  relay->enabledIs(true);
  mounted<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal")->vrfIs(relay);
  loopTurn();
}

void Router::vrfDel(int i) {
  const std::string name = vrfName(i);
  mounted<Ip::AllVrfNuvRelayStatusLocal>("allVrfNuvStatusLocal")->vrfDel(L3::VrfName(name));
  loopTurn();
  mounted<Vyr::Dir>("ribReadyVrfStatusDir")->entityPtrDel(name);
  loopTurn();
  mounted<RibReady::VrfConfigDir>("ribReadyVrfConfigDir")->vrfConfigDel(name);
  loopTurn();
  mounted<Routing6::VrfConfigDir>("routing6VrfConfigDir")->vrfConfigDel(name);
  loopTurn();
  mounted<Routing::VrfConfigDir>("routingVrfConfigDir")->vrfConfigDel(name);
  loopTurn();
  mounted<Routing::Bgp::VrfConfigDir>("bgpVrfConfigDir")->vrfConfigDel(name);
  loopTurn();
  mounted<Ip::AllVrfStatusLocal>("allVrfStatusLocal")->vrfDel(L3::VrfName(name));
  loopTurn();
  mounted<Vyr::Dir>("routingVrfStatusDir")->entityPtrDel(name);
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
  group->holdTimeIs(60);
  group->timersPresentIs(true);
  config_->neighborConfigIs(group);
  loopTurn();
}

void Router::neighborIs(int i, int groups) {
  auto neighbor = Vyr::make<Routing::Bgp::PeerConfig>(neighborKey(i));
  neighbor->peerGroupAttrIs(config_->neighborConfig(groupKey(i % groups)));
  neighbor->descriptionIs("n" + std::to_string(i));
  neighbor->descriptionPresentIs(true);
  config_->neighborConfigIs(neighbor);
  loopTurn();
}

}  // namespace CorvexBench
