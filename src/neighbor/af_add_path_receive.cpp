// Add-path receive: per peer and family (IPv4 unicast, IPv6 unicast, IPv4
// labeled unicast) whether the daemon accepts several paths for a prefix,
// from a per-family and a general setting at four levels; and the
// router-level re-runs.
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

// One family: its operation and tags, its form of the setting, and how its
// traces begin.
struct Family {
  const char* operation;
  Nuv::PeerTag tag;
  NeighborShape::SettingForm setting;
  bool signatureTraces;  // the handler's full signature instead of the common prefix
};

// The general form beside the three families.
constexpr NeighborShape::SettingForm kGeneral{&PeerConfig::apRecv, &PeerConfig::apRecvPresent,
                                              &Config::apRecv};

constexpr Family kIPv4Uni{
    "apRecvIPv4Uni",
    Nuv::apRecvIPv4Uni,
    {&PeerConfig::apRecvIPv4Uni, &PeerConfig::apRecvIPv4UniPresent, &Config::apRecvIPv4Uni},
    false};
constexpr Family kIPv6Uni{
    "apRecvIPv6Uni",
    Nuv::apRecvIPv6Uni,
    {&PeerConfig::apRecvIPv6Uni, &PeerConfig::apRecvIPv6UniPresent, &Config::apRecvIPv6Uni},
    false};
constexpr Family kIPv4LabeledUni{"apRecvIPv4LabeledUni",
                                 Nuv::apRecvIPv4LabeledUni,
                                 {&PeerConfig::apRecvIPv4LabeledUni, &PeerConfig::apRecvIPv4LabeledUniPresent,
                                  &Config::apRecvIPv4LabeledUni},
                                 true};

// A trace of the family's handler in its form; `site` is the handler's.
void traceFamily(const R& r, const Family& f, const std::string& text, const std::source_location& site) {
  if (!traceHandle().enabled(8)) return;
  if (f.signatureTraces) {
    NeighborShape::traceText(8, std::string(site.function_name()) + " " + text, site);
  } else {
    NeighborShape::tracePrefixed(8, r, text, site);
  }
}

// The neighbor's per-family, its general, its group's per-family, its
// group's general setting; else this VRF's per-family and general switch,
// then the default VRF's, 2 on; on when nothing is set anywhere.
void pushFamily(R& r, const Family& f, R::NeighborHandler handler,
                const std::source_location& site = std::source_location::current()) {
  const Routing::Bgp::PeerConfigKey k = r.key();
  if (traceHandle().enabled(8)) {
    std::ostringstream text;
    text << "for " << k;
    traceFamily(r, f, text.str(), site);
  }
  if (!NeighborShape::membersThenGate(r, handler)) return;
  const NeighborShape::Operation o(r, f.operation, f.tag, site);
  const Vyr::Ptr<const PeerConfig> general = NeighborShape::source(r, kGeneral.present, site);
  const Vyr::Ptr<const PeerConfig> perFamily = NeighborShape::source(r, f.setting.present, site);
  const bool value = NeighborShape::perFamilyOrGeneral(r, perFamily, f.setting, general, kGeneral, true);
  o.values().doPushFlag(o.tag(), value);
  if (traceHandle().enabled(8))
    traceFamily(r, f, std::string("set ") + f.operation + " to " + (value ? "1" : "0"), site);
  o.executeAndCommit();
}

}  // namespace

void R::handleAPRecvIPv4Uni() { pushFamily(*this, kIPv4Uni, &R::handleAPRecvIPv4Uni); }
void R::handleAPRecvIPv6Uni() { pushFamily(*this, kIPv6Uni, &R::handleAPRecvIPv6Uni); }
void R::handleAPRecvIPv4LabeledUni() { pushFamily(*this, kIPv4LabeledUni, &R::handleAPRecvIPv4LabeledUni); }

// The general setting stands for all three families.
void R::handleAPRecv() {
  CORVEX_TRACE(8, this, "for " << key());
  if (!NeighborShape::membersThenGate(*this, &R::handleAPRecv)) return;
  handleAPRecvIPv4Uni();
  handleAPRecvIPv6Uni();
  handleAPRecvIPv4LabeledUni();
}

// --- Router level ------------------------------------------------------------------
// Each re-runs the peers of the VRF that the family concerns, activated by
// the same rule as their activation handlers; nothing of their own is sent.

void Instance::handleAPRecvIPv4Uni() {
  const Vyr::Ptr<const Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "Add-path receive IPv4-Uni: " << real->apRecvIPv4Uni() << " for VRF " << vrfName_);
  NeighborShape::runOnConfigured(*this, &R::handleAPRecvIPv4Uni, NeighborShape::activeV4Uni);
}

void Instance::handleAPRecvIPv6Uni() {
  const Vyr::Ptr<const Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "Add-path receive IPv6-Uni: " << real->apRecvIPv6Uni() << " for VRF " << vrfName_);
  NeighborShape::runOnConfigured(*this, &R::handleAPRecvIPv6Uni, NeighborShape::activeV6Uni);
}

void Instance::handleAPRecvIPv4LabeledUni() {
  const Vyr::Ptr<const Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(
      8, this,
      "Add-path receive IPv4-LabeledUni: " << real->apRecvIPv4LabeledUni() << " for VRF " << vrfName_);
  NeighborShape::runOnConfigured(*this, &R::handleAPRecvIPv4LabeledUni, NeighborShape::activeV4UniLab);
}

void Instance::handleAPRecv() {
  const Vyr::Ptr<const Config> real = realConfig();
  if (!real) return;
  CORVEX_TRACE(8, this, "Add-path receive: " << real->apRecv() << " for VRF " << vrfName_);
  NeighborShape::runOnConfigured(*this, &R::handleAPRecv);
}

}  // namespace Corvex
