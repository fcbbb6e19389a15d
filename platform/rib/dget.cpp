// The daemon's queries and their scripted answers (rib/nuv.h, rib/daemon.h).
#include <deque>
#include <map>

#include "rib/daemon.h"
#include "rib/internal.h"
#include "rib/transcript.h"
#include "vyr/clock.h"

namespace {
task theFwkTask{"fwk"};
}  // namespace

// The framework task is known by its address: taskText compares pointers and does not look at the
// name.
task* fwk_task = &theFwkTask;

namespace Rib {

namespace {

// A query enters `pending` only if it found no answer on arrival. Queueing an answer later does
// not wake it; dgetAnswerIs does.
struct DgetState {
  std::map<uint16_t, std::deque<DgetResponse>> byHandle;
  std::deque<DgetResponse> inOrder;
  std::vector<DgetQuery> pending;
  int result = 0;
  // Bumped by a reset, so that answers posted before it are dropped.
  unsigned generation = 0;
};

DgetState& state() {
  static DgetState theState;
  return theState;
}

std::string taskText(const task* t) {
  if (!t) return "null";
  return t == fwk_task ? "fwk_task" : "task";
}

std::string arrayText(const NuvValueTagArray* array) { return array ? "{" + array->text() + "}" : "null"; }

// Query and answer are captured by value, because the queue slot or pending entry they came from
// is gone when the posted work runs.
void post(const DgetQuery& query, DgetResponse response) {
  const unsigned generation = state().generation;
  Vyr::activityManager()->post([query, response = std::move(response), generation] {
    // A reset between posting and running moves the counter, say from 0 to 1, and the answer then
    // ends here with neither callback nor transcript line.
    if (generation != state().generation) return;
    std::string result = "-";
    if (query.callback) {
      // The callback gets pointers into arrays that the captured response keeps alive during the
      // call.
      result = std::to_string(
          query.callback(query.t, query.handle, NuvValueTagArrayAccessor::get(response.first),
                         NuvValueTagArrayAccessor::get(response.second), response.c, response.d));
    }
    // Written after the callback because it carries the result, so lines that the callback itself
    // causes come before it.
    transcript().lineIs("dget-answer " + std::to_string(query.handle) + " " +
                        arrayText(response.first.ptr()) + " " + arrayText(response.second.ptr()) + " " +
                        std::to_string(response.c) + " " + std::to_string(response.d) + " -> " + result);
  });
}

// Writes the query's line; when accepted, it takes a queued answer or waits.
int dget(DgetQuery q, const nuv_value_tag_array_t* values, const std::string& tail) {
  DgetState& s = state();
  const NuvValueTagArray* array = NuvValueTagArrayAccessor::array(values);
  if (array) q.values = array->entries();
  // For example, task fwk_task, a 1, handle 7, b 2, no array and the tail "3 4" give "dget
  // fwk_task 1 7 2 null 3 4". An array without entries reads "{}" instead of "null".
  std::string line = (q.relay ? "dget-relay " : "dget ") + taskText(q.t) + " " + std::to_string(q.a) + " " +
                     std::to_string(q.handle) + " " + std::to_string(q.b) + " " + arrayText(array) + " " +
                     tail;
  // Checked before the queues, so a rejected query uses up no answer.
  if (s.result != 0) {
    transcript().lineIs(line + " rejected=" + std::to_string(s.result));
    return s.result;
  }
  transcript().lineIs(std::move(line));
  // A handle's deque stays in the map once emptied, so finding the handle is not enough: front()
  // needs an element.
  if (auto it = s.byHandle.find(q.handle); it != s.byHandle.end() && !it->second.empty()) {
    DgetResponse r = std::move(it->second.front());
    it->second.pop_front();
    post(q, std::move(r));
  } else if (!s.inOrder.empty()) {
    DgetResponse r = std::move(s.inOrder.front());
    s.inOrder.pop_front();
    post(q, std::move(r));
  } else {
    s.pending.push_back(std::move(q));
  }
  return 0;
}

}  // namespace

namespace detail {

void dgetReset() {
  DgetState& s = state();
  s.byHandle.clear();
  s.inOrder.clear();
  s.pending.clear();
  s.result = 0;
  // Counts on instead of going back to 0 like the result; otherwise an answer posted in generation
  // 0 would still match after the reset.
  ++s.generation;
}

}  // namespace detail

void dgetResponseIs(uint16_t handle, DgetResponse response) {
  state().byHandle[handle].push_back(std::move(response));
}

void dgetResponseIs(DgetResponse response) { state().inOrder.push_back(std::move(response)); }

bool dgetAnswerIs(uint16_t handle, DgetResponse response) {
  auto& pending = state().pending;
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->handle != handle) continue;
    // Moved out before the erase, which destroys the element.
    const DgetQuery q = std::move(*it);
    pending.erase(it);
    post(q, std::move(response));
    return true;
  }
  return false;
}

const std::vector<DgetQuery>& dgetPending() { return state().pending; }

void dgetResultIs(int result) { state().result = result; }

}  // namespace Rib

int nuv_dget(task* t, int a, uint16_t handle, int b, nuv_value_tag_array_t* values,
             nuv_dget_callback_t callback, int c, int d) {
  Rib::DgetQuery q;
  q.t = t;
  q.a = a;
  q.handle = handle;
  q.b = b;
  q.callback = callback;
  q.c = c;
  q.d = d;
  return Rib::dget(std::move(q), values, std::to_string(c) + " " + std::to_string(d));
}

int nuv_dget_relay(task* t, int a, uint16_t handle, int b, nuv_value_tag_array_t* values,
                   nuv_dget_callback_t callback, const char* vrfName) {
  Rib::DgetQuery q;
  q.relay = true;
  q.t = t;
  q.a = a;
  q.handle = handle;
  q.b = b;
  q.callback = callback;
  q.vrfName = vrfName ? vrfName : "";
  // The line tells a null name (null) from an empty one (""), while the stored query holds an
  // empty string for both.
  return Rib::dget(std::move(q), values, vrfName ? Rib::nuvQuoted(vrfName) : "null");
}
