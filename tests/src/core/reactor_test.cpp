// The reactor kit's base: a removal handler runs once, a rebinding replays
// only for another entity and leaves the reactor listening to it, handlers
// run only while live, and a callback's exception is traced with its text
// and the attribute's name.
#include "core/reactor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/routing.h"
#include "vyr/trace.h"

namespace CorvexTest {
namespace {

// Each handler appends its own mark, so comparing the vector shows at once which handlers ran, in
// what order, how often and with which key.
struct Owner {
  std::vector<std::string> ran;
  void first() { ran.push_back("first"); }
  void second() { ran.push_back("second"); }
  void keyed(const std::string& key) { ran.push_back("keyed " + key); }
};

// A concrete reactor for driving the kit by hand. The two overrides count what the kit lets
// through, and the using declarations make the helpers callable from the tests.
class TestReactor : public Corvex::Reactor<Routing::AsnConfig, Owner> {
 public:
  TestReactor(const Vyr::Ptr<const Routing::AsnConfig>& config, Owner* owner) : Reactor(config, owner) {}

  int removals = 0;
  int replays = 0;
  bool throwOnChange = false;

  // The lambda is only handed over here. rebind decides whether to call it, so the counter
  // measures that decision and not the number of notifierIs calls.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override {
    rebind(notifier, [this] { ++replays; });
  }
  // retire answers true only on the step from unmarked to marked. Calls with true, true, false,
  // true therefore count 1, 1, 1 and 2 removals.
  void vyrDoZombieReactors(bool zombie) override {
    if (retire(zombie)) ++removals;
  }
  void onAsnNotation() override {
    // Throwing ahead of run means the owner records nothing for such a change.
    if (throwOnChange) throw std::runtime_error("notation table missing");
    run(&Owner::first);
  }

  using Reactor::live;
  using Reactor::retiring;
  using Reactor::run;
  using Reactor::runKeyed;
  using Reactor::runList;
};

Vyr::Ptr<Routing::AsnConfig> newConfig(const std::string& name) {
  return Vyr::make<Routing::AsnConfig>(name);
}

TEST(ReactorKit, RetiringRunsTheRemovalOnceUntilTheMarkIsLifted) {
  Owner owner;
  const Vyr::Ptr<TestReactor> r = Vyr::make<TestReactor>(newConfig("a"), &owner);
  // retiring only asks whether a mark would start the removal and changes nothing, which is why
  // the first real mark below still counts.
  EXPECT_TRUE(r->retiring(true));
  EXPECT_FALSE(r->retiring(false));
  r->vyrDoZombieReactors(true);
  r->vyrDoZombieReactors(true);
  EXPECT_EQ(r->removals, 1);
  EXPECT_TRUE(r->vyrZombie());
  EXPECT_FALSE(r->retiring(true));
  r->vyrDoZombieReactors(false);
  EXPECT_EQ(r->removals, 1);
  EXPECT_FALSE(r->vyrZombie());
  // Lifting the mark has armed the removal again, so this second mark counts as a new one.
  r->vyrDoZombieReactors(true);
  EXPECT_EQ(r->removals, 2);
}

TEST(ReactorKit, RebindingReplaysOnlyForAnotherEntityAndListensToIt) {
  Owner owner;
  const Vyr::Ptr<Routing::AsnConfig> a = newConfig("a");
  const Vyr::Ptr<Routing::AsnConfig> b = newConfig("b");
  const Vyr::Ptr<TestReactor> r = Vyr::make<TestReactor>(a, &owner);
  EXPECT_EQ(r->replays, 0) << "binding at construction replays nothing";

  r->notifierIs(a);
  EXPECT_EQ(r->replays, 0) << "the entity watched now";

  r->notifierIs(b);
  EXPECT_EQ(r->replays, 1);
  EXPECT_EQ(r->watched(), b.ptr());
  a->asnNotationIs(Routing::AsnNotation{1});
  EXPECT_TRUE(owner.ran.empty()) << "the old entity is no longer heard";
  b->asnNotationIs(Routing::AsnNotation{1});
  EXPECT_EQ(owner.ran, std::vector<std::string>{"first"});

  // Null ends the watching without calling the replay, so the count stays at the 1 that came from
  // b.
  r->notifierIs(nullptr);
  EXPECT_EQ(r->replays, 1) << "unbinding replays nothing";
  EXPECT_EQ(r->watched(), nullptr);
}

TEST(ReactorKit, HandlersRunOnlyWhileAttachedAndUnmarked) {
  Owner owner;
  const Vyr::Ptr<TestReactor> r = Vyr::make<TestReactor>(newConfig("a"), &owner);
  // runList follows the order of the array, so first must be recorded ahead of second.
  const TestReactor::Handler both[] = {&Owner::first, &Owner::second};
  r->runList(both);
  r->runKeyed(&Owner::keyed, std::string("k"));
  EXPECT_EQ(owner.ran, (std::vector<std::string>{"first", "second", "keyed k"}));

  owner.ran.clear();
  r->vyrDoZombieReactors(true);
  // A false result tells the caller that the handler was skipped.
  EXPECT_FALSE(r->run(&Owner::first));
  // The mark is lifted before the owner is taken away, so that from here on the missing owner
  // alone stops the handlers.
  r->vyrDoZombieReactors(false);
  r->ownerIs(nullptr);
  EXPECT_FALSE(r->live());
  EXPECT_FALSE(r->run(&Owner::first));
  r->runKeyed(&Owner::keyed, std::string("k"));
  EXPECT_TRUE(owner.ran.empty());
}

TEST(ReactorKit, ACallbacksExceptionIsTracedWithItsTextAndTheAttributesName) {
  Owner owner;
  const Vyr::Ptr<Routing::AsnConfig> config = newConfig("a");
  const Vyr::Ptr<TestReactor> r = Vyr::make<TestReactor>(config, &owner);
  r->throwOnChange = true;
  std::vector<Vyr::TraceRecord> records;
  // The sink holds a reference to the local vector, so it must be taken out before the vector goes
  // out of scope.
  Vyr::traceSinkIs([&](const Vyr::TraceRecord& rec) { records.push_back(rec); });
  Vyr::traceLevelIs("Rib::Bgp", 1);
  config->asnNotationIs(Routing::AsnNotation{2});
  // Sink and level are put back before the first assertion because ASSERT_EQ leaves the test at
  // once when it fails.
  Vyr::traceSinkIs(nullptr);
  Vyr::traceLevelIs("Rib::Bgp", -1);

  // Fatal on purpose, since the lines below index the first record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 1);
  const std::string& text = records[0].text;
  EXPECT_NE(text.find("TestReactor"), std::string::npos) << text;
  EXPECT_NE(text.find("asnNotation"), std::string::npos) << text;
  EXPECT_NE(text.find("notation table missing"), std::string::npos) << text;
  EXPECT_NE(text.find("the change was not handled"), std::string::npos) << text;
}

TEST(ReactorKit, TheAttributesNameComesFromTheEntitysTypeAndIsEmptyPastIt) {
  const Vyr::Ptr<Routing::AsnConfig> config = newConfig("a");
  EXPECT_EQ(Corvex::attributeName(config.ptr(), Routing::AsnConfig::attrAsnNotation), "asnNotation");
  // An id that the type doesn't know gives an empty name and not an exception, and so does a null
  // entity below.
  EXPECT_EQ(Corvex::attributeName(config.ptr(), 999), "");
  EXPECT_EQ(Corvex::attributeName(nullptr, 0), "");
}

}  // namespace
}  // namespace CorvexTest
