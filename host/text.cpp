/*
 * Splits scenario lines into tokens, converts between raw and quoted text, and builds the hints
 * for misspelt words. tokenize() leaves quotes and escapes in its tokens; unquote() removes them
 * later, and quoted() writes the same escapes that unquote() reads. Malformed text is reported as
 * std::invalid_argument without a line number, which the caller has to add. nearest() picks the
 * candidates for a hint, and didYouMean() words them through oneOf().
 */
#include "text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "vyr/exception.h"

namespace CorvexHost {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A byte that ends a token's plain run: a blank, a quote or a brace.
bool special(char c) {
  static const auto table = [] {
    std::array<bool, 256> t{};
    for (const unsigned char b : {' ', '\t', '\r', '\n', '"', '{', '}'}) t[b] = true;
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Index just past the closing quote of the string opening at `open`.
std::size_t skipQuoted(std::string_view s, std::size_t open) {
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    // A backslash takes the next byte with it, so the middle quote of "a\"b" does not close the
    // string. A backslash as the last byte moves i past the end, and the string counts as
    // unterminated.
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  throw std::invalid_argument("unterminated string");
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned, a byte such as 0xe9 is above 0x7e and prints as \xe9; a negative char would
  // sign-extend and overflow the four characters that buf has room for.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> tokens;
  tokenize(line, tokens);
  return tokens;
}

void tokenize(const std::string& line, std::vector<std::string>& tokens) {
  std::vector<std::string_view> views;
  // The views point into `line`, so they are copied into strings before this returns.
  tokenize(std::string_view(line), views);
  tokens.assign(views.begin(), views.end());
}

void tokenize(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    // A '#' starts a comment only where a token would begin; a#b is one token.
    if (i == line.size() || line[i] == '#') break;
    const std::size_t start = i;
    int braces = 0;
    // The plain run of a token in one scan: most tokens hold no quote or brace.
    while (i < line.size() && !special(line[i])) ++i;
    // Within braces a blank does not end the token, so a={b c} stays whole. Quoted strings are
    // jumped over, so blanks and braces inside them do not count.
    while (i < line.size() && (braces > 0 || !isBlank(line[i]))) {
      if (line[i] == '"') {
        i = skipQuoted(line, i);
        continue;
      }
      if (line[i] == '{') ++braces;
      if (line[i] == '}' && --braces < 0) throw std::invalid_argument("unbalanced '}'");
      ++i;
    }
    if (braces > 0) throw std::invalid_argument("unbalanced '{'");
    tokens.push_back(line.substr(start, i - start));
  }
}

std::string unquote(const std::string& raw) {
  if (raw.empty() || raw[0] != '"') {
    if (raw.find('"') != std::string::npos)
      throw std::invalid_argument("stray quote in '" + shown(raw) + "'");
    return raw;
  }
  // The closing quote must be the last byte. The loop below relies on this: it stops before that
  // quote, and the byte after a backslash is always there to read.
  if (skipQuoted(raw, 0) != raw.size())
    throw std::invalid_argument("text after the closing quote in " + shown(raw));
  std::string out;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    const char e = raw[++i];
    if (e == '"' || e == '\\') {
      // Both digits must lie before the closing quote. In "\x41" the x is at index 2 of 6 bytes, 4
      // < 5 holds, and 4 * 16 + 1 gives 65, the letter A.
      out += e;
    } else if (e == 'x' && i + 2 < raw.size() - 1 && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
      i += 2;
    } else {
      throw std::invalid_argument("unknown escape '\\" + shown(std::string(1, e)) + "' in " + shown(raw));
    }
  }
  return out;
}

std::string quoteIfNeeded(const std::string& text) {
  // Empty text is quoted too, as "", since bare it would leave nothing to see.
  const bool bare = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  return bare ? text : quoted(text);
}

std::string keyText(const std::string& key) {
  // Brackets force quotes here as well, because a key is written between [ and ].
  const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '[' && c != ']';
  });
  return bare ? key : quoted(key);
}

std::string shown(const std::string& text) { return Vyr::shownText(text); }

std::string_view trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string trim(const std::string& s) { return std::string(trimmed(s)); }

std::vector<std::string> dedent(const std::vector<std::string>& lines) {
  // npos means no line with text was seen yet. If that remains so, no line is longer than it and
  // each comes out empty. A tab counts as one character, like a space.
  std::size_t indent = std::string::npos;
  for (const std::string& l : lines) {
    const std::size_t first = l.find_first_not_of(" \t");
    if (first != std::string::npos) indent = std::min(indent, first);
  }
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    std::string t = l.size() > indent ? l.substr(indent) : std::string();
    while (!t.empty() && isBlank(t.back())) t.pop_back();
    out.push_back(t);
  }
  return out;
}

bool isIdentifier(const std::string& s) {
  // ASCII, as isalpha() and isalnum() have it in the "C" locale the host runs
  // in, without a call per character.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (s.empty() || !letter(s[0])) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

namespace {

// Edits between two words, a swap of neighbours counting as one.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the number of edits between the first i letters of a and the first j of b; row 0
  // and column 0 are pure insertions and deletions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours in swapped order cost one edit on top of what came before them: "sohw" is 1
      // away from "show", where two replacements would make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string lower(std::string s) {
  // tolower() is undefined for negative values other than EOF, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Keeps the candidates that tie for the smallest distance, in their given order, ignoring case.
// Among the command words "det" may be one edit off: "set" and "del" both are, so both come back.
// Nothing within the limit gives an empty list.
std::vector<std::string> nearest(const std::string& word, const std::vector<std::string>& candidates) {
  // Short words allow one edit, longer ones a few more.
  const std::size_t allowed = word.size() <= 4 ? 1 : word.size() <= 8 ? 2 : 3;
  const std::string w = lower(word);
  std::size_t best = allowed + 1;
  std::vector<std::string> out;
  for (const std::string& c : candidates) {
    const std::size_t d = editDistance(w, lower(c));
    if (d > allowed || d > best) continue;
    // A closer candidate drops the farther ones gathered before it.
    if (d < best) out.clear();
    best = d;
    out.push_back(c);
  }
  return out;
}

std::string oneOf(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined with "or", the ones before it with commas: 'a', 'b' or 'c'.
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += "'" + shown(names[i]) + "'";
  }
  return out;
}

std::string didYouMean(const std::vector<std::string>& names) {
  return names.empty() ? std::string() : ": did you mean " + oneOf(names) + "?";
}

}  // namespace CorvexHost
