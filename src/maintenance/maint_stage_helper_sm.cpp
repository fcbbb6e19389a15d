/*
 * Turns "bgp" steps in watched progress records into stage runs on the owning MaintenanceSm, and
 * keeps per-instance completion flags in the agent configuration. The constructor binds reactors
 * to the progress directory and the stage status, builds one reactor per progress record, then
 * clears stale flags. From there callbacks drive it: directory changes add or drop record
 * reactors, a record's step reaches doStageForInstance, and a status change may remove a flag.
 * Reactors point back to the helper with plain pointers, so they are retired and detached before
 * it goes.
 */
#include "maintenance/maint_stage_helper_sm.h"

#include "core/trace.h"
#include "maintenance/maint_log.h"
#include "maintenance/maintenance_sm.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

// Writes (del false: true) or removes one completion flag.
void setEventConfigComplete(const Vyr::Ptr<Stage::AgentConfig>& agentConfig, const Vyr::Name& stage,
                            const Vyr::Name& instanceName, bool del) {
  const std::string config = agentConfig ? agentConfig->name() : std::string("null");
  CORVEX_TRACE_TEXT(8, "agentConfig=" << config << " stage=" << stage << " instanceName=" << instanceName
                                      << " del=" << (del ? 1 : 0));
  // Both traces come before the null test, so a call that changes nothing is still recorded. The
  // flag reads differently in each: a removal shows del=1 in the trace above and del=true in the
  // file.
  CORVEX_MAINT_LOG(4,
                   ({"setEventConfigComplete", " agentConfig=", Brisklog::arg, " stage=", Brisklog::arg,
                     " instanceName=", Brisklog::arg, " del=", Brisklog::arg}),
                   config, stage, instanceName, del);
  if (!agentConfig) return;
  Vyr::Ptr<Stage::EventConfig> event = agentConfig->eventConfig(stage);
  if (!event) {
    CORVEX_TRACE_TEXT(8, "skipping, event doesn't exist.");
    return;
  }
  // Removal erases the instance's entry instead of writing false, so a key in completeColl()
  // stands for a completed stage.
  if (del)
    event->completeDel(instanceName);
  else
    event->completeIs(instanceName, true);
}

}  // namespace

Vyr::Ptr<MaintStageHelperSm> MaintStageHelperSm::MaintStageHelperSmIs(
    const Vyr::String8& stageClass, const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
    const Vyr::Ptr<const Stage::Status>& maintStageStatus, const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
    MaintenanceSm* maintenanceSm) {
  return Vyr::Ptr<MaintStageHelperSm>(
      new MaintStageHelperSm(stageClass, progressDir, maintStageStatus, agentConfig, maintenanceSm));
}

MaintStageHelperSm::MaintStageHelperSm(const Vyr::String8& stageClass,
                                       const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
                                       const Vyr::Ptr<const Stage::Status>& maintStageStatus,
                                       const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
                                       MaintenanceSm* maintenanceSm)
    : stageClass_(stageClass),
      progressDir_(progressDir),
      maintStageStatus_(maintStageStatus),
      agentConfig_(agentConfig),
      maintenanceSm_(maintenanceSm) {
  // A null input leaves its reactor null, which later code tests for. The reactors must exist
  // before progressUpkeep, which reads the directory through vyrProgressDir_.
  if (progressDir_) vyrProgressDir_ = Vyr::make<VyrProgressDir>(progressDir_, this);
  if (maintStageStatus_) vyrMaintStageStatus_ = Vyr::make<VyrMaintStageStatus>(maintStageStatus_, this);
  progressUpkeep();
  handleInitialized();
}

MaintStageHelperSm::~MaintStageHelperSm() {
  // Retire first, then clear the back pointers: a reactor still referenced elsewhere then fails
  // live() and cannot call into the destroyed helper.
  vyrDoZombieReactors(true);
  if (vyrProgressDir_) vyrProgressDir_->maintStageHelperSmIs(nullptr);
  if (vyrMaintStageStatus_) vyrMaintStageStatus_->maintStageHelperSmIs(nullptr);
  for (auto& [k, r] : progress_) r->maintStageHelperSmIs(nullptr);
  progress_.clear();
}

void MaintStageHelperSm::hasNotificationActiveIs(bool active) {
  if (vyrProgressDir_) vyrProgressDir_->hasNotificationActiveIs(active);
  if (vyrMaintStageStatus_) vyrMaintStageStatus_->hasNotificationActiveIs(active);
  for (auto& [k, r] : progress_) r->hasNotificationActiveIs(active);
}

void MaintStageHelperSm::vyrDoZombieReactors(bool zombie) {
  if (vyrProgressDir_) vyrProgressDir_->vyrDoZombieReactors(zombie);
  if (vyrMaintStageStatus_) vyrMaintStageStatus_->vyrDoZombieReactors(zombie);
  for (auto& [k, r] : progress_) r->vyrDoZombieReactors(zombie);
}

void MaintStageHelperSm::doStageCompleteForInstance(const Vyr::String8& stage,
                                                    const Vyr::Name& instanceName) {
  CORVEX_TRACE(8, this, "stage=" << stage << ", instanceName=" << instanceName);
  setEventConfigComplete(agentConfig_, stage, instanceName, false);
}

void MaintStageHelperSm::handleMaintInstStatusDel(const Vyr::Name& instanceName) {
  CORVEX_TRACE(8, this, "instanceName: " << instanceName);
  if (!maintStageStatus_) return;
  // The callback gives only a name, so the status is read again to tell an arrival from a
  // departure.
  if (maintStageStatus_->instStatus(instanceName)) {
    CORVEX_TRACE(8, this, "InstanceName: " << instanceName << " is added to InstStatus");
    return;
  }
  setEventConfigComplete(agentConfig_, "bgp", instanceName, true);
}

void MaintStageHelperSm::handleInitialized() {
  CORVEX_TRACE(8, this, "");
  if (!agentConfig_ || !maintStageStatus_) return;
  Vyr::Ptr<Stage::EventConfig> event = agentConfig_->eventConfig("bgp");
  if (!event) {
    CORVEX_TRACE(8, this, "skipping, event doesn't exist.");
    return;
  }
  // Catches departures that happened before this helper was watching. With flags for A and B and
  // only B in the status, A's flag is removed.
  for (const Vyr::String8& name : event->completeColl().keys())
    if (!maintStageStatus_->instStatus(name)) event->completeDel(name);
}

// --- Progress records -------------------------------------------------------------------

void MaintStageHelperSm::progressIs(const Vyr::Ptr<const Stage::Progress>& progress) {
  if (!progress) {
    throw Vyr::RangeException(
        "null _progress parameter to mutator for Corvex::MaintStageHelperSm::progress not allowed\"");
  }
  // A known name keeps its reactor and is only bound to the given record, so there is never a
  // second reactor for one name.
  if (Vyr::Ptr<VyrProgress>* held = progress_.find(progress->name())) {
    (*held)->notifierIs(progress);
    return;
  }
  Vyr::Ptr<VyrProgress> r = Vyr::make<VyrProgress>(progress, this);
  r->hasNotificationActiveIs(true);
  progress_.insertOrAssign(progress->name(), r);
}

void MaintStageHelperSm::progressDel(const Vyr::Name& name) {
  Vyr::Ptr<VyrProgress>* held = progress_.find(name);
  if (!held) return;
  // This reference keeps the reactor alive past the erase, which also invalidates held. The
  // reactor leaves the map before it is retired and detached.
  Vyr::Ptr<VyrProgress> r = *held;
  progress_.erase(name);
  r->vyrDoZombieReactors(true);
  r->maintStageHelperSmIs(nullptr);
  r->hasNotificationActiveIs(false);
}

void MaintStageHelperSm::progressDelAll() {
  for (const Vyr::Name& k : progress_.keys()) progressDel(k);
}

void MaintStageHelperSm::progressUpkeep() {
  if (!vyrProgressDir_ || !vyrProgressDir_->watched()) return;
  const Vyr::Ptr<const Stage::ProgressDir> dir = vyrProgressDir_->watchedPtr();
  // Add or rebind first, then drop. With A and B in the directory and B and C held, this pass adds
  // A and the next removes C.
  for (const Vyr::Name& name : dir->progressColl().keys())
    if (Vyr::Ptr<const Stage::Progress> p = dir->progress(name)) progressIs(p);
  for (const Vyr::Name& name : progress_.keys())
    if (!dir->progress(name)) progressDel(name);
}

void MaintStageHelperSm::VyrProgressDir::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  // Binding null makes rebound return false, so the existing record reactors stay.
  if (rebound(notifier) && owner()) owner()->progressUpkeep();
}

void MaintStageHelperSm::VyrProgressDir::onProgress(const Vyr::Name& name) {
  if (!live() || !watched()) return;
  // One callback serves both additions and removals; whether the directory still has the record
  // decides which.
  if (Vyr::Ptr<const Stage::Progress> p = watched()->progress(name))
    owner()->progressIs(p);
  else
    owner()->progressDel(name);
}

void MaintStageHelperSm::VyrProgressDir::onProgressvyrImmediate() {
  if (live()) owner()->progressUpkeep();
}

void MaintStageHelperSm::VyrProgress::handleStage(const Vyr::String8& stage) {
  CORVEX_TRACE(8, this, "stage=" << stage);
  MaintStageHelperSm* helper = owner();
  // A step that arrives before the machine is initialized is ignored, and nothing here stores it
  // for later.
  if (!helper || !helper->maintenanceSm() || !helper->maintenanceSm()->initialized()) return;
  if (stage != "bgp") return;
  // Only a step reached runs the stage; its removal does not run it again.
  if (!watched() || !watched()->stageContains(stage)) return;
  // The record's name serves as the instance name: "bgp" appearing in record "X" of a "maintEnter"
  // helper calls doStageForInstance("maintEnter", "bgp", "X").
  helper->maintenanceSm()->doStageForInstance(helper->stageClass(), stage, watched()->name());
}

}  // namespace Corvex
