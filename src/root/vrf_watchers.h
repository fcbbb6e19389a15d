// The VRF root's watchers: the observers through which it learns of every
// change of its inputs.
//
// Each watches one entity and holds a plain back pointer to its VRF root
// (null once let go). The watchers decide nothing: a callback either calls a
// trigger of the VRF root with the name of the VRF that changed, or keeps one
// of the VRF root's per-VRF collections in step with a directory. A per-VRF
// watcher calls its own handler when the one attribute it reacts to changes.
//
// Rebinding (notifierIs) to another entity runs the watcher's rebind action:
// a trigger or handler only while the watcher is not being deleted, a
// collection upkeep whatever the mark (while it has a VRF root). Binding the
// entity already watched, or unbinding, runs nothing. Retirement
// (vyrDoZombieReactors) switches the watcher's notifications off while it is
// marked; a VRF status watcher then tells its VRF root, which decides once
// more for the VRF.
#pragma once

#include <type_traits>
#include <utility>

#include "core/reactor.h"
#include "root/vrf_root_sm.h"

namespace Corvex {

// The kit's reactor (core/reactor.h) with the VRF root as its owner. It also
// keeps the entity as the VRF root was given it (the framework's binding
// hands it back const).
template <class T, class Observer>
class VrfRootSm::Watcher : public Reactor<std::remove_const_t<T>, VrfRootSm, Observer> {
  using Base = Reactor<std::remove_const_t<T>, VrfRootSm, Observer>;

 public:
  using Watched = T;

  // The watched entity; null while unbound.
  const Vyr::Ptr<T>& entity() const noexcept { return entity_; }

  // An entity of another type counts as null.
  void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) override {
    using Plain = std::remove_const_t<T>;
    entity_ = Vyr::Ptr<T>(const_cast<Plain*>(dynamic_cast<const Plain*>(notifier.ptr())));
    this->rebind(notifier, [this] { rebound(); });
  }

  void vyrDoZombieReactors(bool zombie) override {
    if (zombie == this->vyrZombie()) return;
    if (entity_) this->hasNotificationActiveIs(!zombie);
    retiring();
    this->retire(zombie);
  }

 protected:
  // Binds to `entity` and registers with it; runs nothing.
  Watcher(const Vyr::Ptr<T>& entity, VrfRootSm* vrfRootSm)
      : Base(Vyr::Ptr<const std::remove_const_t<T>>(entity.ptr()), vrfRootSm), entity_(entity) {}
  ~Watcher() override { vyrDoZombieReactors(true); }

  // The rebind action, run for a new entity that is not null.
  virtual void rebound() {}
  // Run on either change of the mark, before it changes.
  virtual void retiring() {}

  // Collection upkeep runs while bound and with a VRF root, marked or not.
  bool upkeepDue() const noexcept { return entity_ && this->owner() != nullptr; }
  template <class K>
  void trigger(void (VrfRootSm::*handler)(K), const K& key) {
    this->runKeyed(handler, key);
  }
  void trigger(void (VrfRootSm::*handler)()) { this->run(handler); }

 private:
  Vyr::Ptr<T> entity_;
};

// --- Input watchers ------------------------------------------------------------

// A directory whose per-VRF callback passes the VRF's name to `one`; the
// whole-collection callback and a rebinding run `all`.
template <class T, class Observer, class Key, void (VrfRootSm::*one)(Key), void (VrfRootSm::*all)()>
class VrfRootSm::DirWatcher : public Watcher<T, Observer> {
 public:
  DirWatcher(const Vyr::Ptr<T>& entity, VrfRootSm* vrfRootSm) : Watcher<T, Observer>(entity, vrfRootSm) {}

 protected:
  void triggerOne(const Key& name) { this->template trigger<Key>(one, name); }
  void triggerAll() { this->trigger(all); }
  void rebound() override { triggerAll(); }
};

// A VRF configuration directory: a change of one VRF's configuration decides
// that VRF; a change of the whole directory decides every VRF.
template <class T, class Observer, void (VrfRootSm::*one)(Vyr::Name), void (VrfRootSm::*all)()>
class VrfRootSm::VrfConfigDirWatcher : public DirWatcher<T, Observer, Vyr::Name, one, all> {
  using Base = DirWatcher<T, Observer, Vyr::Name, one, all>;

 public:
  using Base::Base;
  void onVrfConfig(const Vyr::Name& name) override { this->triggerOne(name); }
  void onVrfConfigvyrImmediate() override { this->triggerAll(); }
};

// The two routing configuration directories and the BGP configuration
// directory.
class VrfRootSm::VyrBgpVrfConfigDir
    : public VrfConfigDirWatcher<Routing::Bgp::VrfConfigDir, Routing::Bgp::VrfConfigDir::Notifiee,
                                 &VrfRootSm::handleBgpVrfConfig, &VrfRootSm::handleBgpVrfConfig> {
 public:
  using VrfConfigDirWatcher::VrfConfigDirWatcher;
};

class VrfRootSm::VyrRoutingVrfConfigDir
    : public VrfConfigDirWatcher<const Routing::VrfConfigDir, Routing::VrfConfigDir::NotifieeConst,
                                 &VrfRootSm::handleVrfRoutingConfig, &VrfRootSm::handleVrfRoutingConfig> {
 public:
  using VrfConfigDirWatcher::VrfConfigDirWatcher;
};

class VrfRootSm::VyrRouting6VrfConfigDir
    : public VrfConfigDirWatcher<const Routing6::VrfConfigDir, Routing6::VrfConfigDir::NotifieeConst,
                                 &VrfRootSm::handleVrfRoutingConfig, &VrfRootSm::handleVrfRoutingConfig> {
 public:
  using VrfConfigDirWatcher::VrfConfigDirWatcher;
};

// The two routing status directories: their entity pointers.
class VrfRootSm::VyrRoutingVrfStatusDir
    : public DirWatcher<Vyr::Dir, Vyr::Dir::Notifiee, Vyr::Name, &VrfRootSm::handleVrfRoutingStatus,
                        &VrfRootSm::handleVrfRoutingStatus> {
 public:
  using DirWatcher::DirWatcher;
  void onEntityPtr(const Vyr::Name& name) override { triggerOne(name); }
  void onEntityPtrvyrImmediate() override { triggerAll(); }
};

class VrfRootSm::VyrRouting6VrfStatusDir : public VyrRoutingVrfStatusDir {
 public:
  using VyrRoutingVrfStatusDir::VyrRoutingVrfStatusDir;
};

// A change of one VRF's clear-request directory decides for that VRF; the
// whole collection and a rebinding run nothing.
class VrfRootSm::VyrVrfClearReqDir : public Watcher<const Routing::Bgp::VrfClearRequestDir,
                                                    Routing::Bgp::VrfClearRequestDir::NotifieeConst> {
 public:
  VyrVrfClearReqDir(const Vyr::Ptr<const Routing::Bgp::VrfClearRequestDir>& entity, VrfRootSm* vrfRootSm)
      : Watcher(entity, vrfRootSm) {}
  void onClearRequestDir(const Vyr::Name& name) override {
    trigger<Vyr::String8>(&VrfRootSm::handleRequestDir, name);
  }
};

// An input watcher that keeps a per-VRF collection in step with its
// directory; its callbacks reach it while it is marked, since the upkeep runs
// whatever the mark.
template <class T, class Observer>
class VrfRootSm::KeeperWatcher : public Watcher<T, Observer> {
 public:
  KeeperWatcher(const Vyr::Ptr<T>& entity, VrfRootSm* vrfRootSm) : Watcher<T, Observer>(entity, vrfRootSm) {}
  bool deliversWhileZombie() const override { return true; }
};

// The readiness configuration directory: the trigger first, then the upkeep
// of the per-VRF readiness configuration watchers.
class VrfRootSm::VyrRibReadyVrfConfigDir
    : public KeeperWatcher<RibReady::VrfConfigDir, RibReady::VrfConfigDir::Notifiee> {
 public:
  using KeeperWatcher::KeeperWatcher;
  void onVrfConfig(const Vyr::Name& name) override;
  void onVrfConfigvyrImmediate() override;

 protected:
  void rebound() override;
};

// The readiness status directory keeps the per-VRF readiness status
// watchers; binding it runs no upkeep.
class VrfRootSm::VyrRibReadyVrfStatusDir : public KeeperWatcher<Vyr::Dir, Vyr::Dir::Notifiee> {
 public:
  using KeeperWatcher::KeeperWatcher;
  void onEntityRef(const Vyr::Name& name) override;
  void onEntityRefvyrImmediate() override;
};

// The status of every VRF keeps the per-VRF VRF status watchers.
class VrfRootSm::VyrAllVrfStatusLocal
    : public KeeperWatcher<Ip::AllVrfStatusLocal, Ip::AllVrfStatusLocal::Notifiee> {
 public:
  using KeeperWatcher::KeeperWatcher;
  void onVrf(const L3::VrfName& vrfName) override;
  void onVrfvyrImmediate() override;

 protected:
  void rebound() override;
};

// The relay status of every VRF keeps the per-VRF relay status watchers.
class VrfRootSm::VyrAllVrfNuvStatusLocal
    : public KeeperWatcher<const Ip::AllVrfNuvRelayStatusLocal,
                           Ip::AllVrfNuvRelayStatusLocal::NotifieeConst> {
 public:
  using KeeperWatcher::KeeperWatcher;
  void onVrf(const L3::VrfName& vrfName) override;
  void onVrfvyrImmediate() override;

 protected:
  void rebound() override;
};

// Holds the AS-number notation for the instances; reacts to nothing.
class VrfRootSm::VyrAsnConfig : public Watcher<const Routing::AsnConfig, Routing::AsnConfig::NotifieeConst> {
 public:
  VyrAsnConfig(const Vyr::Ptr<const Routing::AsnConfig>& entity, VrfRootSm* vrfRootSm)
      : Watcher(entity, vrfRootSm) {}
};

// --- Per-VRF watchers ----------------------------------------------------------

// What every per-VRF watcher shares: it watches one entry of a directory and
// is filed under that entry's key, which `key` reads from the entity.
template <class T, class Observer, auto key>
class VrfRootSm::EntryWatcher : public Watcher<const T, Observer> {
 public:
  using Key = std::remove_cvref_t<decltype((std::declval<const T&>().*key)())>;

  EntryWatcher(const Vyr::Ptr<const T>& entity, VrfRootSm* vrfRootSm)
      : Watcher<const T, Observer>(entity, vrfRootSm) {}
  static Key keyOf(const T& entity) { return (entity.*key)(); }
  // The watched entry's key; empty while unbound.
  Key fwkKey() const { return this->entity() ? keyOf(*this->entity()) : Key(); }
};

// One VRF's readiness configuration: its `initialized`. Made without
// running a handler: the directory's watcher decides for the VRF itself.
class VrfRootSm::VyrRibReadyVrfConfig
    : public EntryWatcher<RibReady::VrfConfig, RibReady::VrfConfig::NotifieeConst,
                          &RibReady::VrfConfig::name> {
 public:
  using EntryWatcher::EntryWatcher;
  Vyr::Name name() const { return fwkKey(); }
  void onInitialized() override {
    if (live()) handleInitialized();
  }
  void handleInitialized();

 protected:
  // A rebinding reacts as a change of the attribute does.
  void rebound() override { onInitialized(); }
};

// One VRF's readiness status: its graceful-restart initialisation. Its
// collection runs its handler for a new watcher once the watcher is in the
// collection, which the decision reads.
class VrfRootSm::VyrRibReadyVrfStatus
    : public EntryWatcher<RibReady::VrfStatus, RibReady::VrfStatus::NotifieeConst,
                          &RibReady::VrfStatus::name> {
 public:
  using EntryWatcher::EntryWatcher;
  Vyr::Name name() const { return fwkKey(); }
  void onGrestartInit() override {
    if (live()) handleGrestartInit();
  }
  void handleGrestartInit();

 protected:
  void rebound() override { onGrestartInit(); }
};

// One VRF's status: its `state`. Evaluates its VRF as soon as it is made,
// bound or not; retiring or reviving it decides for the VRF once more.
class VrfRootSm::VyrVrfStatusLocal
    : public EntryWatcher<Ip::VrfStatusLocal, Ip::VrfStatusLocal::NotifieeConst,
                          &Ip::VrfStatusLocal::vrfName> {
 public:
  VyrVrfStatusLocal(const Vyr::Ptr<const Ip::VrfStatusLocal>& entity, VrfRootSm* vrfRootSm);
  // Retired first, so that one destroyed while active still decides.
  ~VyrVrfStatusLocal() override;
  L3::VrfName vrfName() const { return fwkKey(); }
  void onState() override {
    if (live()) handleVrfState();
  }
  void handleVrfState();
  void handleDel();

 protected:
  void rebound() override { onState(); }
  void retiring() override;
};

// One VRF's daemon relay status: its generation count. Evaluates its VRF as
// soon as it is made with a status.
class VrfRootSm::VyrVrfNuvStatusLocal
    : public EntryWatcher<Ip::VrfNuvRelayStatusLocal, Ip::VrfNuvRelayStatusLocal::NotifieeConst,
                          &Ip::VrfNuvRelayStatusLocal::vrfName> {
 public:
  VyrVrfNuvStatusLocal(const Vyr::Ptr<const Ip::VrfNuvRelayStatusLocal>& entity, VrfRootSm* vrfRootSm);
  L3::VrfName vrfName() const { return fwkKey(); }
  void onGenCount() override {
    if (live()) handleEnable();
  }
  void handleEnable();

 protected:
  void rebound() override { onGenCount(); }
};

}  // namespace Corvex
