// The plug-in's root entity: the host makes it through the framework's generic
// constructor (Corvex::rootFactory) and hands it the state-database inputs one
// by one. Each setter keeps the framework's rule: the value it already holds
// does nothing; otherwise it stores, runs the root's evaluation for that input,
// then tells the observers.
#pragma once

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
#include "vyr/dir.h"
#include "vyr/entity.h"

namespace Corvex {

// The root's inputs in declaration order: attribute, its capitalised form
// (for callback names), held type, evaluation its
// setter runs (ConfigSm: the default VRF's instance, ClearSm: its clear relay,
// None: nothing).
#define CORVEX_ROOT_INPUTS(X)                                                                           \
  X(config, Config, const Routing::Bgp::Config, ConfigSm)                                               \
  X(ipStatus, IpStatus, const Ip::Status, ConfigSm)                                                     \
  X(ip6Status, Ip6Status, const Ip6::Status, ConfigSm)                                                  \
  X(routingConfig, RoutingConfig, const Routing::Config, ConfigSm)                                      \
  X(routing6Config, Routing6Config, const Routing6::Config, ConfigSm)                                   \
  X(routingStatus, RoutingStatus, const Routing::RoutingInfo, ConfigSm)                                 \
  X(routing6Status, Routing6Status, const Routing6::RoutingInfo, ConfigSm)                              \
  X(routingHwStatus, RoutingHwStatus, const Routing::Hardware::Status, ConfigSm)                        \
  X(ribReadyVrfConfigDir, RibReadyVrfConfigDir, RibReady::VrfConfigDir, ConfigSm)                       \
  X(ribReadyVrfStatusDir, RibReadyVrfStatusDir, Vyr::Dir, ConfigSm)                                     \
  X(bgpExportConfig, BgpExportConfig, Routing::Bgp::BgpExportConfig, ConfigSm)                          \
  X(aclConfig, AclConfig, Acl::Config, ConfigSm)                                                        \
  X(aclHwConfig, AclHwConfig, Acl::HwConfig, ConfigSm)                                                  \
  X(aclStatus, AclStatus, Acl::Status, ConfigSm)                                                        \
  X(aclStatusDpDir, AclStatusDpDir, Vyr::Dir, ConfigSm)                                                 \
  X(asnConfig, AsnConfig, const Routing::AsnConfig, ConfigSm)                                           \
  X(bgpProfileDir, BgpProfileDir, const BgpMaintenanceProfile::ConfigDir, ConfigSm)                     \
  X(defaultBgpProfile, DefaultBgpProfile, const Maintenance::Profile::DefaultProfile, ConfigSm)         \
  X(vrfNeighborToGroupDir, VrfNeighborToGroupDir, const BgpMaintenance::VrfBgpNeighborToGroupDir, None) \
  X(clearRequestDir, ClearRequestDir, const Routing::Bgp::ClearRequestDir, ClearSm)                     \
  X(clearResponseDir, ClearResponseDir, Routing::Bgp::ClearResponseDir, ClearSm)

class Root : public Vyr::Entity {
 public:
  enum AttrId : Vyr::AttributeId {
#define CORVEX_ROOT_ATTR_ID(name, Name, type, eval) attr##Name,
    CORVEX_ROOT_INPUTS(CORVEX_ROOT_ATTR_ID)
#undef CORVEX_ROOT_ATTR_ID
  };

  class NotifieeConst : public Vyr::NotifieeBase {
   public:
    Vyr::Ptr<const Root> notifier() const;
    virtual void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier);
#define CORVEX_ROOT_CALLBACK(name, Name, type, eval) \
  virtual void on##Name() {}
    CORVEX_ROOT_INPUTS(CORVEX_ROOT_CALLBACK)
#undef CORVEX_ROOT_CALLBACK
  };

  explicit Root(const Vyr::Name& name);
  ~Root() override;

#define CORVEX_ROOT_ACCESSORS(name, Name, type, eval)             \
  const Vyr::Ptr<type>& name() const noexcept { return name##_; } \
  void name##Is(const Vyr::Ptr<type>& value);
  CORVEX_ROOT_INPUTS(CORVEX_ROOT_ACCESSORS)
#undef CORVEX_ROOT_ACCESSORS

  // The default VRF's instance and its clear relay; filled in as those
  // subsystems land.
  void handleConfigSmCtorArg();
  void handleClearSmCtorArg();

  const Vyr::TypeInfo* typeInfo() const override;
  static const Vyr::TypeInfo& typeInfoStatic();

 private:
  template <class T>
  void inputIs(Vyr::Ptr<T>& slot, const Vyr::Ptr<T>& value, AttrId id, void (Root::*evaluation)(),
               void (NotifieeConst::*callback)());

#define CORVEX_ROOT_MEMBER(name, Name, type, eval) Vyr::Ptr<type> name##_;
  CORVEX_ROOT_INPUTS(CORVEX_ROOT_MEMBER)
#undef CORVEX_ROOT_MEMBER
};

// The root through which lower state machines and the clear callback reach it.
extern Vyr::Ptr<Root> bgpRoot;

Vyr::Ptr<Root> rootFactory(Vyr::Name name);

}  // namespace Corvex
