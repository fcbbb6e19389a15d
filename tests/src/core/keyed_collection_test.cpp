// The kit's keyed collection and input slot: a removed member runs its
// removal while attached but no longer found, the whole-collection upkeep
// adds every watched entry and drops exactly the members whose key is gone,
// and an input set to null retires its reactor before the owner's follow-up
// runs.
#include "core/keyed_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input_slot.h"
#include "core/reactor.h"
#include "model/routing.h"
#include "vyr/collections.h"

namespace CorvexTest {
namespace {

// Declared ahead because Member names Owner as its owner type while Owner's collection holds
// Members.
struct Owner;

// Records what it saw when it was retired.
class Member : public Corvex::Reactor<Routing::AsnConfig, Owner> {
 public:
  Member(const Vyr::Ptr<const Routing::AsnConfig>& config, Owner* owner) : Reactor(config, owner) {}
  void vyrDoZombieReactors(bool zombie) override;
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override {
    // Counts the replays that rebind runs, which lets the tests tell a rebound member from an
    // untouched one.
    rebind(notifier, [this] { ++replays; });
  }
  int replays = 0;
};

struct Owner {
  using Coll = Vyr::RbTreeMap<std::string, Vyr::Ptr<Member>>;
  Coll members;
  std::vector<std::string> log;

  // The key comes from the entity's own name. The second callback runs when no member has that key
  // yet, so a "make" line in the log means a new member and a rebind leaves no line.
  void memberIs(const Vyr::Ptr<const Routing::AsnConfig>& config) {
    Corvex::memberIs(
        members, config, [](const Routing::AsnConfig& c) { return c.name(); },
        [this](const Vyr::Ptr<const Routing::AsnConfig>& c) {
          log.push_back("make " + c->name());
          return Corvex::memberEnter(members, c->name(), Corvex::makeReactor<Member>(c, this));
        },
        "Owner", "member");
  }
  void memberDel(const std::string& key) {
    Corvex::memberDel(members, key, [this, key] { log.push_back("linked " + key); });
  }
  void handleChange() { log.push_back("change"); }
};

// Defined after Owner because it reads Owner's collection and log. The line is written only with
// both the owner and the watched entity still set, which is what "attached" stands for; "found" or
// "gone" tells whether the key was still in the collection at that moment.
void Member::vyrDoZombieReactors(bool zombie) {
  if (!retire(zombie)) return;
  Owner* o = owner();
  if (!o || !watched()) return;
  const std::string key = watched()->name();
  o->log.push_back("retire " + key + (o->members.find(key) ? " found" : " gone") + " attached");
}

Vyr::Ptr<Routing::AsnConfig> config(const std::string& name) { return Vyr::make<Routing::AsnConfig>(name); }

TEST(KeyedCollection, RemovalRetiresTheMemberOutOfTheCollectionThenRunsTheLinkThenDetaches) {
  Owner owner;
  owner.memberIs(config("a"));
  // This reference keeps the member alive after its removal, so its detached state can be checked
  // below.
  const Vyr::Ptr<Member> a = *owner.members.find("a");
  owner.memberDel("a");
  EXPECT_EQ(owner.log, (std::vector<std::string>{"make a", "retire a gone attached", "linked a"}));
  EXPECT_EQ(a->owner(), nullptr);
  EXPECT_FALSE(a->hasNotificationActive());
  owner.memberDel("a");  // none: nothing runs
  EXPECT_EQ(owner.log.size(), 3u);
}

TEST(KeyedCollection, TheSameEntityIsNothingAnotherRebindsANullOneIsRefused) {
  Owner owner;
  const Vyr::Ptr<Routing::AsnConfig> first = config("a");
  owner.memberIs(first);
  const Vyr::Ptr<Member> a = *owner.members.find("a");
  owner.memberIs(first);
  EXPECT_EQ(a->replays, 0);
  // Same key but a different object, so identity decides here, not the name.
  const Vyr::Ptr<Routing::AsnConfig> second = config("a");
  owner.memberIs(second);
  EXPECT_EQ(*owner.members.find("a"), a) << "rebound, not replaced";
  EXPECT_EQ(a->replays, 1);
  EXPECT_EQ(a->watched(), second.ptr());
  EXPECT_THROW(owner.memberIs(nullptr), Vyr::RangeException);
  EXPECT_EQ(Corvex::nullMemberText("Owner", "member"),
            "null _member parameter to mutator for Corvex::Owner::member not allowed\"");
}

TEST(KeyedCollection, WholeUpkeepAddsEveryWatchedEntryAndDropsOnlyTheMembersWhoseKeyIsGone) {
  Owner owner;
  owner.memberIs(config("a"));
  owner.memberIs(config("b"));
  owner.log.clear();
  Vyr::RbTreeMap<std::string, Vyr::Ptr<Routing::AsnConfig>> watched;
  // A new object under the key "b", so that member is rebound and logs nothing. "c" has no member
  // yet and is made, and "a" is no longer watched and is dropped.
  watched.insertOrAssign("b", config("b"));
  watched.insertOrAssign("c", config("c"));
  const auto find = [&watched](const std::string& key) {
    const Vyr::Ptr<Routing::AsnConfig>* e = watched.find(key);
    // Null stands for a key that is no longer watched.
    return e ? Vyr::Ptr<const Routing::AsnConfig>(*e) : nullptr;
  };
  Corvex::upkeepAll(
      watched.keys(), find, [&owner](const auto& e) { owner.memberIs(e); },
      [&owner] { return owner.members.keys(); }, [&owner](const std::string& key) { owner.memberDel(key); });
  // The order matters too: the addition is logged before the removal.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"make c", "retire a gone attached", "linked a"}));
  EXPECT_EQ(owner.members.keys(), (std::vector<std::string>{"b", "c"}));

  owner.log.clear();
  // With "c" gone from the watched map, find returns null and the upkeep of this one key takes the
  // removal path.
  watched.erase("c");
  Corvex::upkeepKey(
      std::string("c"), find, [&owner](const auto& e) { owner.memberIs(e); },
      [&owner](const std::string& key) { owner.memberDel(key); });
  EXPECT_EQ(owner.log, (std::vector<std::string>{"retire c gone attached", "linked c"}));
}

TEST(InputSlot, NullRetiresTheReactorBeforeTheFollowUpAndDetachesItAfter) {
  Owner owner;
  Vyr::Ptr<Member> slot;
  // Makes the reactor without an entity; inputIs binds it afterwards, which is why the replay
  // count below is 1 and not 0.
  const auto make = [&owner] {
    return Corvex::makeReactor<Member>(Vyr::Ptr<const Routing::AsnConfig>(), &owner);
  };
  const Vyr::Ptr<Routing::AsnConfig> a = config("a");
  // The slot's reactor is never in this collection. A null member is enough, since the lookup asks
  // whether the key exists, not what it holds.
  owner.members.insertOrAssign("a", nullptr);  // so that the retire log reads "found"
  Corvex::inputIs(slot, a, false, make, [&owner] { owner.handleChange(); });
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->replays, 1) << "made unbound, then bound: the replay runs";
  Corvex::inputIs(slot, a, false, make, [&owner] { owner.handleChange(); });
  EXPECT_EQ(owner.log, std::vector<std::string>{"change"}) << "the same entity does nothing";

  // Keeps the reactor alive once the slot lets go of it, so its owner can be read afterwards.
  const Vyr::Ptr<Member> held = slot;
  Corvex::inputIs(slot, Vyr::Ptr<const Routing::AsnConfig>(), false, make,
                  [&owner, &slot] { owner.log.push_back(slot ? "slot full" : "slot empty"); });
  // The reactor is retired while it still has its owner and entity, and the slot is already empty
  // when the follow-up runs. A follow-up that reads the slot therefore sees the input as gone.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"change", "retire a found attached", "slot empty"}));
  EXPECT_EQ(held->owner(), nullptr);

  // The slot is empty again, so this makes a new reactor, now with the owner's mark passed as
  // true.
  Corvex::inputIs(slot, a, true, make, Corvex::noChange);
  EXPECT_TRUE(slot->vyrZombie()) << "a reactor bound while the owner is marked takes the mark";
  // Removal hands back the entity that was watched and leaves the slot empty.
  EXPECT_EQ(Corvex::inputDel(slot, Corvex::noChange), a);
  EXPECT_FALSE(slot);
}

}  // namespace
}  // namespace CorvexTest
