// Address families and capabilities: the per-neighbor handlers and the
// instance-level handlers that push a router-level default and re-run them.
// For now each handler writes its entry trace.
#include "instance/bgp_config_sm.h"
#include "root/trace.h"

namespace Corvex {

// Each use expands to a whole out-of-class definition, so the name must already be declared in
// BgpConfigSm as a void member without parameters. The body ends in its own brace, which is why
// the uses carry no semicolon.
#define CORVEX_AF_STUB(name) \
  void BgpConfigSm::name() { CORVEX_TRACE(8, this, "for VRF " << vrfName_); }
// A name may stand here only once, since a second use would define the same member again.
CORVEX_AF_STUB(handleDefaultIPv4Uni)
CORVEX_AF_STUB(handleDefaultIPv4UniOverIPv6)
CORVEX_AF_STUB(handleDefaultIPv6Uni)
CORVEX_AF_STUB(handleGlobalGracefulRestart)
CORVEX_AF_STUB(handleGlobalGrHelper)
CORVEX_AF_STUB(handleAPRecv)
CORVEX_AF_STUB(handleAPRecvIPv4Uni)
CORVEX_AF_STUB(handleAPRecvIPv6Uni)
CORVEX_AF_STUB(handleAPRecvIPv4LabeledUni)
CORVEX_AF_STUB(handleAPSend)
CORVEX_AF_STUB(handleAPSendIPv4Uni)
CORVEX_AF_STUB(handleAPSendIPv6Uni)
CORVEX_AF_STUB(handleV6NextHop)
#undef CORVEX_AF_STUB

void BgpConfigSm::handleAPSend(Routing::Bgp::AddPathAppType app) {
  // Written out because the macro above yields only empty parameter lists; this overload coexists
  // with the parameterless handleAPSend generated there.
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " app " << app);
}
void BgpConfigSm::handleAPSendIPv4Uni(Routing::Bgp::AddPathAppType app) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " app " << app);
}
void BgpConfigSm::handleAPSendIPv6Uni(Routing::Bgp::AddPathAppType app) {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " app " << app);
}

// Same shape for the nested per-neighbor class, but the trace identifies the neighbor by key()
// instead of the VRF. handleAPRecv, for example, goes through both macros and yields two unrelated
// members.
#define CORVEX_AF_NEIGHBOR_STUB(name) \
  void BgpConfigSm::VyrNeighborConfig::name() { CORVEX_TRACE(8, this, "for " << key()); }
CORVEX_AF_NEIGHBOR_STUB(handleAfV4Uni)
CORVEX_AF_NEIGHBOR_STUB(handleAfV6Uni)
CORVEX_AF_NEIGHBOR_STUB(handleAfV4UniLab)
CORVEX_AF_NEIGHBOR_STUB(handleAfV6UniLab)
CORVEX_AF_NEIGHBOR_STUB(handleGracefulRestart)
CORVEX_AF_NEIGHBOR_STUB(handleGrHelper)
CORVEX_AF_NEIGHBOR_STUB(handleAPRecv)
CORVEX_AF_NEIGHBOR_STUB(handleAPRecvIPv4Uni)
CORVEX_AF_NEIGHBOR_STUB(handleAPRecvIPv6Uni)
CORVEX_AF_NEIGHBOR_STUB(handleAPRecvIPv4LabeledUni)
CORVEX_AF_NEIGHBOR_STUB(handleAPSend)
CORVEX_AF_NEIGHBOR_STUB(handleAPSendIPv4Uni)
CORVEX_AF_NEIGHBOR_STUB(handleAPSendIPv6Uni)
CORVEX_AF_NEIGHBOR_STUB(handleV6NextHop)
#undef CORVEX_AF_NEIGHBOR_STUB

}  // namespace Corvex
