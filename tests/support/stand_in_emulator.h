#pragma once
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "core/tool_services.h"
#include "tools/emulator/emulator_window_base.h"

// The emulator's window without an engine, and its graph window; counts the
// calls tests look at.
class StandInEmulatorWindow : public EmulatorWindowBase {
 public:
  explicit StandInEmulatorWindow(QWidget* owner) : EmulatorWindowBase(owner, Qt::Tool), graph_(new QWidget(owner, Qt::Tool)) {
    setWindowTitle("Emulator");
    graph_->setWindowTitle("Emulator graph");
  }
  ~StandInEmulatorWindow() override { delete graph_.data(); }
  void ShowWithGraph() override {
    ++showWithGraphCount;
    show();
    raise();
    graph_->show();
  }
  void HideWithGraph() override {
    hide();
    graph_->hide();
  }
  void RefreshControls(bool withIo) override { refreshes.push_back(withIo); }
  void UpdateEmulation() override { ++emulationCount; }
  QWidget* graphWindow() const override { return graph_; }
  int showWithGraphCount = 0;
  int emulationCount = 0;
  std::vector<bool> refreshes;

 private:
  QPointer<QWidget> graph_;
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
