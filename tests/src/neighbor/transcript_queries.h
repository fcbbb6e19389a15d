// Questions a neighbor test asks of the transcript's lines ("exec NAME PATH
// VALUES", "commit", ...) and of trace texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace CorvexTest {

using Strings = std::vector<std::string>;

// The message of a prefixed trace ("Corvex:LINE:FUNCTION OBJECT MESSAGE"), or
// the whole text of a text-only one.
inline std::string messageOf(const std::string& text) {
  if (text.rfind("Corvex:", 0) != 0) return text;
  const std::size_t first = text.find(' ');
  const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  return second == std::string::npos ? std::string() : text.substr(second + 1);
}

struct TranscriptQueries {
  // The exec lines of `lines` whose operation is `name`, in order.
  static Strings execsOf(const Strings& lines, const std::string& name) {
    Strings out;
    const std::string head = "exec " + name + " [";
    for (const std::string& line : lines)
      if (line.rfind(head, 0) == 0) out.push_back(line);
    return out;
  }
  // The operation names of the exec lines, in order.
  static Strings execNames(const Strings& lines) {
    Strings out;
    for (const std::string& line : lines)
      if (line.rfind("exec ", 0) == 0) out.push_back(line.substr(5, line.find(" [") - 5));
    return out;
  }
  // Whether every exec line of `name` is followed directly by a commit.
  static bool eachCommitted(const Strings& lines, const std::string& name) {
    const std::string head = "exec " + name + " [";
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(head, 0) == 0 && (i + 1 == lines.size() || lines[i + 1] != "commit")) return false;
    return true;
  }
  // `expected` occurs in `actual` in this order (other entries between).
  static ::testing::AssertionResult inOrder(const Strings& actual, const Strings& expected) {
    std::size_t next = 0;
    for (const std::string& a : actual)
      if (next < expected.size() && a == expected[next]) ++next;
    if (next == expected.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& a : actual) all += "\n  " + a;
    return ::testing::AssertionFailure() << "missing in order: " << expected[next] << "\nin:" << all;
  }
  static bool has(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

}  // namespace CorvexTest
