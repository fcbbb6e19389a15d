// Running a scenario against the plug-in: the host's side of the routing
// agent.
//
// The runner makes the root by its registered type name, mounts the state
// entities (mounts.h), carries out each command through the framework's
// reflection and then runs the event loop's posted work. While it runs it
// watches every change that a generated setter or mutator reports and turns
// the plug-in's changes to mounted entities into transcript lines:
//
//   write PATH ATTR=VALUE        an attribute (a reference: the target's path)
//   erase PATH ATTR              a reference set to null
//   write PATH COLL[KEY]=VALUE   a member of a collection of plain values
//   write PATH COLL[KEY] A=V ... a member entity; A=V are the attributes that
//                                were set on it before it was inserted
//   erase PATH COLL[KEY]         a member removed
//
// The host's own calls make no such lines: the first change that a host call
// reports for the entity and attribute it addresses is its own; the changes
// reported after it come from the plug-in's observers.
//
// It also writes the plug-in's trace records of the facility "Rib::Bgp" up to
// the level of a `trace` command ("trace LEVEL FUNCTION: MESSAGE", or "trace
// LEVEL MESSAGE" for a message that has no prefix), the lines of state views
// (`show VIEW KEY`) and the observers of an entity (`observers PATH`). It
// names to the stand-in daemon the operations whose strings are secrets
// (secretOperations()), unless the options reveal them.
//
// Exit statuses: 0 success, 1 an expect block that does not match (with a
// unified diff), 2 a fault in the scenario ("FILE:LINE: reason").
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mounts.h"
#include "path.h"
#include "scenario.h"
#include "vyr/reflect.h"
#include "vyr/trace.h"

namespace CorvexHost {

struct RunOptions {
  std::string rootType = "Corvex::Root";
  // Trace records of every facility up to this level go to the error stream
  // (--trace); -1: none.
  int traceLevel = -1;
  // The daemon shows secret values as they are (--reveal-secrets).
  bool revealSecrets = false;
  // The transcript goes to the output also when the scenario has expect
  // blocks, each command's lines headed by "# FILE:LINE: COMMAND" (--print).
  bool print = false;
  // The transcript is handed to the output after every command (a terminal
  // shows each command's lines as it ends); false: in large pieces, for an
  // output that nobody watches as it grows (a file, a pipe).
  bool flushEachCommand = true;
};

// The plug-in's daemon operations whose string values are secrets: "Password".
const std::vector<std::string>& secretOperations();

// The observers of `e` in registration order with their names: the observer's
// notifieeName(), and "#2", "#3", ... added for the second, third, ... one of
// a name.
std::vector<std::pair<std::string, Vyr::NotifieeBase*>> namedObservers(const Vyr::Entity& e);

// The transcript line of a trace record: "trace LEVEL FUNCTION: MESSAGE" when
// the record marks its message apart from a prefix, else "trace LEVEL TEXT";
// bytes below 0x20 and 0x7f are written \xNN and trailing blanks dropped.
std::string traceLine(const Vyr::TraceRecord& record);

class Runner {
 public:
  explicit Runner(RunOptions options = {});
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs a scenario from its text. Faults and diffs go to `err`; the
  // transcript goes to `out`, line by line as it is written, when the
  // scenario has no expect block, or always with `print`. The transcript
  // holds only the lines since the last expect block (none after the last
  // one), so a run's memory does not grow with its length. Returns the exit
  // status.
  int run(const std::string& text, const std::string& file, std::ostream& out, std::ostream& err);

  // What the last run left, for tests.
  const Vyr::Ptr<Vyr::Entity>& root() const { return root_; }
  Vyr::Ptr<Vyr::Entity> mount(const std::string& name) const { return mounts_.entity(name); }

  // `wire all`: the root's references and host-built owned attributes in
  // declaration order, except that an owned attribute taking another root
  // attribute as input comes right after the last of those.
  static std::vector<std::string> wireAllOrder(const Vyr::TypeInfo& rootType);

 private:
  struct Failed;  // an expect block that does not match
  class Output;   // the transcript gathered for the output stream

  // Lets go of the root and the mounted state.
  void teardown();
  void execute(const Command& cmd);
  void boot(const Command& cmd);
  void wire(const Command& cmd, bool on);
  void wireOne(const std::string& name, bool on);
  void set(const Command& cmd);
  void add(const Command& cmd);
  void del(const Command& cmd);
  void time(const Command& cmd);
  void show(const Command& cmd);
  void showView(const Command& cmd);
  void expect(const Command& cmd);
  void quiet(const Command& cmd);
  void notify(const Command& cmd);
  void observers(const Command& cmd);
  void trace(const Command& cmd);
  void onTrace(const Vyr::TraceRecord& record);

  [[noreturn]] void fail(const std::string& reason) const;
  const Vyr::TypeInfo& typeOf(const Vyr::Entity& e, const std::string& at) const;
  const Vyr::AttrInfo& attrOf(const Vyr::Entity& e, const std::string& name, const std::string& at) const;
  // The same with the text of `at` made only for a fault: a path's text
  // costs more than finding the attribute.
  using Where = std::function<std::string()>;
  const Vyr::AttrInfo& attrOf(const Vyr::Entity& e, const std::string& name, const Where& at) const;
  Vyr::Ptr<Vyr::Entity> resolve(const Path& path) const;
  Vyr::Ptr<Vyr::Entity> resolveValue(const std::string& raw) const;  // PATH or null
  // Sets ATTR=VALUE pairs on `e`, in order.
  void setPairs(Vyr::Entity& e, const Where& at, std::vector<std::string>::const_iterator begin,
                std::vector<std::string>::const_iterator end);
  std::vector<Vyr::OwnedArg> ownedArgs(const Vyr::AttrInfo& attr) const;
  // Marks the change that the next host call makes as its own.
  void ownCall(const Vyr::Entity* e, const std::string& attr);

  void onChange(const Vyr::Change& change);
  std::optional<std::string> pathOf(const Vyr::Entity* e, bool fromRoot) const;
  std::string refText(const Vyr::Entity* e) const;
  std::string memberText(const Vyr::Entity& member);
  void line(std::string text);
  // Hands the lines gathered so far to the output stream.
  void flushOutput();
  // The lines since the previous expect block, which the runner then holds no more.
  std::vector<std::string> takeLines();

  RunOptions options_;
  int line_ = 0;
  std::ostream* err_ = nullptr;  // while a run goes on
  int transcriptTrace_ = -1;     // `trace LEVEL`; -1: off
  // Reference holders (vyr/reflect.h) that entered since the run began.
  std::uint64_t holdersFrom_ = 0;
  Mounts mounts_;
  Vyr::Ptr<Vyr::Entity> root_;
  std::size_t expectsLeft_ = 0;  // expect blocks not yet run
  // With `print`: the header of the running command until its first line is
  // out, and the lines an expect block is still to see.
  std::string header_;
  std::vector<std::string> printed_;
  // Without expect blocks or print: the lines not yet handed to the stream.
  std::unique_ptr<Output> output_;

  struct Own {
    const Vyr::Entity* entity = nullptr;
    std::string_view attr;  // the caller's, which outlives the call it marks
  };
  std::optional<Own> own_;
  const Vyr::Entity* building_ = nullptr;  // a member the host is filling in before it inserts it
  // Changes to entities that are not (yet) under a mount, per entity: attribute and key.
  std::map<const Vyr::Entity*, std::vector<std::pair<std::string, std::string>>> detached_;
};

// Reads the file and runs it; an unreadable file is status 2. `leave`: the
// runner is left as the run left it, not torn down, for a process that ends
// right after and whose memory the system takes back whole.
int runFile(const std::string& path, const RunOptions& options, std::ostream& out, std::ostream& err,
            bool leave = false);

}  // namespace CorvexHost
