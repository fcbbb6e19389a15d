// Address families: IPv4 and IPv6 unicast activation with the three
// router-level defaults behind it, labeled unicast, and the IPv6 next hop of
// IPv4 routes with its router-level switch.
#include <cassert>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/af_rules.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "router/router_pattern.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;
using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;

namespace {

constexpr uint32_t activationOn = Ip::tristateTrue;

// An activation attribute counts only when it is not 0; 2 activates.
template <class V>
bool activationSet(const Vyr::Ptr<const PeerConfig>& from, V (PeerConfig::*value)() const) {
  return from && ((*from).*value)() != Ip::tristateUnset;
}

// A router-level switch that peers' decisions follow: pushed, then `handler`
// run on every peer again. `site` is the router-level handler's.
template <class V>
void pushThenRerun(Instance& sm, const RouterPattern::Row<V>& row, R::NeighborHandler handler,
                   const NeighborShape::Site& site = NeighborShape::Site::current()) {
  if (!sm.realConfig()) return;
  RouterPattern::run(sm, row, site);
  NeighborShape::runOnPeers(sm, handler);
}

// The same for a default that a dynamic peer group's object takes at its
// creation: a group without a peer (its range came before it, or its
// definition went) follows the switch as well.
void pushThenRerunWithGroups(Instance& sm, const RouterPattern::Row<Ip::TristateBool>& row,
                             R::NeighborHandler handler,
                             const NeighborShape::Site& site = NeighborShape::Site::current()) {
  if (!sm.realConfig()) return;
  RouterPattern::run(sm, row, site);
  NeighborShape::runOnPeersAndUndefinedGroups(sm, handler, row.value);
}

}  // namespace

namespace NeighborShape {

bool activeV4Uni(const Reactor& r) {
  if (const Vyr::Ptr<const PeerConfig> from = quietSource(r, &PeerConfig::afV4UniPresent);
      activationSet(from, &PeerConfig::afV4Uni))
    return from->afV4Uni() == activationOn;
  const BgpConfigSm& sm = *r.owner();
  switch (r.key().kind()) {
    case Routing::Bgp::peerIpv4:
      return onByDefault(sm, &Routing::Bgp::Config::defaultV4Uni);
    case Routing::Bgp::peerIpv6:
      return offByDefault(sm, &Routing::Bgp::Config::defaultV4UniOverV6);
    default:
      return onByDefault(sm, &Routing::Bgp::Config::defaultV4Uni) ||
             offByDefault(sm, &Routing::Bgp::Config::defaultV4UniOverV6);
  }
}

bool activeV6Uni(const Reactor& r) {
  if (const Vyr::Ptr<const PeerConfig> from = quietSource(r, &PeerConfig::afV6UniPresent);
      activationSet(from, &PeerConfig::afV6Uni))
    return from->afV6Uni() == activationOn;
  return offByDefault(*r.owner(), &Routing::Bgp::Config::defaultV6Uni);
}

bool activeV4UniLab(const Reactor& r) {
  const Vyr::Ptr<const PeerConfig> from = quietSource(r, &PeerConfig::afV4UniLabPresent);
  return from && from->afV4UniLab() == activationOn;
}

}  // namespace NeighborShape

// --- Unicast activation ----------------------------------------------------------

// Without a value of the neighbor or its group the default goes by the key:
// IPv4 neighbors are on, IPv6 neighbors off, unless the VRFs say otherwise. A
// dynamic peer group carries both defaults, one for members reached over
// IPv6 (121, first) and one for those reached over IPv4.
void R::handleAfV4Uni() {
  CORVEX_TRACE(8, this, "for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleAfV4Uni)) return;
  const NeighborShape::Operation o(*this, "afV4Uni", Nuv::afV4Uni);
  const Routing::Bgp::PeerConfigKey k = key();
  const BgpConfigSm& sm = *owner();
  if (const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(*this, &PeerConfig::afV4UniPresent);
      activationSet(from, &PeerConfig::afV4Uni)) {
    const bool active = from->afV4Uni() == activationOn;
    CORVEX_TRACE(5, this, "afV4Uni is " << active << " for " << k);
    o.values().doPushFlag(o.tag(), active);
    if (k.kind() == Routing::Bgp::peerGroup) o.values().doPushFlag(Nuv::afV4UniOverV6, active);
    o.executeAndCommit();
    return;
  }
  bool active = false;
  if (k.kind() == Routing::Bgp::peerIpv4) {
    active = NeighborShape::onByDefault(sm, &Config::defaultV4Uni);
  } else if (k.kind() == Routing::Bgp::peerGroup) {
    const bool overV6 = NeighborShape::offByDefault(sm, &Config::defaultV4UniOverV6);
    CORVEX_TRACE_TEXT(5, __PRETTY_FUNCTION__ << " af4Uni is " << overV6 << " for " << k << "ipv6 peers");
    o.values().doPushFlag(Nuv::afV4UniOverV6, overV6);
    active = NeighborShape::onByDefault(sm, &Config::defaultV4Uni);
  } else {
    // Ours: the peer set admits no other kind of key (see nuvPath).
    assert(k.kind() == Routing::Bgp::peerIpv6 && "key().type() == Routing::Bgp::peerIpv6()");
    active = NeighborShape::offByDefault(sm, &Config::defaultV4UniOverV6);
  }
  CORVEX_TRACE(5, this, "af4Uni is " << active << " for " << k);
  o.values().doPushFlag(o.tag(), active);
  o.executeAndCommit();
}

void R::handleAfV6Uni() {
  CORVEX_TRACE(8, this, "for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleAfV6Uni)) return;
  const NeighborShape::Operation o(*this, "afV6Uni", Nuv::afV6Uni);
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(*this, &PeerConfig::afV6UniPresent);
  const bool active = activationSet(from, &PeerConfig::afV6Uni)
                          ? from->afV6Uni() == activationOn
                          : NeighborShape::offByDefault(*owner(), &Config::defaultV6Uni);
  o.values().doPushFlag(o.tag(), active);
  o.executeAndCommit();
}

namespace {

// "DefaultIPv4Unicast" is on unless set off; "DefaultIPv4UnicastOverIpv6"
// is off unless set on, and still goes with the default argument true.
constexpr RouterPattern::Row<Ip::TristateBool> kDefaultIPv4Uni{
    "DefaultIPv4Unicast",
    Nuv::AddressFamily::defaultIPv4Unicast,
    RouterPattern::Element::flag,
    &Config::defaultV4Uni,
    RouterPattern::triState,
    RouterPattern::on,
    RouterPattern::on,
    RouterPattern::suffixed(" Default IPv4 Unicast")};
constexpr RouterPattern::Row<Ip::TristateBool> kDefaultIPv4UniOverIPv6{
    "DefaultIPv4UnicastOverIpv6",
    Nuv::AddressFamily::defaultIPv4UnicastOverIpv6,
    RouterPattern::Element::flag,
    &Config::defaultV4UniOverV6,
    RouterPattern::triState,
    RouterPattern::off,
    RouterPattern::on,
    RouterPattern::suffixed(" Default IPv4 Unicast Over IPv6")};
constexpr RouterPattern::Row<Ip::TristateBool> kDefaultIPv6Uni{
    "DefaultIPv6Unicast",         Nuv::AddressFamily::defaultIPv6Unicast,
    RouterPattern::Element::flag, &Config::defaultV6Uni,
    RouterPattern::triState,      RouterPattern::off,
    RouterPattern::off,           RouterPattern::suffixed(" Default IPv6 Unicast")};

}  // namespace

// Each pushes its switch, then decides every peer's activation again.
void Instance::handleDefaultIPv4Uni() { pushThenRerunWithGroups(*this, kDefaultIPv4Uni, &R::handleAfV4Uni); }

void Instance::handleDefaultIPv4UniOverIPv6() {
  pushThenRerun(*this, kDefaultIPv4UniOverIPv6, &R::handleAfV4Uni);
}

void Instance::handleDefaultIPv6Uni() { pushThenRerunWithGroups(*this, kDefaultIPv6Uni, &R::handleAfV6Uni); }

// --- Labeled unicast -------------------------------------------------------------

// Only 2 activates; unset is off, never a reset.
void R::handleAfV4UniLab() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleAfV4UniLab)) return;
  const NeighborShape::Operation o(*this, "afV4UniLab", Nuv::afV4UniLab);
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(*this, &PeerConfig::afV4UniLabPresent);
  o.values().doPushFlag(o.tag(), from && from->afV4UniLab() == activationOn);
  o.executeAndCommit();
}

// Sent in the IPv6 unicast operation under tags of its own. An IPv4 neighbor
// needs a local IPv6 address besides; the two values may come from different
// sources.
void R::handleAfV6UniLab() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleAfV6UniLab)) return;
  const NeighborShape::Operation o(*this, "afV6Uni", Nuv::afV6UniLab);
  const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(*this, &PeerConfig::afV6UniLabPresent);
  const Vyr::Ptr<const PeerConfig> address = NeighborShape::source(*this, &PeerConfig::localIp6AddrPresent);
  bool active = from && from->afV6UniLab() == activationOn;
  if (key().kind() == Routing::Bgp::peerIpv4)
    active = active && address && address->localIp6AddrPresent() && !address->localIp6Addr().isZero();
  o.values().doPushFlag(o.tag(), active);
  o.executeAndCommit();
}

// --- IPv6 next hop of IPv4 routes ------------------------------------------------

// The neighbor's own value, else the group it names itself, else the group
// of its remote-AS gate, else this VRF's router-level number (0 while the
// instance runs without one): never a reset.
void R::handleV6NextHop() {
  const PeerConfig& own = *watched();
  CORVEX_TRACE_TEXT(
      8, __PRETTY_FUNCTION__ << " for " << key() << " to " << static_cast<uint32_t>(own.v6NextHopAfV4Uni()));
  if (!NeighborShape::membersThenGate(*this, &R::handleV6NextHop)) return;
  const NeighborShape::Operation o(*this, "V6NextHopAfV4", Nuv::v6NextHopAfV4);
  const Vyr::Ptr<const PeerConfig> gateSource =
      NeighborShape::source(*this, &PeerConfig::v6NextHopAfV4UniPresent);
  const Vyr::Ptr<const PeerConfig> named = own.peerGroupAttr();
  Routing::Bgp::ExtendedNextHopCapability value{};
  if (own.v6NextHopAfV4UniPresent()) {
    value = own.v6NextHopAfV4Uni();
  } else if (named && named->v6NextHopAfV4UniPresent()) {
    value = named->v6NextHopAfV4Uni();
  } else if (gateSource) {
    value = gateSource->v6NextHopAfV4Uni();
  } else if (const Vyr::Ptr<const Config> real = owner()->realConfig()) {
    value = real->v6NextHopAfV4Uni();
  }
  o.values().doPushU32(o.tag(), value);
  o.executeAndCommit();
}

namespace {

// On whenever this VRF's number is not 0; the default VRF is not consulted.
constexpr RouterPattern::Row<Routing::Bgp::ExtendedNextHopCapability> kV6NextHop{
    "V6NextHop",
    Nuv::AddressFamily::v6NextHop,
    RouterPattern::Element::flag,
    &Config::v6NextHopAfV4Uni,
    RouterPattern::own<Routing::Bgp::ExtendedNextHopCapability>,
    RouterPattern::none,
    RouterPattern::off,
    RouterPattern::forVrfMessage};

}  // namespace

void Instance::handleV6NextHop() { pushThenRerun(*this, kV6NextHop, &R::handleV6NextHop); }

}  // namespace Corvex
