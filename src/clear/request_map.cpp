/*
 * Keeps the key and the VRF of each handle in two separate collections, beside a 16-bit counter,
 * and tells observers about changes. Every change is stored before the notification goes out, so
 * an observer reads the new state. The collections do not follow each other: a handle is free only
 * after it has been removed from both. The second half describes the class to the host, which
 * reads the collections and the counter as text through read-only attributes.
 */
#include "clear/request_map.h"

#include "vyr/value_traits.h"

namespace Corvex {

RequestMap::RequestMap(Vyr::Name name) : Vyr::Entity(std::move(name)) {}

RequestMap::~RequestMap() = default;

Vyr::Ptr<RequestMap> requestMapFactory(Vyr::Name name) { return Vyr::make<RequestMap>(std::move(name)); }

// Returns a copy. An empty result does not tell a missing entry from an empty key; inFlight or the
// collection itself does.
Vyr::String8 RequestMap::requestHandle(RequestHandle handle) const {
  const Vyr::String8* key = requestHandle_.find(handle);
  return key ? *key : Vyr::String8();
}

void RequestMap::requestHandleIs(RequestHandle handle, const Vyr::String8& key) {
  // Nobody is told when insertOrAssign returns false.
  if (!requestHandle_.insertOrAssign(handle, key)) return;
  notify<NotifieeConst>(attrRequestHandle, [handle](NotifieeConst& n) { n.onRequestHandle(handle); });
}

Vyr::String8 RequestMap::requestHandleDel(RequestHandle handle) {
  const Vyr::String8* held = requestHandle_.find(handle);
  if (!held) return {};
  // Copied before the erase, which destroys the string that held points to.
  Vyr::String8 key = *held;
  requestHandle_.erase(handle);
  notify<NotifieeConst>(attrRequestHandle, [handle](NotifieeConst& n) { n.onRequestHandle(handle); });
  return key;
}

L3::VrfName RequestMap::handleToVrf(RequestHandle handle) const {
  const L3::VrfName* vrf = handleToVrf_.find(handle);
  return vrf ? *vrf : L3::VrfName();
}

void RequestMap::handleToVrfIs(RequestHandle handle, const L3::VrfName& vrfName) {
  if (!handleToVrf_.insertOrAssign(handle, vrfName)) return;
  notify<NotifieeConst>(attrHandleToVrf, [handle](NotifieeConst& n) { n.onHandleToVrf(handle); });
}

L3::VrfName RequestMap::handleToVrfDel(HandleToVrfColl::const_iterator it) {
  if (it == handleToVrf_.end()) return {};
  // Handle and name are taken out first, because the erase ends the life of the entry and of the
  // iterator.
  const RequestHandle handle = it->first;
  L3::VrfName vrfName = it->second;
  handleToVrf_.erase(handle);
  notify<NotifieeConst>(attrHandleToVrf, [handle](NotifieeConst& n) { n.onHandleToVrf(handle); });
  return vrfName;
}

L3::VrfName RequestMap::handleToVrfDel(RequestHandle handle) {
  // lowerBound gives the first handle not below the one asked for: with 5 and 9 held, asking for 7
  // finds 9, so the handle must be compared too.
  const auto it = handleToVrf_.lowerBound(handle);
  if (it == handleToVrf_.end() || it->first != handle) return {};
  return handleToVrfDel(it);
}

// Takes the first entry afresh each time, so observers may change the collection during the
// removals. One that keeps adding entries keeps the loop going.
void RequestMap::requestHandleDelAll() {
  while (!requestHandle_.empty()) requestHandleDel(requestHandle_.begin()->first);
}

void RequestMap::handleToVrfDelAll() {
  while (!handleToVrf_.empty()) handleToVrfDel(handleToVrf_.begin());
}

// The cast wraps the sum: 65530 plus 10 gives 4. A step of 0 changes nothing and tells nobody.
RequestMap::RequestHandle RequestMap::nextRequestHandleInc(RequestHandle step) {
  nextRequestHandleIs(static_cast<RequestHandle>(nextRequestHandle_ + step));
  return nextRequestHandle_;
}

void RequestMap::nextRequestHandleIs(RequestHandle handle) {
  if (nextRequestHandle_ == handle) return;
  nextRequestHandle_ = handle;
  notify<NotifieeConst>(attrNextRequestHandle, [](NotifieeConst& n) { n.onNextRequestHandle(); });
}

namespace {

// A collection of plain values for the host to read.
template <class V>
Vyr::AttrInfo valueColl(const char* name, const char* valueType,
                        const Vyr::RbTreeMap<RequestMap::RequestHandle, V>& (RequestMap::*coll)() const) {
  using Traits = Vyr::ValueTraits<RequestMap::RequestHandle>;
  Vyr::AttrInfo a;
  a.name = name;
  a.kind = Vyr::AttrKind::ValueColl;
  a.valueType = valueType;
  a.keyType = "u16";
  a.readOnly = true;
  // The accessor pointer is captured by value, so the function outlives this call. The cast is
  // unchecked: the entity must be a RequestMap.
  a.keys = [coll](const Vyr::Entity& e) {
    std::vector<std::string> out;
    for (const auto& [handle, value] : (static_cast<const RequestMap&>(e).*coll)())
      out.push_back(Traits::format(handle));
    return out;
  };
  a.memberValue = [coll](const Vyr::Entity& e, const std::string& key) {
    // Text that is no 16-bit number, such as "65536", makes parse throw RangeException; a valid
    // handle that is not held gives an empty string.
    const V* v = (static_cast<const RequestMap&>(e).*coll)().find(Traits::parse(key));
    return v ? Vyr::ValueTraits<V>::format(*v) : std::string();
  };
  return a;
}

Vyr::TypeInfo makeTypeInfo() {
  Vyr::TypeInfo info;
  info.qualifiedName = "Corvex::RequestMap";
  info.attrs.push_back(valueColl<Vyr::String8>("requestHandle", "string", &RequestMap::requestHandleColl));
  info.attrs.push_back(valueColl<L3::VrfName>("handleToVrf", "L3::VrfName", &RequestMap::handleToVrfColl));
  Vyr::AttrInfo next;
  next.name = "nextRequestHandle";
  next.kind = Vyr::AttrKind::Value;
  next.valueType = "u16";
  next.readOnly = true;
  next.get = [](const Vyr::Entity& e) {
    return Vyr::ValueTraits<RequestMap::RequestHandle>::format(
        static_cast<const RequestMap&>(e).nextRequestHandle());
  };
  info.attrs.push_back(next);
  info.create = [](const Vyr::Name& name) { return Vyr::Ptr<Vyr::Entity>(requestMapFactory(name)); };
  return info;
}

}  // namespace

const Vyr::TypeInfo& RequestMap::typeInfoStatic() {
  // Built on the first call and kept until the program ends, so the pointer from typeInfo stays
  // valid.
  static const Vyr::TypeInfo info = makeTypeInfo();
  return info;
}

const Vyr::TypeInfo* RequestMap::typeInfo() const { return &typeInfoStatic(); }

}  // namespace Corvex
