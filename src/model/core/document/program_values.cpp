/*
 * Holds one set of program-wide values, made at the first call of Globals, behind plain getters
 * and setters. The setters for counts and steps bring their input into range, and the modified
 * flag is a borrowed pointer that falls back to a spare inside the set. Nothing here locks.
 */
#include "program_values.h"

#include <algorithm>

ProgramValues& Globals() {
  static ProgramValues values;
  return values;
}

void ResetGlobals() {
  ProgramValues& g = Globals();
  g = ProgramValues{};
  // Set after the assignment, which overwrites the pointer too; it must aim at this object's own
  // spare.
  g.modifiedFlag = &g.spareModified;
}

int GetFreqPointCount() { return Globals().freqPointCount; }
void SetFreqPointCount(int count) { Globals().freqPointCount = std::clamp(count, 0, kMaxFreqPoints); }
int GetFreqStep() { return Globals().freqStep; }
void SetFreqStep(int step) { Globals().freqStep = std::max(step, 1); }
bool IsQuickSimulation() { return Globals().quickSimulation; }
void SetQuickSimulation(bool on) { Globals().quickSimulation = on; }
double GetPowerSweepLevel() { return Globals().powerSweepLevel; }
void SetPowerSweepLevel(double level) { Globals().powerSweepLevel = level; }
bool GetUnlinkOnRelease() { return Globals().unlinkOnRelease; }
void SetUnlinkOnRelease(bool on) { Globals().unlinkOnRelease = on; }
bool GetRenumberOnLoad() { return Globals().renumberOnLoad; }
void SetRenumberOnLoad(bool on) { Globals().renumberOnLoad = on; }

void SetModifiedFlag(bool* flag) {
  ProgramValues& g = Globals();
  // Null selects the spare, so MarkModified can write without a check.
  g.modifiedFlag = flag ? flag : &g.spareModified;
}
bool* GetModifiedFlag() { return Globals().modifiedFlag; }
void MarkModified() { *Globals().modifiedFlag = true; }

void PutPendingMessage(const std::string& text) {
  ProgramValues& g = Globals();
  // A text of 120 characters keeps its first 99; one not yet taken is replaced.
  g.pendingMessage = text.substr(0, 99);
  g.pendingFull = true;
}

bool TakePendingMessage(std::string& out) {
  ProgramValues& g = Globals();
  if (!g.pendingFull) return false;
  out = g.pendingMessage;
  g.pendingFull = false;
  return true;
}
