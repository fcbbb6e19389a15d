#include "maintenance/maintenance_sm.h"

namespace Corvex {

VrfIntf::VrfIntf(const L3::VrfName& vrfName) : Vyr::Entity(vrfName.name()), vrfName_(vrfName) {}

bool VrfIntf::intf(const Kavel::IntfId& id) const {
  const bool* v = intf_.find(id);
  return v && *v;
}

void VrfIntf::intfIs(const Kavel::IntfId& id, bool value) { intf_.insertOrAssign(id, value); }

void VrfIntf::intfDel(const Kavel::IntfId& id) { intf_.erase(id); }

Vyr::Ptr<MaintenanceSm> MaintenanceSm::MaintenanceSmIs(
    const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
    const Vyr::Ptr<const IntfMaintenance::IntfToGroupDir>& intfToGroupDir,
    const Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir>& vrfNeighborToGroupDir,
    const Vyr::Ptr<const Maintenance::GroupToUnitDir>& groupToUnitDir,
    const Vyr::Ptr<const Maintenance::Unit::StatusDir>& unitStatusDir,
    const Vyr::Ptr<const IntfGroup::StatusDir>& intfGroupDir,
    const Vyr::Ptr<const BgpGroup::StatusDir>& bgpGroupDir,
    const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& bgpProfileDir,
    const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& defaultBgpProfile,
    const Vyr::Ptr<const Stage::Status>& maintEnterStatus,
    const Vyr::Ptr<const Stage::Status>& maintExitStatus,
    const Vyr::Ptr<const Stage::ProgressDir>& maintEnterProgressDir,
    const Vyr::Ptr<const Stage::ProgressDir>& maintExitProgressDir,
    const Vyr::Ptr<const Stage::AgentConfig>& maintEnterAgentConfig,
    const Vyr::Ptr<const Stage::AgentConfig>& maintExitAgentConfig) {
  Vyr::Ptr<MaintenanceSm> sm(new MaintenanceSm(
      ipStatus, ip6Status, intfToGroupDir, vrfNeighborToGroupDir, groupToUnitDir, unitStatusDir, intfGroupDir,
      bgpGroupDir, bgpProfileDir, defaultBgpProfile, maintEnterStatus, maintExitStatus, maintEnterProgressDir,
      maintExitProgressDir, maintEnterAgentConfig, maintExitAgentConfig));
  sm->hasNotificationActiveIs(true);
  return sm;
}

MaintenanceSm::MaintenanceSm(
    const Vyr::Ptr<const Ip::Status>& ipStatus, const Vyr::Ptr<const Ip6::Status>& ip6Status,
    const Vyr::Ptr<const IntfMaintenance::IntfToGroupDir>& intfToGroupDir,
    const Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir>& vrfNeighborToGroupDir,
    const Vyr::Ptr<const Maintenance::GroupToUnitDir>& groupToUnitDir,
    const Vyr::Ptr<const Maintenance::Unit::StatusDir>& unitStatusDir,
    const Vyr::Ptr<const IntfGroup::StatusDir>& intfGroupDir,
    const Vyr::Ptr<const BgpGroup::StatusDir>& bgpGroupDir,
    const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& bgpProfileDir,
    const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& defaultBgpProfile,
    const Vyr::Ptr<const Stage::Status>& maintEnterStatus,
    const Vyr::Ptr<const Stage::Status>& maintExitStatus,
    const Vyr::Ptr<const Stage::ProgressDir>& maintEnterProgressDir,
    const Vyr::Ptr<const Stage::ProgressDir>& maintExitProgressDir,
    const Vyr::Ptr<const Stage::AgentConfig>& maintEnterAgentConfig,
    const Vyr::Ptr<const Stage::AgentConfig>& maintExitAgentConfig)
    : ipStatus_(ipStatus),
      ip6Status_(ip6Status),
      intfToGroupDir_(intfToGroupDir),
      vrfNeighborToGroupDir_(vrfNeighborToGroupDir),
      groupToUnitDir_(groupToUnitDir),
      unitStatusDir_(unitStatusDir),
      intfGroupDir_(intfGroupDir),
      bgpGroupDir_(bgpGroupDir),
      bgpProfileDir_(bgpProfileDir),
      defaultBgpProfile_(defaultBgpProfile),
      maintEnterStatus_(maintEnterStatus),
      maintExitStatus_(maintExitStatus),
      maintEnterProgressDir_(maintEnterProgressDir),
      maintExitProgressDir_(maintExitProgressDir),
      maintEnterAgentConfig_(maintEnterAgentConfig),
      maintExitAgentConfig_(maintExitAgentConfig) {}

MaintenanceSm::~MaintenanceSm() = default;

// The machine has no reactors of its own yet; the switch is kept for them.
void MaintenanceSm::hasNotificationActiveIs(bool active) { notificationActive_ = active; }

Vyr::Ptr<VrfIntf> MaintenanceSm::intfsUnderMaintenance(const L3::VrfName& vrfName) const {
  const Vyr::Ptr<VrfIntf>* v = intfsUnderMaintenance_.find(vrfName);
  return v ? *v : nullptr;
}

Vyr::Ptr<VrfIntf> MaintenanceSm::intfsUnderMaintenanceIs(const L3::VrfName& vrfName) {
  if (Vyr::Ptr<VrfIntf> held = intfsUnderMaintenance(vrfName)) return held;
  Vyr::Ptr<VrfIntf> set = Vyr::make<VrfIntf>(vrfName);
  intfsUnderMaintenance_.insertOrAssign(vrfName, set);
  return set;
}

void MaintenanceSm::intfsUnderMaintenanceDel(const L3::VrfName& vrfName) {
  intfsUnderMaintenance_.erase(vrfName);
}

// The interface maintenance entry belongs to the maintenance subsystem, which
// fills this in; until then an interface has nothing to push.
void MaintenanceSm::doIntfMaintenanceMode(Kavel::IntfId, L3::VrfName) {}

}  // namespace Corvex
