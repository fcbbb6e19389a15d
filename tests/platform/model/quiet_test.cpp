// Quiet changes of the generated types, delivery to chosen observers through
// reflection, and the holders of references.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/routing_bgp.h"
#include "vyr/dir.h"
#include "vyr/reflect.h"

namespace {

using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Makes changes while a global quiet switch is on, when values are stored and the change hook is
// called but observers are not, and then runs single callbacks on chosen observers through an
// attribute's deliver. Two observers with tags share one log, and the hook fills a separate list,
// so each test can check both channels. The last test stands apart: it follows the list of
// entities that hold references, from a serial taken at its start.
PeerConfigKey key(const std::string& text) { return PeerConfigKey::fromString(text); }

// Records "TAG:CALLBACK" and what the collection holds when it is told.
class Heard : public Config::NotifieeConst {
 public:
  Heard(std::string tag, std::vector<std::string>* log) : tag_(std::move(tag)), log_(log) {}
  void onHoldTime() override {
    // The value is read from the entity when the callback runs, so a late delivery shows the
    // current value and not the one at the time of the change.
    record("onHoldTime " + Vyr::ValueTraits<double>::format(notifier()->holdTime()));
  }
  void onNeighborConfig(const PeerConfigKey& k) override {
    // Looks the key up at the time of the call, because the same callback serves adds and
    // removals; this is how an observer finds out which one it was.
    record("onNeighborConfig " + k.stringValue() + (notifier()->neighborConfig(k) ? " present" : " gone"));
  }
  void onNeighborConfigvyrImmediate() override {
    record("onNeighborConfigvyrImmediate " + std::to_string(notifier()->neighborConfigSize()));
  }
  void onConfedPeer(const Kavel::AutonomousSystem& as) override {
    record("onConfedPeer " + as.stringValue());
  }
  void onConfedPeervyrImmediate() override { record("onConfedPeervyrImmediate"); }

 private:
  void record(const std::string& what) { log_->push_back(tag_ + ":" + what); }
  std::string tag_;
  std::vector<std::string>* log_;
};

class QuietTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = Vyr::make<Heard>("a", &log);
    b = Vyr::make<Heard>("b", &log);
    // Binding a before b fixes the registration order, which is the order expected for ordinary
    // notifications and for config->notifiees().
    a->notifierIs(config);
    b->notifierIs(config);
    Vyr::changeHookIs([this](const Vyr::Change& c) {
      reported.push_back(c.attr + (c.key.empty() ? "" : "[" + c.key + "]") + (c.erased ? " erased" : ""));
    });
  }
  void TearDown() override {
    // Quiet is global like the hook, and is reset here too because an exception inside quietly
    // would skip its own reset and mute later tests.
    Vyr::changesQuietIs(false);
    Vyr::changeHookIs(nullptr);
  }

  // Ends by switching quiet off rather than restoring the earlier state, so calls must not be
  // nested: the inner one would make the rest of the outer one loud.
  void quietly(const std::function<void()>& change) {
    Vyr::changesQuietIs(true);
    change();
    Vyr::changesQuietIs(false);
  }
  // The name must be one the type has, since the lookup returns a pointer that is dereferenced
  // unchecked.
  const Vyr::AttrInfo& attr(const std::string& name) { return *config->typeInfo()->attr(name); }

  Vyr::Ptr<Config> config = Vyr::make<Config>("default");
  Vyr::Ptr<Heard> a, b;
  std::vector<std::string> log;
  std::vector<std::string> reported;
};

TEST_F(QuietTest, EveryMutatorStoresAndReportsButTellsNobody) {
  quietly([&] {
    // With a hook set, changes count as watched even though observers are muted.
    EXPECT_TRUE(Vyr::changesWatched());
    config->holdTimeIs(90);
    config->neighborConfigIs(key("10.0.0.1"));
    config->neighborConfigIs(key("10.0.0.2"));
    config->neighborConfigDel(key("10.0.0.1"));
    config->confedPeerIs(65001, true);
    config->confedPeerDel(65001);
    config->confedPeerIs(65002, true);
    config->confedPeerDelAll();
    config->neighborConfigDelAll();
  });
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(config->holdTime(), 90);
  EXPECT_EQ(config->neighborConfigSize(), 0u);
  EXPECT_THAT(reported, ElementsAre("holdTime", "neighborConfig[10.0.0.1]", "neighborConfig[10.0.0.2]",
                                    "neighborConfig[10.0.0.1] erased", "confedPeer[65001]",
                                    "confedPeer[65001] erased", "confedPeer[65002]",
                                    "confedPeer[65002] erased", "neighborConfig[10.0.0.2] erased"));

  // Loud again: told as ever.
  config->holdTimeIs(30);
  // Quiet changes are not queued: the earlier 90 never reaches the observers, who hear only the
  // new 30.
  EXPECT_THAT(log, ElementsAre("a:onHoldTime 30", "b:onHoldTime 30"));
}

TEST_F(QuietTest, QuietWithoutAHookStillTellsNobody) {
  Vyr::changeHookIs(nullptr);
  quietly([&] { config->holdTimeIs(90); });
  // Without a hook nothing watches the changes, yet quiet must still keep observers from being
  // called.
  EXPECT_FALSE(Vyr::changesWatched());
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(QuietTest, DeliverRunsOneCallbackOnTheChosenInTheirOrder) {
  quietly([&] {
    config->holdTimeIs(90);
    config->neighborConfigIs(key("10.0.0.1"));
  });
  // The list names b before a, the reverse of registration, and the log must follow the list.
  attr("holdTime").deliver(*config, {b.ptr(), a.ptr()}, nullptr);
  const std::string k = "10.0.0.1";
  attr("neighborConfig").deliver(*config, {b.ptr()}, &k);
  // For a collection, a null key selects the callback for the whole collection, while a pointer to
  // key text selects the keyed one.
  attr("neighborConfig").deliver(*config, config->notifiees(), nullptr);
  quietly([&] { config->neighborConfigDel(key("10.0.0.1")); });
  // The member was removed quietly, so delivering its key now makes the observer find it "gone";
  // the same delivery to b above found it present.
  attr("neighborConfig").deliver(*config, {a.ptr()}, &k);
  EXPECT_THAT(log, ElementsAre("b:onHoldTime 90", "a:onHoldTime 90", "b:onNeighborConfig 10.0.0.1 present",
                               "a:onNeighborConfigvyrImmediate 1", "b:onNeighborConfigvyrImmediate 1",
                               "a:onNeighborConfig 10.0.0.1 gone"));

  // Value collections the same way; a key that does not read tells nobody.
  log.clear();
  const std::string as = "65001", bad = "not an AS";
  attr("confedPeer").deliver(*config, {a.ptr()}, &as);
  attr("confedPeer").deliver(*config, {a.ptr()}, nullptr);
  // The key text is parsed before any observer is called, so the exception leaves no entry in the
  // log.
  EXPECT_THROW(attr("confedPeer").deliver(*config, {a.ptr()}, &bad), Vyr::RangeException);
  EXPECT_THAT(log, ElementsAre("a:onConfedPeer 65001", "a:onConfedPeervyrImmediate"));
}

TEST_F(QuietTest, DeliverPassesOverObserversOfAnotherEntity) {
  auto other = Vyr::make<Config>("other");
  auto elsewhere = Vyr::make<Heard>("elsewhere", &log);
  elsewhere->notifierIs(other);
  // Being on the list is not enough: an observer bound to another entity is skipped, and a is
  // still told. The "inf" is the hold time of a Config on which none was set.
  attr("holdTime").deliver(*config, {elsewhere.ptr(), a.ptr()}, nullptr);
  EXPECT_THAT(log, ElementsAre("a:onHoldTime inf"));
}

class DirLog : public Vyr::Dir::NotifieeConst {
 public:
  explicit DirLog(std::vector<std::string>* log) : log_(log) {}
  void onEntityPtr(const Vyr::Name& n) override { log_->push_back("ptr " + n); }
  void onEntityRef(const Vyr::Name& n) override { log_->push_back("ref " + n); }
  void onEntityPtrvyrImmediate() override { log_->push_back("ptr*"); }
  void onEntityRefvyrImmediate() override { log_->push_back("ref*"); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(QuietTest, DirectoryChangesQuietlyAndDeliversBothCallbacks) {
  auto dir = Vyr::make<Vyr::Dir>("dir");
  auto first = Vyr::make<DirLog>(&log), second = Vyr::make<DirLog>(&log);
  first->notifierIs(dir);
  second->notifierIs(dir);
  quietly([&] {
    dir->entityPtrIs("red", Vyr::make<Vyr::Entity>("red"));
    dir->entityPtrDelAll();
  });
  EXPECT_THAT(log, IsEmpty());
  // An entry has both a pointer and a reference callback for observers, but the hook gets one
  // report for each change to it.
  EXPECT_THAT(reported, ElementsAre("entry[red]", "entry[red] erased"));

  const Vyr::AttrInfo& entry = *dir->typeInfo()->attr("entry");
  const std::string red = "red";
  // The pointer callback runs on every chosen observer before the reference callback starts, hence
  // ptr, ptr, ref, ref. The entry is already gone by now; delivery needs only its name.
  entry.deliver(*dir, {second.ptr(), first.ptr()}, &red);
  entry.deliver(*dir, {first.ptr()}, nullptr);
  EXPECT_THAT(log, ElementsAre("ptr red", "ptr red", "ref red", "ref red", "ptr*", "ref*"));
}

TEST(ReferenceHolderTest, EntitiesWithReferencesAreListedUntilTheyGo) {
  // Taken before anything is created, so holders entered by other tests stay out of the lists
  // below.
  const std::uint64_t from = Vyr::referenceHolderSerial();
  auto group = Vyr::make<PeerConfig>(key("group:G1"));
  auto peer = Vyr::make<PeerConfig>(key("10.0.0.1"));
  // Creating an entity does not list it; it is entered when a reference is first set.
  EXPECT_THAT(Vyr::referenceHolders(from), IsEmpty());

  peer->peerGroupAttrIs(group);
  group->peerGroupAttrIs(group);  // a cycle
  // Clearing the reference does not take peer off the list, and setting it again does not add it
  // twice: it keeps its place before group.
  peer->peerGroupAttrIs(nullptr);
  peer->peerGroupAttrIs(group);  // entered once
  EXPECT_THAT(Vyr::referenceHolders(from),
              ElementsAre(Vyr::Ptr<Vyr::Entity>(peer), Vyr::Ptr<Vyr::Entity>(group)));
  EXPECT_THAT(Vyr::referenceHolders(Vyr::referenceHolderSerial()), IsEmpty());

  // One that nobody counts is not handed out; one destroyed leaves the list.
  PeerConfig plain(key("10.0.0.9"));
  plain.peerGroupAttrIs(group);
  // Drops the test's only pointer to peer, which destroys it and takes it off the list. Group
  // stays, held by the test and by its reference to itself.
  peer = nullptr;
  EXPECT_THAT(Vyr::referenceHolders(from), ElementsAre(Vyr::Ptr<Vyr::Entity>(group)));
  // Breaks the cycle; otherwise group's reference to itself would keep it alive after the test
  // ends.
  group->peerGroupAttrIs(nullptr);
  plain.peerGroupAttrIs(nullptr);
}

}  // namespace
