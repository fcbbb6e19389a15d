/*
 * Turns queued TTL-security requests into numbered rules of one IPv4 and one IPv6 ACL per VRF, and
 * binds those ACLs to the BGP service. A backlog notification schedules a timed run, which binds
 * the service, takes the requests in key order and collects rule changes in one open batch per ACL
 * type. The batches are committed when the queue is empty or the time is used up; in the second
 * case a bookmark and a new run carry on. Sequence numbers are kept in one record per type, shared
 * by rule creation and removal. After a hand-over, runs, binding and clean-up leave the VRF's ACLs
 * alone.
 */
#include "transport/bgp_ttl_sec_acl_sm.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "core/trace.h"
#include "transport/watcher_slot.h"

namespace Corvex {

namespace {

// The service that the TTL-security ACLs guard.
const Vyr::String8 bgpServiceName = "bgp";
constexpr uint32_t bgpServiceProtocol = 6;  // TCP
constexpr uint32_t standardBgpPort = 179;
// Means that no port is configured; attachServiceAcl treats it like port 179.
constexpr uint32_t unsetListenPort = 0;

// The rule's TTL condition: "TTL at least 255 - maximum hops", kept as the
// ACL interface's operator 2 with the byte 254 - TTL.
constexpr uint8_t ttlConditionOperator = 2;
// For ttl 1 the byte is 253 and the condition "at least 254"; for ttl 254 the byte is 0. The
// argument has to stay within 0 to 254, as the unsigned subtraction wraps beyond that.
constexpr uint8_t ttlConditionValue(uint32_t ttl) { return static_cast<uint8_t>(254u - ttl); }

// Commit, binding, removal and record clean-up all walk this list, IPv4 first.
constexpr Acl::AclType aclTypes[] = {Acl::AclType::ipv4, Acl::AclType::ipv6};

// Turns away a value outside the two enumerators before it can reach aclTypeIndex and the two-slot
// arrays.
bool knownAclType(Acl::AclType aclType) {
  return aclType == Acl::AclType::ipv4 || aclType == Acl::AclType::ipv6;
}

// The IPv4 filter wants a mask and not a length, so a /24 source becomes 255.255.255.0. With noTtl
// the filter's TTL condition stays as the rule type initialises it.
Acl::IpRuleConfig ipRule(const Kavel::IpAddrWithMask& source, uint32_t ttl, bool noTtl) {
  Acl::IpRuleConfig rule;
  rule.filter.source = source.addr();
  rule.filter.sourceMask = Kavel::IpPrefix(source.addr(), source.len()).mask();
  if (!noTtl) rule.filter.ttl = {ttlConditionOperator, ttlConditionValue(ttl)};
  return rule;
}

// Like ipRule, but the IPv6 filter takes the prefix length itself.
Acl::Ip6RuleConfig ip6Rule(const Kavel::Ip6AddrWithMask& source, uint32_t ttl, bool noTtl) {
  Acl::Ip6RuleConfig rule;
  rule.filter.source = source.addr();
  rule.filter.sourceLen = source.len();
  if (!noTtl) rule.filter.ttl = {ttlConditionOperator, ttlConditionValue(ttl)};
  return rule;
}

}  // namespace

// --- Backlog watcher ---------------------------------------------------------

void BgpTtlSecAclSm::VyrBacklog::onBacklog(const Kavel::IpGenAddrWithMask& key) {
  // The destructor clears the watcher's owner, so a late notification must be checked before the
  // pointer is followed.
  if (live()) owner()->handleTtlSecConfigBacklog(key);
}

// --- Construction and destruction --------------------------------------------

Vyr::Ptr<BgpTtlSecAclSm> BgpTtlSecAclSm::BgpTtlSecAclSmIs(
    const Vyr::Ptr<const Vyr::Clock>& clock, const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
    const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
    const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
    const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName) {
  Vyr::Ptr<BgpTtlSecAclSm> sm(new BgpTtlSecAclSm(clock, backlog, config, aclConfig, aclHwConfig, aclStatus,
                                                 aclStatusDpDir, std::move(vrfName)));
  // Switches on the worker and its backlog watcher together, and only once the object is fully
  // built, so no callback meets a half-made one.
  sm->hasNotificationActiveIs(true);
  return sm;
}

Vyr::Ptr<BgpTtlSecAclSm> bgpTtlSecAclSmFactory(
    const Vyr::Ptr<const Vyr::Clock>& clock, const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
    const Vyr::Ptr<const Routing::Bgp::Config>& config, const Vyr::Ptr<Acl::Config>& aclConfig,
    const Vyr::Ptr<Acl::HwConfig>& aclHwConfig, const Vyr::Ptr<Acl::Status>& aclStatus,
    const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName) {
  return BgpTtlSecAclSm::BgpTtlSecAclSmIs(clock, backlog, config, aclConfig, aclHwConfig, aclStatus,
                                          aclStatusDpDir, std::move(vrfName));
}

BgpTtlSecAclSm::BgpTtlSecAclSm(const Vyr::Ptr<const Vyr::Clock>& clock,
                               const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog,
                               const Vyr::Ptr<const Routing::Bgp::Config>& config,
                               const Vyr::Ptr<Acl::Config>& aclConfig,
                               const Vyr::Ptr<Acl::HwConfig>& aclHwConfig,
                               const Vyr::Ptr<Acl::Status>& aclStatus,
                               const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir, L3::VrfName vrfName)
    : Obrik::TimedWorker(clock),
      config_(config),
      aclConfig_(aclConfig),
      aclHwConfig_(aclHwConfig),
      aclStatus_(aclStatus),
      aclStatusDpDir_(aclStatusDpDir),
      vrfName_(std::move(vrfName)) {
  // A null backlog is accepted: there is then nothing to watch, and a run returns 0.
  if (backlog) backlogIs(backlog);
  // Must come before the scheduling below: its removeServiceAcl clears serviceBindingArmed_, which
  // scheduleRun sets. In the other order the first run would make rules without binding the
  // service.
  handleInitialized();
  // The instance queues its peers' requests while it is being built, before
  // this state machine exists to hear them: they get the run that a queued
  // request sets.
  if (backlog_ && backlog_->backlogSize() > 0) scheduleRun();
}

void BgpTtlSecAclSm::handleInitialized() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  // Whatever an earlier state machine of the VRF left behind goes first.
  removeServiceAcl();
  // Both records exist from here on; each is made on its first read.
  ttlSecAclSeqNumPresent_.fill(true);
  // The time budget of one run, which processBacklog adds to its start time.
  backlogQuantumIs(backlogQuantumDefault);
  initializedIs(true);
}

BgpTtlSecAclSm::~BgpTtlSecAclSm() {
  // Goes first, while the ACL handles and the open batches that removal works on are still there.
  handleDestruction();
  vyrDoZombieReactors(true);
  // Cuts the back pointer, which would otherwise dangle if the watcher is still referenced
  // elsewhere.
  if (vyrBacklog_) vyrBacklog_->ownerIs(nullptr);
  // Batches still open are dropped without a commit.
  commitAclApiDelAll();
  ttlSecAclSeqNumDelAll();
}

void BgpTtlSecAclSm::handleDestruction() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  if (handedOver_) return;
  removeServiceAcl();
}

void BgpTtlSecAclSm::hasNotificationActiveIs(bool active) {
  Obrik::TimedWorker::hasNotificationActiveIs(active);
  if (vyrBacklog_) vyrBacklog_->hasNotificationActiveIs(active);
}

// The watcher is stopped before the base worker, the reverse of the order in
// hasNotificationActiveIs.
void BgpTtlSecAclSm::vyrDoZombieReactors(bool zombie) {
  if (vyrBacklog_) vyrBacklog_->vyrDoZombieReactors(zombie);
  Obrik::TimedWorker::vyrDoZombieReactors(zombie);
}

void BgpTtlSecAclSm::backlogIs(const Vyr::Ptr<Routing::Bgp::TtlSecurityConfigBacklog>& backlog) {
  backlog_ = backlog;
  // A watcher set while notifications are off is silenced as well; hasNotificationActiveIs(true)
  // wakes it later.
  if (watcherIs(vyrBacklog_, backlog, this) && !hasNotificationActive())
    vyrBacklog_->hasNotificationActiveIs(false);
}

uint32_t BgpTtlSecAclSm::effectiveListenPort() const {
  // The VRF's own port wins unless it is 0. With 0 here and 1179 in the default VRF the result is
  // 1179; without a default configuration it is 0.
  if (config_ && config_->listenPort() != unsetListenPort) return config_->listenPort();
  return defaultVrfConfig_ ? defaultVrfConfig_->listenPort() : unsetListenPort;
}

// --- Scheduling and runs ------------------------------------------------------

void BgpTtlSecAclSm::handleTtlSecConfigBacklog(const Kavel::IpGenAddrWithMask& addr) {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << "for " << addr.stringValue());
  // A deleted key (the runs' own deletions among them) schedules nothing.
  if (!backlog_ || !backlog_->backlogContains(addr)) return;
  // The request is not handled here. The delay lets requests that arrive close together share one
  // run and one commit.
  scheduleRun();
}

void BgpTtlSecAclSm::scheduleRun() {
  // The VRF's ACLs are the successor's: nothing of this one may reach them.
  if (handedOver_) return;
  // Stays set after a run, so later runs bind the service again; removeServiceAcl is what clears
  // it.
  serviceBindingArmed_ = true;
  timeMinIs(Vyr::now() + backlogProcessDelay_);
}

uint64_t BgpTtlSecAclSm::backlogSize() const {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  return backlog_ ? backlog_->backlogSize() : 0;
}

// Returns how many requests this run handled, not how many are left.
uint64_t BgpTtlSecAclSm::processBacklog(double startTime) {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  if (!backlog_ || handedOver_) return 0;
  // Counted from the given start time, so the time spent on the binding below uses up part of the
  // budget.
  const double deadline = startTime + backlogQuantum();
  // The backlog is ordered, so the first entry not before the bookmark is
  // found also when the bookmark's own entry is gone.
  Kavel::IpGenAddrWithMask position = bookmark();
  if (serviceBindingArmed_) attachServiceAcl();

  uint64_t count = 0;
  while (true) {
    // Looked up afresh on each turn, because backlogDel below changes the collection and an
    // iterator must not be kept across it.
    const Routing::Bgp::TtlSecurityConfigBacklog::BacklogColl& entries = backlog_->backlogColl();
    auto it = entries.lowerBound(position);
    if (it == entries.end()) {
      if (entries.empty()) {
        commit();
        return count;
      }
      // Wraps round to the entries before the starting point. With keys A, B, C and the bookmark
      // at B, the order is B, C, A.
      it = entries.begin();
    }
    // The test on count guarantees progress: even a run that starts past its deadline handles one
    // request.
    if (Vyr::now() >= deadline && count > 0) {
      // Names the next entry to handle, not the last one handled. The commit that follows puts the
      // rules made so far into effect without waiting for the next run.
      bookmarkIs(it->first);
      commit();
      timeMinIs(Vyr::now() + backlogProcessDelay_);
      return count;
    }
    // Key and request are copied, since the entry is deleted below while the key is still needed
    // as the new position.
    const Kavel::IpGenAddrWithMask key = it->first;
    const Routing::Bgp::TtlSecurityConfig request = it->second;
    const Kavel::IpGenAddrWithMask& addr = request.addr;
    // An address of neither family gets no rule but is still deleted and counted; left in the
    // queue, it would be met again after each wrap and the loop would not end.
    if (addr.isV4() || addr.isV6()) {
      const Acl::AclType aclType = addr.isV4() ? Acl::AclType::ipv4 : Acl::AclType::ipv6;
      if (request.create) {
        createAclRule(addr, aclType, request.ttl, request.noTtl, request.dynamic);
      } else {
        removeAclRule(addr, aclType, request.dynamic);
      }
    }
    backlog_->backlogDel(key);
    position = key;
    ++count;
  }
}

// --- Rules ----------------------------------------------------------------------

Vyr::Ptr<AclApi::ApiSm> BgpTtlSecAclSm::ruleBatch(const Vyr::Name& aclName, Acl::AclType aclType) {
  // All rule changes of one type in a run land in the same batch, so a rule that is removed and
  // made again goes out in one commit.
  Vyr::Ptr<AclApi::ApiSm> batch =
      commitAclApiIs(aclName, aclType, false, AclApi::ApiType::ruleBatch, aclConfig_, nullptr, aclHwConfig_,
                     aclStatus_, aclStatusDpDir_);
  // Ours: commitAclApiIs returns the open batch or makes one.
  assert(batch && "commitApi");
  return batch;
}

void BgpTtlSecAclSm::createAclRule(const Kavel::IpGenAddrWithMask& addr, Acl::AclType aclType, uint32_t ttl,
                                   bool noTtl, bool dynamic) {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << addr.stringValue() << " with ttl " << ttl
                                           << " and noTtl flag as " << (noTtl ? 1 : 0));
  if (!knownAclType(aclType)) return;
  const Vyr::Name name = Routing::Bgp::TtlSecAclName::getName(aclType, vrfName_);
  const Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum> rec = ttlSecAclSeqNum(aclType);
  // Made at initialisation, but the record's removal is public.
  if (!rec) {
    CORVEX_TRACE_TEXT(1, "no sequence-number record for " << name << ": no rule for " << addr.stringValue());
    return;
  }

  // A rule the address already has goes first; its number may come back.
  removeAclRule(addr, aclType, dynamic);

  uint32_t seq = 0;
  if (!dynamic) {
    // Freed numbers are reused before the counter moves. With 10 in the free set, the rule takes
    // 10 and nextSeqForPeer stays as it is.
    if (rec->availableSeqForPeerSize() == 0) {
      seq = rec->nextSeqForPeer();
      rec->nextSeqForPeerInc(1);
    } else {
      seq = rec->availableSeqForPeerColl().begin()->first;
      // Without this the next request would be given the same number.
      rec->availableSeqForPeerDel(seq);
    }
  } else {
    // Dynamic requests have a free set and a counter of their own, and this counter runs downwards
    // while the peers' counter runs upwards.
    if (rec->availableSeqForPeerGroupSize() == 0) {
      seq = rec->nextSeqForListenRange();
      rec->nextSeqForListenRangeDec(1);
    } else {
      seq = rec->availableSeqForPeerGroupColl().begin()->first;
      rec->availableSeqForPeerGroupDel(seq);
    }
  }
  // Recorded before the commit, so a removal later in the same run already finds the number.
  rec->peerAddrToSeqNumMapIs(addr, seq);

  const Vyr::Ptr<AclApi::ApiSm> batch = ruleBatch(name, aclType);
  if (aclType == Acl::AclType::ipv4) {
    batch->addIpRule(seq, ipRule(addr.v4(), ttl, noTtl));
  } else {
    batch->addIp6Rule(seq, ip6Rule(addr.v6(), ttl, noTtl));
  }
}

void BgpTtlSecAclSm::removeAclRule(const Kavel::IpGenAddrWithMask& addr, Acl::AclType aclType, bool dynamic) {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << " for " << addr.stringValue());
  if (!knownAclType(aclType)) return;
  const Vyr::Name name = Routing::Bgp::TtlSecAclName::getName(aclType, vrfName_);
  const Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum> rec = ttlSecAclSeqNum(aclType);
  if (!rec) {
    CORVEX_TRACE_TEXT(
        1, "no sequence-number record for " << name << ": rule for " << addr.stringValue() << " not removed");
    return;
  }

  // The map answers 0 for an address without a rule, so 0 cannot serve as a sequence number.
  const uint32_t seq = rec->peerAddrToSeqNumMap(addr);
  if (seq == 0) return;  // no rule, and no batch opened for it
  // Both ends of the range are the same number, so exactly one rule goes.
  ruleBatch(name, aclType)->removeRuleBySequence(seq, seq);
  // From here on a second removal of the address finds 0 and does nothing, which keeps the number
  // from being freed twice.
  rec->peerAddrToSeqNumMapDel(addr);
  // The free set follows this call's flag, not the kind that took the number.
  if (dynamic) {
    rec->availableSeqForPeerGroupIs(seq, true);
  } else {
    rec->availableSeqForPeerIs(seq, true);
  }
}

void BgpTtlSecAclSm::commit() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  for (const Acl::AclType aclType : aclTypes) {
    const Vyr::Ptr<AclApi::ApiSm> batch = commitAclApi(aclType);
    // No rule of this type changed since the last commit.
    if (!batch) continue;
    batch->dynamicIs(true);
    batch->commit();
    // Empties the slot so that the next change opens a new batch; commitAclApiIs would otherwise
    // hand out the committed one again.
    commitAclApiDel(aclType);
  }
}

// --- The service binding ------------------------------------------------------

void BgpTtlSecAclSm::attachServiceAcl() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__);
  if (!config_ || handedOver_) return;
  // The port the VRF listens on, as for the queueing of requests: the
  // service rules filter port 179 only.
  const uint32_t port = effectiveListenPort();
  // Unset and 179 go on to the binding; a port such as 1179 returns here.
  if (port != unsetListenPort && port != standardBgpPort) return;
  if (!aclConfig_) return;
  for (const Acl::AclType aclType : aclTypes) {
    const Vyr::Name name = Routing::Bgp::TtlSecAclName::getName(aclType, vrfName_);
    const Vyr::Ptr<Acl::CpAclTypeConfig> cp = aclConfig_->cpAclTypeConfig(aclType);
    // A type without configuration is skipped, and the other type is still bound.
    if (!cp) continue;
    const Vyr::Ptr<Acl::ServiceAclConfig> service =
        cp->serviceAclIs(vrfName_)->serviceIs(bgpServiceName, bgpServiceProtocol, standardBgpPort, vrfName_);
    service->aclNameIs(name);
    service->sportIs(standardBgpPort);
  }
}

void BgpTtlSecAclSm::removeServiceAcl() {
  CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << "for VRF " << vrfName_.name());
  // The ACLs of these names and the binding are the successor's now.
  if (handedOver_) return;
  // A run that is still pending will not bind the service unless scheduleRun arms it again.
  serviceBindingArmed_ = false;
  for (const Acl::AclType aclType : aclTypes) {
    const Vyr::Name name = Routing::Bgp::TtlSecAclName::getName(aclType, vrfName_);
    // A separate object for the removal, not the batch in the slot, and used for this one pass
    // only.
    const Vyr::Ptr<AclApi::ApiSm> api =
        AclApi::ApiSm::ApiSmIs(name, aclType, false, AclApi::ApiType::removal, aclConfig_, nullptr,
                               aclHwConfig_, aclStatus_, aclStatusDpDir_);
    // The open batch is dropped before the ACL is removed, so its uncommitted rules cannot be
    // committed later and bring the ACL back.
    commitAclApiDel(aclType);
    api->remove();
    // Without an ACL configuration there is no binding to delete, but the removal above has still
    // been requested.
    if (!aclConfig_) continue;
    if (const Vyr::Ptr<Acl::CpAclTypeConfig> cp = aclConfig_->cpAclTypeConfig(aclType))
      cp->serviceAclIs(vrfName_)->serviceDel(bgpServiceName);
  }
}

// --- Collections ----------------------------------------------------------------

Vyr::Ptr<AclApi::ApiSm> BgpTtlSecAclSm::commitAclApiIs(const Vyr::Name& aclName, Acl::AclType aclType,
                                                       bool standard, AclApi::ApiType apiType,
                                                       const AclApi::ApiSm::Handle& config,
                                                       const AclApi::ApiSm::Handle& intfConfig,
                                                       const AclApi::ApiSm::Handle& hwConfig,
                                                       const AclApi::ApiSm::Handle& aclStatus,
                                                       const AclApi::ApiSm::Handle& statusDpDir) {
  Vyr::Ptr<AclApi::ApiSm>& slot = commitAclApi_[aclTypeIndex(aclType)];
  // An open batch is returned as it is, and all arguments except the type are then ignored.
  if (slot) return slot;
  Vyr::Ptr<AclApi::ApiSm> batch = AclApi::ApiSm::ApiSmIs(aclName, aclType, standard, apiType, config,
                                                         intfConfig, hwConfig, aclStatus, statusDpDir);
  batch->hasNotificationActiveIs(true);
  slot = batch;
  return batch;
}

Vyr::Ptr<AclApi::ApiSm> BgpTtlSecAclSm::commitAclApiDel(Acl::AclType aclType) {
  // Hands the batch to the caller, or null if none was open; a caller that ignores the result lets
  // go of the reference.
  return std::exchange(commitAclApi_[aclTypeIndex(aclType)], nullptr);
}

void BgpTtlSecAclSm::commitAclApiDelAll() {
  for (Vyr::Ptr<AclApi::ApiSm>& slot : commitAclApi_) slot = nullptr;
}

Vyr::Ptr<AclApi::ApiSm> BgpTtlSecAclSm::commitAclApi(Acl::AclType aclType) const {
  return commitAclApi_[aclTypeIndex(aclType)];
}

size_t BgpTtlSecAclSm::commitAclApiCount() const noexcept {
  return static_cast<size_t>(
      std::ranges::count_if(commitAclApi_, [](const auto& slot) { return slot != nullptr; }));
}

const Kavel::IpGenAddrWithMask& BgpTtlSecAclSm::bookmark() const noexcept {
  // Before the first interrupted run the search starts at a default address; keys that sort before
  // it are reached by the wrap in processBacklog.
  static const Kavel::IpGenAddrWithMask unset;
  return bookmark_ ? *bookmark_ : unset;
}

void BgpTtlSecAclSm::bookmarkIs(const Kavel::IpGenAddrWithMask& key) {
  if (bookmark_) {
    *bookmark_ = key;
  } else {
    // Allocated when a run is first interrupted and overwritten from then on.
    bookmark_ = std::make_unique<Kavel::IpGenAddrWithMask>(key);
  }
}

size_t BgpTtlSecAclSm::aclTypeIndex(Acl::AclType aclType) {
  // Relies on the two enumerators having the values 0 and 1. The assert is gone in builds with
  // NDEBUG, so callers must pass a known type.
  const auto index = static_cast<size_t>(aclType);
  // Ours: the type has two values, and the rule paths pass only known ones.
  assert(index < 2 && "aclType");
  return index;
}

Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum> BgpTtlSecAclSm::ttlSecAclSeqNumIs(Acl::AclType aclType) {
  // Marking the record present is enough, as the read that follows creates it.
  ttlSecAclSeqNumPresent_[aclTypeIndex(aclType)] = true;
  return ttlSecAclSeqNum(aclType);
}

void BgpTtlSecAclSm::ttlSecAclSeqNumDel(Acl::AclType aclType) {
  const size_t index = aclTypeIndex(aclType);
  // Cleared together with the record; with the flag left set, the next read would silently make a
  // new, empty one.
  ttlSecAclSeqNumPresent_[index] = false;
  ttlSecAclSeqNum_[index] = nullptr;
}

void BgpTtlSecAclSm::ttlSecAclSeqNumDelAll() {
  for (const Acl::AclType aclType : aclTypes) ttlSecAclSeqNumDel(aclType);
}

Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum> BgpTtlSecAclSm::ttlSecAclSeqNum(Acl::AclType aclType) const {
  const size_t index = aclTypeIndex(aclType);
  if (!ttlSecAclSeqNumPresent_[index]) return nullptr;
  // A reference to the slot, so the record made on the first read is kept and later calls share
  // its counters, free sets and address map.
  Vyr::Ptr<Routing::Bgp::TtlSecAclSeqNum>& rec = ttlSecAclSeqNum_[index];
  if (!rec) rec = Vyr::make<Routing::Bgp::TtlSecAclSeqNum>(aclType);
  return rec;
}

}  // namespace Corvex
