// Community sending, the link-bandwidth community and link-bandwidth
// generation. The two link-bandwidth operations use one tag set for
// neighbors and dynamic peer groups and send an empty text, not a reset, for
// their text when nothing is configured.
#include <cstdint>
#include <cstdio>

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

constexpr ModeTags kCommunityTags{Nuv::SendCommunityLinkBw::modeOneOrTwo,
                                  Nuv::SendCommunityLinkBw::additiveRef, Nuv::SendCommunityLinkBw::modeThree,
                                  Nuv::SendCommunityLinkBw::modeFour, true};
constexpr ModeTags kGenerationTags{Nuv::LinkBw::enabled, Nuv::LinkBw::defaultBw, Nuv::LinkBw::modeThree, 0,
                                   false};

// A mode's values, `text` where the mode takes its bandwidth; with no mode
// (no source) resets and the empty text.
void pushMode(Rib::NuvValueTagArray& values, const ModeTags& tags, const ModeValues* m,
              const Vyr::String8& text) {
  if (m) {
    values.doPushFlag(tags.first, m->first);
    values.doPushString(tags.text, m->textFromSource ? text : Vyr::String8());
    values.doPushFlag(tags.second, m->second);
    if (tags.hasThird) values.doPushFlag(tags.third, m->third);
  } else {
    values.doPushReset(tags.first);
    values.doPushString(tags.text, Vyr::String8());
    values.doPushReset(tags.second);
    if (tags.hasThird) values.doPushReset(tags.third);
  }
}

template <std::size_t N>
ModeValues modeValues(const ModeValues (&table)[N], uint32_t mode) {
  return mode < N ? table[mode] : ModeValues{};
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

// Its present flag is the send-community one.
void R::handleSendCommunityLinkBandwidth() {
  const Site site = Site::current();
  if (!opening(*this, &R::handleSendCommunityLinkBandwidth, " for ", watched()->sendCommunityLinkBw(), site))
    return;
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("SendCommunityLinkBw", nuvPath());
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::sendCommunityPresent, site)) {
    const ModeValues m = modeValues(kCommunityModes, static_cast<uint32_t>(from->sendCommunityLinkBw()));
    pushMode(*op->value(), kCommunityTags, &m, bandwidthText(from->sendCommunityLinkBwAdditiveRef()));
  } else {
    pushMode(*op->value(), kCommunityTags, nullptr, Vyr::String8());
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

// The operation carries the handler's own name.
void R::handleLinkBw() {
  const Site site = Site::current();
  if (!opening(*this, &R::handleLinkBw, "for ", watched()->linkBw(), site)) return;
  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("handleLinkBw", nuvPath());
  if (const Vyr::Ptr<const PeerConfig> from =
          NeighborShape::source(*this, &PeerConfig::linkBwPresent, site)) {
    const ModeValues m = modeValues(kGenerationModes, static_cast<uint32_t>(from->linkBw()));
    pushMode(*op->value(), kGenerationTags, &m, bandwidthText(from->linkBwDef()));
  } else {
    pushMode(*op->value(), kGenerationTags, nullptr, Vyr::String8());
  }
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
