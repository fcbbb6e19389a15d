/*
 * Runs scenario texts through Runner against a root type defined here, and compares the exit
 * status, the output, the errors and the calls the root received. The fixture registers
 * Test::Root, boot builds it, and wire and unwire reach it through the attribute functions below.
 * What the root and its observers then do goes into the transcript, which expect blocks take and
 * compare. Status 0 is success, 1 a failed block and 2 a fault. Transcript, trace levels and state
 * views outlive a Runner, so a test that sets a writer, a level or a view takes it away again.
 */
#include "runner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <variant>

#include "case_names.h"
#include "model/routing_bgp.h"
#include "rib/daemon.h"
#include "rib/nuv.h"
#include "rib/transcript.h"
#include "vyr/clock.h"
#include "vyr/dir.h"
#include "vyr/reflect.h"
#include "vyr/state_view.h"
#include "vyr/trace.h"

namespace CorvexHost {
namespace {

using Vyr::AttrInfo;
using Vyr::AttrKind;
using Vyr::Entity;
using Vyr::Ptr;

// Declared ahead because the two need each other: TestRoot::typeInfo() returns this type, and the
// type's create function needs the complete TestRoot.
const Vyr::TypeInfo& testRootType();

// Writes into the transcript which of its callbacks ran: "heard ID CALLBACK",
// with what the configuration holds when it is told.
class Hearing : public Routing::Bgp::Config::NotifieeConst {
 public:
  // The id tells the observers apart in the transcript, since two of them share the class name.
  // notifierIs makes the new object an observer of config.
  Hearing(int id, const Ptr<Entity>& config, std::string name = {}) : id_(id), name_(std::move(name)) {
    notifierIs(config);
  }
  // Without a name of its own the observer goes by the one the base class gives, which is listed
  // as Hearing. A second one of that name is listed as Hearing#2.
  std::string notifieeName() const override { return name_.empty() ? NotifieeConst::notifieeName() : name_; }
  void onHoldTime() override {
    // Reads the value at the moment of the call, so a quiet change followed by notify shows the
    // new one: "onHoldTime 90".
    heard("onHoldTime " + Vyr::ValueTraits<double>::format(notifier()->holdTime()));
  }
  void onNeighborConfig(const Routing::Bgp::PeerConfigKey& key) override {
    // The same callback tells of an entry that came and of one that went. Looking the key up
    // decides which: null means it is gone.
    heard("onNeighborConfig " + key.stringValue() + (notifier()->neighborConfig(key) ? " present" : " gone"));
  }
  // Has no key to report. In these tests it is reached by "notify config neighborConfig whole".
  void onNeighborConfigvyrImmediate() override { heard("onNeighborConfigvyrImmediate"); }

 private:
  void heard(const std::string& what) {
    // Goes through the same transcript as the write lines, so an expect block checks the order of
    // the two together.
    Rib::transcript().lineIs("heard " + std::to_string(id_) + " " + what);
  }
  int id_;
  std::string name_;
};

// Traces the way the plug-in does when ipStatus is wired: a record with a
// prefix before its message, one without, one of another facility.
void traceWiring() {
  // Two facilities, because the transcript takes the records of the first but not those of the
  // second, while the error stream takes both.
  static const Vyr::TraceHandle bgp("Rib::Bgp"), other("Test::Other");
  const std::string prefix = "Corvex:42:Test::Root::ipStatusIs 0x5566 ";
  // The last argument says where the message starts in the text. The transcript drops what comes
  // before it and puts the function name there: "trace 8 Test::Root::ipStatusIs: for VRF default".
  if (bgp.enabled(8))
    Vyr::traceHelper("Rib::Bgp", "<unknown>", prefix + "for VRF default", 8, 0, "t.cpp", 42,
                     "Test::Root::ipStatusIs", prefix.size());
  // No start is given, so the whole text becomes the line. Its tab is written as \x09 and the
  // space at its end is dropped.
  if (bgp.enabled(5))
    Vyr::traceHelper("Rib::Bgp", "<unknown>", "void Test::Root::ipStatusIs(): wired\ttwice ", 5, 0, "t.cpp",
                     43, "Test::Root::ipStatusIs");
  // The text ends where the message would start, so the message is empty and the line stops after
  // the colon: "trace 1 Test::Root::ipStatusIs:".
  if (bgp.enabled(1))
    Vyr::traceHelper("Rib::Bgp", "<unknown>", prefix, 1, 0, "t.cpp", 44, "Test::Root::ipStatusIs",
                     prefix.size());
  if (other.enabled(1)) Vyr::traceHelper("Test::Other", "<unknown>", "elsewhere", 1, 0, "t.cpp", 45, "f");
}

// Plays the plug-in's part on a mounted directory: for each entry the host
// adds it adds one of its own, filled in before it goes in, and it removes
// that one again with the host's. An entry named "secret" makes it send a
// password to the daemon instead.
class Echo : public Vyr::Dir::NotifieeConst {
 public:
  // dir_ is the pointer through which the echo entries are added and removed; notifierIs makes
  // this object an observer of the same directory.
  explicit Echo(Ptr<Vyr::Dir> dir) : dir_(dir) { notifierIs(dir); }

  void onEntityPtr(const Vyr::Name& name) override {
    if (name == "secret") return sendPassword();
    // The entries added below are in the same directory. Without this check red-echo would be
    // answered with red-echo-echo, and so on without end.
    if (name.ends_with("-echo")) return;
    // Additions and removals arrive through the same callback, so a name that is no longer in the
    // directory means that the host removed it.
    if (!dir_->entry(name)) {
      dir_->entityPtrDel(name + "-echo");
      return;
    }
    // The directory's own member type is used, so the entry fits. That type must have a
    // grestartInit attribute, since the result of attr() is used at once.
    Ptr<Entity> echo = Vyr::typeRegistry().create(dir_->memberType(), name + "-echo");
    // Set before the entry goes in, so one line tells it all: "write ribReadyVrfStatusDir
    // entry[red-echo] grestartInit=true". Set afterwards, it would be a change to an entry already
    // under the mount.
    echo->typeInfo()->attr("grestartInit")->set(*echo, "true");
    dir_->entityPtrIs(name + "-echo", echo);
  }

 private:
  // A neighbor's password, the way the plug-in sends it.
  static void sendPassword() {
    auto path = Vyr::make<Rib::NuvTagArray>();
    path->doPushPath(2304);
    path->doPushIpAddr(2314, Kavel::IpAddr::fromString("10.0.0.2"));
    // The name matters: secretOperations() lists "Password", and for such an operation the
    // transcript writes <set> in place of the string unless the run reveals secrets.
    auto op = Rib::NuvOp::NuvOpIs("Password", path);
    op->doSetString(15, "s3cret", "");
    op->doExecute();
  }

  Ptr<Vyr::Dir> dir_;
};

// A root of our own in place of the plug-in's: it records how the host wires
// it, publishes an AS when it gets the export configuration and echoes the
// readiness status directory.
class TestRoot : public Entity {
 public:
  using Entity::Entity;
  const Vyr::TypeInfo* typeInfo() const override { return &testRootType(); }

  // An input that was unwired stays in the map as null, while an owned child is erased. Both read
  // as null afterwards.
  std::map<std::string, Ptr<Entity>> held;  // inputs and owned children
  // One text for each request, in the order they came, such as config=config, requestMap("theMap")
  // or del requestMap.
  std::vector<std::string> calls;
  Ptr<Echo> echo;
  // Keeps the three observers alive while config is wired; inputIs empties the list when the input
  // changes.
  std::vector<Ptr<Hearing>> hearing;
};

// Casts to a reference, so an entity of another type throws std::bad_cast instead of giving null.
TestRoot& testRoot(Entity& e) { return dynamic_cast<TestRoot&>(e); }

std::string argText(const Vyr::OwnedArg& arg) {
  // Quotes mark a literal string and their absence an entity's name, so "vrf" and bgpVrfConfigDir
  // cannot be mixed up in the call text.
  if (const auto* s = std::get_if<std::string>(&arg)) return "\"" + *s + "\"";
  const Ptr<Entity>& e = std::get<Ptr<Entity>>(arg);
  return e ? e->name() : "null";
}

// Called once held has the new value, with the previous one in old. Wiring has effects on the
// mounted entities and unwiring takes them back through old, because now is null by then. The
// guards matter since unwire all also reaches inputs that were never wired, where both are null.
void inputIs(TestRoot& r, const std::string& name, const Ptr<Entity>& old, const Ptr<Entity>& now) {
  // Only wiring traces, so a scenario that wires and unwires ipStatus makes one set of records
  // each time.
  if (name == "ipStatus" && now) traceWiring();

  if (name == "config") {
    // Three observers: two of one class, one named on its own.
    r.hearing.clear();
    // The order here is the order of registration, which decides who is told first and which of
    // the two unnamed ones becomes Hearing#2.
    if (now)
      r.hearing = {Vyr::make<Hearing>(1, now), Vyr::make<Hearing>(2, now, "Loud@red"),
                   Vyr::make<Hearing>(3, now)};
  }
  // Unwiring drops the root's pointer to the Echo, so the root no longer holds one for the
  // directory.
  if (name == "ribReadyVrfStatusDir") r.echo = now ? Vyr::make<Echo>(Vyr::ptr_cast<Vyr::Dir>(now)) : nullptr;
  if (name == "ribReadyVrfConfigDir" && (now || old)) {
    // Marks the default VRF's readiness record configured, and not any more when unwired.
    Ptr<Entity> dir = now ? now : old;
    // The standard state has this record and a bare boot does not, so the pointer is tested before
    // it is used. With "boot bare" wiring this input writes nothing.
    Ptr<Entity> record = dir->typeInfo()->attr("routeConfig")->member(*dir, "vrf=default,routeType=7");
    if (record) record->typeInfo()->attr("configured")->set(*record, now ? "true" : "false");
  }
  if (name == "config" && (now || old)) {
    // Puts neighbor 10.0.0.1 into group G1, when both are there.
    Ptr<Entity> config = now ? now : old;
    const AttrInfo* neighbors = config->typeInfo()->attr("neighborConfig");
    // The scenario has to add the neighbor before config is wired. Without it nothing is set, and
    // most scenarios here see no write from this step.
    Ptr<Entity> neighbor = neighbors->member(*config, "10.0.0.1");
    if (neighbor)
      neighbor->typeInfo()
          ->attr("peerGroupAttr")
          ->setRef(*neighbor, now ? neighbors->member(*config, "group:G1") : nullptr);
  }
  if (name == "bgpExportConfig") {
    // The old entity is cleaned before the new one is filled. If both are the same entity, the AS
    // is there again at the end; in the other order it would be erased.
    if (old) old->typeInfo()->attr("ourAs")->erase(*old, "default");
    if (now) now->typeInfo()->attr("ourAs")->insertValue(*now, "default", "65000");
  }
}

// Builds the part that inputs and owned children share: an attribute whose value is read from the
// root's map under its own name. The name is captured by value, because the function outlives this
// call.
AttrInfo held(const std::string& name, AttrKind kind) {
  AttrInfo a;
  a.name = name;
  a.kind = kind;
  a.valueType = "Vyr::Entity";
  a.getRef = [name](const Entity& e) -> Ptr<Entity> {
    const auto& h = dynamic_cast<const TestRoot&>(e).held;
    // Uses find and not operator[], which is not available on a const map and would add an empty
    // entry for an attribute that is only being read.
    auto it = h.find(name);
    return it == h.end() ? nullptr : it->second;
  };
  return a;
}

// Adds the setter to the shared part. It logs the request first, stores the value next and lets
// the root react last.
AttrInfo input(const std::string& name) {
  AttrInfo a = held(name, AttrKind::Ref);
  a.setRef = [name](Entity& e, Ptr<Entity> v) {
    TestRoot& r = testRoot(e);
    r.calls.push_back(name + "=" + (v ? v->name() : "null"));
    // For an input never set before, operator[] makes a null entry, so old is null on the first
    // wiring.
    Ptr<Entity> old = r.held[name];
    r.held[name] = v;
    inputIs(r, name, old, v);
  };
  return a;
}

// The argument names say what the host has to pass: a mount's name, the name of one of the root's
// own children such as requestMap, or '=' and a literal text. "=vrf" arrives as the string "vrf".
AttrInfo owned(const std::string& name, std::vector<std::string> argNames, bool builtByHost) {
  AttrInfo a = held(name, AttrKind::Owned);
  a.argNames = std::move(argNames);
  // Without a setter the host cannot build the child. "wire all" then leaves the attribute out,
  // and wiring it by name is a fault.
  if (!builtByHost) return a;
  a.setOwned = [name](Entity& e, const std::vector<Vyr::OwnedArg>& args) {
    TestRoot& r = testRoot(e);
    std::string call = name + "(";
    // The comma comes before every argument but the first, so two arguments read name(a,b).
    for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + argText(args[i]);
    r.calls.push_back(call + ")");
    const bool isMap = name == "requestMap";
    // requestMap takes its name from its literal argument, theMap, and the others from their
    // attribute. That lets a test see the map itself among the arguments of vrfRootSm.
    Ptr<Entity> child = Vyr::make<Entity>(isMap ? std::get<std::string>(args[0]) : name);
    // Gives the child its place under the root, so that show writes it as the path
    // root/requestMap.
    if (isMap) child->parentIs(&e, "requestMap");
    r.held[name] = child;
    return child;
  };
  // The call is logged even when there is no child, and erasing a missing key does nothing, so
  // unwire all may delete requestMap a second time.
  a.delOwned = [name](Entity& e) {
    TestRoot& r = testRoot(e);
    r.calls.push_back("del " + name);
    r.held.erase(name);
  };
  return a;
}

Vyr::TypeInfo makeTestRootType() {
  Vyr::TypeInfo t;
  t.qualifiedName = "Test::Root";
  // The order of this list is what the wiring tests check. vrfRootSm stands before the requestMap
  // it takes as an argument, so the host must move it behind; maintenanceSm takes mounts only and
  // keeps its place.
  t.attrs = {input("config"),
             input("ipStatus"),
             input("ribReadyVrfStatusDir"),
             input("bgpExportConfig"),
             owned("bgpConfigSm", {"config", "ipStatus"}, false),
             owned("vrfRootSm", {"bgpVrfConfigDir", "requestMap", "=vrf", "ip6Status"}, true),
             input("bgpProfileDir"),
             owned("requestMap", {"=theMap"}, true),
             owned("maintenanceSm", {"ipStatus", "intfToGroupDir"}, true),
             input("ribReadyVrfConfigDir")};
  // An attribute of a third kind, neither an input nor an owned child: "wire all" passes over it,
  // naming it in wire is a fault, and show leaves it out.
  AttrInfo op;
  op.name = "handleConfigSmCtorArg";
  op.kind = AttrKind::Operation;
  t.attrs.push_back(op);
  // Boot makes the root through this function, with the name given there: bgp when the scenario
  // names none.
  t.create = [](const Vyr::Name& name) { return Ptr<Entity>(Vyr::make<TestRoot>(name)); };
  return t;
}

const Vyr::TypeInfo& testRootType() {
  // Made on the first call and kept for the life of the process, so the address handed to the
  // registry stays valid from one test to the next.
  static const Vyr::TypeInfo t = makeTestRootType();
  return t;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class RunnerTest : public testing::Test {
 protected:
  // The registry must know the type before a scenario boots, because the Runner is given only its
  // name.
  RunnerTest() { Vyr::typeRegistry().typeIs(&testRootType()); }

  // May be called several times in one test with the same Runner: each run starts over, so a
  // scenario can boot again. "t.scn" is the file name that the messages begin with.
  Outcome run(const std::string& text) {
    std::ostringstream out, err;
    const int status = runner.run(text, "t.scn", out, err);
    return {status, out.str(), err.str()};
  }
  // Needs a run that booted, since it reads the root. It returns a copy, which a later run leaves
  // as it is.
  std::vector<std::string> calls() { return testRoot(*runner.root()).calls; }

  Runner runner{RunOptions{"Test::Root"}};
};

using Lines = std::vector<std::string>;

TEST_F(RunnerTest, WireAllTakesDeclarationOrderWithOwnedAttributesAfterTheirRootInputs) {
  // vrfRootSm waits for requestMap and follows it directly. bgpConfigSm is missing because the
  // root builds it itself, and handleConfigSmCtorArg because it is an operation; the rest keep
  // their order.
  EXPECT_EQ(Runner::wireAllOrder(testRootType()),
            (Lines{"config", "ipStatus", "ribReadyVrfStatusDir", "bgpExportConfig", "bgpProfileDir",
                   "requestMap", "vrfRootSm", "maintenanceSm", "ribReadyVrfConfigDir"}));
}

TEST_F(RunnerTest, WireAllHandsEachAttributeItsMountsNamesAndRootInputs) {
  const Outcome o = run("boot bare\nwire all\n");
  ASSERT_EQ(o.status, 0) << o.err;
  // Shows all three kinds of argument in vrfRootSm: bgpVrfConfigDir and ip6Status are mounts,
  // theMap is the root's own child made one step earlier, and "vrf" is a literal.
  EXPECT_EQ(calls(),
            (Lines{"config=config", "ipStatus=ipStatus", "ribReadyVrfStatusDir=ribReadyVrfStatusDir",
                   "bgpExportConfig=bgpExportConfig", "bgpProfileDir=bgpProfileDir", "requestMap(\"theMap\")",
                   "vrfRootSm(bgpVrfConfigDir,theMap,\"vrf\",ip6Status)",
                   "maintenanceSm(ipStatus,intfToGroupDir)", "ribReadyVrfConfigDir=ribReadyVrfConfigDir"}));
  // The root's own write to a mounted entity is the transcript.
  EXPECT_EQ(o.out, "write bgpExportConfig ourAs[default]=65000\n");
}

TEST_F(RunnerTest, WireAndUnwireNamedAttributesInTheGivenOrder) {
  const Outcome o = run("boot bare\nwire ipStatus config requestMap\nunwire config requestMap\nunwire all\n");
  ASSERT_EQ(o.status, 0) << o.err;
  // "unwire all" goes through the wire-all order backwards and asks for everything, wired or not:
  // maintenanceSm is deleted though it was never made, and requestMap a second time. The first
  // five calls keep the order in which the scenario names them.
  EXPECT_EQ(calls(), (Lines{"ipStatus=ipStatus", "config=config", "requestMap(\"theMap\")", "config=null",
                            "del requestMap", "ribReadyVrfConfigDir=null", "del maintenanceSm",
                            "del vrfRootSm", "del requestMap", "bgpProfileDir=null", "bgpExportConfig=null",
                            "ribReadyVrfStatusDir=null", "ipStatus=null", "config=null"}));
}

TEST_F(RunnerTest, UnwireErasesWhatThePluginPublished) {
  const Outcome o =
      run("boot bare\n"
          "wire bgpExportConfig\n"
          "expect\n"
          "  write bgpExportConfig ourAs[default]=65000\n"
          "end\n"
          "unwire bgpExportConfig\n"
          "expect\n"
          "  erase bgpExportConfig ourAs[default]\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // A scenario with expect blocks prints no transcript; its lines go to the blocks.
  EXPECT_EQ(o.out, "");
}

TEST_F(RunnerTest, WriteLinesNameTheChangedEntityByItsPath) {
  // Needs the standard state, which holds the default VRF's readiness record. The directory is
  // wired before config and unwired after it, so the blocks show the two changes in opposite
  // order. A reference is written as the path of what it points to, and setting it to null reads
  // as an erase.
  const Outcome o =
      run("boot\n"
          "add config/neighborConfig[group:G1]\n"
          "add config/neighborConfig[10.0.0.1]\n"
          "wire ribReadyVrfConfigDir config\n"
          "expect\n"
          "  write ribReadyVrfConfigDir/routeConfig[vrf=default,routeType=7] configured=true\n"
          "  write config/neighborConfig[10.0.0.1] peerGroupAttr=config/neighborConfig[group:G1]\n"
          "end\n"
          "unwire config ribReadyVrfConfigDir\n"
          "expect\n"
          "  erase config/neighborConfig[10.0.0.1] peerGroupAttr\n"
          "  write ribReadyVrfConfigDir/routeConfig[vrf=default,routeType=7] configured=false\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(RunnerTest, OnlyThePluginsChangesBecomeWriteLines) {
  // The host's own set, add and del leave no line; only the echo's answers do. blue is added with
  // grestartInit=true and still only blue-echo is written. Deleting red makes the echo remove
  // red-echo, which reads as an erase.
  const Outcome o =
      run("boot bare\n"
          "wire ribReadyVrfStatusDir\n"
          "set config asNumber=65000\n"
          "add ribReadyVrfStatusDir/entry[red]\n"
          "add ribReadyVrfStatusDir/entry[blue] grestartInit=true\n"
          "expect\n"
          "  write ribReadyVrfStatusDir entry[red-echo] grestartInit=true\n"
          "  write ribReadyVrfStatusDir entry[blue-echo] grestartInit=true\n"
          "end\n"
          "del ribReadyVrfStatusDir/entry[red]\n"
          "expect\n"
          "  erase ribReadyVrfStatusDir entry[red-echo]\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(RunnerTest, TheStandardStateHasTheDefaultVrfReady) {
  // bgpVrfConfigDir is empty here, so its show is the heading alone. The readiness record reads
  // configured=false because the root sets it only when wired. config has many more attributes, so
  // its block is a subset.
  const Outcome o =
      run("boot\n"
          "show ribReadyVrfConfigDir\n"
          "show ribReadyVrfConfigDir/routeConfig[vrf=default,routeType=7]\n"
          "show ribReadyVrfConfigDir/vrfConfig[default]\n"
          "show ribReadyVrfStatusDir/entry[default]\n"
          "show routingConfig\n"
          "show routing6Config\n"
          "show routingStatus\n"
          "show routing6Status\n"
          "show bgpVrfConfigDir\n"
          "expect\n"
          "  show ribReadyVrfConfigDir\n"
          "    vrfConfig[default]\n"
          "    routeConfig[vrf=default,routeType=7]\n"
          "  show ribReadyVrfConfigDir/routeConfig[vrf=default,routeType=7]\n"
          "    configured=false\n"
          "    configPending=false\n"
          "  show ribReadyVrfConfigDir/vrfConfig[default]\n"
          "    initialized=true\n"
          "  show ribReadyVrfStatusDir/entry[default]\n"
          "    grestartInit=true\n"
          "  show routingConfig\n"
          "    routing=true\n"
          "  show routing6Config\n"
          "    routing=true\n"
          "  show routingStatus\n"
          "    routing=true\n"
          "  show routing6Status\n"
          "    routing=true\n"
          "  show bgpVrfConfigDir\n"
          "end\n"
          "show config\n"
          "expect subset\n"
          "  show config\n"
          "    asNumber=0\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(calls().empty());  // nothing wired yet
}

TEST_F(RunnerTest, BareBootMountsEverythingEmpty) {
  const Outcome o =
      run("boot bare\nshow ribReadyVrfConfigDir\nshow ribReadyVrfStatusDir\nshow routingConfig\n");
  ASSERT_EQ(o.status, 0) << o.err;
  // An empty collection adds no line below the heading, while a plain attribute is shown with its
  // default, here routing=false.
  EXPECT_EQ(o.out,
            "show ribReadyVrfConfigDir\nshow ribReadyVrfStatusDir\nshow routingConfig\n  routing=false\n");
  // A boot without a name calls the root bgp; the further word in "boot bare core" replaces that.
  EXPECT_EQ(runner.root()->name(), "bgp");
  EXPECT_EQ(runner.mount("config"), runner.mount("defaultVrfConfig"));
  EXPECT_EQ(run("boot bare core\n").status, 0);
  EXPECT_EQ(runner.root()->name(), "core");
}

TEST_F(RunnerTest, SetAddAndDelReachTheModelThroughPathsKeysAndValues) {
  const Outcome o =
      run("boot bare\n"
          "set config asNumber=65000 routerId=10.0.0.1\n"
          "add config/confedPeer[65001]=true\n"
          "add config/neighborConfig[group:G1] description=\"core peers\" descriptionPresent=true\n"
          "add config/neighborConfig[2001:DB8::1] peerGroupAttr=config/neighborConfig[group:G1]\n"
          "add config/networkList[10.1.2.3/8]=\"prefix=10.0.0.0/8,option=true,text=\"\n"
          "show config/neighborConfig[2001:db8::1]\n"
          "show config/neighborConfig[group:G1]\n"
          "show config\n"
          "expect subset\n"
          "  show config/neighborConfig[2001:db8::1]\n"
          "    peerGroupAttr=config/neighborConfig[group:G1]\n"
          "  show config/neighborConfig[group:G1]\n"
          "    description=\"core peers\"\n"
          "    descriptionPresent=true\n"
          "  show config\n"
          "    asNumber=65000\n"
          "    routerId=10.0.0.1\n"
          "    neighborConfig[2001:db8::1]\n"
          "    neighborConfig[group:G1]\n"
          "    confedPeer[65001]=true\n"
          "    networkList[10.0.0.0/8]=prefix=10.0.0.0/8,option=true,text=\n"
          "end\n"
          "set config/neighborConfig[2001:db8::1] peerGroupAttr=null\n"
          "del config/confedPeer[65001]\n"
          "del config/neighborConfig[group:G1]\n"
          "show config/neighborConfig[2001:db8::1]\n"
          "show config\n"
          "expect subset\n"
          "  show config/neighborConfig[2001:db8::1]\n"
          "    peerGroupAttr=null\n"
          "  show config\n"
          "    neighborConfig[2001:db8::1]\n"
          "    networkList[10.0.0.0/8]=prefix=10.0.0.0/8,option=true,text=\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(RunnerTest, ShowsTheRootWithItsInputsAndChildren) {
  const Outcome o = run("boot bare\nwire config requestMap\nshow root\n");
  ASSERT_EQ(o.status, 0) << o.err;
  // A wired input shows the mount's name, an owned child its path under the root, and what is not
  // wired null. The lines follow the declaration order, not the order of wiring.
  EXPECT_EQ(o.out,
            "show root\n"
            "  config=config\n"
            "  ipStatus=null\n"
            "  ribReadyVrfStatusDir=null\n"
            "  bgpExportConfig=null\n"
            "  bgpConfigSm=null\n"
            "  vrfRootSm=null\n"
            "  bgpProfileDir=null\n"
            "  requestMap=root/requestMap\n"
            "  maintenanceSm=null\n"
            "  ribReadyVrfConfigDir=null\n");
}

TEST_F(RunnerTest, AFailedExpectationExitsOneWithADiff) {
  const Outcome o =
      run("boot bare\n"
          "wire bgpExportConfig\n"
          "expect\n"
          "  exec Nothing []\n"
          "end\n"
          "set config asNumber=1\n");
  EXPECT_EQ(o.status, 1);
  // The number after the file name is that of the line with "expect". The diff has one line on
  // each side, so its ranges are bare 1s.
  EXPECT_EQ(o.err,
            "t.scn:3: the transcript differs from the expect block\n"
            "--- expected (t.scn:3)\n"
            "+++ actual\n"
            "@@ -1 +1 @@\n"
            "-exec Nothing []\n"
            "+write bgpExportConfig ourAs[default]=65000\n");
  // The lines the block took appear in the diff only and are not printed as well.
  EXPECT_EQ(o.out, "");
}

TEST_F(RunnerTest, ExpectSubsetWantsItsLinesInOrder) {
  // Adding a and then b makes the echo write a-echo before b-echo.
  const std::string start =
      "boot bare\nwire ribReadyVrfStatusDir\nadd ribReadyVrfStatusDir/entry[a]\nadd "
      "ribReadyVrfStatusDir/entry[b]\n";
  // Skipping the line for a-echo is allowed, as a subset need not name every line.
  EXPECT_EQ(run(start + "expect subset\n  write ribReadyVrfStatusDir entry[b-echo] grestartInit=true\nend\n")
                .status,
            0);
  // The same two lines in the wrong order: once b-echo is matched, no a-echo follows it.
  const Outcome o = run(start +
                        "expect subset\n"
                        "  write ribReadyVrfStatusDir entry[b-echo] grestartInit=true\n"
                        "  write ribReadyVrfStatusDir entry[a-echo] grestartInit=true\n"
                        "end\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("t.scn:5: the transcript lacks lines of the expect subset block"), std::string::npos)
      << o.err;
}

TEST_F(RunnerTest, EachExpectBlockSeesTheTranscriptSinceThePreviousOne) {
  // A subset block without lines matches whatever there is and still takes it. The write is used
  // up there, so the exact, empty block after it passes.
  const Outcome o =
      run("boot bare\n"
          "wire bgpExportConfig\n"
          "expect subset\n"
          "end\n"
          "expect\n"
          "end\n"
          "unwire bgpExportConfig\n"
          "expect\n"
          "  erase bgpExportConfig ourAs[default]\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

// An output stream that notes, for each line that reaches it, what the root
// had been asked to do by then and how many lines the transcript held.
class NotingBuf : public std::streambuf {
 public:
  // Keeps a reference, so the Runner must outlive the buffer.
  explicit NotingBuf(const Runner& runner) : runner_(runner) {}
  struct Note {
    std::string line;
    std::size_t rootCalls;
    // The transcript's size when the line arrived; 0 means that the line went out without being
    // kept.
    std::size_t held;
  };
  std::vector<Note> notes;

 protected:
  // No put area is ever set up, so each character written to the stream comes through here and a
  // line is noted at the very moment its newline is written.
  int overflow(int c) override {
    if (c == '\n') {
      // Reads the root, so no line may arrive before the scenario has booted.
      notes.push_back({partial_, testRoot(*runner_.root()).calls.size(), Rib::transcript().lines().size()});
      partial_.clear();
    } else if (c != EOF) {
      partial_ += static_cast<char>(c);
    }
    // Returning the character, which is not EOF, tells the stream that the write succeeded; EOF
    // would put it into a failed state.
    return c;
  }

 private:
  const Runner& runner_;
  std::string partial_;
};

TEST_F(RunnerTest, WithoutExpectBlocksEachLineGoesOutAsItIsWritten) {
  NotingBuf buf(runner);
  std::ostream out(&buf);
  std::ostringstream err;
  // The plug-in's write comes with the first wiring, its erasure with the
  // unwiring; nothing is held back for the end.
  const int status = runner.run(
      "boot bare\nwire bgpExportConfig\nunwire bgpExportConfig\nwire bgpExportConfig\n", "t.scn", out, err);
  ASSERT_EQ(status, 0) << err.str();
  ASSERT_EQ(buf.notes.size(), 3u);
  EXPECT_EQ(buf.notes[0].line, "write bgpExportConfig ourAs[default]=65000");
  // The root logs a call before it acts on it, so the line caused by the first wiring sees one
  // call, that of the unwiring two and the last one three. Had the output been held back, all
  // three would read 3.
  EXPECT_EQ(buf.notes[0].rootCalls, 1u);
  EXPECT_EQ(buf.notes[1].line, "erase bgpExportConfig ourAs[default]");
  EXPECT_EQ(buf.notes[1].rootCalls, 2u);
  EXPECT_EQ(buf.notes[2].rootCalls, 3u);
  for (const NotingBuf::Note& n : buf.notes) EXPECT_EQ(n.held, 0u) << n.line;
  EXPECT_TRUE(Rib::transcript().lines().empty());
}

TEST_F(RunnerTest, TheTranscriptHoldsOnlyTheLinesSinceTheLastExpectBlock) {
  // What follows the last block is held nowhere; the output stays empty.
  Outcome o =
      run("boot bare\n"
          "wire bgpExportConfig\n"
          "expect\n"
          "  write bgpExportConfig ourAs[default]=65000\n"
          "end\n"
          "unwire bgpExportConfig\n"
          "wire bgpExportConfig\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // The unwiring and wiring after the block did write lines, but a scenario with a block prints
  // none, not even those that no block takes.
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(Rib::transcript().lines().empty());

  // A failing block's diff shows the lines since the block before it, not
  // those that block took.
  o =
      run("boot bare\n"
          "wire bgpExportConfig\n"
          "expect\n"
          "  write bgpExportConfig ourAs[default]=65000\n"
          "end\n"
          "unwire bgpExportConfig\n"
          "expect\n"
          "end\n");
  EXPECT_EQ(o.status, 1);
  // The Runner is used again for a scenario whose second block is empty, so the one line since the
  // first block is one too many and shows with a '+'.
  EXPECT_NE(o.err.find("+erase bgpExportConfig ourAs[default]"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("write bgpExportConfig"), std::string::npos) << o.err;
}

TEST_F(RunnerTest, AWriterSetBeforeTheRunIsBackAfterIt) {
  std::vector<std::string> taken;
  // The writer belongs to the transcript that the whole process shares. It captures taken by
  // reference, so it must be gone before this test returns.
  Rib::transcript().writerIs([&taken](const std::string& l) { taken.push_back(l); });
  const Outcome o = run("boot bare\nwire bgpExportConfig\n");
  // During the run the lines went to the run's own output, and the writer set above saw none of
  // them.
  EXPECT_EQ(o.out, "write bgpExportConfig ourAs[default]=65000\n");
  EXPECT_TRUE(taken.empty());
  // A line written after the run shows that the earlier writer is in place again.
  Rib::transcript().lineIs("after");
  Rib::transcript().writerIs(nullptr);
  EXPECT_EQ(taken, Lines{"after"});
}

TEST_F(RunnerTest, TimeAdvancesTheClock) {
  const Outcome o = run("boot bare\ntime +2.5\ntime +0.5\n");
  ASSERT_EQ(o.status, 0) << o.err;
  // The steps add up from a clock that starts at 0: 2.5 + 0.5 = 3.0.
  EXPECT_DOUBLE_EQ(Vyr::now(), 3.0);
}

struct Answer {
  uint16_t handle = 0;
  std::string first, second;
  int c = 0, d = 0;
};
// A global, because the callback is a plain function and has no object of the test to leave its
// result in.
Answer lastAnswer;

int recordAnswer(task*, uint16_t handle, nuv_value_tag_array_t* first, nuv_value_tag_array_t* second, int c,
                 int d) {
  // The answer's arrays are turned into text at once, inside the callback. An absent array becomes
  // "null", which keeps it apart from an empty one, "{}".
  auto text = [](nuv_value_tag_array_t* raw) {
    Rib::NuvValueTagArray* a = Rib::NuvValueTagArrayAccessor::array(raw);
    return a ? "{" + a->text() + "}" : std::string("null");
  };
  lastAnswer = {handle, text(first), text(second), c, d};
  return 0;
}

TEST_F(RunnerTest, RespondScriptsTheDaemonsAnswer) {
  // Two scripted answers, one for handle 3 and one for any other handle. The scenario does not
  // boot: respond works on the daemon alone. The queries are then made directly from the test.
  const Outcome o =
      run("respond 3 first={u32:1=5 str:2=\"a b\" flag:3=1 ip4:4=10.0.0.1 reset:5} c=4 d=5\n"
          "respond any second={pmask4:3/5=10.0.0.0/255.0.0.0 plen6:1/2=2001:db8::/32 "
          "pmask6:4/6=2001:db8::/32}\n");
  ASSERT_EQ(o.status, 0) << o.err;
  auto values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  ASSERT_EQ(nuv_dget(fwk_task, 1, 3, 2, Rib::NuvValueTagArrayAccessor::get(values), recordAnswer, 0, 0), 0);
  // Runs the waiting activities, after which the answer recorded by the callback can be checked.
  Vyr::activityManager()->runPending();
  EXPECT_EQ(lastAnswer.handle, 3);
  EXPECT_EQ(lastAnswer.first, "{u32:1=5 str:2=\"a b\" flag:3=1 ip4:4=10.0.0.1 reset:5}");
  // The script left the second array out, so the callback received none.
  EXPECT_EQ(lastAnswer.second, "null");
  EXPECT_EQ(lastAnswer.c, 4);
  EXPECT_EQ(lastAnswer.d, 5);

  // A query with another handle takes the answer for any handle.
  ASSERT_EQ(nuv_dget(fwk_task, 1, 9, 2, Rib::NuvValueTagArrayAccessor::get(values), recordAnswer, 0, 0), 0);
  Vyr::activityManager()->runPending();
  EXPECT_EQ(lastAnswer.handle, 9);
  EXPECT_EQ(lastAnswer.first, "null");
  // The same kind of prefix is written in two ways: plen6 keeps the length, /32, while pmask6 is
  // given as /32 and written as a mask, whose first 32 bits are ffff:ffff::.
  EXPECT_EQ(lastAnswer.second,
            "{pmask4:3/5=10.0.0.0/255.0.0.0 plen6:1/2=2001:db8::/32 pmask6:4/6=2001:db8::/ffff:ffff::}");
}

struct FaultCase {
  const char* text;
  const char* err;  // the whole of standard error
};

// Takes its parameter through WithParamInterface because RunnerTest is already a testing::Test.
// TestWithParam would bring in that base a second time.
class RunnerFaults : public RunnerTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(RunnerFaults, ExitTwoNamingFileLineAndFault) {
  const Outcome o = run(GetParam().text);
  // The message is compared whole, with the line it names, so a change of wording has to be made
  // here too.
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, GetParam().err);
}

// Each text has its fault on the line that the message names, counting blank lines as well. A name
// close to a known one gets a single suggestion ("ste" gives 'set'); for others the message lists
// the choices, or says where to find them when there are many. Limits are those of the attribute's
// type: ucmpMode=256 is out of the range 0 to 255, while logNeighborChanges=300 is refused because
// that type has just three values. The test names are made from the texts.
INSTANTIATE_TEST_SUITE_P(
    Faults, RunnerFaults,
    testing::Values(
        FaultCase{"boot bare\nwire foo\n",
                  "t.scn:2: unknown attribute 'foo' of Test::Root: it has 'config', 'ipStatus', "
                  "'ribReadyVrfStatusDir', 'bgpExportConfig', 'bgpConfigSm', 'vrfRootSm', 'bgpProfileDir', "
                  "'requestMap', 'maintenanceSm' or 'ribReadyVrfConfigDir'\n"},
        FaultCase{"boot bare\nwire bgpConfigSm\n",
                  "t.scn:2: owned attribute 'bgpConfigSm' of Test::Root is built by the root itself\n"},
        FaultCase{"boot bare\nwire handleConfigSmCtorArg\n",
                  "t.scn:2: attribute 'handleConfigSmCtorArg' of Test::Root is neither an input nor an owned "
                  "attribute\n"},
        FaultCase{"wire all\n", "t.scn:1: nothing is booted yet\n"},
        FaultCase{"boot\nboot\n", "t.scn:2: already booted\n"},
        FaultCase{"boot bare\nset config foo=1\n",
                  "t.scn:2: unknown attribute 'foo' of Routing::Bgp::Config: none of its attributes is near "
                  "that name "
                  "(show config lists them)\n"},
        FaultCase{
            "boot bare\nset config routerId=10.0.0.300\n",
            "t.scn:2: invalid IPv4 address '10.0.0.300': expected four numbers 0 to 255 joined by '.', as "
            "10.0.0.1\n"},
        FaultCase{"boot bare\nset config asNumber\n", "t.scn:2: expected ATTR=VALUE, got 'asNumber'\n"},
        FaultCase{"boot bare\nset config routeInstallMap=\"a\"b\n",
                  "t.scn:2: text after the closing quote in \"a\"b\n"},
        FaultCase{"boot bare\nset nowhere x=1\n", "t.scn:2: unknown mount 'nowhere'\n"},
        FaultCase{
            "boot bare\nset config neighborConfig=1\n",
            "t.scn:2: attribute 'neighborConfig' of Routing::Bgp::Config is a collection: use add or del\n"},
        FaultCase{"boot bare\nset config/neighborConfig[10.0.0.1] asNumber=1\n",
                  "t.scn:2: no entry '10.0.0.1' in config/neighborConfig (it is empty)\n"},
        FaultCase{"boot bare\ndel config/neighborConfig[10.0.0.1]\n",
                  "t.scn:2: no entry '10.0.0.1' in config/neighborConfig (it is empty)\n"},
        FaultCase{"boot bare\nadd config/neighborConfig[10.0.0.2]\nset config/neighborConfig[10.0.0.1] "
                  "asNumber=1\n",
                  "t.scn:3: no entry '10.0.0.1' in config/neighborConfig (it has '10.0.0.2')\n"},
        FaultCase{"boot bare\nadd config/confedPeer[65002]=true\ndel config/confedPeer[65001]\n",
                  "t.scn:3: no entry '65001' in config/confedPeer (it has '65002')\n"},
        FaultCase{"boot bare\ndel config/confedPeer[65001]\n",
                  "t.scn:2: no entry '65001' in config/confedPeer (it is empty)\n"},
        FaultCase{"boot bare\ndel ribReadyVrfStatusDir/entry[red]\n",
                  "t.scn:2: no entry 'red' in ribReadyVrfStatusDir/entry (it is empty)\n"},
        FaultCase{"boot bare\nshow config/neighborConfig\n",
                  "t.scn:2: 'neighborConfig' of Routing::Bgp::Config is a collection: give a key\n"},
        FaultCase{"boot bare\nadd config/confedPeer[65001]\n",
                  "t.scn:2: 'confedPeer' of Routing::Bgp::Config holds plain values: write add "
                  "PATH/COLLECTION[KEY]=VALUE\n"},
        FaultCase{"boot bare\nadd config/neighborConfig[10.0.0.1]=true\n",
                  "t.scn:2: 'neighborConfig' of Routing::Bgp::Config is not a collection of plain values\n"},
        FaultCase{"boot bare\nadd config/asNumber[1]=2\n",
                  "t.scn:2: 'asNumber' of Routing::Bgp::Config is not a collection of plain values\n"},
        FaultCase{"boot bare\nset config/neighborConfig[10.0.0.1 asNumber=1\n",
                  "t.scn:2: missing ']' in path 'config/neighborConfig[10.0.0.1'\n"},
        FaultCase{"boot bare\ntime 5\n", "t.scn:2: time needs +SECONDS\n"},
        FaultCase{"time +inf\n", "t.scn:1: time needs a step from 0 to one year, got '+inf'\n"},
        FaultCase{"respond any first={pmask4:3/5=10.0.0.0/255.0.255.0}\n",
                  "t.scn:1: not a contiguous mask in '10.0.0.0/255.0.255.0'\n"},
        FaultCase{"respond any first=u32:1=2\n", "t.scn:1: expected {VALUES} or null, got 'u32:1=2'\n"},
        FaultCase{"respond pending 7\n", "t.scn:1: no pending query with handle 7\n"},
        FaultCase{"respond any first={u64:1=2}\n",
                  "t.scn:1: unknown value type 'u64' in 'u64:1=2': expected u32, flag, str, ip4, ip6, plen4, "
                  "pmask4, plen6 or pmask6\n"},
        FaultCase{
            "boot\n\nfrobnicate\n",
            "t.scn:3: unknown command 'frobnicate': the commands are 'boot', 'wire', 'unwire', 'set', 'add', "
            "'del', 'time', 'show', 'respond', 'expect', 'quiet', 'notify', 'observers' or 'trace'\n"},
        FaultCase{"boot bare\nquiet show config\n", "t.scn:2: quiet takes a set, add or del command\n"},
        FaultCase{"boot bare\nquiet set root/requestMap x=1\n",
                  "t.scn:2: quiet changes are for the mounted state, not for the root\n"},
        FaultCase{"boot bare\nquiet set config foo=1\n",
                  "t.scn:2: unknown attribute 'foo' of Routing::Bgp::Config: none of its attributes is near "
                  "that name "
                  "(show config lists them)\n"},
        FaultCase{"boot bare\nwire config\nnotify config holdTime to Nobody\n",
                  "t.scn:3: no observer 'Nobody' of config (it has: Hearing, Loud@red, Hearing#2)\n"},
        FaultCase{"boot bare\nnotify config holdTime to Hearing\n",
                  "t.scn:2: no observer 'Hearing' of config (it has none)\n"},
        FaultCase{"boot bare\nnotify config holdTime Hearing\n",
                  "t.scn:2: expected 'to OBSERVER ...', got 'Hearing'\n"},
        FaultCase{"boot bare\nnotify config holdTime to\n", "t.scn:2: 'to' needs the names of observers\n"},
        FaultCase{"boot bare\nnotify config\n",
                  "t.scn:2: notify needs a path and ATTR, COLLECTION[KEY] or COLLECTION whole\n"},
        FaultCase{"boot bare\nnotify config neighborConfig\n",
                  "t.scn:2: 'neighborConfig' of Routing::Bgp::Config is a collection: give a key, or 'whole' "
                  "for all of it\n"},
        FaultCase{"boot bare\nnotify config neighborConfig[10.0.0.1] whole\n",
                  "t.scn:2: a key or 'whole', not both\n"},
        FaultCase{"boot bare\nnotify config holdTime[1]\n",
                  "t.scn:2: 'holdTime' of Routing::Bgp::Config is not a collection\n"},
        FaultCase{"boot bare\nnotify config holdTime whole\n",
                  "t.scn:2: 'holdTime' of Routing::Bgp::Config is not a collection\n"},
        FaultCase{
            "boot bare\nnotify config neighborConfig[10.0.0.300]\n",
            "t.scn:2: invalid IPv4 address '10.0.0.300': expected four numbers 0 to 255 joined by '.', as "
            "10.0.0.1\n"},
        FaultCase{"boot bare\nnotify root config\n", "t.scn:2: 'config' of Test::Root tells no observers\n"},
        FaultCase{"boot bare\nnotify config holdTime]\n", "t.scn:2: unexpected ']' after 'holdTime'\n"},
        FaultCase{"boot bare\nobservers\n", "t.scn:2: observers needs a path\n"},
        FaultCase{"trace\n", "t.scn:1: trace needs a level or 'off'\n"},
        FaultCase{"trace -1\n", "t.scn:1: trace needs a level of 0 or more, or 'off', got '-1'\n"},
        FaultCase{"trace loud\n", "t.scn:1: trace needs a level of 0 or more, or 'off', got 'loud'\n"},
        FaultCase{"boot bare\nshow nowhere x\n", "t.scn:2: no state view 'nowhere'\n"},
        FaultCase{"boot bare\nshow a b c\n",
                  "t.scn:2: show needs a path, 'daemon', or a state view and its key\n"},
        // Before boot nothing is there to show, as nothing is there to set.
        FaultCase{"show daemon\n", "t.scn:1: nothing is booted yet\n"},
        FaultCase{"show config\n", "t.scn:1: nothing is booted yet\n"},
        FaultCase{"boot bare\nste config asNumber=1\n",
                  "t.scn:2: unknown command 'ste': did you mean 'set'?\n"},
        FaultCase{"boot bare\nset config asNumbr=1\n",
                  "t.scn:2: unknown attribute 'asNumbr' of Routing::Bgp::Config: did you mean 'asNumber'?\n"},
        FaultCase{"boot bare\nset cnofig asNumber=1\n",
                  "t.scn:2: unknown mount 'cnofig': did you mean 'config'?\n"},
        FaultCase{"boot bare\nset config shutdown=yes\n",
                  "t.scn:2: invalid boolean 'yes': expected true or false (or 1 or 0)\n"},
        // A tri-state takes three numbers, though its width holds many more.
        FaultCase{"boot bare\nset config logNeighborChanges=300\n",
                  "t.scn:2: number '300' is not a value of Ip::TristateBool: expected 0 (tristateUnset), 1 "
                  "(tristateFalse) or 2 (tristateTrue)\n"},
        FaultCase{"boot bare\nset config ucmpMode=256\n",
                  "t.scn:2: number '256' out of range: expected 0 to 255\n"},
        FaultCase{
            "boot bare\nadd config/neighborConfig[10.0.0.1] localAs=\"asNumber=1,prepend=true\"\n",
            "t.scn:2: unknown field 'prepend' of Routing::Bgp::LocalAs in 'asNumber=1,prepend=true' (fields: "
            "asNumber, flag)\n"},
        FaultCase{
            "boot bare\nadd config/neighborConfig[10.0.0.1] localAs=65001\n",
            "t.scn:2: invalid Routing::Bgp::LocalAs '65001': expected FIELD=VALUE pairs separated by ',' "
            "(fields: asNumber, flag)\n"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return CorvexTest::caseName(info.param.text); });

TEST_F(RunnerTest, AFaultPrintsTheTranscriptSoFar) {
  // The wiring has written its line before the third command fails, and a fault does not take it
  // back.
  const Outcome o = run("boot bare\nwire bgpExportConfig\nset config foo=1\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "write bgpExportConfig ourAs[default]=65000\n");
}

TEST_F(RunnerTest, TheNextRunFreesStateWhoseReferencesFormACycle) {
  // The group points to itself, so its reference count cannot reach zero by itself even after
  // every other pointer to it is gone.
  ASSERT_EQ(run("boot bare\n"
                "add config/neighborConfig[group:G1]\n"
                "set config/neighborConfig[group:G1] peerGroupAttr=config/neighborConfig[group:G1]\n")
                .status,
            0);
  Ptr<Entity> config = runner.mount("config");
  Ptr<Entity> group = config->typeInfo()->attr("neighborConfig")->member(*config, "group:G1");
  // The attribute description belongs to the type and not to the entity, so it stays usable after
  // the next run has dropped the configuration.
  const AttrInfo* peerGroup = group->typeInfo()->attr("peerGroupAttr");
  // Lets go of the configuration, so that the test holds nothing but the group when the next run
  // starts.
  config = nullptr;
  ASSERT_EQ(run("boot bare\n").status, 0);
  // The next run cleared the reference, and that is what breaks the cycle.
  EXPECT_EQ(peerGroup->getRef(*group), nullptr);
  EXPECT_EQ(group->references(), 1);  // ours alone
}

TEST_F(RunnerTest, DeletedOrReplacedStateWhoseReferencesFormACycleIsFreed) {
  // A group that names itself and is deleted, two that name each other and
  // are deleted, and a group that names itself and is replaced: none is under
  // a mount any more when the run ends.
  const std::uint64_t before = Vyr::referenceHolderSerial();
  ASSERT_EQ(run("boot bare\n"
                "add config/neighborConfig[group:G1]\n"
                "set config/neighborConfig[group:G1] peerGroupAttr=config/neighborConfig[group:G1]\n"
                "del config/neighborConfig[group:G1]\n"
                "add config/neighborConfig[group:G2]\n"
                "add config/neighborConfig[group:G3] peerGroupAttr=config/neighborConfig[group:G2]\n"
                "set config/neighborConfig[group:G2] peerGroupAttr=config/neighborConfig[group:G3]\n"
                "del config/neighborConfig[group:G2]\n"
                "del config/neighborConfig[group:G3]\n"
                "add config/neighborConfig[group:G4]\n"
                "set config/neighborConfig[group:G4] peerGroupAttr=config/neighborConfig[group:G4]\n"
                "add config/neighborConfig[group:G4]\n")
                .status,
            0);
  // The run has ended, but its entities with references are still there: they are freed when the
  // next run starts.
  const std::vector<Ptr<Entity>> left = Vyr::referenceHolders(before);
  std::vector<std::string> names;
  for (const Ptr<Entity>& e : left) {
    names.push_back(e->name());
    // No parent means that the entity is under no mount, so walking the mounts would not find it.
    EXPECT_EQ(e->parent(), nullptr) << e->name();
  }
  // The order is that in which the entities got their references: G3 was added with one before G2
  // was given its own. G4 stands here once, for the replaced entity; the new G4 holds no
  // reference.
  EXPECT_EQ(names, (Lines{"group:G1", "group:G3", "group:G2", "group:G4"}));

  ASSERT_EQ(run("boot bare\n").status, 0);
  for (const Ptr<Entity>& e : left) {
    EXPECT_EQ(e->typeInfo()->attr("peerGroupAttr")->getRef(*e), nullptr) << e->name();
    // Each cycle is open, so the count falls to the one pointer in left.
    EXPECT_EQ(e->references(), 1) << e->name();  // ours alone
  }
}

TEST_F(RunnerTest, QuietChangesTellNobodyUntilNotifyTellsTheChosen) {
  // The empty block proves that the quiet changes told nobody. Observers named after "to" are told
  // in the order given, so 3 comes before 1, and one named twice is told twice. Without "to" all
  // are told in the order of registration. The later notify finds the entry already deleted and
  // reports it as gone. The last set is not quiet and tells all three.
  const Outcome o =
      run("boot bare\n"
          "wire config\n"
          "quiet set config holdTime=90\n"
          "quiet add config/neighborConfig[10.0.0.1]\n"
          "expect\n"
          "end\n"
          "notify config holdTime to Hearing#2 Hearing\n"
          "notify config neighborConfig[10.0.0.1] to Loud@red\n"
          "notify config neighborConfig whole\n"
          "quiet del config/neighborConfig[10.0.0.1]\n"
          "notify config neighborConfig[10.0.0.1] to Hearing#2 Hearing#2\n"
          "set config holdTime=30\n"
          "expect\n"
          "  heard 3 onHoldTime 90\n"
          "  heard 1 onHoldTime 90\n"
          "  heard 2 onNeighborConfig 10.0.0.1 present\n"
          "  heard 1 onNeighborConfigvyrImmediate\n"
          "  heard 2 onNeighborConfigvyrImmediate\n"
          "  heard 3 onNeighborConfigvyrImmediate\n"
          "  heard 3 onNeighborConfig 10.0.0.1 gone\n"
          "  heard 3 onNeighborConfig 10.0.0.1 gone\n"
          "  heard 1 onHoldTime 30\n"
          "  heard 2 onHoldTime 30\n"
          "  heard 3 onHoldTime 30\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(RunnerTest, WhatThePluginChangesWhenToldIsWritten) {
  // The test root's directory observer answers an entry with one of its own.
  const Outcome o =
      run("boot bare\n"
          "wire ribReadyVrfStatusDir\n"
          "quiet add ribReadyVrfStatusDir/entry[red]\n"
          "expect\n"
          "end\n"
          "notify ribReadyVrfStatusDir entry[red]\n"
          "expect\n"
          "  write ribReadyVrfStatusDir entry[red-echo] grestartInit=true\n"
          "end\n"
          "quiet set ribReadyVrfStatusDir/entry[red-echo] grestartInit=false\n"
          "show ribReadyVrfStatusDir/entry[red-echo]\n"
          "expect\n"
          "  show ribReadyVrfStatusDir/entry[red-echo]\n"
          "    grestartInit=false\n"
          "end\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(RunnerTest, ObserversAreListedByNameInRegistrationOrder) {
  const Outcome o =
      run("boot bare\nwire config ribReadyVrfStatusDir\nobservers config\nobservers ribReadyVrfStatusDir\n"
          "observers routingConfig\n");
  ASSERT_EQ(o.status, 0) << o.err;
  // The suffix #2 tells the second observer of the same name apart, in the form that "notify ...
  // to" accepts. An entity without observers gets its heading alone.
  EXPECT_EQ(o.out,
            "observers config\n"
            "  Hearing\n"
            "  Loud@red\n"
            "  Hearing#2\n"
            "observers ribReadyVrfStatusDir\n"
            "  Echo\n"
            "observers routingConfig\n");
}

TEST_F(RunnerTest, TraceWritesThePluginsRecordsUpToItsLevel) {
  std::ostringstream out, err;
  // As corvex-host --trace 1 starts a run.
  Vyr::traceLevelIs("*", 1);
  Runner traced{RunOptions{"Test::Root", 1}};
  // ipStatus is wired four times: with no trace command yet, at level 8, at 5 and after off. The
  // transcript therefore gets no record, three, two and none. The unwirings trace nothing.
  const int status = traced.run(
      "boot bare\n"
      "wire ipStatus\n"
      "unwire ipStatus\n"
      "trace 8\n"
      "wire ipStatus\n"
      "unwire ipStatus\n"
      "trace 5\n"
      "wire ipStatus\n"
      "unwire ipStatus\n"
      "trace off\n"
      "wire ipStatus\n",
      "t.scn", out, err);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(),
            "trace 8 Test::Root::ipStatusIs: for VRF default\n"
            "trace 5 void Test::Root::ipStatusIs(): wired\\x09twice\n"
            "trace 1 Test::Root::ipStatusIs:\n"
            "trace 5 void Test::Root::ipStatusIs(): wired\\x09twice\n"
            "trace 1 Test::Root::ipStatusIs:\n");
  // --trace 1: the whole text of every record up to level 1, of any
  // facility, goes to the error stream, whatever the transcript takes.
  const std::string each = "Corvex:42:Test::Root::ipStatusIs 0x5566 \nelsewhere\n";
  // Each of the four wirings makes two records of level 1, one for each facility, so the same two
  // lines come four times, even while the transcript takes none.
  EXPECT_EQ(err.str(), each + each + each + each);
  EXPECT_EQ(Vyr::traceLevel("Rib::Bgp"), 1);  // as before the run
  // Back to -1 for the tests that follow, since the levels belong to the process.
  Vyr::traceLevelIs("*", -1);
}

TEST(TraceLine, LevelFunctionAndMessage) {
  // The prefix "Corvex:7:F obj " is 15 characters long, so the message starts at 15 and is "text";
  // the space at its end is dropped.
  Vyr::TraceRecord r{"Rib::Bgp", 8, "Corvex:7:F obj text ", "f.cpp", 7, "F", 15};
  EXPECT_EQ(traceLine(r), "trace 8 F: text");
  // With the start at 0 the text is written as it is and no function name is put before it.
  r.messageAt = 0;
  EXPECT_EQ(traceLine(r), "trace 8 Corvex:7:F obj text");
  // An empty text leaves the level alone, without a space or colon after it.
  r.text = "";
  EXPECT_EQ(traceLine(r), "trace 8");
}

TEST_F(RunnerTest, ShowWithAKeyWritesAStateView) {
  // The view gives its lines without indentation, and show adds the two spaces. nullopt says that
  // there is nothing for the key, which is a fault.
  Vyr::stateViewIs("widget", [](const std::string& key) -> std::optional<std::vector<std::string>> {
    if (key != "a b") return std::nullopt;
    return std::vector<std::string>{"count=2", "part[x] size=1"};
  });
  const Outcome o = run("boot bare\nshow widget \"a b\"\nshow widget c\n");
  // Taken out before the checks, so that the view does not stay behind for other tests.
  Vyr::stateViewIs("widget", nullptr);
  EXPECT_EQ(o.status, 2);
  // A key with a space is quoted in the heading, as in the command. The lines of the first show
  // stay although the second one fails.
  EXPECT_EQ(o.out, "show widget \"a b\"\n  count=2\n  part[x] size=1\n");
  EXPECT_EQ(o.err, "t.scn:3: the state view 'widget' has nothing for 'c'\n");
}

TEST_F(RunnerTest, PasswordsReadSetInTheTranscriptAndTheTreeUnlessRevealed) {
  // Compares the whole list, so naming another operation secret has to be noted here.
  EXPECT_EQ(secretOperations(), std::vector<std::string>{"Password"});
  // The entry called secret makes the Echo send its password. The scenario then shows the value in
  // two places: the exec line and the daemon's tree.
  const std::string scenario =
      "boot bare\nwire ribReadyVrfStatusDir\nadd ribReadyVrfStatusDir/entry[secret]\nshow daemon\n";
  const Outcome o = run(scenario);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "exec Password [/2304 ip4:2314=10.0.0.2] str:15=<set>|\"\"\n"
            "show daemon\n"
            "  [/2304 ip4:2314=10.0.0.2] str:15=<set>\n");

  // The third option reveals secrets; -1 is the trace level.
  Runner revealing{RunOptions{"Test::Root", -1, true}};
  std::ostringstream out, err;
  ASSERT_EQ(revealing.run(scenario, "t.scn", out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "exec Password [/2304 ip4:2314=10.0.0.2] str:15=\"s3cret\"|\"\"\n"
            "show daemon\n"
            "  [/2304 ip4:2314=10.0.0.2] str:15=\"s3cret\"\n");
  EXPECT_EQ(run(scenario).out, o.out);  // hidden again in the next run that does not reveal
}

TEST_F(RunnerTest, RevealingSecretsShowsThePasswordInShowToo) {
  const std::string scenario =
      "boot bare\nadd config/neighborConfig[10.0.0.2] password=s3cret passwordPresent=true\n"
      "show config/neighborConfig[10.0.0.2]\n";
  const auto passwordLine = [](const std::string& out) {
    // The newline and the '=' in the search text matter: passwordPresent also begins with
    // password, but has no '=' there. at + 1 skips the newline that was found, and the length ends
    // before the next one.
    const std::size_t at = out.find("\n  password=");
    return at == std::string::npos ? std::string() : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
  };
  const Outcome masked = run(scenario);
  ASSERT_EQ(masked.status, 0) << masked.err;
  EXPECT_EQ(passwordLine(masked.out), "  password=<set>");

  // A second Runner, because revealing is an option of the Runner and not a command in the
  // scenario.
  Runner revealing{RunOptions{"Test::Root", -1, true}};
  std::ostringstream out, err;
  ASSERT_EQ(revealing.run(scenario, "t.scn", out, err), 0) << err.str();
  EXPECT_EQ(passwordLine(out.str()), "  password=s3cret");
  EXPECT_EQ(passwordLine(run(scenario).out), "  password=<set>");  // masked again in the next run
}

TEST_F(RunnerTest, PrintHeadsEachCommandsLinesAndStillChecksTheBlocks) {
  // The wire command is indented and has a comment after it, to show what the heading keeps: the
  // indentation goes and the comment stays.
  const std::string scenario =
      "boot bare\n"
      "  wire bgpExportConfig  # the AS\n"
      "expect\n"
      "  write bgpExportConfig ourAs[default]=65000\n"
      "end\n"
      "set routingConfig routing=true\n"
      "show bgpExportConfig\n"
      "expect\n"
      "  show bgpExportConfig\n"
      "    ourAs[default]=65000\n"
      "end\n"
      "show bgpExportConfig\n";
  const std::string shown = "show bgpExportConfig\n  ourAs[default]=65000\n";
  RunOptions options{"Test::Root"};
  // With print on, the lines go out although the scenario has expect blocks, and the blocks still
  // take and compare them.
  options.print = true;
  Runner printing{options};
  std::ostringstream out, err;
  ASSERT_EQ(printing.run(scenario, "dir/t.scn", out, err), 0) << err.str();
  // Commands that make no line (boot, set, expect) get no header.
  EXPECT_EQ(out.str(),
            "# dir/t.scn:2: wire bgpExportConfig  # the AS\n"
            "write bgpExportConfig ourAs[default]=65000\n"
            "# dir/t.scn:7: show bgpExportConfig\n" +
                shown + "# dir/t.scn:12: show bgpExportConfig\n" + shown);

  // A block that does not match fails as without print, after what came before it.
  std::string wrong = scenario;
  // The text with four spaces before it occurs once, in the second block, as the write line has
  // only one space there. It is 24 characters long, and the new text is as long, so nothing else
  // moves.
  wrong.replace(wrong.find("    ourAs[default]=65000"), 24, "    ourAs[default]=65001");
  std::ostringstream out2, err2;
  EXPECT_EQ(printing.run(wrong, "t.scn", out2, err2), 1);
  EXPECT_NE(err2.str().find("t.scn:8: the transcript differs from the expect block"), std::string::npos)
      << err2.str();
  // shown appears once: the run ends at the failed block and does not reach the last show.
  EXPECT_EQ(out2.str(),
            "# t.scn:2: wire bgpExportConfig  # the AS\n"
            "write bgpExportConfig ourAs[default]=65000\n"
            "# t.scn:7: show bgpExportConfig\n" +
                shown);

  // Without print the same scenario is silent.
  EXPECT_EQ(run(scenario).out, "");
}

TEST(RunFile, TheReasonAFileCannotBeRead) {
  std::ostringstream out, err;
  // A directory can be named but not read as a file, so the reason comes from the system's own
  // error text. {} takes the default options.
  EXPECT_EQ(runFile(testing::TempDir(), {}, out, err), 2);
  EXPECT_EQ(err.str(), testing::TempDir() + ": cannot read the scenario: Is a directory\n");
  std::ostringstream out2, err2;
  const std::string missing = testing::TempDir() + "/no-such-scenario.scn";
  EXPECT_EQ(runFile(missing, {}, out2, err2), 2);
  EXPECT_EQ(err2.str(), missing + ": cannot read the scenario: No such file or directory\n");
}

TEST_F(RunnerTest, ABadKeyIsAFault) {
  const Outcome o = run("boot bare\nadd config/neighborConfig[10.0.0.300]\n");
  EXPECT_EQ(o.status, 2);
  // rfind with the start 0 checks for a prefix only. The wording of the message is left open here,
  // apart from the quoted key.
  EXPECT_EQ(o.err.rfind("t.scn:2: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find("'10.0.0.300'"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace CorvexHost
