// Router-level values and best-path flags: the timers, counts, distances,
// route reflection, FIB sync, redistribution of internal routes, the
// best-path and ECMP switches, and the instance-level graceful-restart flag.
//
// Most handlers are one row of the table below, run by the router-level
// handler pattern (router_pattern.h). The handlers whose middle differs are
// written out after the table.
#include "router/router_values.h"

#include <string>

#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "router/router_pattern.h"

namespace Corvex {

using Instance = BgpConfigSm;

namespace {

using RouterPattern::Config;
using RouterPattern::Element;
using RouterPattern::Row;
using RouterPattern::Site;

using RouterPattern::count;
using RouterPattern::distance;
using RouterPattern::flag;
using RouterPattern::own;
using RouterPattern::timer;
using RouterPattern::triState;

using RouterPattern::bareMessage;
using RouterPattern::forVrfMessage;
using RouterPattern::labelled;
using RouterPattern::none;
using RouterPattern::off;
using RouterPattern::on;
using RouterPattern::signatureMessage;
using RouterPattern::suffixed;

namespace Tag = Nuv::Router;
namespace Default = Nuv::RouterDefault;

// The numeric rows (double, uint32_t, uint8_t and ReflectedRouteAttr) take setU32, the bool and
// TriState rows setFlag; a row's value type and this choice change together.
constexpr Element setU32 = Element::u32;
constexpr Element setFlag = Element::flag;
// Passed as the second argument of labelled by kIgnoreAsPathLen alone; the other labelled rows
// leave the form to the helper's default.
constexpr auto signature = RouterPattern::Message::Form::signature;
using ReflectedRouteAttr = Routing::Bgp::ReflectedRouteAttr;
using TriState = Ip::TristateBool;

// --- Deviations of single rows: a second trace once the value is chosen --------

void traceMacResTimeout(const Instance& sm, uint32_t seconds, const Site& site) {
  // The level is tested before the text is built, so a disabled trace costs no string work. The
  // value arrives as uint32_t although the row's attribute is a double, so whole seconds are
  // printed.
  if (traceHandle().enabled(8))
    RouterPattern::trace(8, sm, "setting macResTimeout to " + std::to_string(seconds), site);
}

// The three extra steps share one signature because a row holds them in the same last position; a
// new one must accept the same instance, value and site. The switch comes as a number, not as a
// bool.
void traceAsPathMultiPathRelax(const Instance& sm, uint32_t enabled, const Site& site) {
  if (traceHandle().enabled(8))
    RouterPattern::trace(8, sm, "setting asPathMultiPathRelax to " + std::to_string(enabled), site);
}

// The instance is unnamed because traceSignature takes none; the parameter stays so that the
// function still fits the row.
void traceIgnoreAsPathLen(const Instance&, uint32_t enabled, const Site& site) {
  if (traceHandle().enabled(8))
    RouterPattern::traceSignature(8, " setting ignoreAsPathLen to  " + std::to_string(enabled), site);
}

// --- The handler table ------------------------------------------------------------
// A row a handler, three lines each: its operation, tag and set call; this
// VRF's attribute and the rule that finds the value; the constant, the
// default argument, the entry message and a deviation's extra step.

// clang-format off
constexpr Row<double> kKeepaliveTime{"KeepaliveTime", Tag::keepaliveTime, setU32,
    &Config::keepaliveTime, timer,
    Default::keepaliveTime, Default::keepaliveTime, forVrfMessage};
// The timers name one constant twice, as the row's constant and as the set call's default
// argument, so a new default value has to reach both places.
constexpr Row<double> kHoldTime{"HoldTime", Tag::holdTime, setU32,
    &Config::holdTime, timer,
    Default::holdTime, Default::holdTime, forVrfMessage};
// Apart from attribute, tag and constant, this differs from the hold time only in its entry
// message; the label brings its own colon and trailing space.
constexpr Row<double> kGrRestartTime{"GrRestartTime", Tag::grRestartTime, setU32,
    &Config::grRestartTime, timer,
    Default::grRestartTime, Default::grRestartTime, labelled("Restart time: ")};
constexpr Row<double> kGrStalepathTime{"GrStalepathTime", Tag::grStalepathTime, setU32,
    &Config::grStalepathTime, timer,
    Default::grStalepathTime, Default::grStalepathTime, labelled("Stalepath time: ")};
// The two convergence timers are two operations of the same name, each
// with its own tag only.
constexpr Row<double> kConvergenceTime{"BgpConvergenceTime", Tag::convergenceTime, setU32,
    &Config::convergenceTime, timer,
    Default::convergenceTime, Default::convergenceTime, labelled("Convergence time: ")};
// Each of the two handlers runs its own row, so a change of this timer does not send the other one
// again. As the operation names are equal, tag and label are what tell them apart.
constexpr Row<double> kConvergenceIdlePeerTime{"BgpConvergenceTime",
    Tag::convergenceIdlePeerTime, setU32,
    &Config::convergenceIdlePeerTime, timer,
    Default::convergenceIdlePeerTime, Default::convergenceIdlePeerTime,
    labelled("Convergence idle peer time: ")};
// The operation's name is a free string and need not match the tag: here it ends in "Time", the
// tag in "Timeout". The last entry adds a trace of the chosen value to the entry message.
constexpr Row<double> kPeerMacResolutionTimeout{"BgpPeerMacResolutionTime",
    Tag::peerMacResolutionTimeout, setU32,
    &Config::peerMacResolutionTimeout, timer,
    Default::peerMacResolutionTimeout, Default::peerMacResolutionTimeout,
    labelled("Peer MAC resolution time: "), traceMacResTimeout};
// Its constant is sent, yet the set call's default is 0.
constexpr Row<uint32_t> kListenLimit{"BgpListenLimit", Tag::listenLimit, setU32,
    &Config::listenLimit, count,
    Default::listenLimit, 0, forVrfMessage};
// The distances have no constant: the default VRF's value is taken as it
// stands, present or not.
constexpr Row<uint8_t> kInternalDistance{"InternalDistance", Tag::internalDistance, setU32,
    &Config::internalDistance, distance(&Config::internalDistancePresent),
    none, Default::distance, suffixed(" Internal Distance")};
// A distance travels with its own present flag, handed to the rule as a member pointer. A row
// copied for another distance must change both pointers: with internalDistancePresent left here,
// the external distance would depend on whether the internal one is configured.
constexpr Row<uint8_t> kExternalDistance{"ExternalDistance", Tag::externalDistance, setU32,
    &Config::externalDistance, distance(&Config::externalDistancePresent),
    none, Default::distance, suffixed(" External distance")};
// One default argument, Default::distance, serves the internal, external and local rows; changing
// it changes all three set calls.
constexpr Row<uint8_t> kLocalDistance{"LocalDistance", Tag::localDistance, setU32,
    &Config::localDistance, distance(&Config::localDistancePresent),
    none, Default::distance, suffixed(" Local distance")};
// This VRF's values alone, although the default VRF's reactor runs
// ReflectedRouteAttr and LuFibInstall too.
constexpr Row<ReflectedRouteAttr> kReflectedRouteAttr{"ReflectedRouteAttr", Tag::reflectedRouteAttr, setU32,
    &Config::reflectedRouteAttr, own<ReflectedRouteAttr>,
    none, 0, forVrfMessage};
// A bool cannot express "not configured", so a flag row has no unset case that would need a
// constant; that is why the constant is none while the default argument is still given.
constexpr Row<bool> kLuFibInstall{"LuFibInstall", Tag::luFibInstall, setFlag,
    &Config::luFibInstall, flag,
    none, false, signatureMessage};
// The two address families have separate attributes, tags and handlers, so a change for IPv4 sends
// nothing for IPv6.
constexpr Row<bool> kPicIPv4Uni{"PicIPv4Uni", Tag::picIPv4Uni, setFlag,
    &Config::picIPv4Uni, flag,
    none, false, forVrfMessage};
constexpr Row<bool> kPicIPv6Uni{"PicIPv6Uni", Tag::picIPv6Uni, setFlag,
    &Config::picIPv6Uni, flag,
    none, false, forVrfMessage};
constexpr Row<bool> kRRDisabled{"RRDisabled", Tag::rrDisabled, setFlag,
    &Config::rrDisabled, flag,
    none, false, forVrfMessage};
// A TriState tells unset from off, and this is what makes inheritance possible. Unset here and on
// in the default VRF gives on; off here stays off whatever the default VRF says; unset in both
// gives the row's constant, here off.
constexpr Row<TriState> kAsPathCmpIncNh{"AsPathCmpIncNh", Tag::asPathCmpIncNh, setFlag,
    &Config::asPathCmpIncNh, triState,
    off, false, forVrfMessage};
// One of the three switches that are on when nobody configures them, with kConvergenceNoSync and
// kAsPathMultiPathRelax. In the TriState rows the constant and the default argument agree, on with
// true and off with false; keep them paired when changing one.
constexpr Row<TriState> kEcmpFast{"EcmpFast", Tag::ecmpFast, setFlag,
    &Config::ecmpFast, triState,
    on, true, forVrfMessage};
// The four EcmpTbOn rows are independent switches with a tag each; the table sets no order or
// priority among them.
constexpr Row<TriState> kEcmpTbOnAge{"EcmpTbOnAge", Tag::ecmpTbOnAge, setFlag,
    &Config::ecmpTbOnAge, triState,
    off, false, forVrfMessage};
constexpr Row<TriState> kEcmpTbOnRouterId{"EcmpTbOnRouterId", Tag::ecmpTbOnRouterId, setFlag,
    &Config::ecmpTbOnRouterId, triState,
    off, false, forVrfMessage};
constexpr Row<TriState> kEcmpTbOnOrigId{"EcmpTbOnOrigId", Tag::ecmpTbOnOrigId, setFlag,
    &Config::ecmpTbOnOrigId, triState,
    off, false, forVrfMessage};
constexpr Row<TriState> kEcmpTbOnClusterListLen{"EcmpTbOnClusterListLen",
    Tag::ecmpTbOnClusterListLen, setFlag,
    &Config::ecmpTbOnClusterListLen, triState,
    off, false, forVrfMessage};
constexpr Row<TriState> kAdvertiseInactive{"AdvertiseInactive", Tag::advertiseInactive, setFlag,
    &Config::advertiseInactive, triState,
    off, false, forVrfMessage};
// Inherits, though the default VRF's reactor does not run it.
constexpr Row<TriState> kConvergenceNoSync{"ConvergenceNoSync", Tag::convergenceNoSync, setFlag,
    &Config::convergenceNoSync, triState,
    on, true, forVrfMessage};
// The four MED rows use bareMessage for the entry trace; the value is still found by the tri-state
// rule with off as its constant.
constexpr Row<TriState> kAlwaysCompareMed{"AlwaysCompareMed", Tag::alwaysCompareMed, setFlag,
    &Config::alwaysCompareMed, triState,
    off, false, bareMessage};
constexpr Row<TriState> kMedMissingAsWorst{"MedMissingAsWorst", Tag::medMissingAsWorst, setFlag,
    &Config::medMissingAsWorst, triState,
    off, false, bareMessage};
constexpr Row<TriState> kMedConfed{"MedConfed", Tag::medConfed, setFlag,
    &Config::medConfed, triState,
    off, false, bareMessage};
// Reads an attribute of its own and is not derived from kMedConfed and kMedMissingAsWorst:
// switching both of those on does not switch this one on.
constexpr Row<TriState> kMedConfedMissingAsWorst{"MedConfedMissingAsWorst",
    Tag::medConfedMissingAsWorst, setFlag,
    &Config::medConfedMissingAsWorst, triState,
    off, false, bareMessage};
// Unset in both VRFs means true is sent, so only an explicit off disables it. The extra step then
// traces the value that was really chosen, inherited or constant.
constexpr Row<TriState> kAsPathMultiPathRelax{"AsPathMultiPathRelax", Tag::asPathMultiPathRelax, setFlag,
    &Config::asPathMultiPathRelax, triState,
    on, true, labelled("as path multipath relax : "), traceAsPathMultiPathRelax};
// Both messages of this row use the signature form, the entry message through the second argument
// of labelled and the extra step through traceSignature.
constexpr Row<TriState> kIgnoreAsPathLen{"IgnoreAsPathLen", Tag::ignoreAsPathLen, setFlag,
    &Config::ignoreAsPathLen, triState,
    off, false, labelled("bestpath as path ignore : ", signature), traceIgnoreAsPathLen};
// clang-format on

// The daemon's codes of the missing-policy actions that have one.
struct PolicyActionCode {
  // The model's action number, compared directly with a PolicyActionType.
  uint32_t action;
  // The number sent to the daemon. Keep 0 out of the table, as it is the answer for an action
  // without an entry.
  uint32_t code;
};
// Each pair is action first, code second. Both fields are uint32_t, so a swapped pair would still
// compile.
constexpr PolicyActionCode kPolicyActionCodes[] = {{2, 1}, {3, 2}};

}  // namespace

// Linear search, first match wins: action 3 passes over {2, 1}, meets {3, 2} and gives 2. A second
// entry for the same action would never be reached.
uint32_t nuvPolicyAction(Routing::Bgp::PolicyActionType action) {
  for (const PolicyActionCode& c : kPolicyActionCodes)
    if (c.action == action) return c.code;
  // Unset and unlisted actions end here alike, so the daemon cannot tell them apart by the code.
  return 0;
}

// --- Rows ------------------------------------------------------------------------

void Instance::handleKeepaliveTime() { RouterPattern::run(*this, kKeepaliveTime); }
// A handler does no more than tie its name to its row. Rows of the same value type are
// interchangeable to the compiler, so a wrong pairing here would build and send another attribute
// under another tag.
void Instance::handleHoldTime() { RouterPattern::run(*this, kHoldTime); }
void Instance::handleGrRestartTime() { RouterPattern::run(*this, kGrRestartTime); }
void Instance::handleGrStalepathTime() { RouterPattern::run(*this, kGrStalepathTime); }
void Instance::handleConvergenceTime() { RouterPattern::run(*this, kConvergenceTime); }
void Instance::handleConvergenceIdlePeerTime() { RouterPattern::run(*this, kConvergenceIdlePeerTime); }
void Instance::handlePeerMacResolutionTimeout() { RouterPattern::run(*this, kPeerMacResolutionTimeout); }
// The rows differ in value type (double above, uint32_t here, uint8_t for the distances), and run
// accepts each of them.
void Instance::handleListenLimit() { RouterPattern::run(*this, kListenLimit); }
void Instance::handleInternalDistance() { RouterPattern::run(*this, kInternalDistance); }
void Instance::handleExternalDistance() { RouterPattern::run(*this, kExternalDistance); }
void Instance::handleLocalDistance() { RouterPattern::run(*this, kLocalDistance); }
void Instance::handleReflectedRouteAttr() { RouterPattern::run(*this, kReflectedRouteAttr); }
void Instance::handleLuFibInstall() { RouterPattern::run(*this, kLuFibInstall); }
void Instance::handlePicIPv4Uni() { RouterPattern::run(*this, kPicIPv4Uni); }
void Instance::handlePicIPv6Uni() { RouterPattern::run(*this, kPicIPv6Uni); }
void Instance::handleRRDisabled() { RouterPattern::run(*this, kRRDisabled); }
void Instance::handleAsPathCmpIncNh() { RouterPattern::run(*this, kAsPathCmpIncNh); }
void Instance::handleEcmpFast() { RouterPattern::run(*this, kEcmpFast); }
void Instance::handleEcmpTbOnAge() { RouterPattern::run(*this, kEcmpTbOnAge); }
void Instance::handleEcmpTbOnRouterId() { RouterPattern::run(*this, kEcmpTbOnRouterId); }
void Instance::handleEcmpTbOnOrigId() { RouterPattern::run(*this, kEcmpTbOnOrigId); }
void Instance::handleEcmpTbOnClusterListLen() { RouterPattern::run(*this, kEcmpTbOnClusterListLen); }
void Instance::handleAdvertiseInactive() { RouterPattern::run(*this, kAdvertiseInactive); }
void Instance::handleConvergenceNoSync() { RouterPattern::run(*this, kConvergenceNoSync); }
void Instance::handleAlwaysCompareMed() { RouterPattern::run(*this, kAlwaysCompareMed); }
void Instance::handleMedMissingAsWorst() { RouterPattern::run(*this, kMedMissingAsWorst); }
void Instance::handleMedConfed() { RouterPattern::run(*this, kMedConfed); }
void Instance::handleMedConfedMissingAsWorst() { RouterPattern::run(*this, kMedConfedMissingAsWorst); }
void Instance::handleAsPathMultiPathRelax() { RouterPattern::run(*this, kAsPathMultiPathRelax); }
void Instance::handleIgnoreAsPathLen() { RouterPattern::run(*this, kIgnoreAsPathLen); }

// --- Missing-policy actions ---------------------------------------------------------

// The guard, then the shared body with both VRFs' actions.
void Instance::handleMissingPolicyActionIn() {
  // A null result ends the handler before an operation is opened, so nothing is sent; otherwise it
  // is this VRF's configuration.
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  // May be null. The inherited action then counts as unset, and if this VRF's own action is unset
  // too, the shared body sends 0.
  const Vyr::Ptr<const Config> inherited = RouterPattern::inheritedConfig(*this);
  handleMissingPolicyAction("MissingPolicyActionIn", real->missingPolicyActionIn(),
                            inherited ? inherited->missingPolicyActionIn() : Routing::Bgp::policyActionUnset,
                            Tag::missingPolicyActionIn);
}

// Same steps as for the In direction. Name, both attributes and tag must all be the Out ones; as
// the types are equal, a mixed set would compile and overwrite the other direction's value.
void Instance::handleMissingPolicyActionOut() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  const Vyr::Ptr<const Config> inherited = RouterPattern::inheritedConfig(*this);
  handleMissingPolicyAction("MissingPolicyActionOut", real->missingPolicyActionOut(),
                            inherited ? inherited->missingPolicyActionOut() : Routing::Bgp::policyActionUnset,
                            Tag::missingPolicyActionOut);
}

// A configured action stops the inheritance, also one without a code of its
// own (sent as 0).
void Instance::handleMissingPolicyAction(const Vyr::String8& nuvOpStr,
                                         Routing::Bgp::PolicyActionType policyAction,
                                         Routing::Bgp::PolicyActionType defaultPolicyAction,
                                         uint32_t missingPolicyActionSid) {
  // This body writes its own trace in place of RouterPattern::entry, with the operation's name in
  // it, since both directions pass through here.
  if (traceHandle().enabled(8))
    RouterPattern::traceSignature(8, RouterPattern::forVrf(*this) + " " + nuvOpStr);
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, nuvOpStr);
  // Inheritance is decided on the action and not on its code. With 3 here and 2 in the default
  // VRF, 2 is sent; with unset here and 2 there, 1 is sent. Deciding on the code would let an
  // action whose code is 0 pass for unset.
  const Routing::Bgp::PolicyActionType action =
      policyAction != Routing::Bgp::policyActionUnset ? policyAction : defaultPolicyAction;
  op->doSetU32(missingPolicyActionSid, nuvPolicyAction(action), 0);
  RouterPattern::executeAndCommit(*op);
}

// --- Default metric, cluster id, FIB sync ---------------------------------------------

// By its present flag: this VRF's, else the default VRF's, else a reset.
void Instance::handleDefaultMetric() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "BgpDefaultMetric");
  // Ends up as the configuration whose metric is sent, or null when neither VRF has one.
  Vyr::Ptr<const Config> source = real;
  // Presence decides, not the value, so a configured metric of 0 is sent and stops the
  // inheritance.
  if (!source->defaultMetricPresent()) {
    source = RouterPattern::inheritedConfig(*this);
    // The inherited configuration can itself be null, hence the test before its flag is read.
    if (source && !source->defaultMetricPresent()) source = nullptr;
  }
  if (source) {
    if (traceHandle().enabled(8))
      RouterPattern::trace(8, *this, "setting defaultMetric to " + std::to_string(source->defaultMetric()));
    op->value()->doPushU32(Tag::defaultMetric, source->defaultMetric());
  } else {
    // The tag is pushed also without a metric; sending nothing would leave a metric pushed earlier
    // in place after its configuration is gone.
    op->value()->doPushReset(Tag::defaultMetric);
  }
  RouterPattern::executeAndCommit(*op);
}

// Sent as it stands, also 0.0.0.0.
void Instance::handleBgpClusterId() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "BgpClusterId");
  // Only this VRF's id is read: no inheritance, no default and no reset branch.
  op->value()->doPushIpAddr(Tag::bgpClusterId, real->bgpClusterId());
  RouterPattern::executeAndCommit(*op);
}

// Its trace comes before the guard.
void Instance::handleFibSync() {
  RouterPattern::entry(*this);
  // A run that the guard turns away has therefore still left its entry trace.
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "FibSync");
  // Read once, so that the flag and the value below belong to the same state of the attribute.
  const Routing::Bgp::FibSync fibSync = real->fibSync();
  op->value()->doPushFlag(Tag::fibSyncEnabled, fibSync.enabled);
  // Pushed also when the flag is false, in the same operation and commit as the flag.
  op->value()->doPushU32(Tag::fibSyncValue, fibSync.value);
  RouterPattern::executeAndCommit(*op);
}

// --- Redistribution of internal routes ------------------------------------------------

// The general setting writes both families' flags, over what the per-family
// settings sent before.
void Instance::handleBgpRedistInternal() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  // Each call opens and commits an operation of its own, IPv4 before IPv6. If the general setting
  // is unset, both calls return early and the flags stay as the per-family settings left them.
  handleBgpRedistInternalCommon(Tag::redistInternalV4, real->bgpRedistInternal());
  handleBgpRedistInternalCommon(Tag::redistInternalV6, real->bgpRedistInternal());
}

void Instance::handleBgpRedistInternalAfV4() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  // Writes the same tag as the general handler's first call, so whichever of the two handlers ran
  // last determines the flag.
  handleBgpRedistInternalCommon(Tag::redistInternalV4, real->bgpRedistInternalAfV4());
}

void Instance::handleBgpRedistInternalAfV6() {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  handleBgpRedistInternalCommon(Tag::redistInternalV6, real->bgpRedistInternalAfV6());
}

// Unset sends nothing; 1 is on, any other state off.
void Instance::handleBgpRedistInternalCommon(uint32_t sidId, Routing::Bgp::RedistInternalState state) {
  // Comes before the unset check, so a state that sends nothing is still traced.
  if (traceHandle().enabled(8))
    RouterPattern::entry(*this, " State: " + std::to_string(RouterPattern::printable(state)));
  // Returning before open means that no operation is made and the flag sent last remains.
  if (state == Routing::Bgp::redistInternalUnset) return;
  const bool enabled = state == Routing::Bgp::redistInternalEnabled;
  if (traceHandle().enabled(8))
    RouterPattern::trace(8, *this, std::string("Enabled: ") + (enabled ? "1" : "0"));
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "BgpRedistInternal");
  // The last argument is the set call's default, not a fallback for unset, which has already
  // returned.
  op->doSetFlag(sidId, enabled, true);
  RouterPattern::executeAndCommit(*op);
}

// --- Graceful restart ---------------------------------------------------------------

// Every change of the count sends the flag, also one from 1 to 2.
void Instance::numGrPeersCfgedIs(uint32_t n) {
  // An equal count ends here, so setting the same number twice sends nothing.
  if (n == numGrPeersCfged_) return;
  // Stored before the handler runs, because the handler reads the member. It is kept even when the
  // handler then declines to send.
  numGrPeersCfged_ = n;
  handleNumGrPeersConfigured();
}

// A replaced instance's retiring peers lower its count, but the flag on the
// daemon path is the new instance's now.
void Instance::handleNumGrPeersConfigured() {
  // Only the null test of the guard matters here; the value comes from the count and not from the
  // configuration.
  if (!RouterPattern::guard(*this) || replaced()) return;
  RouterPattern::trace(8, *this, std::string());
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "GlobalGracefulRestart");
  // From 0 to 1 sends true, from 2 to 1 sends true again, from 1 to 0 sends false.
  op->doSetFlag(Tag::gracefulRestart, numGrPeersCfged_ > 0, false);
  RouterPattern::executeAndCommit(*op);
}

}  // namespace Corvex
