// The router-level handler pattern: the steps every router-level handler of
// the instance takes, and the row that describes a handler taking all of them.
//
// A run, in order:
//   1. the guard: without the real configuration (no AS number, or the
//      instance is being torn down) the handler returns at once: no trace,
//      no operation, no commit;
//   2. the entry trace, level 8, with the handler's message ("for VRF " and
//      the VRF's name as a rule);
//   3. the operation, opened by name on the instance path (instancePath()) before
//      the value is looked at;
//   4. the value: this VRF's if set, else the default VRF's if set, else the
//      handler's constant (what "set" means is the row's rule);
//   5. one set call, U32 or flag, with the row's default argument;
//   6. execute, then commit.
//
// Handlers with another middle take the steps they keep on their own: guard()
// (step 1), entry() (step 2), open() (step 3), executeAndCommit() (step 6).
// A handler that takes all six is one Row, run by run(). Every function that
// traces takes the caller's source location, so a trace names the handler
// that runs, not this file.
#pragma once

#include <cstdint>
#include <source_location>
#include <sstream>
#include <string>
#include <type_traits>

#include "core/nuv_tags.h"
#include "core/trace.h"
#include "instance/bgp_config_sm.h"
#include "instance/config_values.h"

namespace Corvex::RouterPattern {

using Config = Routing::Bgp::Config;
using Site = std::source_location;

// --- The steps ----------------------------------------------------------------

// Step 1. This VRF's configuration while the instance runs, else null: the
// handler then returns.
inline Vyr::Ptr<const Config> guard(const BgpConfigSm& sm) { return sm.realConfig(); }

// "for VRF " and the VRF's name.
std::string forVrf(const BgpConfigSm& sm);

// Step 2: "for VRF " + VRF, then `suffix`, at level 8 with the common prefix.
void entry(const BgpConfigSm& sm, const std::string& suffix = std::string(),
           const Site& site = Site::current());

// A keyed list's whole-list handler: steps 1 and 2, then the keyed handler
// for every key of the real configuration's list (each commits its own).
template <class Coll, class Key>
void eachKey(BgpConfigSm& sm, const Coll& (Config::*list)() const, void (BgpConfigSm::*keyed)(const Key&),
             const Site& site = Site::current()) {
  const Vyr::Ptr<const Config> real = guard(sm);
  if (!real) return;
  entry(sm, std::string(), site);
  for (const Key& key : ((*real).*list)().keys()) (sm.*keyed)(key);
}

// A trace with the common prefix (the site's function, the instance).
void trace(int level, const BgpConfigSm& sm, const std::string& text, const Site& site = Site::current());
// A trace whose text is the message alone.
void traceText(int level, const std::string& text, const Site& site = Site::current());
// The message alone, right after the site's full function signature.
void traceSignature(int level, const std::string& text, const Site& site = Site::current());

// Step 3: the named operation on the instance path.
Vyr::Ptr<Rib::NuvOp> open(const BgpConfigSm& sm, Vyr::Name name);
// The same for a row's name; the name's string is made here, not in every
// handler.
Vyr::Ptr<Rib::NuvOp> open(const BgpConfigSm& sm, const char* name);

// Step 6.
void executeAndCommit(Rib::NuvOp& op);

// The default VRF's configuration, to inherit from; null (traced at level 1)
// when none is bound: its values then read as unset.
Vyr::Ptr<const Config> inheritedConfig(const BgpConfigSm& sm, const Site& site = Site::current());

// The hardware limits; a missing hardware status has none (0).
uint32_t hardwareMaxEcmp(const BgpConfigSm& sm);
uint32_t hardwareMaxUcmp(const BgpConfigSm& sm);

// --- Rows -----------------------------------------------------------------------

template <class V>
struct Row;

// The set call of step 5.
enum class Element { u32, flag };

// How step 4 finds the value of an attribute of type V: `pick` gets this
// VRF's configuration and the default VRF's (null: none, or not consulted)
// and returns the value as the set call takes it (a flag as 1 or 0).
template <class V>
struct Rule {
  uint32_t (*pick)(const Row<V>& row, const Config& own, const Config* inherited);
  bool inherits;                              // whether the default VRF is consulted
  bool (Config::*present)() const = nullptr;  // distances: this VRF's present flag
};

// What the entry trace says: "for VRF " + VRF, after `ownLabel`, this VRF's
// value and a blank when there is a label, then `suffix`; with the common
// prefix, or right after the handler's full signature; or no text at all.
struct Message {
  enum class Form { prefixed, signature, bare };
  Form form = Form::prefixed;
  const char* ownLabel = nullptr;
  const char* suffix = "";
};

// A deviation's step between choosing the value (as sent) and the set call.
using Chosen = void (*)(const BgpConfigSm& sm, uint32_t value, const Site& site);

// One handler that takes all six steps.
template <class V>
struct Row {
  const char* operation;
  uint32_t tag;
  Element element;
  V (Config::*value)() const;  // this VRF's attribute (and the default VRF's)
  Rule<V> rule;
  uint32_t constant;         // when no VRF sets it (rules that have one)
  uint32_t defaultArgument;  // the set call's default
  Message message;
  Chosen chosen = nullptr;
};

// --- Rules ------------------------------------------------------------------------

// Not set: +infinity; the value goes in whole seconds.
uint32_t pickTimer(const Row<double>& row, const Config& own, const Config* inherited);
// Not set: all ones; the value goes unchanged.
uint32_t pickCount(const Row<uint32_t>& row, const Config& own, const Config* inherited);
// This VRF's value while its present flag is set, else the default VRF's
// value as it stands, present or not; without a default VRF the default
// argument.
uint32_t pickDistance(const Row<uint8_t>& row, const Config& own, const Config* inherited);
// 0 not set, 2 on, any other value off.
uint32_t pickTriState(const Row<Ip::TristateBool>& row, const Config& own, const Config* inherited);
// This VRF's value alone.
uint32_t pickFlag(const Row<bool>& row, const Config& own, const Config* inherited);
template <class V>
uint32_t pickOwn(const Row<V>& row, const Config& own, const Config*) {
  return static_cast<uint32_t>((own.*row.value)());
}

inline constexpr Rule<double> timer{pickTimer, true};
inline constexpr Rule<uint32_t> count{pickCount, true};
constexpr Rule<uint8_t> distance(bool (Config::*present)() const) { return {pickDistance, true, present}; }
inline constexpr Rule<Ip::TristateBool> triState{pickTriState, true};
inline constexpr Rule<bool> flag{pickFlag, false};
template <class V>
inline constexpr Rule<V> own{pickOwn<V>, false};

// The rows' words for constants and messages.
inline constexpr uint32_t off = 0;
inline constexpr uint32_t on = 1;
inline constexpr uint32_t none = 0;  // the rule has no constant
inline constexpr Message forVrfMessage{};
inline constexpr Message bareMessage{Message::Form::bare};
inline constexpr Message signatureMessage{Message::Form::signature};
constexpr Message labelled(const char* ownLabel, Message::Form form = Message::Form::prefixed) {
  return {form, ownLabel};
}
constexpr Message suffixed(const char* suffix) { return {Message::Form::prefixed, nullptr, suffix}; }

// --- Running a row ------------------------------------------------------------------

// Trace texts of values: numbers in decimal, enums and 8-bit ones too.
template <class V>
auto printable(V v) {
  if constexpr (std::is_enum_v<V>) {
    return static_cast<std::underlying_type_t<V>>(v);
  } else if constexpr (std::is_same_v<V, uint8_t>) {
    return static_cast<unsigned>(v);
  } else {
    return v;
  }
}

// Steps 5 and 6 of a row, out of line: every row shares them, whatever its
// type, so the sixty handlers that run rows share their code.
void setAndCommit(Rib::NuvOp& op, Element element, uint32_t tag, uint32_t value, uint32_t defaultArgument);

// The entry trace's text, made only while level 8 is on (entry() below).
template <class V>
[[gnu::noinline, gnu::cold]] void traceEntry(const BgpConfigSm& sm, const Row<V>& row, const Config& own,
                                             const Site& site) {
  const Message& m = row.message;
  if (m.form == Message::Form::bare) {
    trace(8, sm, std::string(), site);
    return;
  }
  std::ostringstream text;
  if (m.ownLabel) text << m.ownLabel << printable((own.*row.value)()) << ' ';
  text << forVrf(sm) << m.suffix;
  if (m.form == Message::Form::signature) {
    traceSignature(8, text.str(), site);
  } else {
    trace(8, sm, text.str(), site);
  }
}

template <class V>
void entry(const BgpConfigSm& sm, const Row<V>& row, const Config& own, const Site& site) {
  if (traceHandle().enabled(8)) traceEntry(sm, row, own, site);
}

// The six steps for one row; `site` is the handler's.
template <class V>
void run(BgpConfigSm& sm, const Row<V>& row, const Site& site = Site::current()) {
  const Vyr::Ptr<const Config> own = guard(sm);
  if (!own) return;
  entry(sm, row, *own, site);
  const Vyr::Ptr<Rib::NuvOp> op = open(sm, row.operation);
  const Vyr::Ptr<const Config> inherited = row.rule.inherits ? inheritedConfig(sm, site) : nullptr;
  const uint32_t value = row.rule.pick(row, *own, inherited.ptr());
  if (row.chosen) row.chosen(sm, value, site);
  setAndCommit(*op, row.element, row.tag, value, row.defaultArgument);
}

}  // namespace Corvex::RouterPattern
