// The BGP instance's constructor inputs. The instance's factory and its
// owners (the root for the default VRF, the VRF root for the others) take
// their parameter lists and comparisons from this table; it stands apart
// from the instance's header so that the owners need not include it.
#pragma once

#include "core/input_lists.h"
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

// One row per constructor input, in constructor order, with its parameter
// type; an owner keeps an instance while every input is the one it holds:
//   NAME(input, parameter type): compared by value;
//   ENTITY(input, parameter type): compared by identity.
#define CORVEX_BGP_CONFIG_SM_INPUTS(NAME, ENTITY)                                        \
  NAME(vrfName, const L3::VrfName&)                                                      \
  ENTITY(ipStatus, const Vyr::Ptr<const Ip::Status>&)                                    \
  ENTITY(ip6Status, const Vyr::Ptr<const Ip6::Status>&)                                  \
  ENTITY(defaultVrfConfig, const Vyr::Ptr<const Routing::Bgp::Config>&)                  \
  ENTITY(config, const Vyr::Ptr<const Routing::Bgp::Config>&)                            \
  ENTITY(routingStatus, const Vyr::Ptr<const Routing::RoutingInfo>&)                     \
  ENTITY(routing6Status, const Vyr::Ptr<const Routing6::RoutingInfo>&)                   \
  ENTITY(routingHwStatus, const Vyr::Ptr<const Routing::Hardware::Status>&)              \
  ENTITY(allVrfStatusLocal, const Vyr::Ptr<const Ip::AllVrfStatusLocal>&)                \
  ENTITY(allVrfNuvStatusLocal, const Vyr::Ptr<const Ip::AllVrfNuvRelayStatusLocal>&)     \
  ENTITY(bgpRibReadyConfig, const Vyr::Ptr<RibReady::RouteConfig>&)                      \
  ENTITY(routingConfig, const Vyr::Ptr<const Routing::Config>&)                          \
  ENTITY(routing6Config, const Vyr::Ptr<const Routing6::Config>&)                        \
  ENTITY(bgpProfileDir, const Vyr::Ptr<const BgpMaintenanceProfile::ConfigDir>&)         \
  ENTITY(defaultBgpProfile, const Vyr::Ptr<const Maintenance::Profile::DefaultProfile>&) \
  ENTITY(bgpExportConfig, const Vyr::Ptr<Routing::Bgp::BgpExportConfig>&)                \
  ENTITY(aclConfig, const Vyr::Ptr<Acl::Config>&)                                        \
  ENTITY(aclHwConfig, const Vyr::Ptr<Acl::HwConfig>&)                                    \
  ENTITY(aclStatus, const Vyr::Ptr<Acl::Status>&)                                        \
  ENTITY(aclStatusDpDir, const Vyr::Ptr<Vyr::Dir>&)                                      \
  ENTITY(asnConfig, const Vyr::Ptr<const Routing::AsnConfig>&)

#define CORVEX_BGP_CONFIG_SM_PARAM(name, type) , type name
// Every input as a parameter, and as the arguments that forward them.
#define CORVEX_BGP_CONFIG_SM_PARAMS \
  CORVEX_INPUT_LIST(CORVEX_BGP_CONFIG_SM_INPUTS(CORVEX_BGP_CONFIG_SM_PARAM, CORVEX_BGP_CONFIG_SM_PARAM))
#define CORVEX_BGP_CONFIG_SM_ARGS \
  CORVEX_INPUT_LIST(CORVEX_BGP_CONFIG_SM_INPUTS(CORVEX_INPUT_ARG, CORVEX_INPUT_ARG))
// The entities alone, for an owner that takes the name as its own key.
#define CORVEX_BGP_CONFIG_SM_ENTITY_PARAMS \
  CORVEX_INPUT_LIST(CORVEX_BGP_CONFIG_SM_INPUTS(CORVEX_INPUT_SKIP, CORVEX_BGP_CONFIG_SM_PARAM))
