// The request map: the clear requests in flight to the daemon, by their
// 16-bit request handle. `requestHandle` gives a handle's request key,
// `handleToVrf` the VRF of the request; `nextRequestHandle` is the handle the
// next request takes. The root owns one (parent the root, attribute
// requestMap); every VRF's clear relay shares it.
//
// Each change tells the observers the callback of its collection with the
// handle, or onNextRequestHandle(); a removal that finds nothing tells nobody.
// A handle is in flight while either collection holds it.
#pragma once

#include <cstdint>

#include "model/l3.h"
#include "vyr/collections.h"
#include "vyr/entity.h"
#include "vyr/reflect.h"

namespace Corvex {

class RequestMap : public Vyr::Entity {
 public:
  using RequestHandle = std::uint16_t;
  using RequestHandleColl = Vyr::RbTreeMap<RequestHandle, Vyr::String8>;
  using HandleToVrfColl = Vyr::RbTreeMap<RequestHandle, L3::VrfName>;

  enum AttrId : Vyr::AttributeId { attrRequestHandle, attrHandleToVrf, attrNextRequestHandle };

  class NotifieeConst : public Vyr::NotifieeBase {
   public:
    Vyr::Ptr<const RequestMap> notifier() const {
      return Vyr::Ptr<const RequestMap>(dynamic_cast<const RequestMap*>(notifierEntity()));
    }
    virtual void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
      notifierBaseIs(Vyr::ptr_cast<const RequestMap>(notifier));
    }
    virtual void onRequestHandle(RequestHandle) {}
    virtual void onHandleToVrf(RequestHandle) {}
    virtual void onNextRequestHandle() {}
  };
  using Notifiee = NotifieeConst;

  explicit RequestMap(Vyr::Name name);
  ~RequestMap() override;

  // The handle's request key, empty when it has none.
  Vyr::String8 requestHandle(RequestHandle handle) const;
  void requestHandleIs(RequestHandle handle, const Vyr::String8& key);
  // Removes the handle's entry and returns its key; empty, and nobody told,
  // when there is none.
  Vyr::String8 requestHandleDel(RequestHandle handle);
  const RequestHandleColl& requestHandleColl() const noexcept { return requestHandle_; }

  L3::VrfName handleToVrf(RequestHandle handle) const;
  void handleToVrfIs(RequestHandle handle, const L3::VrfName& vrfName);
  // Erases the entry at `it` and returns its VRF; at the end, an empty name.
  // Iterators to the other entries stay valid, so a walk may go on.
  L3::VrfName handleToVrfDel(HandleToVrfColl::const_iterator it);
  // The same by handle; an empty name, and nobody told, when there is none.
  L3::VrfName handleToVrfDel(RequestHandle handle);
  const HandleToVrfColl& handleToVrfColl() const noexcept { return handleToVrf_; }

  void requestHandleDelAll();
  void handleToVrfDelAll();

  // Whether either collection holds the handle.
  bool inFlight(RequestHandle handle) const {
    return requestHandle_.find(handle) || handleToVrf_.find(handle);
  }

  RequestHandle nextRequestHandle() const noexcept { return nextRequestHandle_; }
  void nextRequestHandleIs(RequestHandle handle);
  // Adds `step` modulo 65536 and returns the new counter.
  RequestHandle nextRequestHandleInc(RequestHandle step);

  const Vyr::TypeInfo* typeInfo() const override;
  static const Vyr::TypeInfo& typeInfoStatic();

 private:
  RequestHandleColl requestHandle_;
  HandleToVrfColl handleToVrf_;
  RequestHandle nextRequestHandle_ = 0;
};

Vyr::Ptr<RequestMap> requestMapFactory(Vyr::Name name);

}  // namespace Corvex
