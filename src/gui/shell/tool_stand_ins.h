#pragma once
#include <QString>
#include <QWidget>

#include "tool_services.h"

// A tool's window until the tool itself is built: its caption and the line
// "Not available yet". Made on first use and kept; closing only hides it.
class ToolStandInWindow : public QWidget {
  Q_OBJECT
 public:
  ToolStandInWindow(const QString& caption, QWidget* owner);
};

class OptimizerWindow : public ToolStandInWindow, public OptimizerService {
  Q_OBJECT
 public:
  explicit OptimizerWindow(QWidget* owner) : ToolStandInWindow("Optimizer", owner) {}
  void RefreshControls() override { ++refreshCount; }
  bool IsRunning() const override { return running; }
  int refreshCount = 0;
  bool running = false;  // never set by the stand-in itself; tests set it
};

class ToleranceWindow : public ToolStandInWindow, public ToleranceWindowService {
  Q_OBJECT
 public:
  explicit ToleranceWindow(QWidget* owner) : ToolStandInWindow("Tolerance analysis", owner) {}
  void Redraw() override { ++redrawCount; }
  int redrawCount = 0;
};

// The emulator's window and its graph window.
class EmulatorWindow : public ToolStandInWindow, public EmulatorWindowService {
  Q_OBJECT
 public:
  explicit EmulatorWindow(QWidget* owner);
  void ShowWithGraph() override;
  void HideWithGraph() override;
  void UpdateEmulation() override { ++emulationCount; }
  QWidget* graphWindow() const { return graph_; }
  int showWithGraphCount = 0;
  int emulationCount = 0;

 private:
  ToolStandInWindow* graph_;
};

// The near-field/far-field merge tool.
class MergeToolWindow : public ToolStandInWindow {
  Q_OBJECT
 public:
  explicit MergeToolWindow(QWidget* owner) : ToolStandInWindow("Lumo tool", owner) {}
};

// The emulator core that never plays; counts the calls tests look at.
class StandInEmulator : public EmulatorService {
 public:
  void CollectDrivers(TGenFilter&) override { ++collectCount; }
  void BuildFreqTables(TGenFilter&) override { ++freqTableCount; }
  bool IsRunning() const override { return running; }
  int collectCount = 0;
  bool running = false;  // never set by the stand-in itself; tests set it
  int freqTableCount = 0;
};
