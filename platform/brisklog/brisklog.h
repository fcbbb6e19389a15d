// The ring-buffer trace facility, as a stand-in that writes no file.
//
// open(name, sizes) gives the handle of the trace file `name`, the same one
// for every open of that name, valid for the life of the process. A message
// is defined once (its fixed texts and argument slots, in order) and written
// at a level with one text per slot. A write goes to the in-memory sink only
// when the handle is set and a file is behind it (hasFile()); otherwise it is
// skipped. The sink keeps, per write, the file's name, the level and the
// pieces in order with the arguments in their slots.
//
//   static const Brisklog::Message msg{"processStage", " unit=", Brisklog::arg};
//   Brisklog::write(file, 4, msg, {unitName});
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Brisklog {

constexpr std::size_t kLevels = 10;
using LevelSizes = std::array<uint32_t, kLevels>;

class File {
 public:
  File(std::string name, const LevelSizes& sizes, bool hasFile)
      : name_(std::move(name)), sizes_(sizes), hasFile_(hasFile) {}

  const std::string& name() const { return name_; }
  const LevelSizes& sizes() const { return sizes_; }
  // Whether a file is behind the handle.
  bool hasFile() const { return hasFile_; }

 private:
  std::string name_;
  LevelSizes sizes_;
  bool hasFile_;
};

File* open(const std::string& name, const LevelSizes& sizes);

// An argument slot of a message.
struct Arg {};
inline constexpr Arg arg{};

class Piece {
 public:
  Piece(const char* text) : text_(text) {}             // NOLINT(google-explicit-constructor)
  Piece(std::string text) : text_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
  Piece(Arg) : isArg_(true) {}                         // NOLINT(google-explicit-constructor)

  bool isArg() const { return isArg_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool isArg_ = false;
};

class Message {
 public:
  Message(std::initializer_list<Piece> pieces);

  const std::vector<Piece>& pieces() const { return pieces_; }
  std::size_t argCount() const { return argCount_; }

 private:
  std::vector<Piece> pieces_;
  std::size_t argCount_ = 0;
};

// `args` must hold one text per slot (Vyr::InternalException otherwise).
void write(const File* file, int level, const Message& message, const std::vector<std::string>& args);

struct Record {
  std::string file;
  int level;
  std::vector<std::string> pieces;

  // The pieces joined.
  std::string text() const;
};

const std::vector<Record>& records();
void recordsClear();
// How many messages were defined so far.
std::size_t messageDefinitions();
// While on, opening a name not yet open gives a handle with no file behind it.
void openFailsIs(bool fails);

}  // namespace Brisklog
