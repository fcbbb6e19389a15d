/*
 * Checks a clock that moves only when a test advances it, waking scheduled reactors in time order
 * and running posted work in between. The reactors here write their tag and the current time to a
 * log owned by the fixture, so one comparison checks both order and time. The activity manager is
 * shared by the whole process, so the fixture resets it before and after each test. Nothing runs
 * until a test calls advance or runPending.
 */
#include "vyr/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Times are logged in rounded tenths of a second, so 0.3 reads "@3". Rounding hides the
// floating-point error of sums such as 0.2 + 0.2 + 0.2.
std::string at(const std::string& what) { return what + "@" + std::to_string(std::lround(Vyr::now() * 10)); }

class Waker : public Vyr::ClockReactor {
 public:
  Waker(std::string tag, Log* log) : tag_(std::move(tag)), log_(log) {}
  void handleTimeout() override {
    log_->push_back(at(tag_));
    // This comes last because the callback may drop the test's reference to this object; no member
    // is used after it.
    if (then) then();
  }
  std::function<void()> then;

 private:
  std::string tag_;
  Log* log_;
};

class ClockTest : public ::testing::Test {
 protected:
  ClockTest() { Vyr::activityManager()->reset(); }
  ~ClockTest() override { Vyr::activityManager()->reset(); }
  Vyr::Ptr<Waker> waker(const std::string& tag) { return Vyr::make<Waker>(tag, &log); }
  Vyr::ActivityManager* am = Vyr::activityManager();
  Log log;
};

TEST_F(ClockTest, StartsAtZeroAndOneClockTellsTheTime) {
  EXPECT_EQ(Vyr::now(), 0.0);
  am->advance(1.5);
  EXPECT_EQ(Vyr::now(), 1.5);
  EXPECT_EQ(am->now(), 1.5);
  EXPECT_EQ(am->clock()->now(), 1.5);
  EXPECT_EQ(am->clock(), Vyr::activityManager()->clock());
}

TEST_F(ClockTest, WakesInTimeOrderWithTiesInCallOrder) {
  auto a = waker("a"), b = waker("b"), c = waker("c"), d = waker("d");
  c->timeMinIs(0.5);
  b->timeMinIs(0.3);
  // Due at the same time as b but scheduled later, so it wakes second, although it was created
  // first.
  a->timeMinIs(0.3);
  d->timeMinIs(2.0);
  am->advance(1.0);
  EXPECT_EQ(log, (Log{"b@3", "a@3", "c@5"}));
  EXPECT_EQ(Vyr::now(), 1.0);
  am->advance(1.0);  // due exactly at the end
  EXPECT_EQ(log, (Log{"b@3", "a@3", "c@5", "d@20"}));
  // Waking does not clear the requested time; d still reports 2.0 afterwards.
  EXPECT_EQ(d->timeMin(), 2.0);
}

TEST_F(ClockTest, PostedWorkRunsAfterEachWakeUpAndAtTheEnd) {
  auto a = waker("a"), b = waker("b");
  a->timeMinIs(0.1);
  b->timeMinIs(0.2);
  a->then = [&] { am->post([&] { log.push_back(at("after a")); }); };
  // Queued before the advance, yet it runs only after the first wake-up, at 0.1. The work posted
  // by a joins the queue behind it, and both run before b wakes at 0.2.
  am->post([&] { log.push_back(at("queued first")); });
  am->advance(0.5);
  am->post([&] { log.push_back(at("posted later")); });
  EXPECT_EQ(log, (Log{"a@1", "queued first@1", "after a@1", "b@2"}));
  // The advance is over, so this work waits for an explicit run and sees the time the advance
  // ended at, 0.5.
  am->runPending();
  EXPECT_EQ(log.back(), "posted later@5");
}

TEST_F(ClockTest, RunPendingRunsWorkQueuedMeanwhile) {
  am->post([&] {
    log.push_back("one");
    am->post([&] { log.push_back("two"); });
  });
  am->runPending();
  EXPECT_EQ(log, (Log{"one", "two"}));
}

TEST_F(ClockTest, ReplaceCancelDestroy) {
  auto a = waker("a"), b = waker("b"), c = waker("c");
  a->timeMinIs(0.2);
  a->timeMinIs(0.4);  // replaces
  b->timeMinIs(0.3);
  b->timeMinIs(0);  // cancels
  c->timeMinIs(0.1);
  c = nullptr;  // destroyed: off the schedule
  am->advance(1.0);
  EXPECT_EQ(log, (Log{"a@4"}));
  EXPECT_EQ(b->timeMin(), 0.0);
}

TEST_F(ClockTest, HandlerMayRescheduleWithinTheSameAdvance) {
  auto a = waker("a"), b = waker("b");
  int runs = 0;
  // Runs at 0.2, 0.4 and 0.6, then stops on the third run. The last wake-up must be sorted in
  // behind b at 0.5, although b was scheduled long before it.
  a->then = [&] {
    if (++runs < 3) a->timeMinIs(Vyr::now() + 0.2);
  };
  a->timeMinIs(0.2);
  b->timeMinIs(0.5);
  am->advance(1.0);
  EXPECT_EQ(log, (Log{"a@2", "a@4", "b@5", "a@6"}));
}

TEST_F(ClockTest, PastWakeUpRunsAtNowWithoutTurningTimeBack) {
  am->advance(1.0);
  auto a = waker("a");
  a->timeMinIs(0.5);
  // An advance by zero still wakes what is overdue. The log shows 1.0, not the requested 0.5.
  am->advance(0);
  EXPECT_EQ(log, (Log{"a@10"}));
}

TEST_F(ClockTest, HandlerMayDestroyItsReactor) {
  auto a = waker("a"), b = waker("b");
  a->then = [&] { a = nullptr; };
  a->timeMinIs(0.1);
  b->timeMinIs(0.2);
  am->advance(1.0);
  EXPECT_EQ(log, (Log{"a@1", "b@2"}));
}

TEST_F(ClockTest, ResetForgetsScheduleAndWork) {
  auto a = waker("a");
  a->timeMinIs(0.1);
  am->post([&] { log.push_back("work"); });
  // Runs the first posted work but stops short of the wake-up at 0.1. The log is then cleared and
  // fresh work queued, so the reset has both a wake-up and work to discard.
  am->advance(0.05);
  log.clear();
  a->timeMinIs(0.2);
  am->post([&] { log.push_back("work"); });
  am->reset();
  EXPECT_EQ(Vyr::now(), 0.0);
  am->advance(1.0);
  EXPECT_TRUE(log.empty());
  // The advance after the reset has brought the time to 1.0, so this is due at 1.3 and logs "@13".
  a->timeMinIs(Vyr::now() + 0.3);  // still usable after the reset
  am->advance(1.0);
  EXPECT_EQ(log, (Log{"a@13"}));
}

}  // namespace
