/*
 * Reads path text from left to right with one cursor, pos, which readName and readKey move past
 * what they take. The character then under the cursor decides whether a key, another step or the
 * end follows. The parsePath that takes pos stops at the first character it cannot use, while the
 * one-argument forms insist that this is the end of the text.
 */
#include "path.h"

#include <cctype>
#include <stdexcept>

#include "text.h"

namespace CorvexHost {

namespace {

// ASCII letters and digits, as isalnum() has them in the "C" locale that the
// host runs in, without a call per character.
bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string readName(const std::string& text, std::size_t& pos, const char* what) {
  const std::size_t start = pos;
  while (pos < text.size() && nameChar(text[pos])) ++pos;
  // What the scan took is all name characters: an identifier unless empty
  // or led by a digit.
  if (pos == start || (text[start] >= '0' && text[start] <= '9')) {
    throw std::invalid_argument(
        std::string("expected ") + what + " in path '" + shown(text) + "'" +
        (pos < text.size() ? " at '" + shown(std::string(1, text[pos])) + "'" : std::string()));
  }
  return text.substr(start, pos - start);
}

std::string readKey(const std::string& text, std::size_t& pos) {
  // pos is just past '['.
  std::string key;
  if (pos < text.size() && text[pos] == '"') {
    std::size_t end = pos + 1;
    // The character after a backslash is skipped, so an escaped quote does not end the key. A
    // backslash at the very end carries end past the size, which is why the check below uses >=.
    for (; end < text.size() && text[end] != '"'; ++end)
      if (text[end] == '\\') ++end;
    if (end >= text.size()) throw std::invalid_argument("unterminated string in path '" + shown(text) + "'");
    key = unquote(text.substr(pos, end + 1 - pos));
    pos = end + 1;
  } else {
    const std::size_t end = text.find(']', pos);
    if (end == std::string::npos) throw std::invalid_argument("missing ']' in path '" + shown(text) + "'");
    key = text.substr(pos, end - pos);
    // Left on the bracket, as a quoted key should leave it, so that the check and the step past it
    // serve both forms.
    pos = end;
  }
  if (pos >= text.size() || text[pos] != ']')
    throw std::invalid_argument("missing ']' in path '" + shown(text) + "'");
  ++pos;
  return key;
}

}  // namespace

std::string Path::text() const {
  std::string out = mount;
  for (const PathStep& s : steps) {
    out += '/';
    out += s.attr;
    // Tests whether a key is present, not whether it has text: "a[]" has an empty key and keeps
    // its brackets, "a" has none.
    if (s.key) out += '[' + keyText(*s.key) + ']';
  }
  return out;
}

Path parsePath(const std::string& text, std::size_t& pos) {
  Path path;
  path.mount = readName(text, pos, "a mount name");
  // For "config/routes[x]=1" the loop takes one step and stops on '='. A trailing '/' is refused,
  // because a name must follow it.
  while (pos < text.size() && text[pos] == '/') {
    ++pos;
    PathStep step;
    step.attr = readName(text, pos, "an attribute name");
    if (pos < text.size() && text[pos] == '[') {
      ++pos;
      step.key = readKey(text, pos);
    }
    path.steps.push_back(std::move(step));
  }
  return path;
}

PathStep parseStep(const std::string& text) {
  std::size_t pos = 0;
  PathStep step;
  step.attr = readName(text, pos, "an attribute name");
  if (pos < text.size() && text[pos] == '[') {
    ++pos;
    step.key = readKey(text, pos);
  }
  if (pos != text.size())
    throw std::invalid_argument("unexpected '" + shown(text.substr(pos)) + "' after '" +
                                shown(text.substr(0, pos)) + "'");
  return step;
}

Path parsePath(const std::string& text) {
  std::size_t pos = 0;
  Path path = parsePath(text, pos);
  if (pos != text.size())
    throw std::invalid_argument("unexpected '" + shown(text.substr(pos)) + "' in path '" + shown(text) + "'");
  return path;
}

}  // namespace CorvexHost
