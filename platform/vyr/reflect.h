// Reflection by attribute name and the type registry.
//
// Generated model types and the plug-in's registered types describe their
// attributes here, so the host can set, read and walk them by name. All text
// goes through ValueTraits (value_traits.h): values that do not convert raise
// RangeException naming the text. A registered type can be made by qualified
// name through the registry's generic constructor.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "vyr/entity.h"
#include "vyr/value_traits.h"

namespace Vyr {

enum class AttrKind {
  Value,       // plain value attribute (with or without a present flag of its own)
  Present,     // a present flag (bool), its own attribute
  Ref,         // reference to another entity (null allowed)
  ValueColl,   // keyed collection of plain values
  EntityColl,  // keyed collection of entities
  Owned,       // owned child built from inputs (plug-in types)
  Operation,   // registered operation without arguments
};

// One argument of an owned attribute's setter: an entity input or a name.
using OwnedArg = std::variant<Ptr<Entity>, std::string>;

// Runs an attribute's callback on chosen observers of an entity
// (Entity::deliver): `key` is null for a plain attribute; for a collection it
// is one key's text, or null for the whole-collection callback.
using Deliver =
    std::function<void(const Entity&, const std::vector<NotifieeBase*>& targets, const std::string* key)>;

struct AttrInfo {
  std::string name;
  AttrKind kind = AttrKind::Value;
  std::string valueType;  // model type text, e.g. "u32", "Kavel::IpGenAddr", "Routing::Bgp::PeerConfig"
  std::string keyType;    // collections only
  // Read-only inputs are held const; the host may still pass any entity.
  bool readOnly = false;

  // Value, Present: text form of the value; Ref: the referenced entity.
  std::function<std::string(const Entity&)> get;
  std::function<void(Entity&, const std::string&)> set;
  std::function<Ptr<Entity>(const Entity&)> getRef;
  std::function<void(Entity&, Ptr<Entity>)> setRef;  // null withdraws

  // Collections. Keys and plain values in their text form.
  std::function<std::vector<std::string>(const Entity&)> keys;               // collection order
  std::function<Ptr<Entity>(const Entity&, const std::string& key)> member;  // null if absent
  std::function<std::string(const Entity&, const std::string& key)> memberValue;
  std::function<Ptr<Entity>(const Entity& owner, const std::string& key)> newMember;  // new, unattached
  std::function<void(Entity&, Ptr<Entity>)> insertMember;                             // one notification
  std::function<void(Entity&, const std::string& key, const std::string& value)> insertValue;
  std::function<void(Entity&, const std::string& key)> erase;

  // Value, Present, Ref and collections of types that tell observers.
  Deliver deliver;

  // Owned attributes and operations.
  std::vector<std::string> argNames;  // inputs in constructor order
  std::function<Ptr<Entity>(Entity&, const std::vector<OwnedArg>&)> setOwned;
  std::function<void(Entity&)> delOwned;
  std::function<void(Entity&)> run;
};

struct TypeInfo {
  std::string qualifiedName;
  std::vector<AttrInfo> attrs;                     // declaration order
  std::function<Ptr<Entity>(const Name&)> create;  // generic constructor; may be empty

  const AttrInfo* attr(const std::string& name) const;
};

// The framework's type tree. Registering a name twice keeps the first.
class TypeRegistry {
 public:
  void typeIs(const TypeInfo* info);
  const TypeInfo* type(const std::string& qualifiedName) const;
  // Generic constructor: null when the type is unknown or has no constructor.
  Ptr<Entity> create(const std::string& qualifiedName, const Name& name) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::map<std::string, const TypeInfo*> types_;
};

TypeRegistry& typeRegistry();

// Every change made through a generated setter or collection mutator is
// reported here, after the value is stored and before observers are told, so
// the host can show what the plug-in wrote. Costs one test while no hook is
// set and changes are not quiet.
//
// Quiet changes: while changesQuietIs(true), a setter or mutator stores and
// reports its change but tells no observer; reportChange() returns false to
// say so. The host then tells the observers it picks through
// AttrInfo::deliver.
struct Change {
  const Entity* entity = nullptr;
  std::string attr;     // attribute or collection name
  std::string key;      // collection key text; empty for attributes
  bool erased = false;  // a collection member removed (or an attribute reset to null)
  std::string value;    // new value text; for an entity member or reference, its name
};
using ChangeHook = std::function<void(const Change&)>;
void changeHookIs(ChangeHook hook);
void changesQuietIs(bool quiet);
bool changesQuiet() noexcept;
// A hook is set or changes are quiet: a change must go through reportChange.
bool changesWatched() noexcept;
// Hands the change to the hook; true when the observers are to be told.
bool reportChange(const Change& change);

// Entities of generated types that hold a reference to another entity. A
// cycle of references (a peer group that names itself) keeps its entities
// alive once nothing else holds them, so a host that lets go of its state
// withdraws the references of these. Generated reference setters enter their
// entity when it gets a reference; generated destructors take it out. The
// list does not keep an entity alive, nor does it hide one from a leak
// checker.
void referenceHolderIs(const Entity* entity);
void referenceHolderDel(const Entity* entity) noexcept;
// The holders that are counted now, in the order they entered, from the
// `since`-th entry made on (referenceHolderSerial() before a run, say).
std::vector<Ptr<Entity>> referenceHolders(std::uint64_t since = 0);
std::uint64_t referenceHolderSerial() noexcept;

// Deliverers for generated types: N is the type's NotifieeConst, K a
// collection's key type. The key text is read by ValueTraits<K>, so a text
// that does not convert raises RangeException before anyone is told.
template <class N>
Deliver attrDeliverer(AttributeId id, void (N::*callback)()) {
  return [id, callback](const Entity& e, const std::vector<NotifieeBase*>& targets, const std::string*) {
    e.deliver(id, targets, [callback](NotifieeBase& n) {
      if (auto* o = dynamic_cast<N*>(&n)) (o->*callback)();
    });
  };
}

template <class N, class K>
Deliver collDeliverer(AttributeId id, void (N::*each)(const K&), void (N::*whole)()) {
  return
      [id, each, whole](const Entity& e, const std::vector<NotifieeBase*>& targets, const std::string* key) {
        if (!key) {
          e.deliver(id, targets, [whole](NotifieeBase& n) {
            if (auto* o = dynamic_cast<N*>(&n)) (o->*whole)();
          });
          return;
        }
        const K k = ValueTraits<K>::parse(*key);
        e.deliver(id, targets, [each, &k](NotifieeBase& n) {
          if (auto* o = dynamic_cast<N*>(&n)) (o->*each)(k);
        });
      };
}

}  // namespace Vyr
