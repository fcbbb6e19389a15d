// BGP's end of the stage protocol for one stage class ("maintEnter" or
// "maintExit").
//
// - A progress record that gains (or changes) the step "bgp" while the owner
//   is initialized makes the owner run doStageForInstance for that instance.
//   The step's removal runs nothing.
// - doStageCompleteForInstance sets a step's completion flag for an instance
//   in the agent configuration (only true is ever written).
// - An instance that leaves the stage status loses its "bgp" flag, and the
//   constructor removes the "bgp" flags of instances no longer live.
// The helper sends nothing to the daemon; completion flags outlive it.
#pragma once

#include "core/reactor.h"
#include "model/stage.h"
#include "vyr/collections.h"
#include "vyr/entity.h"

namespace Corvex {

class MaintenanceSm;

class MaintStageHelperSm : public Vyr::PtrInterface {
 public:
  class VyrProgressDir;
  class VyrProgress;
  class VyrMaintStageStatus;
  using ProgressColl = Vyr::RbTreeMap<Vyr::Name, Vyr::Ptr<VyrProgress>>;

  static Vyr::Ptr<MaintStageHelperSm> MaintStageHelperSmIs(
      const Vyr::String8& stageClass, const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
      const Vyr::Ptr<const Stage::Status>& maintStageStatus, const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
      MaintenanceSm* maintenanceSm);
  ~MaintStageHelperSm() override;

  const Vyr::String8& stageClass() const noexcept { return stageClass_; }
  const Vyr::Ptr<const Stage::ProgressDir>& progressDir() const noexcept { return progressDir_; }
  const Vyr::Ptr<const Stage::Status>& maintStageStatus() const noexcept { return maintStageStatus_; }
  const Vyr::Ptr<Stage::AgentConfig>& agentConfig() const noexcept { return agentConfig_; }
  MaintenanceSm* maintenanceSm() const noexcept { return maintenanceSm_; }
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) noexcept { initialized_ = v; }

  void hasNotificationActiveIs(bool active) override;
  void vyrDoZombieReactors(bool zombie) override;

  // Sets the completion flag of `stage` for the instance.
  void doStageCompleteForInstance(const Vyr::String8& stage, const Vyr::Name& instanceName);
  // The instance left the stage status (or came): its "bgp" flag goes when
  // the status no longer holds it.
  void handleMaintInstStatusDel(const Vyr::Name& instanceName);
  // Removes the "bgp" flags of instances the status no longer holds.
  void handleInitialized();

  const ProgressColl& progressColl() const noexcept { return progress_; }
  // Null: Vyr::RangeException.
  void progressIs(const Vyr::Ptr<const Stage::Progress>& progress);
  void progressDel(const Vyr::Name& name);
  void progressDelAll();
  void progressUpkeep();

 private:
  MaintStageHelperSm(const Vyr::String8& stageClass, const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
                     const Vyr::Ptr<const Stage::Status>& maintStageStatus,
                     const Vyr::Ptr<Stage::AgentConfig>& agentConfig, MaintenanceSm* maintenanceSm);

  Vyr::String8 stageClass_;
  Vyr::Ptr<const Stage::ProgressDir> progressDir_;
  Vyr::Ptr<const Stage::Status> maintStageStatus_;
  Vyr::Ptr<Stage::AgentConfig> agentConfig_;
  MaintenanceSm* maintenanceSm_;
  Vyr::Ptr<VyrProgressDir> vyrProgressDir_;
  Vyr::Ptr<VyrMaintStageStatus> vyrMaintStageStatus_;
  ProgressColl progress_;
  bool initialized_ = false;
};

class MaintStageHelperSm::VyrProgressDir : public Reactor<Stage::ProgressDir, MaintStageHelperSm> {
 public:
  VyrProgressDir(const Vyr::Ptr<const Stage::ProgressDir>& dir, MaintStageHelperSm* helper)
      : Reactor(dir, helper) {}
  void maintStageHelperSmIs(MaintStageHelperSm* helper) noexcept { ownerIs(helper); }
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void onProgress(const Vyr::Name& name) override;
  void onProgressvyrImmediate() override;
  void vyrDoZombieReactors(bool zombie) override { retire(zombie); }
};

class MaintStageHelperSm::VyrProgress : public Reactor<Stage::Progress, MaintStageHelperSm> {
 public:
  VyrProgress(const Vyr::Ptr<const Stage::Progress>& progress, MaintStageHelperSm* helper)
      : Reactor(progress, helper) {}
  void maintStageHelperSmIs(MaintStageHelperSm* helper) noexcept { ownerIs(helper); }
  Vyr::Name fwkKey() const { return watched() ? watched()->name() : Vyr::Name(); }
  // Rebinds only.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override { rebound(notifier); }
  void onStage(const Vyr::String8& stage) override {
    if (live()) handleStage(stage);
  }
  void vyrDoZombieReactors(bool zombie) override { retire(zombie); }
  // The step test: "bgp" present in the record runs the owner's stage.
  void handleStage(const Vyr::String8& stage);
};

class MaintStageHelperSm::VyrMaintStageStatus : public Reactor<Stage::Status, MaintStageHelperSm> {
 public:
  VyrMaintStageStatus(const Vyr::Ptr<const Stage::Status>& status, MaintStageHelperSm* helper)
      : Reactor(status, helper) {}
  void maintStageHelperSmIs(MaintStageHelperSm* helper) noexcept { ownerIs(helper); }
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override { rebound(notifier); }
  void onInstStatus(const Vyr::Name& name) override {
    if (live()) owner()->handleMaintInstStatusDel(name);
  }
  void vyrDoZombieReactors(bool zombie) override { retire(zombie); }
};

}  // namespace Corvex
