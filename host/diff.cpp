#include "diff.h"

#include <algorithm>
#include <cstdint>

namespace CorvexHost {

namespace {

struct Op {
  char kind;      // ' ', '-', '+'
  std::size_t a;  // index in expected (' ' and '-')
  std::size_t b;  // index in actual (' ' and '+')
};

// Past this many table cells the middle is shown as all removed, then all added.
constexpr std::size_t maxCells = 64u << 20;

std::vector<Op> editScript(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t pre = 0;
  while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) ++pre;
  std::size_t suf = 0;
  while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
    ++suf;
  const std::size_t n = a.size() - pre - suf, m = b.size() - pre - suf;

  std::vector<Op> ops;
  for (std::size_t i = 0; i < pre; ++i) ops.push_back({' ', i, i});
  if ((n + 1) * (m + 1) <= maxCells) {
    // lcs[i][j]: length of the longest common subsequence of the tails from i and j.
    std::vector<std::uint32_t> lcs((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lcs[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        at(i, j) = a[pre + i] == b[pre + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[pre + i] == b[pre + j]) {
        ops.push_back({' ', pre + i++, pre + j++});
      } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
        ops.push_back({'-', pre + i++, pre + j});
      } else {
        ops.push_back({'+', pre + i, pre + j++});
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) ops.push_back({'-', pre + i, pre});
    for (std::size_t j = 0; j < m; ++j) ops.push_back({'+', pre + n, pre + j});
  }
  for (std::size_t k = 0; k < suf; ++k) ops.push_back({' ', pre + n + k, pre + m + k});
  return ops;
}

std::string range(std::size_t start, std::size_t len) {
  // 1-based; an empty range names the line before it.
  const std::size_t first = len == 0 ? start : start + 1;
  return len == 1 ? std::to_string(first) : std::to_string(first) + "," + std::to_string(len);
}

}  // namespace

std::vector<std::string> unifiedDiff(const std::vector<std::string>& expected,
                                     const std::vector<std::string>& actual, const std::string& expectedLabel,
                                     const std::string& actualLabel, std::size_t context) {
  std::vector<std::string> out;
  if (expected == actual) return out;
  const std::vector<Op> ops = editScript(expected, actual);
  out.push_back("--- " + expectedLabel);
  out.push_back("+++ " + actualLabel);

  std::size_t k = 0;
  while (k < ops.size()) {
    while (k < ops.size() && ops[k].kind == ' ') ++k;
    if (k == ops.size()) break;
    // A hunk: from `context` lines before this change to `context` lines after
    // the last change that is no more than 2 * context unchanged lines away.
    const std::size_t begin = k > context ? k - context : 0;
    std::size_t last = k;
    for (std::size_t j = k + 1; j < ops.size(); ++j) {
      if (ops[j].kind == ' ') continue;
      if (j - last - 1 > 2 * context) break;
      last = j;
    }
    const std::size_t end = std::min(ops.size(), last + context + 1);
    std::size_t aLen = 0, bLen = 0;
    for (std::size_t j = begin; j < end; ++j) {
      if (ops[j].kind != '+') ++aLen;
      if (ops[j].kind != '-') ++bLen;
    }
    out.push_back("@@ -" + range(ops[begin].a, aLen) + " +" + range(ops[begin].b, bLen) + " @@");
    for (std::size_t j = begin; j < end; ++j) {
      const Op& op = ops[j];
      out.push_back(std::string(1, op.kind) + (op.kind == '+' ? actual[op.b] : expected[op.a]));
    }
    k = end;
  }
  return out;
}

bool inOrder(const std::vector<std::string>& wanted, const std::vector<std::string>& lines) {
  std::size_t w = 0;
  for (const std::string& line : lines)
    if (w < wanted.size() && line == wanted[w]) ++w;
  return w == wanted.size();
}

}  // namespace CorvexHost
