// Counted references.
//
// Every entity, state machine and reactor derives from PtrInterface and is held
// through Ptr<T>. The count lives in the object; the last release calls
// onLastReference(), which destroys the object (Entity first tells its
// observers onZeroReferences()). Ptr compares by identity. make<T>() builds
// one and, for an observer class, hands it the class's callback set.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace Vyr {

class PtrInterface {
 public:
  PtrInterface() = default;
  PtrInterface(const PtrInterface&) = delete;
  PtrInterface& operator=(const PtrInterface&) = delete;
  virtual ~PtrInterface() = default;

  void newRef() const noexcept { ++references_; }
  void delRef() const noexcept {
    if (--references_ == 0) {
      // References taken and dropped while the object is being destroyed (by
      // the retirement handlers its destructor runs, say) must not destroy it
      // a second time.
      references_ = destroying;
      const_cast<PtrInterface*>(this)->onLastReference();
    }
  }
  long references() const noexcept { return references_; }

  // Turns this object's reactors on or off; objects without reactors ignore it.
  virtual void hasNotificationActiveIs(bool) {}
  // The being-deleted mark; objects without reactors ignore it.
  virtual void vyrDoZombieReactors(bool) {}
  // Entities tell their observers onZeroReferences(); others ignore it.
  virtual void zeroReferencesIs(bool) {}

 protected:
  virtual void onLastReference() { delete this; }

  // Held by a constructor that hands out counted references to `this` (a
  // handler it runs taking a Ptr to its state machine, say): releasing them
  // cannot destroy the object before the constructor is done.
  class ConstructionHold {
   public:
    explicit ConstructionHold(const PtrInterface& object) noexcept : object_(object) {
      ++object_.references_;
    }
    ~ConstructionHold() { --object_.references_; }
    ConstructionHold(const ConstructionHold&) = delete;
    ConstructionHold& operator=(const ConstructionHold&) = delete;

   private:
    const PtrInterface& object_;
  };

 private:
  static constexpr long destroying = 1L << 40;
  mutable long references_ = 0;
};

template <class T>
class Ptr {
 public:
  using element_type = T;

  Ptr() noexcept = default;
  Ptr(std::nullptr_t) noexcept {}            // NOLINT(google-explicit-constructor)
  Ptr(T* p) noexcept : p_(p) { acquire(); }  // NOLINT(google-explicit-constructor)
  Ptr(const Ptr& o) noexcept : p_(o.p_) { acquire(); }
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(const Ptr<U>& o) noexcept : p_(o.ptr()) {  // NOLINT(google-explicit-constructor)
    acquire();
  }
  ~Ptr() { release(); }

  Ptr& operator=(const Ptr& o) noexcept {
    Ptr(o).swap(*this);
    return *this;
  }
  Ptr& operator=(Ptr&& o) noexcept {
    Ptr(std::move(o)).swap(*this);
    return *this;
  }
  Ptr& operator=(std::nullptr_t) noexcept {
    Ptr().swap(*this);
    return *this;
  }

  T* ptr() const noexcept { return p_; }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

 private:
  void acquire() const noexcept {
    if (p_) p_->newRef();
  }
  void release() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->delRef();
  }
  T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const Ptr<T>& a, const Ptr<U>& b) noexcept {
  return static_cast<const volatile void*>(a.ptr()) == static_cast<const volatile void*>(b.ptr());
}
template <class T>
bool operator==(const Ptr<T>& a, std::nullptr_t) noexcept {
  return a.ptr() == nullptr;
}

// Narrowing: null when the object is not a T.
template <class T, class U>
Ptr<T> ptr_cast(const Ptr<U>& p) noexcept {
  return Ptr<T>(dynamic_cast<T*>(p.ptr()));
}

// An observer class built here tells the framework which callbacks it has
// (entity.h), once it is complete.
template <class T, class... Args>
Ptr<T> make(Args&&... args) {
  Ptr<T> p(new T(std::forward<Args>(args)...));
  if constexpr (requires { T::template vyrCallbacksOf<T>(); })
    p->vyrCallbacksIs(&T::template vyrCallbacksOf<T>());
  return p;
}

}  // namespace Vyr

template <class T>
struct std::hash<Vyr::Ptr<T>> {
  std::size_t operator()(const Vyr::Ptr<T>& p) const noexcept { return std::hash<const void*>()(p.ptr()); }
};
