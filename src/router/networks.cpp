// Network statements: one daemon object per prefix of the VRF's network
// list, below its BGP instance, written, replaced or deleted as the prefix's
// entry comes, changes or goes. Values come from this VRF's real
// configuration alone.
#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "router/router_pattern.h"

namespace Corvex {

namespace {

Vyr::Ptr<Rib::NuvTagArray> networkPath(const BgpConfigSm& sm, const Kavel::IpGenPrefix& network) {
  Vyr::Ptr<Rib::NuvTagArray> path = sm.nuvPath();
  if (network.isV4()) {
    path->doPushPrefix(Nuv::Path::network, network.v4Prefix());
  } else {
    path->doPushIp6Prefix(Nuv::Path::network, network.v6Prefix());
  }
  return path;
}

Vyr::Ptr<Rib::NuvValueTagArray> networkValues(const Kavel::IpGenPrefix& network,
                                              const Routing::Bgp::Network& entry) {
  Vyr::Ptr<Rib::NuvValueTagArray> values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  if (network.isV4()) {
    values->doPushPrefixMask(Nuv::Network::addr4, Nuv::Network::mask4, network.v4Prefix());
  } else {
    values->doPushIp6PrefixMask(Nuv::Network::addr6, Nuv::Network::mask6, network.v6Prefix());
  }
  values->doPushFlag(Nuv::Network::option, entry.option);
  values->doPushU32(Nuv::Network::number, Nuv::Network::numberValue);
  if (!entry.text.empty()) {
    values->doPushString(Nuv::Network::text, entry.text);
  } else {
    values->doPushReset(Nuv::Network::text);
  }
  return values;
}

}  // namespace

void BgpConfigSm::handleNetworkList(const Kavel::IpGenPrefix& network) {
  const Vyr::Ptr<const Routing::Bgp::Config> real = RouterPattern::guard(*this);
  if (!real) return;
  if (traceHandle().enabled(8)) RouterPattern::entry(*this, " for network " + network.stringValue());
  const Routing::Bgp::Network* entry = real->networkListColl().find(network);
  Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("Network", networkPath(*this, network));
  if (entry) {
    op->valueIs(networkValues(network, *entry));
  } else {
    op->deletionIs(true);
  }
  RouterPattern::executeAndCommit(*op);
}

// Each prefix is committed by its keyed handler.
void BgpConfigSm::handleNetworkList() {
  RouterPattern::eachKey(*this, &Routing::Bgp::Config::networkListColl, &BgpConfigSm::handleNetworkList);
}

}  // namespace Corvex
