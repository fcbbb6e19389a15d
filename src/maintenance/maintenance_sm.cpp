#include "maintenance/maintenance_sm.h"

namespace Corvex {

VrfIntf::VrfIntf(const L3::VrfName& vrfName) : Vyr::Entity(vrfName.name()), vrfName_(vrfName) {}

bool VrfIntf::intf(const Kavel::IntfId& id) const {
  const bool* v = intf_.find(id);
  return v && *v;
}

void VrfIntf::intfIs(const Kavel::IntfId& id, bool value) { intf_.insertOrAssign(id, value); }

void VrfIntf::intfDel(const Kavel::IntfId& id) { intf_.erase(id); }

Vyr::Ptr<MaintenanceSm> MaintenanceSm::MaintenanceSmIs(CORVEX_MAINTENANCE_SM_PARAMS) {
  Vyr::Ptr<MaintenanceSm> sm(new MaintenanceSm(CORVEX_MAINTENANCE_SM_ARGS));
  sm->hasNotificationActiveIs(true);
  return sm;
}

MaintenanceSm::MaintenanceSm(CORVEX_MAINTENANCE_SM_PARAMS)
    : CORVEX_INPUT_LIST(CORVEX_MAINTENANCE_SM_INPUTS(CORVEX_INPUT_INIT)) {}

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
