/*
 * Checks the text helpers under the scenario language: splitting a line into tokens, quoting and
 * unquoting values, escaping bytes for messages, suggesting near names and removing indentation.
 * Tokenizing leaves quotes and escapes in place, and unquote decodes them as a separate step.
 * Quoting and unquoting must stay inverse to each other, whereas shown is for display only.
 * Malformed input is expected to throw std::invalid_argument.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace CorvexHost {
namespace {

using Tokens = std::vector<std::string>;

TEST(Tokenize, SplitsAtBlanksAndKeepsQuotedAndBracedPartsWhole) {
  EXPECT_EQ(tokenize("  set config  asNumber=65000\t"), (Tokens{"set", "config", "asNumber=65000"}));
  EXPECT_EQ(tokenize(R"(set config description="two words" x=1)"),
            (Tokens{"set", "config", R"(description="two words")", "x=1"}));
  // A quote may open in mid-token, an escaped quote does not close it, and '#' starts no comment
  // within it.
  EXPECT_EQ(tokenize(R"(add d/c["a b"] t="say \"hi\" # not a comment")"),
            (Tokens{"add", R"(d/c["a b"])", R"(t="say \"hi\" # not a comment")"}));
  // Blanks inside braces do not split, and the quoted '}' does not close the group; only the last
  // one does.
  EXPECT_EQ(tokenize(R"(respond any first={u32:1=5 str:2="x }"} c=1)"),
            (Tokens{"respond", "any", R"(first={u32:1=5 str:2="x }"})", "c=1"}));
}

TEST(Tokenize, CommentsRunToTheEndOfTheLine) {
  EXPECT_EQ(tokenize("# exit: 2"), Tokens{});
  EXPECT_EQ(tokenize("time +5   # half the hold time"), (Tokens{"time", "+5"}));
  EXPECT_EQ(tokenize("   "), Tokens{});
}

TEST(Tokenize, RejectsUnbalancedText) {
  // Covers an unclosed quote, an unclosed brace and a closing brace that was never opened.
  for (const char* line : {R"(set config description="open)", "respond any first={u32:1=5", "respond any }"})
    EXPECT_THROW(tokenize(line), std::invalid_argument) << line;
}

TEST(Unquote, ReadsQuotedStringsAndBareWords) {
  EXPECT_EQ(unquote("65000"), "65000");
  EXPECT_EQ(unquote(R"("")"), "");
  EXPECT_EQ(unquote(R"("a \"b\" \\ c")"), R"(a "b" \ c)");
  EXPECT_EQ(unquote(R"("tab\x09end")"), "tab\tend");
}

TEST(Unquote, RejectsMalformedStrings) {
  // Quotes must enclose the whole text or be absent, and \x needs two hex digits, so "\x4" fails
  // where "\x09" is a tab.
  for (const char* raw : {R"(ab"c")", R"("abc"d)", R"("bad \q")", R"("open)", R"("\x4")"})
    EXPECT_THROW(unquote(raw), std::invalid_argument) << raw;
}

TEST(Quote, WritesWhatUnquoteReadsBack) {
  // The explicit length 5 keeps the embedded NUL and the 'x' after it; without it the string would
  // end at "nul".
  const std::vector<std::string> texts = {
      "65000",      "",        "two words", R"(q"uote)", "back\\slash", std::string("nul\0x", 5),
      "10.0.0.0/8", "group:G1"};
  for (const std::string& text : texts) {
    EXPECT_EQ(unquote(quoteIfNeeded(text)), text) << text;
  }
  EXPECT_EQ(quoteIfNeeded("65000"), "65000");
  EXPECT_EQ(quoteIfNeeded("two words"), R"("two words")");
  EXPECT_EQ(keyText("10.0.0.0/8"), "10.0.0.0/8");
  // A ']' forces quotes around a key, while the slash and dots of a prefix do not.
  EXPECT_EQ(keyText("a]b"), R"("a]b")");
  EXPECT_EQ(keyText(""), R"("")");
}

TEST(Shown, EscapesNulAndControlBytesAndKeepsTheRestWhole) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL in the input. As backslashes are not escaped, a real NUL and a
  // typed \x00 look alike in the output, so it cannot be decoded reliably.
  EXPECT_EQ(shown("a\0b"s), "a\\x00b");
  EXPECT_EQ(shown("\x1b[2J\x7f\t\n"), "\\x1b[2J\\x7f\\x09\\x0a");
  // Printable text, a backslash and bytes above 0x7f stay as they are.
  EXPECT_EQ(shown("10.0.0.300 \\x00 \xc3\xa9"), "10.0.0.300 \\x00 \xc3\xa9");
}

TEST(Unquote, AnErrorShowsTheTextWithItsControlBytesEscaped) {
  try {
    unquote("\"a\x01\\q\"");
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "unknown escape '\\q' in \"a\\x01\\q\"");
  }
}

TEST(Nearest, TheCandidatesFewestEditsAwayCaseAside) {
  const std::vector<std::string> names = {"asNumber", "asNumberPresent", "holdTime", "AsNum"};
  // Only the nearest names are returned: "AsNum" is two edits away and loses to "asNumber" at one.
  EXPECT_EQ(nearest("asNumbr", names), (std::vector<std::string>{"asNumber"}));
  EXPECT_EQ(nearest("asnumber", names), (std::vector<std::string>{"asNumber"}));
  EXPECT_EQ(nearest("asNmuber", names), (std::vector<std::string>{"asNumber"}));  // a swap is one edit
  EXPECT_EQ(nearest("hold", names), (std::vector<std::string>{}));                // four edits: too far
  // Equally near ones all come, in the candidates' order.
  EXPECT_EQ(nearest("ad", {"del", "and", "add"}), (std::vector<std::string>{"and", "add"}));
  EXPECT_EQ(didYouMean({"and", "add"}), ": did you mean 'and' or 'add'?");
  // With no candidates the suffix is empty, so it can be appended to a message unconditionally.
  EXPECT_EQ(didYouMean({}), "");
  EXPECT_EQ(oneOf({"a", "b", "c"}), "'a', 'b' or 'c'");
}

TEST(Dedent, RemovesOnlyTheSharedIndentation) {
  // The empty line does not count towards the shared indent, which would otherwise be 0 instead of
  // 4. Trailing blanks go too.
  EXPECT_EQ(dedent({"    show config", "      asNumber=1", "", "    write x y=1  "}),
            (Tokens{"show config", "  asNumber=1", "", "write x y=1"}));
  EXPECT_EQ(dedent({"exec A []"}), (Tokens{"exec A []"}));
}

}  // namespace
}  // namespace CorvexHost
