// Simulated time and the event loop's deferred work.
//
// Time starts at 0 and moves only through advance(). A ClockReactor is woken
// once through handleTimeout() when time reaches the absolute time given to
// timeMinIs(); a later timeMinIs replaces the wake-up, timeMinIs(0) cancels it,
// and a reactor is taken off the schedule when destroyed. advance(d) wakes the
// due reactors one at a time, earliest first and, at equal times, in the order
// their timeMinIs was called; time stands at each wake-up's time during its
// handleTimeout (never earlier than it was), and posted work runs after each.
// Time then stands at the old time + d and posted work runs once more.
// post() only queues; runPending() runs queued work, including work queued
// meanwhile, until none is left.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "vyr/entity.h"

namespace Vyr {

class Clock : public Entity {
 public:
  using Entity::Entity;
  double now() const;
};

class ClockReactor : public PtrInterface {
 public:
  ~ClockReactor() override;
  void timeMinIs(double seconds);
  // The last time given to timeMinIs (kept after the wake-up).
  double timeMin() const noexcept { return timeMin_; }
  virtual void handleTimeout() {}

 private:
  friend class ActivityManager;
  double timeMin_ = 0;
  bool scheduled_ = false;
  std::pair<double, std::uint64_t> slot_{};  // (time, call order) in the schedule
};

class ActivityManager {
 public:
  Ptr<const Clock> clock() const { return clock_; }
  double now() const noexcept { return now_; }
  void post(std::function<void()> work);
  void runPending();
  void advance(double seconds);
  // Back to time 0 with nothing scheduled or queued, for tests.
  void reset();

 private:
  friend ActivityManager* activityManager();
  friend class ClockReactor;
  ActivityManager();
  void unschedule(ClockReactor* r);

  double now_ = 0;
  std::uint64_t nextCall_ = 0;
  Ptr<Clock> clock_;
  std::map<std::pair<double, std::uint64_t>, ClockReactor*> schedule_;
  std::deque<std::function<void()>> pending_;
};

ActivityManager* activityManager();
inline double now() { return activityManager()->now(); }

}  // namespace Vyr
