#include "vyr/reflect.h"

#include <algorithm>

namespace Vyr {

const AttrInfo* TypeInfo::attr(const std::string& attrName) const {
  auto it = std::find_if(attrs.begin(), attrs.end(), [&](const AttrInfo& a) { return a.name == attrName; });
  return it == attrs.end() ? nullptr : &*it;
}

void TypeRegistry::typeIs(const TypeInfo* info) {
  if (info) types_.emplace(info->qualifiedName, info);
}

const TypeInfo* TypeRegistry::type(const std::string& qualifiedName) const {
  auto it = types_.find(qualifiedName);
  return it == types_.end() ? nullptr : it->second;
}

Ptr<Entity> TypeRegistry::create(const std::string& qualifiedName, const Name& name) const {
  const TypeInfo* info = type(qualifiedName);
  return info && info->create ? info->create(name) : nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(types_.size());
  for (const auto& [name, info] : types_) out.push_back(name);
  return out;
}

TypeRegistry& typeRegistry() {
  static TypeRegistry registry;
  return registry;
}

namespace {
// Constant-initialised, so the test in reportChange is safe at any time.
bool hookSet = false;
ChangeHook& hook() {
  static ChangeHook h;
  return h;
}
}  // namespace

void changeHookIs(ChangeHook h) {
  hookSet = static_cast<bool>(h);
  hook() = std::move(h);
}

bool changeHookSet() noexcept { return hookSet; }

void reportChange(const Change& change) {
  if (hookSet) hook()(change);
}

}  // namespace Vyr
