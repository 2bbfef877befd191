#pragma once
#include <string>

// The handful of program-wide values every loop and dialog reads. They live
// in one object so that tests can reset them (ResetGlobals) between cases.
struct ProgramValues {
  int freqPointCount = 1000;   // grid points in use, never above 1000
  int freqStep = 1;            // index step of every per-frequency loop
  bool quickSimulation = false;
  double powerSweepLevel = 1.0;
  bool unlinkOnRelease = true;
  bool renumberOnLoad = false;
  bool spareModified = false;  // ModifiedFlag points here until a design is shown
  bool* modifiedFlag = &spareModified;
  std::string pendingMessage;  // at most 99 characters; the latest wins
  bool pendingFull = false;
};

constexpr int kMaxFreqPoints = 1000;

ProgramValues& Globals();
void ResetGlobals();

int GetFreqPointCount();
void SetFreqPointCount(int count);  // clamped to 0..1000
int GetFreqStep();
void SetFreqStep(int step);         // at least 1
bool IsQuickSimulation();
void SetQuickSimulation(bool on);
double GetPowerSweepLevel();
void SetPowerSweepLevel(double level);
bool GetUnlinkOnRelease();
void SetUnlinkOnRelease(bool on);
bool GetRenumberOnLoad();
void SetRenumberOnLoad(bool on);
void SetModifiedFlag(bool* flag);   // null points it back at the spare flag
bool* GetModifiedFlag();
void MarkModified();
void PutPendingMessage(const std::string& text);
bool TakePendingMessage(std::string& out);
