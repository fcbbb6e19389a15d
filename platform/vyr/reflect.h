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
// the host can show what the plug-in wrote. Costs one test while no hook is set.
struct Change {
  const Entity* entity = nullptr;
  std::string attr;     // attribute or collection name
  std::string key;      // collection key text; empty for attributes
  bool erased = false;  // a collection member removed (or an attribute reset to null)
  std::string value;    // new value text; for an entity member or reference, its name
};
using ChangeHook = std::function<void(const Change&)>;
void changeHookIs(ChangeHook hook);
bool changeHookSet() noexcept;
void reportChange(const Change& change);

}  // namespace Vyr
