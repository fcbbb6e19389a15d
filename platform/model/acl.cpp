// Hand-written members of the Acl model types.
#include "model/acl.h"

namespace Acl {

CommunityListEntry::CommunityListEntry(const Vyr::String8& name, uint32_t seqNo)
    : CommunityListEntry(Vyr::Name(name)) {
  seqNo_ = seqNo;  // a new entry has no observers to tell
}

}  // namespace Acl
