#include "vyr/ptr.h"

#include <gtest/gtest.h>

namespace {

// A constructor that hands a counted reference to itself to code that drops it.
class SelfReferencing : public Vyr::PtrInterface {
 public:
  explicit SelfReferencing(int& destroyed) : destroyed_(destroyed) {
    // Without the hold, the counted reference taken and dropped here would
    // destroy the object before make() could count it.
    const ConstructionHold hold(*this);
    touch();
  }
  ~SelfReferencing() override { ++destroyed_; }

 private:
  void touch() { Vyr::Ptr<SelfReferencing> self(this); }
  int& destroyed_;
};

TEST(PtrTest, LastReleaseDestroysAndCopiesCount) {
  int destroyed = 0;
  {
    Vyr::Ptr<SelfReferencing> a = Vyr::make<SelfReferencing>(destroyed);
    Vyr::Ptr<SelfReferencing> b = a;
    EXPECT_EQ(a->references(), 2);
    a = nullptr;
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(PtrTest, ConstructionHoldKeepsTheObjectThroughItsConstructor) {
  int destroyed = 0;
  Vyr::Ptr<SelfReferencing> p = Vyr::make<SelfReferencing>(destroyed);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(p->references(), 1);
}

// A destructor that hands a counted reference to itself to code that drops it.
class ReferencedWhileDestroyed : public Vyr::PtrInterface {
 public:
  explicit ReferencedWhileDestroyed(int& destroyed) : destroyed_(destroyed) {}
  ~ReferencedWhileDestroyed() override {
    Vyr::Ptr<ReferencedWhileDestroyed> self(this);
    ++destroyed_;
  }

 private:
  int& destroyed_;
};

TEST(PtrTest, ReferencesTakenDuringDestructionDoNotDestroyAgain) {
  int destroyed = 0;
  Vyr::make<ReferencedWhileDestroyed>(destroyed) = nullptr;
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
