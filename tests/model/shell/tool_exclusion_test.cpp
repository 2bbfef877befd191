/*
 * Feeds tool requests and window states to the exclusion logic and compares the outcome. Two of
 * the tests go through RequestTool with a recorder in place of the windows, so the calls and their
 * order are compared as one list of strings; the third asks ToolExclusion::decide directly. The
 * recorder's state is input and output at once: showing a tool sets its exists flag, so a second
 * request on the same recorder meets the windows the first one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tool_exclusion.h"

namespace {

// Stand-in windows that record what the menu handler did to them.
class RecordingTools : public ToolWindows {
 public:
  ToolState state() override { return s; }
  void hide(ToolWindow w) override {
    // Indexed by the enumerator's value, so the strings must stand in ToolWindow's order, and a
    // new window needs its string here or the index runs past the end.
    static const char* names[] = {"hide emulator", "hide emulator graph", "hide optimizer", "hide tolerance"};
    log.push_back(names[static_cast<int>(w)]);
  }
  void warn(const std::string& text, const std::string& caption) override {
    log.push_back("warn " + text + " / " + caption);
  }
  void showOrCreateOptimizer() override {
    // Tested before the flag is set, so creation is logged once while "show optimizer" is logged
    // on every call.
    if (!s.optimizerWindowExists) log.push_back("create optimizer, redraw schematic");
    s.optimizerWindowExists = true;
    log.push_back("show optimizer");
  }
  void collectDrivers() override { log.push_back("collect drivers"); }
  void showOrCreateEmulator() override {
    // The text is chosen before the flag is set; the other way round, a first request would
    // already log "show with graph".
    log.push_back(s.emulatorWindowExists ? "show with graph" : "create emulator, show");
    s.emulatorWindowExists = true;
  }
  void showOrCreateTolerance() override {
    s.toleranceWindowExists = true;
    log.push_back("show tolerance");
  }

  ToolState s;
  std::vector<std::string> log;
};

}  // namespace

TEST(ToolExclusion, DecisionTable) {
  struct Row {
    ToolRequest request;
    ToolState state;
    std::vector<std::string> expected;
  };
  const ToolState none;
  ToolState emulatorRunning = none;
  emulatorRunning.emulatorWindowExists = emulatorRunning.emulatorRunning = true;
  ToolState emulatorIdleToleranceRun = none;
  emulatorIdleToleranceRun.emulatorWindowExists = true;
  emulatorIdleToleranceRun.toleranceWindowExists = emulatorIdleToleranceRun.toleranceRun = true;
  ToolState emulatorIdleToleranceIdle = none;
  emulatorIdleToleranceIdle.emulatorWindowExists = emulatorIdleToleranceIdle.toleranceWindowExists = true;
  ToolState optimizerRunning = none;
  optimizerRunning.optimizerWindowExists = optimizerRunning.optimizerRunning = true;
  ToolState optimizerIdleToleranceRun = none;
  optimizerIdleToleranceRun.optimizerWindowExists = true;
  optimizerIdleToleranceRun.toleranceWindowExists = optimizerIdleToleranceRun.toleranceRun = true;

  // Hides come before a refusal and are not undone by it: with an idle emulator and a tolerance
  // run, an optimizer request logs both emulator hides and then the warning. A running emulator is
  // refused with the warning alone, nothing hidden.
  const Row rows[] = {
      {ToolRequest::Optimizer, emulatorRunning,
       {"warn Crossover emulator must be stopped / Optimizer start"}},
      {ToolRequest::Optimizer, emulatorIdleToleranceRun,
       {"hide emulator", "hide emulator graph", "warn Tolerance analysis must be stopped / Optimizer start"}},
      {ToolRequest::Optimizer, emulatorIdleToleranceIdle,
       {"hide emulator", "hide emulator graph", "hide tolerance", "create optimizer, redraw schematic",
        "show optimizer"}},
      {ToolRequest::Emulator, optimizerRunning, {"warn Optimizer must be stopped / Emulator start"}},
      {ToolRequest::Emulator, optimizerIdleToleranceRun,
       {"hide optimizer", "warn Tolerance analysis must be stopped / Emulator start"}},
      {ToolRequest::Emulator, none, {"collect drivers", "create emulator, show"}},
      {ToolRequest::ToleranceAnalysis, emulatorRunning,
       {"warn Crossover emulator must be stopped / Tolerance analysis start"}},
      {ToolRequest::ToleranceAnalysis, optimizerRunning,
       {"warn Optimizer must be stopped / Tolerance analysis start"}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    // A fresh recorder for each row, as the log and the exists flags would otherwise carry over.
    RecordingTools tools;
    tools.s = rows[i].state;
    RequestTool(rows[i].request, tools);
    EXPECT_EQ(tools.log, rows[i].expected);
  }
}

TEST(ToolExclusion, SecondRequestsReuseTheWindows) {
  RecordingTools tools;
  EXPECT_TRUE(RequestTool(ToolRequest::Emulator, tools));
  EXPECT_TRUE(RequestTool(ToolRequest::Emulator, tools));
  EXPECT_EQ(tools.log, (std::vector<std::string>{"collect drivers", "create emulator, show", "collect drivers",
                                                 "show with graph"}));
  tools.log.clear();
  // Clears the emulator's flag left by the first half; with it set, the optimizer request would
  // log the emulator's hides first.
  tools.s = {};
  RequestTool(ToolRequest::Optimizer, tools);
  RequestTool(ToolRequest::Optimizer, tools);
  EXPECT_EQ(tools.log, (std::vector<std::string>{"create optimizer, redraw schematic", "show optimizer",
                                                 "show optimizer"}));
}

TEST(ToolExclusion, ARequestNeverHidesItsOwnWindow) {
  ToolState all;
  // All windows exist but no run is set, so each decision should list every window except the
  // requested tool's own.
  all.emulatorWindowExists = all.optimizerWindowExists = all.toleranceWindowExists = true;
  const ToolDecision optimizer = ToolExclusion::decide(ToolRequest::Optimizer, all);
  EXPECT_EQ(optimizer.hide, (std::vector<ToolWindow>{ToolWindow::Emulator, ToolWindow::EmulatorGraph,
                                                     ToolWindow::Tolerance}));
  const ToolDecision tolerance = ToolExclusion::decide(ToolRequest::ToleranceAnalysis, all);
  EXPECT_EQ(tolerance.hide, (std::vector<ToolWindow>{ToolWindow::Emulator, ToolWindow::EmulatorGraph,
                                                     ToolWindow::Optimizer}));
  // An open window is only hidden; it takes a run to refuse a request.
  EXPECT_FALSE(tolerance.refused);
}
