// Relaying clear requests: the query of each request, its handle in the
// shared request map, and the daemon's answer written back as the response.
#include <algorithm>
#include <vector>

#include "clear/bgp_clear_sm.h"
#include "clear/request_values.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "obrik/function_name.h"
#include "root/root.h"
#include "root/vrf_root_sm.h"

// The common prefix without an object, for the static callback.
#define CORVEX_CLEAR_TRACE_STATIC(level, message) CORVEX_TRACE_VIA(::Corvex::traceStatic, level, message)

namespace Corvex {

namespace {

// Puts the line and the function name before the message; the last argument of traceHelper is the
// length of that prefix, so for "with handle 7" it is the text's size minus 13.
void traceStatic(int level, const std::string& message, const char* file, int line,
                 const char* prettyFunction) {
  const std::string function = Obrik::SanitizedFunctionName(prettyFunction);
  const std::string text = "Corvex:" + std::to_string(line) + ":" + function + " " + message;
  Vyr::traceHelper(traceHandle().facility(), "<unknown>", text, level, 0, file, line, function.c_str(),
                   text.size() - message.size());
}

// One more than the largest 16-bit handle, so it needs a type wider than RequestHandle.
constexpr unsigned handleCount = 65536;

}  // namespace

// --- requests --------------------------------------------------------------------

void BgpClearSm::handleRequestDir(Vyr::String8 key) {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for key " << key);
  const Vyr::Ptr<const Routing::Bgp::ClearRequestDir> dir = requestDir();
  // An earlier query of the key no longer answers it, and neither does an
  // answer to earlier content.
  inFlightDel(key);
  // This must come before send, which may itself write a false response that has to stay.
  responseDel(key);
  if (!dir || !dir->bgpPeerClearRequestContains(key)) return;
  send(key, dir->bgpPeerClearRequest(key));
}

void BgpClearSm::handleRequestDir() {
  CORVEX_TRACE(8, static_cast<const void*>(this), "for every request");
  const Vyr::Ptr<const Routing::Bgp::ClearRequestDir> dir = requestDir();
  // Without a directory nothing is cleaned up either: queries in flight and responses stay as they
  // are.
  if (!dir) return;
  // Requests that are gone: their queries and responses go too.
  std::vector<Vyr::String8> gone;
  // The keys are gathered first because inFlightDel erases from the map walked here. A key with
  // both a query and a response is listed twice; its second inFlightDel finds nothing.
  for (const auto& [key, handle] : inFlight_)
    if (!dir->bgpPeerClearRequestContains(key)) gone.push_back(key);
  if (responseDir_)
    for (const Vyr::String8& key : responseDir_->bgpPeerClearResponseColl().keys())
      if (!dir->bgpPeerClearRequestContains(key)) gone.push_back(key);
  for (const Vyr::String8& key : gone) {
    inFlightDel(key);
    responseDel(key);
  }
  // Requests that wait for an answer and have no query in flight.
  std::vector<Vyr::String8> keys = dir->bgpPeerClearRequestColl().keys();
  std::sort(keys.begin(), keys.end());
  for (const Vyr::String8& key : keys) {
    // An observer of an earlier response may have changed the directory.
    if (!dir->bgpPeerClearRequestContains(key)) continue;
    // A false response counts as an answer too, so this pass does not retry a refused query.
    if (responseDir_ && responseDir_->bgpPeerClearResponseContains(key)) continue;
    const auto it = inFlight_.find(key);
    // The relay's own record is not enough: if the map no longer holds the handle for this key and
    // VRF, no answer can come back through it, and the request is sent again.
    if (it != inFlight_.end() && holds(it->second, key)) continue;
    send(key, dir->bgpPeerClearRequest(key));
  }
}

void BgpClearSm::send(const Vyr::String8& key, const Routing::Bgp::BgpPeerClearRequest& request) {
  if (!requestMap_) {
    CORVEX_TRACE(1, static_cast<const void*>(this), "no request map: request " << key << " not sent");
    return;
  }
  // Tested before a handle is taken, so the counter and the map stay untouched. No response is
  // written, so a later pass over the directory comes here again.
  if (vrfName_.name().find('\0') != Vyr::Name::npos) {
    CORVEX_TRACE(1, static_cast<const void*>(this),
                 "VRF name of " << vrfName_.name().size() << " bytes holds a NUL byte: request " << key
                                << " not sent");
    return;
  }
  RequestHandle handle = 0;
  if (!takeHandle(handle)) {
    CORVEX_TRACE(1, static_cast<const void*>(this),
                 "every request handle is in flight: request " << key << " not sent");
    responseIs(key, false);
    return;
  }
  const Vyr::Ptr<Rib::NuvValueTagArray> values = clearRequestValues(request);
  // Both map entries and the relay's record are in place before the query goes out, because
  // bgpClearCb knows an answer only by its handle and rejects one that lacks either entry.
  requestMap_->requestHandleIs(handle, key);
  requestMap_->handleToVrfIs(handle, vrfName_);
  inFlight_[key] = handle;
  // The default VRF is queried directly, any other by its name through the relay call. Neither
  // call is given this object; bgpClearCb finds the relay again through the root.
  const int result = vrfName_.isDefault()
                         ? nuv_dget(fwk_task, Nuv::ClearQuery::kind, handle, Nuv::ClearQuery::form,
                                    Rib::NuvValueTagArrayAccessor::get(values), &BgpClearSm::bgpClearCb, 0, 0)
                         : nuv_dget_relay(nullptr, Nuv::ClearQuery::kind, handle, Nuv::ClearQuery::form,
                                          Rib::NuvValueTagArrayAccessor::get(values), &BgpClearSm::bgpClearCb,
                                          vrfName_.name().c_str());
  if (result == 0) return;
  // No answer will come for the handle: the request is answered here.
  CORVEX_TRACE(1, static_cast<const void*>(this),
               "query of request " << key << " under handle " << handle << " refused: " << result);
  // Frees the map entries and the record together. The counter is not set back, so the next
  // request moves on to a later handle.
  inFlightDel(key);
  responseIs(key, false);
}

// --- handles ---------------------------------------------------------------------

bool BgpClearSm::takeHandle(RequestHandle& handle) {
  // After a wrap the counter may reach a handle still in flight: step over it.
  const RequestHandle last = requestMap_->nextRequestHandle();
  // The cast wraps the sum: with the counter at 65534 and handle 65535 in flight, step 2 gives
  // handle 0. The last step, 65536, comes back to the counter's own value, so each handle is tried
  // once.
  for (unsigned step = 1; step <= handleCount; ++step) {
    const auto candidate = static_cast<RequestHandle>(last + step);
    if (requestMap_->inFlight(candidate)) continue;
    // Moves the counter by the same step, so it lands on the candidate. Step 65536 becomes 0 here,
    // which leaves the counter at the candidate it already equals.
    handle = requestMap_->nextRequestHandleInc(static_cast<RequestHandle>(step));
    return true;
  }
  return false;
}

// Compares the VRF as well as the key, since the relays share the map and another VRF may use the
// same key under a handle that was given out again.
bool BgpClearSm::holds(RequestHandle handle, const Vyr::String8& key) const {
  if (!requestMap_) return false;
  const Vyr::String8* held = requestMap_->requestHandleColl().find(handle);
  const L3::VrfName* vrf = requestMap_->handleToVrfColl().find(handle);
  return held && *held == key && vrf && *vrf == vrfName_;
}

// The key must not refer to the record's own key in inFlight_, because it is still read after that
// record is erased.
void BgpClearSm::inFlightDel(const Vyr::String8& key) {
  const auto it = inFlight_.find(key);
  if (it == inFlight_.end()) return;
  const RequestHandle handle = it->second;
  inFlight_.erase(it);
  // The map may have dropped the handle, and handed it out again since.
  if (!holds(handle, key)) return;
  requestMap_->requestHandleDel(handle);
  requestMap_->handleToVrfDel(handle);
}

void BgpClearSm::requestMapPurge() {
  if (!requestMap_) return;
  std::vector<RequestHandle> handles;
  // Collects the handles first, since the removals below change the collection being walked. Only
  // the constructor calls this, while inFlight_ is still empty, so there is no record to drop.
  for (const auto& [handle, vrf] : requestMap_->handleToVrfColl())
    if (vrf == vrfName_) handles.push_back(handle);
  for (const RequestHandle handle : handles) {
    requestMap_->requestHandleDel(handle);
    requestMap_->handleToVrfDel(handle);
  }
}

// --- responses -------------------------------------------------------------------

void BgpClearSm::responseIs(const Vyr::String8& key, bool cleared) {
  if (responseDir_) responseDir_->bgpPeerClearResponseIs(key, cleared);
}

void BgpClearSm::responseDel(const Vyr::String8& key) {
  if (responseDir_) responseDir_->bgpPeerClearResponseDel(key);
}

void BgpClearSm::answerIs(RequestHandle handle, const Vyr::String8& key, bool cleared) {
  const auto it = inFlight_.find(key);
  // Erases the record only if it names this handle, so the record of a newer query for the key
  // survives. It goes before the response is written, so observers of the response see the query
  // as finished.
  if (it != inFlight_.end() && it->second == handle) inFlight_.erase(it);
  responseIs(key, cleared);
}

// Goes from the handle to the VRF and key, then to the relay that is current now, which need not
// be the one that sent the query.
int BgpClearSm::bgpClearCb(task*, uint16_t handle, nuv_value_tag_array_t*, nuv_value_tag_array_t*, int status,
                           int) {
  CORVEX_CLEAR_TRACE_STATIC(8, "with handle " << handle);
  const Vyr::Ptr<Root> root = bgpRoot;
  const Vyr::Ptr<RequestMap> map = root ? root->requestMap() : nullptr;
  const L3::VrfName* vrf = map ? map->handleToVrfColl().find(handle) : nullptr;
  if (!vrf || vrf->name().empty()) {
    CORVEX_CLEAR_TRACE_STATIC(1, "bgpClearCb: handle " << handle << " not found in handleToVrf");
    return 1;
  }
  // Copied because the pointer leads into the collection, whose entry is removed below; the key is
  // copied for the same reason.
  const L3::VrfName vrfName = *vrf;
  const Vyr::String8* held = map->requestHandleColl().find(handle);
  if (!held) {
    CORVEX_CLEAR_TRACE_STATIC(1, "bgpClearCb: handle " << handle << " not found in requestHandle");
    // Half an entry would hold the handle forever.
    map->handleToVrfDel(handle);
    return 1;
  }
  const Vyr::String8 key = *held;
  // The handle is freed before the relay is looked up, so an answer whose relay is gone still
  // gives its handle back.
  map->handleToVrfDel(handle);
  map->requestHandleDel(handle);
  Vyr::Ptr<BgpClearSm> relay;
  if (vrfName.isDefault())
    relay = root->bgpClearSm();
  else if (const Vyr::Ptr<VrfRootSm>& vrfRoot = root->vrfRootSm())
    relay = vrfRoot->bgpClearSm(vrfName);
  // Without a relay the answer is dropped, but the result is still 0 because the map knew the
  // handle.
  if (relay) relay->answerIs(handle, key, status == 0);
  return 0;
}

}  // namespace Corvex
