// The BGP instance's constructor inputs, in constructor order, apart from
// the instance's header so that its owners (the root for the default VRF,
// the VRF root for the others) need not include it. An owner keeps an
// instance while every input is the one it holds: the name by value, the
// entities by identity.
#pragma once

#include "model/acl.h"
#include "model/bgp_maintenance_profile.h"
#include "model/ip.h"
#include "model/ip6.h"
#include "model/l3.h"
#include "model/maintenance_profile.h"
#include "model/ribready.h"
#include "model/routing.h"
#include "model/routing6.h"
#include "model/routing_bgp.h"
#include "model/routing_hardware.h"
#include "vyr/dir.h"
#include "vyr/ptr.h"

namespace Corvex {

struct BgpConfigSmInputs {
  L3::VrfName vrfName;
  Vyr::Ptr<const Ip::Status> ipStatus;
  Vyr::Ptr<const Ip6::Status> ip6Status;
  Vyr::Ptr<const Routing::Bgp::Config> defaultVrfConfig;
  Vyr::Ptr<const Routing::Bgp::Config> config;
  Vyr::Ptr<const Routing::RoutingInfo> routingStatus;
  Vyr::Ptr<const Routing6::RoutingInfo> routing6Status;
  Vyr::Ptr<const Routing::Hardware::Status> routingHwStatus;
  Vyr::Ptr<const Ip::AllVrfStatusLocal> allVrfStatusLocal;
  Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal> allVrfNuvStatusLocal;
  Vyr::Ptr<RibReady::RouteConfig> bgpRibReadyConfig;
  Vyr::Ptr<const Routing::Config> routingConfig;
  Vyr::Ptr<const Routing6::Config> routing6Config;
  Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir> bgpProfileDir;
  Vyr::Ptr<const Maintenance::Profile::DefaultProfile> defaultBgpProfile;
  Vyr::Ptr<Routing::Bgp::BgpExportConfig> bgpExportConfig;
  Vyr::Ptr<Acl::Config> aclConfig;
  Vyr::Ptr<Acl::HwConfig> aclHwConfig;
  Vyr::Ptr<Acl::Status> aclStatus;
  Vyr::Ptr<Vyr::Dir> aclStatusDpDir;
  Vyr::Ptr<const Routing::AsnConfig> asnConfig;

  bool operator==(const BgpConfigSmInputs&) const = default;
};

}  // namespace Corvex
