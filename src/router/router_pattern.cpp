/*
 * Opens, fills and commits the daemon operation of a row, and holds the rules that choose the
 * value to send. run() drives it: open() makes the operation, inheritedConfig() supplies the
 * default VRF's configuration or null, a pick function turns the configurations into one number,
 * and setAndCommit() sends it. No state is kept here between calls.
 */
#include "router/router_pattern.h"

#include <cmath>
#include <utility>

namespace Corvex::RouterPattern {

std::string forVrf(const BgpConfigSm& sm) { return "for VRF " + sm.vrfName().name(); }

void entry(const BgpConfigSm& sm, const std::string& suffix, const Site& site) {
  // Tested before the text is joined, so a disabled level costs no string work here; a caller's
  // `suffix` is already built by then.
  if (!traceHandle().enabled(8)) return;
  trace(8, sm, forVrf(sm) + suffix, site);
}

void trace(int level, const BgpConfigSm& sm, const std::string& text, const Site& site) {
  ::Corvex::tracePrefixed(level, static_cast<const void*>(&sm), text, site);
}

void traceText(int level, const std::string& text, const Site& site) {
  ::Corvex::traceText(level, text, site);
}

void traceSignature(int level, const std::string& text, const Site& site) {
  if (!traceHandle().enabled(level)) return;
  traceText(level, site.function_name() + text, site);
}

Vyr::Ptr<Rib::NuvOp> open(const BgpConfigSm& sm, Vyr::Name name) {
  return Rib::NuvOp::NuvOpIs(std::move(name), sm.instancePath());
}

// The explicit Vyr::Name selects the overload above; passing `name` as it is would call this one
// again without end.
Vyr::Ptr<Rib::NuvOp> open(const BgpConfigSm& sm, const char* name) { return open(sm, Vyr::Name(name)); }

void executeAndCommit(Rib::NuvOp& op) {
  // The commit takes no operation, so this one must be executed before it.
  // handleRedistributeConfig() executes its first operation itself and passes the second here,
  // which puts both under one commit.
  op.doExecute();
  Rib::NuvCommit::doCommit();
}

void setAndCommit(Rib::NuvOp& op, Element element, uint32_t tag, uint32_t value, uint32_t defaultArgument) {
  if (element == Element::flag) {
    // A flag keeps only zero or nonzero: a value of 2 is sent as true.
    op.doSetFlag(tag, value != 0, defaultArgument != 0);
  } else {
    op.doSetU32(tag, value, defaultArgument);
  }
  executeAndCommit(op);
}

Vyr::Ptr<const Config> inheritedConfig(const BgpConfigSm& sm, const Site& site) {
  Vyr::Ptr<const Config> inherited = sm.defaultVrfConfig();
  if (!inherited) trace(1, sm, "no default VRF configuration: its values read as unset", site);
  return inherited;
}

uint32_t hardwareMaxEcmp(const BgpConfigSm& sm) {
  const Vyr::Ptr<const Routing::Hardware::Status> hw = sm.routingHwStatus();
  // A status that reports 0 looks the same to the caller as no status.
  return hw ? hw->maxEcmp() : 0;
}

uint32_t hardwareMaxUcmp(const BgpConfigSm& sm) {
  const Vyr::Ptr<const Routing::Hardware::Status> hw = sm.routingHwStatus();
  return hw ? hw->maxUcmp() : 0;
}

// --- Rules ------------------------------------------------------------------------

namespace {

// Zero, negative values and NaN all count as set.
bool timerSet(double seconds) { return !(std::isinf(seconds) && seconds > 0); }

}  // namespace

uint32_t pickTimer(const Row<double>& row, const Config& own, const Config* inherited) {
  if (const double mine = (own.*row.value)(); timerSet(mine)) return wholeSeconds(mine);
  if (inherited)
    if (const double theirs = (inherited->*row.value)(); timerSet(theirs)) return wholeSeconds(theirs);
  return row.constant;
}

uint32_t pickCount(const Row<uint32_t>& row, const Config& own, const Config* inherited) {
  // Zero counts as set: own 0 with 4 in the default VRF gives 0, own all ones gives 4.
  if (const uint32_t mine = (own.*row.value)(); mine != Nuv::unsetU32) return mine;
  if (inherited)
    if (const uint32_t theirs = (inherited->*row.value)(); theirs != Nuv::unsetU32) return theirs;
  return row.constant;
}

uint32_t pickDistance(const Row<uint8_t>& row, const Config& own, const Config* inherited) {
  if ((own.*row.rule.present)()) return (own.*row.value)();
  // Inherited as it stands, present flag or not.
  return inherited ? (inherited->*row.value)() : row.defaultArgument;
}

uint32_t pickTriState(const Row<Ip::TristateBool>& row, const Config& own, const Config* inherited) {
  // Without a default VRF its side is passed as unset, not as off.
  const uint32_t theirs = inherited ? (inherited->*row.value)() : Ip::tristateUnset;
  return ::Corvex::triState((own.*row.value)(), theirs, row.constant != off) ? on : off;
}

uint32_t pickFlag(const Row<bool>& row, const Config& own, const Config*) {
  return (own.*row.value)() ? on : off;
}

}  // namespace Corvex::RouterPattern
