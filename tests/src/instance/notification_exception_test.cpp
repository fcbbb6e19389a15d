// An exception that leaves a reactor's callback is traced at level 1, naming
// the reactor and the attribute; the framework then goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance_inputs_fixture.h"
#include "vyr/trace.h"

namespace CorvexTest {
namespace {

using NotificationException = InstanceInputsFixture;

TEST_F(NotificationException, AnInstanceReactorTracesItAtLevelOne) {
  instance = buildDefault();
  std::vector<Vyr::TraceRecord> records;
  Vyr::traceSinkIs([&](const Vyr::TraceRecord& r) { records.push_back(r); });
  Vyr::traceLevelIs("Rib::Bgp", 1);
  instance->vyrDefaultVrfConfig()->onNotificationException(Routing::Bgp::Config::attrHoldTime);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 1);
  EXPECT_NE(records[0].text.find("VyrDefaultVrfConfig@default"), std::string::npos) << records[0].text;
  EXPECT_NE(records[0].text.find("attribute " + std::to_string(Routing::Bgp::Config::attrHoldTime)),
            std::string::npos)
      << records[0].text;
}

}  // namespace
}  // namespace CorvexTest
