/*
 * Follows one named view through registration, lookup, replacement and removal in the shared set
 * of views, where registering a null function removes the name.
 */
#include "vyr/state_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(StateViewTest, NamedViewsAnswerPerKeyAndCanBeReplacedAndRemoved) {
  Vyr::stateViewIs("test.counter", [](const std::string& key) -> std::optional<Lines> {
    if (key != "one") return std::nullopt;
    return Lines{"count=1"};
  });
  const Vyr::StateView* view = Vyr::stateView("test.counter");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ((*view)("one"), Lines{"count=1"});
  EXPECT_EQ((*view)("two"), std::nullopt);
  EXPECT_EQ(Vyr::stateView("test.none"), nullptr);

  Vyr::stateViewIs("test.counter", [](const std::string&) -> std::optional<Lines> { return Lines{}; });
  // Looked up again after the replacement. An empty list is an answer, unlike the nullopt the
  // first view gave for "two".
  EXPECT_EQ((*Vyr::stateView("test.counter"))("two"), Lines{});
  const Lines names = Vyr::stateViewNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "test.counter"), names.end());

  Vyr::stateViewIs("test.counter", nullptr);
  EXPECT_EQ(Vyr::stateView("test.counter"), nullptr);
}

}  // namespace
