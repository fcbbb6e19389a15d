// The root's attributes for the host, in declaration order. Inputs are
// references the host sets to its mounts. Of the owned attributes, the host
// builds the VRF root, the request map and the maintenance state machine:
// their argNames are the constructor inputs, each a mount name, a root
// attribute (the VRF root's request map) or "=TEXT" for a literal name. The
// default VRF's instance and clear relay are the root's own: listed, but the
// host can neither set nor reach them.
#include <string>
#include <vector>

#include "root/root.h"
#include "root/vrf_root_sm.h"
#include "vyr/exception.h"
#include "vyr/reflect.h"

namespace Corvex {

namespace {

// An input attribute for the host: the entity must be of the input's type.
template <class T>
Vyr::AttrInfo inputAttr(const char* name, const char* typeName, const Vyr::Ptr<T>& (Root::*get)() const,
                        void (Root::*set)(const Vyr::Ptr<T>&)) {
  // The descriptor reaches the root only through the two member pointers it captures, so one
  // template serves every input. T carries the constness: it decides the cast in the setter and
  // the readOnly flag, while typeName supplies only text for valueType and error messages. Nothing
  // compares the two, so a caller must spell the same type in both.
  Vyr::AttrInfo a;
  a.name = name;
  a.kind = Vyr::AttrKind::Ref;
  // The qualified type; a read-only input says so through readOnly.
  const std::string type = typeName;
  // Six is the length of "const " with its space: "const Ip::Status" becomes "Ip::Status", and
  // "Acl::Config" passes unchanged.
  a.valueType = type.starts_with("const ") ? type.substr(6) : type;
  // Read-only here describes the entity referred to, not the attribute: setRef is still installed
  // below, so the host can replace the reference itself.
  a.readOnly = std::is_const_v<T>;
  // The generic pointer type has no const form here, so constness is cast away to return the
  // entity. The readOnly flag is then the only sign that it must not be changed through this
  // reference. The downcast to Root is unchecked, so the descriptor may be used only with a Root.
  a.getRef = [get](const Vyr::Entity& e) {
    return Vyr::Ptr<Vyr::Entity>(
        const_cast<std::remove_const_t<T>*>((static_cast<const Root&>(e).*get)().ptr()));
  };
  // The lambda outlives this call, so valueType is captured as its own string. The name is
  // captured as a bare pointer and must stay valid as long as the descriptor does, which string
  // literals satisfy.
  a.setRef = [set, name, valueType = a.valueType](Vyr::Entity& e, Vyr::Ptr<Vyr::Entity> v) {
    // The cast gives null both for a null input and for an entity of the wrong type, so the next
    // test has to look at v as well.
    Vyr::Ptr<T> typed = Vyr::ptr_cast<T>(v);
    // Only a non-null entity that failed the cast is refused, and the throw comes before the
    // root's setter runs, so the old reference stays. A null v goes through and sets the input to
    // null.
    if (v && !typed)
      throw Vyr::RangeException(std::string(name) + " takes a " + valueType + ", not a " + v->fwkType());
    (static_cast<Root&>(e).*set)(typed);
  };
  return a;
}

// Gives the bare listing of an owned attribute: read-only, with no getter, setter or delete hook.
// Attributes the host may build start from this, then clear readOnly and install their own hooks;
// those the root builds itself are left as returned.
Vyr::AttrInfo ownedAttr(const char* name, const char* typeName) {
  Vyr::AttrInfo a;
  a.name = name;
  a.kind = Vyr::AttrKind::Owned;
  a.valueType = typeName;
  a.readOnly = true;
  return a;
}

// Must run before any argument is read, because the setters index the vector without a bounds
// check. The count has to match exactly: 15 arguments for the maintenance machine give
// "maintenanceSm takes 16 inputs, not 15".
void checkArgCount(const char* attr, const std::vector<Vyr::OwnedArg>& args, std::size_t count) {
  if (args.size() != count)
    throw Vyr::RangeException(std::string(attr) + " takes " + std::to_string(count) + " inputs, not " +
                              std::to_string(args.size()));
}

// Input `index` of an owned attribute's setter, which must be an entity of
// type T or null.
template <class T>
Vyr::Ptr<T> entityArg(const char* attr, const char* input, std::string typeName,
                      const std::vector<Vyr::OwnedArg>& args, std::size_t index) {
  // typeName is taken by value so that it can be trimmed here. It serves only the error texts,
  // which then show the wanted type in the same unqualified form as the valueType of an input
  // attribute.
  if (typeName.starts_with("const ")) typeName.erase(0, 6);
  // An argument holds either an entity reference or a name string. get_if returns null for the
  // string case, which is reported separately because there is no entity whose type could be
  // named.
  const auto* entity = std::get_if<Vyr::Ptr<Vyr::Entity>>(&args[index]);
  if (!entity)
    throw Vyr::RangeException(std::string(attr) + " input " + input + " takes a " + typeName +
                              ", not a name");
  // When T is const, this is also where the caller's mutable entity becomes a read-only view.
  Vyr::Ptr<T> typed = Vyr::ptr_cast<T>(*entity);
  // A null entity is not an error at this point: it is returned as a null pointer of type T and
  // reaches the constructor inputs that way.
  if (*entity && !typed)
    throw Vyr::RangeException(std::string(attr) + " input " + input + " takes a " + typeName + ", not a " +
                              (*entity)->fwkType());
  return typed;
}

// Unlike the two state machines, the request map is an entity, so it gets a getter and its setter
// returns the new object. Its result can then serve as the requestMap input of the VRF root.
Vyr::AttrInfo ownedRequestMap() {
  Vyr::AttrInfo a = ownedAttr("requestMap", "Corvex::RequestMap");
  a.readOnly = false;
  // The leading "=" marks literal text, so the single argument arrives as a name and not as an
  // entity looked up under that name. The setter below depends on this and refuses an entity.
  a.argNames = {"=requestMap"};
  a.getRef = [](const Vyr::Entity& e) {
    return Vyr::Ptr<Vyr::Entity>(static_cast<const Root&>(e).requestMap());
  };
  a.setOwned = [](Vyr::Entity& e, const std::vector<Vyr::OwnedArg>& args) {
    checkArgCount("requestMap", args, 1);
    // Reading args[0] relies on the count check just above; an empty vector has already thrown.
    const auto* name = std::get_if<std::string>(&args[0]);
    if (!name) throw Vyr::RangeException("requestMap input name takes a name, not an entity");
    return Vyr::Ptr<Vyr::Entity>(static_cast<Root&>(e).requestMapIs(*name));
  };
  // Deletion goes through the root, which owns the map, and not through the reference handed out
  // by the getter.
  a.delOwned = [](Vyr::Entity& e) { static_cast<Root&>(e).requestMapDel(); };
  return a;
}

// The VRF root's inputs, in constructor order, as the host passes them: a
// mount of each name, and the root's own request map.
Vyr::AttrInfo ownedVrfRootSm() {
  Vyr::AttrInfo a = ownedAttr("vrfRootSm", "Corvex::VrfRootSm");
  a.readOnly = false;
  // The order is a contract with the setter below, which reads the arguments by position and never
  // looks at these names. To add, remove or move an input, change this list and the matching
  // entityArg statement together.
  a.argNames = {
      "bgpVrfConfigDir",
      "allVrfStatusLocal",
      "routingVrfStatusDir",
      "routing6VrfStatusDir",
      "ipStatus",
      "ip6Status",
      "defaultVrfConfig",
      "routingHwStatus",
      "allVrfNuvStatusLocal",
      "vrfClearReqDir",
      "vrfClearRespDir",
      "requestMap",
      "ribReadyVrfConfigDir",
      "ribReadyVrfStatusDir",
      "routingVrfConfigDir",
      "routing6VrfConfigDir",
      "bgpProfileDir",
      "defaultBgpProfile",
      "bgpExportConfig",
      "aclConfig",
      "aclHwConfig",
      "aclStatus",
      "aclStatusDpDir",
      "asnConfig",
  };
  // Taken from the list and copied into the lambda, so the check follows any change to argNames.
  // It does not follow the reads: a name added without a read is silently ignored, and a read
  // added without a name would index past the end.
  const std::size_t count = a.argNames.size();
  // The VRF root is no entity: nothing for the host to return or show.
  a.setOwned = [count](Vyr::Entity& e, const std::vector<Vyr::OwnedArg>& args) {
    checkArgCount("vrfRootSm", args, count);
    // All inputs are collected here before the root is touched. If any argument is refused, the
    // exception leaves this local behind and the root keeps whatever VRF root it had.
    VrfRootSm::Inputs in;
    std::size_t i = 0;
    // Each read is a statement of its own, so the increments of i happen in a fixed order: this
    // one takes index 0, and asnConfig, the last, takes index 23. Moving a statement changes which
    // argument it receives.
    in.bgpVrfConfigDir = entityArg<Routing::Bgp::VrfConfigDir>("vrfRootSm", "bgpVrfConfigDir",
                                                               "Routing::Bgp::VrfConfigDir", args, i++);
    in.allVrfStatusLocal = entityArg<Ip::AllVrfStatusLocal>("vrfRootSm", "allVrfStatusLocal",
                                                            "Ip::AllVrfStatusLocal", args, i++);
    // This and the next read both accept a plain Vyr::Dir, at indexes 2 and 3. The type check
    // cannot tell them apart, so swapping them would give no error; only the order keeps them
    // right. The same holds for ribReadyVrfStatusDir and aclStatusDpDir.
    in.routingVrfStatusDir = entityArg<Vyr::Dir>("vrfRootSm", "routingVrfStatusDir", "Vyr::Dir", args, i++);
    in.routing6VrfStatusDir = entityArg<Vyr::Dir>("vrfRootSm", "routing6VrfStatusDir", "Vyr::Dir", args, i++);
    in.ipStatus = entityArg<const Ip::Status>("vrfRootSm", "ipStatus", "const Ip::Status", args, i++);
    in.ip6Status = entityArg<const Ip6::Status>("vrfRootSm", "ip6Status", "const Ip6::Status", args, i++);
    in.defaultVrfConfig = entityArg<const Routing::Bgp::Config>("vrfRootSm", "defaultVrfConfig",
                                                                "const Routing::Bgp::Config", args, i++);
    in.routingHwStatus = entityArg<const Routing::Hardware::Status>(
        "vrfRootSm", "routingHwStatus", "const Routing::Hardware::Status", args, i++);
    in.allVrfNuvStatusLocal = entityArg<const Ip::AllVrfNuvRelayStatusLocal>(
        "vrfRootSm", "allVrfNuvStatusLocal", "const Ip::AllVrfNuvRelayStatusLocal", args, i++);
    // Requests are taken as const and the responses below as mutable, so the VRF root can write
    // only to the response side through these inputs.
    in.vrfClearReqDir = entityArg<const Routing::Bgp::VrfClearRequestDir>(
        "vrfRootSm", "vrfClearReqDir", "const Routing::Bgp::VrfClearRequestDir", args, i++);
    in.vrfClearRespDir = entityArg<Routing::Bgp::VrfClearResponseDir>(
        "vrfRootSm", "vrfClearRespDir", "Routing::Bgp::VrfClearResponseDir", args, i++);
    // Index 11 is the one argument that comes from another attribute of the root and not from a
    // mount. The map has to be built before the VRF root, or there is no entity to pass here.
    in.requestMap = entityArg<Corvex::RequestMap>("vrfRootSm", "requestMap", "Corvex::RequestMap", args, i++);
    in.ribReadyVrfConfigDir = entityArg<RibReady::VrfConfigDir>("vrfRootSm", "ribReadyVrfConfigDir",
                                                                "RibReady::VrfConfigDir", args, i++);
    in.ribReadyVrfStatusDir = entityArg<Vyr::Dir>("vrfRootSm", "ribReadyVrfStatusDir", "Vyr::Dir", args, i++);
    in.routingVrfConfigDir = entityArg<const Routing::VrfConfigDir>("vrfRootSm", "routingVrfConfigDir",
                                                                    "const Routing::VrfConfigDir", args, i++);
    in.routing6VrfConfigDir = entityArg<const Routing6::VrfConfigDir>(
        "vrfRootSm", "routing6VrfConfigDir", "const Routing6::VrfConfigDir", args, i++);
    in.bgpProfileDir = entityArg<const BgpMaintenanceProfile::ConfigDir>(
        "vrfRootSm", "bgpProfileDir", "const BgpMaintenanceProfile::ConfigDir", args, i++);
    in.defaultBgpProfile = entityArg<const Maintenance::Profile::DefaultProfile>(
        "vrfRootSm", "defaultBgpProfile", "const Maintenance::Profile::DefaultProfile", args, i++);
    // The export config and the ACL inputs that follow are non-const, so they reach the VRF root
    // writable, unlike the profile inputs before them.
    in.bgpExportConfig = entityArg<Routing::Bgp::BgpExportConfig>("vrfRootSm", "bgpExportConfig",
                                                                  "Routing::Bgp::BgpExportConfig", args, i++);
    in.aclConfig = entityArg<Acl::Config>("vrfRootSm", "aclConfig", "Acl::Config", args, i++);
    in.aclHwConfig = entityArg<Acl::HwConfig>("vrfRootSm", "aclHwConfig", "Acl::HwConfig", args, i++);
    in.aclStatus = entityArg<Acl::Status>("vrfRootSm", "aclStatus", "Acl::Status", args, i++);
    in.aclStatusDpDir = entityArg<Vyr::Dir>("vrfRootSm", "aclStatusDpDir", "Vyr::Dir", args, i++);
    in.asnConfig =
        entityArg<const Routing::AsnConfig>("vrfRootSm", "asnConfig", "const Routing::AsnConfig", args, i++);
    // Reached only when all 24 arguments have passed their type checks.
    static_cast<Root&>(e).vrfRootSmIs(in);
    // A null result does not signal failure, since every refusal above is an exception.
    return Vyr::Ptr<Vyr::Entity>();
  };
  a.delOwned = [](Vyr::Entity& e) { static_cast<Root&>(e).vrfRootSmDel(); };
  return a;
}

// The machine's inputs, in constructor order, as the host passes them.
Vyr::AttrInfo ownedMaintenanceSm() {
  Vyr::AttrInfo a = ownedAttr("maintenanceSm", "Corvex::MaintenanceSm");
  a.readOnly = false;
  // The same contract as for the VRF root: these 16 names and the reads in the setter must stay in
  // step, position by position. Several names, such as bgpProfileDir, also appear in the VRF
  // root's list, but at other positions.
  a.argNames = {
      "ipStatus",
      "ip6Status",
      "intfToGroupDir",
      "vrfNeighborToGroupDir",
      "groupToUnitDir",
      "unitStatusDir",
      "intfGroupDir",
      "bgpGroupDir",
      "bgpProfileDir",
      "defaultBgpProfile",
      "maintEnterStatus",
      "maintExitStatus",
      "maintEnterProgressDir",
      "maintExitProgressDir",
      "maintEnterAgentConfig",
      "maintExitAgentConfig",
  };
  // Captured by value, because a is a local that the lambda outlives.
  const std::size_t count = a.argNames.size();
  // The machine is no entity: nothing for the host to return or show.
  a.setOwned = [count](Vyr::Entity& e, const std::vector<Vyr::OwnedArg>& args) {
    checkArgCount("maintenanceSm", args, count);
    // Filled completely before the root is called, so a refused argument leaves the existing
    // machine as it was.
    MaintenanceSm::Inputs in;
    std::size_t i = 0;
    in.ipStatus = entityArg<const Ip::Status>("maintenanceSm", "ipStatus", "const Ip::Status", args, i++);
    in.ip6Status = entityArg<const Ip6::Status>("maintenanceSm", "ip6Status", "const Ip6::Status", args, i++);
    in.intfToGroupDir = entityArg<const IntfMaintenance::IntfToGroupDir>(
        "maintenanceSm", "intfToGroupDir", "const IntfMaintenance::IntfToGroupDir", args, i++);
    in.vrfNeighborToGroupDir = entityArg<const BgpMaintenance::VrfBgpNeighborToGroupDir>(
        "maintenanceSm", "vrfNeighborToGroupDir", "const BgpMaintenance::VrfBgpNeighborToGroupDir", args,
        i++);
    in.groupToUnitDir = entityArg<const Maintenance::GroupToUnitDir>(
        "maintenanceSm", "groupToUnitDir", "const Maintenance::GroupToUnitDir", args, i++);
    in.unitStatusDir = entityArg<const Maintenance::Unit::StatusDir>(
        "maintenanceSm", "unitStatusDir", "const Maintenance::Unit::StatusDir", args, i++);
    in.intfGroupDir = entityArg<const IntfGroup::StatusDir>("maintenanceSm", "intfGroupDir",
                                                            "const IntfGroup::StatusDir", args, i++);
    in.bgpGroupDir = entityArg<const BgpGroup::StatusDir>("maintenanceSm", "bgpGroupDir",
                                                          "const BgpGroup::StatusDir", args, i++);
    in.bgpProfileDir = entityArg<const BgpMaintenanceProfile::ConfigDir>(
        "maintenanceSm", "bgpProfileDir", "const BgpMaintenanceProfile::ConfigDir", args, i++);
    in.defaultBgpProfile = entityArg<const Maintenance::Profile::DefaultProfile>(
        "maintenanceSm", "defaultBgpProfile", "const Maintenance::Profile::DefaultProfile", args, i++);
    // From here the inputs come in enter and exit pairs of one type: indexes 10 and 11 for status,
    // 12 and 13 for progress, 14 and 15 for agent config. The type check passes if the two halves
    // of a pair are exchanged, so enter must come before exit in both lists.
    in.maintEnterStatus =
        entityArg<const Stage::Status>("maintenanceSm", "maintEnterStatus", "const Stage::Status", args, i++);
    in.maintExitStatus =
        entityArg<const Stage::Status>("maintenanceSm", "maintExitStatus", "const Stage::Status", args, i++);
    in.maintEnterProgressDir = entityArg<const Stage::ProgressDir>("maintenanceSm", "maintEnterProgressDir",
                                                                   "const Stage::ProgressDir", args, i++);
    in.maintExitProgressDir = entityArg<const Stage::ProgressDir>("maintenanceSm", "maintExitProgressDir",
                                                                  "const Stage::ProgressDir", args, i++);
    // The agent configs are the only inputs of this machine taken as non-const, so they are what
    // it can write to through its inputs.
    in.maintEnterAgentConfig = entityArg<Stage::AgentConfig>("maintenanceSm", "maintEnterAgentConfig",
                                                             "Stage::AgentConfig", args, i++);
    in.maintExitAgentConfig = entityArg<Stage::AgentConfig>("maintenanceSm", "maintExitAgentConfig",
                                                            "Stage::AgentConfig", args, i++);
    // Builds the machine through the root, which keeps it; nothing is returned that could hold a
    // reference to it.
    static_cast<Root&>(e).maintenanceSmIs(in);
    return Vyr::Ptr<Vyr::Entity>();
  };
  a.delOwned = [](Vyr::Entity& e) { static_cast<Root&>(e).maintenanceSmDel(); };
  return a;
}

// Wraps a Root method with no arguments and no result as something the host can run by name. The
// handler works only on the root's own state, so its inputs must have been set through the other
// attributes first.
Vyr::AttrInfo operationAttr(const char* name, void (Root::*handler)()) {
  Vyr::AttrInfo a;
  a.name = name;
  a.kind = Vyr::AttrKind::Operation;
  a.run = [handler](Vyr::Entity& e) { (static_cast<Root&>(e).*handler)(); };
  return a;
}

// Built by the root itself.
Vyr::AttrInfo ownedBgpConfigSm() { return ownedAttr("bgpConfigSm", "Corvex::BgpConfigSm"); }
Vyr::AttrInfo ownedBgpClearSm() { return ownedAttr("bgpClearSm", "Corvex::BgpClearSm"); }

// Each input appears with its name, its type text and its getter and setter. The compiler ties the
// member pointers to the template type, but the strings are unchecked: a wrong type text would
// compile and mislead the host.
Vyr::TypeInfo makeTypeInfo() {
  Vyr::TypeInfo info;
  info.qualifiedName = "Corvex::Root";
  // The attributes in declaration order: inputs, owned attributes and the
  // registered operations.
  info.attrs.push_back(inputAttr<const Routing::Bgp::Config>("config", "const Routing::Bgp::Config",
                                                             &Root::config, &Root::configIs));
  info.attrs.push_back(
      inputAttr<const Ip::Status>("ipStatus", "const Ip::Status", &Root::ipStatus, &Root::ipStatusIs));
  info.attrs.push_back(
      inputAttr<const Ip6::Status>("ip6Status", "const Ip6::Status", &Root::ip6Status, &Root::ip6StatusIs));
  info.attrs.push_back(inputAttr<const Routing::Config>("routingConfig", "const Routing::Config",
                                                        &Root::routingConfig, &Root::routingConfigIs));
  info.attrs.push_back(inputAttr<const Routing6::Config>("routing6Config", "const Routing6::Config",
                                                         &Root::routing6Config, &Root::routing6ConfigIs));
  info.attrs.push_back(inputAttr<const Routing::RoutingInfo>("routingStatus", "const Routing::RoutingInfo",
                                                             &Root::routingStatus, &Root::routingStatusIs));
  info.attrs.push_back(inputAttr<const Routing6::RoutingInfo>(
      "routing6Status", "const Routing6::RoutingInfo", &Root::routing6Status, &Root::routing6StatusIs));
  info.attrs.push_back(
      inputAttr<const Routing::Hardware::Status>("routingHwStatus", "const Routing::Hardware::Status",
                                                 &Root::routingHwStatus, &Root::routingHwStatusIs));
  info.attrs.push_back(inputAttr<RibReady::VrfConfigDir>("ribReadyVrfConfigDir", "RibReady::VrfConfigDir",
                                                         &Root::ribReadyVrfConfigDir,
                                                         &Root::ribReadyVrfConfigDirIs));
  // As a plain Vyr::Dir, this input accepts a directory without regard to what it holds, so the
  // type check says nothing about its contents.
  info.attrs.push_back(inputAttr<Vyr::Dir>("ribReadyVrfStatusDir", "Vyr::Dir", &Root::ribReadyVrfStatusDir,
                                           &Root::ribReadyVrfStatusDirIs));
  info.attrs.push_back(inputAttr<Routing::Bgp::BgpExportConfig>(
      "bgpExportConfig", "Routing::Bgp::BgpExportConfig", &Root::bgpExportConfig, &Root::bgpExportConfigIs));
  info.attrs.push_back(
      inputAttr<Acl::Config>("aclConfig", "Acl::Config", &Root::aclConfig, &Root::aclConfigIs));
  info.attrs.push_back(
      inputAttr<Acl::HwConfig>("aclHwConfig", "Acl::HwConfig", &Root::aclHwConfig, &Root::aclHwConfigIs));
  info.attrs.push_back(
      inputAttr<Acl::Status>("aclStatus", "Acl::Status", &Root::aclStatus, &Root::aclStatusIs));
  info.attrs.push_back(
      inputAttr<Vyr::Dir>("aclStatusDpDir", "Vyr::Dir", &Root::aclStatusDpDir, &Root::aclStatusDpDirIs));
  info.attrs.push_back(inputAttr<const Routing::AsnConfig>("asnConfig", "const Routing::AsnConfig",
                                                           &Root::asnConfig, &Root::asnConfigIs));
  info.attrs.push_back(ownedBgpConfigSm());
  // The list gives declaration order, not build order: this entry stands before requestMap,
  // although the request map is one of its inputs.
  info.attrs.push_back(ownedVrfRootSm());
  info.attrs.push_back(inputAttr<const BgpMaintenanceProfile::ConfigDir>(
      "bgpProfileDir", "const BgpMaintenanceProfile::ConfigDir", &Root::bgpProfileDir,
      &Root::bgpProfileDirIs));
  info.attrs.push_back(inputAttr<const Maintenance::Profile::DefaultProfile>(
      "defaultBgpProfile", "const Maintenance::Profile::DefaultProfile", &Root::defaultBgpProfile,
      &Root::defaultBgpProfileIs));
  info.attrs.push_back(inputAttr<const BgpMaintenance::VrfBgpNeighborToGroupDir>(
      "vrfNeighborToGroupDir", "const BgpMaintenance::VrfBgpNeighborToGroupDir", &Root::vrfNeighborToGroupDir,
      &Root::vrfNeighborToGroupDirIs));
  // Operations share the list with the data attributes and are told apart by their kind; this one
  // has a run hook and no value to read or set.
  info.attrs.push_back(operationAttr("handleConfigSmCtorArg", &Root::handleConfigSmCtorArg));
  info.attrs.push_back(
      inputAttr<const Routing::Bgp::ClearRequestDir>("clearRequestDir", "const Routing::Bgp::ClearRequestDir",
                                                     &Root::clearRequestDir, &Root::clearRequestDirIs));
  info.attrs.push_back(
      inputAttr<Routing::Bgp::ClearResponseDir>("clearResponseDir", "Routing::Bgp::ClearResponseDir",
                                                &Root::clearResponseDir, &Root::clearResponseDirIs));
  info.attrs.push_back(ownedBgpClearSm());
  info.attrs.push_back(ownedRequestMap());
  info.attrs.push_back(operationAttr("handleClearSmCtorArg", &Root::handleClearSmCtorArg));
  info.attrs.push_back(ownedMaintenanceSm());
  // Lets the host create a root from a name alone. The new root is returned as a generic entity,
  // and its inputs are then set through the attributes above.
  info.create = [](const Vyr::Name& name) { return Vyr::Ptr<Vyr::Entity>(rootFactory(name)); };
  return info;
}

}  // namespace

// The description is built on the first call and shared by all roots. Initialisation of a local
// static runs once even if several threads arrive together, and later calls return the same
// object.
const Vyr::TypeInfo& Root::typeInfoStatic() {
  static const Vyr::TypeInfo info = makeTypeInfo();
  return info;
}

// The address of the shared static stays the same for the whole run, so a caller may keep the
// pointer and must not delete it.
const Vyr::TypeInfo* Root::typeInfo() const { return &typeInfoStatic(); }

}  // namespace Corvex
