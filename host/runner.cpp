/*
 * Runs a scenario text against a root entity made from the type registry and a set of mounted
 * state entities, and checks the transcript against the scenario's expect blocks. run() clears
 * what an earlier run left, reads the text once for faults, installs its hooks and feeds the
 * commands one at a time to execute(), which picks the handler by the command's word. Changes and
 * traces come back through onChange() and onTrace(), which turn them into transcript lines; own_,
 * building_ and detached_ decide which changes get one. The change hook, trace sink and transcript
 * are shared by the whole process, so two runs must not overlap. Handlers report bad input through
 * fail(), which needs line_ to be set first.
 */
#include "runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "acl/api.h"
#include "diff.h"
#include "model/acl.h"
#include "model/types/bgp_md5_password.h"
#include "plugin.h"
#include "respond.h"
#include "rib/daemon.h"
#include "rib/transcript.h"
#include "text.h"
#include "vyr/clock.h"
#include "vyr/exception.h"
#include "vyr/state_view.h"
#include "vyr/value_traits.h"

namespace CorvexHost {

// Thrown by expect() and caught in run(), which prints the diff and returns 1. It does not derive
// from std::exception, so the inner handler there lets it pass instead of turning it into a
// ScenarioError with status 2.
struct Runner::Failed {
  int line;
  bool subset;
  std::vector<std::string> expected;
  std::vector<std::string> actual;
};

namespace {

using Vyr::AttrInfo;
using Vyr::AttrKind;
using Vyr::Entity;

// The root is no entry of the mount table: resolve() looks for this name before it asks the
// mounts, and pathOf() puts it in by hand.
const char* const rootMount = "root";
// The plug-in's trace facility.
const char* const traceFacility = "Rib::Bgp";

// Clears a pointer when the scope ends, also on a throw.
class Resetting {
 public:
  // Holds a reference to the pointer itself, not a copy, so the slot must outlive this object. It
  // does not set the pointer; the caller does that just before.
  explicit Resetting(const Entity*& slot) : slot_(slot) {}
  ~Resetting() { slot_ = nullptr; }

 private:
  const Entity*& slot_;
};

// A transcript line straight onto the stream's buffer: plain text needs none
// of a formatted insertion's checks (a sentry each), and a line is two.
void writeLine(std::ostream& out, const std::string& l) {
  // A missing buffer, a short write and a failed newline all end in badbit, so the caller can test
  // the stream as after a normal insertion.
  const auto size = static_cast<std::streamsize>(l.size());
  std::streambuf* buf = out.rdbuf();
  if (!buf || buf->sputn(l.data(), size) != size || buf->sputc('\n') == std::char_traits<char>::eof())
    out.setstate(std::ios::badbit);
}

}  // namespace

// The transcript's lines gathered in one buffer and handed to the stream
// when it fills, before anything goes to the error stream, at the end of the
// run and, with flushEachCommand, after every command: an insertion into the
// stream per line cost more than building the line, and a write per command
// a system call each.
class Runner::Output : public Rib::Transcript::Out {
 public:
  explicit Output(std::ostream& out) : out_(out), buffer_(std::make_unique<char[]>(capacity)) {}
  void lineIs(std::string_view line) override {
    // The extra 1 is the newline. With a capacity of 65536 and 65530 bytes gathered, a line of 5
    // bytes fills the buffer exactly, while one of 6 flushes it first.
    if (size_ + line.size() + 1 > capacity) {
      flush();
      // The flush above has already sent the older lines, so writing past the buffer here keeps
      // the order of the transcript.
      if (line.size() + 1 > capacity) {  // a line longer than the buffer goes out alone
        write(line.data(), line.size());
        write("\n", 1);
        return;
      }
    }
    std::memcpy(buffer_.get() + size_, line.data(), line.size());
    size_ += line.size();
    buffer_[size_++] = '\n';
  }
  // Hands the bytes to the stream's buffer but does not flush the stream itself. The gathered
  // bytes count as gone even if the write failed; the stream's badbit then tells of it.
  void flush() {
    if (size_ == 0) return;
    write(buffer_.get(), size_);
    size_ = 0;
  }

 private:
  void write(const char* data, std::size_t size) {
    const auto n = static_cast<std::streamsize>(size);
    std::streambuf* buf = out_.rdbuf();
    if (!buf || buf->sputn(data, n) != n) out_.setstate(std::ios::badbit);
  }

  static constexpr std::size_t capacity = 64 * 1024;
  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

namespace {

bool isCollection(AttrKind k) { return k == AttrKind::ValueColl || k == AttrKind::EntityColl; }

// The keys a collection holds, for a fault about one it lacks: all of them
// when they are few.
std::string keysThere(const AttrInfo& a, const Entity& e) {
  // The text starts with a blank because callers append it straight to their message. An attribute
  // that cannot list its keys adds nothing.
  if (!a.keys) return {};
  const std::vector<std::string> keys = a.keys(e);
  if (keys.empty()) return " (it is empty)";
  if (keys.size() > 12) return " (it has " + std::to_string(keys.size()) + " entries)";
  return " (it has " + oneOf(keys) + ")";
}
bool holdsEntity(AttrKind k) { return k == AttrKind::Ref || k == AttrKind::Owned; }

// "ATTR=VALUE" -> (ATTR, VALUE as written).
std::pair<std::string, std::string> splitPair(const std::string& token) {
  // The split is at the first equals sign, so the value may hold more of them: NAME=x=y gives NAME
  // and x=y. Quotes stay on the value, since a reference is parsed as a path and not unquoted.
  const std::size_t eq = token.find('=');
  if (eq == std::string::npos || !isIdentifier(token.substr(0, eq)))
    throw std::invalid_argument("expected ATTR=VALUE, got '" + shown(token) + "'");
  return {token.substr(0, eq), token.substr(eq + 1)};
}

}  // namespace

// run() registers these names as secret with the daemon, or removes them when the options reveal
// secrets. The list is static, so the returned reference stays valid.
const std::vector<std::string>& secretOperations() {
  static const std::vector<std::string> names = {"Password"};
  return names;
}

// Gives observers of one name distinct names in the order the entity lists them: three called X
// become X, X#2 and X#3. The `to` names of notify are matched against these, so they depend on
// that order. The pointers are borrowed from the entity.
std::vector<std::pair<std::string, Vyr::NotifieeBase*>> namedObservers(const Entity& e) {
  std::vector<std::pair<std::string, Vyr::NotifieeBase*>> out;
  std::map<std::string, int> seen;
  for (Vyr::NotifieeBase* n : e.notifiees()) {
    std::string name = n->notifieeName();
    if (const int count = ++seen[name]; count > 1) name += "#" + std::to_string(count);
    out.emplace_back(std::move(name), n);
  }
  return out;
}

std::string traceLine(const Vyr::TraceRecord& r) {
  // The function's name goes in front only if the record has a place for its message; otherwise
  // the message stands alone.
  std::string text = r.messageAt ? r.function + ":" : std::string();
  const std::string message = r.message();
  if (!text.empty() && !message.empty()) text += ' ';
  text += message;
  std::string out = "trace " + std::to_string(r.level);
  if (!text.empty()) out += ' ';
  for (const char c : text) {
    // Without the cast a byte above 0x7f could be negative where char is signed and would pass for
    // a control character. As it is, such bytes go through unchanged, so UTF-8 text stays
    // readable.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      static const char hex[] = "0123456789abcdef";
      // Escaping control bytes keeps a record on one transcript line: a newline, 0x0a, becomes
      // \x0a, with the high four bits giving 0 and the low four giving a.
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    } else {
      out += c;
    }
  }
  while (out.back() == ' ') out.pop_back();
  return out;
}

// The serial taken here marks where this runner's share of reference holders begins; teardown()
// asks for the holders from that mark on.
Runner::Runner(RunOptions options)
    : options_(std::move(options)), holdersFrom_(Vyr::referenceHolderSerial()) {}

Runner::~Runner() {
  // The hook goes first because it calls into this object, and clearing references in teardown()
  // may report changes.
  Vyr::changeHookIs(nullptr);
  teardown();
}

// Serves both the destructor and the start of run(), so one Runner can run several texts. The
// order is root, plug-in, references, mounts.
void Runner::teardown() {
  root_ = nullptr;
  releasePluginRoot();
  // References among the state entities may form a cycle (a peer group that
  // names itself, two that name each other) that counting never frees, also
  // once the entities have left the mounted trees: with the root gone, every
  // entity that took a reference during the run lets go of its references
  // before the mounts go.
  for (const Vyr::Ptr<Entity>& e : Vyr::referenceHolders(holdersFrom_)) {
    const Vyr::TypeInfo* info = e->typeInfo();
    if (!info) continue;
    // An attribute is cleared only if it can be both read and set and holds something now, so
    // setters are not called for references that are already null.
    for (const AttrInfo& a : info->attrs)
      if (a.kind == AttrKind::Ref && a.getRef && a.setRef && a.getRef(*e)) a.setRef(*e, nullptr);
  }
  // Moving the mark keeps the next teardown from going over the holders that were just dealt with.
  holdersFrom_ = Vyr::referenceHolderSerial();
  mounts_.clear();
}

// Returns 0 when all commands ran and all expect blocks matched, 1 at the first block that
// differs, and 2 for a fault in the text or in a command. The run stops at the first failure.
int Runner::run(const std::string& text, const std::string& file, std::ostream& out, std::ostream& err) {
  teardown();
  expectsLeft_ = 0;
  Rib::daemonReset();
  Vyr::activityManager()->reset();

  // The whole text is read once before anything runs, so that a fault in it
  // stops the run before its first command; the commands are then read again
  // one at a time as they run, and none is held after it ran.
  bool hasExpect = false;
  try {
    ScenarioReader reader(text);
    for (Command cmd; reader.next(cmd);)
      if (cmd.word == "expect") {
        hasExpect = true;
        // The count tells expect() when the last block has passed. hasExpect is kept apart because
        // the count falls to 0 during the run.
        ++expectsLeft_;
      }
  } catch (const ScenarioError& e) {
    err << file << ":" << e.line() << ": " << shown(e.reason()) << "\n";
    return 2;
  }

  Vyr::changeHookIs([this](const Vyr::Change& c) { onChange(c); });
  // `show` of a neighbor reads its password through the value's text form.
  Routing::Bgp::BgpMd5Password::revealedIs(options_.revealSecrets);
  for (const std::string& name : secretOperations()) {
    if (options_.revealSecrets)
      Rib::secretOperationDel(name);
    else
      Rib::secretOperationIs(name);
  }
  // The plug-in's traces: to the error stream as --trace asks, and into the
  // transcript after a `trace` command. What was set before comes back after
  // the run.
  err_ = &err;
  // The trace command accepts levels from 0 up, so -1 stands for off.
  transcriptTrace_ = -1;
  // The members read the present settings as this object is made, so it must be declared before
  // the sink and the writer are replaced below. The change hook, the quiet flag and the revealed
  // passwords are not saved; they go back to fixed values.
  struct Restore {
    Vyr::TraceSink sink = Vyr::traceSink();
    int level = Vyr::traceLevel(traceFacility);
    Rib::Transcript::Writer writer = Rib::transcript().writer();
    Rib::Transcript::Out* out = Rib::transcript().out();
    ~Restore() {
      Routing::Bgp::BgpMd5Password::revealedIs(false);
      Vyr::changeHookIs(nullptr);
      Vyr::changesQuietIs(false);
      Vyr::traceSinkIs(std::move(sink));
      Vyr::traceLevelIs(traceFacility, level);
      Rib::transcript().writerIs(std::move(writer));
      Rib::transcript().outIs(out);
    }
  } restore;
  Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { onTrace(r); });

  // The transcript streams: without expect blocks each line goes out as it
  // comes; with them the transcript holds the lines since the last block, and
  // after the last block it holds nothing.
  // With print every line goes out at once, after the header of the command
  // that made it, and is kept too while an expect block is still to come.
  header_.clear();
  printed_.clear();
  // There are three ways out for a line. With print, the writer prints it and may keep it in
  // printed_; with expect blocks but no print, the transcript has no writer and takeLines()
  // fetches the lines from it; with neither, they stream through output_.
  if (options_.print)
    Rib::transcript().writerIs([this, &out](const std::string& l) {
      // The exchange empties the header, so it appears before the first line of a command and not
      // again. A command that writes no lines shows no header.
      if (!header_.empty()) out << std::exchange(header_, {}) << '\n';
      writeLine(out, l);
      if (expectsLeft_ > 0) printed_.push_back(l);
    });
  else if (hasExpect)
    Rib::transcript().writerIs(nullptr);
  else {
    output_ = std::make_unique<Output>(out);
    Rib::transcript().outIs(output_.get());
  }
  // Declared after `restore`, so gone before it puts back the transcript's
  // writer: the lines still gathered go out on every way out.
  struct Flush {
    // Output refers to the caller's stream, so it must not outlive run(). The flush comes before
    // the reset, or the lines gathered since the last one would be lost.
    Runner& runner;
    ~Flush() {
      runner.flushOutput();
      runner.output_.reset();
    }
  } flush{*this};
  // This second reading stands outside the try below and relies on the first one having met no
  // fault in the same text.
  ScenarioReader reader(text);
  for (Command cmd; reader.next(cmd);) {
    // Must come before the command runs, since fail() takes the line number from here, also for
    // commands that boot() and quiet() run inside this one.
    line_ = cmd.line;
    if (options_.print) header_ = "# " + file + ":" + std::to_string(cmd.line) + ": " + shown(cmd.text);
    try {
      // Two levels are needed because the inner handler throws again: fail() turns a plain
      // exception into a ScenarioError with the current line, and the outer handlers then print
      // it. A ScenarioError passes through with its own line and reason.
      try {
        execute(cmd);
        // The loop goes on after each command: posted work and wake-ups already due.
        Vyr::activityManager()->advance(0);
        if (options_.flushEachCommand) flushOutput();
      } catch (const ScenarioError&) {
        throw;
      } catch (const std::exception& e) {
        // Bad text (std::invalid_argument from the host, Vyr::RangeException
        // from a setter or a key) and whatever else a call throws.
        fail(e.what());
      }
    } catch (const ScenarioError& e) {
      // The command may have thrown between ownCall() and the change it announced, which would
      // leave the mark set.
      own_.reset();
      detached_.clear();
      // The lines gathered so far must go out before the fault is printed, or the two streams
      // would appear in the wrong order on a terminal.
      flushOutput();
      err << file << ":" << e.line() << ": " << shown(e.reason()) << "\n";
      return 2;
    } catch (const Failed& f) {
      flushOutput();
      err << file << ":" << f.line << ": "
          << (f.subset
                  ? "the transcript lacks lines of the expect subset block (or has them in another order)"
                  : "the transcript differs from the expect block")
          << "\n";
      for (const std::string& l : unifiedDiff(
               f.expected, f.actual, "expected (" + file + ":" + std::to_string(f.line) + ")", "actual"))
        err << l << "\n";
      return 1;
    }
    // The notes are keyed by the entity's address. A detached entity may be freed and its address
    // used again, and the new one would then inherit writes that are not its own.
    detached_.clear();
  }
  return 0;
}

// Runs one command by its word. boot() and quiet() call it again for the commands they contain,
// and line_ stays that of the outer command, so faults inside are reported there.
void Runner::execute(const Command& cmd) {
  if (cmd.word == "boot") return boot(cmd);
  if (cmd.word == "wire") return wire(cmd, true);
  if (cmd.word == "unwire") return wire(cmd, false);
  if (cmd.word == "set") return set(cmd);
  if (cmd.word == "add") return add(cmd);
  if (cmd.word == "del") return del(cmd);
  if (cmd.word == "time") return time(cmd);
  if (cmd.word == "show") return show(cmd);
  if (cmd.word == "respond") return respond(cmd.args);
  if (cmd.word == "expect") return expect(cmd);
  if (cmd.word == "quiet") return quiet(cmd);
  if (cmd.word == "notify") return notify(cmd);
  if (cmd.word == "observers") return observers(cmd);
  if (cmd.word == "trace") return trace(cmd);
  fail("unknown command '" + cmd.word + "'");
}

void Runner::fail(const std::string& reason) const { throw ScenarioError(line_, reason); }

// --- boot -------------------------------------------------------------------

void Runner::boot(const Command& cmd) {
  // A root stays for the whole run: no command removes it, and teardown() drops it before the next
  // run.
  if (root_) fail("already booted");
  std::vector<std::string> args = cmd.args;
  const bool bare = !args.empty() && args[0] == "bare";
  if (bare) args.erase(args.begin());
  if (args.size() > 1) fail("boot takes [bare] [NAME]");
  const std::string name = args.empty() ? "bgp" : unquote(args[0]);

  root_ = Vyr::typeRegistry().create(options_.rootType, name);
  if (!root_)
    fail("cannot make the root: no type " + options_.rootType + " is registered (is the plug-in loaded?)");
  try {
    mounts_.mountAll();
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
  if (bare) return;

  std::string text;
  // Each entry must be a single line of text, because the fault message below finds the entry by
  // its line number.
  for (const std::string& l : standardState()) text += l + "\n";
  const Scenario state = parseScenario(text, "<standard state>");
  for (const Command& c : state.commands) {
    try {
      execute(c);
    } catch (const std::exception& e) {
      fail("standard state '" + standardState()[c.line - 1] + "': " + e.what());
    }
  }
}

// --- wire / unwire ----------------------------------------------------------

std::vector<std::string> Runner::wireAllOrder(const Vyr::TypeInfo& rootType) {
  // Puts the root's settable attributes in an order in which an owned one follows the inputs it is
  // built from, and otherwise keeps the declared order. Attributes without a setter are left out,
  // since wireOne() would fail on them.
  std::vector<std::string> candidates;
  for (const AttrInfo& a : rootType.attrs)
    if ((a.kind == AttrKind::Ref && a.setRef) || (a.kind == AttrKind::Owned && a.setOwned))
      candidates.push_back(a.name);

  // The root attributes among an owned attribute's inputs that are wired too.
  auto dependencies = [&](const std::string& name) {
    std::vector<std::string> deps;
    const AttrInfo* a = rootType.attr(name);
    // A plain reference has no dependencies, because wireOne() takes it from the mount of the same
    // name. For an owned attribute, mount names are skipped too: ownedArgs() prefers a mount to a
    // root attribute of that name.
    if (a->kind != AttrKind::Owned) return deps;
    for (const std::string& arg : a->argNames)
      if (arg != name && !Mounts::known(arg) &&
          std::find(candidates.begin(), candidates.end(), arg) != candidates.end())
        deps.push_back(arg);
    return deps;
  };

  std::vector<std::string> order;
  std::vector<std::string> waiting;
  auto ready = [&](const std::string& name) {
    for (const std::string& d : dependencies(name))
      if (std::find(order.begin(), order.end(), d) == order.end()) return false;
    return true;
  };
  for (const std::string& name : candidates) {
    if (!ready(name)) {
      waiting.push_back(name);
      continue;
    }
    order.push_back(name);
    // Placing one attribute can free others, so the waiting list is scanned from its start until
    // nothing moves. If the first declared needs the third and the second needs the first, both
    // wait; the third is placed, then the first, then the second.
    for (bool moved = true; moved;) {
      moved = false;
      for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (ready(*it)) {
          order.push_back(*it);
          waiting.erase(it);
          moved = true;
          // The erase made the iterator invalid, so the scan has to begin anew.
          break;
        }
      }
    }
  }
  order.insert(order.end(), waiting.begin(), waiting.end());  // only with a cycle
  return order;
}

void Runner::wire(const Command& cmd, bool on) {
  if (!root_) fail("nothing is booted yet");
  if (cmd.args.empty()) fail(std::string(on ? "wire" : "unwire") + " needs 'all' or attribute names");
  std::vector<std::string> names = cmd.args;
  if (names.size() == 1 && names[0] == "all") {
    names = wireAllOrder(typeOf(*root_, rootMount));
    // Unwiring goes backwards so that an owned attribute is removed before the inputs it was built
    // from. Names given one by one keep the order in which they were written.
    if (!on) std::reverse(names.begin(), names.end());
  }
  for (const std::string& name : names) wireOne(name, on);
}

void Runner::wireOne(const std::string& name, bool on) {
  const AttrInfo& a = attrOf(*root_, name, rootMount);
  const std::string type = root_->fwkType();
  if (a.kind == AttrKind::Ref) {
    if (!a.setRef) fail("input '" + name + "' of " + type + " cannot be set");
    if (!Mounts::known(name)) fail("input '" + name + "' of " + type + " has no mount of that name");
    // Unwiring a reference sets it to null; the mounted entity itself stays in its mount.
    a.setRef(*root_, on ? mounts_.entity(name) : nullptr);
  } else if (a.kind == AttrKind::Owned) {
    if (on) {
      if (!a.setOwned) fail("owned attribute '" + name + "' of " + type + " is built by the root itself");
      // The arguments are read from the mounts and the root at this moment, so the inputs must be
      // wired before. wireAllOrder() sees to that for `all`; with single names it is up to the
      // scenario.
      a.setOwned(*root_, ownedArgs(a));
    } else {
      if (!a.delOwned) fail("owned attribute '" + name + "' of " + type + " cannot be removed by the host");
      a.delOwned(*root_);
    }
  } else {
    fail("attribute '" + name + "' of " + type + " is neither an input nor an owned attribute");
  }
}

// Each input takes one of three forms, tried in this order: text after an equals sign, passed
// without it (=5 gives 5), a mount's entity, or an entity that the root holds now. Anything else
// is a fault.
std::vector<Vyr::OwnedArg> Runner::ownedArgs(const AttrInfo& attr) const {
  std::vector<Vyr::OwnedArg> args;
  for (const std::string& arg : attr.argNames) {
    if (!arg.empty() && arg[0] == '=') {
      args.emplace_back(arg.substr(1));
    } else if (Mounts::known(arg)) {
      args.emplace_back(mounts_.entity(arg));
    } else if (const AttrInfo* own = root_->typeInfo()->attr(arg);
               own && holdsEntity(own->kind) && own->getRef) {
      args.emplace_back(own->getRef(*root_));
    } else {
      fail("owned attribute '" + attr.name + "' of " + root_->fwkType() + " takes an unknown input '" + arg +
           "'");
    }
  }
  return args;
}

// --- set / add / del --------------------------------------------------------

void Runner::setPairs(Entity& e, const Where& at, std::vector<std::string>::const_iterator begin,
                      std::vector<std::string>::const_iterator end) {
  // Pairs are applied one after the other, so those before a faulty pair have already taken effect
  // when the fault is thrown.
  for (auto it = begin; it != end; ++it) {
    const auto [name, raw] = splitPair(*it);
    const AttrInfo& a = attrOf(e, name, at);
    const auto type = [&e] { return e.fwkType(); };
    if (a.kind == AttrKind::Value || a.kind == AttrKind::Present) {
      if (!a.set) fail("attribute '" + name + "' of " + type() + " cannot be set");
      const std::string value = unquote(raw);
      // Tells onChange() that the next change of this attribute is the command's own and gets no
      // line. The value is unquoted first, so bad text throws before the mark is set.
      ownCall(&e, name);
      a.set(e, value);
    } else if (a.kind == AttrKind::Ref) {
      if (!a.setRef) fail("attribute '" + name + "' of " + type() + " cannot be set");
      Vyr::Ptr<Entity> target = resolveValue(raw);
      ownCall(&e, name);
      a.setRef(e, target);
    } else if (isCollection(a.kind)) {
      fail("attribute '" + name + "' of " + type() + " is a collection: use add or del");
    } else {
      fail("attribute '" + name + "' of " + type() + " cannot be set");
    }
    // A setter may have reported no change, for instance for an equal value. A mark left over
    // would swallow a later change of the same attribute that the scenario should see.
    own_.reset();
  }
}

void Runner::set(const Command& cmd) {
  if (cmd.args.size() < 2) fail("set needs a path and ATTR=VALUE pairs");
  const Path path = parsePath(cmd.args[0]);
  Vyr::Ptr<Entity> e = resolve(path);
  setPairs(
      *e, [&path] { return path.text(); }, cmd.args.begin() + 1, cmd.args.end());
}

void Runner::add(const Command& cmd) {
  if (cmd.args.empty()) fail("add needs PATH/COLLECTION[KEY]");
  const std::string& target = cmd.args[0];
  // parsePath() moves pos to the end of the path, so what follows can be told apart: nothing for
  // an entity member, =VALUE for a plain one.
  std::size_t pos = 0;
  Path path = parsePath(target, pos);
  std::optional<std::string> value;
  if (pos < target.size()) {
    if (target[pos] != '=') fail("unexpected '" + target.substr(pos) + "' after the path");
    value = unquote(target.substr(pos + 1));
  }
  if (path.steps.empty() || !path.steps.back().key)
    fail("add needs PATH/COLLECTION[KEY], got '" + target + "'");
  // A copy, because pop_back() on the next line destroys the step; the shortened path then names
  // the owner.
  const PathStep last = path.steps.back();
  path.steps.pop_back();
  Vyr::Ptr<Entity> owner = resolve(path);
  const AttrInfo& a = attrOf(*owner, last.attr, [&path] { return path.text(); });
  const auto type = [&owner] { return owner->fwkType(); };

  if (value) {
    if (a.kind != AttrKind::ValueColl || !a.insertValue)
      fail("'" + last.attr + "' of " + type() + " is not a collection of plain values");
    if (cmd.args.size() > 1) fail("a plain value member takes no attributes");
    ownCall(owner.ptr(), last.attr);
    a.insertValue(*owner, *last.key, *value);
    own_.reset();
    return;
  }
  if (a.kind != AttrKind::EntityColl || !a.newMember || !a.insertMember) {
    fail(a.kind == AttrKind::ValueColl
             ? "'" + last.attr + "' of " + type() +
                   " holds plain values: write add PATH/COLLECTION[KEY]=VALUE"
             : "'" + last.attr + "' of " + type() + " is not a collection of entities");
  }
  Vyr::Ptr<Entity> member = a.newMember(*owner, *last.key);
  if (!member) fail("cannot make a member of '" + last.attr + "' of " + type());
  {
    // While building_ is set, onChange() ignores the member's changes: they repeat what the
    // command wrote. Resetting clears it also if a pair is faulty.
    building_ = member.ptr();
    Resetting done(building_);
    setPairs(
        *member, [&] { return path.text() + "/" + last.attr + "[" + keyText(*last.key) + "]"; },
        cmd.args.begin() + 1, cmd.args.end());
  }
  // What newMember() wrote happened before building_ was set and may have been noted as detached.
  // Dropping it keeps those writes out of a later line about this member.
  detached_.erase(member.ptr());
  ownCall(owner.ptr(), last.attr);
  // The member goes in after its attributes are set, so whoever is told of the insertion finds it
  // complete.
  a.insertMember(*owner, member);
  own_.reset();
}

void Runner::del(const Command& cmd) {
  if (cmd.args.size() != 1) fail("del needs PATH/COLLECTION[KEY]");
  Path path = parsePath(cmd.args[0]);
  if (path.steps.empty() || !path.steps.back().key) fail("del needs PATH/COLLECTION[KEY]");
  const PathStep last = path.steps.back();
  path.steps.pop_back();
  Vyr::Ptr<Entity> owner = resolve(path);
  const AttrInfo& a = attrOf(*owner, last.attr, path.text());
  if (!isCollection(a.kind) || !a.erase)
    fail("'" + last.attr + "' of " + owner->fwkType() + " is not a collection");
  // Built before the erasure, so the keys it lists are those the collection held when the command
  // came.
  const std::string absent =
      "no entry '" + *last.key + "' in " + path.text() + "/" + last.attr + keysThere(a, *owner);
  // An entity collection can be asked for the member beforehand; for plain values, absence shows
  // after the call.
  if (a.kind == AttrKind::EntityColl && a.member && !a.member(*owner, *last.key)) fail(absent);
  ownCall(owner.ptr(), last.attr);
  a.erase(*owner, *last.key);
  // A plain value's erasure reports its change; none came: nothing was there.
  if (a.kind == AttrKind::ValueColl && own_) fail(absent);
  own_.reset();
}

// There is one mark at a time, for an entity and an attribute without the key. The first matching
// change uses it up, so further changes of the same attribute, made in reaction, are written to
// the transcript.
void Runner::ownCall(const Entity* e, const std::string& attr) { own_ = Own{e, attr}; }

// --- time / show / expect ---------------------------------------------------

void Runner::time(const Command& cmd) {
  if (cmd.args.size() != 1 || cmd.args[0].size() < 2 || cmd.args[0][0] != '+') fail("time needs +SECONDS");
  // Text that is no number throws here and becomes a fault in run(). The test below is written as
  // a negation so that NaN, for which each comparison is false, is refused too; 31536000 seconds
  // is the largest step taken.
  const double seconds = Vyr::ValueTraits<double>::parse(cmd.args[0].substr(1));
  // A year at most: beyond that, sub-second re-arming no longer moves the clock.
  if (!(seconds >= 0) || seconds > 365 * 24 * 3600.0)
    fail("time needs a step from 0 to one year, got '" + cmd.args[0] + "'");
  Vyr::activityManager()->advance(seconds);
}

void Runner::show(const Command& cmd) {
  if (!root_) fail("nothing is booted yet");
  if (cmd.args.size() == 2) return showView(cmd);
  if (cmd.args.size() != 1) fail("show needs a path, 'daemon', or a state view and its key");
  if (cmd.args[0] == "daemon") {
    line("show daemon");
    for (const std::string& l : Rib::daemonTreeLines()) line("  " + l);
    return;
  }
  if (cmd.args[0] == "acl") {
    line("show acl");
    const Vyr::Ptr<Entity> config = mounts_.entity("aclConfig");
    for (const std::string& l : AclApi::aclStateLines(dynamic_cast<const Acl::Config*>(config.ptr())))
      line("  " + l);
    return;
  }
  const Path path = parsePath(cmd.args[0]);
  Vyr::Ptr<Entity> e = resolve(path);
  // The entity's own place is preferred to the path as typed, so something reached through a
  // reference is shown under its mount. The typed path remains for an entity that has no place.
  line("show " + pathOf(e.ptr(), true).value_or(path.text()));
  const Vyr::TypeInfo* info = e->typeInfo();
  if (!info) return;
  for (const AttrInfo& a : info->attrs) {
    // Attributes come in the order of the type's table, and those without a getter are left out.
    // An entity collection lists its keys alone; a member has to be shown by its own path.
    switch (a.kind) {
      case AttrKind::Value:
      case AttrKind::Present:
        if (a.get) line("  " + a.name + "=" + quoteIfNeeded(a.get(*e)));
        break;
      case AttrKind::Ref:
      case AttrKind::Owned:
        if (a.getRef) line("  " + a.name + "=" + refText(a.getRef(*e).ptr()));
        break;
      case AttrKind::ValueColl:
        if (a.keys && a.memberValue)
          for (const std::string& k : a.keys(*e))
            line("  " + a.name + "[" + keyText(k) + "]=" + quoteIfNeeded(a.memberValue(*e, k)));
        break;
      case AttrKind::EntityColl:
        if (a.keys)
          for (const std::string& k : a.keys(*e)) line("  " + a.name + "[" + keyText(k) + "]");
        break;
      case AttrKind::Operation:
        break;
    }
  }
}

void Runner::showView(const Command& cmd) {
  const std::string& name = cmd.args[0];
  const Vyr::StateView* view = Vyr::stateView(name);
  if (!view) {
    std::string known;
    for (const std::string& n : Vyr::stateViewNames()) known += (known.empty() ? "" : ", ") + n;
    fail("no state view '" + name + "'" + (known.empty() ? std::string() : " (there are: " + known + ")"));
  }
  const std::string key = unquote(cmd.args[1]);
  // No value means the view does not know the key, which is a fault. An empty list is an answer,
  // and shows as the heading alone.
  const std::optional<std::vector<std::string>> lines = (*view)(key);
  if (!lines) fail("the state view '" + name + "' has nothing for '" + key + "'");
  line("show " + name + " " + quoteIfNeeded(key));
  for (const std::string& l : *lines) line("  " + l);
}

void Runner::expect(const Command& cmd) {
  // The transcript holds just the lines since the previous block; the next
  // block starts from none.
  std::vector<std::string> actual = takeLines();
  // With two blocks left the count falls to 1 and collecting goes on; at 0 a writer that drops its
  // lines takes over. With print the writer must stay, as it still prints.
  if (expectsLeft_ > 0 && --expectsLeft_ == 0 && !options_.print)
    Rib::transcript().writerIs([](const std::string&) {});
  // A subset block asks for its lines in the given order and allows others around them; a plain
  // block must equal the transcript line for line.
  const bool ok = cmd.subset ? inOrder(cmd.expected, actual) : cmd.expected == actual;
  if (!ok) throw Failed{cmd.line, cmd.subset, cmd.expected, std::move(actual)};
}

// --- quiet / notify / observers / trace -------------------------------------

void Runner::quiet(const Command& cmd) {
  if (cmd.args.empty() || (cmd.args[0] != "set" && cmd.args[0] != "add" && cmd.args[0] != "del"))
    fail("quiet takes a set, add or del command");
  // The copy drops the first word: `quiet set PATH ATTR=1` runs as `set PATH ATTR=1`, with line
  // and text unchanged.
  Command inner = cmd;
  inner.word = cmd.args[0];
  inner.args.erase(inner.args.begin());
  if (!inner.args.empty()) {
    // The form of parsePath() with a position is used because the target of an add may go on with
    // =VALUE after the path.
    std::size_t pos = 0;
    // The root's setters run the plug-in's handlers themselves: nothing there waits to be told.
    if (parsePath(inner.args[0], pos).mount == rootMount)
      fail("quiet changes are for the mounted state, not for the root");
  }
  // Ends the quiet also when the inner command throws; otherwise later commands would stay quiet
  // too.
  struct Loud {
    ~Loud() { Vyr::changesQuietIs(false); }
  } loud;
  Vyr::changesQuietIs(true);
  execute(inner);
}

void Runner::notify(const Command& cmd) {
  if (cmd.args.size() < 2) fail("notify needs a path and ATTR, COLLECTION[KEY] or COLLECTION whole");
  const Path path = parsePath(cmd.args[0]);
  Vyr::Ptr<Entity> e = resolve(path);
  const PathStep step = parseStep(cmd.args[1]);
  // What may follow is `whole`, then `to` with at least one observer's name, in that order. chosen
  // tells whether the delivery goes to named observers or to all present ones.
  auto it = cmd.args.begin() + 2;
  const bool whole = it != cmd.args.end() && *it == "whole";
  if (whole) ++it;
  const bool chosen = it != cmd.args.end();
  if (chosen) {
    if (*it != "to") fail("expected 'to OBSERVER ...', got '" + *it + "'");
    if (++it == cmd.args.end()) fail("'to' needs the names of observers");
  }

  const AttrInfo& a = attrOf(*e, step.attr, path.text());
  const std::string type = e->fwkType();
  // A collection needs exactly one of a key and `whole`; other attributes take neither.
  if (isCollection(a.kind)) {
    if (!step.key && !whole)
      fail("'" + step.attr + "' of " + type + " is a collection: give a key, or 'whole' for all of it");
    if (step.key && whole) fail("a key or 'whole', not both");
  } else if (step.key || whole) {
    fail("'" + step.attr + "' of " + type + " is not a collection");
  }
  if (!a.deliver) fail("'" + step.attr + "' of " + type + " tells no observers");

  std::vector<Vyr::NotifieeBase*> targets;
  if (!chosen) targets = e->notifiees();
  const auto named = chosen ? namedObservers(*e) : decltype(namedObservers(*e)){};
  for (; it != cmd.args.end(); ++it) {
    const std::string name = unquote(*it);
    auto found = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == name; });
    if (found == named.end()) {
      std::string known;
      for (const auto& n : named) known += (known.empty() ? "" : ", ") + n.first;
      fail("no observer '" + name + "' of " + path.text() +
           (known.empty() ? std::string(" (it has none)") : " (it has: " + known + ")"));
    }
    // Targets keep the order in which the command names them.
    targets.push_back(found->second);
  }
  // A null key stands for a plain attribute or for the whole collection; the checks above have
  // made sure which of the two it is.
  a.deliver(*e, targets, step.key ? &*step.key : nullptr);
}

void Runner::observers(const Command& cmd) {
  if (cmd.args.size() != 1) fail("observers needs a path");
  const Path path = parsePath(cmd.args[0]);
  Vyr::Ptr<Entity> e = resolve(path);
  line("observers " + pathOf(e.ptr(), true).value_or(path.text()));
  for (const auto& [name, n] : namedObservers(*e)) line("  " + quoteIfNeeded(name));
}

void Runner::trace(const Command& cmd) {
  if (cmd.args.size() != 1) fail("trace needs a level or 'off'");
  if (cmd.args[0] == "off") {
    transcriptTrace_ = -1;
  } else {
    int level = -1;
    try {
      // A RangeException leaves the level at -1, so text that is no number and a negative number
      // end in the same message.
      level = Vyr::ValueTraits<int>::parse(cmd.args[0]);
    } catch (const Vyr::RangeException&) {
    }
    if (level < 0) fail("trace needs a level of 0 or more, or 'off', got '" + shown(cmd.args[0]) + "'");
    transcriptTrace_ = level;
  }
  // One facility level serves two outputs, so it has to be the higher one, and onTrace() filters
  // for each. With `trace 3` and an option of 1, a record of level 2 is let through and goes to
  // the transcript alone.
  Vyr::traceLevelIs(traceFacility, std::max(transcriptTrace_, options_.traceLevel));
}

void Runner::onTrace(const Vyr::TraceRecord& r) {
  if (r.level <= options_.traceLevel && err_) {
    // Sends the gathered transcript lines first, so that a trace appears after the lines that came
    // before it.
    flushOutput();
    *err_ << r.text << "\n";
  }
  if (r.facility == traceFacility && r.level <= transcriptTrace_) line(traceLine(r));
}

// --- paths ------------------------------------------------------------------

const Vyr::TypeInfo& Runner::typeOf(const Entity& e, const std::string& at) const {
  const Vyr::TypeInfo* info = e.typeInfo();
  if (!info) fail("'" + at + "' (" + e.fwkType() + ") has no attributes");
  return *info;
}

const AttrInfo& Runner::attrOf(const Entity& e, const std::string& name, const Where& at) const {
  // The usual way, without building the text of the place. When the lookup fails, at() is called
  // and the overload below repeats the lookup to word the fault.
  if (const Vyr::TypeInfo* info = e.typeInfo())
    if (const AttrInfo* a = info->attr(name)) return *a;
  return attrOf(e, name, at());
}

const AttrInfo& Runner::attrOf(const Entity& e, const std::string& name, const std::string& at) const {
  const Vyr::TypeInfo& info = typeOf(e, at);
  const AttrInfo* a = info.attr(name);
  if (!a) {
    std::vector<std::string> names;
    // Operations are left out of the suggestions, as neither set nor show can use them.
    for (const AttrInfo& each : info.attrs)
      if (each.kind != AttrKind::Operation) names.push_back(each.name);
    const std::vector<std::string> near = nearest(name, names);
    // A short list is worth giving whole; a long one is what `show` is for.
    std::string hint = didYouMean(near);
    if (near.empty())
      hint = names.size() <= 12 ? ": it has " + oneOf(names)
                                : ": none of its attributes is near that name (show " + at + " lists them)";
    fail("unknown attribute '" + shown(name) + "' of " + e.fwkType() + hint);
  }
  return *a;
}

Vyr::Ptr<Entity> Runner::resolve(const Path& path) const {
  if (!root_) fail("nothing is booted yet");
  Vyr::Ptr<Entity> e;
  // Walks from the mount or the root down through the steps, holding a counted pointer to the
  // entity reached. A missing member or a null reference on the way is a fault, so the result is
  // not null.
  if (path.mount == rootMount) {
    e = root_;
  } else {
    if (!Mounts::known(path.mount)) {
      std::vector<std::string> names = {rootMount};
      for (const MountSpec& spec : mountTable())
        names.insert(names.end(), spec.names.begin(), spec.names.end());
      fail("unknown mount '" + shown(path.mount) + "'" + didYouMean(nearest(path.mount, names)));
    }
    e = mounts_.entity(path.mount);
    if (!e) fail("nothing is mounted as '" + path.mount + "'");
  }
  // The path's text up to a step, for a fault only.
  auto at = [&path](std::size_t steps) {
    // at(k) is the path before step k and at(k + 1) includes it: for mount/first/second, at(1) is
    // mount/first. Missing entries are reported with the former, null references with the latter.
    std::string text = path.mount;
    for (std::size_t i = 0; i < steps; ++i) {
      const PathStep& step = path.steps[i];
      text += "/" + step.attr;
      if (step.key) text += "[" + keyText(*step.key) + "]";
    }
    return text;
  };
  for (std::size_t k = 0; k < path.steps.size(); ++k) {
    const PathStep& step = path.steps[k];
    const AttrInfo& a = attrOf(*e, step.attr, [&] { return at(k); });
    const auto type = [&e] { return e->fwkType(); };
    Vyr::Ptr<Entity> next;
    if (step.key) {
      // A path can lead through entity collections but not through plain values, which have
      // nothing below them.
      if (a.kind != AttrKind::EntityColl || !a.member)
        fail("'" + step.attr + "' of " + type() + " is not a collection of entities");
      next = a.member(*e, *step.key);
      if (!next) fail("no entry '" + *step.key + "' in " + at(k) + "/" + step.attr + keysThere(a, *e));
    } else {
      if (!holdsEntity(a.kind) || !a.getRef) {
        fail(a.kind == AttrKind::EntityColl
                 ? "'" + step.attr + "' of " + type() + " is a collection: give a key"
                 : "'" + step.attr + "' of " + type() + " is not an entity");
      }
      next = a.getRef(*e);
      if (!next) fail("'" + at(k + 1) + "' is null");
    }
    e = next;
  }
  return e;
}

Vyr::Ptr<Entity> Runner::resolveValue(const std::string& raw) const {
  // The bare word null clears a reference; anything else must be a path to an existing entity.
  if (raw == "null") return nullptr;
  return resolve(parsePath(raw));
}

std::optional<std::string> Runner::pathOf(const Entity* e, bool fromRoot) const {
  // The entities from `e` up to its mount, then their steps written in one
  // string from the mount down.
  struct Step {
    const Entity* entity;
    bool keyed;  // a member of a collection: "ATTR[KEY]"
  };
  // The bound of 64 in the loop keeps count within this array and also ends the walk if parents
  // form a cycle. A deeper entity counts as having no path.
  Step steps[64];
  std::size_t count = 0;
  for (int depth = 0; e && depth < 64; ++depth) {
    const std::string* head = mounts_.nameOf(e);
    // The root is accepted as a start only if the caller asks for it. onChange() does not, so a
    // change below the root that lies in no mount gets no line of its own.
    if ((!head || head->empty()) && fromRoot && e == root_.ptr()) {
      static const std::string root = rootMount;
      head = &root;
    }
    if (head && !head->empty()) {
      std::string out = *head;
      // The steps were gathered from the entity upwards, so they are taken from the back: for
      // mount/list[key]/part, part was stored first and is written last.
      while (count > 0) {
        const Step& step = steps[--count];
        out += '/';
        out += step.entity->parentAttr();
        if (step.keyed) {
          out += '[';
          out += keyText(step.entity->name());
          out += ']';
        }
      }
      return out;
    }
    const Entity* parent = e->parent();
    // No parent before a mount was reached means that the entity stands in no tree yet, or has
    // left it.
    if (!parent || e->parentAttr().empty()) return std::nullopt;
    const AttrInfo* a = parent->typeInfo() ? parent->typeInfo()->attr(e->parentAttr()) : nullptr;
    steps[count++] = {e, a && a->kind == AttrKind::EntityColl};
    e = parent;
  }
  return std::nullopt;
}

// Gives the path where there is one, and otherwise the type, with the name if it has one, in angle
// brackets, so that a detached target can still be recognised.
std::string Runner::refText(const Entity* e) const {
  if (!e) return "null";
  if (auto p = pathOf(e, true)) return *p;
  return "<" + (e->name().empty() ? e->fwkType() : e->fwkType() + " " + e->name()) + ">";
}

// --- changes ----------------------------------------------------------------

void Runner::line(std::string text) { Rib::transcript().lineIs(std::move(text)); }

void Runner::flushOutput() {
  // output_ exists only in a run with neither print nor expect blocks; elsewhere this does
  // nothing.
  if (output_) output_->flush();
}

std::vector<std::string> Runner::takeLines() {
  return options_.print ? std::exchange(printed_, {}) : Rib::transcript().take();
}

// Lists what was written to a member before it joined its collection, for the line that reports
// the insertion. Values are read now, not as they were when written: an attribute set to 5 and
// then to 7 appears once, as 7.
std::string Runner::memberText(const Entity& member) {
  auto it = detached_.find(&member);
  if (it == detached_.end()) return {};
  std::string out;
  const Vyr::TypeInfo* info = member.typeInfo();
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& [attr, key] : it->second) {
    if (!seen.insert({attr, key}).second) continue;
    const AttrInfo* a = info ? info->attr(attr) : nullptr;
    if (!a) continue;
    switch (a->kind) {
      case AttrKind::Value:
      case AttrKind::Present:
        if (a->get) out += " " + attr + "=" + quoteIfNeeded(a->get(member));
        break;
      case AttrKind::Ref:
      case AttrKind::Owned:
        if (a->getRef) out += " " + attr + "=" + refText(a->getRef(member).ptr());
        break;
      case AttrKind::ValueColl:
        if (a->keys && a->memberValue) {
          const auto keys = a->keys(member);
          // A key may have been erased again since it was noted; it is then left out.
          if (std::find(keys.begin(), keys.end(), key) != keys.end())
            out += " " + attr + "[" + keyText(key) + "]=" + quoteIfNeeded(a->memberValue(member, key));
        }
        break;
      case AttrKind::EntityColl:
        if (a->member && a->member(member, key)) out += " " + attr + "[" + keyText(key) + "]";
        break;
      case AttrKind::Operation:
        break;
    }
  }
  // Used up, so that a second insertion of the same member does not repeat these writes.
  detached_.erase(it);
  return out;
}

void Runner::onChange(const Vyr::Change& c) {
  // The order of these tests matters: a member under construction is dropped first, then the
  // command's own change, and what is left either has a path or is noted for memberText().
  if (!c.entity || c.entity == building_) return;
  if (own_ && own_->entity == c.entity && own_->attr == c.attr) {
    own_.reset();
    return;
  }
  const std::optional<std::string> path = pathOf(c.entity, false);
  if (!path) {
    detached_[c.entity].emplace_back(c.attr, c.key);
    return;
  }
  const Vyr::TypeInfo* info = c.entity->typeInfo();
  const AttrInfo* a = info ? info->attr(c.attr) : nullptr;
  // Without type information the key decides: a change with a key is written as a collection's
  // value, one without as a plain value.
  const AttrKind kind = a ? a->kind : (c.key.empty() ? AttrKind::Value : AttrKind::ValueColl);
  // "write|erase PATH ATTR", "[KEY]" for a member, then what was written;
  // appended into one string.
  std::string text = c.erased ? "erase " : "write ";
  auto head = [&] {
    text += *path;
    text += ' ';
    text += c.attr;
  };
  auto member = [&] {
    head();
    text += '[';
    text += keyText(c.key);
    text += ']';
  };
  switch (kind) {
    case AttrKind::Ref:
    case AttrKind::Owned: {
      Vyr::Ptr<Entity> target = a && a->getRef ? a->getRef(*c.entity) : nullptr;
      // A reference written as null reads as an erasure. The target is taken from the entity
      // rather than from the change, and the text is replaced before head() adds the path.
      if (!c.erased && !target) text = "erase ";
      head();
      if (!c.erased && target) {
        text += '=';
        text += refText(target.ptr());
      }
      break;
    }
    case AttrKind::ValueColl:
      member();
      if (!c.erased) {
        text += '=';
        text += quoteIfNeeded(c.value);
      }
      break;
    case AttrKind::EntityColl: {
      member();
      if (c.erased) break;
      Vyr::Ptr<Entity> m = a && a->member ? a->member(*c.entity, c.key) : nullptr;
      // The writes made while the member was detached follow on the same line, so one line tells
      // of the insertion and its contents.
      if (m) text += memberText(*m);
      break;
    }
    default:
      head();
      if (!c.erased) {
        text += '=';
        text += quoteIfNeeded(c.value);
      }
      break;
  }
  line(std::move(text));
}

int runFile(const std::string& path, const RunOptions& options, std::ostream& out, std::ostream& err,
            bool leave) {
  std::error_code ec;
  // Cleared so that an older error is not taken for the reason of this one, and saved right after
  // opening because later calls may change it. If opening sets none, the message falls back on
  // EIO.
  errno = 0;
  std::ifstream in(path);
  const int reason = errno;
  // A directory opens, and reads as empty.
  if (!in || std::filesystem::is_directory(path, ec)) {
    err << path << ": cannot read the scenario: "
        << std::strerror(in && std::filesystem::is_directory(path, ec) ? EISDIR
                         : reason                                      ? reason
                                                                       : EIO)
        << "\n";
    return 2;
  }
  // Read at its size in one piece, not through a growing stream buffer and a
  // copy of it: the text is held while the scenario runs.
  std::string text;
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the text to what was really read, should the file have become shorter. A short read
    // also sets the stream's fail state, and the step below is then skipped.
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (in) {
    // No size known (a pipe), or the file grew meanwhile: the rest.
    std::ostringstream rest;
    // For an ordinary file nothing is left. The insertion then sets failbit on `rest`, but its
    // text is simply empty.
    rest << in.rdbuf();
    text += rest.str();
  }
  auto runner = std::make_unique<Runner>(options);
  const int status = runner->run(text, path, out, err);
  // With `leave` the runner is given up without its destructor, so the entities and mounts stay as
  // they are until the process ends. run() has already taken back its hooks, so nothing calls into
  // it any more.
  if (leave) static_cast<void>(runner.release());
  return status;
}

}  // namespace CorvexHost
