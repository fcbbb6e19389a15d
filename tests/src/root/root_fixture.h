// A root with one entity per input, made from the root's own reflection, the
// default VRF ready for BGP (readiness configuration and status, IPv4 and
// IPv6 routing configured and running), and an observer that records the
// root's callbacks by attribute name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rib/daemon.h"
#include "rib/transcript.h"
#include "root/root.h"
#include "vyr/reflect.h"
#include "vyr/trace.h"

namespace CorvexTest {

// Each override appends one name, so `calls` keeps the callbacks in the order the root made them
// and shows a repeated one twice. Tests compare the whole vector, which makes both the order and
// an extra callback a failure. A callback added to the root needs an override here before a test
// can see it.
class RootObserver : public Corvex::Root::NotifieeConst {
 public:
  void onConfig() override { calls.push_back("config"); }
  void onIpStatus() override { calls.push_back("ipStatus"); }
  void onIp6Status() override { calls.push_back("ip6Status"); }
  void onRoutingConfig() override { calls.push_back("routingConfig"); }
  void onRouting6Config() override { calls.push_back("routing6Config"); }
  void onRoutingStatus() override { calls.push_back("routingStatus"); }
  void onRouting6Status() override { calls.push_back("routing6Status"); }
  void onRoutingHwStatus() override { calls.push_back("routingHwStatus"); }
  void onRibReadyVrfConfigDir() override { calls.push_back("ribReadyVrfConfigDir"); }
  void onRibReadyVrfStatusDir() override { calls.push_back("ribReadyVrfStatusDir"); }
  void onBgpExportConfig() override { calls.push_back("bgpExportConfig"); }
  void onAclConfig() override { calls.push_back("aclConfig"); }
  void onAclHwConfig() override { calls.push_back("aclHwConfig"); }
  void onAclStatus() override { calls.push_back("aclStatus"); }
  void onAclStatusDpDir() override { calls.push_back("aclStatusDpDir"); }
  void onAsnConfig() override { calls.push_back("asnConfig"); }
  void onBgpConfigSm() override { calls.push_back("bgpConfigSm"); }
  void onVrfRootSm() override { calls.push_back("vrfRootSm"); }
  void onBgpProfileDir() override { calls.push_back("bgpProfileDir"); }
  void onDefaultBgpProfile() override { calls.push_back("defaultBgpProfile"); }
  void onVrfNeighborToGroupDir() override { calls.push_back("vrfNeighborToGroupDir"); }
  void onClearRequestDir() override { calls.push_back("clearRequestDir"); }
  void onClearResponseDir() override { calls.push_back("clearResponseDir"); }
  void onBgpClearSm() override { calls.push_back("bgpClearSm"); }
  void onRequestMap() override { calls.push_back("requestMap"); }
  void onMaintenanceSm() override { calls.push_back("maintenanceSm"); }
  std::vector<std::string> calls;
};

class RootFixture : public ::testing::Test {
 protected:
  // The daemon and its transcript are process-wide, so they are reset first, before anything of
  // this test can write to them. The root is made last and holds none of the inputs yet: a test
  // hands them over with wire().
  void SetUp() override {
    Rib::daemonReset();
    Rib::transcript().clear();
    for (const Vyr::AttrInfo& a : Corvex::Root::typeInfoStatic().attrs) {
      // Attributes of other kinds hold no entity, so there is nothing to create for them.
      if (a.kind != Vyr::AttrKind::Ref) continue;
      // The type comes from the reflection by name, so an input added to the root gets its entity
      // without a change here. If the registry yields none, the assertion ends SetUp and the test
      // body does not run.
      Vyr::Ptr<Vyr::Entity> e = Vyr::typeRegistry().create(a.valueType, a.name);
      ASSERT_TRUE(e) << a.name << ": " << a.valueType;
      inputs[a.name] = e;
    }
    readinessDir()->routeConfig("default", static_cast<RibReady::RouteType>(7));
    auto status = Vyr::make<RibReady::VrfStatus>("default");
    // The flag is set before the status enters the directory, so the entry is ready from the
    // moment it can be found there.
    status->grestartInitIs(true);
    statusDir()->entityPtrIs("default", status);
    input<Routing::Config>("routingConfig")->routingIs(true);
    input<Routing6::Config>("routing6Config")->routingIs(true);
    input<Routing::RoutingInfo>("routingStatus")->routingIs(true);
    input<Routing6::RoutingInfo>("routing6Status")->routingIs(true);
    root = Corvex::rootFactory("bgp");
  }

  // The observer goes first, so nothing is recorded while the rest comes down. Trace sink and
  // levels are global and would otherwise carry over into the next test. `Corvex::bgpRoot`
  // outlives the fixture as well, so it is cleared along with the fixture's own pointer. The
  // entities in `inputs` are released later, with the fixture object.
  void TearDown() override {
    observer = nullptr;
    Vyr::traceSinkIs(nullptr);
    Vyr::traceLevelIs("*", -1);
    Corvex::bgpRoot = nullptr;
    root = nullptr;
  }

  // Sets the input to its entity (or withdraws it) through the reflection the
  // host uses.
  void wire(const std::string& name, bool on = true) {
    // An unknown name fails here. The assertion returns from this helper alone, so the calling
    // test runs on.
    const Vyr::AttrInfo* a = Corvex::Root::typeInfoStatic().attr(name);
    ASSERT_TRUE(a && a->setRef) << name;
    a->setRef(*root, on ? inputs.at(name) : nullptr);
  }
  void unwire(const std::string& name) { wire(name, false); }
  // Inputs are set in the order the reflection lists them, one callback-raising step at a time,
  // and not in the order of `skipped`.
  void wireAllBut(const std::vector<std::string>& skipped) {
    for (const Vyr::AttrInfo& a : Corvex::Root::typeInfoStatic().attrs)
      if (a.kind == Vyr::AttrKind::Ref && std::find(skipped.begin(), skipped.end(), a.name) == skipped.end())
        wire(a.name);
  }

  // Changes made before this call are not in the record. A second call starts again with an empty
  // one, since calls() reads the newest observer.
  void observe() {
    observer = Vyr::make<RootObserver>();
    observer->notifierIs(root);
  }
  std::vector<std::string> calls() const { return observer ? observer->calls : std::vector<std::string>(); }

  // `T` has to be the entity's type or a base of it, as Vyr::Dir is for the readiness status
  // directory. A name that is no input makes at() throw std::out_of_range.
  template <class T>
  Vyr::Ptr<T> input(const std::string& name) {
    return Vyr::ptr_cast<T>(inputs.at(name));
  }
  Vyr::Ptr<RibReady::VrfConfigDir> readinessDir() {
    return input<RibReady::VrfConfigDir>("ribReadyVrfConfigDir");
  }
  Vyr::Ptr<Vyr::Dir> statusDir() { return input<Vyr::Dir>("ribReadyVrfStatusDir"); }
  // Name and route type are those SetUp used, so this is the default VRF's record; change the two
  // places together.
  Vyr::Ptr<RibReady::RouteConfig> readinessRecord() {
    return readinessDir()->routeConfig("default", static_cast<RibReady::RouteType>(7));
  }

  // Calls `seen` with every trace line of the plug-in's facility up to `level`.
  void traceTo(int level, std::function<void(const Vyr::TraceRecord&)> seen) {
    // The sink is in place before the level goes up, so it receives the first line the new level
    // lets through. It stays until TearDown, so whatever `seen` captures has to last as long as
    // lines can be traced.
    Vyr::traceSinkIs(std::move(seen));
    Vyr::traceLevelIs("Rib::Bgp", level);
  }

  // Keyed by the root's attribute name. The map keeps an entity alive after unwire(), so the same
  // one can be wired again.
  std::map<std::string, Vyr::Ptr<Vyr::Entity>> inputs;
  Vyr::Ptr<Corvex::Root> root;
  Vyr::Ptr<RootObserver> observer;
};

}  // namespace CorvexTest
