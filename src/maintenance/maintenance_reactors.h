// The reactors of the maintenance state machine. Each holds a plain back
// reference to its owner (maintenanceSm, or its per-VRF reactor for a
// peer's), cleared when the owner lets it go.
//
// Collection members (interfaces, VRF statuses, peers, profiles) run their
// start-up in their constructor, before they enter their collection, and
// their removal handler when they are retired, after they left it.
#pragma once

#include <vector>

#include "core/keyed_collection.h"
#include "maintenance/maintenance_sm.h"

namespace Corvex {

// --- Input directories ----------------------------------------------------------

// A reactor on an input directory that keeps one of the machine's
// collections in step with one collection of the directory, through the
// kit's upkeep (core/keyed_collection.h). The directory's collection and
// entry getters, and the machine's collection, setter and remover, name the
// two collections.
template <class T, class Key, class Entry, auto dirColl,
          Vyr::Ptr<const Entry> (T::*dirEntry)(const Key&) const, auto smColl, auto smIs, auto smDel>
class MaintDirReactor : public Reactor<T, MaintenanceSm> {
 public:
  MaintDirReactor(const Vyr::Ptr<const T>& dir, MaintenanceSm* sm) : Reactor<T, MaintenanceSm>(dir, sm) {}

  // Rebinding runs the whole upkeep.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override {
    if (this->rebound(notifier) && this->owner()) upkeep();
  }
  // Adds or rebinds a reactor for every entry, then drops the ones whose key
  // the directory no longer holds.
  void upkeep() {
    if (!this->watched() || !this->owner()) return;
    MaintenanceSm* sm = this->owner();
    const Vyr::Ptr<const T> dir = this->watchedPtr();
    upkeepAll(((*dir).*dirColl)().keys(), entryOf(*dir), [sm](const auto& entry) { (sm->*smIs)(entry); },
              [sm] { return (sm->*smColl)().keys(); }, [sm](const Key& key) { (sm->*smDel)(key); });
  }

 protected:
  // The per-key and the whole-collection callbacks.
  void upkeepOne(const Key& key) {
    if (!this->live() || !this->watched()) return;
    MaintenanceSm* sm = this->owner();
    upkeepKey(
        key, entryOf(*this->watched()), [sm](const auto& entry) { (sm->*smIs)(entry); },
        [sm](const Key& k) { (sm->*smDel)(k); });
  }
  void upkeepWhole() {
    if (this->live()) upkeep();
  }

 private:
  static auto entryOf(const T& dir) {
    return [&dir](const Key& key) { return (dir.*dirEntry)(key); };
  }
};

// Keeps the interface reactors in step with intfToGroupDir.
class MaintenanceSm::VyrIntfToGroupDir
    : public MaintDirReactor<IntfMaintenance::IntfToGroupDir, Kavel::IntfId, IntfMaintenance::IntfToGroup,
                             &IntfMaintenance::IntfToGroupDir::intfToGroupColl,
                             &IntfMaintenance::IntfToGroupDir::intfToGroup, &MaintenanceSm::intfToGroupColl,
                             &MaintenanceSm::intfToGroupIs, &MaintenanceSm::intfToGroupDel> {
 public:
  using MaintDirReactor::MaintDirReactor;
  void onIntfToGroup(const Kavel::IntfId& key) override { upkeepOne(key); }
  void onIntfToGroupvyrImmediate() override { upkeepWhole(); }
};

// Keeps the per-VRF peer reactors in step with vrfNeighborToGroupDir.
class MaintenanceSm::VyrVrfNeighborToGroupDir
    : public MaintDirReactor<BgpMaintenance::VrfBgpNeighborToGroupDir, L3::VrfName,
                             BgpMaintenance::BgpNeighborToGroupDir,
                             &BgpMaintenance::VrfBgpNeighborToGroupDir::vrfBgpNeighborToGroupColl,
                             &BgpMaintenance::VrfBgpNeighborToGroupDir::vrfBgpNeighborToGroup,
                             &MaintenanceSm::vrfNeighborToGroupColl, &MaintenanceSm::vrfNeighborToGroupIs,
                             &MaintenanceSm::vrfNeighborToGroupDel> {
 public:
  using MaintDirReactor::MaintDirReactor;
  void onVrfBgpNeighborToGroup(const L3::VrfName& key) override { upkeepOne(key); }
  void onVrfBgpNeighborToGroupvyrImmediate() override { upkeepWhole(); }
};

// Keeps the profile reactors in step with bgpProfileDir.
class MaintenanceSm::VyrBgpProfileDir
    : public MaintDirReactor<BgpMaintenanceProfile::ConfigDir, Vyr::String8, BgpMaintenanceProfile::Config,
                             &BgpMaintenanceProfile::ConfigDir::configColl,
                             &BgpMaintenanceProfile::ConfigDir::config, &MaintenanceSm::bgpProfileColl,
                             &MaintenanceSm::bgpProfileIs, &MaintenanceSm::bgpProfileDel> {
 public:
  using MaintDirReactor::MaintDirReactor;
  void onConfig(const Vyr::String8& key) override { upkeepOne(key); }
  void onConfigvyrImmediate() override { upkeepWhole(); }
};

// Keeps the per-VRF IPv4 status reactors in step with ipStatus.
class MaintenanceSm::VyrIpStatus
    : public MaintDirReactor<Ip::Status, L3::VrfName, Ip::VrfIpIntfStatus, &Ip::Status::vrfIpIntfStatusColl,
                             &Ip::Status::vrfIpIntfStatus, &MaintenanceSm::vrfIpIntfStatusColl,
                             &MaintenanceSm::vrfIpIntfStatusIs, &MaintenanceSm::vrfIpIntfStatusDel> {
 public:
  using MaintDirReactor::MaintDirReactor;
  void onVrfIpIntfStatus(const L3::VrfName& key) override { upkeepOne(key); }
  void onVrfIpIntfStatusvyrImmediate() override { upkeepWhole(); }
};

// The same for the IPv6 status.
class MaintenanceSm::VyrIp6Status
    : public MaintDirReactor<Ip6::Status, L3::VrfName, Ip6::VrfIp6IntfStatus,
                             &Ip6::Status::vrfIp6IntfStatusColl, &Ip6::Status::vrfIp6IntfStatus,
                             &MaintenanceSm::vrfIp6IntfStatusColl, &MaintenanceSm::vrfIp6IntfStatusIs,
                             &MaintenanceSm::vrfIp6IntfStatusDel> {
 public:
  using MaintDirReactor::MaintDirReactor;
  void onVrfIp6IntfStatus(const L3::VrfName& key) override { upkeepOne(key); }
  void onVrfIp6IntfStatusvyrImmediate() override { upkeepWhole(); }
};

// --- Interfaces -------------------------------------------------------------------

// A reactor on one member's group entry (an interface's or a peer's): the
// entry's callbacks run the member's handlers, Derived's handleInitialized,
// handleSelectedProfile and handleProfileChangeCause.
template <class Derived, class Entry, class Owner>
class MaintGroupEntryReactor : public Reactor<Entry, Owner> {
 public:
  MaintGroupEntryReactor(const Vyr::Ptr<const Entry>& entry, Owner* owner)
      : Reactor<Entry, Owner>(entry, owner) {}

  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) {
    if (v == initialized_) return;
    initialized_ = v;
    self().handleInitialized();
  }
  // Rebinding runs the selection again, and the change cause unless retired.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override {
    if (!this->rebound(notifier)) return;
    self().handleSelectedProfile();
    if (!this->vyrZombie()) self().handleProfileChangeCause();
  }
  void onSelectedProfile(const Maintenance::Profile::ProfileType& type) override {
    if (this->live()) self().handleSelectedProfile(type);
  }
  void onSelectedProfilevyrImmediate() override {
    if (this->live()) self().handleSelectedProfile();
  }
  void onProfileChangeCause() override {
    if (this->live()) self().handleProfileChangeCause();
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }

  bool initialized_ = false;
};

// One interface's group entry: its selected profiles and change cause.
class MaintenanceSm::VyrIntfToGroup
    : public MaintGroupEntryReactor<VyrIntfToGroup, IntfMaintenance::IntfToGroup, MaintenanceSm> {
 public:
  // Binds, then handles the entry's selected profiles (handleInitialized).
  VyrIntfToGroup(const Vyr::Ptr<const IntfMaintenance::IntfToGroup>& entry, MaintenanceSm* sm);
  ~VyrIntfToGroup() override;

  Kavel::IntfId intfId() const { return watched() ? watched()->intfId() : Kavel::IntfId(); }
  Kavel::IntfId fwkKey() const { return intfId(); }

  // Retiring runs handleIntfToGroupDel once.
  void vyrDoZombieReactors(bool zombie) override;

  void handleInitialized();
  void handleSelectedProfile(Maintenance::Profile::ProfileType type);
  void handleSelectedProfile();
  void handleProfileChangeCause();
  // Enter with a non-empty key, exit with the empty one, in the interface's
  // VRF; one commit. Nothing while the interface has no VRF.
  void processMaintenance(const Maintenance::Profile::ProfileKey& key);
  void handleIntfToGroupDel();
};

// --- Interface VRF tracking ---------------------------------------------------------

// The interfaces of one VRF in one family's status.
template <class Status, class IntfStatus>
class MaintVrfIntfStatus : public Reactor<Status, MaintenanceSm> {
 public:
  MaintVrfIntfStatus(const Vyr::Ptr<const Status>& status, MaintenanceSm* sm)
      : Reactor<Status, MaintenanceSm>(status, sm) {}
  L3::VrfName vrfName() const { return this->watched() ? this->watched()->vrfName() : L3::VrfName(); }
  L3::VrfName fwkKey() const { return vrfName(); }
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v) {
    if (v == initialized_) return;
    initialized_ = v;
    handleInitialized();
  }
  // Rebinding walks nothing.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override { this->rebound(notifier); }
  void vyrDoZombieReactors(bool zombie) override { this->retire(zombie); }

  // The interface is in this VRF now: its selection again; it left: exit.
  void handleIntfStatus(const Kavel::IntfId& intfId);
  // The first walk of the VRF's interfaces, each as if just added.
  void handleInitialized();

 protected:
  // The family's texts in traces and trace-file messages.
  virtual const char* className() const = 0;
  virtual const char* handlerName() const = 0;

 private:
  bool initialized_ = false;
};

class MaintenanceSm::VyrVrfIpIntfStatus : public MaintVrfIntfStatus<Ip::VrfIpIntfStatus, Ip::IpIntfStatus> {
 public:
  VyrVrfIpIntfStatus(const Vyr::Ptr<const Ip::VrfIpIntfStatus>& status, MaintenanceSm* sm);
  const Vyr::Ptr<const Ip::VrfIpIntfStatus> vrfIpIntfStatus() const { return watchedPtr(); }
  void onIpIntfStatus(const Kavel::IntfId& intfId) override {
    if (live()) handleIntfStatus(intfId);
  }
  void handleIpIntfStatus(const Kavel::IntfId& intfId) { handleIntfStatus(intfId); }

 protected:
  const char* className() const override { return "VyrVrfIpIntfStatus::"; }
  const char* handlerName() const override { return "handleIpIntfStatus"; }
};

class MaintenanceSm::VyrVrfIp6IntfStatus : public MaintVrfIntfStatus<Ip6::VrfIp6IntfStatus, Ip6::IntfStatus> {
 public:
  VyrVrfIp6IntfStatus(const Vyr::Ptr<const Ip6::VrfIp6IntfStatus>& status, MaintenanceSm* sm);
  const Vyr::Ptr<const Ip6::VrfIp6IntfStatus> vrfIp6IntfStatus() const { return watchedPtr(); }
  void onIp6IntfStatus(const Kavel::IntfId& intfId) override {
    if (live()) handleIntfStatus(intfId);
  }
  void handleIp6IntfStatus(const Kavel::IntfId& intfId) { handleIntfStatus(intfId); }

 protected:
  const char* className() const override { return "VyrVrfIp6IntfStatus::"; }
  const char* handlerName() const override { return "handleIp6IntfStatus"; }
};

// --- Peers ----------------------------------------------------------------------------

// The peers of one VRF: one reactor per peer entry.
class MaintenanceSm::VyrVrfNeighborToGroup
    : public Reactor<BgpMaintenance::BgpNeighborToGroupDir, MaintenanceSm> {
 public:
  using VyrBgpNeighborToGroup = MaintenanceSm::VyrBgpNeighborToGroup;
  using BgpNeighborToGroupColl = Vyr::RbTreeMap<Routing::Bgp::PeerConfigKey, Vyr::Ptr<VyrBgpNeighborToGroup>>;

  // Binds the directory; its owner builds the peer reactors (upkeep) once
  // this reactor is in its collection.
  VyrVrfNeighborToGroup(const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroupDir>& dir, MaintenanceSm* sm);
  ~VyrVrfNeighborToGroup() override;

  L3::VrfName vrfName() const { return watched() ? watched()->vrfName() : L3::VrfName(); }
  L3::VrfName fwkKey() const { return vrfName(); }

  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void onBgpNeighborToGroup(const Routing::Bgp::PeerConfigKey& peerKey) override;
  void onBgpNeighborToGroupvyrImmediate() override;
  // Retiring retires every peer reactor, each running its removal handler.
  void vyrDoZombieReactors(bool zombie) override;
  // Passes the switch on to every peer reactor.
  void hasNotificationActiveIs(bool active) override;

  Vyr::Ptr<VyrBgpNeighborToGroup> vyrBgpNeighborToGroup(const Routing::Bgp::PeerConfigKey& peerKey) const;
  const BgpNeighborToGroupColl& bgpNeighborToGroupColl() const noexcept { return bgpNeighborToGroup_; }
  // Null: Vyr::RangeException.
  void bgpNeighborToGroupIs(const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup>& entry);
  Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup> bgpNeighborToGroupDel(
      const Routing::Bgp::PeerConfigKey& peerKey);
  void bgpNeighborToGroupDelAll();
  void upkeep();

 private:
  BgpNeighborToGroupColl bgpNeighborToGroup_;
};

// One peer's entry, and the peer's maintenance record.
class MaintenanceSm::VyrBgpNeighborToGroup
    : public MaintGroupEntryReactor<VyrBgpNeighborToGroup, BgpMaintenance::BgpNeighborToGroup,
                                    MaintenanceSm::VyrVrfNeighborToGroup> {
 public:
  // Binds the entry; its owner runs the start-up (handleInitialized) once
  // the reactor is in its collection.
  VyrBgpNeighborToGroup(const Vyr::Ptr<const BgpMaintenance::BgpNeighborToGroup>& entry,
                        VyrVrfNeighborToGroup* owner);
  ~VyrBgpNeighborToGroup() override;

  Routing::Bgp::PeerConfigKey peerKey() const {
    return watched() ? watched()->peerKey() : Routing::Bgp::PeerConfigKey();
  }
  Routing::Bgp::PeerConfigKey fwkKey() const { return peerKey(); }

  // The record: whether the last processing was an enter, and its route map.
  bool maintRouteMapPresent() const noexcept { return maintRouteMapPresent_; }
  void maintRouteMapPresentIs(bool v) noexcept { maintRouteMapPresent_ = v; }
  const Vyr::String8& maintRouteMap() const noexcept { return maintRouteMap_; }
  void maintRouteMapIs(const Vyr::String8& v) { maintRouteMap_ = v; }
  bool underMaintenance() const noexcept { return underMaintenance_; }
  void underMaintenanceIs(bool v) noexcept { underMaintenance_ = v; }

  // Retiring runs handleBgpNeighborToGroupDel once.
  void vyrDoZombieReactors(bool zombie) override;

  void handleInitialized();
  void handleSelectedProfile(Maintenance::Profile::ProfileType type);
  void handleSelectedProfile();
  void handleProfileChangeCause();
  void handleBgpNeighborToGroupDel();

 private:
  // The VRF of the owner; empty once detached. The machine is the owner's.
  L3::VrfName vrfName() const { return owner() ? owner()->vrfName() : L3::VrfName(); }
  MaintenanceSm* machine() const { return owner() ? owner()->owner() : nullptr; }

  bool maintRouteMapPresent_ = false;
  Vyr::String8 maintRouteMap_;
  bool underMaintenance_ = false;
};

// --- Profiles -------------------------------------------------------------------------

// One BGP maintenance profile: its coming, route-map changes and going make
// the instances and the members that select it run again.
class MaintenanceSm::VyrBgpProfile : public Reactor<BgpMaintenanceProfile::Config, MaintenanceSm> {
 public:
  VyrBgpProfile(const Vyr::Ptr<const BgpMaintenanceProfile::Config>& profile, MaintenanceSm* sm);
  ~VyrBgpProfile() override;

  Vyr::String8 profileName() const { return watched() ? watched()->name() : Vyr::String8(); }
  Vyr::String8 fwkKey() const { return profileName(); }
  bool initialized() const noexcept { return initialized_; }
  void initializedIs(bool v);

  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override;
  void onRouteMapInOut() override;
  // Retiring runs handleBgpProfileConfigDelete once.
  void vyrDoZombieReactors(bool zombie) override;

  void handleInitialized();
  void handleRouteMapInOut();
  void handleBgpProfileConfigDelete();
  void updateProfile();

 private:
  bool initialized_ = false;
};

}  // namespace Corvex
