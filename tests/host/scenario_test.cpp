/*
 * Checks how parseScenario turns script text into commands with a word, arguments and a line
 * number, folding an expect block into a single command that holds the output to match. Accepted
 * scripts are compared field by field. Rejected ones sit in a table whose rows run through one
 * parameterized test, which wants a ScenarioError with the exact line and message. The tests share
 * no state, so they can run in any order.
 */
#include "scenario.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace CorvexHost {
namespace {

using Lines = std::vector<std::string>;

TEST(ParseScenario, ReadsCommandsAndExpectBlocks) {
  const Scenario s = parseScenario(
      "# exit: 0\n"
      "boot\n"
      "\n"
      "set config asNumber=65000   # the AS\r\n"
      "expect\n"
      "    show config\n"
      "      asNumber=65000\n"
      "    # a comment inside the block\n"
      "\n"
      "    write x a=\"# kept\"\n"
      "  end\n"
      "expect subset\n"
      "end\n",
      "t.scn");
  // ASSERT rather than EXPECT: a wrong count must end the test here, before the indexing below
  // reads past the vector.
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_TRUE(s.hasExpect);
  EXPECT_EQ(s.commands[0].word, "boot");
  EXPECT_EQ(s.commands[0].line, 2);
  EXPECT_EQ(s.commands[1].word, "set");
  EXPECT_EQ(s.commands[1].args, (Lines{"config", "asNumber=65000"}));
  EXPECT_EQ(s.commands[1].line, 4);
  EXPECT_EQ(s.commands[2].word, "expect");
  EXPECT_FALSE(s.commands[2].subset);
  // The block loses its comment and blank lines and its shared four-space indent; "asNumber" had
  // six, so two remain. A '#' inside quotes is text.
  EXPECT_EQ(s.commands[2].expected, (Lines{"show config", "  asNumber=65000", "write x a=\"# kept\""}));
  EXPECT_TRUE(s.commands[3].subset);
  EXPECT_TRUE(s.commands[3].expected.empty());
  EXPECT_EQ(s.commands[3].line, 12);
}

TEST(ParseScenario, TheDeliveryTraceAndObserverCommandsKeepTheirArguments) {
  const Scenario s = parseScenario(
      "quiet add config/neighborConfig[10.0.0.2] peerGroupAttr=config/neighborConfig[group:G1]\n"
      "notify config neighborConfig[10.0.0.2] to VyrRealConfig@default \"Odd name\"\n"
      "observers config\n"
      "trace 8\n",
      "t.scn");
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[0].word, "quiet");
  EXPECT_EQ(s.commands[0].args, (Lines{"add", "config/neighborConfig[10.0.0.2]",
                                       "peerGroupAttr=config/neighborConfig[group:G1]"}));
  EXPECT_EQ(s.commands[1].word, "notify");
  // A quoted argument stays one token and keeps its quotes; parsing does not unquote it.
  EXPECT_EQ(s.commands[1].args,
            (Lines{"config", "neighborConfig[10.0.0.2]", "to", "VyrRealConfig@default", "\"Odd name\""}));
  EXPECT_EQ(s.commands[2].word, "observers");
  EXPECT_EQ(s.commands[3].word, "trace");
  EXPECT_EQ(s.commands[3].args, Lines{"8"});
}

TEST(ParseScenario, AScenarioWithoutExpectBlocksSaysSo) {
  EXPECT_FALSE(parseScenario("boot\nwire all\n", "t.scn").hasExpect);
}

struct BadCase {
  const char* text;
  int line;
  const char* reason;
};

class ParseScenarioFaults : public testing::TestWithParam<BadCase> {};

TEST_P(ParseScenarioFaults, NameTheLineAndTheFault) {
  const BadCase& c = GetParam();
  try {
    parseScenario(c.text, "t.scn");
    FAIL() << "no error for " << c.text;
  } catch (const ScenarioError& e) {
    // The line is checked apart from the message, which carries no position of its own.
    EXPECT_EQ(e.line(), c.line);
    EXPECT_STREQ(e.what(), c.reason);
  }
}

// An unclosed expect block is reported at its opening line, 2, not at the end of the input, and
// "exec" inside it is not judged as a command. A misspelling near a command gets a suggestion,
// while "frobnicate", near none, gets the full list, so a new command changes that message.
INSTANTIATE_TEST_SUITE_P(
    Faults, ParseScenarioFaults,
    testing::Values(
        BadCase{"boot\n\nfrobnicate config\n", 3,
                "unknown command 'frobnicate': the commands are 'boot', 'wire', 'unwire', 'set', "
                "'add', 'del', 'time', 'show', 'respond', 'expect', 'quiet', 'notify', 'observers' "
                "or 'trace'"},
        BadCase{"ste config\n", 1, "unknown command 'ste': did you mean 'set'?"},
        BadCase{"Show daemon\n", 1, "unknown command 'Show': did you mean 'show'?"},
        BadCase{"wir all\n", 1, "unknown command 'wir': did you mean 'wire'?"},
        BadCase{"dell x\n", 1, "unknown command 'dell': did you mean 'del'?"},
        BadCase{"boot\nend\n", 2, "'end' without 'expect'"},
        BadCase{"boot\nexpect\nexec A []\n", 2, "expect block without 'end'"},
        BadCase{"expect all\nend\n", 1, "expect takes nothing or 'subset'"},
        BadCase{"boot\nset config description=\"open\n", 2, "unterminated string"}),
    [](const testing::TestParamInfo<BadCase>& info) { return CorvexTest::caseName(info.param.text); });

}  // namespace
}  // namespace CorvexHost
