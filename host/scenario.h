// Reading a scenario file into commands.
//
// One command a line; blank lines and comments (from a word that begins with
// '#' to the end of the line) are skipped. An expect block runs from a line
// "expect" or "expect subset" to a line "end"; its lines are taken literally
// (only blank lines and lines starting with '#' are skipped) and lose the
// indentation they all share. The command words are checked here; their
// arguments when the command runs.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CorvexHost {

// A fault in the scenario; what() is the reason, without file and line.
// reason() is the same text whole, also when it holds a NUL byte (which
// what() stops at); show it through shown() (text.h).
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(int line, const std::string& reason)
      : std::runtime_error(reason), line_(line), reason_(reason) {}
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  std::string reason_;
};

struct Command {
  int line = 0;
  std::string text;               // the line as written, without its surrounding blanks
  std::string word;               // boot, wire, unwire, set, add, del, time, respond, show, expect,
                                  // quiet, notify, observers, trace
  std::vector<std::string> args;  // the tokens after the word, as written
  bool subset = false;            // expect subset
  std::vector<std::string> expected;
};

struct Scenario {
  std::string file;
  std::vector<Command> commands;
  bool hasExpect = false;
};

// Throws ScenarioError.
Scenario parseScenario(const std::string& text, const std::string& file);

// The same one command at a time, for a runner that holds no more of a long
// scenario than the command it runs. The text must outlive the reader.
class ScenarioReader {
 public:
  explicit ScenarioReader(const std::string& text) : text_(text) {}
  // The next command into `cmd` (an expect block with its lines); false at
  // the end. Throws ScenarioError.
  bool next(Command& cmd);

 private:
  bool line(std::string_view& out);

  const std::string& text_;
  std::size_t pos_ = 0;
  int lineNo_ = 0;
  std::vector<std::string_view> tokens_;  // the tokens of the line being read, its room kept
};

const std::vector<std::string>& commandWords();

}  // namespace CorvexHost
