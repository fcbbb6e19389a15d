// Daemon queries and their scripted answers, delivered on the event loop.
#include <gtest/gtest.h>

#include "rib/daemon.h"
#include "rib/nuv.h"
#include "rib/transcript.h"
#include "vyr/clock.h"

namespace {

using Rib::DgetResponse;
using Rib::NuvValueTagArray;
using Rib::NuvValueTagArrayAccessor;
using Lines = std::vector<std::string>;

// What one callback received. The arrays are kept as text, so no raw pointer is held after the
// callback returns.
struct Answer {
  task* t;
  uint16_t handle;
  std::string first;
  std::string second;
  int c;
  int d;
};

// The callback is a plain function without room for a captured object, so its records and its
// result live at file level. SetUp() clears both.
std::vector<Answer> answers;
// What the callback returns; the transcript shows it after "->" in the answer's line.
int callbackResult = 0;

// Takes the raw pointer back to its array. A missing array is written as "null", which differs
// from an array without values.
std::string arrayText(nuv_value_tag_array_t* raw) {
  const NuvValueTagArray* a = NuvValueTagArrayAccessor::array(raw);
  return a ? a->text() : "null";
}

int recordAnswer(task* t, uint16_t handle, nuv_value_tag_array_t* first, nuv_value_tag_array_t* second, int c,
                 int d) {
  answers.push_back({t, handle, arrayText(first), arrayText(second), c, d});
  return callbackResult;
}

Vyr::Ptr<NuvValueTagArray> peer(const char* addr) {
  auto v = NuvValueTagArray::NuvValueTagArrayIs();
  v->doPushIpAddr(1, Kavel::IpAddr::fromString(addr));
  return v;
}

// Sends a query in which only the handle and the values vary, and gives back the result of the
// call itself. The answer comes later, through recordAnswer.
int dget(uint16_t handle, const Vyr::Ptr<NuvValueTagArray>& values) {
  return nuv_dget(fwk_task, 1, handle, 2, NuvValueTagArrayAccessor::get(values), recordAnswer, 0, 0);
}

// Builds an answer that can be told by its number: 5 gives the value u32:1=5, no second array, and
// the integers 5 and -5.
DgetResponse response(int c) {
  auto first = NuvValueTagArray::NuvValueTagArrayIs();
  first->doPushU32(1, static_cast<uint32_t>(c));
  return {first, nullptr, c, -c};
}

class DgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vyr::activityManager()->reset();
    Rib::daemonReset();
    answers.clear();
    callbackResult = 0;
  }
  const Lines& lines() const { return Rib::transcript().lines(); }
};

TEST_F(DgetTest, ScriptedAnswerComesOnlyWhenTheLoopRuns) {
  Rib::dgetResponseIs(1, response(5));
  EXPECT_EQ(dget(1, peer("192.0.2.1")), 0);
  // The callback does not run inside the query call, so a caller can finish its own work first.
  // The query's line is written at once, however.
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(lines(), Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0"});

  Vyr::activityManager()->runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].t, fwk_task);
  EXPECT_EQ(answers[0].handle, 1);
  EXPECT_EQ(answers[0].first, "u32:1=5");
  EXPECT_EQ(answers[0].second, "null");
  EXPECT_EQ(answers[0].c, 5);
  EXPECT_EQ(answers[0].d, -5);
  EXPECT_EQ(lines().back(), "dget-answer 1 {u32:1=5} null 5 -5 -> 0");
  EXPECT_TRUE(Rib::dgetPending().empty());

  // A second pass of the loop delivers nothing more: an answer is given once.
  Vyr::activityManager()->runPending();
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DgetTest, AnswerForTheHandleGoesBeforeAnswersInOrder) {
  Rib::dgetResponseIs(response(1));
  Rib::dgetResponseIs(response(2));
  // Scripted for handle 8 alone, while the two before it go to whichever query comes next. So 7
  // takes answer 1, 8 takes its own, 9 takes answer 2, and 10 stays pending. Query 8 does not use
  // up an answer from the general list.
  Rib::dgetResponseIs(8, response(8));
  dget(7, peer("192.0.2.7"));
  dget(8, peer("192.0.2.8"));
  dget(9, peer("192.0.2.9"));
  dget(10, peer("192.0.2.10"));  // nothing left for it
  Vyr::activityManager()->runPending();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].handle, 7);
  EXPECT_EQ(answers[0].c, 1);
  EXPECT_EQ(answers[1].handle, 8);
  EXPECT_EQ(answers[1].c, 8);
  EXPECT_EQ(answers[2].handle, 9);
  EXPECT_EQ(answers[2].c, 2);
  ASSERT_EQ(Rib::dgetPending().size(), 1u);
  EXPECT_EQ(Rib::dgetPending()[0].handle, 10);
}

TEST_F(DgetTest, UnscriptedQueryWaitsUntilAnswered) {
  auto values = peer("192.0.2.1");
  dget(3, values);
  values->doPushU32(3, 2);  // the query keeps what it was sent
  Vyr::activityManager()->runPending();
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(Rib::dgetPending().size(), 1u);
  EXPECT_EQ(Rib::dgetPending()[0].values.size(), 1u);

  // No query with handle 4 is waiting, so nothing is posted and the call says so.
  EXPECT_FALSE(Rib::dgetAnswerIs(4, response(0)));
  callbackResult = 1;
  EXPECT_TRUE(Rib::dgetAnswerIs(3, response(0)));
  // Answering by hand only posts the answer as well; the callback still waits for the loop.
  EXPECT_TRUE(answers.empty());
  Vyr::activityManager()->runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].handle, 3);
  EXPECT_EQ(lines().back(), "dget-answer 3 {u32:1=0} null 0 0 -> 1");
  // The query was answered and is no longer pending, so the handle is unknown again.
  EXPECT_FALSE(Rib::dgetAnswerIs(3, response(0)));
}

TEST_F(DgetTest, RelayQueryNamesTheVrfAndAnswersWithItsTask) {
  auto values = NuvValueTagArray::NuvValueTagArrayIs();
  values->doPushString(7, "grp");
  values->doPushFlag(5, true);
  // A default response has no arrays and zero integers, and still counts as an answer.
  Rib::dgetResponseIs(DgetResponse{});
  EXPECT_EQ(nuv_dget_relay(nullptr, 1, 2, 2, NuvValueTagArrayAccessor::get(values), recordAnswer, "red"), 0);
  Vyr::activityManager()->runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].t, nullptr);
  // The null task is passed through to the callback unchanged, and the transcript writes it as
  // "null".
  EXPECT_EQ(answers[0].handle, 2);
  EXPECT_EQ(lines(), (Lines{"dget-relay null 1 2 2 {str:7=\"grp\" flag:5=1} \"red\"",
                            "dget-answer 2 null null 0 0 -> 0"}));
}

TEST_F(DgetTest, RejectedQueryIsWrittenAndNeverAnswered) {
  Rib::dgetResponseIs(response(1));
  // The result stays in force until it is set again, so it is put back to 0 before the next query.
  Rib::dgetResultIs(-1);
  EXPECT_EQ(dget(1, peer("192.0.2.1")), -1);
  Rib::dgetResultIs(0);
  Vyr::activityManager()->runPending();
  EXPECT_TRUE(answers.empty());
  // A refused query is not queued, so it takes no scripted answer and its callback is not called.
  // Only its line, ending in rejected=-1, is left.
  EXPECT_TRUE(Rib::dgetPending().empty());
  EXPECT_EQ(lines(), Lines{"dget fwk_task 1 1 2 {ip4:1=192.0.2.1} 0 0 rejected=-1"});
  // The scripted answer is still there for the next query.
  dget(2, peer("192.0.2.2"));
  Vyr::activityManager()->runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].handle, 2);
}

TEST_F(DgetTest, QueryWithoutValuesOrCallback) {
  Rib::dgetResponseIs(response(1));
  // With no callback the answer is still used up and written. The line ends in "-> -", since there
  // is no result to show.
  EXPECT_EQ(nuv_dget(fwk_task, 1, 6, 2, nullptr, nullptr, 0, 0), 0);
  Vyr::activityManager()->runPending();
  EXPECT_EQ(lines(), (Lines{"dget fwk_task 1 6 2 null 0 0", "dget-answer 6 {u32:1=1} null 1 -1 -> -"}));
}

TEST_F(DgetTest, ResetDropsPostedAnswers) {
  Rib::dgetResponseIs(response(1));
  dget(1, peer("192.0.2.1"));
  // The reset comes between the query and the loop, so the answer is already on its way. It must
  // not reach the callback of a query from before the reset, which would let one test disturb the
  // next.
  Rib::daemonReset();
  Vyr::activityManager()->runPending();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(lines().empty());
}

}  // namespace
