// The daemon's BGP instance of a VRF: brought up while the VRF has an AS,
// torn down when it goes or changes.
#include "instance/bring_up.h"

#include <vector>

#include "core/nuv_root_path.h"
#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "kavel/intf.h"
#include "maintenance/maintenance_sm.h"
#include "neighbor/neighbor_config.h"
#include "peers/peer_reactors.h"
#include "rib/routemap.h"
#include "root/load_time.h"
#include "root/root.h"
#include "root/vrf_root_sm.h"
#include "transport/bgp_ttl_sec_acl_sm.h"

namespace Corvex {

namespace {

// The graceful-shutdown community list and the maintenance route maps of
// every VRF.
const Vyr::String8 gshutCommunityList = ".GSHUT-COM";
const Vyr::String8 gshutExactCommunityList = ".exact." + gshutCommunityList;
const Vyr::String8 maintenanceInitiatorMap = ".MAINTENANCE-INITIATOR";
const Vyr::String8 maintenanceReceiverMap = ".MAINTENANCE-RECEIVER";
// The well-known graceful-shutdown community 65535:0.
constexpr uint64_t gshutCommunity = uint64_t{65535} << 16;
constexpr uint32_t gshutEntrySeqNo = 1;
// The route-map interface's numbers for the two maintenance maps: the
// sequence both match in, the integer setting (19) both set to 0 there, and
// the receiver's permitting sequence after it.
constexpr uint32_t maintenanceMapSeq = 10;
constexpr uint32_t maintenanceIntSetting = 19;
constexpr uint32_t maintenanceIntValue = 0;
constexpr uint32_t receiverPermitSeq = 50;

// The VRF's prefix followed by one level.
Vyr::Ptr<Rib::NuvTagArray> prefixedPath(const L3::VrfName& vrfName, uint32_t level) {
  Vyr::Ptr<Rib::NuvTagArray> path = getNuvRootPath(vrfName);
  path->doPushPath(level);
  return path;
}

// A VRF's operations come in runs, and building its prefix anew was most of
// the cost of an operation's path: the instance and AS paths of the VRF asked
// for last are kept (one VRF's, so no memory per VRF). Operations opened at
// one of them share it, since nothing is pushed after the open; a path that
// takes keys is a copy. A path of another VRF replaces them, and operations
// still holding the old ones keep them.
struct VrfPaths {
  L3::VrfName vrfName;
  Vyr::Ptr<Rib::NuvTagArray> instance;
  Vyr::Ptr<Rib::NuvTagArray> as;
  // The instance that asked last (its serial; 0: none): asked again, its
  // name need not be compared.
  uint64_t asker = 0;
};

VrfPaths& lastPaths() {
  // Never destroyed: the root, released when the library unloads, may still
  // send operations after the statics made at first use are gone.
  static VrfPaths& last = *new VrfPaths;
  return last;
}

const VrfPaths& vrfPaths(const L3::VrfName& vrfName) {
  VrfPaths& last = lastPaths();
  if (!last.instance || !(last.vrfName == vrfName)) {
    Vyr::Ptr<Rib::NuvTagArray> prefix = getNuvRootPath(vrfName);
    constexpr std::size_t oneLevel = 1;
    auto instance = Vyr::make<Rib::NuvTagArray>(*prefix, oneLevel);
    instance->doPushPath(Nuv::Path::bgpInstance);
    prefix->doPushPath(Nuv::Path::asSettings);
    last = {vrfName, std::move(instance), std::move(prefix)};
  }
  return last;
}

// The same for an instance, by its serial.
const VrfPaths& vrfPaths(uint64_t asker, const L3::VrfName& vrfName) {
  VrfPaths& last = lastPaths();
  if (last.asker == asker) return last;
  vrfPaths(vrfName);
  last.asker = asker;
  return last;
}

// Whether the root's VRF root holds an instance for this VRF. An instance
// that the VRF root is building is not in its collection yet.
bool vrfRootHoldsInstance(const L3::VrfName& vrfName) {
  return bgpRoot && bgpRoot->vrfRootSm() && bgpRoot->vrfRootSm()->bgpConfigSm(vrfName);
}

void addMaintenanceRouteMaps(RibRouteMap::Nuv& routeMap) {
  auto entry = Vyr::make<Acl::CommunityListEntry>(gshutCommunityList, gshutEntrySeqNo);
  entry->communityIs(gshutCommunity, true);
  routeMap.doAddCommunityList(gshutCommunityList);
  routeMap.doAddCommunityList(gshutExactCommunityList);
  routeMap.doAddCommunityListEntry(gshutCommunityList, entry);
  routeMap.doAddMapSequence(maintenanceInitiatorMap, Acl::MatchPermit, maintenanceMapSeq);
  routeMap.doSetIntValue(maintenanceInitiatorMap, maintenanceMapSeq, maintenanceIntSetting,
                         maintenanceIntValue);
  routeMap.doApplyCommListToRouteMap(maintenanceInitiatorMap, maintenanceMapSeq, gshutCommunityList,
                                     Acl::CommSetFlag);
  routeMap.doAddMapSequence(maintenanceReceiverMap, Acl::MatchPermit, maintenanceMapSeq);
  routeMap.doSetIntValue(maintenanceReceiverMap, maintenanceMapSeq, maintenanceIntSetting,
                         maintenanceIntValue);
  routeMap.doAddMatchCommunity(maintenanceReceiverMap, maintenanceMapSeq, gshutCommunityList, false, false);
  routeMap.doAddMapSequence(maintenanceReceiverMap, Acl::MatchPermit, receiverPermitSeq);
}

void deleteMaintenanceRouteMaps(RibRouteMap::Nuv& routeMap) {
  const Vyr::String8 communitySet = routeMap.getCommunitySetName(gshutCommunityList, gshutEntrySeqNo);
  routeMap.doDelCommSet(communitySet, false);
  routeMap.doDelCommunityList(gshutCommunityList);
  routeMap.doDelCommunityList(gshutExactCommunityList);
  routeMap.doDeleteRouteMap(maintenanceInitiatorMap);
  routeMap.doDeleteRouteMap(maintenanceReceiverMap);
}

// Detaches every member of the collections from the instance, in the order
// given.
template <class... Colls>
void detachMembers(const Colls&... colls) {
  (
      [&colls] {
        for (const auto& [key, member] : colls) member->ownerIs(nullptr);
      }(),
      ...);
}

}  // namespace

uint64_t BgpConfigSm::newSerial() {
  static uint64_t serials = 0;
  return ++serials;
}

Vyr::String8 bgpTraceFacilityName(const L3::VrfName& vrfName) {
  return vrfName.isDefault() ? Vyr::String8("Bgp") : "Bgp" + vrfName.name();
}

Vyr::Ptr<Rib::NuvTagArray> bgpTraceFacilityPath(const L3::VrfName& vrfName) {
  constexpr std::size_t oneLevel = 1;
  auto path = Vyr::make<Rib::NuvTagArray>(*vrfPaths(vrfName).instance, oneLevel);
  path->doPushPath(Nuv::Path::traceFacilities);
  return path;
}

Vyr::Ptr<Rib::NuvTagArray> asPath(const L3::VrfName& vrfName) { return vrfPaths(vrfName).as; }

Vyr::Ptr<Rib::NuvTagArray> BgpConfigSm::instancePath() const { return vrfPaths(serial_, vrfName_).instance; }

Vyr::Ptr<Rib::NuvTagArray> BgpConfigSm::asNuvPath() const { return vrfPaths(serial_, vrfName_).as; }

Vyr::Ptr<Rib::NuvTagArray> BgpConfigSm::nuvPath() const {
  constexpr std::size_t roomForKeys = 4;
  return Vyr::make<Rib::NuvTagArray>(*vrfPaths(serial_, vrfName_).instance, roomForKeys);
}

Vyr::Ptr<Rib::NuvTagArray> BgpConfigSm::peerNuvPath(const Routing::Bgp::PeerConfigKey& key) const {
  Vyr::Ptr<Rib::NuvTagArray> path = nuvPath();
  pushPeerPath(*path, key);
  return path;
}

void BgpConfigSm::replacedIs(bool replaced) {
  replaced_ = replaced;
  // Its ACL state machine's ACLs carry the names of the successor's.
  if (bgpTtlSecAclSm_) bgpTtlSecAclSm_->handedOverIs(replaced);
}

bool BgpConfigSm::vrfNuvStatusEnabled() const {
  // A replaced instance no longer speaks for its VRF: what its release would
  // delete now belongs to the instance that replaced it.
  if (replaced_) return false;
  if (vrfName_.isDefault()) return true;
  const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> relay = allVrfNuvStatusLocal();
  if (!relay) return true;
  const auto entry = relay->vrf(vrfName_);
  return entry && entry->enabled();
}

void BgpConfigSm::handleAsNumber() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_ << " asNumber " << asNumber_);

  // Without its own configuration the VRF has nothing to run with, so it
  // counts as having no AS, inherited or not.
  Kavel::AutonomousSystem newAs;
  const Vyr::Ptr<const Routing::Bgp::Config> own = config();
  if (!own) {
    CORVEX_TRACE(1, this, "no configuration for VRF " << vrfName_ << ": no AS");
  } else {
    newAs = own->asNumber();
    if (!vrfName_.isDefault() && newAs.value() == 0) {
      if (const Vyr::Ptr<const Routing::Bgp::Config> inherited = defaultVrfConfig()) {
        newAs = inherited->asNumber();
      } else {
        CORVEX_TRACE(1, this, "no default VRF configuration for VRF " << vrfName_ << ": no AS");
      }
    }
  }

  if (newAs.value() != 0 && newAs == asNumber_) {
    CORVEX_TRACE(8, this, ": duplicate asNumber " << newAs << " for VRF " << vrfName_ << " skipping");
    return;
  }
  if (asNumber_.value() != 0 && newAs.value() != 0) {
    CORVEX_TRACE_TEXT(8, __PRETTY_FUNCTION__ << ": New Bgp Instance for Vrf:  " << vrfName_
                                             << " old asNumber: " << asNumber_ << "new asNumber: " << newAs);
    cleanupBgpConfig();
  }
  asNumberIs(newAs);

  if (newAs.value() == 0) {
    if (vrfName_.isDefault() || vrfRootHoldsInstance(vrfName_)) cleanupBgpConfig();
    return;
  }

  // Bring-up.
  Vyr::Ptr<Rib::NuvOp> as = Rib::NuvOp::NuvOpIs("As", asNuvPath());
  as->doSetU32(Nuv::AsSettings::asNumber, newAs.value(), 0);
  as->doSetU32(Nuv::AsSettings::allowAs, own->allowAs(), 0);
  as->doExecute();

  if (bgpExportConfig_) {
    bgpExportConfig_->ourAsIs(vrfName_, newAs);
  } else {
    CORVEX_TRACE(1, this, "no BGP export configuration: AS of VRF " << vrfName_ << " not published");
  }

  Vyr::Ptr<Rib::NuvOp> bgp = Rib::NuvOp::NuvOpIs("Bgp", instancePath());
  bgp->doSetFlag(Nuv::BgpInstance::enabled, true, false);
  bgp->doExecute();

  maintTakeOverHoldIs();
  realConfigIs(own);
  maintTakeOverHoldDel();

  handleConfedId();
  handleAsnConfig();

  for (const Routing::Bgp::PeerConfigKey& key : peerConfig_.keys())
    if (const Vyr::Ptr<VyrNeighborConfig> neighbor = vyrNeighborConfig(key))
      neighbor->handleRemovePrivateAs();

  Rib::tracingInstantiate(bgpTraceFacilityPath(vrfName_), bgpTraceFacilityName(vrfName_), bgpTraceFacilities,
                          bgpPktTraceFacilities);

  Vyr::Ptr<Rib::NuvOp> redistribute;
  for (const uint32_t proto : bgpRedistributeProtos) {
    Vyr::Ptr<Rib::NuvTagArray> path = nuvPath();
    path->doPushPath(Nuv::Path::redistribute);
    path->doPushU32(Nuv::Path::redistributeProto, proto);
    redistribute = Rib::NuvOp::NuvOpIs("BgpRedistribute", path);
    redistribute->doSetU32(Nuv::BgpRedistribute::protocol, proto, 0);
    redistribute->doExecute();
  }

  handleDefaultBgpProfile();

  addMaintenanceRouteMaps(*RibRouteMap::nuvFactory(vrfName_.name()));

  // The last redistribution entry goes once more after the route maps.
  if (redistribute) redistribute->doExecute();

  if (bgpRoot && bgpRoot->maintenanceSm()) {
    if (const Vyr::Ptr<VrfIntf> intfs = bgpRoot->maintenanceSm()->intfsUnderMaintenance(vrfName_)) {
      for (const Kavel::IntfId& intf : intfs->intfColl().keys()) {
        CORVEX_TRACE_TEXT(5, "Putting intf " << intf << " into maintenance mode in vrf " << vrfName_);
        bgpRoot->maintenanceSm()->doIntfMaintenanceMode(intf, vrfName_);
      }
    }
  }

  Rib::NuvOp::doCommit();
}

void BgpConfigSm::cleanupBgpConfig() {
  CORVEX_TRACE(8, this, "for VRF " << vrfName_);

  realConfigIs(nullptr);
  dynamicPeerGroupDelAll();
  peerConfigDelAll();
  neighborAsConfigDelAll();

  if (bgpRibReadyConfig_) {
    bgpRibReadyConfig_->configuredIs(false);
    bgpRibReadyConfig_->configPendingIs(false);
  }

  Rib::tracingDelete(bgpTraceFacilityPath(vrfName_), bgpTraceFacilityName(vrfName_), bgpTraceFacilities,
                     bgpPktTraceFacilities);

  if (vrfNuvStatusEnabled()) {
    Vyr::Ptr<Rib::NuvOp> as = Rib::NuvOp::NuvOpIs("As", asNuvPath());
    as->doSetU32(Nuv::AsSettings::asNumber, 0, 0);
    as->doExecute();

    Vyr::Ptr<Rib::NuvOp> confedAs = Rib::NuvOp::NuvOpIs("ConfedAs", asNuvPath());
    confedAs->doSetU32(Nuv::AsSettings::confedId, 0, 0);
    confedAs->doExecute();

    if (bgpExportConfig_) bgpExportConfig_->ourAsDel(vrfName_);

    Vyr::Ptr<Rib::NuvOp> bgp = Rib::NuvOp::NuvOpIs("Bgp", instancePath());
    bgp->deletionIs(true);
    bgp->doExecute();
    Rib::NuvCommit::doCommit();

    Vyr::Ptr<Rib::NuvTagArray> aggregatePath = prefixedPath(vrfName_, Nuv::Path::vrfConfig);
    aggregatePath->doPushU32(Nuv::Path::aggregateInstance, 0);
    Vyr::Ptr<Rib::NuvOp> aggregate = Rib::NuvOp::NuvOpIs("Bgp aggregate", aggregatePath);
    aggregate->deletionIs(true);
    aggregate->doExecute();

    deleteMaintenanceRouteMaps(*RibRouteMap::nuvFactory(vrfName_.name()));

    aggregate->doExecute();
    Rib::NuvOp::doCommit();
  }

  if (bgpTtlSecAclSm_) {
    if (bgpTtlSecConfigBacklog_) bgpTtlSecConfigBacklog_->backlogDelAll();
    bgpTtlSecAclSm_->removeServiceAcl();
  }
}

BgpConfigSm::~BgpConfigSm() {
  vyrDoZombieReactors(true);

  // The single reactors, in the order of the inputs.
  forEachInput([](const auto& slot) {
    if (slot) slot->ownerIs(nullptr);
  });
  detachMembers(dynamicPeerGroup_, listenRange_);
  if (realConfig_) realConfig_->ownerIs(nullptr);
  detachMembers(peerConfig_, neighborConfig_, peerGroupPeerConfig_, neighborAsConfig_,
                defaultNeighborAsConfig_);

  bgpTtlSecConfigBacklogDel();
  if (replaced_ && bgpTtlSecAclSm_) bgpTtlSecAclSm_->handedOverIs(true);
  bgpTtlSecAclSmDel();

  dynamicPeerGroup_.clear();
  listenRange_.clear();
  peerConfig_.clear();
  neighborConfig_.clear();
  peerGroupPeerConfig_.clear();
  neighborAsConfig_.clear();
  defaultNeighborAsConfig_.clear();
}

}  // namespace Corvex
