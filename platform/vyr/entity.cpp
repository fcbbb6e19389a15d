/*
 * Links observers to the entity they watch and picks whom a notification reaches. Binding leads
 * through isRegisteredNotifieeIs to notifieeAdd, which stamps a serial and links the observer into
 * the list of its callback set; a notification merges those lists by serial into a snapshot and
 * walks it. The serial counter, the departures and the count of walks are shared by all entities
 * without locking, so calls must not run concurrently.
 */
#include "vyr/entity.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "vyr/reflect.h"

namespace Vyr {

// notifier_ still holds the entity while this body runs, so leaving works even if that is its last
// reference.
NotifieeBase::~NotifieeBase() {
  if (list_ && notifier_) notifier_->notifieeDel(this);
}

void NotifieeBase::isRegisteredNotifieeIs(bool registered) {
  if (!notifier_) return;
  if (suspended_) {
    // Takes effect when notifications are turned on again.
    wasRegistered_ = registered;
    return;
  }
  if (registered == isRegisteredNotifiee()) return;
  if (registered)
    notifier_->notifieeAdd(this);
  else
    notifier_->notifieeDel(this);
}

void NotifieeBase::hasNotificationActiveIs(bool active) {
  // A repeated "off" must stop here: the observer has already left, and a second pass would
  // overwrite wasRegistered_ with false.
  if (active == !suspended_) return;
  if (!active) {
    wasRegistered_ = isRegisteredNotifiee();
    // Has to come before suspended_ is set, after which the call would only store the wish and
    // leave the observer linked.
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
  // Leaves the old notifier while notifier_ still names it. With notifications off, the two calls
  // only set wasRegistered_, and the observer joins the new notifier once they are on again.
  isRegisteredNotifieeIs(false);
  notifier_ = std::move(notifier);
  isRegisteredNotifieeIs(true);
}

void NotifieeBase::vyrCallbacksIs(const CallbackSet* callbacks) {
  if (callbacks == callbacks_) return;
  callbacks_ = callbacks;
  if (list_) notifier_->regroup(this);
}

namespace {

// The part after the last "::" outside template arguments and parentheses
// ("(anonymous namespace)").
std::string lastComponent(const std::string& qualified) {
  // Only a "::" at depth 0 moves the start: "a::B<c::D>" gives "B<c::D>", not "D>".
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

struct Entity::Departures {
  std::unordered_set<std::uint64_t> serials;
};

Entity::Departures* Entity::departures_ = nullptr;
unsigned Entity::walksUnderWay_ = 0;

namespace {

// Counts up across all entities, so a serial identifies one registration, not merely one observer.
std::uint64_t nextSerial = 0;
std::uint64_t visited = 0;

}  // namespace

std::uint64_t Entity::registrationsVisited() noexcept { return visited; }

Entity::~Entity() {
  // Observers outlive a notifier only through their own counted reference, so
  // by now none can be registered.
  for (ObserverList* l = observers_.next; l;) delete std::exchange(l, l->next);
}

// Both are never destroyed: entities may outlive static destruction.
const std::string& Entity::noAttr() {
  static const std::string* none = new std::string;
  return *none;
}

const std::string* Entity::attrName(std::string_view attr) {
  if (attr.empty()) return &noAttr();
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // Names stay where they are while the set grows. Members go into one
  // collection many times in a row, so the last name is tried first.
  static auto* names = new std::unordered_set<std::string, Hash, std::equal_to<>>;
  static const std::string* last = &noAttr();
  if (*last == attr) return last;
  auto it = names->find(attr);
  if (it == names->end()) it = names->emplace(attr).first;
  last = &*it;
  return last;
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
  Snapshot all;
  snapshotOfAll(all);
  std::vector<NotifieeBase*> out;
  out.reserve(count_);
  for (const Taken& t : all) out.push_back(t.notifiee);
  return out;
}

void Entity::deliver(AttributeId id, const std::vector<NotifieeBase*>& targets,
                     const std::function<void(NotifieeBase&)>& callback) const {
  // Targets are matched by address, never dereferenced: one may be gone.
  std::unordered_map<const NotifieeBase*, std::uint64_t> registered;
  registered.reserve(count_);
  for (const ObserverList* l = &observers_; l; l = l->next)
    for (const NotifieeBase* n = l->first; n; n = n->next_) registered.emplace(n, n->serial_);
  visited += count_;
  Snapshot chosen;
  for (NotifieeBase* n : targets) {
    auto it = registered.find(n);
    if (it != registered.end()) chosen.take(n, it->second);
  }
  walk<NotifieeBase>(id, chosen, callback);
}

void Entity::Snapshot::take(NotifieeBase* n, std::uint64_t serial) {
  if (size_ < fewMax) {
    few_[size_++] = {n, serial};
    return;
  }
  // The ninth observer moves the snapshot into the vector: the first eight are copied over, and
  // begin() reads from there once it is not empty.
  if (more_.empty()) more_.assign(few_, few_ + fewMax);
  more_.push_back({n, serial});
  ++size_;
}

// The largest id lies past the end of every set, so has() is true for all of them.
void Entity::snapshotOfAll(Snapshot& snapshot) const { snapshotOf(~CallbackId{0}, snapshot); }

void Entity::snapshotOf(CallbackId which, Snapshot& snapshot) const {
  // The heads of the lists whose set has the callback; a list without a set
  // (observers whose class said nothing) has every callback.
  constexpr std::size_t fewMax = 8;
  NotifieeBase* few[fewMax];
  std::vector<NotifieeBase*> many;
  NotifieeBase** heads = few;
  std::size_t n = 0;
  for (const ObserverList* l = &observers_; l; l = l->next) {
    if (!l->first || (l->callbacks && !l->callbacks->has(which))) continue;
    if (n == fewMax && many.empty()) many.assign(few, few + n);
    if (many.empty()) {
      few[n] = l->first;
    } else {
      many.push_back(l->first);
      heads = many.data();
    }
    ++n;
  }
  // Each list is in serial order, so the oldest head is the next overall: lists 1, 4 and 2, 3 come
  // out as 1, 2, 3, 4. A list that runs out gives its slot to the last head.
  while (n > 0) {
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < n; ++i)
      if (heads[i]->serial_ < heads[oldest]->serial_) oldest = i;
    NotifieeBase* o = heads[oldest];
    snapshot.take(o, o->serial_);
    ++visited;
    if (o->next_)
      heads[oldest] = o->next_;
    else
      heads[oldest] = heads[--n];
  }
}

void Entity::notifieeAdd(NotifieeBase* n) const {
  n->serial_ = nextSerial++;
  link(n, listFor(n->callbacks_));
  ++count_;
}

void Entity::notifieeDel(NotifieeBase* n) const {
  // Only a walk of this entity can have the registration in its snapshot. If serial 5 leaves and
  // the observer returns as 9, the walk finds 5 in the set and skips it.
  if (walks_ > 0) {
    if (!departures_) departures_ = new Departures;
    departures_->serials.insert(n->serial_);
  }
  unlink(n);
  --count_;
}

void Entity::regroup(NotifieeBase* n) const {
  // The serial stays, so the observer keeps its place in the order and a walk under way still
  // tells it.
  unlink(n);
  link(n, listFor(n->callbacks_));
}

ObserverList* Entity::listFor(const CallbackSet* callbacks) const {
  ObserverList* unused = nullptr;
  // Searches the whole chain before reusing an emptied list, since the set's own list may come
  // later and must not get a twin.
  for (ObserverList* l = &observers_; l; l = l->next) {
    if (l->callbacks == callbacks) return l;
    if (!l->first && !unused) unused = l;
  }
  if (!unused) {
    unused = new ObserverList;
    unused->next = std::exchange(observers_.next, unused);
  }
  unused->callbacks = callbacks;
  return unused;
}

void Entity::link(NotifieeBase* n, ObserverList* list) {
  // Behind the last older one: the end, unless the set came after younger
  // registrations (an observer whose constructor registered others).
  NotifieeBase* before = list->last;
  while (before && before->serial_ > n->serial_) before = before->prev_;
  n->list_ = list;
  n->prev_ = before;
  // Read before the neighbours are pointed at `n`. With 3 and 7 in the list, 5 goes behind 3 and
  // gets 7 as its next.
  n->next_ = before ? before->next_ : list->first;
  (before ? before->next_ : list->first) = n;
  (n->next_ ? n->next_->prev_ : list->last) = n;
}

void Entity::unlink(NotifieeBase* n) {
  ObserverList* list = n->list_;
  (n->prev_ ? n->prev_->next_ : list->first) = n->next_;
  (n->next_ ? n->next_->prev_ : list->last) = n->prev_;
  n->prev_ = n->next_ = nullptr;
  n->list_ = nullptr;
}

bool Entity::departed(std::uint64_t serial) {
  ++visited;
  // departures_ must not be null here; tell() tests it before calling.
  return departures_->serials.contains(serial);
}

void Entity::departuresForget() {
  delete departures_;
  departures_ = nullptr;
}

}  // namespace Vyr
