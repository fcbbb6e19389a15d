/*
 * Checks that log handles enter a global catalogue when constructed and leave it when destroyed,
 * and that each handle returns the values it was given. A helper reads the catalogue by name
 * prefix, and the tests compare its result as handles come and go.
 */
#include "vyr/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The catalogue is shared by the whole process, so handles defined elsewhere are filtered out and
// the order of the rest is kept.
std::vector<std::string> catalogueNames() {
  std::vector<std::string> out;
  for (const Vyr::LogHandle* h : Vyr::logCatalogue())
    if (h->name().starts_with("TEST_")) out.push_back(h->name());
  return out;
}

TEST(LogTest, CatalogueKeepsConstructionOrderAndForgetsDestroyedHandles) {
  // Held by a unique_ptr so that the test can destroy it at a chosen point, after the two scoped
  // handles.
  auto first = std::make_unique<Vyr::LogHandle>("TEST_FIRST", Vyr::LogError, "peer %s down",
                                                "The peer went down.", "Check the peer.", 0.5, 10, 3);
  {
    Vyr::LogHandle second("TEST_SECOND", Vyr::LogInfo, "f", "e", Vyr::NoActionRequired, 0, 0, 0);
    Vyr::LogHandle third("TEST_THIRD", Vyr::LogDebug, "f", "e", Vyr::NoActionRequired, 0, 0, 0);
    EXPECT_EQ(catalogueNames(), (std::vector<std::string>{"TEST_FIRST", "TEST_SECOND", "TEST_THIRD"}));
  }
  EXPECT_EQ(catalogueNames(), (std::vector<std::string>{"TEST_FIRST"}));

  EXPECT_EQ(first->severity(), Vyr::LogError);
  EXPECT_EQ(first->format(), "peer %s down");
  EXPECT_EQ(first->explanation(), "The peer went down.");
  EXPECT_EQ(first->action(), "Check the peer.");
  EXPECT_EQ(first->firstNumber(), 0.5);
  EXPECT_EQ(first->secondNumber(), 10);
  EXPECT_EQ(first->byte(), 3);
  first.reset();
  EXPECT_TRUE(catalogueNames().empty());
}

TEST(LogTest, SeverityNumbersAndNoActionText) {
  // Pins the numeric values, so renumbering these severities fails here.
  EXPECT_EQ(Vyr::LogEmergency, 0);
  EXPECT_EQ(Vyr::LogError, 3);
  EXPECT_EQ(Vyr::LogDebug, 7);
  EXPECT_EQ(Vyr::NoActionRequired, "No action is required.");
}

}  // namespace
