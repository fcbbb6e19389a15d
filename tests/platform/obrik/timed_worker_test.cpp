/*
 * Drives a worker that handles its backlog when the clock reaches its wake-up time. CountingWorker
 * notes the start time of each run and asks for another while entries are left. The tests set a
 * backlog and a wake-up, move the clock with advance(), and then compare the start times and
 * counters. Wake-up times are absolute, counted from the reset before each test.
 */
#include "obrik/timed_worker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A worker whose backlog is a count; each run handles up to `perRun` entries
// and asks for another run 0.2 s later when some are left.
class CountingWorker : public Obrik::TimedWorker {
 public:
  CountingWorker() : TimedWorker(Vyr::activityManager()->clock()) {}
  uint64_t backlogSize() const override { return backlog; }
  uint64_t processBacklog(double startTime) override {
    // Kept so that a test can see both how often and with which start time the worker ran.
    starts.push_back(startTime);
    const uint64_t n = std::min(backlog, perRun);
    backlog -= n;
    // timeMinIs() takes a point in time, not a delay, so the current time is added. With an empty
    // backlog no new wake-up is set and the worker rests.
    if (backlog) timeMinIs(Vyr::now() + 0.2);
    return n;
  }

  uint64_t backlog = 0;
  uint64_t perRun = 100;
  std::vector<double> starts;
};

class TimedWorkerTest : public ::testing::Test {
 protected:
  // The worker is a member and so is built before this reset runs; it has to stay bound to the
  // manager's clock across it.
  void SetUp() override { Vyr::activityManager()->reset(); }
  Vyr::Ptr<CountingWorker> worker_ = Vyr::make<CountingWorker>();
};

TEST_F(TimedWorkerTest, OneRunAtTheWakeUpTimeWithThatStartTime) {
  EXPECT_EQ(worker_->clock(), Vyr::activityManager()->clock());
  worker_->backlog = 3;
  Vyr::activityManager()->advance(1);
  EXPECT_TRUE(worker_->starts.empty());  // construction sets no wake-up

  worker_->timeMinIs(1.5);
  // The clock stands at 1. It moves to 1.1, where nothing is due, then to 1.6, past both times,
  // yet only the run at 1.2 happens. The run gets its wake-up time as start, not the 1.6 the clock
  // was moved to.
  worker_->timeMinIs(1.2);  // replaces
  Vyr::activityManager()->advance(0.1);
  EXPECT_TRUE(worker_->starts.empty());
  Vyr::activityManager()->advance(0.5);
  EXPECT_EQ(worker_->starts, std::vector<double>{1.2});
  EXPECT_EQ(worker_->timeMin(), 1.2);
  EXPECT_EQ(worker_->dispatchCount(), 1u);
  EXPECT_EQ(worker_->updatesSeen(), 3u);
  EXPECT_EQ(worker_->updatesProcessed(), 3u);
  EXPECT_EQ(worker_->yieldBeforeFinishingCount(), 0u);
}

TEST_F(TimedWorkerTest, ARunThatYieldsRunsAgainAndIsCounted) {
  worker_->backlog = 5;
  worker_->perRun = 2;
  worker_->backlogQuantumIs(0.12);
  EXPECT_EQ(worker_->backlogQuantum(), 0.12);
  worker_->timeMinIs(0.2);
  // Five entries at two a run take three runs: at 0.2 and 0.4 two each, at 0.6 the last one. The
  // first two runs leave entries behind, so two yields are counted.
  Vyr::activityManager()->advance(2);
  EXPECT_EQ(worker_->starts.size(), 3u);
  // Adding 0.2 repeatedly does not give exactly 0.6 in binary, so a small rounding difference is
  // allowed.
  EXPECT_DOUBLE_EQ(worker_->starts[2], 0.6);
  EXPECT_EQ(worker_->backlog, 0u);
  EXPECT_EQ(worker_->dispatchCount(), 3u);
  EXPECT_EQ(worker_->updatesProcessed(), 5u);
  EXPECT_EQ(worker_->yieldBeforeFinishingCount(), 2u);
}

TEST_F(TimedWorkerTest, NoRunWhenCancelledRetiredSwitchedOffOrWithoutClock) {
  worker_->backlog = 1;
  worker_->timeMinIs(0.5);
  // Zero cancels the wake-up set just before.
  worker_->timeMinIs(0);
  Vyr::activityManager()->advance(1);

  // The wake-up at 1.5 passes while notifications are off, and switching them on again afterwards
  // does not make up for it.
  worker_->hasNotificationActiveIs(false);
  worker_->timeMinIs(1.5);
  Vyr::activityManager()->advance(1);
  worker_->hasNotificationActiveIs(true);

  worker_->clockDel();
  EXPECT_EQ(worker_->clock(), nullptr);
  worker_->timeMinIs(2.5);
  Vyr::activityManager()->advance(1);
  EXPECT_TRUE(worker_->starts.empty());

  worker_->clockIs(Vyr::activityManager()->clock());
  worker_->timeMinIs(3.5);
  // The clock is bound and a wake-up is set, so only this call keeps the worker from running.
  worker_->vyrDoZombieReactors(true);
  Vyr::activityManager()->advance(1);
  EXPECT_TRUE(worker_->starts.empty());
}

// The clock's reactor comes with the first wake-up: a cancellation before
// any, or a wake-up set only once a clock is bound again, still work.
TEST_F(TimedWorkerTest, FirstWakeUpAfterACancellationOrARebindRuns) {
  worker_->backlog = 1;
  worker_->timeMinIs(0);
  EXPECT_EQ(worker_->timeMin(), 0);
  worker_->timeMinIs(0.5);
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(worker_->starts, std::vector<double>{0.5});

  const Vyr::Ptr<CountingWorker> unbound = Vyr::make<CountingWorker>();
  unbound->backlog = 1;
  unbound->clockDel();
  // Without a clock the time is not even kept, as timeMin() shows. Binding a clock later therefore
  // brings nothing back, and the wake-up has to be set again.
  unbound->timeMinIs(1.2);
  EXPECT_EQ(unbound->timeMin(), 0);
  unbound->clockIs(Vyr::activityManager()->clock());
  unbound->timeMinIs(1.5);
  Vyr::activityManager()->advance(1);
  EXPECT_EQ(unbound->starts, std::vector<double>{1.5});
}

TEST_F(TimedWorkerTest, DispatchRunsAtAChosenStartTime) {
  worker_->backlog = 1;
  // Runs at once without a wake-up or a move of the clock; the given time is handed on as it is.
  worker_->dispatch(42.0);
  EXPECT_EQ(worker_->starts, std::vector<double>{42.0});
  EXPECT_EQ(worker_->dispatchCount(), 1u);
}

TEST_F(TimedWorkerTest, ReleasedWorkerIsTakenOffTheClock) {
  worker_->timeMinIs(0.5);
  // Drops the last reference while a wake-up is still set.
  worker_ = nullptr;
  Vyr::activityManager()->advance(1);  // ASan catches a wake-up of the freed worker
}

}  // namespace
