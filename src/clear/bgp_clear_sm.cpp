#include "clear/bgp_clear_sm.h"

#include "root/trace.h"

namespace Corvex {

BgpClearSm::VyrRequestDir::VyrRequestDir(const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                         BgpClearSm* owner)
    : owner_(owner) {
  notifierIs(requestDir);
}

Vyr::Ptr<BgpClearSm> BgpClearSm::BgpClearSmIs(L3::VrfName vrfName,
                                              const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                              const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                              const Vyr::Ptr<RequestMap>& requestMap) {
  Vyr::Ptr<BgpClearSm> sm(new BgpClearSm(std::move(vrfName), requestDir, responseDir, requestMap));
  sm->hasNotificationActiveIs(true);
  return sm;
}

BgpClearSm::BgpClearSm(L3::VrfName vrfName, const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                       const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                       const Vyr::Ptr<RequestMap>& requestMap)
    : vrfName_(std::move(vrfName)), responseDir_(responseDir), requestMap_(requestMap) {
  if (requestDir) requestDir_ = Vyr::make<VyrRequestDir>(requestDir, this);
  // Requests already in the directory are not relayed.
  CORVEX_TRACE(8, static_cast<const void*>(this), "is a no-op");
}

BgpClearSm::~BgpClearSm() {
  if (requestDir_) requestDir_->bgpClearSmIs(nullptr);
}

Vyr::Ptr<const Routing::Bgp::ClearRequestDir> BgpClearSm::requestDir() const {
  return requestDir_ ? requestDir_->notifier() : nullptr;
}

void BgpClearSm::hasNotificationActiveIs(bool active) {
  notificationActive_ = active;
  if (requestDir_) requestDir_->hasNotificationActiveIs(active);
}

}  // namespace Corvex
