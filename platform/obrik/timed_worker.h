// A worker that drains a backlog in time slices on the framework clock.
//
// The worker watches the clock it is given from construction. The derived
// class sets a wake-up with timeMinIs(absolute seconds); when the clock
// reaches it, the worker makes one run: processBacklog(start time), the start
// time being the clock's time then. A later timeMinIs replaces the wake-up,
// timeMinIs(0) cancels it. There is no wake-up while no clock is bound
// (clockDel), while notifications are off or once the worker is being deleted
// (vyrDoZombieReactors(true)).
//
// Statistics of the runs, kept by the worker: each run counts one dispatch,
// adds backlogSize() before the run to updatesSeen, the returned count to
// updatesProcessed and the clock time the run took to timeUsed, and counts a
// yield when the run set a new wake-up.
#pragma once

#include <cstdint>
#include <string>

#include "vyr/clock.h"
#include "vyr/ptr.h"

namespace Obrik {

class TimedWorker : public Vyr::PtrInterface {
 public:
  explicit TimedWorker(Vyr::Ptr<const Vyr::Clock> clock);
  ~TimedWorker() override;

  void hasNotificationActiveIs(bool active) override { notificationActive_ = active; }
  bool hasNotificationActive() const { return notificationActive_; }
  virtual std::string fwkType() const { return "Obrik::TimedWorker"; }

  virtual uint64_t backlogSize() const = 0;
  // One run; returns the number of entries handled.
  virtual uint64_t processBacklog(double startTime) = 0;

  double backlogQuantum() const { return backlogQuantum_; }
  virtual void backlogQuantumIs(double quantum) { backlogQuantum_ = quantum; }

  // The wake-up time of the next run (absolute seconds).
  void timeMinIs(double seconds);
  // The last wake-up time given (kept after the run), 0 for none.
  double timeMin() const;

  // One run at `startTime`, as the clock makes it, with its statistics.
  void dispatch(double startTime);

  virtual void updatesSeenInc(uint64_t n) { updatesSeen_ += n; }
  virtual void updatesProcessedInc(uint64_t n) { updatesProcessed_ += n; }
  virtual void timeUsedInc(double seconds) { timeUsed_ += seconds; }
  virtual void dispatchCountInc(uint64_t n) { dispatchCount_ += n; }
  virtual void yieldBeforeFinishingCountInc(uint64_t n) { yieldBeforeFinishingCount_ += n; }

  void vyrDoZombieReactors(bool zombie) override;
  bool vyrZombie() const { return zombie_; }

  const Vyr::Ptr<const Vyr::Clock>& clock() const { return clock_; }
  virtual void clockDel();
  virtual void clockIs(Vyr::Ptr<const Vyr::Clock> clock);

  uint64_t updatesSeen() const { return updatesSeen_; }
  uint64_t updatesProcessed() const { return updatesProcessed_; }
  double timeUsed() const { return timeUsed_; }
  uint64_t dispatchCount() const { return dispatchCount_; }
  uint64_t yieldBeforeFinishingCount() const { return yieldBeforeFinishingCount_; }
  virtual void updatesSeenIs(uint64_t n) { updatesSeen_ = n; }
  virtual void updatesProcessedIs(uint64_t n) { updatesProcessed_ = n; }
  virtual void timeUsedIs(double seconds) { timeUsed_ = seconds; }
  virtual void dispatchCountIs(uint64_t n) { dispatchCount_ = n; }
  virtual void yieldBeforeFinishingCountIs(uint64_t n) { yieldBeforeFinishingCount_ = n; }

 private:
  class Reactor : public Vyr::ClockReactor {
   public:
    explicit Reactor(TimedWorker* worker) : worker_(worker) {}
    void handleTimeout() override;
    TimedWorker* worker_;  // cleared when the worker goes
  };

  void dropReactor();

  Vyr::Ptr<const Vyr::Clock> clock_;
  Vyr::Ptr<Reactor> reactor_;  // from the first wake-up while a clock is bound
  double backlogQuantum_ = 0;
  bool notificationActive_ = true;
  bool zombie_ = false;
  uint64_t updatesSeen_ = 0;
  uint64_t updatesProcessed_ = 0;
  double timeUsed_ = 0;
  uint64_t dispatchCount_ = 0;
  uint64_t yieldBeforeFinishingCount_ = 0;
};

}  // namespace Obrik
