// Aggregate addresses: one daemon address and its sub-entry per prefix of
// the VRF's aggregate list, kept under the VRF's aggregate protocol instance
// (beside the BGP instance, not below it). They follow the state of BGP:
// while it is shut down, or routing is off in both families, every address
// is withdrawn; when it comes back they are all pushed again. The aggregate
// protocol instance is written before every push and withdrawal and never
// deleted here: the instance teardown removes it (instance/bring_up.cpp).
#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "router/router_pattern.h"

namespace Corvex {

namespace {

// Each call makes a new path: an operation shares the path object it was
// opened on, so one path extended for another operation would move the
// first one's path too.
Vyr::Ptr<Rib::NuvTagArray> aggregateInstancePath(const L3::VrfName& vrfName) {
  Vyr::Ptr<Rib::NuvTagArray> path = getNuvRootPath(vrfName);
  path->doPushPath(Nuv::Path::vrfConfig);
  path->doPushU32(Nuv::Path::aggregateInstance, Nuv::AggregateInstance::instanceNumber);
  return path;
}

Vyr::Ptr<Rib::NuvTagArray> addressPath(const L3::VrfName& vrfName, const Kavel::IpGenPrefix& address) {
  Vyr::Ptr<Rib::NuvTagArray> path = aggregateInstancePath(vrfName);
  path->doPushString(Nuv::Path::aggregateAddress, address.stringValue());
  return path;
}

Vyr::Ptr<Rib::NuvTagArray> addressEntryPath(const L3::VrfName& vrfName, const Kavel::IpGenPrefix& address) {
  Vyr::Ptr<Rib::NuvTagArray> path = addressPath(vrfName, address);
  path->doPushString(Nuv::Path::aggregateAddressEntry, address.stringValue());
  return path;
}

void executeAggregateInstance(const L3::VrfName& vrfName) {
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("Instance", aggregateInstancePath(vrfName));
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  values->doPushU32(Nuv::AggregateInstance::number, Nuv::AggregateInstance::instanceNumber);
  op->valueIs(values);
  op->doExecute();
}

// A flag that is either on or back to the daemon's default.
void pushFlagOrReset(Rib::NuvValueTagArray& values, uint32_t tag, bool on) {
  if (on) {
    values.doPushFlag(tag, true);
  } else {
    values.doPushReset(tag);
  }
}

Vyr::Ptr<Rib::NuvValueTagArray> addressValues(const Kavel::IpGenPrefix& address,
                                              const Routing::Bgp::AggregateAddress& entry) {
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  if (address.isV4()) {
    values->doPushPrefixLen(Nuv::AggregateAddress::addr4, Nuv::AggregateAddress::len4, address.v4Prefix());
  } else {
    values->doPushIp6PrefixLen(Nuv::AggregateAddress::addr6, Nuv::AggregateAddress::len6, address.v6Prefix());
  }
  pushFlagOrReset(*values, Nuv::AggregateAddress::option2Clear, !entry.option2);
  pushFlagOrReset(*values, Nuv::AggregateAddress::option1, entry.option1);
  pushFlagOrReset(*values, Nuv::AggregateAddress::option3, entry.option3);
  values->doPushFlag(Nuv::AggregateAddress::enabled, true);
  return values;
}

// The sub-entry goes first: the address holds it.
void executeAddressDeletion(const L3::VrfName& vrfName, const Kavel::IpGenPrefix& address) {
  Vyr::Ptr<Rib::NuvOp> entry = Rib::NuvOp::NuvOpIs("Address", addressEntryPath(vrfName, address));
  entry->deletionIs(true);
  entry->doExecute();
  Vyr::Ptr<Rib::NuvOp> addr = Rib::NuvOp::NuvOpIs("Address", addressPath(vrfName, address));
  addr->deletionIs(true);
  addr->doExecute();
}

}  // namespace

void BgpConfigSm::handleAggAddressList(const Kavel::IpGenPrefix& address) {
  const Vyr::Ptr<const Routing::Bgp::Config> real = RouterPattern::guard(*this);
  if (!real) return;
  // Changes made while BGP is shut down are dropped: the push of every
  // address when it comes back (handleAggregateOnShutdown) catches up.
  if (real->shutdown()) return;
  if (traceHandle().enabled(8)) RouterPattern::entry(*this, " for address " + address.stringValue());
  const Routing::Bgp::AggregateAddress* entry = real->aggregateListColl().find(address);

  // The instance, the address and its sub-entry go under one commit.
  executeAggregateInstance(vrfName_);
  if (!entry) {
    executeAddressDeletion(vrfName_, address);
    Rib::NuvCommit::doCommit();
    return;
  }

  Vyr::Ptr<Rib::NuvOp> addr = Rib::NuvOp::NuvOpIs("Address", addressPath(vrfName_, address));
  addr->valueIs(addressValues(address, *entry));
  addr->doExecute();

  // The sub-entry is deleted first, so that map names the entry no longer
  // has do not stay behind, then written anew by the same operation.
  Vyr::Ptr<Rib::NuvOp> sub = Rib::NuvOp::NuvOpIs("Address", addressEntryPath(vrfName_, address));
  sub->deletionIs(true);
  sub->doExecute();
  sub->deletionIs(false);
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  sub->valueIs(values);
  values->doPushU32(Nuv::AggregateEntry::first, Nuv::AggregateEntry::firstValue);
  if (!entry->matchMap.empty()) {
    RouterPattern::trace(8, *this, "matchmap is " + entry->matchMap);
    sub->doSetString(Nuv::AggregateEntry::matchMap, entry->matchMap, "");
  }
  values->doPushU32(Nuv::AggregateEntry::second, Nuv::AggregateEntry::secondValue);
  if (!entry->attrMap.empty()) {
    RouterPattern::trace(8, *this, "attrmap is " + entry->attrMap);
    sub->doSetString(Nuv::AggregateEntry::attrMap, entry->attrMap, "");
  }
  RouterPattern::executeAndCommit(*sub);
}

// Each prefix is committed by its keyed handler.
void BgpConfigSm::handleAggAddressList() {
  RouterPattern::eachKey(*this, &Routing::Bgp::Config::aggregateListColl, &BgpConfigSm::handleAggAddressList);
}

// Its trace comes before the guard.
void BgpConfigSm::removeAggAddress() {
  RouterPattern::entry(*this);
  const Vyr::Ptr<const Routing::Bgp::Config> real = RouterPattern::guard(*this);
  if (!real) return;
  Vyr::Ptr<Kavel::IpGenPrefixSet> changedIps = Kavel::IpGenPrefixSet::IpGenPrefixSetIs();
  for (const Kavel::IpGenPrefix& address : real->aggregateListColl().keys()) {
    RouterPattern::trace(9, *this, "Remove aggregate address : " + address.stringValue());
    changedIps->prefixIs(address, true);
  }
  if (changedIps->empty()) return;
  removeAggAddress(changedIps);
}

void BgpConfigSm::removeAggAddress(const Vyr::Ptr<Kavel::IpGenPrefixSet>& changedIps) {
  if (!changedIps) {
    RouterPattern::trace(
        1, *this, "no prefix set " + RouterPattern::forVrf(*this) + ": no aggregate address withdrawn");
    return;
  }
  executeAggregateInstance(vrfName_);
  for (const Kavel::IpGenPrefix& address : *changedIps) executeAddressDeletion(vrfName_, address);
  Rib::NuvOp::doCommit();
}

// Its trace comes before the guard.
void BgpConfigSm::handleAggregateOnShutdown() {
  RouterPattern::entry(*this);
  const Vyr::Ptr<const Routing::Bgp::Config> real = RouterPattern::guard(*this);
  if (!real) return;
  // A routing status that is not there counts as routing off.
  const Vyr::Ptr<const Routing::RoutingInfo> status = routingStatus();
  const Vyr::Ptr<const Routing6::RoutingInfo> status6 = routing6Status();
  const bool routing = (status && status->routing()) || (status6 && status6->routing());
  if (real->shutdown() || !routing) {
    removeAggAddress();
  } else {
    handleAggAddressList();
  }
}

}  // namespace Corvex
