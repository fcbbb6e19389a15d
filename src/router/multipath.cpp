// Multipath limits: maximum paths, maximum ECMP paths, the UCMP settings and
// the UCMP link-bandwidth and FEC-threshold values. The path counts are
// bounded by the forwarding hardware's limits, whose changes re-run the
// bounded pushes. With no ECMP in the hardware neither maximum ECMP nor UCMP
// is sent, with no UCMP no UCMP; what was sent before stays in the daemon.
#include "router/multipath.h"

#include <cstdio>
#include <string>

#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "router/router_pattern.h"

namespace Corvex {

using Instance = BgpConfigSm;

namespace {

using RouterPattern::Config;
using RouterPattern::Row;

namespace Tag = Nuv::Router;
constexpr uint32_t unset = Nuv::unsetU32;

// A mode that is sent as mode 0 with this VRF's path count and deviation
// as they stand.
constexpr Routing::Bgp::UcmpMode ucmpModeUnbounded = static_cast<Routing::Bgp::UcmpMode>(255);
// The deviation sent with a mode when none is configured.
constexpr float defaultUcmpDeviation = 5.0F;

// The two that take the router-level handler pattern as they are.
// clang-format off
constexpr Row<uint32_t> kUcmpLinkbwDelay{"UcmpLinkbwDelay", Tag::ucmpLinkbwDelay, RouterPattern::Element::u32,
    &Config::ucmpLinkbwDelay, RouterPattern::count,
    0, 0, RouterPattern::forVrfMessage};
constexpr Row<Ip::TristateBool> kUcmpLinkbwWeighted{"UcmpLinkbwWeighted", Tag::ucmpLinkbwWeighted,
    RouterPattern::Element::flag,
    &Config::ucmpLinkbwWeighted, RouterPattern::triState,
    RouterPattern::off, false, RouterPattern::forVrfMessage};
// clang-format on

// The default VRF's value, `unsetValue` without its configuration.
template <class V>
V inheritedValue(const Config* inherited, V (Config::*value)() const, V unsetValue) {
  return inherited ? (inherited->*value)() : unsetValue;
}

// The UCMP path count bounded by the path counts: this VRF's maximum paths,
// else the default VRF's (then with the default VRF's maximum ECMP, whatever
// this VRF's is); an unset maximum ECMP is taken from the default VRF.
uint32_t boundedByPathCounts(uint32_t ucmp, uint32_t paths, uint32_t ecmp, uint32_t hardwareEcmp,
                             const Config* inherited) {
  if (paths == unset) {
    paths = inheritedValue(inherited, &Config::maxPaths, unset);
    if (paths == unset) return ucmp;
    ecmp = inheritedValue(inherited, &Config::maxEcmp, unset);
  } else if (ecmp == unset) {
    ecmp = inheritedValue(inherited, &Config::maxEcmp, unset);
  }
  if (ecmp == unset) return ucmp < paths || ucmp > hardwareEcmp ? hardwareEcmp : ucmp;
  return bgpComputeMaxUcmp(hardwareEcmp, paths, ecmp, ucmp);
}

// "%f": six decimals.
std::string deviationText(float deviation) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(deviation));
  return text;
}

void setThreshold(Instance& sm, const char* operation, uint32_t tag, uint32_t (Config::*value)() const,
                  const char* label, const RouterPattern::Site& site) {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(sm);
  if (!real) return;
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(sm, operation);
  const uint32_t threshold = ((*real).*value)();
  if (traceHandle().enabled(8))
    RouterPattern::traceSignature(8, RouterPattern::forVrf(sm) + label + std::to_string(threshold), site);
  op->doSetU32(tag, threshold, unset);
  RouterPattern::executeAndCommit(*op);
}

}  // namespace

uint32_t bgpComputeMaxUcmp(uint32_t hardware, uint32_t lower, uint32_t upper, uint32_t requested) {
  if (hardware != 0 && upper > hardware && (requested > hardware || requested < lower)) return hardware;
  if (requested > upper || requested < lower) return upper;
  return requested;
}

// With this VRF's maximum paths and no maximum ECMP of its own, the hardware
// ECMP limit goes as maximum ECMP too.
void Instance::handleMaxPaths() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  const Vyr::Ptr<Rib::NuvOp> pathsOp = RouterPattern::open(*this, "BgpMaxPaths");
  const Vyr::Ptr<Rib::NuvOp> ecmpOp = RouterPattern::open(*this, "BgpMaxEcmp");
  uint32_t paths = real->maxPaths();
  uint32_t ecmp = 0;
  if (paths != unset) {
    if (real->maxEcmp() == unset) ecmp = RouterPattern::hardwareMaxEcmp(*this);
  } else {
    const Vyr::Ptr<const Config> inherited = RouterPattern::inheritedConfig(*this);
    paths = inheritedValue(inherited.ptr(), &Config::maxPaths, unset);
    if (paths == unset) paths = Nuv::RouterDefault::maxPaths;
  }
  pathsOp->doSetU32(Tag::maxPaths, paths, 0);
  pathsOp->doExecute();
  if (ecmp != 0) {
    ecmpOp->doSetU32(Tag::maxEcmp, ecmp, 0);
    ecmpOp->doExecute();
  }
  Rib::NuvCommit::doCommit();
}

// A value above the hardware limit is not cut to it: the next source counts.
void Instance::handleMaxEcmp() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "BgpMaxEcmp");
  const uint32_t hardwareEcmp = RouterPattern::hardwareMaxEcmp(*this);
  if (hardwareEcmp == 0) return;
  const auto counts = [hardwareEcmp](uint32_t v) { return v != 0 && v != unset && v <= hardwareEcmp; };
  uint32_t value = hardwareEcmp;
  if (counts(real->maxEcmp())) {
    value = real->maxEcmp();
  } else {
    const Vyr::Ptr<const Config> inherited = RouterPattern::inheritedConfig(*this);
    if (const uint32_t theirs = inheritedValue(inherited.ptr(), &Config::maxEcmp, unset); counts(theirs))
      value = theirs;
  }
  op->doSetU32(Tag::maxEcmp, value, 0);
  RouterPattern::executeAndCommit(*op);
}

void Instance::handleMaxUcmp() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  const uint32_t hardwareEcmp = RouterPattern::hardwareMaxEcmp(*this);
  const uint32_t hardwareUcmp = RouterPattern::hardwareMaxUcmp(*this);
  if (hardwareUcmp == 0 || hardwareEcmp == 0) return;

  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "BgpMaxUcmp");
  const Vyr::Ptr<const Config> inheritedConfig = RouterPattern::inheritedConfig(*this);
  const Config* inherited = inheritedConfig.ptr();
  const Routing::Bgp::UcmpMode ownMode = real->ucmpMode();
  uint32_t ucmp = real->maxUcmp();
  float deviation = static_cast<float>(real->ucmpDeviation());

  uint32_t mode = Routing::Bgp::ucmpModeUnset;
  bool bounded = true;
  if (ownMode == ucmpModeUnbounded) {
    bounded = false;
  } else if (ownMode != Routing::Bgp::ucmpModeUnset) {
    mode = ownMode;
    if (ucmp > hardwareUcmp) ucmp = hardwareUcmp;
    if (deviation == 0) deviation = defaultUcmpDeviation;
  } else if (const Routing::Bgp::UcmpMode inheritedMode =
                 inheritedValue(inherited, &Config::ucmpMode, Routing::Bgp::ucmpModeUnset);
             inheritedMode != Routing::Bgp::ucmpModeUnset) {
    mode = inheritedMode;
    if (ucmp != 0) {
      ucmp = inheritedValue(inherited, &Config::maxUcmp, unset);
      if (ucmp == 0 || ucmp > hardwareUcmp) ucmp = hardwareUcmp;
      // The inherited deviation goes as a whole number, truncated toward zero
      // (and held to 0 .. 2^32-1, as a timer is).
      const uint32_t whole = wholeSeconds(inheritedValue(inherited, &Config::ucmpDeviation, 0.0));
      deviation = whole == 0 ? defaultUcmpDeviation : static_cast<float>(whole);
    }
  } else {
    ucmp = 0;
    bounded = false;
  }
  if (bounded) ucmp = boundedByPathCounts(ucmp, real->maxPaths(), real->maxEcmp(), hardwareEcmp, inherited);

  op->doSetU32(Tag::ucmpMode, mode, 0);
  op->doSetU32(Tag::maxUcmp, ucmp, 0);
  op->value()->doPushString(Tag::ucmpDeviation, deviationText(deviation));
  RouterPattern::executeAndCommit(*op);
}

// A drop of the hardware ECMP limit to 0 sends nothing.
void Instance::handleHwMaxEcmp() {
  if (!RouterPattern::guard(*this)) return;
  RouterPattern::entry(*this);
  if (RouterPattern::hardwareMaxEcmp(*this) == 0) return;
  handleMaxEcmp();
  handleMaxUcmp();
}

// Its trace comes before the guard. A drop of the hardware UCMP limit to 0
// sends nothing.
void Instance::handleHwMaxUcmp() {
  RouterPattern::entry(*this);
  if (!RouterPattern::guard(*this)) return;
  if (RouterPattern::hardwareMaxUcmp(*this) == 0) return;
  handleMaxUcmp();
}

void Instance::handleUcmpLinkbwDelay() { RouterPattern::run(*this, kUcmpLinkbwDelay); }
void Instance::handleUcmpLinkbwWeighted() { RouterPattern::run(*this, kUcmpLinkbwWeighted); }

// This VRF's value alone, every value as it stands; the trace follows the
// operation's open.
void Instance::handleUcmpTriggerFecThreshold() {
  setThreshold(*this, "UcmpTriggerFecThreshold", Tag::ucmpTriggerFecThreshold,
               &Config::ucmpTriggerFecThreshold, " trig threshold ", RouterPattern::Site::current());
}

void Instance::handleUcmpClearFecThreshold() {
  setThreshold(*this, "UcmpClearFecThreshold", Tag::ucmpClearFecThreshold, &Config::ucmpClearFecThreshold,
               " clear threshold ", RouterPattern::Site::current());
}

}  // namespace Corvex
