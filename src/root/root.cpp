#include "root/root.h"

#include "vyr/reflect.h"

namespace Corvex {

Vyr::Ptr<Root> bgpRoot;

Vyr::Ptr<Root> rootFactory(Vyr::Name name) { return Vyr::make<Root>(name); }

Root::Root(const Vyr::Name& name) : Vyr::Entity(name) { handleConfigSmCtorArg(); }

Root::~Root() = default;

void Root::handleConfigSmCtorArg() { bgpRoot = this; }

void Root::handleClearSmCtorArg() {}

template <class T>
void Root::inputIs(Vyr::Ptr<T>& slot, const Vyr::Ptr<T>& value, AttrId id, void (Root::*evaluation)(),
                   void (NotifieeConst::*callback)()) {
  if (slot == value) return;
  slot = value;
  if (evaluation) (this->*evaluation)();
  notify<NotifieeConst>(id, [callback](NotifieeConst& n) { (n.*callback)(); });
}

namespace {
constexpr void (Root::*evaluationConfigSm)() = &Root::handleConfigSmCtorArg;
constexpr void (Root::*evaluationClearSm)() = &Root::handleClearSmCtorArg;
constexpr void (Root::*evaluationNone)() = nullptr;
}  // namespace

#define CORVEX_ROOT_SETTER(name, Name, type, eval)                                   \
  void Root::name##Is(const Vyr::Ptr<type>& value) {                                 \
    inputIs(name##_, value, attr##Name, evaluation##eval, &NotifieeConst::on##Name); \
  }
CORVEX_ROOT_INPUTS(CORVEX_ROOT_SETTER)
#undef CORVEX_ROOT_SETTER

Vyr::Ptr<const Root> Root::NotifieeConst::notifier() const {
  return Vyr::Ptr<const Root>(static_cast<const Root*>(notifierEntity()));
}

void Root::NotifieeConst::notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {
  notifierBaseIs(Vyr::Ptr<const Vyr::Entity>(dynamic_cast<const Root*>(notifier.ptr())));
}

namespace {

// An input attribute for the host: the entity must be of the input's type.
template <class T>
Vyr::AttrInfo inputAttr(const char* name, const char* typeName, const Vyr::Ptr<T>& (Root::*get)() const,
                        void (Root::*set)(const Vyr::Ptr<T>&)) {
  Vyr::AttrInfo a;
  a.name = name;
  a.kind = Vyr::AttrKind::Ref;
  a.valueType = typeName;
  a.readOnly = std::is_const_v<T>;
  a.getRef = [get](const Vyr::Entity& e) {
    return Vyr::Ptr<Vyr::Entity>(
        const_cast<std::remove_const_t<T>*>((static_cast<const Root&>(e).*get)().ptr()));
  };
  a.setRef = [set, name, typeName](Vyr::Entity& e, Vyr::Ptr<Vyr::Entity> v) {
    Vyr::Ptr<T> typed = Vyr::ptr_cast<T>(v);
    if (v && !typed)
      throw Vyr::RangeException(std::string(name) + " takes a " + typeName + ", not a " + v->fwkType());
    (static_cast<Root&>(e).*set)(typed);
  };
  return a;
}

Vyr::TypeInfo makeTypeInfo() {
  Vyr::TypeInfo info;
  info.qualifiedName = "Corvex::Root";
#define CORVEX_ROOT_REFLECT(name, Name, type, eval) \
  info.attrs.push_back(inputAttr<type>(#name, #type, &Root::name, &Root::name##Is));
  CORVEX_ROOT_INPUTS(CORVEX_ROOT_REFLECT)
#undef CORVEX_ROOT_REFLECT
  for (const char* op : {"handleConfigSmCtorArg", "handleClearSmCtorArg"}) {
    Vyr::AttrInfo a;
    a.name = op;
    a.kind = Vyr::AttrKind::Operation;
    a.run = [op = std::string(op)](Vyr::Entity& e) {
      auto& root = static_cast<Root&>(e);
      op == "handleConfigSmCtorArg" ? root.handleConfigSmCtorArg() : root.handleClearSmCtorArg();
    };
    info.attrs.push_back(a);
  }
  info.create = [](const Vyr::Name& name) { return Vyr::Ptr<Vyr::Entity>(rootFactory(name)); };
  return info;
}

}  // namespace

const Vyr::TypeInfo& Root::typeInfoStatic() {
  static const Vyr::TypeInfo info = makeTypeInfo();
  return info;
}

const Vyr::TypeInfo* Root::typeInfo() const { return &typeInfoStatic(); }

}  // namespace Corvex
