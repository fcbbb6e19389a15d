// The generated entity API on real model types: setter rule, present flags,
// references, collections and observer binding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/ribready.h"
#include "model/routing_bgp.h"
#include "vyr/reflect.h"

namespace {

using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

PeerConfigKey key(const std::string& text) { return PeerConfigKey::fromString(text); }

// Records the callbacks it hears, by name.
class ConfigLog : public Config::NotifieeConst {
 public:
  // The log is borrowed, not owned, so it must outlive every callback this observer can still
  // receive.
  explicit ConfigLog(std::vector<std::string>* log) : log_(log) {}
  void onKeepaliveTime() override { log_->push_back("onKeepaliveTime"); }
  void onDefaultMetric() override { log_->push_back("onDefaultMetric"); }
  void onDefaultMetricPresent() override { log_->push_back("onDefaultMetricPresent"); }
  // Adding, replacing and removing a member all arrive here with the key alone, so they leave
  // identical entries; tests tell them apart by clearing the log or by counting.
  void onNeighborConfig(const PeerConfigKey& k) override {
    log_->push_back("onNeighborConfig " + k.stringValue());
  }
  // Carries no key: it stands for a change to the collection as a whole, as when all members are
  // deleted at once.
  void onNeighborConfigvyrImmediate() override { log_->push_back("onNeighborConfigvyrImmediate"); }
  void onConfedPeer(const Kavel::AutonomousSystem& as) override {
    log_->push_back("onConfedPeer " + as.stringValue());
  }
  void onConfedPeervyrImmediate() override { log_->push_back("onConfedPeervyrImmediate"); }

 private:
  std::vector<std::string>* log_;
};

// Logs only these four callbacks; changes to other PeerConfig attributes, such as the description,
// leave no entry.
class PeerLog : public PeerConfig::NotifieeConst {
 public:
  explicit PeerLog(std::vector<std::string>* log) : log_(log) {}
  void onKeepaliveTime() override { log_->push_back("onKeepaliveTime"); }
  void onHoldTime() override { log_->push_back("onHoldTime"); }
  void onTimersPresent() override { log_->push_back("onTimersPresent"); }
  void onPeerGroupAttr() override { log_->push_back("onPeerGroupAttr"); }

 private:
  std::vector<std::string>* log_;
};

class ModelEntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config = Vyr::make<Config>("default");
    configLog = Vyr::make<ConfigLog>(&log);
    configLog->notifierIs(config);
  }
  // The hook is global and may capture locals of the test that set it, so it is removed before a
  // later test can call it with dead references.
  void TearDown() override { Vyr::changeHookIs(nullptr); }

  std::vector<std::string> log;
  Vyr::Ptr<Config> config;
  Vyr::Ptr<ConfigLog> configLog;
};

TEST_F(ModelEntityTest, DefaultsAreTheNotSetEncodings) {
  // There is no single encoding for "not set": times use infinity, the limits use all 32 bits set,
  // and the AS number and port use zero. Code that tests for an unset value must use the encoding
  // of that attribute.
  EXPECT_EQ(config->keepaliveTime(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(config->listenLimit(), 0xFFFFFFFFu);
  EXPECT_EQ(config->maxPaths(), 0xFFFFFFFFu);
  EXPECT_EQ(config->asNumber(), Kavel::AutonomousSystem(0));
  EXPECT_EQ(config->listenPort(), 0u);
  EXPECT_FALSE(config->defaultMetricPresent());
}

TEST_F(ModelEntityTest, SetterTellsOnlyOnChange) {
  config->keepaliveTimeIs(30);
  config->keepaliveTimeIs(30);
  // NaN never equals itself, so a setter that compared with plain != would tell on both NaN
  // stores. Of the four calls, only the first 30 and the first NaN are changes, which gives two
  // entries.
  config->keepaliveTimeIs(std::nan(""));
  config->keepaliveTimeIs(std::nan(""));  // a NaN stored again is no change
  EXPECT_THAT(log, ElementsAre("onKeepaliveTime", "onKeepaliveTime"));
  EXPECT_TRUE(std::isnan(config->keepaliveTime()));
}

TEST_F(ModelEntityTest, ChangeIsReportedAfterStoringAndBeforeObservers) {
  std::vector<std::string> seen;
  // The hook reads the attribute back through the entity while it runs, so "stored=30" shows that
  // the value is already in place. It also writes to the observers' log, which makes the order of
  // hook and observer visible.
  Vyr::changeHookIs([&](const Vyr::Change& c) {
    seen.push_back(c.entity->name() + " " + c.attr + " " + c.value +
                   " stored=" + Vyr::ValueTraits<double>::format(config->keepaliveTime()));
    log.push_back("hook");
  });
  config->keepaliveTimeIs(30);
  // Storing 30 again is no change, so the hook is held to the same rule as observers and is not
  // called a second time.
  config->keepaliveTimeIs(30);
  EXPECT_THAT(seen, ElementsAre("default keepaliveTime 30 stored=30"));
  EXPECT_THAT(log, ElementsAre("hook", "onKeepaliveTime"));
}

// The flag has a setter and a callback separate from the metric's, and follows the same change
// rule: the repeated true adds nothing, so three calls leave two entries.
TEST_F(ModelEntityTest, PresentFlagIsAnAttributeOfItsOwn) {
  config->defaultMetricIs(50);
  config->defaultMetricPresentIs(true);
  config->defaultMetricPresentIs(true);
  EXPECT_THAT(log, ElementsAre("onDefaultMetric", "onDefaultMetricPresent"));
}

TEST(ModelPeerConfigTest, SharedPresentFlagAndReferenceIdentity) {
  std::vector<std::string> log;
  auto peer = Vyr::make<PeerConfig>(key("10.0.0.1"));
  auto peerLog = Vyr::make<PeerLog>(&log);
  peerLog->notifierIs(peer);

  peer->keepaliveTimeIs(30);
  peer->holdTimeIs(90);
  // One flag covers both the keepalive and the hold time. That is why reflection finds
  // "timersPresent" below but returns null for "keepaliveTimePresent".
  peer->timersPresentIs(true);
  EXPECT_THAT(log, ElementsAre("onKeepaliveTime", "onHoldTime", "onTimersPresent"));
  const Vyr::TypeInfo* info = PeerConfig::typeInfoStatic();
  EXPECT_EQ(info->attr("timersPresent")->kind, Vyr::AttrKind::Present);
  EXPECT_EQ(info->attr("keepaliveTimePresent"), nullptr);

  log.clear();
  auto group = Vyr::make<PeerConfig>(key("group:PG"));
  // Both groups have an equal key, so only object identity can tell them apart. Setting group,
  // group again, the other group and then null makes three changes; a comparison by key would make
  // two.
  auto sameKeyOtherGroup = Vyr::make<PeerConfig>(key("group:PG"));
  peer->peerGroupAttrIs(group);
  peer->peerGroupAttrIs(group);
  peer->peerGroupAttrIs(sameKeyOtherGroup);  // another object counts as a change
  peer->peerGroupAttrIs(nullptr);
  EXPECT_THAT(log, ElementsAre("onPeerGroupAttr", "onPeerGroupAttr", "onPeerGroupAttr"));
  EXPECT_EQ(peer->peerGroupAttr(), nullptr);
}

// Strings are stored in one word (up to seven bytes inline, longer in a block
// of their own) and flags as bits: every text reads back whole, on either side
// of the inline limit, and a flag changes alone.
TEST(ModelPeerConfigTest, StoredStringsAndFlagsReadBackAsGiven) {
  auto peer = Vyr::make<PeerConfig>(key("10.0.0.1"));
  // The lengths straddle the inline limit: "seven b" is 7 bytes and "eight by" is 8. The text with
  // a NUL is given its length of 6, since the literal alone would end after "nul". All go into the
  // same peer in turn, so storage also passes from a long text back to a short one.
  const std::string texts[] = {"",
                               "a",
                               "seven b",
                               "eight by",
                               "a description much longer than a word",
                               std::string("nul\0in", 6),
                               "\xff\x01"};
  for (const std::string& text : texts) {
    peer->descriptionIs(text);
    EXPECT_EQ(peer->description(), text);
  }

  peer->passiveIs(true);
  peer->passivePresentIs(true);
  peer->neighborShutdownPresentIs(true);
  // Clears one flag while others are set: a write that touched more than its own bit would lose
  // passivePresent or neighborShutdownPresent, or raise one of the flags that were never set.
  peer->passiveIs(false);
  EXPECT_FALSE(peer->passive());
  EXPECT_TRUE(peer->passivePresent());
  EXPECT_TRUE(peer->neighborShutdownPresent());
  EXPECT_FALSE(peer->neighborShutdown());
  EXPECT_FALSE(peer->autoLocalAddr());
}

TEST_F(ModelEntityTest, OrderedCollectionWalksInKeyOrder) {
  // Added out of order on purpose. The walk must put IPv4 addresses first, then IPv6, then groups,
  // with each kind sorted within itself.
  for (const char* k : {"group:b", "10.0.0.2", "2001:db8::1", "10.0.0.1", "group:a"})
    config->neighborConfigIs(key(k));
  std::vector<std::string> walk;
  for (const auto& [k, member] : config->neighborConfigColl()) walk.push_back(member->name());
  EXPECT_THAT(walk, ElementsAre("10.0.0.1", "10.0.0.2", "2001:db8::1", "group:a", "group:b"));
  EXPECT_EQ(config->neighborConfigSize(), 5u);
}

TEST_F(ModelEntityTest, HashCollectionWalksInInsertionOrder) {
  // The names are not in sorted order, so a walk that sorted them would give PG1, PG2, PG3 and
  // fail.
  for (const char* k : {"PG2", "PG1", "PG3"}) config->listenRangeIs(k);
  std::vector<std::string> walk;
  for (const auto& [k, member] : config->listenRangeColl()) walk.push_back(k);
  EXPECT_THAT(walk, ElementsAre("PG2", "PG1", "PG3"));
}

TEST_F(ModelEntityTest, CreateByKeyReturnsTheSameMemberAndTellsOnce) {
  Vyr::Ptr<PeerConfig> first = config->neighborConfigIs(key("10.0.0.1"));
  // Given only a key, the call creates a member if there is none and otherwise returns the
  // existing one, so the second call changes nothing and tells nobody.
  Vyr::Ptr<PeerConfig> again = config->neighborConfigIs(key("10.0.0.1"));
  EXPECT_EQ(first, again);
  EXPECT_EQ(config->neighborConfig(key("10.0.0.1")), first);
  EXPECT_EQ(first->name(), "10.0.0.1");
  EXPECT_EQ(first->key(), key("10.0.0.1"));
  // The collection links a member to its owner as it is added: the entity as parent, and the name
  // of the collection attribute as parentAttr.
  EXPECT_EQ(first->parent(), config.ptr());
  EXPECT_EQ(first->parentAttr(), "neighborConfig");
  EXPECT_THAT(log, ElementsAre("onNeighborConfig 10.0.0.1"));
}

TEST_F(ModelEntityTest, AddingMembers) {
  // Two checks in one: the inner catch compares the message, then rethrows so that EXPECT_THROW
  // still sees the exception and checks its type. The log checked further down has no entry for
  // this call, so a refused add tells nobody.
  EXPECT_THROW(
      {
        try {
          config->neighborConfigIs(Vyr::Ptr<PeerConfig>());
        } catch (const Vyr::RangeException& e) {
          EXPECT_STREQ(e.what(), "null ValidPtr");
          throw;
        }
      },
      Vyr::RangeException);

  auto first = Vyr::make<PeerConfig>(key("10.0.0.1"));
  auto replacement = Vyr::make<PeerConfig>(key("10.0.0.1"));
  config->neighborConfigIs(first);
  config->neighborConfigIs(first);        // already there: nothing
  config->neighborConfigIs(replacement);  // same key, another object: a change
  EXPECT_THAT(log, ElementsAre("onNeighborConfig 10.0.0.1", "onNeighborConfig 10.0.0.1"));
  EXPECT_EQ(config->neighborConfig(key("10.0.0.1")), replacement);
  // Replacing a member detaches the old one. The test still holds a pointer to it, so its parent
  // can be read after it has left the collection.
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(replacement->parent(), config.ptr());
}

TEST_F(ModelEntityTest, RemovingMembers) {
  // Pointers to the members are kept so that they stay alive after removal and their cleared
  // parent can be checked.
  Vyr::Ptr<PeerConfig> a = config->neighborConfigIs(key("10.0.0.1"));
  Vyr::Ptr<PeerConfig> b = config->neighborConfigIs(key("10.0.0.2"));
  Vyr::Ptr<PeerConfig> c = config->neighborConfigIs(key("group:PG"));
  log.clear();

  // Deleting returns the member that was taken out, or null when the key is absent; the absent
  // case tells nobody, so two calls leave one entry.
  EXPECT_EQ(config->neighborConfigDel(key("10.0.0.1")), a);
  EXPECT_EQ(config->neighborConfigDel(key("10.0.0.1")), nullptr);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_THAT(log, ElementsAre("onNeighborConfig 10.0.0.1"));

  log.clear();
  // Two members remain, yet observers get a single callback without a key instead of one for each
  // member.
  config->neighborConfigDelAll();
  config->neighborConfigDelAll();  // empty: nothing
  EXPECT_THAT(log, ElementsAre("onNeighborConfigvyrImmediate"));
  EXPECT_EQ(config->neighborConfigSize(), 0u);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(c->parent(), nullptr);
}

TEST_F(ModelEntityTest, RemovingByAKeyThatLivesInTheEntry) {
  config->neighborConfigIs(key("10.0.0.1"));
  log.clear();
  // The key passed is the entry's own; it goes with the entry.
  config->neighborConfigDel(config->neighborConfigColl().begin()->first);
  // The callback still needs the key's text after the entry is erased, so the deletion must not
  // read the caller's reference at that point. No pointer to the member is kept here, so the test
  // does not prolong its life.
  EXPECT_THAT(log, ElementsAre("onNeighborConfig 10.0.0.1"));
}

TEST_F(ModelEntityTest, ValueCollection) {
  config->confedPeerIs(65001, true);
  config->confedPeerIs(65001, true);
  // Changing the stored value of an existing key is a change. The key stays contained while its
  // value reads false, so presence must be asked with confedPeerContains and not inferred from the
  // value.
  config->confedPeerIs(65001, false);
  EXPECT_TRUE(config->confedPeerContains(65001));
  EXPECT_FALSE(config->confedPeer(65001));
  EXPECT_FALSE(config->confedPeerContains(65002));
  // This key is not in the collection, so nothing is told.
  config->confedPeerDel(65002);
  config->confedPeerDel(65001);
  config->confedPeerIs(65003, true);
  config->confedPeerIs(65002, true);
  // The keys come back in ascending order although 65003 was added first.
  EXPECT_THAT(config->confedPeerColl().keys(), ElementsAre(65002u, 65003u));
  config->confedPeerDelAll();
  // The three entries for 65001 are the add, the flip to false and the delete; the repeated add
  // left none.
  EXPECT_THAT(log, ElementsAre("onConfedPeer 65001", "onConfedPeer 65001", "onConfedPeer 65001",
                               "onConfedPeer 65003", "onConfedPeer 65002", "onConfedPeervyrImmediate"));
}

TEST_F(ModelEntityTest, NotifierIsNarrowsToTheWatchedType) {
  EXPECT_EQ(configLog->notifier(), config);
  EXPECT_EQ(config->notifieeCount(), 1u);
  configLog->notifierIs(config);  // the same entity: nothing, no second registration
  EXPECT_EQ(config->notifieeCount(), 1u);

  auto peer = Vyr::make<PeerConfig>(key("10.0.0.1"));
  // Binding to an entity of the wrong type does not keep the old binding: the observer leaves
  // config and registers nowhere, so both counts are zero and the next change to config goes
  // unheard.
  configLog->notifierIs(peer);  // not a Config: bound to null
  EXPECT_EQ(configLog->notifier(), nullptr);
  EXPECT_EQ(config->notifieeCount(), 0u);
  EXPECT_EQ(peer->notifieeCount(), 0u);
  config->keepaliveTimeIs(10);
  EXPECT_THAT(log, IsEmpty());

  // An observer left bound to null can be bound again. The change to 10 made in between is not
  // replayed; only the change to 20 is heard.
  configLog->notifierIs(config);
  config->keepaliveTimeIs(20);
  EXPECT_THAT(log, ElementsAre("onKeepaliveTime"));
}

TEST(ModelRibReadyTest, HandWrittenMembers) {
  auto dir = Vyr::make<RibReady::VrfConfigDir>("ribReady");
  // Asking for a record creates it the first time and returns the same one afterwards. The name is
  // part of its identity: "red" with the same route type gives another record.
  Vyr::Ptr<RibReady::RouteConfig> record = dir->routeConfig("default", RibReady::RouteType(7));
  EXPECT_EQ(dir->routeConfig("default", RibReady::RouteType(7)), record);
  EXPECT_NE(dir->routeConfig("red", RibReady::RouteType(7)), record);
  EXPECT_EQ(record->parent(), dir.ptr());

  auto status = Vyr::make<RibReady::VrfStatus>("default");
  EXPECT_FALSE(status->grestartReady());
  // Readiness here follows from grestartInit alone: it is false on a new status and true once this
  // is set.
  status->grestartInitIs(true);
  EXPECT_TRUE(status->grestartReady());
}

}  // namespace
