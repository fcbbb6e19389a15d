/*
 * Turns a stream of input setters into a set of owned state machines. A setter goes through
 * inputIs, which stores the value and picks an evaluation; the evaluation checks whether its
 * inputs are complete and then builds, keeps or removes a child through ownedIs and ownedDel. Two
 * small watchers feed the same evaluation when the readiness status changes, so inputs and
 * readiness may come in either order. Evaluations read the member slots and not their arguments,
 * which is why a slot has to be stored before its evaluation runs, and observers are told last.
 */
#include "root/root.h"

#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "root/vrf_root_sm.h"

namespace Corvex {

// Watches the readiness status directory for its entry "default".
class Root::VyrRibReadyVrfStatusDir : public Vyr::Dir::NotifieeConst {
 public:
  // The back pointer is raw because the root owns this watcher; the root's destructor drops the
  // watcher before it takes the children down.
  explicit VyrRibReadyVrfStatusDir(Root* root) : root_(root) {}
  void onEntityPtr(const Vyr::Name& name) override {
    // Entries of other VRFs are ignored here; they have no bearing on the default instance.
    if (name == "default") changed();
  }
  // This callback carries no name, so the entry "default" is looked up again whatever has changed.
  void onEntityPtrvyrImmediate() override { changed(); }

 private:
  void changed() {
    // Rebinding comes first, so that the entry's own watcher is in place before the evaluation. If
    // the entry has just gone, the watcher is dropped and the evaluation stops at the readiness
    // check, leaving a running instance alone.
    root_->ribReadyVrfStatusIs();
    root_->handleConfigSmCtorArg();
  }
  Root* root_;
};

// Watches the entry "default" for its graceful-restart readiness.
class Root::VyrRibReadyVrfStatus : public RibReady::VrfStatus::NotifieeConst {
 public:
  explicit VyrRibReadyVrfStatus(Root* root) : root_(root) {}
  // The evaluation asks the entry for grestartReady() itself, so nothing has to be passed on from
  // here.
  void onGrestartInit() override { root_->handleConfigSmCtorArg(); }

 private:
  Root* root_;
};

// Making a root also points bgpRoot at it, through the evaluation that the constructor runs.
Vyr::Ptr<Root> rootFactory(Vyr::Name name) { return Vyr::make<Root>(name); }

// With no input set yet the evaluation finds nothing to build and nothing to remove; its lasting
// effect here is to set bgpRoot.
Root::Root(const Vyr::Name& name) : Vyr::Entity(name) { handleConfigSmCtorArg(); }

Root::~Root() {
  // Nothing that changes now may evaluate a root that is going away.
  ribReadyVrfStatusReactor_ = nullptr;
  // Both watchers hold a raw pointer to this root and would call back into its evaluations, so
  // they go before the children.
  ribReadyVrfStatusDirReactor_ = nullptr;
  // Removes the instance directly and not through the evaluation, so neither cleanupBgpConfig nor
  // the reset of the readiness record runs on this path.
  bgpConfigSmDel();
  vrfRootSmDel();
  bgpClearSmDel();
  // This runs the clear evaluation once more, which finds the map slot empty and the relay already
  // removed, so it builds nothing.
  requestMapDel();
  maintenanceSmDel();
}

// --- evaluations --------------------------------------------------------------

void Root::handleConfigSmCtorArg() {
  CORVEX_TRACE(8, this, "");
  // Set before any child is built, since code below the root reaches it through this pointer.
  bgpRoot = this;
  // One address family is enough: with just routing6Config_ and routing6Status_ set, both pairs
  // hold and the other two pointers are passed on as null. ip6Status_ is passed to the instance
  // too but is not required, so its absence does not hold back the build.
  const bool required = config_ && ipStatus_ && ribReadyVrfConfigDir_ && ribReadyVrfStatusDir_ &&
                        (routingConfig_ || routing6Config_) && (routingStatus_ || routing6Status_) &&
                        routingHwStatus_ && bgpProfileDir_ && defaultBgpProfile_ && bgpExportConfig_ &&
                        aclConfig_ && aclHwConfig_ && aclStatus_ && aclStatusDpDir_ && asnConfig_;
  if (required) {
    // The record is one of the instance's inputs, so if the directory returns a different one on a
    // later evaluation, the instance is built anew.
    const Vyr::Ptr<RibReady::RouteConfig> record =
        ribReadyVrfConfigDir_->routeConfig("default", static_cast<RibReady::RouteType>(7));
    // Built once the readiness status is there and ready; its watchers run
    // this again when it comes. A running instance is left as it is.
    if (!defaultVrfReady()) {
      CORVEX_TRACE(5, this, "readiness status of VRF default missing or not ready");
      return;
    }
    // The arguments are matched to BgpConfigSmInputs by position, and their count of 21 selects
    // the template overload. config_ fills two neighbouring places and two others are null. When
    // all of them equal what the running instance holds, ownedIs returns that instance and nothing
    // is rebuilt.
    bgpConfigSmIs("default", ipStatus_, ip6Status_, config_, config_, routingStatus_, routing6Status_,
                  routingHwStatus_, nullptr, nullptr, record, routingConfig_, routing6Config_, bgpProfileDir_,
                  defaultBgpProfile_, bgpExportConfig_, aclConfig_, aclHwConfig_, aclStatus_, aclStatusDpDir_,
                  asnConfig_);
    return;
  }
  // The usual case while the first inputs are still arriving: something required is absent, but
  // there is no instance to take down.
  if (!bgpConfigSm_) return;
  // The clean-up needs the instance, so it comes before the removal below; bgpConfigSmDel alone
  // would not do it.
  bgpConfigSm_->cleanupBgpConfig();
  // The record is taken from the instance and not from ribReadyVrfConfigDir_, because that
  // directory may be the very input that has just become null.
  if (const Vyr::Ptr<RibReady::RouteConfig> record = bgpConfigSm_->bgpRibReadyConfig()) {
    record->configuredIs(false);
    record->configPendingIs(false);
  }
  bgpConfigSmDel();
}

// Called after a change to either directory or to the map. With all three there, ownedIs decides
// between keeping the relay and building a new one; with one gone, the relay goes, and a repeated
// removal does nothing.
void Root::handleClearSmCtorArg() {
  CORVEX_TRACE(8, this, "");
  if (clearRequestDir_ && clearResponseDir_ && requestMap_)
    bgpClearSmIs("default", clearRequestDir_, clearResponseDir_, requestMap_);
  else
    bgpClearSmDel();
}

// False covers three cases alike: no directory, no entry "default", and an entry that is not ready
// yet. It reads the directory afresh, so it does not depend on the watchers being bound.
bool Root::defaultVrfReady() const {
  if (!ribReadyVrfStatusDir_) return false;
  const Vyr::Ptr<const RibReady::VrfStatus> status =
      Vyr::ptr_cast<const RibReady::VrfStatus>(ribReadyVrfStatusDir_->entityRef("default"));
  return status && status->grestartReady();
}

void Root::handleRibReadyVrfStatusDir() {
  if (!ribReadyVrfStatusDir_) {
    // Without a directory there is nothing to watch, and a watcher left bound would go on
    // reporting the old one.
    ribReadyVrfStatusReactor_ = nullptr;
    ribReadyVrfStatusDirReactor_ = nullptr;
  } else {
    // The watcher is made once and then moved from directory to directory.
    if (!ribReadyVrfStatusDirReactor_)
      ribReadyVrfStatusDirReactor_ = Vyr::make<VyrRibReadyVrfStatusDir>(this);
    ribReadyVrfStatusDirReactor_->notifierIs(ribReadyVrfStatusDir_);
    // The new directory may already hold the entry, so it is looked up here without waiting for a
    // callback.
    ribReadyVrfStatusIs();
  }
  // Runs for a null directory too: the directory is a required input, so its loss takes the
  // instance down with its clean-up.
  handleConfigSmCtorArg();
}

void Root::ribReadyVrfStatusIs() {
  const Vyr::Ptr<const RibReady::VrfStatus> status =
      ribReadyVrfStatusDir_
          ? Vyr::ptr_cast<const RibReady::VrfStatus>(ribReadyVrfStatusDir_->entityRef("default"))
          : nullptr;
  if (!status) {
    // The entry is gone, so its watcher must not stay bound to the old status object.
    ribReadyVrfStatusReactor_ = nullptr;
    return;
  }
  if (!ribReadyVrfStatusReactor_) ribReadyVrfStatusReactor_ = Vyr::make<VyrRibReadyVrfStatus>(this);
  // An entry that was deleted and created again is a new object under the same name; binding to it
  // here keeps its readiness changes coming.
  ribReadyVrfStatusReactor_->notifierIs(status);
}

// --- inputs -------------------------------------------------------------------

template <class T>
void Root::inputIs(Vyr::Ptr<T>& slot, const Vyr::Ptr<T>& value, AttrId id, Evaluation evaluation,
                   void (NotifieeConst::*callback)()) {
  // Setting the same pointer again causes neither an evaluation nor a notification. The comparison
  // is between the pointers held, so a change inside the entity does not come through here.
  if (slot == value) return;
  slot = value;
  switch (evaluation) {
    case Evaluation::ConfigSm:
      handleConfigSmCtorArg();
      break;
    case Evaluation::ReadinessStatus:
      handleRibReadyVrfStatusDir();
      break;
    case Evaluation::ClearSm:
      handleClearSmCtorArg();
      break;
    case Evaluation::None:
      break;
  }
  // Sent after the evaluation, so observers already see its outcome. For example,
  // configIs(nullptr) with an instance running first removes it, with onBgpConfigSm, and then
  // sends onConfig.
  notify<NotifieeConst>(id, [callback](NotifieeConst& n) { (n.*callback)(); });
}

// What each setter evaluates: ConfigSm the default VRF's instance,
// ReadinessStatus the same after watching the directory's entry "default",
// ClearSm its clear relay, None nothing.
void Root::configIs(const Vyr::Ptr<const Routing::Bgp::Config>& value) {
  inputIs(config_, value, attrConfig, Evaluation::ConfigSm, &NotifieeConst::onConfig);
}
void Root::ipStatusIs(const Vyr::Ptr<const Ip::Status>& value) {
  inputIs(ipStatus_, value, attrIpStatus, Evaluation::ConfigSm, &NotifieeConst::onIpStatus);
}
void Root::ip6StatusIs(const Vyr::Ptr<const Ip6::Status>& value) {
  // Optional for the build but still an instance input: a new value while the VRF is ready
  // replaces the running instance.
  inputIs(ip6Status_, value, attrIp6Status, Evaluation::ConfigSm, &NotifieeConst::onIp6Status);
}
void Root::routingConfigIs(const Vyr::Ptr<const Routing::Config>& value) {
  // Clearing this while routing6Config_ is set keeps the requirement met, so the instance is
  // rebuilt with a null here and not removed.
  inputIs(routingConfig_, value, attrRoutingConfig, Evaluation::ConfigSm, &NotifieeConst::onRoutingConfig);
}
void Root::routing6ConfigIs(const Vyr::Ptr<const Routing6::Config>& value) {
  inputIs(routing6Config_, value, attrRouting6Config, Evaluation::ConfigSm, &NotifieeConst::onRouting6Config);
}
void Root::routingStatusIs(const Vyr::Ptr<const Routing::RoutingInfo>& value) {
  inputIs(routingStatus_, value, attrRoutingStatus, Evaluation::ConfigSm, &NotifieeConst::onRoutingStatus);
}
void Root::routing6StatusIs(const Vyr::Ptr<const Routing6::RoutingInfo>& value) {
  inputIs(routing6Status_, value, attrRouting6Status, Evaluation::ConfigSm, &NotifieeConst::onRouting6Status);
}
void Root::routingHwStatusIs(const Vyr::Ptr<const Routing::Hardware::Status>& value) {
  inputIs(routingHwStatus_, value, attrRoutingHwStatus, Evaluation::ConfigSm,
          &NotifieeConst::onRoutingHwStatus);
}
void Root::ribReadyVrfConfigDirIs(const Vyr::Ptr<RibReady::VrfConfigDir>& value) {
  inputIs(ribReadyVrfConfigDir_, value, attrRibReadyVrfConfigDir, Evaluation::ConfigSm,
          &NotifieeConst::onRibReadyVrfConfigDir);
}
void Root::ribReadyVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& value) {
  inputIs(ribReadyVrfStatusDir_, value, attrRibReadyVrfStatusDir, Evaluation::ReadinessStatus,
          &NotifieeConst::onRibReadyVrfStatusDir);
}
void Root::bgpExportConfigIs(const Vyr::Ptr<Routing::Bgp::BgpExportConfig>& value) {
  inputIs(bgpExportConfig_, value, attrBgpExportConfig, Evaluation::ConfigSm,
          &NotifieeConst::onBgpExportConfig);
}
void Root::aclConfigIs(const Vyr::Ptr<Acl::Config>& value) {
  inputIs(aclConfig_, value, attrAclConfig, Evaluation::ConfigSm, &NotifieeConst::onAclConfig);
}
void Root::aclHwConfigIs(const Vyr::Ptr<Acl::HwConfig>& value) {
  inputIs(aclHwConfig_, value, attrAclHwConfig, Evaluation::ConfigSm, &NotifieeConst::onAclHwConfig);
}
void Root::aclStatusIs(const Vyr::Ptr<Acl::Status>& value) {
  inputIs(aclStatus_, value, attrAclStatus, Evaluation::ConfigSm, &NotifieeConst::onAclStatus);
}
void Root::aclStatusDpDirIs(const Vyr::Ptr<Vyr::Dir>& value) {
  inputIs(aclStatusDpDir_, value, attrAclStatusDpDir, Evaluation::ConfigSm, &NotifieeConst::onAclStatusDpDir);
}
void Root::asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& value) {
  inputIs(asnConfig_, value, attrAsnConfig, Evaluation::ConfigSm, &NotifieeConst::onAsnConfig);
}
void Root::bgpProfileDirIs(const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& value) {
  inputIs(bgpProfileDir_, value, attrBgpProfileDir, Evaluation::ConfigSm, &NotifieeConst::onBgpProfileDir);
}
void Root::defaultBgpProfileIs(const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& value) {
  inputIs(defaultBgpProfile_, value, attrDefaultBgpProfile, Evaluation::ConfigSm,
          &NotifieeConst::onDefaultBgpProfile);
}
void Root::vrfNeighborToGroupDirIs(const Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir>& value) {
  // Stored and announced; no child is evaluated from it here.
  inputIs(vrfNeighborToGroupDir_, value, attrVrfNeighborToGroupDir, Evaluation::None,
          &NotifieeConst::onVrfNeighborToGroupDir);
}
void Root::clearRequestDirIs(const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& value) {
  inputIs(clearRequestDir_, value, attrClearRequestDir, Evaluation::ClearSm,
          &NotifieeConst::onClearRequestDir);
}
void Root::clearResponseDirIs(const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& value) {
  inputIs(clearResponseDir_, value, attrClearResponseDir, Evaluation::ClearSm,
          &NotifieeConst::onClearResponseDir);
}

// --- owned attributes ---------------------------------------------------------

namespace {
// A replaced child that needs to be told nothing before its release.
constexpr auto plainRelease = [](auto&, auto&) {};
}  // namespace

template <class T, class Same, class Build, class Replaced>
Vyr::Ptr<T> Root::ownedIs(Vyr::Ptr<T>& slot, AttrId id, void (NotifieeConst::*callback)(), Same same,
                          Build build, Replaced replaced) {
  // Nothing is built or announced when the inputs match, so callers may repeat a call freely.
  if (slot && same(*slot)) return slot;
  // The new child comes while the old one still exists.
  Vyr::Ptr<T> child = build();
  // Must come before the slot is overwritten, because that assignment may drop the last reference
  // to the old child, whose release acts on what it was told here.
  if (slot) replaced(*slot, *child);
  slot = child;
  // The slot already holds the new child, so an observer reading it gets the successor. The local
  // pointer keeps that child alive even if a callback changes the slot.
  notify<NotifieeConst>(id, [callback](NotifieeConst& n) { (n.*callback)(); });
  child->hasNotificationActiveIs(true);
  return child;
}

template <class T>
Vyr::Ptr<T> Root::ownedDel(Vyr::Ptr<T>& slot, AttrId id, void (NotifieeConst::*callback)()) {
  if (!slot) return nullptr;
  Vyr::Ptr<T> child = std::move(slot);
  // Emptied before the notification, so observers find the attribute null, while the local pointer
  // keeps the child alive until the caller has it.
  slot = nullptr;
  notify<NotifieeConst>(id, [callback](NotifieeConst& n) { (n.*callback)(); });
  // The counterpart of the activation in ownedIs, also done after the observers have been told.
  child->hasNotificationActiveIs(false);
  return child;
}

Vyr::Ptr<BgpConfigSm> Root::bgpConfigSmIs(const BgpConfigSmInputs& inputs) {
  auto same = [&](const BgpConfigSm& sm) { return sm.inputs() == inputs; };
  auto build = [&] { return BgpConfigSm::BgpConfigSmIs(inputs); };
  // The new instance speaks for the VRF now: the old one's release must not
  // delete in the daemon what the new one has just made.
  auto replaced = [](BgpConfigSm& old, BgpConfigSm& successor) {
    // Needs both instances at once, which holds because ownedIs builds the successor before it
    // releases the old one.
    successor.takeOverAllowLists(old);
    old.replacedIs(true);
  };
  return ownedIs(bgpConfigSm_, attrBgpConfigSm, &NotifieeConst::onBgpConfigSm, same, build, replaced);
}

// Only detaches the instance and hands it back. The daemon clean-up belongs to
// handleConfigSmCtorArg, which runs it before calling this.
Vyr::Ptr<BgpConfigSm> Root::bgpConfigSmDel() {
  return ownedDel(bgpConfigSm_, attrBgpConfigSm, &NotifieeConst::onBgpConfigSm);
}

Vyr::Ptr<VrfRootSm> Root::vrfRootSmIs(const VrfRootSm::Inputs& inputs) {
  auto same = [&](const VrfRootSm& sm) { return sm.inputs() == inputs; };
  auto build = [&] { return VrfRootSm::VrfRootSmIs(inputs); };
  // The VRFs that the new VRF root has built are its own now: the old one's
  // release must not take down in the daemon what the new one has made.
  auto replaced = [](VrfRootSm& old, const VrfRootSm& successor) { old.handOverTo(successor); };
  return ownedIs(vrfRootSm_, attrVrfRootSm, &NotifieeConst::onVrfRootSm, same, build, replaced);
}

Vyr::Ptr<VrfRootSm> Root::vrfRootSmDel() {
  return ownedDel(vrfRootSm_, attrVrfRootSm, &NotifieeConst::onVrfRootSm);
}

Vyr::Ptr<BgpClearSm> Root::bgpClearSmIs(const L3::VrfName& vrfName,
                                        const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                        const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                        const Vyr::Ptr<RequestMap>& requestMap) {
  // These are the four values the relay is built from; a further constructor input would have to
  // be compared here as well, or a change to it would keep the old relay.
  auto same = [&](const BgpClearSm& sm) {
    return sm.vrfName() == vrfName && sm.requestDir() == requestDir && sm.responseDir() == responseDir &&
           sm.requestMap() == requestMap;
  };
  auto build = [&] { return BgpClearSm::BgpClearSmIs(vrfName, requestDir, responseDir, requestMap); };
  return ownedIs(bgpClearSm_, attrBgpClearSm, &NotifieeConst::onBgpClearSm, same, build, plainRelease);
}

Vyr::Ptr<BgpClearSm> Root::bgpClearSmDel() {
  return ownedDel(bgpClearSm_, attrBgpClearSm, &NotifieeConst::onBgpClearSm);
}

Vyr::Ptr<RequestMap> Root::requestMapIs(const Vyr::Name& name) {
  // The map is kept by name, so asking for the same name again returns the existing map with its
  // contents.
  if (requestMap_ && requestMap_->name() == name) return requestMap_;
  // The old map leaves the root before the new one is placed under the same attribute name.
  if (requestMap_) requestMap_->parentIs(nullptr);
  Vyr::Ptr<RequestMap> map = requestMapFactory(name);
  map->parentIs(this, "requestMap");
  requestMap_ = map;
  // Both calls read requestMap_, so they follow the assignment. The relay compares the map by
  // pointer and is therefore rebuilt around the new one.
  handleClearSmCtorArg();
  vrfRootSmRequestMapIs();
  notify<NotifieeConst>(attrRequestMap, [](NotifieeConst& n) { n.onRequestMap(); });
  return map;
}

void Root::vrfRootSmRequestMapIs() {
  // The map is one of the VRF root's arguments: a VRF root built before the
  // map came (or with a map since replaced) decides no VRF until it is built
  // anew with this one. Its other inputs stay the ones it holds.
  if (!vrfRootSm_ || vrfRootSm_->requestMap() == requestMap_) return;
  // Works on a copy that differs in the map alone; that difference makes vrfRootSmIs build a
  // successor and hand the VRFs over to it.
  VrfRootSm::Inputs inputs = vrfRootSm_->inputs();
  inputs.requestMap = requestMap_;
  vrfRootSmIs(inputs);
}

Vyr::Ptr<RequestMap> Root::requestMapDel() {
  if (!requestMap_) return nullptr;
  Vyr::Ptr<RequestMap> map = std::move(requestMap_);
  requestMap_ = nullptr;
  // With the slot empty this removes the clear relay, so the relay is detached before the map
  // leaves the root.
  handleClearSmCtorArg();
  map->parentIs(nullptr);
  notify<NotifieeConst>(attrRequestMap, [](NotifieeConst& n) { n.onRequestMap(); });
  return map;
}

Vyr::Ptr<MaintenanceSm> Root::maintenanceSmIs(const MaintenanceSm::Inputs& inputs) {
  auto same = [&](const MaintenanceSm& sm) { return sm.inputs() == inputs; };
  auto build = [&] { return MaintenanceSm::MaintenanceSmIs(inputs); };
  // What the new machine has put into maintenance is its own: the old one's
  // release must not take it out again.
  auto replaced = [](MaintenanceSm& old, MaintenanceSm& successor) { old.successorIs(&successor); };
  return ownedIs(maintenanceSm_, attrMaintenanceSm, &NotifieeConst::onMaintenanceSm, same, build, replaced);
}

Vyr::Ptr<MaintenanceSm> Root::maintenanceSmDel() {
  return ownedDel(maintenanceSm_, attrMaintenanceSm, &NotifieeConst::onMaintenanceSm);
}

// The attribute ids count the type information's attributes in order,
// leaving out its operations, so the names are read from there.
std::string Root::attributeString(Vyr::AttributeId id) const {
  Vyr::AttributeId next = 0;
  for (const Vyr::AttrInfo& attr : typeInfoStatic().attrs) {
    if (attr.kind == Vyr::AttrKind::Operation) continue;
    // The counter moves on for non-operations only. With an operation followed by attributes A and
    // B, id 1 skips the operation, compares A with 0 and returns B. An id past the end leaves the
    // loop and gives the empty string.
    if (next++ == id) return attr.name;
  }
  return "";
}

// --- observers ----------------------------------------------------------------

Vyr::Ptr<const Root> Root::NotifieeConst::notifier() const {
  // The downcast is unchecked and relies on notifierIs, which lets through nothing but a Root.
  return Vyr::Ptr<const Root>(static_cast<const Root*>(notifierEntity()));
}

void Root::NotifieeConst::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  // A notifier of another type, or null, becomes null through the dynamic_cast, so the observer is
  // not bound to an entity that notifier() would misread.
  notifierBaseIs(Vyr::Ptr<const Vyr::Entity>(dynamic_cast<const Root*>(notifier.ptr())));
}

}  // namespace Corvex
