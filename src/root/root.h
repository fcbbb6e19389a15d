// The plug-in's root entity: the host makes it through the framework's generic
// constructor (Corvex::rootFactory) and hands it the state-database inputs one
// by one. Each setter keeps the framework's rule: the value it already holds
// does nothing; otherwise it stores, runs the root's evaluation for that input,
// then tells the observers.
//
// From its inputs the root builds the default VRF's BGP instance and clear
// relay; the host has it build the VRF root (every other VRF), the
// maintenance state machine and the request map. An owned child is kept
// while every input it would be built from is the one it holds (a name by
// value, an entity by identity) and otherwise built anew while the old one
// still exists; the old one is then released without any clean-up. The root
// watches one thing itself: the readiness status entry "default", so that
// the default VRF is built when its readiness comes last.
#pragma once

#include <utility>

#include "clear/bgp_clear_sm.h"
#include "clear/request_map.h"
#include "instance/bgp_config_sm_inputs.h"
#include "maintenance/maintenance_sm.h"
#include "model/acl.h"
#include "model/bgp_maintenance.h"
#include "model/bgp_maintenance_profile.h"
#include "model/ip.h"
#include "model/ip6.h"
#include "model/maintenance_profile.h"
#include "model/ribready.h"
#include "model/routing.h"
#include "model/routing6.h"
#include "model/routing_bgp.h"
#include "model/routing_hardware.h"
#include "root/vrf_root_sm.h"
#include "vyr/dir.h"
#include "vyr/entity.h"

namespace Corvex {

class BgpConfigSm;

class Root : public Vyr::Entity {
 public:
  enum AttrId : Vyr::AttributeId {
    attrConfig,
    attrIpStatus,
    attrIp6Status,
    attrRoutingConfig,
    attrRouting6Config,
    attrRoutingStatus,
    attrRouting6Status,
    attrRoutingHwStatus,
    attrRibReadyVrfConfigDir,
    attrRibReadyVrfStatusDir,
    attrBgpExportConfig,
    attrAclConfig,
    attrAclHwConfig,
    attrAclStatus,
    attrAclStatusDpDir,
    attrAsnConfig,
    attrBgpConfigSm,
    attrVrfRootSm,
    attrBgpProfileDir,
    attrDefaultBgpProfile,
    attrVrfNeighborToGroupDir,
    attrClearRequestDir,
    attrClearResponseDir,
    attrBgpClearSm,
    attrRequestMap,
    attrMaintenanceSm,
  };

  // One callback per attribute, in the order of CORVEX_ROOT_ATTRIBUTES; none
  // for the handlers.
  class NotifieeConst : public Vyr::NotifieeBase {
   public:
    Vyr::Ptr<const Root> notifier() const;
    virtual void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier);
    virtual void onConfig() {}
    virtual void onIpStatus() {}
    virtual void onIp6Status() {}
    virtual void onRoutingConfig() {}
    virtual void onRouting6Config() {}
    virtual void onRoutingStatus() {}
    virtual void onRouting6Status() {}
    virtual void onRoutingHwStatus() {}
    virtual void onRibReadyVrfConfigDir() {}
    virtual void onRibReadyVrfStatusDir() {}
    virtual void onBgpExportConfig() {}
    virtual void onAclConfig() {}
    virtual void onAclHwConfig() {}
    virtual void onAclStatus() {}
    virtual void onAclStatusDpDir() {}
    virtual void onAsnConfig() {}
    virtual void onBgpConfigSm() {}
    virtual void onVrfRootSm() {}
    virtual void onBgpProfileDir() {}
    virtual void onDefaultBgpProfile() {}
    virtual void onVrfNeighborToGroupDir() {}
    virtual void onClearRequestDir() {}
    virtual void onClearResponseDir() {}
    virtual void onBgpClearSm() {}
    virtual void onRequestMap() {}
    virtual void onMaintenanceSm() {}
  };

  explicit Root(const Vyr::Name& name);
  ~Root() override;

  // Inputs, in declaration order; each setter stores, runs its evaluation
  // (root.cpp), then tells the observers.
  const Vyr::Ptr<const Routing::Bgp::Config>& config() const noexcept { return config_; }
  void configIs(const Vyr::Ptr<const Routing::Bgp::Config>& value);
  const Vyr::Ptr<const Ip::Status>& ipStatus() const noexcept { return ipStatus_; }
  void ipStatusIs(const Vyr::Ptr<const Ip::Status>& value);
  const Vyr::Ptr<const Ip6::Status>& ip6Status() const noexcept { return ip6Status_; }
  void ip6StatusIs(const Vyr::Ptr<const Ip6::Status>& value);
  const Vyr::Ptr<const Routing::Config>& routingConfig() const noexcept { return routingConfig_; }
  void routingConfigIs(const Vyr::Ptr<const Routing::Config>& value);
  const Vyr::Ptr<const Routing6::Config>& routing6Config() const noexcept { return routing6Config_; }
  void routing6ConfigIs(const Vyr::Ptr<const Routing6::Config>& value);
  const Vyr::Ptr<const Routing::RoutingInfo>& routingStatus() const noexcept { return routingStatus_; }
  void routingStatusIs(const Vyr::Ptr<const Routing::RoutingInfo>& value);
  const Vyr::Ptr<const Routing6::RoutingInfo>& routing6Status() const noexcept { return routing6Status_; }
  void routing6StatusIs(const Vyr::Ptr<const Routing6::RoutingInfo>& value);
  const Vyr::Ptr<const Routing::Hardware::Status>& routingHwStatus() const noexcept {
    return routingHwStatus_;
  }
  void routingHwStatusIs(const Vyr::Ptr<const Routing::Hardware::Status>& value);
  const Vyr::Ptr<RibReady::VrfConfigDir>& ribReadyVrfConfigDir() const noexcept {
    return ribReadyVrfConfigDir_;
  }
  void ribReadyVrfConfigDirIs(const Vyr::Ptr<RibReady::VrfConfigDir>& value);
  const Vyr::Ptr<Vyr::Dir>& ribReadyVrfStatusDir() const noexcept { return ribReadyVrfStatusDir_; }
  void ribReadyVrfStatusDirIs(const Vyr::Ptr<Vyr::Dir>& value);
  const Vyr::Ptr<Routing::Bgp::BgpExportConfig>& bgpExportConfig() const noexcept { return bgpExportConfig_; }
  void bgpExportConfigIs(const Vyr::Ptr<Routing::Bgp::BgpExportConfig>& value);
  const Vyr::Ptr<Acl::Config>& aclConfig() const noexcept { return aclConfig_; }
  void aclConfigIs(const Vyr::Ptr<Acl::Config>& value);
  const Vyr::Ptr<Acl::HwConfig>& aclHwConfig() const noexcept { return aclHwConfig_; }
  void aclHwConfigIs(const Vyr::Ptr<Acl::HwConfig>& value);
  const Vyr::Ptr<Acl::Status>& aclStatus() const noexcept { return aclStatus_; }
  void aclStatusIs(const Vyr::Ptr<Acl::Status>& value);
  const Vyr::Ptr<Vyr::Dir>& aclStatusDpDir() const noexcept { return aclStatusDpDir_; }
  void aclStatusDpDirIs(const Vyr::Ptr<Vyr::Dir>& value);
  const Vyr::Ptr<const Routing::AsnConfig>& asnConfig() const noexcept { return asnConfig_; }
  void asnConfigIs(const Vyr::Ptr<const Routing::AsnConfig>& value);
  const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& bgpProfileDir() const noexcept {
    return bgpProfileDir_;
  }
  void bgpProfileDirIs(const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>& value);
  const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& defaultBgpProfile() const noexcept {
    return defaultBgpProfile_;
  }
  void defaultBgpProfileIs(const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>& value);
  const Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir>& vrfNeighborToGroupDir() const noexcept {
    return vrfNeighborToGroupDir_;
  }
  void vrfNeighborToGroupDirIs(const Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir>& value);
  const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& clearRequestDir() const noexcept {
    return clearRequestDir_;
  }
  void clearRequestDirIs(const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& value);
  const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& clearResponseDir() const noexcept {
    return clearResponseDir_;
  }
  void clearResponseDirIs(const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& value);

  // Owned attributes: each setter takes the child's constructor inputs (the
  // rows of its input table) and returns the child; each remover returns the
  // removed child, or null.
  const Vyr::Ptr<BgpConfigSm>& bgpConfigSm() const noexcept { return bgpConfigSm_; }
  Vyr::Ptr<BgpConfigSm> bgpConfigSmIs(const BgpConfigSmInputs& inputs);
  // The inputs in the order of BgpConfigSmInputs.
  template <class... A>
  requires(sizeof...(A) == 21) Vyr::Ptr<BgpConfigSm> bgpConfigSmIs(A&&... inputs) {
    return bgpConfigSmIs(BgpConfigSmInputs{std::forward<A>(inputs)...});
  }
  Vyr::Ptr<BgpConfigSm> bgpConfigSmDel();

  // Every VRF but the default one (root/vrf_root_sm.h). A VRF root built
  // anew takes over the VRFs that it builds from the one it replaces.
  const Vyr::Ptr<VrfRootSm>& vrfRootSm() const noexcept { return vrfRootSm_; }
  Vyr::Ptr<VrfRootSm> vrfRootSmIs(const VrfRootSm::Inputs& inputs);
  // The inputs in the order of VrfRootSm::Inputs.
  template <class... A>
  requires(sizeof...(A) == 24) Vyr::Ptr<VrfRootSm> vrfRootSmIs(A&&... inputs) {
    return vrfRootSmIs(VrfRootSm::Inputs{std::forward<A>(inputs)...});
  }
  Vyr::Ptr<VrfRootSm> vrfRootSmDel();

  const Vyr::Ptr<BgpClearSm>& bgpClearSm() const noexcept { return bgpClearSm_; }
  Vyr::Ptr<BgpClearSm> bgpClearSmIs(const L3::VrfName& vrfName,
                                    const Vyr::Ptr<const Routing::Bgp::ClearRequestDir>& requestDir,
                                    const Vyr::Ptr<Routing::Bgp::ClearResponseDir>& responseDir,
                                    const Vyr::Ptr<RequestMap>& requestMap);
  Vyr::Ptr<BgpClearSm> bgpClearSmDel();

  // The map is placed under the root (attribute requestMap); a map of another
  // name replaces it and rebuilds the clear relay and the VRF root around the
  // new one. Removing the map leaves the VRF root with the map it holds.
  const Vyr::Ptr<RequestMap>& requestMap() const noexcept { return requestMap_; }
  Vyr::Ptr<RequestMap> requestMapIs(const Vyr::Name& name);
  Vyr::Ptr<RequestMap> requestMapDel();

  const Vyr::Ptr<MaintenanceSm>& maintenanceSm() const noexcept { return maintenanceSm_; }
  Vyr::Ptr<MaintenanceSm> maintenanceSmIs(const MaintenanceSm::Inputs& inputs);
  // The inputs in the order of MaintenanceSm::Inputs.
  template <class... A>
  requires(sizeof...(A) == 16) Vyr::Ptr<MaintenanceSm> maintenanceSmIs(A&&... inputs) {
    return maintenanceSmIs(MaintenanceSm::Inputs{std::forward<A>(inputs)...});
  }
  Vyr::Ptr<MaintenanceSm> maintenanceSmDel();

  // The default VRF's instance, built while every required input is there
  // and the readiness status "default" is ready, removed with its daemon
  // clean-up when a required input goes.
  void handleConfigSmCtorArg();
  // The default VRF's clear relay, there while its three inputs are.
  void handleClearSmCtorArg();

  // The attribute's name, or "" for an id the root does not have.
  virtual std::string attributeString(Vyr::AttributeId id) const;

  const Vyr::TypeInfo* typeInfo() const override;
  static const Vyr::TypeInfo& typeInfoStatic();

 private:
  class VyrRibReadyVrfStatusDir;
  class VyrRibReadyVrfStatus;

  // What an input's setter runs after storing (the table's last column).
  enum class Evaluation { ConfigSm, ReadinessStatus, ClearSm, None };

  template <class T>
  void inputIs(Vyr::Ptr<T>& slot, const Vyr::Ptr<T>& value, AttrId id, Evaluation evaluation,
               void (NotifieeConst::*callback)());
  // The owned-attribute rule; `replaced(old, successor)` runs once the
  // successor is built, before the old child is released.
  template <class T, class Same, class Build, class Replaced>
  Vyr::Ptr<T> ownedIs(Vyr::Ptr<T>& slot, AttrId id, void (NotifieeConst::*callback)(), Same same, Build build,
                      Replaced replaced);
  template <class T>
  Vyr::Ptr<T> ownedDel(Vyr::Ptr<T>& slot, AttrId id, void (NotifieeConst::*callback)());

  // Builds the VRF root anew around the request map the root holds now, when
  // it holds another one.
  void vrfRootSmRequestMapIs();
  // Rebinds the watchers of the readiness status to the new directory, then
  // evaluates the default VRF.
  void handleRibReadyVrfStatusDir();
  // Rebinds the entry watcher to the directory's entry "default".
  void ribReadyVrfStatusIs();
  // The entry "default" exists and reports graceful-restart readiness.
  bool defaultVrfReady() const;

  Vyr::Ptr<const Routing::Bgp::Config> config_;
  Vyr::Ptr<const Ip::Status> ipStatus_;
  Vyr::Ptr<const Ip6::Status> ip6Status_;
  Vyr::Ptr<const Routing::Config> routingConfig_;
  Vyr::Ptr<const Routing6::Config> routing6Config_;
  Vyr::Ptr<const Routing::RoutingInfo> routingStatus_;
  Vyr::Ptr<const Routing6::RoutingInfo> routing6Status_;
  Vyr::Ptr<const Routing::Hardware::Status> routingHwStatus_;
  Vyr::Ptr<RibReady::VrfConfigDir> ribReadyVrfConfigDir_;
  Vyr::Ptr<Vyr::Dir> ribReadyVrfStatusDir_;
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig_;
  Vyr::Ptr<Acl::Config> aclConfig_;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig_;
  Vyr::Ptr<Acl::Status> aclStatus_;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir_;
  Vyr::Ptr<const Routing::AsnConfig> asnConfig_;
  Vyr::Ptr<BgpConfigSm> bgpConfigSm_;
  Vyr::Ptr<VrfRootSm> vrfRootSm_;
  Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir_;
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile_;
  Vyr::Ptr<const BgpMaintenance::VrfBgpNeighborToGroupDir> vrfNeighborToGroupDir_;
  Vyr::Ptr<const Routing::Bgp::ClearRequestDir> clearRequestDir_;
  Vyr::Ptr<Routing::Bgp::ClearResponseDir> clearResponseDir_;
  Vyr::Ptr<BgpClearSm> bgpClearSm_;
  Vyr::Ptr<RequestMap> requestMap_;
  Vyr::Ptr<MaintenanceSm> maintenanceSm_;

  Vyr::Ptr<VyrRibReadyVrfStatusDir> ribReadyVrfStatusDirReactor_;
  Vyr::Ptr<VyrRibReadyVrfStatus> ribReadyVrfStatusReactor_;
};

// The root through which lower state machines and the clear callback reach it.
extern Vyr::Ptr<Root> bgpRoot;

Vyr::Ptr<Root> rootFactory(Vyr::Name name);

}  // namespace Corvex
