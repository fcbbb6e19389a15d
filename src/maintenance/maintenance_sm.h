// The maintenance state machine: puts BGP peers and interfaces into and out
// of maintenance. The root builds it through its owned attribute
// maintenanceSm from the sixteen inputs below, in this order, and reads them
// back (by identity) to decide whether a new call changes anything.
//
// Two roads lead to the daemon. The stage road: a stage instance of
// "maintEnter" or "maintExit" that reaches the step "bgp" has every member of
// its unit applied, one commit, and the instance's "bgp" completion flag set
// (stage_processing.cpp). The direct road: an interface or peer whose
// selected profile changes is applied by its own reactor at once, unless its
// profile-change cause (1) leaves that to the stage road.
//
// Interfaces reach the daemon as "MAINTENANCE_IF" entries and are remembered
// per VRF (VrfIntf), also while the VRF runs no BGP instance; the instance
// bring-up puts each back with doIntfMaintenanceMode. Peers reach it through
// the maintenance fields and trigger of the instance's per-neighbor reactor.
//
// Construction builds the reactors of the inputs that are given, opens the
// maintenance trace file (once per process), fills the reactor collections
// and runs the start-up (handleInitialized). Destruction retires the
// reactors: interface and peer reactors take their member out of maintenance
// (one commit each); profile reactors re-send the instances' default
// maintenance route map but leave the retired members alone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/reactor.h"
#include "kavel/intf.h"
#include "model/bgp_group.h"
#include "model/bgp_maintenance.h"
#include "model/bgp_maintenance_profile.h"
#include "model/intf_group.h"
#include "model/intf_maintenance.h"
#include "model/ip.h"
#include "model/ip6.h"
#include "model/l3.h"
#include "model/maintenance.h"
#include "model/maintenance_profile.h"
#include "model/maintenance_unit.h"
#include "model/stage.h"
#include "vyr/collections.h"
#include "vyr/entity.h"

namespace Corvex {

class MaintStageHelperSm;

// Values of the maintenance model that maintenance mode acts on.
namespace Maint {
inline constexpr Maintenance::Unit::MaintenanceOp enter = Maintenance::Unit::maintenanceOpEnter;
inline constexpr Maintenance::Unit::MaintenanceOp exit = Maintenance::Unit::maintenanceOpExit;
// The profile type whose profile decides the daemon entries.
inline constexpr Maintenance::Profile::ProfileType bgpProfileType{1};
// Profile-change causes: leave the change to the stage; handle it again now.
inline constexpr Maintenance::ProfileChangeCause causeStage{1};
inline constexpr Maintenance::ProfileChangeCause causeReevaluate{2};
inline const Vyr::String8 defaultProfileName = "#DEFAULTPROFILE";
inline const Vyr::String8 bgpStep = "bgp";
inline const Vyr::String8 enterClass = "maintEnter";
inline const Vyr::String8 exitClass = "maintExit";
// Unit states acted on.
inline constexpr Maintenance::Unit::State unitEntering{2};
inline constexpr Maintenance::Unit::State unitInMaintenance{3};
inline constexpr Maintenance::Unit::State unitLeaving{5};
// Group types of a unit's groups.
inline constexpr uint32_t bgpGroupType = 0;
inline constexpr uint32_t intfGroupType = 1;

// The type-1 selection of a member entry, the empty key when it has none.
template <class Entry>
Maintenance::Profile::ProfileKey bgpProfileKey(const Entry& entry) {
  return entry.selectedProfile(bgpProfileType);
}
}  // namespace Maint

// The daemon's key of an interface's maintenance entry: a full name that
// begins with "Vlan" in lower case, else the short name in lower case with
// '/' as '_'; an empty short name gives "0". Any length.
std::string maintenanceIntfName(const Kavel::IntfId& intfId);

// The interfaces of one VRF that are under maintenance.
class VrfIntf : public Vyr::Entity {
 public:
  using IntfColl = Vyr::RbTreeMap<Kavel::IntfId, bool>;

  explicit VrfIntf(const L3::VrfName& vrfName);

  const L3::VrfName& vrfName() const noexcept { return vrfName_; }

  bool intf(const Kavel::IntfId& id) const;
  void intfIs(const Kavel::IntfId& id, bool value);
  // Removes the entry; its flag, false when it was absent.
  bool intfDel(const Kavel::IntfId& id);
  void intfDelAll() { intf_.clear(); }
  const IntfColl& intfColl() const noexcept { return intf_; }

 private:
  L3::VrfName vrfName_;
  IntfColl intf_;
};

class MaintenanceSm : public Vyr::PtrInterface {
 public:
  class VyrIpStatus;
  class VyrIp6Status;
  class VyrIntfToGroupDir;
  class VyrVrfNeighborToGroupDir;
  class VyrBgpProfileDir;
  class VyrIntfToGroup;
  class VyrVrfIpIntfStatus;
  class VyrVrfIp6IntfStatus;
  class VyrVrfNeighborToGroup;
  // The per-peer reactor of a VyrVrfNeighborToGroup (also named
  // VyrVrfNeighborToGroup::VyrBgpNeighborToGroup).
  class VyrBgpNeighborToGroup;
  class VyrBgpProfile;
  // The four directories the stage processing reads directly: held and
  // observed, with the framework's empty callbacks.
  using VyrGroupToUnitDir = Reactor<Maintenance::GroupToUnitDir, MaintenanceSm>;
  using VyrUnitStatusDir = Reactor<Maintenance::Unit::StatusDir, MaintenanceSm>;
  using VyrIntfGroupDir = Reactor<IntfGroup::StatusDir, MaintenanceSm>;
  using VyrBgpGroupDir = Reactor<BgpGroup::StatusDir, MaintenanceSm>;

  using IntfsUnderMaintenanceColl = Vyr::RbTreeMap<L3::VrfName, Vyr::Ptr<VrfIntf>>;
  using IntfToGroupColl = Vyr::RbTreeMap<Kavel::IntfId, Vyr::Ptr<VyrIntfToGroup>>;
  using VrfIpIntfStatusColl = Vyr::RbTreeMap<L3::VrfName, Vyr::Ptr<VyrVrfIpIntfStatus>>;
  using VrfIp6IntfStatusColl = Vyr::RbTreeMap<L3::VrfName, Vyr::Ptr<VyrVrfIp6IntfStatus>>;
  using VrfNeighborToGroupColl = Vyr::RbTreeMap<L3::VrfName, Vyr::Ptr<VyrVrfNeighborToGroup>>;
  using BgpProfileColl = Vyr::RbTreeMap<Vyr::String8, Vyr::Ptr<VyrBgpProfile>>;

  // The sixteen inputs, in constructor order; each is compared by identity.
  struct Inputs {
    Vyr::Ptr<const Ip::Status> ipStatus;
    Vyr::Ptr<const Ip6::Status> ip6Status;
    Vyr::Ptr<const IntfMaintenance::IntfToGroupDir> intfToGroupDir;
    Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir> vrfNeighborToGroupDir;
    Vyr::Ptr<const Maintenance::GroupToUnitDir> groupToUnitDir;
    Vyr::Ptr<const Maintenance::Unit::StatusDir> unitStatusDir;
    Vyr::Ptr<const IntfGroup::StatusDir> intfGroupDir;
    Vyr::Ptr<const BgpGroup::StatusDir> bgpGroupDir;
    Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir;
    Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile;
    Vyr::Ptr<const Stage::Status> maintEnterStatus;
    Vyr::Ptr<const Stage::Status> maintExitStatus;
    Vyr::Ptr<const Stage::ProgressDir> maintEnterProgressDir;
    Vyr::Ptr<const Stage::ProgressDir> maintExitProgressDir;
    Vyr::Ptr<Stage::AgentConfig> maintEnterAgentConfig;
    Vyr::Ptr<Stage::AgentConfig> maintExitAgentConfig;

    bool operator==(const Inputs&) const = default;
  };

  // Builds the machine from its inputs with notifications on; the positional
  // form takes them in the order of Inputs.
  static Vyr::Ptr<MaintenanceSm> MaintenanceSmIs(const Inputs& inputs);
  template <class... A>
  requires(sizeof...(A) == 16) static Vyr::Ptr<MaintenanceSm> MaintenanceSmIs(A&&... inputs) {
    return MaintenanceSmIs(Inputs{std::forward<A>(inputs)...});
  }
  // The inputs it was built with.
  Inputs inputs() const;
  ~MaintenanceSm() override;
  // The machine whose constructor runs now, else null. The root holds a new
  // machine only once it is built, and the start-up's hand-overs to the
  // per-neighbor reactors read this one's records, not a predecessor's.
  static MaintenanceSm* building() noexcept;
  // The machine built in this one's place, set by the root before it
  // releases this one: what the successor holds (an interface's or a peer's
  // entry) is its own, and this machine's teardown leaves it alone.
  const Vyr::Ptr<MaintenanceSm>& successor() const noexcept { return successor_; }
  void successorIs(const Vyr::Ptr<MaintenanceSm>& next) { successor_ = next; }

  const Vyr::Ptr<const Ip::Status>& ipStatus() const noexcept { return in_.ipStatus; }
  const Vyr::Ptr<const Ip6::Status>& ip6Status() const noexcept { return in_.ip6Status; }
  const Vyr::Ptr<const IntfMaintenance::IntfToGroupDir>& intfToGroupDir() const noexcept {
    return in_.intfToGroupDir;
  }
  const Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir>& vrfNeighborToGroupDir() const noexcept {
    return in_.vrfNeighborToGroupDir;
  }
  const Vyr::Ptr<const Maintenance::GroupToUnitDir>& groupToUnitDir() const noexcept {
    return in_.groupToUnitDir;
  }
  const Vyr::Ptr<const Maintenance::Unit::StatusDir>& unitStatusDir() const noexcept {
    return in_.unitStatusDir;
  }
  const Vyr::Ptr<const IntfGroup::StatusDir>& intfGroupDir() const noexcept { return in_.intfGroupDir; }
  const Vyr::Ptr<const BgpGroup::StatusDir>& bgpGroupDir() const noexcept { return in_.bgpGroupDir; }
  const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& bgpProfileDir() const noexcept {
    return in_.bgpProfileDir;
  }
  const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& defaultBgpProfile() const noexcept {
    return in_.defaultBgpProfile;
  }
  const Vyr::Ptr<const Stage::Status>& maintEnterStatus() const noexcept { return in_.maintEnterStatus; }
  const Vyr::Ptr<const Stage::Status>& maintExitStatus() const noexcept { return in_.maintExitStatus; }
  const Vyr::Ptr<const Stage::ProgressDir>& maintEnterProgressDir() const noexcept {
    return in_.maintEnterProgressDir;
  }
  const Vyr::Ptr<const Stage::ProgressDir>& maintExitProgressDir() const noexcept {
    return in_.maintExitProgressDir;
  }
  const Vyr::Ptr<Stage::AgentConfig>& maintEnterAgentConfig() const noexcept {
    return in_.maintEnterAgentConfig;
  }
  const Vyr::Ptr<Stage::AgentConfig>& maintExitAgentConfig() const noexcept {
    return in_.maintExitAgentConfig;
  }

  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return notificationActive_; }
  // Retires every reactor: the input reactors, then the interface, VRF
  // status, peer and profile reactors, each running its removal handler.
  void vyrDoZombieReactors(bool zombie) override;
  bool vyrZombie() const noexcept { return zombie_; }

  // --- Trace file and start-up ------------------------------------------------
  // Opens "CorvexMaintenance.bl" unless this process has it open already.
  void handleCorvexMaintenanceBl();
  bool initializeCorvexMaintenanceBl() const noexcept { return initializeCorvexMaintenanceBl_; }
  void initializeCorvexMaintenanceBlIs(bool v) noexcept { initializeCorvexMaintenanceBl_ = v; }
  bool initialized() const noexcept { return initialized_; }
  // Stores the flag and, on a change, runs the start-up again.
  void initializedIs(bool v);
  // Builds the stage helpers, sets `initialized` and walks the unit statuses.
  void handleInitialized();

  // --- Stage helpers ------------------------------------------------------------
  const Vyr::Ptr<MaintStageHelperSm>& maintEnterStageHelper() const noexcept {
    return maintEnterStageHelper_;
  }
  const Vyr::Ptr<MaintStageHelperSm>& maintExitStageHelper() const noexcept { return maintExitStageHelper_; }
  // Keeps the helper held when its five inputs equal these; else builds one
  // in its place and switches it on.
  Vyr::Ptr<MaintStageHelperSm> maintEnterStageHelperIs(const Vyr::String8& stageClass,
                                                       const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
                                                       const Vyr::Ptr<const Stage::Status>& maintStageStatus,
                                                       const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
                                                       MaintenanceSm* maintenanceSm);
  Vyr::Ptr<MaintStageHelperSm> maintExitStageHelperIs(const Vyr::String8& stageClass,
                                                      const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
                                                      const Vyr::Ptr<const Stage::Status>& maintStageStatus,
                                                      const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
                                                      MaintenanceSm* maintenanceSm);
  Vyr::Ptr<MaintStageHelperSm> maintEnterStageHelperDel();
  Vyr::Ptr<MaintStageHelperSm> maintExitStageHelperDel();

  // --- Stage processing (stage_processing.cpp) ----------------------------------
  // "maintEnter" is an enter, "maintExit" an exit; the step is only traced.
  void doStageForInstance(const Vyr::String8& stageClass, const Vyr::String8& stage,
                          const Vyr::Name& instanceName);
  // Applies the unit's groups, commits once and sets the "bgp" flag of the
  // instance. A malformed instance name is traced and nothing is done.
  void processStage(const Vyr::Name& instanceName, Maintenance::Unit::MaintenanceOp op);

  // --- Interfaces (intf_maintenance.cpp) -----------------------------------------
  // The interface's VRF: the IPv4 status decides, the IPv6 status answers for
  // interfaces the IPv4 status does not know; empty: none.
  L3::VrfName getIntfVrfName(const Kavel::IntfId& intfId) const;
  // Records the enter or exit in the VRF's set and, while the VRF's instance
  // runs with an AS, sends the interface's entry. No commit. `leftVrf`: the
  // interface left that VRF, so its entry there goes as a deletion whatever
  // its selection says.
  void processIntfMaintenanceMode(const Kavel::IntfId& intfId, Maintenance::Unit::MaintenanceOp op,
                                  const L3::VrfName& vrfName, bool leftVrf = false);
  // Sends the interface's entry as its group entry and profile give it now
  // (enter or exit; `forceExit`: a deletion), in that VRF, and executes it.
  // No commit.
  void doIntfMaintenanceMode(Kavel::IntfId intfId, L3::VrfName vrfName, bool forceExit = false);

  // The VRF's set of interfaces under maintenance, or null.
  Vyr::Ptr<VrfIntf> intfsUnderMaintenance(const L3::VrfName& vrfName) const;
  // The VRF's set, made empty if it has none.
  Vyr::Ptr<VrfIntf> intfsUnderMaintenanceIs(const L3::VrfName& vrfName);
  Vyr::Ptr<VrfIntf> intfsUnderMaintenanceDel(const L3::VrfName& vrfName);
  void intfsUnderMaintenanceDelAll() { intfsUnderMaintenance_.clear(); }
  const IntfsUnderMaintenanceColl& intfsUnderMaintenanceColl() const noexcept {
    return intfsUnderMaintenance_;
  }

  // The interface reactors, one per entry of intfToGroupDir.
  Vyr::Ptr<VyrIntfToGroup> vyrIntfToGroup(const Kavel::IntfId& intfId) const;
  Vyr::Ptr<const IntfMaintenance::IntfToGroup> intfToGroup(const Kavel::IntfId& intfId) const;
  const IntfToGroupColl& intfToGroupColl() const noexcept { return intfToGroup_; }
  // Null: Vyr::RangeException.
  void intfToGroupIs(const Vyr::Ptr<const IntfMaintenance::IntfToGroup>& entry);
  Vyr::Ptr<const IntfMaintenance::IntfToGroup> intfToGroupDel(const Kavel::IntfId& intfId);
  void intfToGroupDelAll();

  // --- Interface VRF tracking (intf_vrf_tracking.cpp) -----------------------------
  // Applies the interface's current selection again, in its VRF now.
  void updateVrfInfo(const Kavel::IntfId& intfId, const L3::VrfName& vrfName);
  // Takes the interface out of maintenance in that VRF unless either
  // family's status of the VRF still lists it; one commit.
  void maintExitOnVrfDelete(const Kavel::IntfId& intfId, const L3::VrfName& vrfName);
  const VrfIpIntfStatusColl& vrfIpIntfStatusColl() const noexcept { return vrfIpIntfStatus_; }
  const VrfIp6IntfStatusColl& vrfIp6IntfStatusColl() const noexcept { return vrfIp6IntfStatus_; }
  void vrfIpIntfStatusIs(const Vyr::Ptr<const Ip::VrfIpIntfStatus>& status);
  void vrfIp6IntfStatusIs(const Vyr::Ptr<const Ip6::VrfIp6IntfStatus>& status);
  // The VRF left the status: its reactor goes and its interfaces leave
  // maintenance there as if each had left the VRF.
  Vyr::Ptr<const Ip::VrfIpIntfStatus> vrfIpIntfStatusDel(const L3::VrfName& vrfName);
  Vyr::Ptr<const Ip6::VrfIp6IntfStatus> vrfIp6IntfStatusDel(const L3::VrfName& vrfName);

  // --- Peers (peer_maintenance.cpp) -----------------------------------------------
  // Decides the peer's enter or exit from its entry, records it in the peer's
  // reactor (`record`, else the one found by getVyrBgpNeighborToGroup) and
  // hands it to the instance's per-neighbor reactor. No commit.
  void processPeerMaintenanceMode(const Routing::Bgp::PeerConfigKey& peerKey,
                                  Maintenance::Unit::MaintenanceOp op, const L3::VrfName& vrfName);
  void processPeerMaintenanceMode(const Routing::Bgp::PeerConfigKey& peerKey,
                                  Maintenance::Unit::MaintenanceOp op, const L3::VrfName& vrfName,
                                  VyrBgpNeighborToGroup* record);
  // Hands an exit to the peer's per-neighbor reactor, whatever its entry
  // says (its whole VRF directory is gone). No commit.
  void doPeerMaintenanceExit(const Routing::Bgp::PeerConfigKey& peerKey, const L3::VrfName& vrfName);
  // The peer's reactor in that VRF; null before the start-up.
  VyrBgpNeighborToGroup* getVyrBgpNeighborToGroup(const L3::VrfName& vrfName,
                                                  const Routing::Bgp::PeerConfigKey& peerKey) const;
  const VrfNeighborToGroupColl& vrfNeighborToGroupColl() const noexcept { return vrfNeighborToGroup_; }
  // Null: Vyr::RangeException.
  void vrfNeighborToGroupIs(const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir>& dir);
  Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir> vrfNeighborToGroupDel(const L3::VrfName& vrfName);
  void vrfNeighborToGroupDelAll();

  // --- Profiles (profiles.cpp) ----------------------------------------------------
  Vyr::Ptr<VyrBgpProfile> vyrBgpProfile(const Vyr::String8& name) const;
  const BgpProfileColl& bgpProfileColl() const noexcept { return bgpProfile_; }
  // Null: Vyr::RangeException.
  void bgpProfileIs(const Vyr::Ptr<const BgpMaintenanceProfile::Config>& profile);
  Vyr::Ptr<const BgpMaintenanceProfile::Config> bgpProfileDel(const Vyr::String8& name);
  void bgpProfileDelAll();
  // The profile of that name in the watched profile directory, or null.
  Vyr::Ptr<const BgpMaintenanceProfile::Config> bgpProfileConfig(const Vyr::String8& name) const;

 private:
  explicit MaintenanceSm(const Inputs& in);

  // Whether either family's status of the VRF lists the interface.
  bool vrfListsIntf(const L3::VrfName& vrfName, const Kavel::IntfId& intfId) const;
  // Makes the stage helper in `slot` match the five inputs.
  Vyr::Ptr<MaintStageHelperSm> stageHelperIs(Vyr::Ptr<MaintStageHelperSm>& slot,
                                             const Vyr::String8& stageClass,
                                             const Vyr::Ptr<const Stage::ProgressDir>& progressDir,
                                             const Vyr::Ptr<const Stage::Status>& maintStageStatus,
                                             const Vyr::Ptr<Stage::AgentConfig>& agentConfig,
                                             MaintenanceSm* maintenanceSm);

  // The inputs it was built with, never replaced.
  const Inputs in_;

  // Reactors of inputs 1 to 9, present only for inputs that were given.
  Vyr::Ptr<VyrIpStatus> vyrIpStatus_;
  Vyr::Ptr<VyrIp6Status> vyrIp6Status_;
  Vyr::Ptr<VyrIntfToGroupDir> vyrIntfToGroupDir_;
  Vyr::Ptr<VyrVrfNeighborToGroupDir> vyrVrfNeighborToGroupDir_;
  Vyr::Ptr<VyrGroupToUnitDir> vyrGroupToUnitDir_;
  Vyr::Ptr<VyrUnitStatusDir> vyrUnitStatusDir_;
  Vyr::Ptr<VyrIntfGroupDir> vyrIntfGroupDir_;
  Vyr::Ptr<VyrBgpGroupDir> vyrBgpGroupDir_;
  Vyr::Ptr<VyrBgpProfileDir> vyrBgpProfileDir_;

  bool initializeCorvexMaintenanceBl_ = false;
  bool initialized_ = false;
  Vyr::Ptr<MaintStageHelperSm> maintEnterStageHelper_;
  Vyr::Ptr<MaintStageHelperSm> maintExitStageHelper_;
  IntfsUnderMaintenanceColl intfsUnderMaintenance_;
  IntfToGroupColl intfToGroup_;
  VrfIpIntfStatusColl vrfIpIntfStatus_;
  VrfIp6IntfStatusColl vrfIp6IntfStatus_;
  VrfNeighborToGroupColl vrfNeighborToGroup_;
  BgpProfileColl bgpProfile_;
  bool notificationActive_ = false;
  bool zombie_ = false;
  Vyr::Ptr<MaintenanceSm> successor_;
};

}  // namespace Corvex
