#include "runner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <variant>

#include "rib/daemon.h"
#include "rib/nuv.h"
#include "vyr/clock.h"
#include "vyr/dir.h"
#include "vyr/reflect.h"

namespace CorvexHost {
namespace {

using Vyr::AttrInfo;
using Vyr::AttrKind;
using Vyr::Entity;
using Vyr::Ptr;

const Vyr::TypeInfo& testRootType();

// Plays the plug-in's part on a mounted directory: for each entry the host
// adds it adds one of its own, filled in before it goes in, and it removes
// that one again with the host's.
class Echo : public Vyr::Dir::NotifieeConst {
 public:
  explicit Echo(Ptr<Vyr::Dir> dir) : dir_(dir) { notifierIs(dir); }

  void onEntityPtr(const Vyr::Name& name) override {
    if (name.ends_with("-echo")) return;
    if (!dir_->entry(name)) {
      dir_->entityPtrDel(name + "-echo");
      return;
    }
    Ptr<Entity> echo = Vyr::typeRegistry().create(dir_->memberType(), name + "-echo");
    echo->typeInfo()->attr("grestartInit")->set(*echo, "true");
    dir_->entityPtrIs(name + "-echo", echo);
  }

 private:
  Ptr<Vyr::Dir> dir_;
};

// A root of our own in place of the plug-in's: it records how the host wires
// it, publishes an AS when it gets the export configuration and echoes the
// readiness status directory.
class TestRoot : public Entity {
 public:
  using Entity::Entity;
  const Vyr::TypeInfo* typeInfo() const override { return &testRootType(); }

  std::map<std::string, Ptr<Entity>> held;  // inputs and owned children
  std::vector<std::string> calls;
  Ptr<Echo> echo;
};

TestRoot& testRoot(Entity& e) { return dynamic_cast<TestRoot&>(e); }

std::string argText(const Vyr::OwnedArg& arg) {
  if (const auto* s = std::get_if<std::string>(&arg)) return "\"" + *s + "\"";
  const Ptr<Entity>& e = std::get<Ptr<Entity>>(arg);
  return e ? e->name() : "null";
}

void inputIs(TestRoot& r, const std::string& name, const Ptr<Entity>& old, const Ptr<Entity>& now) {
  if (name == "ribReadyVrfStatusDir") r.echo = now ? Vyr::make<Echo>(Vyr::ptr_cast<Vyr::Dir>(now)) : nullptr;
  if (name == "ribReadyVrfConfigDir" && (now || old)) {
    // Marks the default VRF's readiness record configured, and not any more when unwired.
    Ptr<Entity> dir = now ? now : old;
    Ptr<Entity> record = dir->typeInfo()->attr("routeConfig")->member(*dir, "vrf=default,routeType=7");
    if (record) record->typeInfo()->attr("configured")->set(*record, now ? "true" : "false");
  }
  if (name == "config" && (now || old)) {
    // Puts neighbor 10.0.0.1 into group G1, when both are there.
    Ptr<Entity> config = now ? now : old;
    const AttrInfo* neighbors = config->typeInfo()->attr("neighborConfig");
    Ptr<Entity> neighbor = neighbors->member(*config, "10.0.0.1");
    if (neighbor)
      neighbor->typeInfo()
          ->attr("peerGroupAttr")
          ->setRef(*neighbor, now ? neighbors->member(*config, "group:G1") : nullptr);
  }
  if (name == "bgpExportConfig") {
    if (old) old->typeInfo()->attr("ourAs")->erase(*old, "default");
    if (now) now->typeInfo()->attr("ourAs")->insertValue(*now, "default", "65000");
  }
}

AttrInfo held(const std::string& name, AttrKind kind) {
  AttrInfo a;
  a.name = name;
  a.kind = kind;
  a.valueType = "Vyr::Entity";
  a.getRef = [name](const Entity& e) -> Ptr<Entity> {
    const auto& h = dynamic_cast<const TestRoot&>(e).held;
    auto it = h.find(name);
    return it == h.end() ? nullptr : it->second;
  };
  return a;
}

AttrInfo input(const std::string& name) {
  AttrInfo a = held(name, AttrKind::Ref);
  a.setRef = [name](Entity& e, Ptr<Entity> v) {
    TestRoot& r = testRoot(e);
    r.calls.push_back(name + "=" + (v ? v->name() : "null"));
    Ptr<Entity> old = r.held[name];
    r.held[name] = v;
    inputIs(r, name, old, v);
  };
  return a;
}

AttrInfo owned(const std::string& name, std::vector<std::string> argNames, bool builtByHost) {
  AttrInfo a = held(name, AttrKind::Owned);
  a.argNames = std::move(argNames);
  if (!builtByHost) return a;
  a.setOwned = [name](Entity& e, const std::vector<Vyr::OwnedArg>& args) {
    TestRoot& r = testRoot(e);
    std::string call = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + argText(args[i]);
    r.calls.push_back(call + ")");
    const bool isMap = name == "requestMap";
    Ptr<Entity> child = Vyr::make<Entity>(isMap ? std::get<std::string>(args[0]) : name);
    if (isMap) child->parentIs(&e, "requestMap");
    r.held[name] = child;
    return child;
  };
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
  AttrInfo op;
  op.name = "handleConfigSmCtorArg";
  op.kind = AttrKind::Operation;
  t.attrs.push_back(op);
  t.create = [](const Vyr::Name& name) { return Ptr<Entity>(Vyr::make<TestRoot>(name)); };
  return t;
}

const Vyr::TypeInfo& testRootType() {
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
  RunnerTest() { Vyr::typeRegistry().typeIs(&testRootType()); }

  Outcome run(const std::string& text) {
    std::ostringstream out, err;
    const int status = runner.run(text, "t.scn", out, err);
    return {status, out.str(), err.str()};
  }
  std::vector<std::string> calls() { return testRoot(*runner.root()).calls; }

  Runner runner{RunOptions{"Test::Root"}};
};

using Lines = std::vector<std::string>;

TEST_F(RunnerTest, WireAllTakesDeclarationOrderWithOwnedAttributesAfterTheirRootInputs) {
  EXPECT_EQ(Runner::wireAllOrder(testRootType()),
            (Lines{"config", "ipStatus", "ribReadyVrfStatusDir", "bgpExportConfig", "bgpProfileDir",
                   "requestMap", "vrfRootSm", "maintenanceSm", "ribReadyVrfConfigDir"}));
}

TEST_F(RunnerTest, WireAllHandsEachAttributeItsMountsNamesAndRootInputs) {
  const Outcome o = run("boot bare\nwire all\n");
  ASSERT_EQ(o.status, 0) << o.err;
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
  EXPECT_EQ(o.out, "");
}

TEST_F(RunnerTest, WriteLinesNameTheChangedEntityByItsPath) {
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
  EXPECT_EQ(o.out,
            "show ribReadyVrfConfigDir\nshow ribReadyVrfStatusDir\nshow routingConfig\n  routing=false\n");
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
  EXPECT_EQ(o.err,
            "t.scn:3: the transcript differs from the expect block\n"
            "--- expected (t.scn:3)\n"
            "+++ actual\n"
            "@@ -1 +1 @@\n"
            "-exec Nothing []\n"
            "+write bgpExportConfig ourAs[default]=65000\n");
  EXPECT_EQ(o.out, "");
}

TEST_F(RunnerTest, ExpectSubsetWantsItsLinesInOrder) {
  const std::string start =
      "boot bare\nwire ribReadyVrfStatusDir\nadd ribReadyVrfStatusDir/entry[a]\nadd "
      "ribReadyVrfStatusDir/entry[b]\n";
  EXPECT_EQ(run(start + "expect subset\n  write ribReadyVrfStatusDir entry[b-echo] grestartInit=true\nend\n")
                .status,
            0);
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

TEST_F(RunnerTest, TimeAdvancesTheClock) {
  const Outcome o = run("boot bare\ntime +2.5\ntime +0.5\n");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_DOUBLE_EQ(Vyr::now(), 3.0);
}

struct Answer {
  uint16_t handle = 0;
  std::string first, second;
  int c = 0, d = 0;
};
Answer lastAnswer;

int recordAnswer(task*, uint16_t handle, nuv_value_tag_array_t* first, nuv_value_tag_array_t* second, int c,
                 int d) {
  auto text = [](nuv_value_tag_array_t* raw) {
    Rib::NuvValueTagArray* a = Rib::NuvValueTagArrayAccessor::array(raw);
    return a ? "{" + a->text() + "}" : std::string("null");
  };
  lastAnswer = {handle, text(first), text(second), c, d};
  return 0;
}

TEST_F(RunnerTest, RespondScriptsTheDaemonsAnswer) {
  const Outcome o =
      run("respond 3 first={u32:1=5 str:2=\"a b\" flag:3=1 ip4:4=10.0.0.1 reset:5} c=4 d=5\n"
          "respond any second={pmask4:3/5=10.0.0.0/255.0.0.0 plen6:1/2=2001:db8::/32 "
          "pmask6:4/6=2001:db8::/32}\n");
  ASSERT_EQ(o.status, 0) << o.err;
  auto values = Rib::NuvValueTagArray::NuvValueTagArrayIs();
  ASSERT_EQ(nuv_dget(fwk_task, 1, 3, 2, Rib::NuvValueTagArrayAccessor::get(values), recordAnswer, 0, 0), 0);
  Vyr::activityManager()->runPending();
  EXPECT_EQ(lastAnswer.handle, 3);
  EXPECT_EQ(lastAnswer.first, "{u32:1=5 str:2=\"a b\" flag:3=1 ip4:4=10.0.0.1 reset:5}");
  EXPECT_EQ(lastAnswer.second, "null");
  EXPECT_EQ(lastAnswer.c, 4);
  EXPECT_EQ(lastAnswer.d, 5);

  // A query with another handle takes the answer for any handle.
  ASSERT_EQ(nuv_dget(fwk_task, 1, 9, 2, Rib::NuvValueTagArrayAccessor::get(values), recordAnswer, 0, 0), 0);
  Vyr::activityManager()->runPending();
  EXPECT_EQ(lastAnswer.handle, 9);
  EXPECT_EQ(lastAnswer.first, "null");
  EXPECT_EQ(lastAnswer.second,
            "{pmask4:3/5=10.0.0.0/255.0.0.0 plen6:1/2=2001:db8::/32 pmask6:4/6=2001:db8::/ffff:ffff::}");
}

struct FaultCase {
  const char* text;
  const char* err;  // the whole of standard error
};

class RunnerFaults : public RunnerTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(RunnerFaults, ExitTwoNamingFileLineAndFault) {
  const Outcome o = run(GetParam().text);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RunnerFaults,
    testing::Values(
        FaultCase{"boot bare\nwire foo\n", "t.scn:2: unknown attribute 'foo' of Test::Root\n"},
        FaultCase{"boot bare\nwire bgpConfigSm\n",
                  "t.scn:2: owned attribute 'bgpConfigSm' of Test::Root is built by the root itself\n"},
        FaultCase{"boot bare\nwire handleConfigSmCtorArg\n",
                  "t.scn:2: attribute 'handleConfigSmCtorArg' of Test::Root is neither an input nor an owned "
                  "attribute\n"},
        FaultCase{"wire all\n", "t.scn:1: nothing is booted yet\n"},
        FaultCase{"boot\nboot\n", "t.scn:2: already booted\n"},
        FaultCase{"boot bare\nset config foo=1\n",
                  "t.scn:2: unknown attribute 'foo' of Routing::Bgp::Config\n"},
        FaultCase{"boot bare\nset config routerId=10.0.0.300\n",
                  "t.scn:2: invalid IPv4 address '10.0.0.300'\n"},
        FaultCase{"boot bare\nset config asNumber\n", "t.scn:2: expected ATTR=VALUE, got 'asNumber'\n"},
        FaultCase{"boot bare\nset config routeInstallMap=\"a\"b\n",
                  "t.scn:2: text after the closing quote in \"a\"b\n"},
        FaultCase{"boot bare\nset nowhere x=1\n", "t.scn:2: unknown mount 'nowhere'\n"},
        FaultCase{
            "boot bare\nset config neighborConfig=1\n",
            "t.scn:2: attribute 'neighborConfig' of Routing::Bgp::Config is a collection: use add or del\n"},
        FaultCase{"boot bare\nset config/neighborConfig[10.0.0.1] asNumber=1\n",
                  "t.scn:2: no entry '10.0.0.1' in config/neighborConfig\n"},
        FaultCase{"boot bare\ndel config/neighborConfig[10.0.0.1]\n",
                  "t.scn:2: no entry '10.0.0.1' in config/neighborConfig\n"},
        FaultCase{"boot bare\ndel config/confedPeer[65001]\n",
                  "t.scn:2: no entry '65001' in config/confedPeer\n"},
        FaultCase{"boot bare\ndel ribReadyVrfStatusDir/entry[red]\n",
                  "t.scn:2: no entry 'red' in ribReadyVrfStatusDir/entry\n"},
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
        FaultCase{"respond any first={u64:1=2}\n", "t.scn:1: unknown value type 'u64' in 'u64:1=2'\n"},
        FaultCase{"boot\n\nfrobnicate\n", "t.scn:3: unknown command 'frobnicate'\n"}));

TEST_F(RunnerTest, AFaultPrintsTheTranscriptSoFar) {
  const Outcome o = run("boot bare\nwire bgpExportConfig\nset config foo=1\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "write bgpExportConfig ourAs[default]=65000\n");
}

TEST_F(RunnerTest, TheNextRunFreesStateWhoseReferencesFormACycle) {
  ASSERT_EQ(run("boot bare\n"
                "add config/neighborConfig[group:G1]\n"
                "set config/neighborConfig[group:G1] peerGroupAttr=config/neighborConfig[group:G1]\n")
                .status,
            0);
  Ptr<Entity> config = runner.mount("config");
  Ptr<Entity> group = config->typeInfo()->attr("neighborConfig")->member(*config, "group:G1");
  const AttrInfo* peerGroup = group->typeInfo()->attr("peerGroupAttr");
  config = nullptr;
  ASSERT_EQ(run("boot bare\n").status, 0);
  EXPECT_EQ(peerGroup->getRef(*group), nullptr);
  EXPECT_EQ(group->references(), 1);  // ours alone
}

TEST(RunFile, ADirectoryIsNoScenario) {
  std::ostringstream out, err;
  EXPECT_EQ(runFile(testing::TempDir(), {}, out, err), 2);
  EXPECT_EQ(err.str(), testing::TempDir() + ": cannot read the scenario\n");
}

TEST_F(RunnerTest, ABadKeyIsAFault) {
  const Outcome o = run("boot bare\nadd config/neighborConfig[10.0.0.300]\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.rfind("t.scn:2: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find("'10.0.0.300'"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace CorvexHost
