/*
 * Builds a path from the VRF's root through the BGP instance down to a neighbor or a group's
 * listen-range prefix, sets one address there under a tag picked from peer kind and family, then
 * executes and commits it. It holds no state: the IPv4 and IPv6 trackers decide whether a push is
 * due, and a repeated value is sent again.
 */
#include "transport/local_address_push.h"

#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "obrik/function_name.h"
#include "rib/nuv.h"

namespace Corvex {

void doApplyUpdateSrcIpGenAddr(const Kavel::IpGenAddr& addr, const Kavel::IpGenPrefix& prefix,
                               Vyr::Ptr<const Routing::Bgp::PeerConfig> peerConfig, L3::VrfName vrfName,
                               bool isUpdateSrcConfigChange) {
  if (!peerConfig) {
    CORVEX_TRACE_TEXT(1, "no peer configuration for a local address in VRF " << vrfName.name());
    return;
  }
  const Routing::Bgp::PeerConfigKey key = peerConfig->key();
  const bool v4 = addr.af() == Kavel::ipv4;
  // A free function: the common prefix without an object.
  CORVEX_TRACE_TEXT(8, "Corvex:" << __LINE__ << ":" << Obrik::SanitizedFunctionName(__PRETTY_FUNCTION__)
                                 << " for " << key.stringValue() << " with " << addr.stringValue()
                                 << ", family: " << static_cast<int>(addr.af()) << ", VRF: " << vrfName.name()
                                 << ", LR: " << prefix.stringValue()
                                 << ", isUpdateSrcConfigChange: " << (isUpdateSrcConfigChange ? 1 : 0));

  Vyr::Ptr<Rib::NuvTagArray> path = getNuvRootPath(vrfName);
  path->doPushPath(Nuv::Path::bgpInstance);
  uint32_t tag = 0;
  // A group's path ends at list name and prefix, and its tag ignores isUpdateSrcConfigChange; for
  // a neighbor the prefix reaches only the trace.
  if (key.isPeerGroup()) {
    pushPeerPath(*path, key);
    path->doPushString(Nuv::Path::networkList, key.name());
    path->doPushString(Nuv::Path::networkListEntry, prefix.stringValue());
    tag = v4 ? Nuv::LocalAddress::groupPrefixV4 : Nuv::LocalAddress::groupPrefixV6;
  } else if (v4) {
    // A neighbor's level follows the pushed address's family, not the key's
    // kind, so it is not pushPeerPath's.
    path->doPushIpAddr(Nuv::Path::peerAddress, key.ipv4Addr());
    tag = isUpdateSrcConfigChange ? Nuv::LocalAddress::neighborV4First : Nuv::LocalAddress::neighborV4;
  } else {
    path->doPushIp6Addr(Nuv::Path::peerAddress, key.ipv6Addr());
    tag = isUpdateSrcConfigChange ? Nuv::LocalAddress::neighborV6First : Nuv::LocalAddress::neighborV6;
  }

  const Vyr::Ptr<Rib::NuvOp> op = Rib::NuvOp::NuvOpIs("LocalAddress", path);
  if (v4) {
    op->doSetIpAddr(tag, addr.v4Addr(), Kavel::IpAddr());
  } else {
    op->doSetIp6Addr(tag, addr.v6Addr(), Kavel::Ip6Addr());
  }
  // The value must be set before this. Each call commits by itself, so a caller looping over
  // prefixes commits once per prefix.
  op->doExecute();
  Rib::NuvCommit::doCommit();
}

}  // namespace Corvex
