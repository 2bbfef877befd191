/*
 * Drives UpdateDispatcher with hooks that record each step instead of computing it, so a test can
 * compare the steps a code triggers with those expected. A call to handle asks the hooks for the
 * design, puts that design's point count into the global frequency grid, runs the steps its code
 * selects and ends with the label. The later tests cover codes that arrive during an update, an
 * exception thrown by a step, and the DesignUpdateHooks steps on a real design. The grid is
 * global, so it carries over from one handle call to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/update_codes.h"
#include "recording_context.h"
#include "shell/update_dispatcher.h"

namespace {

// Counts and traces every step; the windows' presence is set per test.
class TraceHooks : public UpdateHooks {
 public:
  explicit TraceHooks(TGenFilter* design) : design_(design) {}
  TGenFilter* currentDesign() override {
    // Records the grid as it stands when the dispatcher asks for the design, which is before the
    // switch to the design's own count. It bypasses add, so it shows in trace but not in counts.
    trace.push_back("pointCount=" + std::to_string(GetFreqPointCount()));
    return design_;
  }
  void computeComponents() override { add("precompute"); }
  void solveNetwork() override { add("solve"); }
  void computeTotals() override {
    add("totals");
    // Runs after "totals" is traced, so whatever the callback sets off appears behind it.
    if (onTotals) onTotals();
  }
  void refreshGraphs() override { add("graphs"); }
  void refreshOptimizer() override { add("opt"); }
  void updateEmulation() override { add("emu"); }
  void refreshSnapshots() override { add("snap"); }
  void redrawTolerance() override { add("tol"); }
  void redrawSchematic() override { add("schematic"); }
  void updateModifiedLabel() override { add("label"); }
  bool optimizerWindowExists() override { return windows; }
  bool emulatorWindowVisible() override { return windows; }
  bool snapshotWindowExists() override { return windows; }
  bool toleranceWindowExists() override { return windows; }

  // A step that has not run reads as 0.
  int count(const std::string& step) const { return counts.count(step) ? counts.at(step) : 0; }

  bool windows = true;
  std::vector<std::string> trace;
  std::map<std::string, int> counts;
  std::function<void()> onTotals;

 private:
  void add(const std::string& step) {
    trace.push_back(step);
    ++counts[step];
  }
  TGenFilter* design_;
};

// Expected number of runs per step, shared by all codes of the row. Optimizer and emulator follow
// graphs, and snapTol stands for both snapshots and tolerance. A negative precompute marks a row
// checked by comparison instead.
struct CodeRow {
  std::vector<int> codes;
  int precompute, solve, totals, graphs, snapTol, schematic;
};

}  // namespace

TEST(UpdateDispatcher, EachCodeRunsItsSteps) {
  // The bits do not simply add up: 2 refreshes snapshots and tolerance, yet 19 (16 + 2 + 1) does
  // not and runs the same steps as 17.
  const CodeRow rows[] = {
      {{1}, 0, 0, 0, 0, 0, 1},      {{2}, 0, 0, 0, 1, 1, 0},      {{3}, 0, 0, 0, 1, 1, 1},
      {{17, 19}, 0, 0, 1, 1, 0, 1}, {{18}, 0, 0, 1, 1, 0, 0},     {{24, 26}, 0, 1, 1, 1, 0, 0},
      {{25, 27}, 0, 1, 1, 1, 0, 1}, {{30}, 1, 1, 1, 1, 0, 0},     {{31}, 1, 1, 1, 1, 0, 1},
      // Bits above the five are ignored.
      {{0x200 | 27, 0x100 | 2}, -1, -1, -1, -1, -1, -1},
  };
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  for (const CodeRow& row : rows) {
    for (int code : row.codes) {
      SCOPED_TRACE(code);
      for (bool windows : {true, false}) {
        TraceHooks hooks(&design);
        hooks.windows = windows;
        UpdateDispatcher(hooks).handle(code);
        // For example 0x200 | 27 is 539, and masking with 0x1F gives 27, so both traces must
        // match. The point counts match too, because earlier rows have already set this design's
        // grid.
        if (row.precompute < 0) {
          TraceHooks plain(&design);
          plain.windows = windows;
          UpdateDispatcher(plain).handle(code & 0x1F);
          EXPECT_EQ(hooks.trace, plain.trace);
          continue;
        }
        EXPECT_EQ(hooks.count("precompute"), row.precompute);
        EXPECT_EQ(hooks.count("solve"), row.solve);
        EXPECT_EQ(hooks.count("totals"), row.totals);
        EXPECT_EQ(hooks.count("graphs"), row.graphs);
        EXPECT_EQ(hooks.count("opt"), windows ? row.graphs : 0);
        EXPECT_EQ(hooks.count("emu"), windows ? row.graphs : 0);
        EXPECT_EQ(hooks.count("snap"), windows ? row.snapTol : 0);
        EXPECT_EQ(hooks.count("tol"), windows ? row.snapTol : 0);
        EXPECT_EQ(hooks.count("schematic"), row.schematic);
        EXPECT_EQ(hooks.count("label"), 1);
      }
    }
  }
}

TEST(UpdateDispatcher, StepsRunInOrderOnTheDesignsGrid) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  // Differs from the global 1000 set next, so the switch of grid is visible.
  design.settings->activeRange->nPoint = 200;
  SetFreqPointCount(1000);

  TraceHooks all(&design);
  UpdateDispatcher(all).handle(UPD_ALL);
  // The windows exist here, yet a full update leaves out "snap" and "tol"; the redraw below
  // includes them.
  EXPECT_EQ(all.trace, (std::vector<std::string>{"pointCount=1000", "precompute", "solve", "totals", "graphs",
                                                 "opt", "emu", "schematic", "label"}));
  EXPECT_EQ(GetFreqPointCount(), 200);

  TraceHooks redraw(&design);
  UpdateDispatcher(redraw).handle(UPD_REDRAW);
  EXPECT_EQ(redraw.trace, (std::vector<std::string>{"pointCount=200", "graphs", "opt", "emu", "snap", "tol",
                                                    "schematic", "label"}));

  // Code 0 and the dialog-values bit touch only the grid and the label.
  for (int code : {0, static_cast<int>(UPD_DIALOG_VALUES)}) {
    TraceHooks idle(&design);
    UpdateDispatcher(idle).handle(code);
    EXPECT_EQ(idle.trace, (std::vector<std::string>{"pointCount=200", "label"}));
  }
}

TEST(UpdateDispatcher, CodesArrivingDuringAnUpdateRunOnceAfterIt) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TraceHooks hooks(&design);
  hooks.windows = false;
  // The nested calls must reach this same dispatcher, as the running state belongs to it.
  UpdateDispatcher dispatcher(hooks);
  int posted = 0;
  // A message box inside the totals pumps the event loop, which delivers
  // two more codes.
  hooks.onTotals = [&] {
    // Posts on the first totals only, so a repeated totals step could not keep queueing codes.
    if (posted++ > 0) return;
    dispatcher.handle(UPD_GRAPHS);
    dispatcher.handle(UPD_SCHEMATIC);
    EXPECT_TRUE(dispatcher.running());
  };
  dispatcher.handle(UPD_RESIMULATE_GRAPHS);
  EXPECT_FALSE(dispatcher.running());
  // The nested codes wait for the first label, then share one pass: the design is fetched again,
  // and graphs and schematic end in a single label.
  EXPECT_EQ(hooks.trace, (std::vector<std::string>{"pointCount=500", "solve", "totals", "graphs", "label",
                                                   "pointCount=500", "graphs", "schematic", "label"}));
}

TEST(UpdateDispatcher, AnExceptionInsideAnUpdateDoesNotBlockTheNext) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TraceHooks hooks(&design);
  UpdateDispatcher dispatcher(hooks);
  hooks.onTotals = [&] {
    // Leaves a code waiting at the moment the exception passes through handle.
    dispatcher.handle(UPD_SCHEMATIC);
    throw std::runtime_error("failed");
  };
  EXPECT_THROW(dispatcher.handle(UPD_RESIMULATE), std::runtime_error);
  // If the running state stayed set, the next code would be queued and not carried out.
  EXPECT_FALSE(dispatcher.running());
  hooks.onTotals = nullptr;
  hooks.trace.clear();
  dispatcher.handle(UPD_SCHEMATIC);
  EXPECT_EQ(hooks.trace, (std::vector<std::string>{"pointCount=500", "schematic", "label"}));
}

TEST(UpdateDispatcher, DesignHooksRunTheSimulationRoad) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  design.editMode = false;
  // Overrides only the design lookup, so the computing steps are those of DesignUpdateHooks.
  struct Hooks : DesignUpdateHooks {
    TGenFilter* design = nullptr;
    TGenFilter* currentDesign() override { return design; }
  } hooks;
  hooks.design = &design;
  UpdateDispatcher(hooks).handle(UPD_ALL);
  // An empty design's total impedance is the 1e9 ohm of its seed.
  EXPECT_NEAR(design.zMag[0], 1e9, 1);
  // No expectation follows: the test passes if handle returns with a null design.
  hooks.design = nullptr;
  UpdateDispatcher(hooks).handle(UPD_ALL);  // nothing to work on, nothing breaks
}
