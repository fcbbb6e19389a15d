// The stage road: the start-up walk of the unit statuses, the dispatch of a
// stage instance by class, and the processing of one instance over its
// unit's groups with one commit and the "bgp" completion flag.
#include "core/trace.h"
#include "maintenance/maint_log.h"
#include "maintenance/maint_stage_helper_sm.h"
#include "maintenance/maintenance_reactors.h"
#include "model/types/stage_mgr_inst_key.h"
#include "rib/nuv.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

using Machine = MaintenanceSm;

// The instance key of a name; false, with a level-1 trace, for a name the
// model does not read: that unit or stage is passed over.
bool readInstanceKey(const Vyr::Name& instanceName, Maintenance::Unit::StageMgrInstKey& key) {
  // The exception is caught here so that one bad name does not end the start-up walk over the
  // other units. The key may be used just when this returns true.
  try {
    key.instanceNameIs(instanceName);
    return true;
  } catch (const Vyr::InternalException& e) {
    CORVEX_TRACE_TEXT(1, "Stage instance " << instanceName << ": " << e.what());
    return false;
  }
}

}  // namespace

// Any change of the flag runs the walk, including one to false, after which handleInitialized()
// has set it back to true.
void Machine::initializedIs(bool v) {
  if (v == initialized_) return;
  initialized_ = v;
  handleInitialized();
}

void Machine::handleInitialized() {
  CORVEX_TRACE(8, this, " Iterating over instanceStatus collection");
  CORVEX_MAINT_LOG0(
      4, ({"MaintenanceSm::", "handleInitialized", " Iterating over ", "instanceStatus collection"}));
  // Both helpers are made before the walk, because the stages run from it report their completion
  // through them. A stage processed without its helper would never be flagged complete.
  maintEnterStageHelperIs(Maint::enterClass, in_.maintEnterProgressDir, in_.maintEnterStatus,
                          in_.maintEnterAgentConfig, this);
  maintExitStageHelperIs(Maint::exitClass, in_.maintExitProgressDir, in_.maintExitStatus,
                         in_.maintExitAgentConfig, this);
  // Assigned directly: going through initializedIs() would start the whole walk a second time.
  initialized_ = true;
  if (!vyrUnitStatusDir_ || !vyrUnitStatusDir_->watched()) return;
  // Keeps the directory alive through the walk, which processes stages and commits along the way.
  const Vyr::Ptr<const Maintenance::Unit::StatusDir> dir = vyrUnitStatusDir_->watchedPtr();
  for (const Vyr::Name& name : dir->statusColl().keys()) {
    const Vyr::Ptr<const Maintenance::Unit::Status> unitPtr = dir->status(name);
    if (!unitPtr) continue;
    const Maintenance::Unit::Status& unit = *unitPtr;
    const Vyr::Name& unitName = unit.name();
    const Maintenance::Unit::State state = unit.state();
    CORVEX_TRACE(5, this, "Processing unit=" << unitName << " state=" << state);
    Maintenance::Unit::StageMgrInstKey key;
    if (state == Maint::unitInMaintenance) {
      // The instance must belong to the unit's current generation. A unit with genId 7 whose enter
      // instance name reads as genId 6 is passed over. No stage status is asked for, since a unit
      // already in maintenance is applied whether or not its stage instance still exists.
      if (!readInstanceKey(unit.enterInstanceName(), key) || key.genId() != unit.genId()) continue;
      CORVEX_TRACE(5, this,
                   "Unit state=" << state << ", putting unit=" << unitName << " unit in maintenance");
      CORVEX_MAINT_LOG(5,
                       ({"Unit state=", Brisklog::arg, ", putting ", Brisklog::arg,
                         " unit in maintenance with genId=", Brisklog::arg}),
                       state, unitName, unit.genId());
      doStageForInstance(Maint::enterClass, Maint::bgpStep, unit.enterInstanceName());
      continue;
    }
    // Units in other states have nothing to take over.
    if (state != Maint::unitEntering && state != Maint::unitLeaving) continue;
    const bool entering = state == Maint::unitEntering;
    const Vyr::Name& instanceName = entering ? unit.enterInstanceName() : unit.exitInstanceName();
    const Vyr::Ptr<const Stage::Status>& stageStatus = entering ? in_.maintEnterStatus : in_.maintExitStatus;
    Vyr::Ptr<const Stage::InstStatus> inst = stageStatus ? stageStatus->instStatus(instanceName) : nullptr;
    if (!inst) {
      CORVEX_TRACE(5, this, "InstanceStatus not found for unit " << unitName);
      CORVEX_MAINT_LOG(5, ({"InstanceStatus not found for unit ", Brisklog::arg}), unitName);
      continue;
    }
    if (!readInstanceKey(instanceName, key)) continue;
    // Besides the matching generation, the instance must already have the BGP step. Until then
    // there is nothing to catch up on or to complete.
    if (key.genId() != unit.genId() || !inst->step(Maint::bgpStep)) continue;
    if (entering) {
      CORVEX_TRACE(5, this, "Unit state=" << state << ", putting this unit in maintenance");
      CORVEX_MAINT_LOG(5,
                       ({"Unit state=", Brisklog::arg, ", putting ", Brisklog::arg,
                         " unit in maintenance with genId=", Brisklog::arg}),
                       state, unitName, unit.genId());
      // Runs the whole enter stage again, groups, commit and completion flag, as it cannot be
      // known here how far it got before.
      doStageForInstance(Maint::enterClass, Maint::bgpStep, instanceName);
    } else {
      CORVEX_TRACE(5, this, "Unit state=" << state << ", completing the stage for unit=" << unitName);
      CORVEX_MAINT_LOG(5, ({"Unit state=", Brisklog::arg, ", completing the stage for unit=", Brisklog::arg}),
                       state, unitName);
      // For a leaving unit just the completion flag is set, so that the exit can go on; its groups
      // are not processed.
      if (maintExitStageHelper_)
        maintExitStageHelper_->doStageCompleteForInstance(Maint::bgpStep, instanceName);
    }
  }
}

// Picks the op by the class alone. The stage name is traced but not checked, so the caller must
// pass only instances whose BGP step is due.
void Machine::doStageForInstance(const Vyr::String8& stageClass, const Vyr::String8& stage,
                                 const Vyr::Name& instanceName) {
  CORVEX_TRACE(8, this,
               ", stageClass: " << stageClass << ", stage: " << stage << " ,instanceName: " << instanceName);
  CORVEX_MAINT_LOG(4,
                   ({"doStageForInstance", " stageClass=", Brisklog::arg, " stage=", Brisklog::arg,
                     " instanceName=", Brisklog::arg}),
                   stageClass, stage, instanceName);
  Maintenance::Unit::MaintenanceOp op;
  if (stageClass == Maint::enterClass) {
    op = Maint::enter;
  } else if (stageClass == Maint::exitClass) {
    op = Maint::exit;
  } else {
    // The op has no value on this path, so the return must stay ahead of processStage().
    CORVEX_TRACE(5, this, "Invalid maintenance class: " << stageClass << " for instance: " << instanceName);
    return;
  }
  processStage(instanceName, op);
}

// Applies one stage instance to all groups of its unit, then commits, then flags completion. The
// peers and interfaces run their handlers on the way, but their writes wait for the one commit at
// the end.
void Machine::processStage(const Vyr::Name& instanceName, Maintenance::Unit::MaintenanceOp op) {
  Maintenance::Unit::StageMgrInstKey key;
  if (!readInstanceKey(instanceName, key)) return;
  const Vyr::Name& unitName = key.unitName();
  CORVEX_TRACE(8, this, "unit " << unitName << ", op " << op);
  CORVEX_MAINT_LOG(4, ({"processStage", " unit=", Brisklog::arg, ", op=", Brisklog::arg}), unitName, op);
  Vyr::Ptr<const Maintenance::Unit::Status> unit = vyrUnitStatusDir_ && vyrUnitStatusDir_->watched()
                                                       ? vyrUnitStatusDir_->watched()->status(unitName)
                                                       : nullptr;
  // An unreadable instance name or an unknown unit ends here without a completion flag, unlike a
  // missing group below, which is skipped while the rest of the unit goes on and is flagged
  // complete.
  if (!unit) {
    CORVEX_TRACE(5, this, "Unit " << unitName << " not in status");
    CORVEX_MAINT_LOG(2, ({"Unit ", Brisklog::arg, " not in status"}), unitName);
    return;
  }
  for (const Group::GroupKey& groupKey : unit->groupColl().keys()) {
    if (groupKey.type == Maint::intfGroupType) {
      Vyr::Ptr<const IntfGroup::Status> group = vyrIntfGroupDir_ && vyrIntfGroupDir_->watched()
                                                    ? vyrIntfGroupDir_->watched()->status(groupKey.name)
                                                    : nullptr;
      if (!group) {
        CORVEX_TRACE(5, this, "no intfGroupStatus for " << groupKey.name);
        continue;
      }
      for (const Kavel::IntfId& intfId : group->memberColl().keys()) {
        const L3::VrfName vrfName = getIntfVrfName(intfId);
        // An interface for which no VRF name is found is skipped, since its processing needs the
        // VRF.
        if (!vrfName.empty()) processIntfMaintenanceMode(intfId, op, vrfName);
      }
    } else if (groupKey.type == Maint::bgpGroupType) {
      Vyr::Ptr<const BgpGroup::Status> group = vyrBgpGroupDir_ && vyrBgpGroupDir_->watched()
                                                   ? vyrBgpGroupDir_->watched()->status(groupKey.name)
                                                   : nullptr;
      if (!group) {
        CORVEX_TRACE(5, this, "No bgpStatus for " << groupKey.name);
        continue;
      }
      // For a peer the op is no more than a hint for the trace: its entry decides. With
      // Maint::enter and an entry that selects no profile, the peer leaves maintenance. All
      // members share the group's VRF.
      for (const Routing::Bgp::PeerConfigKey& peerKey : group->memberColl().keys())
        processPeerMaintenanceMode(peerKey, op, group->vrf());
    }
  }
  // Must come before the completion flag, so that the stage is not reported done while the unit's
  // changes are still uncommitted.
  Rib::NuvCommit::doCommit();
  // The null alternative makes this expression a new pointer rather than a reference to the
  // member, so the helper stays alive through the call below.
  const Vyr::Ptr<MaintStageHelperSm>& helper =
      op == Maint::enter ? maintEnterStageHelper_ : (op == Maint::exit ? maintExitStageHelper_ : nullptr);
  if (helper) helper->doStageCompleteForInstance(Maint::bgpStep, instanceName);
}

}  // namespace Corvex
