// The maintenance state machine on its own: the trace file of the process,
// the stage helpers it keeps or replaces, and completion flags.
#include "maintenance/maintenance_sm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brisklog/brisklog.h"
#include "maintenance/maint_log.h"
#include "maintenance/maint_stage_helper_sm.h"
#include "rib/daemon.h"
#include "vyr/trace.h"

namespace {

using Corvex::MaintenanceSm;

// Runs the state machine against real enter-stage inputs and collects what it traces. Daemon
// state, log records and the trace sink belong to the process, not to a test, so SetUp starts them
// afresh each time.
class MaintenanceSmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rib::daemonReset();
    Brisklog::recordsClear();
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) { traces.push_back(r.message()); });
    Vyr::traceLevelIs("Rib::Bgp", 8);
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's address, so it has to go before the fixture does; a
    // later trace would otherwise write into a destroyed vector.
    Vyr::traceSinkIs(nullptr);
    Vyr::traceLevelIs("*", -1);
  }

  // Only the enter stage gets inputs; the other arguments are null. Repeated calls in one test
  // give new machines that share the same three enter objects.
  Vyr::Ptr<MaintenanceSm> build() {
    return MaintenanceSm::MaintenanceSmIs(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, enterStatus, nullptr, enterProgress,
                                          nullptr, enterAgentConfig, nullptr);
  }
  // Matches whole messages, not parts of them, so the text must be exact down to the final full
  // stop.
  long count(const std::string& text) const { return std::count(traces.begin(), traces.end(), text); }

  Vyr::Ptr<Stage::Status> enterStatus = Vyr::make<Stage::Status>("maintEnterStatus");
  Vyr::Ptr<Stage::ProgressDir> enterProgress = Vyr::make<Stage::ProgressDir>("maintEnterProgressDir");
  Vyr::Ptr<Stage::AgentConfig> enterAgentConfig = Vyr::make<Stage::AgentConfig>("maintEnterAgentConfig");
  std::vector<std::string> traces;
};

TEST_F(MaintenanceSmTest, TheTraceFileIsOpenedOncePerProcess) {
  const Vyr::Ptr<MaintenanceSm> first = build();
  const Brisklog::File* file = Corvex::maintLogFile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->name(), "CorvexMaintenance.bl");
  EXPECT_EQ(file->sizes(), (Brisklog::LevelSizes{192, 0, 128, 0, 512, 256, 0, 0, 0, 0}));
  EXPECT_TRUE(first->initializeCorvexMaintenanceBl());
  // A later machine asks again (the trace says so) but keeps the handle.
  EXPECT_FALSE(Corvex::maintLogOpen());
  const Vyr::Ptr<MaintenanceSm> second = build();
  EXPECT_EQ(Corvex::maintLogFile(), file);
  // One message for each of the two builds; the direct calls between them add none.
  EXPECT_EQ(count("Initializing CorvexMaintenance.bl file"), 2);
}

TEST_F(MaintenanceSmTest, AMessageIsDefinedOnceAndWrittenWithItsArguments) {
  const Vyr::Ptr<MaintenanceSm> sm = build();
  sm->processStage("U1#1", Corvex::Maint::enter);
  // Taken after the first call has defined its messages, so the second call, with another unit,
  // must leave the number unchanged.
  const std::size_t defined = Brisklog::messageDefinitions();
  sm->processStage("U2#1", Corvex::Maint::enter);
  EXPECT_EQ(Brisklog::messageDefinitions(), defined);
  std::vector<std::string> texts;
  for (const Brisklog::Record& r : Brisklog::records())
    if (r.file == "CorvexMaintenance.bl") texts.push_back(std::to_string(r.level) + " " + r.text());
  // Of the key U2#1 only the part before the # is logged as the unit. The status holds no units,
  // hence the second message.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "4 processStage unit=U2, op=1"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2 Unit U2 not in status"), texts.end());
}

TEST_F(MaintenanceSmTest, AStageHelperIsKeptForTheSameInputsAndReplacedForOthers) {
  const Vyr::Ptr<MaintenanceSm> sm = build();
  const Vyr::Ptr<Corvex::MaintStageHelperSm> helper = sm->maintEnterStageHelper();
  ASSERT_TRUE(helper);
  // The same inputs as in build(), so the setter hands back the existing helper. Below, a
  // different agent config alone is enough to replace it.
  EXPECT_EQ(sm->maintEnterStageHelperIs("maintEnter", enterProgress, enterStatus, enterAgentConfig, sm.ptr()),
            helper);
  const auto otherConfig = Vyr::make<Stage::AgentConfig>("other");
  const Vyr::Ptr<Corvex::MaintStageHelperSm> replaced =
      sm->maintEnterStageHelperIs("maintEnter", enterProgress, enterStatus, otherConfig, sm.ptr());
  EXPECT_NE(replaced, helper);
  EXPECT_EQ(sm->maintEnterStageHelper(), replaced);
  EXPECT_EQ(replaced->agentConfig(), otherConfig);
}

TEST_F(MaintenanceSmTest, CompletionFlagsAreSetOnlyWithAnEventRecordAndOutliveTheHelper) {
  Vyr::Ptr<MaintenanceSm> sm = build();
  // The start-up sweep found no event record either.
  EXPECT_EQ(count("skipping, event doesn't exist."), 1);
  sm->maintEnterStageHelper()->doStageCompleteForInstance("bgp", "U1#1");
  EXPECT_EQ(count("skipping, event doesn't exist."), 2);

  const Vyr::Ptr<Stage::EventConfig> event = enterAgentConfig->eventConfigIs("bgp");
  sm->maintEnterStageHelper()->doStageCompleteForInstance("bgp", "U1#1");
  // Repeating a completion is harmless: the flag is keyed by instance, so completeSize stays 1.
  sm->maintEnterStageHelper()->doStageCompleteForInstance("bgp", "U1#1");
  EXPECT_TRUE(event->complete("U1#1"));
  EXPECT_EQ(event->completeSize(), 1u);

  // The flag lives in the event record, which the fixture's agent config and the local pointer
  // keep alive without the machine.
  sm = nullptr;
  EXPECT_TRUE(event->complete("U1#1"));
}

}  // namespace
