/*
 * Runs simulated time from a map ordered by (time, call number) and a queue of posted work. A
 * reactor's scheduled_ and slot_ mirror its map entry, so they change together. advance() removes
 * each due entry before its handler runs, then drains the queue.
 */
#include "vyr/clock.h"

#include <algorithm>

namespace Vyr {

double Clock::now() const { return activityManager()->now(); }

ClockReactor::~ClockReactor() { activityManager()->unschedule(this); }

void ClockReactor::timeMinIs(double seconds) {
  ActivityManager* m = activityManager();
  m->unschedule(this);
  timeMin_ = seconds;
  if (seconds <= 0) return;
  // The call number keeps keys unique: two reactors due at 5 get (5, 0) and (5, 1).
  slot_ = {seconds, m->nextCall_++};
  m->schedule_.emplace(slot_, this);
  scheduled_ = true;
}

// Never destroyed: reactors and handles of other libraries may outlive any
// static of ours at exit.
ActivityManager* activityManager() {
  static ActivityManager* manager = new ActivityManager;
  return manager;
}

ActivityManager::ActivityManager() : clock_(make<Clock>("clock")) {}

void ActivityManager::unschedule(ClockReactor* r) {
  if (!r->scheduled_) return;
  schedule_.erase(r->slot_);
  r->scheduled_ = false;
}

void ActivityManager::post(std::function<void()> work) { pending_.push_back(std::move(work)); }

void ActivityManager::runPending() {
  while (!pending_.empty()) {
    std::function<void()> work = std::move(pending_.front());
    pending_.pop_front();
    work();
  }
}

void ActivityManager::advance(double seconds) {
  const double until = now_ + seconds;
  while (!schedule_.empty() && schedule_.begin()->first.first <= until) {
    auto [slot, reactor] = *schedule_.begin();
    unschedule(reactor);
    // A reactor set for 3 when time is already 5 wakes at 5.
    now_ = std::max(now_, slot.first);
    // The reactor may be destroyed or rescheduled by its own handler.
    reactor->handleTimeout();
    runPending();
  }
  now_ = std::max(now_, until);
  runPending();
}

void ActivityManager::reset() {
  // A flag left set would let a later unschedule erase another reactor's entry, as slots like (5,
  // 0) recur.
  for (auto& [slot, reactor] : schedule_) reactor->scheduled_ = false;
  schedule_.clear();
  pending_.clear();
  now_ = 0;
  nextCall_ = 0;
}

}  // namespace Vyr
