#pragma once
#include <string>
#include <vector>

// The optimizer, the tolerance analysis and the crossover emulator never
// run at the same time. Asking for one of them first hides the others'
// windows, or refuses while one of them is running.

enum class ToolRequest { Optimizer, Emulator, ToleranceAnalysis };
enum class ToolWindow { Emulator, EmulatorGraph, Optimizer, Tolerance };

// What the menu handler sees of the tool windows.
struct ToolState {
  bool emulatorWindowExists = false;
  bool emulatorRunning = false;     // TEmulator::IsRunning
  bool optimizerWindowExists = false;
  bool optimizerRunning = false;
  bool toleranceWindowExists = false;
  bool toleranceRun = false;        // the current design's toleranceRun
};

struct ToolDecision {
  // Windows to hide, in the order of the checks; hidden also when a later
  // check refuses.
  std::vector<ToolWindow> hide;
  bool refused = false;
  std::string text;     // the warning when refused
  std::string caption;
};

// The table of the three tools: pure, so the menus and the tests share it.
class ToolExclusion {
 public:
  static ToolDecision decide(ToolRequest request, const ToolState& state);
};

// What carrying out a decision needs of the windows; the stand-ins and the
// real tools implement it.
class ToolWindows {
 public:
  virtual ~ToolWindows() = default;
  virtual ToolState state() = 0;
  virtual void hide(ToolWindow window) = 0;
  virtual void warn(const std::string& text, const std::string& caption) = 0;
  // Shows the optimizer window, making it first (then the schematic is
  // redrawn) when there is none.
  virtual void showOrCreateOptimizer() = 0;
  // TEmulator::CollectDrivers on the current design.
  virtual void collectDrivers() = 0;
  // An existing emulator window shows itself with its graph
  // (ShowWithGraph); else a new one is made and shown.
  virtual void showOrCreateEmulator() = 0;
  virtual void showOrCreateTolerance() = 0;
};

// The menu item's handler: decide, hide, warn or start the tool. True when
// the tool's window was shown.
bool RequestTool(ToolRequest request, ToolWindows& windows);
