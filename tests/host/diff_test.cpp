/*
 * Checks two text helpers: unifiedDiff, which turns two line lists into unified-diff lines under
 * two labels, and inOrder, which looks for wanted lines in sequence with others allowed between.
 * Most results are compared whole, so headers, ranges and context are pinned.
 */
#include "diff.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace CorvexHost {
namespace {

using Lines = std::vector<std::string>;

TEST(UnifiedDiff, EqualTextsGiveNoDiff) {
  EXPECT_TRUE(unifiedDiff({"a", "b"}, {"a", "b"}, "x", "y").empty());
}

TEST(UnifiedDiff, ShowsAChangeWithItsContext) {
  const Lines expected = {"1", "2", "3", "4", "5", "6", "7", "8"};
  const Lines actual = {"1", "2", "3", "4", "five", "6", "7", "8"};
  EXPECT_EQ(unifiedDiff(expected, actual, "expected (a.scn:3)", "actual"),
            (Lines{"--- expected (a.scn:3)", "+++ actual", "@@ -2,7 +2,7 @@", " 2", " 3", " 4", "-5", "+five",
                   " 6", " 7", " 8"}));
}

TEST(UnifiedDiff, SplitsHunksOnlyWhenChangesAreFarApart) {
  Lines expected, near, far;
  for (int i = 1; i <= 20; ++i) expected.push_back(std::to_string(i));
  near = far = expected;
  // Three context lines after one change and three before the next just cover a gap of six.
  near[2] = "x";  // lines 3 and 10: six unchanged lines between, one hunk
  near[9] = "y";
  far[2] = "x";  // lines 3 and 11: seven between, two hunks
  far[10] = "y";
  auto hunks = [](const Lines& diff) {
    return std::count_if(diff.begin(), diff.end(),
                         [](const std::string& l) { return l.rfind("@@", 0) == 0; });
  };
  EXPECT_EQ(hunks(unifiedDiff(expected, near, "e", "a")), 1);
  EXPECT_EQ(hunks(unifiedDiff(expected, far, "e", "a")), 2);
}

TEST(UnifiedDiff, NumbersEmptySidesByTheLineBefore) {
  // An empty side has the range 0,0; a count of one is left out, so +1 stands alone.
  EXPECT_EQ(unifiedDiff({}, {"new"}, "e", "a"), (Lines{"--- e", "+++ a", "@@ -0,0 +1 @@", "+new"}));
  EXPECT_EQ(unifiedDiff({"a", "gone"}, {"a"}, "e", "a"),
            (Lines{"--- e", "+++ a", "@@ -1,2 +1 @@", " a", "-gone"}));
}

TEST(UnifiedDiff, KeepsTheLongestCommonPartInPlace) {
  // Only the moved line shows as removed and added.
  EXPECT_EQ(unifiedDiff({"a", "b", "c", "d"}, {"b", "c", "d", "a"}, "e", "a"),
            (Lines{"--- e", "+++ a", "@@ -1,4 +1,4 @@", "-a", " b", " c", " d", "+a"}));
}

TEST(InOrder, WantsEveryLineInTheGivenOrder) {
  const Lines lines = {"exec A []", "commit", "exec B []", "commit"};
  EXPECT_TRUE(inOrder({}, lines));
  EXPECT_TRUE(inOrder({"exec A []", "exec B []"}, lines));
  // Each wanted line uses up one line: two commits are found, a third is not.
  EXPECT_TRUE(inOrder({"commit", "commit"}, lines));
  EXPECT_FALSE(inOrder({"exec B []", "exec A []"}, lines));
  EXPECT_FALSE(inOrder({"commit", "commit", "commit"}, lines));
  EXPECT_FALSE(inOrder({"exec C []"}, lines));
}

}  // namespace
}  // namespace CorvexHost
