/*
 * Keeps entities by name and tells observers and reflection of changes. Entries are altered first,
 * then parent links, and only then are changes reported and observers told, so an observer that
 * reads the directory back sees the new state. The second half describes the class to reflection
 * through lambdas that call its own methods, and registers that description during static
 * initialization.
 */
#include "vyr/dir.h"

#include "vyr/exception.h"
#include "vyr/reflect.h"

namespace Vyr {

Dir::Dir(Name name, std::string memberType) : Entity(std::move(name)), memberType_(std::move(memberType)) {}

Dir::~Dir() {
  // The parent link is a plain pointer, so an entity that outlives the directory must lose it
  // here. Nobody is notified.
  for (auto& [name, entity] : entries_) detach(entity);
}

Ptr<Entity> Dir::entry(const Name& name) const {
  const Ptr<Entity>* e = entries_.find(name);
  return e ? *e : nullptr;
}

void Dir::entityPtrIs(const Name& name, Ptr<Entity> entity) {
  if (!entity) return entityPtrDel(name);
  // This counted copy keeps a replaced entity alive until detach() has run, although the map has
  // let go of it.
  Ptr<Entity> old = entry(name);
  if (old == entity) return;
  entries_.insertOrAssign(name, entity);
  if (old) detach(old);
  entity->parentIs(this, "entry");
  changed(name, entity.ptr());
}

void Dir::entityPtrDel(const Name& name) {
  Ptr<Entity> old = entry(name);
  if (!old) return;
  entries_.erase(name);
  detach(old);
  changed(name, nullptr);
}

void Dir::entityPtrDelAll() {
  if (entries_.empty()) return;
  const Ptr<const Entity> self(references() ? this : nullptr);  // through both walks
  HashMap<Name, Ptr<Entity>> gone;
  // Swapping empties the directory before anything is reported or told, so an entry that an
  // observer adds goes into the fresh map and stays.
  gone.swap(entries_);
  for (auto& [name, entity] : gone) detach(entity);
  if (changesWatched())
    for (auto& [name, entity] : gone) reportChange({this, "entry", name, true, {}});
  if (changesQuiet()) return;
  notify<NotifieeConst>(entityPtrAttrId, wholeCallbackOf(entityPtrAttrId),
                        [](NotifieeConst& n) { n.onEntityPtrvyrImmediate(); });
  notify<NotifieeConst>(entityRefAttrId, wholeCallbackOf(entityRefAttrId),
                        [](NotifieeConst& n) { n.onEntityRefvyrImmediate(); });
}

void Dir::detach(const Ptr<Entity>& entity) {
  // An entity stored later in another directory has that one as its parent, and removing it here
  // must not clear that link.
  if (entity->parent() == this) entity->parentIs(nullptr);
}

void Dir::changed(const Name& name, const Entity* entity) {
  // An observer may drop the last outside reference to the directory; it
  // stays for the second walk.
  const Ptr<const Entity> self(references() ? this : nullptr);
  // When reportChange gives false, no observer is told. Removing "a" reports key "a", true and an
  // empty string; storing reports false and the entity's own name, which may differ from the key.
  if (changesWatched() &&
      !reportChange({this, "entry", name, !entity, entity ? entity->name() : std::string()}))
    return;
  notify<NotifieeConst>(entityPtrAttrId, callbackOf(entityPtrAttrId),
                        [&name](NotifieeConst& n) { n.onEntityPtr(name); });
  notify<NotifieeConst>(entityRefAttrId, callbackOf(entityRefAttrId),
                        [&name](NotifieeConst& n) { n.onEntityRef(name); });
}

namespace {

const Dir& asDir(const Entity& e) { return static_cast<const Dir&>(e); }
Dir& asDir(Entity& e) { return static_cast<Dir&>(e); }

TypeInfo makeDirType() {
  AttrInfo entry;
  entry.name = "entry";
  entry.kind = AttrKind::EntityColl;
  entry.valueType = "Vyr::Entity";
  entry.keyType = "Vyr::Name";
  entry.keys = [](const Entity& e) { return asDir(e).names(); };
  entry.member = [](const Entity& e, const std::string& key) { return asDir(e).entry(key); };
  entry.newMember = [](const Entity& owner, const std::string& key) {
    return typeRegistry().create(asDir(owner).memberType(), key);
  };
  entry.insertMember = [](Entity& e, Ptr<Entity> member) {
    // entityPtrIs takes null as a removal, but here the key comes from the member itself, so null
    // is refused first.
    if (!member) throw RangeException("null ValidPtr");
    asDir(e).entityPtrIs(member->name(), member);
  };
  entry.erase = [](Entity& e, const std::string& key) { asDir(e).entityPtrDel(key); };
  // Both callbacks, each to all the chosen observers, as a change tells them.
  entry.deliver = [](const Entity& e, const std::vector<NotifieeBase*>& targets, const std::string* key) {
    auto each = [&](AttributeId id, void (Dir::NotifieeConst::*one)(const Name&),
                    void (Dir::NotifieeConst::*whole)()) {
      e.deliver(id, targets, [&](NotifieeBase& n) {
        auto* o = dynamic_cast<Dir::NotifieeConst*>(&n);
        if (!o) return;
        if (key)
          (o->*one)(*key);
        else
          (o->*whole)();
      });
    };
    each(Dir::entityPtrAttrId, &Dir::NotifieeConst::onEntityPtr,
         &Dir::NotifieeConst::onEntityPtrvyrImmediate);
    each(Dir::entityRefAttrId, &Dir::NotifieeConst::onEntityRef,
         &Dir::NotifieeConst::onEntityRefvyrImmediate);
  };

  TypeInfo info;
  info.qualifiedName = "Vyr::Dir";
  info.attrs.push_back(std::move(entry));
  info.create = [](const Name& name) { return Ptr<Entity>(make<Dir>(name)); };
  return info;
}

const TypeInfo& dirType() {
  static const TypeInfo info = makeDirType();
  return info;
}

// Only the side effect of the comma expression matters: it registers the type at load, and the
// value is always true.
const bool dirRegistered = (typeRegistry().typeIs(&dirType()), true);

}  // namespace

const TypeInfo* Dir::typeInfo() const { return &dirType(); }

}  // namespace Vyr
