// Redistribution, network statements and aggregate addresses: placeholders until they are written; each
// writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

// Expands to the parameterless member `name`, whose whole body is one level 8 trace: it reads no
// configuration and opens no operation. The keyed overloads below are written out because their
// trace also carries the key.
#define CORVEX_ROUTER_STUB(name) \
  void BgpConfigSm::name() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }
CORVEX_ROUTER_STUB(handleNetworkList)
CORVEX_ROUTER_STUB(handleAggAddressList)
CORVEX_ROUTER_STUB(handleAggregateOnShutdown)
CORVEX_ROUTER_STUB(handleRedistributeConfig)
CORVEX_ROUTER_STUB(handleRedistributeConfigV4)
CORVEX_ROUTER_STUB(handleRedistributeConfigV6)
#undef CORVEX_ROUTER_STUB

void BgpConfigSm::handleNetworkList(const Kavel::IpGenPrefix& prefix) {
  // The list is not searched for the prefix, so one that was removed traces just like one that was
  // added.
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for " << prefix.stringValue());
}
void BgpConfigSm::handleAggAddressList(const Kavel::IpGenPrefix& prefix) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " for " << prefix.stringValue());
}
void BgpConfigSm::handleRedistributeConfig(Routing::Rib::RouteProto proto) {
  // No protocol is filtered out first, so protoBgpAggregate is traced like the others.
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " proto " << proto);
}
void BgpConfigSm::handleRedistributeConfigV4(Routing::Rib::RouteProto proto) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " proto " << proto);
}
void BgpConfigSm::handleRedistributeConfigV6(Routing::Rib::RouteProto proto) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " proto " << proto);
}

}  // namespace Corvex
