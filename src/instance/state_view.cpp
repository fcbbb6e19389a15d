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
  bool bare = !text.empty();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte > 0x7e || c == '"' || c == '\\' || c == '[' || c == ']') bare = false;
  }
  if (bare) return text;
  return Rib::nuvQuoted(text);
}

std::string flag(bool v) { return v ? "true" : "false"; }

std::string keyOf(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config) {
  return config ? word(config->key().stringValue()) : "null";
}

std::string member(const std::string& coll, const std::string& key) { return coll + "[" + word(key) + "]"; }

}  // namespace

std::vector<std::string> instanceStateLines(const BgpConfigSm& instance) {
  std::vector<std::string> out;
  out.push_back("asNumber=" + instance.asNumber().stringValue());
  out.push_back("peerAddCounter=" + std::to_string(instance.peerAddCounter()));
  out.push_back("peerDelCounter=" + std::to_string(instance.peerDelCounter()));
  out.push_back("numGrPeersCfged=" + std::to_string(instance.numGrPeersCfged()));

  for (const auto& [name, holder] : instance.dynamicPeerGroupColl())
    out.push_back(member("dynamicPeerGroup", name));
  for (const auto& [name, worker] : instance.listenRangeColl()) {
    std::string l = member("listenRange", name);
    if (worker) {
      l += " prefixCounter=" + std::to_string(worker->prefixCounter());
      for (const auto& [prefix, seqno] : worker->prefixToSeqnoColl())
        l += " " + member("prefixToSeqno", prefix.stringValue()) + "=" + std::to_string(seqno);
    }
    out.push_back(l);
  }
  for (const auto& [key, holder] : instance.peerConfigColl())
    out.push_back(member("peerConfig", key.stringValue()));
  for (const auto& [key, neighbor] : instance.neighborConfigColl()) {
    std::string l = member("neighborConfig", key.stringValue());
    if (neighbor) {
      l += " asNumberInUse=" + neighbor->asNumberInUse().stringValue();
      l += " peerGroupConfigInUse=" + keyOf(neighbor->peerGroupConfigInUse());
      l += " gracefulRestartConfigured=" + flag(neighbor->gracefulRestartConfigured());
      l += " updateSrcIpStatusSm=" + flag(static_cast<bool>(neighbor->updateSrcIpStatusSm()));
    }
    out.push_back(l);
  }
  for (const auto& [key, holder] : instance.peerGroupPeerConfigColl())
    out.push_back(member("peerGroupPeerConfig", key.stringValue()));
  for (const auto& [key, gate] : instance.neighborAsConfigColl()) {
    std::string l = member("neighborAsConfig", key.stringValue());
    if (gate) {
      l += " peerGroupConfig=" + keyOf(gate->peerGroupConfig());
      l += " oldPeerGroupAttr=" + keyOf(gate->oldPeerGroupAttr());
    }
    out.push_back(l);
  }
  for (const auto& [key, group] : instance.defaultNeighborAsConfigColl()) {
    std::string l = member("defaultNeighborAsConfig", key.stringValue());
    if (group)
      for (const auto& [peerKey, peer] : group->peerGroupPeerColl())
        l += " " + member("peerGroupPeer", peerKey.stringValue());
    out.push_back(l);
  }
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
  const Vyr::Ptr<VrfRootSm>& vrfRoot = bgpRoot->vrfRootSm();
  return vrfRoot ? vrfRoot->bgpConfigSm(vrfName) : nullptr;
}

namespace {

// Registered when the plug-in loads; the host finds it by name.
[[maybe_unused]] const bool viewRegistered = [] {
  Vyr::stateViewIs("instance", [](const std::string& key) -> std::optional<std::vector<std::string>> {
    const Vyr::Ptr<BgpConfigSm> instance = instanceOfVrf(L3::VrfName(key));
    if (!instance) return std::nullopt;
    return instanceStateLines(*instance);
  });
  return true;
}();

}  // namespace

}  // namespace Corvex
