// Hand-written members of the Acl model types.
#include "model/acl.h"

namespace Acl {

CommunityListEntry::CommunityListEntry(const Vyr::String8& name, uint32_t seqNo)
    : CommunityListEntry(Vyr::Name(name)) {
  seqNo_ = seqNo;  // a new entry has no observers to tell
}

}  // namespace Acl

namespace Acl {

Vyr::Ptr<ServiceAclConfig> ServiceAclVrfConfig::serviceIs(const Vyr::String8& name, uint32_t protocol,
                                                          uint32_t port, const L3::VrfName& vrfName) {
  Vyr::Ptr<ServiceAclConfig> entry = serviceIs(name);
  entry->protocolIs(protocol);
  entry->portIs(port);
  entry->vrfNameIs(vrfName);
  return entry;
}

}  // namespace Acl
