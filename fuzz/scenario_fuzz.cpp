// The scenario parser and the lexical pieces under it: a file reads as
// commands or is refused with a ScenarioError naming a line of the file and
// a clear reason; every line tokenizes or is refused with a clear reason,
// and every token unquotes or is refused so.
#include <sstream>

#include "check.h"
#include "scenario.h"
#include "text.h"

namespace {

void checkReason(const std::string& reason) {
  // The host shows a reason through shown(); what reaches the terminal must
  // be clean whatever the reason held.
  CorvexFuzz::checkMessage(CorvexHost::shown(reason));
  if (reason.empty()) CorvexFuzz::fault("empty reason", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = CorvexFuzz::textOf(data, size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  try {
    const CorvexHost::Scenario scenario = CorvexHost::parseScenario(text, "fuzz.scn");
    for (const CorvexHost::Command& cmd : scenario.commands)
      if (cmd.line < 1 || cmd.line > lines) CorvexFuzz::fault("command line out of the file", cmd.word);
  } catch (const CorvexHost::ScenarioError& e) {
    if (e.line() < 1 || e.line() > lines) CorvexFuzz::fault("error line out of the file", e.reason());
    checkReason(e.reason());
  }
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> tokens;
    try {
      tokens = CorvexHost::tokenize(line);
    } catch (const std::invalid_argument& e) {
      checkReason(e.what());
      continue;
    }
    for (const std::string& token : tokens) {
      try {
        (void)CorvexHost::unquote(token);
      } catch (const std::invalid_argument& e) {
        checkReason(e.what());
      }
      (void)CorvexHost::quoteIfNeeded(token);
      (void)CorvexHost::keyText(token);
    }
  }
  return 0;
}
