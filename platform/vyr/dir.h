// A directory: entities by name.
//
// Entries keep insertion order. entry() and entityRef() give null for a name
// that is absent. entityPtrIs(name, e) stores e under name (null removes it);
// storing the pointer already there does nothing. A stored entity gets the
// directory as its parent (attribute "entry"); a removed one, if still ours,
// loses it. Each change is reported (reportChange), then the observers are
// told onEntityPtr(name) in one walk and onEntityRef(name) in a second.
// entityPtrDelAll() on a non-empty directory reports every removed name and
// then tells onEntityPtrvyrImmediate() and onEntityRefvyrImmediate() alike.
// While changes are quiet (reflect.h) the changes are reported and nobody is
// told; delivering the entry later tells both callbacks, in two walks.
#pragma once

#include <string>
#include <vector>

#include "vyr/collections.h"
#include "vyr/entity.h"

namespace Vyr {

class Dir : public Entity {
 public:
  enum : AttributeId { entityPtrAttrId = 1, entityRefAttrId = 2 };

  class NotifieeConst : public NotifieeBase {
   public:
    virtual void onEntityPtr(const Name&) {}
    virtual void onEntityPtrvyrImmediate() {}
    virtual void onEntityRef(const Name&) {}
    virtual void onEntityRefvyrImmediate() {}

    // Which of these class D has, by callback id (entity.h).
    template <class D>
    static const CallbackSet& vyrCallbacksOf() {
      static const CallbackSet set{false,
                                   false,
                                   VYR_HAS_CALLBACK(D, NotifieeConst, onEntityPtr),
                                   VYR_HAS_CALLBACK(D, NotifieeConst, onEntityPtrvyrImmediate),
                                   VYR_HAS_CALLBACK(D, NotifieeConst, onEntityRef),
                                   VYR_HAS_CALLBACK(D, NotifieeConst, onEntityRefvyrImmediate)};
      return set;
    }

    Ptr<const Dir> notifier() const { return static_cast<const Dir*>(notifierEntity()); }
    // Binds to `notifier` if it is a Dir, else to null; the same one: nothing.
    virtual void notifierIs(const Ptr<const PtrInterface>& notifier) {
      notifierBaseIs(ptr_cast<const Dir>(notifier));
    }
  };
  using Notifiee = NotifieeConst;

  // `memberType`: the qualified type of the entries, which reflection uses to
  // make new members; empty when the directory holds entities of any type.
  explicit Dir(Name name, std::string memberType = {});
  ~Dir() override;

  Ptr<Entity> entry(const Name& name) const;
  bool contains(const Name& name) const { return entries_.contains(name); }
  Ptr<Entity> entityRef(const Name& name) const { return entry(name); }
  std::vector<Name> names() const { return entries_.keys(); }
  std::size_t size() const { return entries_.size(); }
  const std::string& memberType() const noexcept { return memberType_; }

  void entityPtrIs(const Name& name, Ptr<Entity> entity);
  void entityPtrDel(const Name& name);
  void entityPtrDelAll();

  const TypeInfo* typeInfo() const override;

 private:
  void detach(const Ptr<Entity>& entity);
  void changed(const Name& name, const Entity* entity);

  std::string memberType_;
  HashMap<Name, Ptr<Entity>> entries_;
};

}  // namespace Vyr
