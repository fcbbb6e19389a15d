// Comparing an expected transcript with the actual one.
#pragma once

#include <string>
#include <vector>

namespace CorvexHost {

// A unified diff from `expected` to `actual` (longest common subsequence,
// `context` lines around each change), headed "--- LABEL" / "+++ LABEL".
// Empty when the two are equal.
std::vector<std::string> unifiedDiff(const std::vector<std::string>& expected,
                                     const std::vector<std::string>& actual, const std::string& expectedLabel,
                                     const std::string& actualLabel, std::size_t context = 3);

// Whether every line of `wanted` appears in `lines`, in the same order.
bool inOrder(const std::vector<std::string>& wanted, const std::vector<std::string>& lines);

}  // namespace CorvexHost
