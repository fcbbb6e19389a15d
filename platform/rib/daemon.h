// What the stand-in daemon holds, and how a scenario scripts its answers.
//
// Configuration tree. The daemon keeps one object per path that an executed
// operation named. An execution without the deletion mark creates the object
// if needed and applies the values in order: a push or a set stores the value
// under its tag, replacing one already there; a reset removes the tag; a
// prefix push stores two tags (address and length as ip4|ip6 and u32, or
// address and mask as ip4 and ip4 / ip6 and ip6). An execution with the mark
// removes the object and every object whose path begins with its path; the
// values it carries are ignored. Commits change nothing in the tree.
//
// Secrets. The host names the operations whose string values are secrets
// (a neighbor's password, say); the daemon knows nothing of what they mean.
// Their string values, set or pushed, read <set> (an empty one "") in the
// operation's transcript line and in the tree, so neither shows the secret.
// The list stays until changed; daemonReset() leaves it alone.
//
// Dump (daemonTreeLines): one line per object, "[PATH]" followed by
// " TYPE:TAG=VALUE" for each value in ascending tag order (no default, no
// trailing blank for an object without values). Objects are sorted by path,
// element by element (NuvPathElement's order), so a parent comes before its
// children, e.g.
//   [/256] u32:0=65000 u32:1=0
//   [/2304] flag:31=1
//   [/2304 ip4:2314=10.0.0.1] ip4:2=10.0.0.1 u32:43=65001
//
// Query answers. Each query (nuv_dget, nuv_dget_relay) that the daemon
// accepts takes, at the moment it arrives, the first answer queued for its
// handle, else the first answer queued for any handle; that answer is posted
// to the activity manager and runs the query's callback when the loop runs
// its posted work (Vyr::activityManager()->runPending(), or advance()). A
// query that finds no answer stays pending until dgetAnswerIs() answers it;
// without that it is never answered. The callback gets the task given with
// the query, the query's handle, the answer's two arrays (null when the
// answer has none) and its two numbers; after it returns, the daemon writes
// "dget-answer HANDLE {VALUES} {VALUES} C D -> RESULT" ("null" for a missing
// array, "-" as RESULT when the query had no callback). The daemon gives the
// numbers no meaning of its own; the clear relay reads the first as the
// query's status (0: done, anything else: failed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rib/nuv.h"

namespace Rib {

std::vector<std::string> daemonTreeLines();
void daemonTreeClear();

void secretOperationIs(const Vyr::Name& name);
void secretOperationDel(const Vyr::Name& name);
bool secretOperation(const Vyr::Name& name);

struct DgetResponse {
  Vyr::Ptr<NuvValueTagArray> first;
  Vyr::Ptr<NuvValueTagArray> second;
  int c = 0;
  int d = 0;
};

// Queue an answer for the next query with this handle.
void dgetResponseIs(uint16_t handle, DgetResponse response);
// Queue an answer for the next query that has none queued for its handle.
void dgetResponseIs(DgetResponse response);
// Answer the oldest pending query with this handle (posted, as above);
// false when no query with it is pending.
bool dgetAnswerIs(uint16_t handle, DgetResponse response);

struct DgetQuery {
  bool relay = false;
  task* t = nullptr;
  int a = 0;
  uint16_t handle = 0;
  int b = 0;
  std::vector<NuvValueEntry> values;  // as they were when the query was made
  nuv_dget_callback_t callback = nullptr;
  int c = 0;            // nuv_dget only
  int d = 0;            // nuv_dget only
  std::string vrfName;  // nuv_dget_relay only
};
// Queries accepted and not yet answered, oldest first.
const std::vector<DgetQuery>& dgetPending();

// The result that the following queries return (0: accepted, the default).
// A query with another result is written with " rejected=R" and never
// answered.
void dgetResultIs(int result);

// Back to the start: transcript, tree, queued answers, pending queries,
// query result, the route-map state (rib/routemap.h) and the ACLs
// (acl/api.h). Answers already posted to the activity manager are dropped
// when they come to run. The daemon sink (rib/sink.h) and the transcript's
// writer stay.
void daemonReset();

}  // namespace Rib
