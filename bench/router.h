// The router a benchmark brings up: the plug-in's root made through the type
// registry with every state entity mounted and wired, exactly as corvex-host's
// `boot` and `wire all` make it, and the configuration a benchmark adds. The
// additions use the models' own setters the way the host's `add` does (a
// member filled in before it goes in, one notification), each followed by a
// turn of the event loop; they skip the host's text parsing and its change
// lines, so what a benchmark times is the framework, the models and the
// plug-in.
#pragma once

#include <string>

#include "model/ip.h"
#include "model/ribready.h"
#include "model/routing.h"
#include "model/routing6.h"
#include "model/routing_bgp.h"
#include "runner.h"
#include "vyr/dir.h"

namespace CorvexBench {

// A turn of the event loop, as the host takes after every command: posted
// work and wake-ups already due.
void loopTurn();

class Router {
 public:
  // `defaultAs`: the default VRF has AS 65000 and a router id from the start;
  // without it the default VRF's instance waits for asIs(). Without `wired`
  // the root gets none of the state: the entities are the models alone, which
  // no observer of the plug-in is told about.
  explicit Router(bool defaultAs, bool wired = true);

  // The default VRF's AS and router id.
  void asIs();

  // VRF "vrfI": routing status, VRF status, BGP configuration (a router id,
  // the default VRF's AS), IPv4 and IPv6 routing configuration, readiness
  // configuration and status, and last its daemon relay status, which makes
  // it qualify and builds its instance. vrfDel removes the eight again, in
  // the reverse order.
  void vrfIs(int i);
  void vrfDel(int i);

  // Peer group "G<g>" of the default VRF: a remote AS and timers.
  void peerGroupIs(int g);
  // Neighbor i of the default VRF (an IPv4 address from i): a member of
  // peer group "G<i % groups>" with a description of its own.
  void neighborIs(int i, int groups);
  static Routing::Bgp::PeerConfigKey neighborKey(int i);
  static Routing::Bgp::PeerConfigKey groupKey(int g);

  Routing::Bgp::Config& config() const { return *config_; }

 private:
  template <class T>
  Vyr::Ptr<T> mounted(const char* name) const;

  CorvexHost::Runner runner_;
  Vyr::Ptr<Routing::Bgp::Config> config_;
  // The mounts that a VRF's entities go into.
  Vyr::Ptr<Vyr::Dir> routingVrfStatusDir_;
  Vyr::Ptr<Ip::AllVrfStatusLocal> allVrfStatusLocal_;
  Vyr::Ptr<Routing::Bgp::VrfConfigDir> bgpVrfConfigDir_;
  Vyr::Ptr<Routing::VrfConfigDir> routingVrfConfigDir_;
  Vyr::Ptr<Routing6::VrfConfigDir> routing6VrfConfigDir_;
  Vyr::Ptr<RibReady::VrfConfigDir> ribReadyVrfConfigDir_;
  Vyr::Ptr<Vyr::Dir> ribReadyVrfStatusDir_;
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal_;
};

}  // namespace CorvexBench
