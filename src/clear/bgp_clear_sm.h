// The clear relay of one VRF: serves the clear requests of the VRF's request
// directory for as long as it exists, through the shared request map, and
// answers in the VRF's response directory.
//
// It watches the request directory only when it was given one, and stays
// bound to the directory it was built with; its owners read the inputs back
// (requestDir() is null without that watcher) to decide whether a rebuild is
// due, and rely on nothing that its destruction does.
#pragma once

#include "clear/request_map.h"
#include "model/l3.h"
#include "model/routing_bgp.h"
#include "vyr/entity.h"

namespace Corvex {

class BgpClearSm : public Vyr::PtrInterface {
 public:
  // Watches the request directory for requests to relay.
  class VyrRequestDir : public Routing::Bgp::ClearRequestDir::NotifieeConst {
   public:
    VyrRequestDir(const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir, BgpClearSm* owner);
    BgpClearSm* bgpClearSm() const noexcept { return owner_; }
    void bgpClearSmIs(BgpClearSm* owner) noexcept { owner_ = owner; }

   private:
    BgpClearSm* owner_;
  };

  // Builds the relay with notifications on.
  static Vyr::Ptr<BgpClearSm> BgpClearSmIs(L3::VrfName vrfName,
                                           const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                           const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                           const Vyr::Ptr<RequestMap>& requestMap);
  ~BgpClearSm() override;

  const L3::VrfName& vrfName() const noexcept { return vrfName_; }
  const L3::VrfName& fwkKey() const noexcept { return vrfName_; }
  // The directory the watcher is bound to; null without a watcher.
  Vyr::Ptr<const Routing::Bgp::ClearRequestDir> requestDir() const;
  const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir() const noexcept { return responseDir_; }
  const Vyr::Ptr<RequestMap>& requestMap() const noexcept { return requestMap_; }

  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return notificationActive_; }

 private:
  BgpClearSm(L3::VrfName vrfName, const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
             const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
             const Vyr::Ptr<RequestMap>& requestMap);

  L3::VrfName vrfName_;
  Vyr::Ptr<VyrRequestDir> requestDir_;
  Vyr::Ptr<Routing::Bgp::ClearResponseDir> responseDir_;
  Vyr::Ptr<RequestMap> requestMap_;
  bool notificationActive_ = false;
};

}  // namespace Corvex
