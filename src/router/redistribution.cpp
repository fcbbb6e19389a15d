// Redistribution: one daemon entry per route protocol of the VRF's three
// redistribution collections (no address family, IPv4, IPv6), written,
// replaced or deleted as the protocol's entry comes, changes or goes. Values
// come from this VRF's real configuration alone.
#include <string>

#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "router/router_pattern.h"

namespace Corvex {

namespace {

using RouterPattern::Config;
using RouterPattern::Site;
using RedistributeColl = Config::RedistributeConfigColl;
using KeyedHandler = void (BgpConfigSm::*)(Routing::Rib::RouteProto);

// One collection, one row.
struct RedistributeFamily {
  const RedistributeColl& (Config::*collection)() const;
  const char* operation;
  uint32_t protoElement;  // below Path::redistribute
  uint32_t protoTag;
  // Outside the address families a zero number is sent as a reset of its
  // tag; the families leave the tag out.
  bool resetsZeroNumbers;
};

constexpr RedistributeFamily kRedistribute{&Config::redistributeConfigColl, "Redistribute",
                                           Nuv::Path::redistributeProto, Nuv::Redistribute::protocol, true};
constexpr RedistributeFamily kRedistributeV4{&Config::redistributeConfigAfV4Coll, "RedistributeV4",
                                             Nuv::Path::redistributeV4Proto, Nuv::Redistribute::protocolV4,
                                             false};
constexpr RedistributeFamily kRedistributeV6{&Config::redistributeConfigAfV6Coll, "RedistributeV6",
                                             Nuv::Path::redistributeV6Proto, Nuv::Redistribute::protocolV6,
                                             false};

Vyr::Ptr<Rib::NuvTagArray> entryPath(const BgpConfigSm& sm, uint32_t protoElement, uint32_t proto) {
  Vyr::Ptr<Rib::NuvTagArray> path = sm.nuvPath();
  path->doPushPath(Nuv::Path::redistribute);
  path->doPushU32(protoElement, proto);
  return path;
}

void pushNumber(Rib::NuvValueTagArray& values, uint32_t tag, uint8_t number, bool resetsZero) {
  if (number != 0) {
    values.doPushU32(tag, number);
  } else if (resetsZero) {
    values.doPushReset(tag);
  }
}

// Opens the family's operation on the protocol's entry, filled with the
// entry's values or marked as a deletion when the protocol has left the
// collection. Not executed.
Vyr::Ptr<Rib::NuvOp> redistributeOp(const BgpConfigSm& sm, const Config& config,
                                    const RedistributeFamily& row, Routing::Rib::RouteProto proto) {
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(row.operation, entryPath(sm, row.protoElement, proto));
  const Routing::Bgp::Redistribute* entry = (config.*row.collection)().find(proto);
  if (!entry) {
    op->deletionIs(true);
    return op;
  }
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  values->doPushU32(row.protoTag, proto);
  values->doPushString(Nuv::Redistribute::secondText, entry->secondText);
  pushNumber(*values, Nuv::Redistribute::firstNumber, entry->firstNumber, row.resetsZeroNumbers);
  pushNumber(*values, Nuv::Redistribute::secondNumber, entry->secondNumber, row.resetsZeroNumbers);
  op->valueIs(values);
  return op;
}

// The mirror protocol's entry follows the mirrored one's presence and text;
// its numbers are never sent. Not executed.
Vyr::Ptr<Rib::NuvOp> mirrorOp(const BgpConfigSm& sm, const Config& config) {
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs(
      kRedistribute.operation, entryPath(sm, kRedistribute.protoElement, Nuv::Redistribute::mirrorProtocol));
  const Routing::Bgp::Redistribute* entry = config.redistributeConfigColl().find(
      static_cast<Routing::Rib::RouteProto>(Nuv::Redistribute::mirroredProtocol));
  if (!entry) {
    op->deletionIs(true);
    return op;
  }
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  values->doPushU32(kRedistribute.protoTag, Nuv::Redistribute::mirrorProtocol);
  values->doPushString(Nuv::Redistribute::secondText, entry->secondText);
  op->valueIs(values);
  return op;
}

// The keyed handler of an address family: the protocol's entry alone.
void redistributeFamily(BgpConfigSm& sm, const RedistributeFamily& row, Routing::Rib::RouteProto proto,
                        const Site& site = Site::current()) {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(sm);
  if (!real) return;
  RouterPattern::entry(sm, std::string(), site);
  RouterPattern::executeAndCommit(*redistributeOp(sm, *real, row, proto));
}

// A walker: every protocol of the family's collection to its keyed handler,
// which commits; the walker commits nothing of its own. Its trace comes
// before the guard.
void walkFamily(BgpConfigSm& sm, const RedistributeFamily& row, KeyedHandler keyed,
                const Site& site = Site::current()) {
  RouterPattern::entry(sm, std::string(), site);
  const Vyr::Ptr<const Config> real = RouterPattern::guard(sm);
  if (!real) return;
  for (const Routing::Rib::RouteProto proto : ((*real).*row.collection)().keys()) (sm.*keyed)(proto);
}

}  // namespace

void BgpConfigSm::handleRedistributeConfig(Routing::Rib::RouteProto proto) {
  const Vyr::Ptr<const Config> real = RouterPattern::guard(*this);
  if (!real) return;
  RouterPattern::entry(*this);
  // The BGP aggregate protocol is never redistributed.
  if (proto == Routing::Rib::protoBgpAggregate) {
    RouterPattern::trace(7, *this, "skipping protoBgpAggregate");
    return;
  }
  Vyr::Ptr<Rib::NuvOp> op = redistributeOp(*this, *real, kRedistribute, proto);
  // The mirrored protocol's entry and the mirror's go under one commit.
  if (proto == Nuv::Redistribute::mirroredProtocol) {
    op->doExecute();
    op = mirrorOp(*this, *real);
  }
  RouterPattern::executeAndCommit(*op);
}

void BgpConfigSm::handleRedistributeConfigV4(Routing::Rib::RouteProto proto) {
  redistributeFamily(*this, kRedistributeV4, proto);
}

void BgpConfigSm::handleRedistributeConfigV6(Routing::Rib::RouteProto proto) {
  redistributeFamily(*this, kRedistributeV6, proto);
}

void BgpConfigSm::handleRedistributeConfig() {
  walkFamily(*this, kRedistribute, &BgpConfigSm::handleRedistributeConfig);
}

void BgpConfigSm::handleRedistributeConfigV4() {
  walkFamily(*this, kRedistributeV4, &BgpConfigSm::handleRedistributeConfigV4);
}

void BgpConfigSm::handleRedistributeConfigV6() {
  walkFamily(*this, kRedistributeV6, &BgpConfigSm::handleRedistributeConfigV6);
}

}  // namespace Corvex
