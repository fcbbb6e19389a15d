/*
 * Keeps one router with its captured stream, remade when the key changes, and owns the counting
 * sink that SinkScope puts back.
 */
#include "harness.h"

#include <malloc.h>

#include <memory>

namespace CorvexBench {

namespace {

struct Kept {
  std::string key;
  Brought brought;
};

Kept& theKept() {
  static Kept k;
  return k;
}

}  // namespace

Rib::CountingSink& counting() {
  static Rib::CountingSink sink;
  return sink;
}

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

const Brought& kept(const std::string& key, const std::function<std::unique_ptr<Router>()>& make,
                    const std::function<void(Router&)>& bringUp) {
  Kept& k = theKept();
  if (k.key != key || !k.brought.router) {
    // Emptied before make runs, so the old router is gone before the new one takes memory, and a
    // bring-up that throws leaves nothing kept.
    keptDel();
    auto router = make();
    CapturingSink capture;
    {
      SinkScope scope(capture);
      bringUp(*router);
    }
    k.brought.router = std::move(router);
    k.brought.stream = capture.taken();
    k.key = key;
  }
  return k.brought;
}

void keptDel() {
  Kept& k = theKept();
  k.brought.router.reset();
  k.brought.stream = {};
  k.key.clear();
}

}  // namespace CorvexBench
