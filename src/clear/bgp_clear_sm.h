// The clear relay of one VRF: sends each clear request of the VRF's request
// directory to the daemon as a query under a fresh handle of the shared
// request map, and writes the daemon's answer into the VRF's response
// directory (true: the peers were cleared, false: they were not).
//
// What the relay keeps true, with the request map:
// - No request is lost. Building the relay (and a whole-collection change or
//   a rebinding of its directory) sends every request that has no response
//   and no query in flight; building it first drops the handles that its VRF
//   still has in the map, whose answers would go to a relay gone by then.
// - A response answers its own request. When a request changes or leaves the
//   directory, its query in flight loses its handle, so the daemon's late
//   answer finds nothing; a response of earlier content is deleted when the
//   new content is sent.
// - Handles do not leak. An answer, and a query that the daemon refuses, free
//   both entries of their handle; a handle in flight is never handed out
//   again when the counter wraps.
// - A VRF name holding a NUL byte would name another VRF as a C string: its
//   requests are traced at level 1 and not sent.
//
// It watches the request directory only when it was given one; its owners
// read the inputs back (requestDir() is null without that watcher) to decide
// whether a rebuild is due, and rely on nothing that its destruction does,
// which sends nothing and leaves the request map alone.
#pragma once

#include <map>

#include "clear/request_map.h"
#include "core/reactor.h"
#include "model/l3.h"
#include "model/routing_bgp.h"
#include "rib/nuv.h"
#include "vyr/entity.h"

namespace Corvex {

class BgpClearSm : public Vyr::PtrInterface {
 public:
  using RequestHandle = RequestMap::RequestHandle;

  // Watches the request directory for requests to relay.
  class VyrRequestDir : public Reactor<Routing::Bgp::ClearRequestDir, BgpClearSm> {
   public:
    // Bound to `requestDir` without running a handler.
    using Reactor::Reactor;

    // A rebinding to another directory that is not null relays what it holds.
    void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
    void onBgpPeerClearRequest(const Vyr::String8& key) override;
    void onBgpPeerClearRequestvyrImmediate() override;
  };

  // Builds the relay, which relays the requests waiting in the directory,
  // and turns its notifications on.
  static Vyr::Ptr<BgpClearSm> BgpClearSmIs(L3::VrfName vrfName,
                                           const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                           const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                           const Vyr::Ptr<RequestMap>& requestMap);
  ~BgpClearSm() override;

  const L3::VrfName& vrfName() const noexcept { return vrfName_; }
  const L3::VrfName& fwkKey() const noexcept { return vrfName_; }
  std::string fwkType() const { return "Corvex::BgpClearSm"; }
  // The directory the watcher is bound to; null without a watcher.
  Vyr::Ptr<const Routing::Bgp::ClearRequestDir> requestDir() const;
  const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir() const noexcept { return responseDir_; }
  const Vyr::Ptr<RequestMap>& requestMap() const noexcept { return requestMap_; }

  // Rebinds the watcher (making one if needed); null drops it. The remover
  // returns the directory it watched.
  void requestDirIs(const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir);
  Vyr::Ptr<const Routing::Bgp::ClearRequestDir> requestDirDel();

  // Sends the request under `key`, or deletes its response when it is gone.
  void handleRequestDir(Vyr::String8 key);
  // Deletes the responses of requests that are gone and sends every request
  // that has neither a response nor a query in flight, in key order.
  void handleRequestDir();

  // The daemon's answer to the query under `handle`; its first number is the
  // daemon's status (0: done). Returns 0 when the map held the handle, which
  // it then frees, else 1.
  static int bgpClearCb(task* t, uint16_t handle, nuv_value_tag_array_t* first, nuv_value_tag_array_t* second,
                        int status, int detail);

  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return notificationActive_; }
  void vyrDoZombieReactors(bool zombie) override;

 private:
  BgpClearSm(L3::VrfName vrfName, const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
             const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
             const Vyr::Ptr<RequestMap>& requestMap);

  void send(const Vyr::String8& key, const Routing::Bgp::BgpPeerClearRequest& request);
  // The next handle that is not in flight, counted on in the map; none when
  // every handle is.
  bool takeHandle(RequestHandle& handle);
  // Whether the map still holds `handle` as this relay's query for `key`.
  bool holds(RequestHandle handle, const Vyr::String8& key) const;
  // Frees the handle of the key's query in flight, if there is one.
  void inFlightDel(const Vyr::String8& key);
  // Frees every handle of this VRF in the map.
  void requestMapPurge();
  // The answer to this relay's query `handle` for `key`.
  void answerIs(RequestHandle handle, const Vyr::String8& key, bool cleared);
  void responseIs(const Vyr::String8& key, bool cleared);
  void responseDel(const Vyr::String8& key);

  L3::VrfName vrfName_;
  Vyr::Ptr<VyrRequestDir> requestDir_;
  Vyr::Ptr<Routing::Bgp::ClearResponseDir> responseDir_;
  Vyr::Ptr<RequestMap> requestMap_;
  bool notificationActive_ = false;
  // The handle of each key's query in flight, as this relay sent it.
  std::map<Vyr::String8, RequestHandle> inFlight_;
};

}  // namespace Corvex
