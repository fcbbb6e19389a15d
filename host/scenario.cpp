/*
 * Turns scenario text into commands, one at a time: next() takes lines from line(), splits them
 * with tokenize() and fills the caller's Command, reading on to "end" when the word is expect.
 * parseScenario() drains the same reader into a list, so both ways accept the same input and raise
 * the same errors. Position and line number advance together in line(), so a fault can name its
 * line.
 */
#include "scenario.h"

#include <algorithm>
#include <unordered_set>

#include "text.h"

namespace CorvexHost {

const std::vector<std::string>& commandWords() {
  static const std::vector<std::string> words = {"boot",  "wire",   "unwire",    "set",     "add",
                                                 "del",   "time",   "show",      "respond", "expect",
                                                 "quiet", "notify", "observers", "trace"};
  return words;
}

Scenario parseScenario(const std::string& text, const std::string& file) {
  Scenario scenario;
  scenario.file = file;
  ScenarioReader reader(text);
  // One Command serves the whole loop although it is moved from each round: next() sets every
  // field anew before it returns true.
  for (Command cmd; reader.next(cmd);) {
    if (cmd.word == "expect") scenario.hasExpect = true;
    scenario.commands.push_back(std::move(cmd));
  }
  return scenario;
}

bool ScenarioReader::line(std::string_view& out) {
  if (pos_ >= text_.size()) return false;
  // Without a last newline, find() gives npos and min() cuts it to the size. pos_ ends up at or
  // past the size after the last line, so "a\n" is one line, with no empty one after it.
  const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
  out = std::string_view(text_).substr(pos_, end - pos_);
  pos_ = end + 1;
  ++lineNo_;
  if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
  return true;
}

bool ScenarioReader::next(Command& cmd) {
  std::string_view text;
  std::vector<std::string_view>& tokens = tokens_;
  while (line(text)) {
    try {
      tokenize(text, tokens);
    } catch (const std::invalid_argument& e) {
      throw ScenarioError(lineNo_, e.what());
    }
    if (tokens.empty()) continue;
    cmd.line = lineNo_;
    cmd.text.assign(trimmed(text));
    // Copied into the command's own strings, whose room is kept from one
    // command to the next.
    cmd.word = tokens[0];
    cmd.args.resize(tokens.size() - 1);
    for (std::size_t i = 1; i < tokens.size(); ++i) cmd.args[i - 1] = tokens[i];
    cmd.subset = false;
    cmd.expected.clear();
    // Every line asks: the words hashed once.
    static const std::unordered_set<std::string> known(commandWords().begin(), commandWords().end());
    if (!known.count(cmd.word)) {
      const auto& words = commandWords();
      if (cmd.word == "end") throw ScenarioError(lineNo_, "'end' without 'expect'");
      const std::vector<std::string> near = nearest(cmd.word, words);
      throw ScenarioError(lineNo_,
                          "unknown command '" + cmd.word + "'" +
                              (near.empty() ? ": the commands are " + oneOf(words) : didYouMean(near)));
    }
    if (cmd.word != "expect") return true;
    if (cmd.args.size() > 1 || (cmd.args.size() == 1 && cmd.args[0] != "subset"))
      throw ScenarioError(lineNo_, "expect takes nothing or 'subset'");
    cmd.subset = !cmd.args.empty();
    // The block's lines are taken as written, up to its "end".
    std::vector<std::string> blockLines;
    while (line(text)) {
      const std::string_view t = trimmed(text);
      if (t == "end") {
        cmd.expected = dedent(blockLines);
        return true;
      }
      // Skipped lines stay out of the list, so a comment at the margin cannot lower the
      // indentation that dedent() takes away.
      if (!t.empty() && t[0] != '#') blockLines.emplace_back(text);
    }
    // lineNo_ has reached the last line of the text by now; the fault names the line that opened
    // the block.
    throw ScenarioError(cmd.line, "expect block without 'end'");
  }
  return false;
}

}  // namespace CorvexHost
