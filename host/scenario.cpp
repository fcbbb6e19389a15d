#include "scenario.h"

#include <algorithm>
#include <sstream>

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
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // The open expect block; nothing is added to the commands while it is open.
  Command* block = nullptr;
  std::vector<std::string> blockLines;

  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (block) {
      const std::string t = trim(line);
      if (t == "end") {
        block->expected = dedent(blockLines);
        blockLines.clear();
        block = nullptr;
      } else if (!t.empty() && t[0] != '#') {
        blockLines.push_back(line);
      }
      continue;
    }
    std::vector<std::string> tokens;
    try {
      tokens = tokenize(line);
    } catch (const std::invalid_argument& e) {
      throw ScenarioError(lineNo, e.what());
    }
    if (tokens.empty()) continue;
    Command cmd;
    cmd.line = lineNo;
    cmd.text = trim(line);
    cmd.word = tokens[0];
    cmd.args.assign(tokens.begin() + 1, tokens.end());
    const auto& words = commandWords();
    if (std::find(words.begin(), words.end(), cmd.word) == words.end()) {
      if (cmd.word == "end") throw ScenarioError(lineNo, "'end' without 'expect'");
      const std::vector<std::string> near = nearest(cmd.word, words);
      throw ScenarioError(lineNo,
                          "unknown command '" + cmd.word + "'" +
                              (near.empty() ? ": the commands are " + oneOf(words) : didYouMean(near)));
    }
    if (cmd.word == "expect") {
      if (cmd.args.size() > 1 || (cmd.args.size() == 1 && cmd.args[0] != "subset"))
        throw ScenarioError(lineNo, "expect takes nothing or 'subset'");
      cmd.subset = !cmd.args.empty();
      scenario.hasExpect = true;
    }
    scenario.commands.push_back(std::move(cmd));
    if (scenario.commands.back().word == "expect") block = &scenario.commands.back();
  }
  if (block) throw ScenarioError(block->line, "expect block without 'end'");
  return scenario;
}

}  // namespace CorvexHost
