// The port the VRF's BGP instance listens on, and the TTL-security service
// ACL that has to follow it.
//
// The service ACL filters BGP connections on the standard port only. On any
// other port it would filter the wrong one, so it is removed; on the
// standard port, or with no port set, every peer's request is queued again
// and the ACL state machine builds the rules anew from them. One port decides
// here and in the backlog writer: the VRF's own, else the default VRF's
// (effectiveListenPort), so a request queued here is never dropped there.
#include <string>

#include "core/nuv_tags.h"
#include "instance/bgp_config_sm.h"
#include "instance/initialization.h"
#include "router/router_pattern.h"
#include "transport/bgp_ttl_sec_acl_sm.h"

namespace Corvex {

namespace {

// A listen port of 0 is not set, in either VRF.
constexpr uint32_t unsetListenPort = 0;

}  // namespace

void BgpConfigSm::handleListenPort() {
  if (!RouterPattern::guard(*this)) return;
  RouterPattern::entry(*this);
  const Vyr::Ptr<Rib::NuvOp> op = RouterPattern::open(*this, "BgpListenPort");

  const uint32_t port = effectiveListenPort();
  // The peers' own operations are executed and committed while this one is
  // open; it goes to the daemon after them.
  if (ttlSecRequestsQueued(port)) {
    restoreServiceAclRules();
  } else if (bgpTtlSecAclSm_) {
    bgpTtlSecAclSm_->removeServiceAcl();
  }
  if (port == unsetListenPort) {
    op->value()->doPushReset(Nuv::ListenPort::port);
  } else {
    op->value()->doPushU32(Nuv::ListenPort::port, port);
  }

  RouterPattern::executeAndCommit(*op);
}

}  // namespace Corvex
