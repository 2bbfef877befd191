#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "shell/services/tool_services.h"

// A tool's window until the tool itself is built: its caption and the line
// "Not available yet". Made on first use and kept; closing only hides it.
class ToolStandInWindow : public QWidget {
  Q_OBJECT
 public:
  ToolStandInWindow(const QString& caption, QWidget* owner);
};

// The emulator's window and its graph window.
class EmulatorWindow : public ToolStandInWindow, public EmulatorWindowService {
  Q_OBJECT
 public:
  explicit EmulatorWindow(QWidget* owner);
  ~EmulatorWindow() override;
  void ShowWithGraph() override;
  void HideWithGraph() override;
  void UpdateEmulation() override { ++emulationCount; }
  QWidget* graphWindow() const { return graph_; }
  int showWithGraphCount = 0;
  int emulationCount = 0;

 private:
  QPointer<ToolStandInWindow> graph_;  // a window of its own, gone with this one
};

// The emulator core that never plays; counts the calls tests look at.
class StandInEmulator : public EmulatorService {
 public:
  void CollectDrivers(TGenFilter&) override { ++collectCount; }
  void BuildFreqTables(TGenFilter&) override { ++freqTableCount; }
  bool IsRunning() const override { return running; }
  void PauseStream() override { calls.push_back("pause"); }
  void ResumeStream() override { calls.push_back("resume"); }
  void MuteNextBlock() override { calls.push_back("mute"); }
  void StopStream() override {
    running = false;
    calls.push_back("stop");
  }
  int collectCount = 0;
  bool running = false;  // never set by the stand-in itself; tests set it
  int freqTableCount = 0;
  std::vector<std::string> calls;  // stream calls in order
};
