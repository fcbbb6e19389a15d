// Community sending, the link-bandwidth community and link-bandwidth
// generation. The two link-bandwidth operations use one tag set for
// neighbors and dynamic peer groups and send an empty text, not a reset, for
// their text when nothing is configured.
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/nuv_tags.h"
#include "neighbor/handler_shape.h"
#include "neighbor/neighbor_config.h"
#include "neighbor/policy_trace.h"

namespace Corvex {

using R = BgpConfigSm::VyrNeighborConfig;

namespace {

using NeighborShape::Present;
using NeighborShape::Site;
using Routing::Bgp::PeerConfig;

// A bandwidth as "%f" writes it: fixed, six decimals.
Vyr::String8 bandwidthText(float bandwidth) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(bandwidth));
  return text;
}

// The values of one mode, in push order: flag, text, flag[, flag].
struct ModeValues {
  bool first = false;
  bool textFromSource = false;  // the mode's bandwidth, else the empty text
  bool second = false;
  bool third = false;
};

// The link-bandwidth community by its mode (sendCommunityLinkBw).
constexpr ModeValues kCommunityModes[] = {
    {},                           // 0: none
    {true, false, false, false},  // 1
    {true, true, false, false},   // 2: with the additive reference
    {false, false, true, false},  // 3
    {false, false, false, true},  // 4
};

// Link-bandwidth generation by its mode (linkBw).
constexpr ModeValues kGenerationModes[] = {
    {},                           // 0: none
    {true, false, false, false},  // 1
    {true, true, false, false},   // 2: with the default bandwidth
    {true, false, true, false},   // 3
};

// Where one operation's mode values go, in push order; without `hasThird`
// it has no fourth value.
struct ModeTags {
  uint32_t first;
  uint32_t text;
  uint32_t second;
  uint32_t third;
  bool hasThird;
};

// An operation that a peer's mode sets: its name, where its values go, the
// values of each mode, and the peer's present flag, mode and bandwidth.
struct ModeRow {
  const char* operation;
  ModeTags tags;
  std::span<const ModeValues> modes;
  NeighborShape::Present present;
  uint32_t (*mode)(const PeerConfig&);
  float (*bandwidth)(const PeerConfig&);
};

// Its present flag is the send-community one.
constexpr ModeRow kCommunityRow{
    "SendCommunityLinkBw",
    {Nuv::SendCommunityLinkBw::modeOneOrTwo, Nuv::SendCommunityLinkBw::additiveRef,
     Nuv::SendCommunityLinkBw::modeThree, Nuv::SendCommunityLinkBw::modeFour, true},
    kCommunityModes,
    &PeerConfig::sendCommunityPresent,
    [](const PeerConfig& c) { return static_cast<uint32_t>(c.sendCommunityLinkBw()); },
    [](const PeerConfig& c) { return c.sendCommunityLinkBwAdditiveRef(); }};
// The operation carries the handler's own name.
constexpr ModeRow kGenerationRow{
    "handleLinkBw",
    {Nuv::LinkBw::enabled, Nuv::LinkBw::defaultBw, Nuv::LinkBw::modeThree, 0, false},
    kGenerationModes,
    &PeerConfig::linkBwPresent,
    [](const PeerConfig& c) { return static_cast<uint32_t>(c.linkBw()); },
    [](const PeerConfig& c) { return c.linkBwDef(); }};

// The row's operation with the values of the source's mode (an unknown mode
// as none), the bandwidth where the mode takes it, else the empty text; with
// no source, resets and the empty text.
void pushModes(R& r, const ModeRow& row, const Site& site) {
  const ModeTags& tags = row.tags;
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(row.operation, r.sharedNuvPath());
  Rib::NuvValueTagArray& values = *op->value();
  if (const Vyr::Ptr<const PeerConfig> from = NeighborShape::source(r, row.present, site)) {
    const uint32_t mode = row.mode(*from);
    const ModeValues m = mode < row.modes.size() ? row.modes[mode] : ModeValues{};
    values.doPushFlag(tags.first, m.first);
    values.doPushString(tags.text, m.textFromSource ? bandwidthText(row.bandwidth(*from)) : Vyr::String8());
    values.doPushFlag(tags.second, m.second);
    if (tags.hasThird) values.doPushFlag(tags.third, m.third);
  } else {
    values.doPushReset(tags.first);
    values.doPushString(tags.text, Vyr::String8());
    values.doPushReset(tags.second);
    if (tags.hasThird) values.doPushReset(tags.third);
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// The frame's opening, with this handler family's own traces: the entry, a
// static peer group's line before its fan-out, and the line before the
// operation. False when the run ends at the peer-group test.
template <class V>
bool opening(R& r, NeighborShape::Handler handler, const char* entryLead, const V& own, const Site& site) {
  PolicyTrace::prefixed(r, site, entryLead, r.key(), " to ", own);
  if (r.isStaticPeerGroup()) PolicyTrace::prefixed(r, site, r.key(), " is a static peer group ");
  if (!NeighborShape::membersThenGate(r, handler)) return false;
  PolicyTrace::prefixed(r, site, r.key(), " setting NUV ");
  return true;
}

}  // namespace

// The daemon flag says communities are NOT sent; it is never reset.
void R::handleSendCommunity() {
  const Site site = Site::current();
  if (!opening(*this, &R::handleSendCommunity, "for ", watched()->sendCommunity() ? 1 : 0, site)) return;
  const NeighborShape::Operation o(*this, "SendCommunity", Nuv::sendCommunity, site);
  const Vyr::Ptr<const PeerConfig> from =
      NeighborShape::source(*this, &PeerConfig::sendCommunityPresent, site);
  const bool sent =
      from && (from->sendCommunity() || from->sendStandardCommunity() || from->sendExtendedCommunity());
  const bool flag = !sent;
  PolicyTrace::prefixed(*this, site, key(), " setting to ", flag ? 1 : 0);
  NeighborShape::pushFlag(o, flag);
  o.executeAndCommit();
}

void R::handleSendCommunityLinkBandwidth() {
  const Site site = Site::current();
  if (!opening(*this, &R::handleSendCommunityLinkBandwidth, " for ", watched()->sendCommunityLinkBw(), site))
    return;
  pushModes(*this, kCommunityRow, site);
}

void R::handleLinkBw() {
  const Site site = Site::current();
  if (!opening(*this, &R::handleLinkBw, "for ", watched()->linkBw(), site)) return;
  pushModes(*this, kGenerationRow, site);
}

}  // namespace Corvex
