// Neighbor sessions: the timers, identity and authentication of a peer, its
// session flags and remote port, and the log-neighbor-changes setting that
// every peer and dynamic peer group carries.
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"

namespace Corvex {

using Instance = BgpConfigSm;
using R = Instance::VyrNeighborConfig;

namespace {

using NeighborShape::Entry;
using NeighborShape::Operation;
using NeighborShape::Row;
using Routing::Bgp::PeerConfig;

// --- Deviations of single rows ------------------------------------------------

// The idle hold time says which of the two it sends.
void pushSecondsNoted(const Operation& o, const double& v) {
  o.trace("push config to NUV ");
  NeighborShape::pushSeconds(o, v);
}
void resetNoted(const Operation& o) {
  o.trace("resetting");
  o.reset();
}

// The local AS is two values from one source: the AS, then the flag.
void pushLocalAs(const Operation& o, const Routing::Bgp::LocalAs& v) {
  o.values().doPushU32(o.tag(), v.asNumber.value());
  o.values().doPushFlag(o.tag(Nuv::localAsFlag), v.flag);
}
void resetLocalAs(const Operation& o) {
  o.reset();
  o.values().doPushReset(o.tag(Nuv::localAsFlag));
}

void pushPassword(const Operation& o, const Routing::Bgp::BgpMd5Password& v) {
  o.values().doPushString(o.tag(), v.text());
}

// Stall values 1 and 2 each select one flag.
constexpr uint32_t stallOneValue = 1;
constexpr uint32_t stallTwoValue = 2;
void setStall(const Operation& o, const Routing::Bgp::ArtificialStall& v) {
  o.op().doSetFlag(Nuv::stallOne, v == stallOneValue, false);
  o.op().doSetFlag(Nuv::stallTwo, v == stallTwoValue, false);
}
void resetStall(const Operation& o) {
  o.values().doPushReset(Nuv::stallOne);
  o.values().doPushReset(Nuv::stallTwo);
}

void setBfdEnabledState(const Operation& o, const bool& v) {
  o.trace(v ? "Setting Bfd enabled state to 1" : "Setting Bfd enabled state to 0");
  NeighborShape::setFlag(o, v);
}

constexpr uint32_t sockFaultOnValue = 1;
void setSockFault(const Operation& o, const Routing::Bgp::SockFault& v) {
  o.op().doSetFlag(o.tag(), v == sockFaultOnValue, false);
}

// --- The rows ----------------------------------------------------------------

constexpr Row<double> kKeepaliveTime{"KeepaliveTime", Nuv::keepaliveTime, &PeerConfig::timersPresent,
                                     &PeerConfig::keepaliveTime, NeighborShape::pushSeconds};
constexpr Row<double> kHoldTime{"HoldTime", Nuv::holdTime, &PeerConfig::timersPresent, &PeerConfig::holdTime,
                                NeighborShape::pushSeconds};
constexpr Row<double> kIdleHoldTime{
    "idleholdtime",   Nuv::idleHoldTime, &PeerConfig::idleHoldTimePresent, &PeerConfig::idleHoldTime,
    pushSecondsNoted, resetNoted};
constexpr Row<Routing::Bgp::LocalAs> kLocalAs{
    "LocalAs",   Nuv::localAsNumber, &PeerConfig::localAsPresent, &PeerConfig::localAs,
    pushLocalAs, resetLocalAs};
// A secret: the entry trace shows the key only.
constexpr Row<Routing::Bgp::BgpMd5Password> kPassword{
    "Password",           Nuv::password, &PeerConfig::passwordPresent, &PeerConfig::password, pushPassword,
    NeighborShape::reset, Entry::keyOnly};
constexpr Row<Vyr::String8> kDescription{"Description", Nuv::description, &PeerConfig::descriptionPresent,
                                         &PeerConfig::description, NeighborShape::pushText};

constexpr Row<bool> kDontCapabilityNegotiate{"DontCapabilityNegotiate", Nuv::dontCapabilityNegotiate,
                                             &PeerConfig::dontCapabilityNegotiatePresent,
                                             &PeerConfig::dontCapabilityNegotiate, NeighborShape::setFlag};
// Neighbors only: no group tag.
constexpr Row<Routing::Bgp::ArtificialStall> kStall{
    "Stall",   {Nuv::stallOne, Nuv::stallOne}, &PeerConfig::stallPresent, &PeerConfig::stall, setStall,
    resetStall};
// Unset is on, not a reset.
constexpr Row<bool> kRouteToPeer{"RouteToPeer",
                                 Nuv::routeToPeer,
                                 &PeerConfig::routeToPeerPresent,
                                 &PeerConfig::routeToPeer,
                                 NeighborShape::pushFlag,
                                 NeighborShape::pushTrue};
constexpr Row<uint32_t> kRemotePort{"RemotePort", Nuv::remotePort, &PeerConfig::remotePortPresent,
                                    &PeerConfig::remotePort, NeighborShape::pushU32};
constexpr Row<bool> kBfdEnabledState{"bfd-enable", Nuv::bfdEnabledState, &PeerConfig::bfdEnabledStatePresent,
                                     &PeerConfig::bfdEnabledState, setBfdEnabledState};
// Its entry trace carries no text.
constexpr Row<Routing::Bgp::SockFault> kSockFault{
    "SockFault",          Nuv::sockFault, &PeerConfig::sockFaultPresent, &PeerConfig::sockFault, setSockFault,
    NeighborShape::reset, Entry::bare};
// Sent inverted: true for a peer that is not shut down.
constexpr Row<bool> kNeighborShutdown{"NeighborShutdown", Nuv::neighborShutdown,
                                      &PeerConfig::neighborShutdownPresent, &PeerConfig::neighborShutdown,
                                      NeighborShape::pushNegatedFlag};
constexpr Row<bool> kPassive{"Passive", Nuv::passive, &PeerConfig::passivePresent, &PeerConfig::passive,
                             NeighborShape::pushFlag};

}  // namespace

// --- Timers, identity, authentication -------------------------------------------

void R::handleKeepaliveTime() { NeighborShape::runRow(*this, kKeepaliveTime, &R::handleKeepaliveTime); }
void R::handleHoldTime() { NeighborShape::runRow(*this, kHoldTime, &R::handleHoldTime); }
void R::handleIdleHoldTime() { NeighborShape::runRow(*this, kIdleHoldTime, &R::handleIdleHoldTime); }
void R::handleLocalAs() { NeighborShape::runRow(*this, kLocalAs, &R::handleLocalAs); }
void R::handlePassword() { NeighborShape::runRow(*this, kPassword, &R::handlePassword); }
void R::handleDescription() { NeighborShape::runRow(*this, kDescription, &R::handleDescription); }

// --- Session flags and ports ------------------------------------------------------

void R::handleDontCapabilityNegotiate() {
  NeighborShape::runRow(*this, kDontCapabilityNegotiate, &R::handleDontCapabilityNegotiate);
}
void R::handleRemotePort() { NeighborShape::runRow(*this, kRemotePort, &R::handleRemotePort); }
void R::handleBfdEnabledState() { NeighborShape::runRow(*this, kBfdEnabledState, &R::handleBfdEnabledState); }
void R::handleSockFault() { NeighborShape::runRow(*this, kSockFault, &R::handleSockFault); }
void R::handleNeighborShutdown() {
  NeighborShape::runRow(*this, kNeighborShutdown, &R::handleNeighborShutdown);
}
void R::handlePassive() { NeighborShape::runRow(*this, kPassive, &R::handlePassive); }

// A static peer group passes it on to its members; no peer group gets it
// itself, a dynamic one neither.
void R::handleStall() {
  NeighborShape::entry(*this, kStall);
  NeighborShape::fanOut(*this, &R::handleStall);
  if (watched()->isPeerGroup()) return;
  NeighborShape::pushRow(*this, kStall);
}

// Its entry trace is the full signature.
void R::handleRouteToPeer() {
  CORVEX_TRACE_TEXT(
      8, __PRETTY_FUNCTION__ << " for " << key() << " route-to-peer set to " << watched()->routeToPeer());
  if (NeighborShape::membersThenGate(*this, &R::handleRouteToPeer))
    NeighborShape::pushRow(*this, kRouteToPeer);
}

// --- Log-neighbor-changes ------------------------------------------------------------

// On unless this VRF, or when it leaves it open the default VRF, turns it off.
bool Instance::logNeighborChangesEnabled() const {
  return vrfSwitch(&Routing::Bgp::Config::logNeighborChanges, true);
}

bool Instance::vrfSwitch(Ip::TristateBool (Routing::Bgp::Config::*attr)() const, bool unset) const {
  return NeighborShape::switchRule(config(), *this, attr, unset);
}

void Instance::handleLogNeighborChanges() {
  if (!realConfig()) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const bool enabled = logNeighborChangesEnabled();
  auto pushGroup = [&](const Vyr::String8& name) {
    Vyr::Ptr<Rib::NuvOp> op =
        Rib::NuvOp::NuvOpIs("PeerGroup", peerNuvPath(Routing::Bgp::PeerConfigKey::peerGroupKey(name)));
    op->doSetFlag(Nuv::PeerGroup::logNeighborChanges, enabled, false);
    op->doExecute();
  };
  for (const Routing::Bgp::PeerConfigKey& key : peerConfig_.keys()) {
    Vyr::Ptr<Rib::NuvOp> op;
    switch (key.kind()) {
      case Routing::Bgp::peerIpv4:
      case Routing::Bgp::peerIpv6:
        op = Rib::NuvOp::NuvOpIs("Peer", peerNuvPath(key));
        op->doSetFlag(Nuv::Peer::logNeighborChanges, enabled, false);
        break;
      case Routing::Bgp::peerGroup: {
        // Only a dynamic peer group is a daemon object.
        const Vyr::Ptr<VyrListenRange> range = vyrListenRange(key.name());
        if (range && range->watched()) pushGroup(key.name());
        break;
      }
      default:
        break;
    }
    if (op) op->doExecute();
  }
  // A dynamic peer group that the default VRF does not define is in the
  // daemon all the same: it follows the setting too.
  for (const Vyr::String8& name : NeighborShape::undefinedDynamicGroups(*this)) pushGroup(name);
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
