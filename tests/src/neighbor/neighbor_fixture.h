// A running default VRF instance (AS 65000) into which a test enters
// neighbors and peer groups the way the peer-set code does: a neighbor gets
// its remote-AS gate (with the gate's group link when it has a group) and then
// enters the peer set, which builds its per-neighbor reactor; a static peer
// group gets its group reactor with a member set; a dynamic peer group gets a
// listen range in the VRF's configuration and the instance's listen-range
// reactor. The transcript starts empty after SetUp; trace records of the
// plug-in's facility are kept in `traces` (level 8).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "core/nuv_root_path.h"
#include "instance/bgp_config_sm.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "rib/transcript.h"
#include "transcript_queries.h"
#include "vyr/trace.h"

namespace CorvexTest {

class NeighborFixture : public InstanceInputsFixture, protected TranscriptQueries {
 protected:
  using Sm = Corvex::BgpConfigSm;
  using R = Sm::VyrNeighborConfig;
  using Key = Routing::Bgp::PeerConfigKey;
  using PeerConfig = Routing::Bgp::PeerConfig;

  void SetUp() override {
    InstanceInputsFixture::SetUp();
    config->asNumberIs(65000);
    instance = buildDefault();
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { traces.push_back(r); });
    Vyr::traceLevelIs("Rib::Bgp", 8);
    Rib::transcript().clear();
  }

  // A neighbor with a remote AS of its own (0: none).
  static Vyr::Ptr<PeerConfig> neighbor(const char* key, uint32_t remoteAs = 65001) {
    auto peer = Vyr::make<PeerConfig>(Key::fromString(key));
    if (remoteAs != 0) {
      peer->asNumberIs(Kavel::AutonomousSystem(remoteAs));
      peer->asNumberPresentIs(true);
    }
    return peer;
  }

  static Vyr::Ptr<PeerConfig> group(const char* name) {
    return Vyr::make<PeerConfig>(Key::peerGroupKey(name));
  }

  // The remote-AS gate (linked to `peerGroup` if given), then the peer set.
  Vyr::Ptr<R> admit(const Vyr::Ptr<PeerConfig>& peer, const Vyr::Ptr<PeerConfig>& peerGroup = nullptr) {
    instance->neighborAsConfigIs(peer);
    if (peerGroup) instance->vyrNeighborAsConfig(peer->key())->peerGroupConfigIs(peerGroup);
    instance->peerConfigIs(peer);
    return instance->vyrNeighborConfig(peer->key());
  }

  // The group reactor of `peerGroup` with `members` in its member set.
  void memberSet(const Vyr::Ptr<PeerConfig>& peerGroup, std::initializer_list<Vyr::Ptr<PeerConfig>> members) {
    instance->defaultNeighborAsConfigIs(peerGroup);
    const auto reactor = instance->vyrDefaultNeighborAsConfig(peerGroup->key());
    for (const Vyr::Ptr<PeerConfig>& member : members) {
      reactor->peerGroupPeerIs(member);
      // Where the group reactor does not keep its member set yet, the test
      // enters the member itself.
      if (!reactor->peerGroupPeerColl().contains(member->key())) {
        using Group = Sm::VyrDefaultNeighborAsConfig;
        auto& set = const_cast<Group::PeerGroupPeerColl&>(reactor->peerGroupPeerColl());
        set.insertOrAssign(member->key(), Vyr::make<Group::VyrPeerGroupPeer>(member));
      }
    }
  }

  // A listen range of the group's name in this VRF's configuration, with
  // `prefixes`, and the instance's listen-range reactor on it.
  void listenRange(const Vyr::Ptr<PeerConfig>& peerGroup, std::initializer_list<const char*> prefixes) {
    const auto range = config->listenRangeIs(peerGroup->key().name());
    for (const char* prefix : prefixes)
      range->prefixListIs(Kavel::IpGenPrefix::fromString(prefix),
                          Routing::Bgp::PeerSpecifier{true, 65010, ""});
    instance->listenRangeIs(range);
  }

  // The group enters the peer set.
  Vyr::Ptr<R> enter(const Vyr::Ptr<PeerConfig>& peerGroup) {
    instance->peerConfigIs(peerGroup);
    return instance->vyrNeighborConfig(peerGroup->key());
  }

  // The transcript so far (cleared), and the trace records so far (cleared).
  static Strings lines() { return taken(); }
  std::vector<Vyr::TraceRecord> takenTraces() { return std::exchange(traces, {}); }
  Strings takenMessages() {
    Strings out;
    for (const Vyr::TraceRecord& r : takenTraces()) out.push_back(messageOf(r.text));
    return out;
  }

  // The functions of the reactor's handlers that traced, in order, a run of
  // records of one handler counted once.
  std::vector<std::string> handlersRun() {
    static const std::string prefix = "Corvex::BgpConfigSm::VyrNeighborConfig::handle";
    std::vector<std::string> out;
    for (const Vyr::TraceRecord& r : takenTraces()) {
      if (r.function.rfind(prefix, 0) != 0) continue;
      const std::string name = r.function.substr(prefix.size() - 6);
      if (out.empty() || out.back() != name) out.push_back(name);
    }
    return out;
  }

  // The backlog request queued for `addr` (with mask), if any.
  bool queued(const char* addr, Routing::Bgp::TtlSecurityConfig& out) const {
    const auto backlog = instance->bgpTtlSecConfigBacklog();
    const auto key = Kavel::IpGenAddrWithMask::fromString(addr);
    if (!backlog || !backlog->backlogContains(key)) return false;
    out = backlog->backlog(key);
    return true;
  }

  std::vector<Vyr::TraceRecord> traces;
};

}  // namespace CorvexTest
