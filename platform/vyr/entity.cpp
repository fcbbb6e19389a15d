#include "vyr/entity.h"

#include <algorithm>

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
