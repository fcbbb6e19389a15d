// Members of the instance's remote-AS and listen-range collections.
//
// A remote-AS gate (VyrNeighborAsConfig) watches one neighbor or peer group
// of the VRF's real configuration and decides when the neighbor is a peer
// (its effective remote AS is non-zero) and which peer group it belongs to.
// A group reactor (VyrDefaultNeighborAsConfig) watches one entry of the
// default VRF's neighbor collection and holds the group's member set. A
// dynamic peer group holder and a listen-range worker watch one listen range;
// the worker owns the range's daemon objects. Gates, group reactors and
// workers run the instance's removal handler once when they are retired while
// attached (a reactor destroyed unretired is retired by its destructor);
// every callback does nothing while its reactor is being retired, and a gate
// or group reactor being retired neither admits nor removes peers.
//
// A neighbor's effective peer group is the default VRF's entry under the key
// its peer-group attribute names. A neighbor whose group is not (yet) an
// entry of the default VRF counts as naming none (a peer by its own AS) and
// waits in the pending set while it is no peer, until the group is defined.
#pragma once

#include <cstdint>
#include <source_location>

#include "instance/bgp_config_sm.h"

namespace Corvex {

// The AS that a listen-range prefix admits (0 for a peer filter), and the
// peer-filter name (".PEER_FILTER." and the name; empty for an AS).
uint32_t getAsFromPeerSpec(const Routing::Bgp::PeerSpecifier& spec);
Vyr::String8 getPeerFilterFromPeerSpec(const Routing::Bgp::PeerSpecifier& spec);

// Counts the changes of the instances' remote-AS gate collections (a gate
// filed or taken out, counted before and after) and of the gates' group
// links: a gate found under a key is still the one filed there, with the same
// group link, while the count stays the same.
uint64_t remoteAsGateChanges() noexcept;
void remoteAsGateLinkChanged() noexcept;
// The same for the instances' per-neighbor reactor collections: a reactor
// found under a key is still the one filed there while the count stays.
uint64_t neighborReactorChanges() noexcept;

class BgpConfigSm::VyrNeighborAsConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  // Binds, registers and marks itself initialized; runs no gate.
  VyrNeighborAsConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);
  ~VyrNeighborAsConfig() override;

  Routing::Bgp::PeerConfigKey key() const;

  // The group the neighbor is attached to: a member of its member set, or
  // waiting for it in the pending set. Plain setter.
  const Vyr::Ptr<const Routing::Bgp::PeerConfig>& oldPeerGroupAttr() const noexcept {
    return oldPeerGroupAttr_;
  }
  void oldPeerGroupAttrIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& group) {
    oldPeerGroupAttr_ = group;
  }
  // The neighbor's effective peer group (its group link); null: none. A new
  // object runs the membership step.
  const Vyr::Ptr<const Routing::Bgp::PeerConfig>& peerGroupConfig() const noexcept {
    return peerGroupConfig_;
  }
  void peerGroupConfigIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& group);
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) noexcept { initialized_ = v; }
  // Attached to a group without a group link: the group it names is not
  // defined in the default VRF (the neighbor waits in the pending set while
  // it is no peer by its own AS).
  bool waitingForUndefinedGroup() const noexcept { return oldPeerGroupAttr_ && !peerGroupConfig_; }

  // The remote-AS gate.
  void handleAsNumber();
  // Recomputes peerGroupConfig from the neighbor's peer-group attribute.
  void handlePeerGroup();
  // The membership step: leave the old group, join the new one, run the gate.
  void handlePeerGroupConfig();
  void handleInitialized();
  // Deletion handler: leaves the member set and the pending set.
  void deletePeer();

  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void onAsNumber() override;
  void onAsNumberPresent() override;
  void onPeerGroupAttr() override;
  void vyrDoZombieReactors(bool zombie) override;

 private:
  // The instance, when the gate may act: initialized, attached, bound and
  // not being retired; else null.
  BgpConfigSm* actingInstance() const;
  // The same for a handler about the neighbor itself: traced for the calling
  // handler, then null for a peer-group key.
  BgpConfigSm* actingForNeighbor(const std::source_location& site = std::source_location::current()) const;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> config() const {
    return Vyr::Ptr<const Routing::Bgp::PeerConfig>(watched());
  }
  void leavePeerGroup(BgpConfigSm& sm, const Routing::Bgp::PeerConfigKey& self);
  // False when the neighbor now waits for its group instead of running the gate.
  bool joinPeerGroup(BgpConfigSm& sm, const Routing::Bgp::PeerConfigKey& self);
  void waitForUndefinedGroup(BgpConfigSm& sm, const Vyr::Ptr<const Routing::Bgp::PeerConfig>& named);

  Vyr::Ptr<const Routing::Bgp::PeerConfig> oldPeerGroupAttr_;
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupConfig_;
  bool initialized_ = false;
};

class BgpConfigSm::VyrDefaultNeighborAsConfig : public Reactor<Routing::Bgp::PeerConfig> {
 public:
  // One member of the group: the member neighbor's configuration.
  class VyrPeerGroupPeer : public Vyr::PtrInterface {
   public:
    explicit VyrPeerGroupPeer(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config) : config_(config) {}
    const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config() const noexcept { return config_; }
    void configIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config) { config_ = config; }
    Routing::Bgp::PeerConfigKey key() const {
      return config_ ? config_->key() : Routing::Bgp::PeerConfigKey();
    }

   private:
    Vyr::Ptr<const Routing::Bgp::PeerConfig> config_;
  };
  using PeerGroupPeerColl = Vyr::HashMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrPeerGroupPeer>>;

  // Binds, makes a dynamic group a peer and adopts the neighbors that wait
  // for this group.
  VyrDefaultNeighborAsConfig(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config, BgpConfigSm* instance);
  // Retires the reactor if that has not happened, then discards the member
  // set without running anything.
  ~VyrDefaultNeighborAsConfig() override;

  Routing::Bgp::PeerConfigKey key() const;

  // The member set. Changes notify nobody.
  const PeerGroupPeerColl& peerGroupPeerColl() const noexcept { return peerGroupPeer_; }
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupPeer(const Routing::Bgp::PeerConfigKey& key) const;
  Vyr::Ptr<VyrPeerGroupPeer> newPeerGroupPeer(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config);
  // Null throws Vyr::RangeException.
  void peerGroupPeerIs(const Vyr::Ptr<const Routing::Bgp::PeerConfig>& config);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupPeerDel(const Routing::Bgp::PeerConfigKey& key);
  Vyr::Ptr<const Routing::Bgp::PeerConfig> peerGroupPeerDel(PeerGroupPeerColl::const_iterator it);
  void peerGroupPeerDelAll();
  void peerGroupPeerNotify(const Routing::Bgp::PeerConfigKey&) {}

  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) noexcept { initialized_ = v; }

  // Adopts the neighbors that wait for this very entry.
  void handleInitialized();
  // Makes a dynamic group a peer and re-runs the members' gates.
  void handlePeerGroupAsNumber();
  // Deletion handler: releases every member.
  void deletePeerGroup();

  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void onAsNumber() override;
  void onAsNumberPresent() override;
  void vyrDoZombieReactors(bool zombie) override;

 private:
  PeerGroupPeerColl peerGroupPeer_;
  bool initialized_ = false;
};

class BgpConfigSm::VyrDynamicPeerGroup : public Reactor<Routing::Bgp::ListenRange> {
 public:
  VyrDynamicPeerGroup(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range, BgpConfigSm* instance);

  // The bound range's name; empty while unbound.
  Vyr::String8 key() const;
};

class BgpConfigSm::VyrListenRange : public Reactor<Routing::Bgp::ListenRange> {
 public:
  using PrefixToSeqnoColl = Vyr::RbTreeMap<Kavel::IpGenPrefix, uint32_t>;

  // Binds and registers, then creates the group's daemon objects and pushes
  // every prefix (handleInitialized).
  VyrListenRange(const Vyr::Ptr<const Routing::Bgp::ListenRange>& range, BgpConfigSm* instance);
  // Retires the worker (no effect if it is retired already), then empties
  // prefixToSeqno.
  ~VyrListenRange() override;

  Vyr::String8 key() const;

  uint32_t prefixCounter() const noexcept { return prefixCounter_; }
  void prefixCounterIs(uint32_t n) noexcept { prefixCounter_ = n; }
  // The sequence number of every prefix that has an allow-list entry.
  const PrefixToSeqnoColl& prefixToSeqnoColl() const noexcept { return prefixToSeqno_; }
  uint32_t prefixToSeqno(const Kavel::IpGenPrefix& prefix) const;  // 0: none
  void prefixToSeqnoIs(const Kavel::IpGenPrefix& prefix, uint32_t seqno);
  void prefixToSeqnoDel(const Kavel::IpGenPrefix& prefix);
  void prefixToSeqnoDelAll();
  void prefixToSeqnoNotify(const Kavel::IpGenPrefix&) {}
  // Set once the group's daemon objects were created.
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) noexcept { initialized_ = v; }

  void handleInitialized();
  void handleListenRangePrefix();
  void handleListenRangePrefix(const Kavel::IpGenPrefix& prefix);
  // Removes the range's allow lists and peer group, queues the removal of
  // every prefix's TTL-security rule and takes the group out of the peer set
  // unless it is a static peer group; nothing for a worker that was never
  // initialized.
  void deleteListenRange();

  // Rebinding to another range replays its prefixes and withdraws those that
  // only the previous range had.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void onPrefixList(const Kavel::IpGenPrefix& prefix) override;
  void onPrefixListvyrImmediate() override;
  void vyrDoZombieReactors(bool zombie) override;

 private:
  // The owner, with the entry of the calling handler traced for the group;
  // null once detached.
  BgpConfigSm* ownerForGroup(const std::source_location& site = std::source_location::current()) const;

  uint32_t prefixCounter_ = 0;
  PrefixToSeqnoColl prefixToSeqno_;
  bool initialized_ = false;
};

}  // namespace Corvex
