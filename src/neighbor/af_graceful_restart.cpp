// Graceful restart per address family with the instance's count of peers
// that use it, helper mode, and their router-level handlers.
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "router/router_pattern.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;
using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;

namespace {

using NeighborShape::SettingForm;

// The setting's form for each family.
constexpr SettingForm kIPv4{&PeerConfig::gracefulRestartAfV4, &PeerConfig::gracefulRestartAfV4Present,
                            &Config::gracefulRestartAfV4};
constexpr SettingForm kIPv6{&PeerConfig::gracefulRestartAfV6, &PeerConfig::gracefulRestartAfV6Present,
                            &Config::gracefulRestartAfV6};

// The general setting beside both families; off when nothing is set.
constexpr SettingForm kGeneral{&PeerConfig::gracefulRestart, &PeerConfig::gracefulRestartPresent,
                               &Config::gracefulRestart};

bool familyValue(const R& r, const SettingForm& f, const Vyr::Ptr<const PeerConfig>& general,
                 const Vyr::Ptr<const PeerConfig>& perFamily) {
  return NeighborShape::perFamilyOrGeneral(r, perFamily, f, general, kGeneral, false);
}

}  // namespace

// Two operations and one commit; a peer that turns graceful restart on for
// a first family, or off for its last, changes the instance's count, which
// pushes and commits the router-level flag at once.
void R::handleGracefulRestart() {
  CORVEX_TRACE(8, this, "for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleGracefulRestart)) return;
  Instance& sm = *owner();
  const Vyr::Ptr<const PeerConfig> general = NeighborShape::source(*this, kGeneral.present);
  const Vyr::Ptr<const PeerConfig> v4Source = NeighborShape::source(*this, kIPv4.present);
  const bool v4 = familyValue(*this, kIPv4, general, v4Source);
  const Vyr::Ptr<const PeerConfig> v6Source = NeighborShape::source(*this, kIPv6.present);
  const bool v6 = familyValue(*this, kIPv6, general, v6Source);

  const NeighborShape::Operation v4Op(*this, "gracefulRestartAfV4", Nuv::gracefulRestartAfV4);
  v4Op.values().doPushFlag(v4Op.tag(), v4);
  v4Op.execute();
  const NeighborShape::Operation v6Op(*this, "gracefulRestartAfV6", Nuv::gracefulRestartAfV6);
  v6Op.values().doPushFlag(v6Op.tag(), v6);
  v6Op.execute();
  CORVEX_TRACE(8, this, "Graceful Restart ipv4 unicast capability " << v4);
  CORVEX_TRACE(8, this, "Graceful Restart ipv6 unicast capability " << v6);

  if (!gracefulRestartConfigured() && (v4 || v6)) {
    gracefulRestartConfiguredIs(true);
    sm.numGrPeersCfgedIs(sm.numGrPeersCfged() + 1);
  } else if (gracefulRestartConfigured() && !v4 && !v6) {
    gracefulRestartConfiguredIs(false);
    // Never below 0: a reactor counted by an instance that has since been
    // reset cannot take the count under.
    if (sm.numGrPeersCfged() > 0) sm.numGrPeersCfgedIs(sm.numGrPeersCfged() - 1);
  }
  Rib::NuvCommit::doCommit();
}

// The neighbor, its group, else the VRFs' switch, on when nothing is set.
void R::handleGrHelper() {
  CORVEX_TRACE(8, this, "for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleGrHelper)) return;
  const NeighborShape::Operation o(*this, "grHelper", Nuv::grHelper);
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(*this, &PeerConfig::grHelperPresent);
  o.values().doPushFlag(
      o.tag(), from ? from->grHelper() : NeighborShape::onByDefaultRunning(*owner(), &Config::grHelper));
  o.executeAndCommit();
}

// The router-level flag follows the peer count (numGrPeersCfgedIs); a
// changed setting only re-decides every peer.
void Instance::handleGlobalGracefulRestart() {
  if (!RouterPattern::guard(*this)) return;
  RouterPattern::entry(*this);
  NeighborShape::runOnPeers(*this, &R::handleGracefulRestart);
}

namespace {

constexpr RouterPattern::Row<Ip::TristateBool> kGlobalGrHelper{"GlobalGrHelper",
                                                               Nuv::AddressFamily::globalGrHelper,
                                                               RouterPattern::Element::flag,
                                                               &Config::grHelper,
                                                               RouterPattern::triState,
                                                               RouterPattern::on,
                                                               RouterPattern::on,
                                                               RouterPattern::forVrfMessage};

}  // namespace

// A configured neighbor without a peer gets its remote-AS gate run instead:
// should it now have a remote AS, the new peer is built with every setting.
void Instance::handleGlobalGrHelper() {
  if (!RouterPattern::guard(*this)) return;
  RouterPattern::run(*this, kGlobalGrHelper);
  NeighborShape::forEachConfiguredNeighbor(
      *this, [this](const Routing::Bgp::PeerConfigKey& key, const Vyr::Ptr<VyrNeighborConfig>& reactor) {
        if (reactor) {
          reactor->handleGrHelper();
        } else if (const Vyr::Ptr<VyrNeighborAsConfig> gate = vyrNeighborAsConfig(key)) {
          gate->handleAsNumber();
        }
      });
}

}  // namespace Corvex
