// Construction, the trace file, the stage helpers and teardown of the
// maintenance state machine.
#include "maintenance/maintenance_sm.h"

#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "maintenance/maint_log.h"
#include "maintenance/maint_stage_helper_sm.h"
#include "maintenance/maintenance_reactors.h"

namespace Corvex {

namespace {

// Builds a maintenance machine, runs it and takes it down, keeping its reactors, stage helpers and
// notification state in step. The factory constructs the machine, which fills its collections and
// runs the start-up, and only then switches notifications on for all it holds. Teardown goes the
// other way: reactors are retired while they can still reach the machine, then lose their owner,
// and the collections are dropped last. Two process-wide pointers are shared by all machines: the
// trace file, kept once opened, and the machine under construction, set only while a constructor
// runs.
const Brisklog::File* theMaintLogFile = nullptr;
MaintenanceSm* theBuilding = nullptr;

// Per-level sizes of the trace file, levels 0 to 9.
constexpr Brisklog::LevelSizes maintLogSizes = {192, 0, 128, 0, 512, 256, 0, 0, 0, 0};

// Clears the reactor's back pointer to the machine. Other holders may keep a reactor alive after
// the machine is gone, and it must not be left with a dangling owner. An empty pointer is accepted
// because an absent input has no reactor.
template <class R>
void detach(const Vyr::Ptr<R>& reactor) {
  if (reactor) reactor->ownerIs(nullptr);
}

template <class R>
void switchOn(const Vyr::Ptr<R>& reactor, bool active) {
  if (reactor) reactor->hasNotificationActiveIs(active);
}

}  // namespace

const Brisklog::File* maintLogFile() { return theMaintLogFile; }

// True only for the call that does the opening; while the pointer is set, later calls return false
// and later machines share the same file.
bool maintLogOpen() {
  if (theMaintLogFile) return false;
  theMaintLogFile = Brisklog::open(maintenanceTraceFileName, maintLogSizes);
  return true;
}

// --- VrfIntf ---------------------------------------------------------------------

VrfIntf::VrfIntf(const L3::VrfName& vrfName) : Vyr::Entity(vrfName.name()), vrfName_(vrfName) {}

// An entry stored as false reads the same as no entry; intfColl() tells the two apart.
bool VrfIntf::intf(const Kavel::IntfId& id) const {
  const bool* v = intf_.find(id);
  return v && *v;
}

void VrfIntf::intfIs(const Kavel::IntfId& id, bool value) { intf_.insertOrAssign(id, value); }

// The flag is read before the erase, since it is gone afterwards. A false result therefore does
// not prove that nothing was removed: an entry stored as false is erased too.
bool VrfIntf::intfDel(const Kavel::IntfId& id) {
  const bool was = intf(id);
  intf_.erase(id);
  return was;
}

// --- Construction and teardown ------------------------------------------------------

Vyr::Ptr<MaintenanceSm> MaintenanceSm::MaintenanceSmIs(const Inputs& inputs) {
  // The constructor has already filled the collections and run the start-up when this returns, so
  // the switch on the next line also reaches the member reactors and stage helpers made there.
  Vyr::Ptr<MaintenanceSm> sm(new MaintenanceSm(inputs));
  sm->hasNotificationActiveIs(true);
  return sm;
}

MaintenanceSm* MaintenanceSm::building() noexcept { return theBuilding; }

MaintenanceSm::Inputs MaintenanceSm::inputs() const { return in_; }

MaintenanceSm::MaintenanceSm(const Inputs& in) : in_(in) {
  // Scope guard for building(): it is set before the first reactor is made and restored on every
  // way out, including an exception. Saving the previous value makes nesting work: if B is built
  // while A is being built, the pointer goes null, A, B, A, null.
  struct Building {
    MaintenanceSm* was = theBuilding;
    explicit Building(MaintenanceSm* sm) { theBuilding = sm; }
    ~Building() { theBuilding = was; }
  } building(this);
  // The input reactors, in input order; an absent input gets none.
  if (in_.ipStatus) vyrIpStatus_ = Vyr::make<VyrIpStatus>(in_.ipStatus, this);
  if (in_.ip6Status) vyrIp6Status_ = Vyr::make<VyrIp6Status>(in_.ip6Status, this);
  if (in_.intfToGroupDir) vyrIntfToGroupDir_ = Vyr::make<VyrIntfToGroupDir>(in_.intfToGroupDir, this);
  if (in_.vrfNeighborToGroupDir)
    vyrVrfNeighborToGroupDir_ = Vyr::make<VyrVrfNeighborToGroupDir>(in_.vrfNeighborToGroupDir, this);
  if (in_.groupToUnitDir) vyrGroupToUnitDir_ = Vyr::make<VyrGroupToUnitDir>(in_.groupToUnitDir, this);
  if (in_.unitStatusDir) vyrUnitStatusDir_ = Vyr::make<VyrUnitStatusDir>(in_.unitStatusDir, this);
  if (in_.intfGroupDir) vyrIntfGroupDir_ = Vyr::make<VyrIntfGroupDir>(in_.intfGroupDir, this);
  if (in_.bgpGroupDir) vyrBgpGroupDir_ = Vyr::make<VyrBgpGroupDir>(in_.bgpGroupDir, this);
  if (in_.bgpProfileDir) vyrBgpProfileDir_ = Vyr::make<VyrBgpProfileDir>(in_.bgpProfileDir, this);

  handleCorvexMaintenanceBl();

  // The members, interfaces first: the VRF walks and the profiles act on
  // the interface reactors.
  if (vyrIntfToGroupDir_) vyrIntfToGroupDir_->upkeep();
  if (vyrIpStatus_) vyrIpStatus_->upkeep();
  if (vyrIp6Status_) vyrIp6Status_->upkeep();
  if (vyrVrfNeighborToGroupDir_) vyrVrfNeighborToGroupDir_->upkeep();
  if (vyrBgpProfileDir_) vyrBgpProfileDir_->upkeep();

  // Runs last because the walk of the unit statuses works on the member reactors filled above.
  // building() still returns this machine during the call.
  handleInitialized();
}

MaintenanceSm::~MaintenanceSm() {
  // Must come before the detaching below: the removal handlers work through their owner and its
  // collections. If the machine was already retired, the zombie flag turns this call into a no-op.
  vyrDoZombieReactors(true);
  detach(vyrIpStatus_);
  detach(vyrIp6Status_);
  detach(vyrIntfToGroupDir_);
  detach(vyrVrfNeighborToGroupDir_);
  detach(vyrGroupToUnitDir_);
  detach(vyrUnitStatusDir_);
  detach(vyrIntfGroupDir_);
  detach(vyrBgpGroupDir_);
  detach(vyrBgpProfileDir_);
  // Unlike the input reactors, collection entries are used without a null check, here and in
  // hasNotificationActiveIs, so a null reactor must never be stored in these maps.
  for (auto& [k, r] : intfToGroup_) r->ownerIs(nullptr);
  for (auto& [k, r] : vrfIpIntfStatus_) r->ownerIs(nullptr);
  for (auto& [k, r] : vrfIp6IntfStatus_) r->ownerIs(nullptr);
  for (auto& [k, r] : vrfNeighborToGroup_) r->ownerIs(nullptr);
  for (auto& [k, r] : bgpProfile_) r->ownerIs(nullptr);
  maintEnterStageHelperDel();
  maintExitStageHelperDel();
  intfsUnderMaintenanceDelAll();
  intfToGroup_.clear();
  vrfIpIntfStatus_.clear();
  vrfIp6IntfStatus_.clear();
  vrfNeighborToGroup_.clear();
  bgpProfile_.clear();
}

// The flag changes before any reactor is told, so a repeated call, or one made from inside a
// removal handler, returns at once and no handler is started twice by it.
void MaintenanceSm::vyrDoZombieReactors(bool zombie) {
  if (zombie == zombie_) return;
  zombie_ = zombie;
  auto retire = [zombie](const auto& reactor) {
    if (reactor) reactor->vyrDoZombieReactors(zombie);
  };
  retire(vyrIpStatus_);
  retire(vyrIp6Status_);
  retire(vyrIntfToGroupDir_);
  retire(vyrVrfNeighborToGroupDir_);
  retire(vyrGroupToUnitDir_);
  retire(vyrUnitStatusDir_);
  retire(vyrIntfGroupDir_);
  retire(vyrBgpGroupDir_);
  retire(vyrBgpProfileDir_);
  // Each walk takes its keys first: a removal handler may reach back.
  for (const Kavel::IntfId& k : intfToGroup_.keys())
    if (auto* r = intfToGroup_.find(k)) retire(Vyr::Ptr<VyrIntfToGroup>(*r));
  // The key is looked up again because an earlier handler may have erased it. The temporary Ptr
  // holds its own reference, so a reactor whose handler erases its own entry lives until the call
  // returns.
  for (const L3::VrfName& k : vrfIpIntfStatus_.keys())
    if (auto* r = vrfIpIntfStatus_.find(k)) retire(Vyr::Ptr<VyrVrfIpIntfStatus>(*r));
  for (const L3::VrfName& k : vrfIp6IntfStatus_.keys())
    if (auto* r = vrfIp6IntfStatus_.find(k)) retire(Vyr::Ptr<VyrVrfIp6IntfStatus>(*r));
  for (const L3::VrfName& k : vrfNeighborToGroup_.keys())
    if (auto* r = vrfNeighborToGroup_.find(k)) retire(Vyr::Ptr<VyrVrfNeighborToGroup>(*r));
  for (const Vyr::String8& k : bgpProfile_.keys())
    if (auto* r = bgpProfile_.find(k)) retire(Vyr::Ptr<VyrBgpProfile>(*r));
}

// Passes the state on even when it is unchanged, so reactors added since the last call are brought
// into line. The maps are walked directly, without a key copy, so switching a reactor must not add
// or remove entries.
void MaintenanceSm::hasNotificationActiveIs(bool active) {
  notificationActive_ = active;
  switchOn(vyrIpStatus_, active);
  switchOn(vyrIp6Status_, active);
  switchOn(vyrIntfToGroupDir_, active);
  switchOn(vyrVrfNeighborToGroupDir_, active);
  switchOn(vyrGroupToUnitDir_, active);
  switchOn(vyrUnitStatusDir_, active);
  switchOn(vyrIntfGroupDir_, active);
  switchOn(vyrBgpGroupDir_, active);
  switchOn(vyrBgpProfileDir_, active);
  switchOn(maintEnterStageHelper_, active);
  switchOn(maintExitStageHelper_, active);
  for (auto& [k, r] : intfToGroup_) r->hasNotificationActiveIs(active);
  for (auto& [k, r] : vrfIpIntfStatus_) r->hasNotificationActiveIs(active);
  for (auto& [k, r] : vrfIp6IntfStatus_) r->hasNotificationActiveIs(active);
  for (auto& [k, r] : vrfNeighborToGroup_) r->hasNotificationActiveIs(active);
  for (auto& [k, r] : bgpProfile_) r->hasNotificationActiveIs(active);
}

void MaintenanceSm::handleCorvexMaintenanceBl() {
  CORVEX_TRACE(8, this, "Initializing " << maintenanceTraceFileName << " file");
  maintLogOpen();
  initializeCorvexMaintenanceBlIs(true);
}

// --- Stage helpers -------------------------------------------------------------------

Vyr::Ptr<MaintStageHelperSm> MaintenanceSm::stageHelperIs(
    Vyr::Ptr<MaintStageHelperSm>& slot, const Vyr::String8& stageClass,
    const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
    const Vyr::Ptr<const Stage::Status>& maintStageStatus, const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
    MaintenanceSm* maintenanceSm) {
  // The class is compared by value, the rest by identity: an equal but distinct progress directory
  // leads to a new helper. On a full match the helper is returned untouched, without switching its
  // notifications again.
  if (slot && slot->stageClass() == stageClass && slot->progressDir() == progressDir &&
      slot->maintStageStatus() == maintStageStatus && slot->agentConfig() == agentConfig &&
      slot->maintenanceSm() == maintenanceSm) {
    return slot;
  }
  Vyr::Ptr<MaintStageHelperSm> helper = MaintStageHelperSm::MaintStageHelperSmIs(
      stageClass, progressDir, maintStageStatus, agentConfig, maintenanceSm);
  // The slot is filled before notifications go on, so anything the switch sets off already finds
  // the new helper through the accessor.
  slot = helper;
  helper->hasNotificationActiveIs(true);
  return helper;
}

Vyr::Ptr<MaintStageHelperSm> MaintenanceSm::maintEnterStageHelperIs(
    const Vyr::String8& stageClass, const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
    const Vyr::Ptr<const Stage::Status>& maintStageStatus, const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
    MaintenanceSm* maintenanceSm) {
  return stageHelperIs(maintEnterStageHelper_, stageClass, progressDir, maintStageStatus, agentConfig,
                       maintenanceSm);
}

Vyr::Ptr<MaintStageHelperSm> MaintenanceSm::maintExitStageHelperIs(
    const Vyr::String8& stageClass, const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
    const Vyr::Ptr<const Stage::Status>& maintStageStatus, const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
    MaintenanceSm* maintenanceSm) {
  return stageHelperIs(maintExitStageHelper_, stageClass, progressDir, maintStageStatus, agentConfig,
                       maintenanceSm);
}

// Empties the slot before switching the helper off, so code run by the switch no longer finds it
// there. The helper is switched off explicitly because the caller, or another holder, may keep it
// alive. With an empty slot the result is null, so a second call is harmless.
Vyr::Ptr<MaintStageHelperSm> MaintenanceSm::maintEnterStageHelperDel() {
  Vyr::Ptr<MaintStageHelperSm> helper = std::move(maintEnterStageHelper_);
  maintEnterStageHelper_ = nullptr;
  if (helper) helper->hasNotificationActiveIs(false);
  return helper;
}

Vyr::Ptr<MaintStageHelperSm> MaintenanceSm::maintExitStageHelperDel() {
  Vyr::Ptr<MaintStageHelperSm> helper = std::move(maintExitStageHelper_);
  maintExitStageHelper_ = nullptr;
  if (helper) helper->hasNotificationActiveIs(false);
  return helper;
}

}  // namespace Corvex
