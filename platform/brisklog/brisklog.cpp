/*
 * Collects trace messages in memory: open() hands out one handle per name, a Message counts its
 * argument slots when built, and write() fills those slots and appends a record. All of them share
 * one function-local state.
 */
#include "brisklog/brisklog.h"

#include <map>
#include <memory>

#include "vyr/exception.h"

namespace Brisklog {

namespace {

struct State {
  // Handles are never freed: callers keep them for the process.
  std::map<std::string, std::unique_ptr<File>> files;
  std::vector<Record> records;
  std::size_t definitions = 0;
  bool openFails = false;
};

State& state() {
  static State theState;
  return theState;
}

}  // namespace

File* open(const std::string& name, const LevelSizes& sizes) {
  auto& file = state().files[name];
  // Only the first open of a name uses the sizes and the failure switch; later opens return the
  // existing handle unchanged.
  if (!file) file = std::make_unique<File>(name, sizes, !state().openFails);
  return file.get();
}

Message::Message(std::initializer_list<Piece> pieces) : pieces_(pieces) {
  for (const Piece& p : pieces_) argCount_ += p.isArg();
  ++state().definitions;
}

void write(const File* file, int level, const Message& message, const std::vector<std::string>& args) {
  // This comes before the argument check, so a skipped write does not throw on a wrong count.
  if (!file || !file->hasFile()) return;
  if (args.size() != message.argCount()) {
    throw Vyr::InternalException("Brisklog message with " + std::to_string(message.argCount()) +
                                 " arguments written with " + std::to_string(args.size()));
  }
  Record r{file->name(), level, {}};
  auto next = args.begin();
  // The counts were found equal above, so `next` cannot run past the end.
  for (const Piece& p : message.pieces()) r.pieces.push_back(p.isArg() ? *next++ : p.text());
  state().records.push_back(std::move(r));
}

std::string Record::text() const {
  std::string out;
  for (const std::string& p : pieces) out += p;
  return out;
}

const std::vector<Record>& records() { return state().records; }
void recordsClear() { state().records.clear(); }
std::size_t messageDefinitions() { return state().definitions; }
void openFailsIs(bool fails) { state().openFails = fails; }

}  // namespace Brisklog
