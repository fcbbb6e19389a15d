// The relay's construction, its watcher of the request directory and its
// retirement.
#include "clear/bgp_clear_sm.h"

namespace Corvex {

void BgpClearSm::VyrRequestDir::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  if (rebound(notifier) && live()) owner()->handleRequestDir();
}

void BgpClearSm::VyrRequestDir::onBgpPeerClearRequest(const Vyr::String8& key) {
  if (live()) owner()->handleRequestDir(key);
}

void BgpClearSm::VyrRequestDir::onBgpPeerClearRequestvyrImmediate() {
  if (live()) owner()->handleRequestDir();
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
  // Queries this VRF still has in flight were sent by a relay that is gone
  // or going; their requests are sent again below, and a late answer to one
  // must not be taken for the answer to the new query.
  requestMapPurge();
  handleRequestDir();
}

BgpClearSm::~BgpClearSm() {
  vyrDoZombieReactors(true);
  if (requestDir_) requestDir_->ownerIs(nullptr);
}

Vyr::Ptr<const Routing::Bgp::ClearRequestDir> BgpClearSm::requestDir() const {
  return requestDir_ ? requestDir_->notifier() : nullptr;
}

void BgpClearSm::requestDirIs(const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir) {
  if (!requestDir) {
    requestDirDel();
    return;
  }
  if (!requestDir_) requestDir_ = Vyr::make<VyrRequestDir>(nullptr, this);
  requestDir_->notifierIs(requestDir);
}

Vyr::Ptr<const Routing::Bgp::ClearRequestDir> BgpClearSm::requestDirDel() {
  if (!requestDir_) return nullptr;
  Vyr::Ptr<VyrRequestDir> watcher = std::move(requestDir_);
  requestDir_ = nullptr;
  Vyr::Ptr<const Routing::Bgp::ClearRequestDir> watched = watcher->notifier();
  watcher->vyrDoZombieReactors(true);
  watcher->ownerIs(nullptr);
  return watched;
}

void BgpClearSm::hasNotificationActiveIs(bool active) {
  if (active == notificationActive_) return;
  notificationActive_ = active;
  if (requestDir_) requestDir_->hasNotificationActiveIs(active);
}

void BgpClearSm::vyrDoZombieReactors(bool zombie) {
  if (requestDir_) requestDir_->vyrDoZombieReactors(zombie);
}

}  // namespace Corvex
