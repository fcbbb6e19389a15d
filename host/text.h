// Lexical pieces of the scenario language.
//
// A line splits into tokens at blanks. Inside a token a double-quoted part
// ("...", with \" \\ and \xNN escapes) and a braced part ({...}, which may
// itself hold quoted parts) keep their blanks; both are kept in the token as
// written, quotes and braces included. A token that starts with '#' begins a
// comment that runs to the end of the line. Errors are thrown as
// std::invalid_argument with the reason, which the caller prefixes with the
// file and line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CorvexHost {

std::vector<std::string> tokenize(const std::string& line);
// The same into `tokens`, which ends up holding just the line's tokens.
void tokenize(const std::string& line, std::vector<std::string>& tokens);
// The same as views into `line`, for a reader that copies only what it keeps.
void tokenize(std::string_view line, std::vector<std::string_view>& tokens);

// A value as a setter takes it: the text of a double-quoted string, or a bare
// word as it stands.
std::string unquote(const std::string& raw);

// The other way round: a bare word when the text is one (printable, no
// blanks, quotes or backslashes), else a double-quoted string.
std::string quoteIfNeeded(const std::string& text);
// A collection key inside [...]: bare unless it holds blanks, brackets,
// quotes or backslashes, or is empty.
std::string keyText(const std::string& key);

// Outside text as an error message shows it: whole, with NUL and the other
// control bytes (below 0x20, and 0x7f) written \xNN, so that a message is
// never cut short and never drives the terminal.
std::string shown(const std::string& text);

std::string trim(const std::string& s);
// The same as a view into `s`.
std::string_view trimmed(std::string_view s);
// Removes the indentation that every non-blank line shares.
std::vector<std::string> dedent(const std::vector<std::string>& lines);

bool isIdentifier(const std::string& s);

// The candidates nearest to a mistyped word (letters left out, added,
// changed or swapped, case aside), in the candidates' order; none when every
// candidate is far off.
std::vector<std::string> nearest(const std::string& word, const std::vector<std::string>& candidates);
// ": did you mean 'a'?", ": did you mean 'a' or 'b'?", ...; empty for none.
std::string didYouMean(const std::vector<std::string>& names);
// "'a', 'b' or 'c'".
std::string oneOf(const std::vector<std::string>& names);

}  // namespace CorvexHost
