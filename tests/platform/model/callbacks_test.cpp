// Which observers a generated type's notification walks: those whose class
// overrides the callback, however the override is declared, in registration
// order; the others are not looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/routing_bgp.h"
#include "vyr/dir.h"

namespace {

using Routing::Bgp::Config;
using Routing::Bgp::PeerConfig;
using Routing::Bgp::PeerConfigKey;
using Log = std::vector<std::string>;

// The log every observer below writes to, as "<class>:<callback>".
Log heard;

// Overrides through an intermediate template, the way the plug-in's reactors
// share a base.
template <class T>
class SharedBase : public T::NotifieeConst {
 public:
  void onHoldTime() override { heard.push_back(this->notifieeName() + ":holdTime"); }
};
class ThroughBase : public SharedBase<Config> {};

class KeyedOnly : public Config::NotifieeConst {
 public:
  void onNeighborConfig(const PeerConfigKey& k) override { heard.push_back("KeyedOnly:" + k.stringValue()); }
};

class WholeOnly : public Config::NotifieeConst {
 public:
  void onNeighborConfigvyrImmediate() override { heard.push_back("WholeOnly:neighborConfig*"); }
};

// An override the framework cannot name from outside still counts.
class PrivateOverride : public Config::NotifieeConst {
 private:
  void onHoldTime() override { heard.push_back("PrivateOverride:holdTime"); }
};

// So does one that shares its name with another member.
class Overloaded : public Config::NotifieeConst {
 public:
  void onHoldTime() override { heard.push_back("Overloaded:holdTime"); }
  void onHoldTime(int) {}
};

class Nothing : public Config::NotifieeConst {};

template <class D>
bool has(Vyr::CallbackId id) {
  return Config::NotifieeConst::vyrCallbacksOf<D>().has(id);
}

TEST(GeneratedCallbackSetTest, NamesTheCallbacksTheClassOverrides) {
  using Vyr::callbackOf;
  using Vyr::wholeCallbackOf;
  const Vyr::CallbackId hold = callbackOf(Config::attrHoldTime);
  const Vyr::CallbackId keepalive = callbackOf(Config::attrKeepaliveTime);
  const Vyr::CallbackId keyed = callbackOf(Config::attrNeighborConfig);
  const Vyr::CallbackId whole = wholeCallbackOf(Config::attrNeighborConfig);
  struct Row {
    const char* what;
    bool got;
    bool want;
  };
  const Row rows[] = {
      {"through a base: hold time", has<ThroughBase>(hold), true},
      {"through a base: keepalive", has<ThroughBase>(keepalive), false},
      {"keyed only: keyed", has<KeyedOnly>(keyed), true},
      {"keyed only: whole", has<KeyedOnly>(whole), false},
      {"whole only: keyed", has<WholeOnly>(keyed), false},
      {"whole only: whole", has<WholeOnly>(whole), true},
      {"private override", has<PrivateOverride>(hold), true},
      {"overloaded name", has<Overloaded>(hold), true},
      {"nothing: hold time", has<Nothing>(hold), false},
      {"nothing: whole", has<Nothing>(whole), false},
      {"nothing: a present flag", has<Nothing>(callbackOf(Config::attrDefaultMetricPresent)), false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
}

class GeneratedNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override { heard.clear(); }
  template <class D>
  Vyr::Ptr<D> watch() {
    auto o = Vyr::make<D>();
    o->notifierIs(config);
    observers.push_back(o);
    return o;
  }
  static std::uint64_t visited() { return Vyr::Entity::registrationsVisited(); }

  Vyr::Ptr<Config> config = Vyr::make<Config>("default");
  std::vector<Vyr::Ptr<Vyr::NotifieeBase>> observers;
};

TEST_F(GeneratedNotificationTest, EachChangeWalksOnlyTheClassesWithItsCallback) {
  watch<Nothing>();
  watch<Overloaded>();
  watch<KeyedOnly>();
  watch<PrivateOverride>();
  watch<WholeOnly>();
  watch<ThroughBase>();
  watch<Nothing>();

  std::uint64_t before = visited();
  config->holdTimeIs(90);
  EXPECT_EQ(visited() - before, 3u);
  EXPECT_EQ(heard, (Log{"Overloaded:holdTime", "PrivateOverride:holdTime", "ThroughBase:holdTime"}));

  heard.clear();
  before = visited();
  config->neighborConfigIs(PeerConfigKey::fromString("10.0.0.1"));
  config->neighborConfigDelAll();
  EXPECT_EQ(visited() - before, 2u);
  EXPECT_EQ(heard, (Log{"KeyedOnly:10.0.0.1", "WholeOnly:neighborConfig*"}));

  heard.clear();
  before = visited();
  config->keepaliveTimeIs(30);
  config->defaultMetricPresentIs(true);
  config->confedPeerIs(Kavel::AutonomousSystem(65001), true);
  EXPECT_EQ(visited() - before, 0u);
  EXPECT_TRUE(heard.empty());
}

TEST_F(GeneratedNotificationTest, WhatIsToldIsTheSameAsWhenEveryObserverIsWalked) {
  // An observer whose class said nothing (not made by Vyr::make) is walked for
  // everything and hears only what it overrides, in its place in the order.
  watch<ThroughBase>();
  Overloaded plain;
  plain.notifierIs(config);
  watch<PrivateOverride>();
  config->holdTimeIs(90);
  config->keepaliveTimeIs(30);
  EXPECT_EQ(heard, (Log{"ThroughBase:holdTime", "Overloaded:holdTime", "PrivateOverride:holdTime"}));
}

// A class that keeps its callbacks in a table: it hears what its table names
// and what it overrides itself, each handed over by id (a key with it).
class Tabled : public Config::Dispatching<Tabled> {
 public:
  static bool vyrHears(Vyr::CallbackId id) {
    return id == Callback::onHoldTime || id == Callback::onNeighborConfig;
  }
  void onCallback(Vyr::CallbackId id) { heard.push_back("Tabled:" + std::to_string(id)); }
  template <class K>
  void onCallback(Vyr::CallbackId id, const K& key) {
    heard.push_back("Tabled:" + std::to_string(id) + ":" + Vyr::ValueTraits<K>::format(key));
  }
  void onKeepaliveTime() override { heard.push_back("Tabled:keepalive by hand"); }
};

TEST_F(GeneratedNotificationTest, ATabledClassHearsItsTableAndItsOwnOverrides) {
  watch<Tabled>();
  watch<Nothing>();
  const std::uint64_t before = visited();
  config->holdTimeIs(90);
  config->keepaliveTimeIs(30);
  config->neighborConfigIs(PeerConfigKey::fromString("10.0.0.1"));
  config->neighborConfigDelAll();
  config->defaultMetricPresentIs(true);
  EXPECT_EQ(visited() - before, 3u);
  EXPECT_EQ(heard, (Log{"Tabled:" + std::to_string(Config::Callback::onHoldTime), "Tabled:keepalive by hand",
                        "Tabled:" + std::to_string(Config::Callback::onNeighborConfig) + ":10.0.0.1"}));
  EXPECT_EQ(Config::Callback::onNeighborConfigvyrImmediate, Vyr::wholeCallbackOf(Config::attrNeighborConfig));
}

class RefOnly : public Vyr::Dir::NotifieeConst {
 public:
  void onEntityRef(const Vyr::Name& name) override { heard.push_back("RefOnly:" + name); }
};

class PtrAndWhole : public Vyr::Dir::NotifieeConst {
 public:
  void onEntityPtr(const Vyr::Name& name) override { heard.push_back("PtrAndWhole:" + name); }
  void onEntityPtrvyrImmediate() override { heard.push_back("PtrAndWhole:*"); }
};

TEST(DirCallbackSetTest, DirectoryWalksOnlyTheObserversWithEachCallback) {
  heard.clear();
  auto dir = Vyr::make<Vyr::Dir>("d");
  auto ref = Vyr::make<RefOnly>();
  auto ptr = Vyr::make<PtrAndWhole>();
  ref->notifierIs(dir);
  ptr->notifierIs(dir);
  const std::uint64_t before = Vyr::Entity::registrationsVisited();
  dir->entityPtrIs("red", Vyr::make<Vyr::Entity>("red"));
  dir->entityPtrDelAll();
  // One each for the entry's two walks, one for the whole-directory pointer
  // callback, none for the whole-directory reference one.
  EXPECT_EQ(Vyr::Entity::registrationsVisited() - before, 3u);
  EXPECT_EQ(heard, (Log{"PtrAndWhole:red", "RefOnly:red", "PtrAndWhole:*"}));
}

}  // namespace
