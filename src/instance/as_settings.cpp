// AS-number notation, allow-as, confederation id and confederation peers of a
// running daemon instance.
#include "instance/as_settings.h"

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "instance/bring_up.h"

namespace Corvex {

// Being listed is not enough: a false entry, an unset id or a match with the own AS each give
// false. With id 100, own AS 65001, and 65001 and 65002 both listed with true, only 65002 gives
// true.
bool confedPeerSet(const Routing::Bgp::Config& config, Kavel::AutonomousSystem peer,
                   Kavel::AutonomousSystem asNumber) {
  return config.confedPeerContains(peer) && config.confedPeer(peer) && config.confedId().value() != 0 &&
         peer != asNumber;
}

void BgpConfigSm::handleAsnConfig() {
  if (!realConfig()) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const Vyr::Ptr<const Routing::AsnConfig> notation = asnConfig();
  if (!notation) {
    CORVEX_TRACE(1, this, "no AS notation setting for VRF " << vrfName_);
    return;
  }
  const uint32_t asnNotation = static_cast<uint32_t>(notation->asnNotation());
  // The text opens with the signature, which is the case withSignature in trace.cpp looks for.
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " switching to " << asnNotation);

  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("AsnConfig", instancePath());
  op->doSetU32(Nuv::AsnConfig::notation, asnNotation, Nuv::AsnConfig::defaultNotation);
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// Writes the AS number together with allow-as in one operation; the number is the instance's
// asNumber_, not a value read from the real configuration. The constructor's first run finds no
// real configuration yet and returns, which is why the sequence lists it again after
// handleAsNumber.
void BgpConfigSm::handleAllowAs() {
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " allowAs " << unsigned{real->allowAs()});

  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("AllowAs", asNuvPath());
  op->doSetU32(Nuv::AsSettings::asNumber, asNumber_.value(), 0);
  op->doSetU32(Nuv::AsSettings::allowAs, real->allowAs(), 0);
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

void BgpConfigSm::handleConfedId() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;  // only reached while the instance runs

  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("ConfedAs", asNuvPath());
  op->doSetU32(Nuv::AsSettings::confedId, real->confedId().value(), 0);
  op->doExecute();
  Rib::NuvCommit::doCommit();

  // The peers depend on the id through confedPeerSet, so each is decided again: when the id goes
  // from 100 to 0, every listed peer is deleted in the daemon.
  handleConfedPeer();
}

void BgpConfigSm::handleConfedPeer() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;  // only reached while the instance runs
  // Walks the listed keys, including those with false, which are sent as deletions. A peer already
  // gone from the collection is not visited here; its removal needs the overload that takes the
  // AS.
  for (const Kavel::AutonomousSystem& as : real->confedPeerColl().keys()) handleConfedPeer(as);
}

void BgpConfigSm::handleConfedPeer(Kavel::AutonomousSystem as) {
  const Vyr::Ptr<const Routing::Bgp::Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "as " << as);
  // A peer no longer listed fails confedPeerSet and so becomes a reset, which lets one call serve
  // both addition and removal.
  handleConfedPeerOne(as, !confedPeerSet(*real, as, asNumber_));
}

void BgpConfigSm::handleConfedPeerOne(Kavel::AutonomousSystem as, bool reset) {
  CORVEX_TRACE(8, this, as << " reset: " << (reset ? 1 : 0));
  // Takes a new path from nuvPath() because a key is pushed onto it; the shared instancePath()
  // must not be extended.
  Vyr::Ptr<Rib::NuvTagArray> path = nuvPath();
  path->doPushU32(Nuv::Path::confedPeer, as.value());
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("confed-as-number", path);
  if (reset) {
    op->deletionIs(true);
  } else {
    op->doSetU32(Nuv::ConfedAsNumber::as, as.value(), 0);
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
