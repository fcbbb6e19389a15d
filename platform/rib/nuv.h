// The routing daemon's management value interface, and the stand-in daemon
// behind it.
//
// A daemon object is addressed by a path (NuvTagArray): levels of the
// daemon's tree and keyed elements, in the order pushed. An operation (NuvOp)
// is opened by name on a path object and keeps that object, shared and
// counted: elements pushed onto the path after the open belong to the
// operation's path. It carries one value array (NuvValueTagArray) of tagged
// values; the operation's set calls (value with its default) and the array's
// pushes land in that one array, in the order they are made, and valueIs()
// replaces the array by another, shared as well. Everything is read when the
// operation is executed, so doExecute() sends what the path and the array hold
// at that moment; an operation may be executed any number of times.
//
// The stand-in daemon, for each call:
// - doExecute() appends one transcript line (rib/transcript.h) and applies the
//   operation to the daemon's configuration tree (rib/daemon.h) at once;
// - both commit entry points append "commit" and change nothing else;
// - nuv_dget / nuv_dget_relay append one line; the answer, if the scenario
//   scripted one (rib/daemon.h), comes later through the activity manager's
//   posted work, so it runs on the event loop, never inside the query call;
// - tracingInstantiate / tracingDelete append one line each (none under a
//   daemon sink that keeps nothing, rib/sink.h).
// Nothing reports an error except the queries (non-zero: not sent).
// Executions and commits go through the daemon sink in use (rib/sink.h): the
// first two items are what the recording sink, the default, does with them;
// the counting sink only counts them.
//
// Transcript lines (the exact grammar is in docs/transcript.md):
//   exec NAME PATH[ VALUES][ delete]
//   commit
//   dget TASK A HANDLE B {VALUES} C D[ rejected=R]
//   dget-relay TASK A HANDLE B {VALUES} "VRF"[ rejected=R]
//   dget-answer HANDLE {VALUES} {VALUES} C D -> RESULT
//   tracing instantiate PATH "NAME" FAC=N ... | PKT=N/M ...
//   tracing delete PATH "NAME" FAC=N ... | PKT=N/M ...
// {VALUES} is "null" for a null array.
// PATH is "[" elements separated by one blank "]": a level "/ID", a key
// "TYPE:TAG=VALUE". VALUES are the array's entries separated by one blank:
// "TYPE:TAG=VALUE" (push), "TYPE:TAG=VALUE|DEFAULT" (set), "reset:TAG",
// "plen4:ADDRTAG/LENTAG=10.0.0.0/8", "pmask4:ADDRTAG/MASKTAG=10.0.0.0/255.0.0.0"
// and the "6" forms. TYPE is u32, flag (1 or 0), str (double-quoted; '"', '\'
// and bytes outside printable ASCII escaped as \", \\ and \xNN, lower-case
// hex), ip4, ip6, pfx4, pfx6. Numbers are decimal.
// A string that an operation named secret (Rib::secretOperationIs, rib/daemon.h)
// sets or pushes reads <set> (unquoted) in the line and in the tree; an empty
// one reads "".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "kavel/ip.h"
#include "vyr/entity.h"
#include "vyr/ptr.h"

namespace Rib {
class NuvValueTagArray;
}

// The raw form of a value array that the query calls pass: a plain handle on
// the array, owned by it and valid as long as the array lives.
struct nuv_value_tag_array_t {
  Rib::NuvValueTagArray* array;
};

// The daemon's notion of the calling task; only its identity matters.
struct task {
  const char* name;
};

// The framework's task handle, for nuv_dget.
extern task* fwk_task;

// The answer to a query: (task given with the query, the query's handle, two
// answer arrays (may be null), two numbers) -> the callback's result.
using nuv_dget_callback_t = int (*)(task*, uint16_t handle, nuv_value_tag_array_t*, nuv_value_tag_array_t*,
                                    int, int);

// A query to the daemon of the default VRF. 0: accepted; the callback may
// then come later on the event loop with `handle`.
int nuv_dget(task* t, int a, uint16_t handle, int b, nuv_value_tag_array_t* values,
             nuv_dget_callback_t callback, int c, int d);
// The same for the daemon of another VRF, named by `vrfName` (NUL-terminated).
int nuv_dget_relay(task* t, int a, uint16_t handle, int b, nuv_value_tag_array_t* values,
                   nuv_dget_callback_t callback, const char* vrfName);

namespace Rib {

// One typed value, of a key or of a tagged value. The alternatives, in order,
// are written u32, flag, str, ip4, ip6, pfx4, pfx6.
using NuvDatum = std::variant<uint32_t, bool, Vyr::String8, Kavel::IpAddr, Kavel::Ip6Addr, Kavel::IpPrefix,
                              Kavel::Ip6Prefix>;

// "TYPE:TAG=VALUE".
std::string nuvTaggedText(uint32_t tag, const NuvDatum& value);
// VALUE alone: a number, 1 or 0, a quoted and escaped string, an address, a
// prefix.
std::string nuvDatumText(const NuvDatum& value);
// A double-quoted string with the escapes described at the top.
std::string nuvQuoted(const std::string& s);

struct NuvPathElement;
// "[...]"; "[]" when empty.
std::string nuvPathText(const std::vector<NuvPathElement>& elements);

struct NuvPathElement {
  bool level = false;  // a level of the tree; else a keyed element
  uint32_t id = 0;     // the level's id or the key's tag
  NuvDatum value;      // keyed elements only

  std::string text() const;  // "/ID" or "TYPE:TAG=VALUE"

  friend bool operator==(const NuvPathElement&, const NuvPathElement&) = default;
  // By id, then levels before keys, then by value: a parent sorts before its
  // children and sibling levels in numeric order.
  friend bool operator<(const NuvPathElement& a, const NuvPathElement& b);
};

struct NuvValueEntry {
  enum class Kind { push, set, reset, prefixLen, prefixMask };
  Kind kind = Kind::push;
  uint32_t tag = 0;        // prefix forms: the address tag
  uint32_t secondTag = 0;  // prefix forms: the length or mask tag
  NuvDatum value;          // push, set; prefix forms: an IpPrefix or Ip6Prefix
  NuvDatum dflt;           // set only

  // `secret`: a string value and a string default read <set> unless empty.
  std::string text(bool secret = false) const;
};

// A daemon path.
class NuvTagArray : public Vyr::PtrInterface {
 public:
  NuvTagArray() = default;
  // A path that starts as a copy of `prefix`, with room for `more` elements
  // after it.
  NuvTagArray(const NuvTagArray& prefix, std::size_t more);

  void doPushPath(uint32_t id);
  void doPushString(uint32_t tag, const Vyr::String8& value);
  void doPushU32(uint32_t tag, uint32_t value);
  void doPushIpAddr(uint32_t tag, const Kavel::IpAddr& value);
  void doPushIp6Addr(uint32_t tag, const Kavel::Ip6Addr& value);
  void doPushPrefix(uint32_t tag, const Kavel::IpPrefix& value);
  void doPushIp6Prefix(uint32_t tag, const Kavel::Ip6Prefix& value);

  const std::vector<NuvPathElement>& elements() const { return elements_; }
  std::string text() const { return nuvPathText(elements_); }

 private:
  std::vector<NuvPathElement> elements_;
};

// An ordered list of tagged values.
class NuvValueTagArray : public Vyr::PtrInterface {
 public:
  NuvValueTagArray() = default;
  static Vyr::Ptr<NuvValueTagArray> NuvValueTagArrayIs();

  void doPushU32(uint32_t tag, uint32_t value);
  void doPushFlag(uint32_t tag, bool value);
  void doPushString(uint32_t tag, const Vyr::String8& value);
  void doPushIpAddr(uint32_t tag, const Kavel::IpAddr& value);
  void doPushIp6Addr(uint32_t tag, const Kavel::Ip6Addr& value);
  void doPushPrefixLen(uint32_t addrTag, uint32_t lenTag, const Kavel::IpPrefix& prefix);
  void doPushPrefixMask(uint32_t addrTag, uint32_t maskTag, const Kavel::IpPrefix& prefix);
  void doPushIp6PrefixLen(uint32_t addrTag, uint32_t lenTag, const Kavel::Ip6Prefix& prefix);
  void doPushIp6PrefixMask(uint32_t addrTag, uint32_t maskTag, const Kavel::Ip6Prefix& prefix);
  // Back to the daemon's default.
  void doPushReset(uint32_t tag);

  const std::vector<NuvValueEntry>& entries() const { return entries_; }
  // The entries separated by one blank; "" when empty. `secret` as for
  // NuvValueEntry::text.
  std::string text(bool secret = false) const;

 private:
  friend class NuvOp;
  friend struct NuvValueTagArrayAccessor;
  void entryIs(NuvValueEntry entry) { entries_.push_back(std::move(entry)); }

  std::vector<NuvValueEntry> entries_;
  nuv_value_tag_array_t raw_{this};
};

struct NuvValueTagArrayAccessor {
  // The raw form for the query calls; null for a null array.
  static nuv_value_tag_array_t* get(const Vyr::Ptr<NuvValueTagArray>& array);
  static nuv_value_tag_array_t* get(NuvValueTagArray& array) { return &array.raw_; }
  // Back from the raw form; null for null.
  static NuvValueTagArray* array(const nuv_value_tag_array_t* raw) { return raw ? raw->array : nullptr; }
};

// One operation on the daemon object at a path.
class NuvOp : public Vyr::PtrInterface {
 public:
  // A null path is taken as the empty path.
  static Vyr::Ptr<NuvOp> NuvOpIs(Vyr::Name name, Vyr::Ptr<NuvTagArray> path);

  const Vyr::Name& name() const { return name_; }
  const Vyr::Ptr<NuvTagArray>& path() const { return path_; }

  // Set one tagged value; the default goes with it.
  void doSetU32(uint32_t tag, uint32_t value, uint32_t dflt);
  void doSetFlag(uint32_t tag, bool value, bool dflt);
  void doSetString(uint32_t tag, const Vyr::String8& value, const Vyr::String8& dflt);
  void doSetIpAddr(uint32_t tag, const Kavel::IpAddr& value, const Kavel::IpAddr& dflt);
  void doSetIp6Addr(uint32_t tag, const Kavel::Ip6Addr& value, const Kavel::Ip6Addr& dflt);

  // The value array; set calls go into the array held at the time.
  const Vyr::Ptr<NuvValueTagArray>& value() const { return value_; }
  // Replaces the array (null: a new empty one).
  void valueIs(Vyr::Ptr<NuvValueTagArray> value);

  // Marked: the operation removes the object at its path and all below it.
  bool deletion() const { return deletion_; }
  void deletionIs(bool deletion) { deletion_ = deletion; }

  // Hands the operation, as it stands now, to the daemon.
  void doExecute();
  // Commits what was executed since the last commit (either entry point).
  static void doCommit();

  // The line doExecute() writes.
  std::string text() const;

 private:
  NuvOp(Vyr::Name name, Vyr::Ptr<NuvTagArray> path);
  void setIs(uint32_t tag, NuvDatum value, NuvDatum dflt);

  Vyr::Name name_;
  Vyr::Ptr<NuvTagArray> path_;
  Vyr::Ptr<NuvValueTagArray> value_;
  bool deletion_ = false;
};

class NuvCommit {
 public:
  static void doCommit();
};

// Trace facility tables: lists ended by an entry with an empty name, passed as
// a pointer to their first entry. A null table counts as empty.
struct TraceFacilityEntry {
  Vyr::String8 name;
  uint32_t number;
};
struct PktTraceFacilityEntry {
  Vyr::String8 name;
  uint32_t first;
  uint32_t second;
};

// Start and stop the daemon's trace facilities named `name` at `path`.
void tracingInstantiate(const Vyr::Ptr<NuvTagArray>& path, const Vyr::String8& name,
                        const TraceFacilityEntry* facilities, const PktTraceFacilityEntry* packetFacilities);
void tracingDelete(const Vyr::Ptr<NuvTagArray>& path, const Vyr::String8& name,
                   const TraceFacilityEntry* facilities, const PktTraceFacilityEntry* packetFacilities);

}  // namespace Rib
