#include "vyr/entity.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "vyr/reflect.h"

namespace Vyr {

NotifieeBase::~NotifieeBase() {
  if (registered_ && notifier_) notifier_->notifieeDel(this);
}

void NotifieeBase::isRegisteredNotifieeIs(bool registered) {
  if (!notifier_) return;
  if (suspended_) {
    // Takes effect when notifications are turned on again.
    wasRegistered_ = registered;
    return;
  }
  if (registered == registered_) return;
  registered_ = registered;
  if (registered)
    notifier_->notifieeAdd(this);
  else
    notifier_->notifieeDel(this);
}

void NotifieeBase::hasNotificationActiveIs(bool active) {
  if (active == !suspended_) return;
  if (!active) {
    wasRegistered_ = registered_;
    isRegisteredNotifieeIs(false);
    suspended_ = true;
  } else {
    suspended_ = false;
    if (wasRegistered_) isRegisteredNotifieeIs(true);
    wasRegistered_ = false;
  }
}

void NotifieeBase::notifierBaseIs(Ptr<const Entity> notifier) {
  if (notifier == notifier_) return;
  isRegisteredNotifieeIs(false);
  notifier_ = std::move(notifier);
  isRegisteredNotifieeIs(true);
}

namespace {

// The part after the last "::" outside template arguments and parentheses
// ("(anonymous namespace)").
std::string lastComponent(const std::string& qualified) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < qualified.size(); ++i) {
    const char c = qualified[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return qualified.substr(start);
}

}  // namespace

std::string NotifieeBase::notifieeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return lastComponent(status == 0 && demangled ? demangled.get() : mangled);
}

Entity::~Entity() {
  // Observers outlive a notifier only through their own counted reference, so
  // by now none can be registered; clear defensively.
  notifiees_.clear();
}

std::string Entity::fwkType() const {
  const TypeInfo* info = typeInfo();
  return info ? info->qualifiedName : std::string("Vyr::Entity");
}

void Entity::zeroReferencesIs(bool zero) {
  if (zero) notify<NotifieeBase>(0, [](NotifieeBase& n) { n.onZeroReferences(); });
}

void Entity::onLastReference() {
  zeroReferencesIs(true);
  delete this;
}

std::vector<NotifieeBase*> Entity::notifiees() const {
  std::vector<NotifieeBase*> out;
  out.reserve(notifiees_.size());
  for (const Registration& r : notifiees_) out.push_back(r.notifiee);
  return out;
}

void Entity::deliver(AttributeId id, const std::vector<NotifieeBase*>& targets,
                     const std::function<void(NotifieeBase&)>& callback) const {
  const Ptr<const Entity> self(references() ? this : nullptr);
  std::vector<Registration> chosen;
  for (NotifieeBase* n : targets) {
    auto it = std::find_if(notifiees_.begin(), notifiees_.end(),
                           [n](const Registration& r) { return r.notifiee == n; });
    if (it != notifiees_.end()) chosen.push_back(*it);
  }
  for (const Registration& r : chosen) tell<NotifieeBase>(r, id, callback);
}

void Entity::notifieeAdd(NotifieeBase* n) const { notifiees_.push_back({n, nextSerial_++}); }

void Entity::notifieeDel(NotifieeBase* n) const {
  std::erase_if(notifiees_, [n](const Registration& r) { return r.notifiee == n; });
}

bool Entity::stillRegistered(const Registration& r) const noexcept {
  return std::any_of(notifiees_.begin(), notifiees_.end(), [&](const Registration& cur) {
    return cur.notifiee == r.notifiee && cur.serial == r.serial;
  });
}

}  // namespace Vyr
