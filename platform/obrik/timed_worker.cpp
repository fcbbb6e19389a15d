#include "obrik/timed_worker.h"

#include <algorithm>

namespace Obrik {

TimedWorker::TimedWorker(Vyr::Ptr<const Vyr::Clock> clock) { clockIs(std::move(clock)); }

TimedWorker::~TimedWorker() { dropReactor(); }

void TimedWorker::Reactor::handleTimeout() {
  if (!worker_ || worker_->zombie_ || !worker_->notificationActive_) return;
  // The run may drop the last reference to the worker.
  Vyr::Ptr<TimedWorker> hold(worker_);
  worker_->dispatch(Vyr::now());
}

void TimedWorker::timeMinIs(double seconds) {
  // The clock's reactor is made with the first wake-up: many workers never
  // set one.
  if (!reactor_) {
    if (!clock_ || seconds == 0) return;
    reactor_ = Vyr::make<Reactor>(this);
  }
  reactor_->timeMinIs(seconds);
}

double TimedWorker::timeMin() const { return reactor_ ? reactor_->timeMin() : 0; }

void TimedWorker::dispatch(double startTime) {
  const double wakeUpBefore = timeMin();
  dispatchCountInc(1);
  updatesSeenInc(backlogSize());
  updatesProcessedInc(processBacklog(startTime));
  // A start time chosen ahead of the clock counts as no time used.
  timeUsedInc(std::max(0.0, Vyr::now() - startTime));
  if (timeMin() != wakeUpBefore) yieldBeforeFinishingCountInc(1);
}

void TimedWorker::vyrDoZombieReactors(bool zombie) {
  zombie_ = zombie;
  if (zombie && reactor_) reactor_->timeMinIs(0);
}

void TimedWorker::dropReactor() {
  if (!reactor_) return;
  reactor_->timeMinIs(0);
  reactor_->worker_ = nullptr;
  reactor_ = nullptr;
}

void TimedWorker::clockDel() {
  dropReactor();
  clock_ = nullptr;
}

void TimedWorker::clockIs(Vyr::Ptr<const Vyr::Clock> clock) {
  if (!clock) {
    clockDel();
    return;
  }
  clock_ = std::move(clock);
}

}  // namespace Obrik
