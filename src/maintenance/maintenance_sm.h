// The maintenance state machine: puts BGP peers and interfaces into and out
// of maintenance. The root builds it through its owned attribute
// maintenanceSm from the sixteen inputs below, in this order, and reads them
// back (by identity) to decide whether a new call changes anything.
//
// Holds, per VRF with interfaces under maintenance, one VrfIntf whose `intf`
// keys are those interfaces; the instance bring-up puts each of them back
// into maintenance with doIntfMaintenanceMode, which executes and leaves the
// commit to its caller.
#pragma once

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
#include "root/input_lists.h"
#include "vyr/collections.h"
#include "vyr/entity.h"

namespace Corvex {

// One row per constructor input, in constructor order: X(attribute, held
// type); the parameter is a const Vyr::Ptr<held type>&, compared by identity.
#define CORVEX_MAINTENANCE_SM_INPUTS(X)                                    \
  X(ipStatus, const Ip::Status)                                            \
  X(ip6Status, const Ip6::Status)                                          \
  X(intfToGroupDir, const IntfMaintenance::IntfToGroupDir)                 \
  X(vrfNeighborToGroupDir, const BgpMaintenance::VrfBgpNeighborToGroupDir) \
  X(groupToUnitDir, const Maintenance::GroupToUnitDir)                     \
  X(unitStatusDir, const Maintenance::Unit::StatusDir)                     \
  X(intfGroupDir, const IntfGroup::StatusDir)                              \
  X(bgpGroupDir, const BgpGroup::StatusDir)                                \
  X(bgpProfileDir, const BgpMaintenanceProfile::ConfigDir)                 \
  X(defaultBgpProfile, const Maintenance::Profile::DefaultProfile)         \
  X(maintEnterStatus, const Stage::Status)                                 \
  X(maintExitStatus, const Stage::Status)                                  \
  X(maintEnterProgressDir, const Stage::ProgressDir)                       \
  X(maintExitProgressDir, const Stage::ProgressDir)                        \
  X(maintEnterAgentConfig, const Stage::AgentConfig)                       \
  X(maintExitAgentConfig, const Stage::AgentConfig)

#define CORVEX_MAINTENANCE_SM_PARAM(name, type) , const Vyr::Ptr<type>& name
// Every input as a parameter, and as the arguments that forward them.
#define CORVEX_MAINTENANCE_SM_PARAMS \
  CORVEX_INPUT_LIST(CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_MAINTENANCE_SM_PARAM))
#define CORVEX_MAINTENANCE_SM_ARGS CORVEX_INPUT_LIST(CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_INPUT_ARG))

// The interfaces of one VRF that are under maintenance.
class VrfIntf : public Vyr::Entity {
 public:
  using IntfColl = Vyr::RbTreeMap<Kavel::IntfId, bool>;

  explicit VrfIntf(const L3::VrfName& vrfName);

  const L3::VrfName& vrfName() const noexcept { return vrfName_; }

  bool intf(const Kavel::IntfId& id) const;
  void intfIs(const Kavel::IntfId& id, bool value);
  void intfDel(const Kavel::IntfId& id);
  const IntfColl& intfColl() const noexcept { return intf_; }

 private:
  L3::VrfName vrfName_;
  IntfColl intf_;
};

class MaintenanceSm : public Vyr::PtrInterface {
 public:
  using IntfsUnderMaintenanceColl = Vyr::RbTreeMap<L3::VrfName, Vyr::Ptr<VrfIntf>>;

  // Builds the machine from the inputs of CORVEX_MAINTENANCE_SM_INPUTS with
  // notifications on.
  static Vyr::Ptr<MaintenanceSm> MaintenanceSmIs(CORVEX_MAINTENANCE_SM_PARAMS);
  ~MaintenanceSm() override;

#define CORVEX_MAINTENANCE_SM_ACCESSOR(name, type) \
  const Vyr::Ptr<type>& name() const noexcept { return name##_; }
  CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_MAINTENANCE_SM_ACCESSOR)
#undef CORVEX_MAINTENANCE_SM_ACCESSOR

  void hasNotificationActiveIs(bool active) override;
  bool hasNotificationActive() const noexcept { return notificationActive_; }

  // The VRF's set of interfaces under maintenance, or null.
  Vyr::Ptr<VrfIntf> intfsUnderMaintenance(const L3::VrfName& vrfName) const;
  // The VRF's set, made empty if it has none.
  Vyr::Ptr<VrfIntf> intfsUnderMaintenanceIs(const L3::VrfName& vrfName);
  void intfsUnderMaintenanceDel(const L3::VrfName& vrfName);
  const IntfsUnderMaintenanceColl& intfsUnderMaintenanceColl() const noexcept {
    return intfsUnderMaintenance_;
  }

  // Pushes the maintenance entry of one interface of the VRF and executes it;
  // the caller commits.
  void doIntfMaintenanceMode(Kavel::IntfId intfId, L3::VrfName vrfName);

 private:
  MaintenanceSm(CORVEX_MAINTENANCE_SM_PARAMS);

#define CORVEX_MAINTENANCE_SM_MEMBER(name, type) Vyr::Ptr<type> name##_;
  CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_MAINTENANCE_SM_MEMBER)
#undef CORVEX_MAINTENANCE_SM_MEMBER
  IntfsUnderMaintenanceColl intfsUnderMaintenance_;
  bool notificationActive_ = false;
};

}  // namespace Corvex
