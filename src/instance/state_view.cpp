/*
 * Renders a BGP instance as lines of text and offers them to the host as a state view. The host's
 * call arrives in the callback registered at the bottom, which resolves the VRF name to an
 * instance and passes it to the line builder. Collections go through one shared template that
 * writes the name and key and lets a lambda append the member's own state. Registration happens at
 * load, but the root is looked up on each call, so the view can be registered before any instance
 * exists.
 */
#include "instance/state_view.h"

#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "rib/nuv.h"
#include "root/root.h"
#include "root/vrf_root_sm.h"
#include "vyr/state_view.h"

namespace Corvex {

namespace {

// A key or value as one word: bare when it is one, else double-quoted with
// '"', '\' and bytes outside printable ASCII escaped.
std::string word(const std::string& text) {
  // Empty text starts out as not bare, since an unquoted empty key would leave nothing to see
  // between the brackets.
  bool bare = !text.empty();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte > 0x7e || c == '"' || c == '\\' || c == '[' || c == ']') bare = false;
  }
  if (bare) return text;
  return Rib::nuvQuoted(text);
}

std::string flag(bool v) { return v ? "true" : "false"; }

// Gives only the key of a referenced configuration, so the line does not expand its settings.
std::string keyOf(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config) {
  return config ? word(config->key().stringValue()) : "null";
}

std::string member(const std::string& coll, const std::string& key) { return coll + "[" + word(key) + "]"; }

// These overloads let memberLines treat name keys and peer keys alike; a collection with another
// key type needs its own overload.
std::string keyText(const Vyr::String8& name) { return name; }
std::string keyText(const Routing::Bgp::PeerConfigKey& key) { return key.stringValue(); }

// A line for each member of a collection: its name and key, then what
// `details` adds for a member that is there.
template <class Coll, class Details>
void memberLines(std::vector<std::string>& out, const std::string& name, const Coll& coll,
                 Details&& details) {
  for (const auto& [key, reactor] : coll) {
    std::string l = member(name, keyText(key));
    // A null member still gets its line, with the name and key only, so an entry without an object
    // remains visible.
    if (reactor) details(l, *reactor);
    out.push_back(l);
  }
}

}  // namespace

std::vector<std::string> instanceStateLines(const BgpConfigSm& instance) {
  std::vector<std::string> out;
  out.push_back("asNumber=" + instance.asNumber().stringValue());
  out.push_back("peerAddCounter=" + std::to_string(instance.peerAddCounter()));
  out.push_back("peerDelCounter=" + std::to_string(instance.peerDelCounter()));
  out.push_back("numGrPeersCfged=" + std::to_string(instance.numGrPeersCfged()));

  // For collections whose members are shown by key alone.
  const auto none = [](std::string&, const auto&) {};
  memberLines(out, "dynamicPeerGroup", instance.dynamicPeerGroupColl(), none);
  // A worker under key k that holds one prefix p with sequence number 10 reads as listenRange[k]
  // prefixCounter=1 prefixToSeqno[p]=10.
  memberLines(out, "listenRange", instance.listenRangeColl(), [](std::string& l, const auto& worker) {
    l += " prefixCounter=" + std::to_string(worker.prefixCounter());
    for (const auto& [prefix, seqno] : worker.prefixToSeqnoColl())
      l += " " + member("prefixToSeqno", prefix.stringValue()) + "=" + std::to_string(seqno);
  });
  memberLines(out, "peerConfig", instance.peerConfigColl(), none);
  memberLines(out, "neighborConfig", instance.neighborConfigColl(), [](std::string& l, const auto& neighbor) {
    l += " asNumberInUse=" + neighbor.asNumberInUse().stringValue();
    l += " peerGroupConfigInUse=" + keyOf(neighbor.peerGroupConfigInUse());
    l += " gracefulRestartConfigured=" + flag(neighbor.gracefulRestartConfigured());
    // Tells only whether the neighbor holds such an object, not what is in it.
    l += " updateSrcIpStatusSm=" + flag(static_cast<bool>(neighbor.updateSrcIpStatusSm()));
  });
  memberLines(out, "peerGroupPeerConfig", instance.peerGroupPeerConfigColl(), none);
  memberLines(out, "neighborAsConfig", instance.neighborAsConfigColl(), [](std::string& l, const auto& gate) {
    l += " peerGroupConfig=" + keyOf(gate.peerGroupConfig());
    l += " oldPeerGroupAttr=" + keyOf(gate.oldPeerGroupAttr());
  });
  memberLines(out, "defaultNeighborAsConfig", instance.defaultNeighborAsConfigColl(),
              [](std::string& l, const auto& group) {
                for (const auto& [peerKey, peer] : group.peerGroupPeerColl())
                  l += " " + member("peerGroupPeer", peerKey.stringValue());
              });
  // The backlog may be absent, in which case no line is written for it.
  if (const auto& backlog = instance.bgpTtlSecConfigBacklog()) {
    for (const auto& [addr, request] : backlog->backlogColl()) {
      out.push_back(member("bgpTtlSecConfigBacklog", addr.stringValue()) +
                    " ttl=" + std::to_string(request.ttl) + " noTtl=" + flag(request.noTtl) +
                    " create=" + flag(request.create) + " dynamic=" + flag(request.dynamic));
    }
  }
  return out;
}

Vyr::Ptr<BgpConfigSm> instanceOfVrf(const L3::VrfName& vrfName) {
  if (!bgpRoot) return nullptr;
  if (vrfName.isDefault()) return bgpRoot->bgpConfigSm();
  // Instances of other VRFs hang off the VRF root, which can be missing while the BGP root exists.
  const Vyr::Ptr<VrfRootSm>& vrfRoot = bgpRoot->vrfRootSm();
  return vrfRoot ? vrfRoot->bgpConfigSm(vrfName) : nullptr;
}

namespace {

// Registered when the plug-in loads; the host finds it by name.
[[maybe_unused]] const bool viewRegistered = [] {
  Vyr::stateViewIs("instance", [](const std::string& key) -> std::optional<std::vector<std::string>> {
    const Vyr::Ptr<BgpConfigSm> instance = instanceOfVrf(L3::VrfName(key));
    // No value means there is no such instance. An existing one always yields at least its AS and
    // counter lines, so the two cases cannot be confused.
    if (!instance) return std::nullopt;
    return instanceStateLines(*instance);
  });
  // The value itself carries nothing; the constant exists so that its initializer runs the
  // registration.
  return true;
}();

}  // namespace

}  // namespace Corvex
