// BGP maintenance profiles: one reactor per profile. A profile that comes,
// changes its route map or goes has the instances re-send their default
// maintenance route map and the members that select it run again.
#include "core/keyed_collection.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "maintenance/maint_log.h"
#include "maintenance/maintenance_reactors.h"
#include "root/root.h"
#include "vyr/exception.h"

namespace Corvex {

namespace {

using Machine = MaintenanceSm;
using Profile = MaintenanceSm::VyrBgpProfile;

// Whether a member's type-1 selection names this profile; the default
// profile by its special name is never re-run here.
template <class Entry>
bool selects(const Entry* entry, const Vyr::String8& profileName) {
  if (!entry) return false;
  const Vyr::String8 selected = Maint::bgpProfileKey(*entry).name;
  return selected != Maint::defaultProfileName && selected == profileName;
}

}  // namespace

// Reads the watched directory and not the profile reactors, so a profile is found even before its
// reactor is in the collection, and is not found once the directory has dropped it. Null also
// while there is no directory.
Vyr::Ptr<const BgpMaintenanceProfile::Config> Machine::bgpProfileConfig(const Vyr::String8& name) const {
  if (!vyrBgpProfileDir_ || !vyrBgpProfileDir_->watched()) return nullptr;
  return vyrBgpProfileDir_->watched()->config(name);
}

Vyr::Ptr<Profile> Machine::vyrBgpProfile(const Vyr::String8& name) const { return member(bgpProfile_, name); }

void Machine::bgpProfileIs(const Vyr::Ptr<const BgpMaintenanceProfile::Config>& profile) {
  // No start-up is passed, as the profile's constructor already runs handleInitialized().
  memberIsMade<Profile>(
      bgpProfile_, profile, this, true, [](const BgpMaintenanceProfile::Config& p) { return p.name(); },
      noStartUp, "MaintenanceSm", "bgpProfile");
}

Vyr::Ptr<const BgpMaintenanceProfile::Config> Machine::bgpProfileDel(const Vyr::String8& name) {
  return memberDel(bgpProfile_, name);
}

void Machine::bgpProfileDelAll() {
  for (const Vyr::String8& k : bgpProfile_.keys()) bgpProfileDel(k);
}

// --- The directory reactor -----------------------------------------------------------------

// --- The profile reactors ----------------------------------------------------------------------

Profile::VyrBgpProfile(const Vyr::Ptr<const BgpMaintenanceProfile::Config>& profile, MaintenanceSm* sm)
    : Reactor(profile, sm) {
  handleInitialized();
}

// Retirement runs updateProfile() one last time, so the members notice that the profile went even
// if it is simply dropped.
Profile::~VyrBgpProfile() { vyrDoZombieReactors(true); }

// Setting the flag to true from handleInitialized() calls that method again, where the check of
// the flag ends the recursion. Setting it to false runs the start-up once more, which leaves it
// true.
void Profile::initializedIs(bool v) {
  if (v == initialized_) return;
  initialized_ = v;
  handleInitialized();
}

void Profile::handleInitialized() {
  CORVEX_TRACE(8, this, " profileName: " << profileName());
  if (initialized_) return;
  CORVEX_MAINT_LOG(4, ({"VyrBgpProfile::", "handleInitialized", " profileName: ", Brisklog::arg}),
                   profileName());
  updateProfile();
  initializedIs(true);
}

// The new configuration object may carry another route map, so being bound to it counts as a route
// map change.
void Profile::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  if (rebound(notifier) && !vyrZombie()) handleRouteMapInOut();
}

void Profile::onRouteMapInOut() {
  if (live()) handleRouteMapInOut();
}

void Profile::vyrDoZombieReactors(bool zombie) {
  if (retire(zombie)) handleBgpProfileConfigDelete();
}

void Profile::handleRouteMapInOut() {
  CORVEX_TRACE(8, this, " profileName: " << profileName());
  CORVEX_MAINT_LOG(4, ({"handleRouteMapInOut", " profileName: ", Brisklog::arg}), profileName());
  updateProfile();
}

void Profile::handleBgpProfileConfigDelete() {
  CORVEX_TRACE(8, this, " profileName: " << profileName());
  CORVEX_MAINT_LOG(4, ({"handleBgpProfileConfigDelete", " profileName: ", Brisklog::arg}), profileName());
  // Members that select the profile look it up again. Once the directory no longer has it, they
  // stay in maintenance but without a route map of their own.
  updateProfile();
}

// Shared by the start-up, a route map change and the deletion. It passes on no route map itself:
// it makes the instances and members read the directory again. If the profile goes from RM1 to
// RM2, a peer selecting it runs handleSelectedProfile(), finds RM2 and sends it to its neighbor
// with a fresh trigger.
void Profile::updateProfile() {
  const Vyr::String8 name = profileName();
  CORVEX_TRACE(8, this, " profileName: " << name);
  CORVEX_MAINT_LOG(4, ({"updateProfile", " profileName: ", Brisklog::arg}), name);
  MaintenanceSm* sm = owner();
  // Without the state machine there are no members to run again.
  if (!sm) return;

  if (bgpRoot) {
    if (bgpRoot->bgpConfigSm() && sm->defaultBgpProfile() && sm->defaultBgpProfile()->profileName() == name)
      bgpRoot->bgpConfigSm()->handleDefaultBgpProfile();
    if (bgpRoot->vrfRootSm()) {
      for (const L3::VrfName& vrf : bgpRoot->vrfRootSm()->bgpConfigSmColl().keys())
        if (Vyr::Ptr<BgpConfigSm> instance = bgpRoot->vrfRootSm()->bgpConfigSm(vrf))
          instance->handleDefaultBgpProfile();
    }
  }

  // Members already retired (the state machine's teardown retires them
  // before the profiles) stay out of maintenance.
  for (const Kavel::IntfId& id : sm->intfToGroupColl().keys()) {
    // Held by a pointer of its own, as the handler runs while the collection could change.
    Vyr::Ptr<VyrIntfToGroup> intf = sm->vyrIntfToGroup(id);
    if (intf && !intf->vyrZombie() && selects(intf->watched(), name)) intf->handleSelectedProfile();
  }
  for (const L3::VrfName& vrf : sm->vrfNeighborToGroupColl().keys()) {
    const Vyr::Ptr<VyrVrfNeighborToGroup>* vrfReactor = sm->vrfNeighborToGroupColl().find(vrf);
    if (!vrfReactor || (*vrfReactor)->vyrZombie()) continue;
    // A second pointer keeps the VRF's reactor alive while its peers run, even if its entry leaves
    // the collection meanwhile.
    const Vyr::Ptr<VyrVrfNeighborToGroup> vrfPeers = *vrfReactor;
    for (const Routing::Bgp::PeerConfigKey& k : vrfPeers->bgpNeighborToGroupColl().keys()) {
      Vyr::Ptr<VyrBgpNeighborToGroup> peer = vrfPeers->vyrBgpNeighborToGroup(k);
      // A peer whose entry was last changed by a stage still defers to that stage, so it picks up
      // the new route map when the stage is processed.
      if (peer && !peer->vyrZombie() && selects(peer->watched(), name)) peer->handleSelectedProfile();
    }
  }
}

}  // namespace Corvex
