// Whether a VRF other than the default is ready for BGP, and so has its
// instance, clear-response directory and clear relay; the triggers that make
// the VRF root decide again.
#include <string>
#include <unordered_set>
#include <vector>

#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "root/vrf_root_sm.h"
#include "root/vrf_watchers.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

// The readiness record the instance keeps up to date.
constexpr RibReady::RouteType bgpRouteType = static_cast<RibReady::RouteType>(7);

// The conditions the decision names, in its order. handleVrf tells by the
// one that failed whether the VRF has its BGP configuration, without looking
// it up again.
constexpr char noRoutingStatus[] = "no routing status";
constexpr char notActive[] = "not active";
constexpr char noBgpConfiguration[] = "no BGP configuration";
constexpr char noIpv4RoutingConfiguration[] = "no IPv4 routing configuration";
constexpr char noIpv6RoutingConfiguration[] = "no IPv6 routing configuration";
constexpr char readinessNotInitialized[] = "readiness configuration not initialized";
constexpr char readinessNotReady[] = "readiness status not ready";
constexpr char relayNotEnabled[] = "relay not enabled";

}  // namespace

// --- the decision --------------------------------------------------------------

bool VrfRootSm::leftOut(const L3::VrfName& vrfName) const {
  if (vrfName.isDefault()) {
    CORVEX_TRACE(5, this, "VRF default belongs to the root: not decided here");
    return true;
  }
  if (handedOver_) {
    CORVEX_TRACE(5, this, "VRF " << vrfName << " is handed over to a new VRF root");
    return true;
  }
  return false;
}

namespace {

// A watched input with its entity. The decision tests its inputs on every
// call, three times on its way to a removal: a counted copy of each would
// cost more than the test.
template <class W>
bool bound(const Vyr::Ptr<W>& slot) noexcept {
  return slot && slot->entity();
}

// An entry of a model's collection, read where it is.
template <class Coll, class Key>
auto entryOf(const Coll& coll, const Key& key) {
  const auto* slot = coll.find(key);
  return slot ? slot->ptr() : nullptr;
}

}  // namespace

bool VrfRootSm::decisionInputsPresent() const {
  const bool present = bound(routingVrfStatusDir_) && bound(routing6VrfStatusDir_) &&
                       bound(allVrfStatusLocal_) && bound(bgpVrfConfigDir_) && bound(routingVrfConfigDir_) &&
                       bound(routing6VrfConfigDir_) && bound(ribReadyVrfConfigDir_) &&
                       bound(allVrfNuvStatusLocal_) && bound(vrfClearReqDir_) && vrfClearRespDir_ &&
                       requestMap_;
  if (!present) CORVEX_TRACE(1, this, "an input of the VRF decision is missing: nothing decided");
  return present;
}

// Every input is present (decisionInputsPresent): they are read in place.
const char* VrfRootSm::unmetCondition(const L3::VrfName& vrfName) const {
  const Vyr::Name& name = vrfName.name();
  if (!routingVrfStatusDir_->entity()->contains(name) && !routing6VrfStatusDir_->entity()->contains(name))
    return noRoutingStatus;
  const Ip::VrfStatusLocal* status = entryOf(allVrfStatusLocal_->entity()->vrfColl(), vrfName);
  if (!status || status->state() != Ip::vrfStateActive) return notActive;
  if (!bgpVrfConfigDir_->entity()->vrfConfigColl().contains(name)) return noBgpConfiguration;
  if (!routingVrfConfigDir_->entity()->vrfConfigColl().contains(name)) return noIpv4RoutingConfiguration;
  if (!routing6VrfConfigDir_->entity()->vrfConfigColl().contains(name)) return noIpv6RoutingConfiguration;
  const RibReady::VrfConfig* readiness = entryOf(ribReadyVrfConfigDir_->entity()->vrfConfigColl(), name);
  if (!readiness || !readiness->initialized()) return readinessNotInitialized;
  const Vyr::Ptr<VyrRibReadyVrfStatus>* ready = ribReadyVrfStatus_.find(name);
  if (!ready || !(*ready)->entity() || !(*ready)->entity()->grestartReady()) return readinessNotReady;
  const Ip::VrfNuvRelayStatusLocal* relay = entryOf(allVrfNuvStatusLocal_->entity()->vrfColl(), vrfName);
  if (!relay || !relay->enabled()) return relayNotEnabled;
  return nullptr;
}

void VrfRootSm::handleVrf(L3::VrfName vrfName) {
  CORVEX_TRACE(8, this, "for " << vrfName);
  if (leftOut(vrfName) || !decisionInputsPresent()) return;
  const char* unmet = unmetCondition(vrfName);
  if (!unmet) {
    handleVrfCreate(vrfName);
    return;
  }
  CORVEX_TRACE(5, this, "Vrf " << vrfName << " not ready: " << unmet);
  // A VRF that has lost its BGP configuration is no longer configured for
  // the daemon's readiness, built or not.
  const Vyr::Name& name = vrfName.name();
  // A condition after the BGP configuration's failed: the VRF has one.
  const bool bgpConfigKnown = unmet != noRoutingStatus && unmet != notActive;
  RibReady::VrfConfigDir& readinessDir = *ribReadyVrfConfigDir_->entity();
  const bool hasBgpConfig = bgpConfigKnown ? unmet != noBgpConfiguration
                                           : bgpVrfConfigDir_->entity()->vrfConfigColl().contains(name);
  if (!hasBgpConfig) {
    const RibReady::VrfConfig* readiness = entryOf(readinessDir.vrfConfigColl(), name);
    if (readiness && readiness->initialized()) {
      const Vyr::Ptr<RibReady::RouteConfig> record = readinessDir.routeConfig(name, bgpRouteType);
      record->configuredIs(false);
      record->configPendingIs(false);
    }
  }
  handleVrfDel(vrfName);
}

void VrfRootSm::handleVrfCreate(L3::VrfName vrfName) {
  CORVEX_TRACE(8, this, "Vrf is active: " << vrfName);
  if (leftOut(vrfName) || !decisionInputsPresent()) return;
  const Vyr::Name& name = vrfName.name();
  // An existing instance stays as it was built.
  if (!bgpConfigSm(vrfName)) {
    bgpConfigSmIs(vrfName, ipStatus_, ip6Status_, defaultVrfConfig_, bgpVrfConfigDir()->vrfConfig(name),
                  Vyr::ptr_cast<const Routing::RoutingInfo>(routingVrfStatusDir()->entityRef(name)),
                  Vyr::ptr_cast<const Routing6::RoutingInfo>(routing6VrfStatusDir()->entityRef(name)),
                  routingHwStatus_, allVrfStatusLocal(), allVrfNuvStatusLocal(),
                  ribReadyVrfConfigDir()->routeConfig(name, bgpRouteType),
                  routingVrfConfigDir()->vrfConfig(name), routing6VrfConfigDir()->vrfConfig(name),
                  bgpProfileDir_, defaultBgpProfile_, bgpExportConfig_, aclConfig_, aclHwConfig_, aclStatus_,
                  aclStatusDpDir_, asnConfig());
  }
  const Vyr::Ptr<const Routing::Bgp::ClearRequestDir> requestDir = vrfClearReqDir()->clearRequestDir(name);
  // The one there, else a new one.
  const Vyr::Ptr<Routing::Bgp::ClearResponseDir> responseDir = vrfClearRespDir_->clearResponseDirIs(name);
  // An existing relay stays, also on another request directory.
  if (requestDir && responseDir && !bgpClearSm(vrfName))
    bgpClearSmIs(vrfName, requestDir, responseDir, requestMap_);
}

void VrfRootSm::handleVrfDel(L3::VrfName vrfName) {
  CORVEX_TRACE(8, this, "for " << vrfName);
  if (leftOut(vrfName) || !decisionInputsPresent()) return;
  // The requests in flight lose their handles before the relay goes: a late
  // answer for one finds nothing.
  requestMapPurge(vrfName);
  if (const Vyr::Ptr<BgpConfigSm> sm = bgpConfigSm(vrfName)) {
    sm->cleanupBgpConfig();
    bgpConfigSmDel(vrfName);
  }
  bgpClearSmDel(vrfName);
  vrfClearRespDir_->clearResponseDirDel(vrfName.name());
}

void VrfRootSm::requestMapPurge(const L3::VrfName& vrfName) {
  const RequestMap::HandleToVrfColl& handles = requestMap_->handleToVrfColl();
  std::vector<RequestMap::RequestHandle> named;
  for (const auto& [handle, vrf] : handles)
    if (vrf == vrfName) named.push_back(handle);
  for (const RequestMap::RequestHandle handle : named) {
    requestMap_->requestHandleDel(handle);
    const auto it = handles.lowerBound(handle);
    if (it != handles.end() && it->first == handle && it->second == vrfName) requestMap_->handleToVrfDel(it);
  }
}

// --- triggers ------------------------------------------------------------------

std::optional<L3::VrfName> VrfRootSm::vrfNameOf(const Vyr::Name& name) const {
  try {
    return L3::VrfName(name);
  } catch (const Vyr::RangeException& e) {
    // One bad name must not keep the other VRFs from being decided.
    CORVEX_TRACE(1, this, e.what() << ": VRF of " << name.size() << " bytes skipped: " << name);
    return std::nullopt;
  }
}

void VrfRootSm::decide(const Vyr::Name& name) {
  if (const std::optional<L3::VrfName> vrfName = vrfNameOf(name)) handleVrf(*vrfName);
}

void VrfRootSm::decideAll(const std::vector<Vyr::Name>& names) {
  std::vector<Vyr::Name> vrfs;
  std::unordered_set<Vyr::Name> seen;
  auto add = [&](const Vyr::Name& name) {
    if (seen.insert(name).second) vrfs.push_back(name);
  };
  for (const auto& [vrfName, sm] : bgpConfigSm_) add(vrfName.name());
  for (const auto& [vrfName, sm] : bgpClearSm_) add(vrfName.name());
  for (const Vyr::Name& name : names) add(name);
  for (const Vyr::Name& name : vrfs) decide(name);
}

void VrfRootSm::handleVrfRoutingConfig(Vyr::Name vrfName) {
  CORVEX_TRACE(8, this, vrfName);
  decide(vrfName);
}

void VrfRootSm::handleVrfRoutingStatus(Vyr::Name vrfName) {
  CORVEX_TRACE(8, this, vrfName);
  decide(vrfName);
}

void VrfRootSm::handleBgpVrfConfig(Vyr::Name vrfName) {
  CORVEX_TRACE(8, this, vrfName);
  decide(vrfName);
}

void VrfRootSm::handleRibReadyVrfConfig(Vyr::Name vrfName) {
  CORVEX_TRACE(8, this, vrfName);
  decide(vrfName);
}

void VrfRootSm::handleRequestDir(Vyr::String8 key) {
  CORVEX_TRACE(8, this, key);
  decide(key);
}

void VrfRootSm::handleVrfRoutingConfig() {
  CORVEX_TRACE(8, this, "");
  std::vector<Vyr::Name> names;
  if (const Vyr::Ptr<const Routing::VrfConfigDir> dir = routingVrfConfigDir())
    names = dir->vrfConfigColl().keys();
  if (const Vyr::Ptr<const Routing6::VrfConfigDir> dir = routing6VrfConfigDir())
    for (const Vyr::Name& name : dir->vrfConfigColl().keys()) names.push_back(name);
  decideAll(names);
}

void VrfRootSm::handleVrfRoutingStatus() {
  CORVEX_TRACE(8, this, "");
  std::vector<Vyr::Name> names;
  if (const Vyr::Ptr<Vyr::Dir> dir = routingVrfStatusDir()) names = dir->names();
  if (const Vyr::Ptr<Vyr::Dir> dir = routing6VrfStatusDir())
    for (const Vyr::Name& name : dir->names()) names.push_back(name);
  decideAll(names);
}

void VrfRootSm::handleBgpVrfConfig() {
  CORVEX_TRACE(8, this, "");
  const Vyr::Ptr<Routing::Bgp::VrfConfigDir> dir = bgpVrfConfigDir();
  decideAll(dir ? dir->vrfConfigColl().keys() : std::vector<Vyr::Name>());
}

void VrfRootSm::handleRibReadyVrfConfig() {
  CORVEX_TRACE(8, this, "");
  const Vyr::Ptr<RibReady::VrfConfigDir> dir = ribReadyVrfConfigDir();
  decideAll(dir ? dir->vrfConfigColl().keys() : std::vector<Vyr::Name>());
}

void VrfRootSm::VyrRibReadyVrfConfig::handleInitialized() {
  CORVEX_TRACE(8, this, "");
  if (entity()) owner()->handleRibReadyVrfConfig(entity()->name());
}

void VrfRootSm::VyrRibReadyVrfStatus::handleGrestartInit() {
  if (!entity()) return;
  const Vyr::Name& name = entity()->name();
  CORVEX_TRACE(8, this, "Vrf " << name);
  if (name == "default") return;
  // Losing readiness decides nothing by itself.
  if (!entity()->grestartReady()) return;
  CORVEX_TRACE(8, this, "Vrf " << name << " startup ready");
  owner()->decide(name);
}

void VrfRootSm::VyrVrfStatusLocal::handleVrfState() {
  CORVEX_TRACE(8, this, "for " << vrfName());
  const Vyr::Ptr<const Ip::VrfStatusLocal> status = entity();
  if (!status) {
    CORVEX_TRACE(8, this, "vrfStatusLocal is NULL, removing Vrf: " << vrfName());
    owner()->handleVrf(vrfName());
    return;
  }
  switch (status->state()) {
    case Ip::vrfStateActive:
      CORVEX_TRACE(8, this, "Vrf is Active:" << status->vrfName());
      break;
    case Ip::vrfStateDeleting:
      CORVEX_TRACE(8, this, "Vrf is deleting: " << status->vrfName());
      break;
    default:
      CORVEX_TRACE(8, this, "Vrf is in State : " << status->state() << " : " << status->vrfName());
      break;
  }
  owner()->handleVrf(status->vrfName());
}

void VrfRootSm::VyrVrfStatusLocal::handleDel() {
  CORVEX_TRACE(8, this, "for " << vrfName());
  owner()->handleVrf(vrfName());
}

void VrfRootSm::VyrVrfNuvStatusLocal::handleEnable() {
  const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> status = entity();
  if (!status) return;
  CORVEX_TRACE(8, this, "change to " << (status->enabled() ? 1 : 0) << " for " << vrfName());
  VrfRootSm& root = *owner();
  const L3::VrfName vrfName = status->vrfName();
  // A new generation of a relay that serves the VRF: its state machines are
  // built anew, which pushes the VRF's whole configuration again.
  const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> all = root.allVrfNuvStatusLocal();
  const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal> relay = all ? all->vrf(vrfName) : nullptr;
  if (root.bgpConfigSm(vrfName) && relay && relay->enabled()) {
    CORVEX_TRACE(8, this,
                 "deleting SM before re-creating "
                     << " for " << vrfName);
    root.handleVrfDel(vrfName);
  }
  root.handleVrf(vrfName);
}

}  // namespace Corvex
