#include "vyr/reflect.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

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
bool quiet = false;
bool watched = false;
ChangeHook& hook() {
  static ChangeHook h;
  return h;
}

// The entities are kept disguised (their addresses inverted), so that a leak
// checker still finds an entity that nothing else holds: the list must not
// hide the leaks it is there to mend.
using Disguised = std::uintptr_t;
Disguised disguise(const Entity* e) { return ~reinterpret_cast<Disguised>(e); }
Entity* reveal(Disguised d) { return reinterpret_cast<Entity*>(~d); }

struct Holders {
  std::uint64_t next = 0;
  std::unordered_map<Disguised, std::uint64_t> serial;  // entity -> when it entered
};
// Never destroyed: generated entities in other libraries' statics leave it at exit.
Holders& holders() {
  static auto* h = new Holders;
  return *h;
}
}  // namespace

void changeHookIs(ChangeHook h) {
  hookSet = static_cast<bool>(h);
  hook() = std::move(h);
  watched = hookSet || quiet;
}

void changesQuietIs(bool q) {
  quiet = q;
  watched = hookSet || quiet;
}

bool changesQuiet() noexcept { return quiet; }

bool changesWatched() noexcept { return watched; }

bool reportChange(const Change& change) {
  if (hookSet) hook()(change);
  return !quiet;
}

void referenceHolderIs(const Entity* entity) {
  Holders& h = holders();
  if (h.serial.try_emplace(disguise(entity), h.next).second) ++h.next;
}

void referenceHolderDel(const Entity* entity) noexcept { holders().serial.erase(disguise(entity)); }

std::uint64_t referenceHolderSerial() noexcept { return holders().next; }

std::vector<Ptr<Entity>> referenceHolders(std::uint64_t since) {
  std::vector<std::pair<std::uint64_t, Entity*>> found;
  for (const auto& [disguised, serial] : holders().serial) {
    Entity* entity = reveal(disguised);
    if (serial >= since && entity->references() > 0) found.emplace_back(serial, entity);
  }
  std::sort(found.begin(), found.end());
  std::vector<Ptr<Entity>> out;
  out.reserve(found.size());
  for (const auto& [serial, entity] : found) out.emplace_back(entity);
  return out;
}

}  // namespace Vyr
