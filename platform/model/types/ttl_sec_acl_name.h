// The names of a VRF's TTL-security ACLs, one per ACL type.
#pragma once

#include "acl/rule.h"
#include "model/types/vrf_name.h"
#include "vyr/entity.h"

namespace Routing::Bgp {

struct TtlSecAclName {
  // "bgp-ttl-security-ip-VRF" for IPv4, "bgp-ttl-security-ipv6-VRF" for IPv6.
  static Vyr::Name getName(Acl::AclType aclType, const L3::VrfName& vrfName);
};

}  // namespace Routing::Bgp
