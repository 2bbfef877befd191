#pragma once

#include <vector>

class TComponentBase;
class TGenFilter;

// What the main window calls on the long-running tools and their windows.
// The optimizer, tolerance analysis, crossover emulator and merge tool plug
// in here; a default does nothing and never runs.

// The crossover emulator's core (made at start).
class EmulatorService {
 public:
  virtual ~EmulatorService() = default;
  // Around every change of the current design (for audio back ends that
  // must not play while the design changes).
  virtual void PauseStream() {}
  virtual void ResumeStream() {}
  // The next audio block is silence (a design swap must not click).
  virtual void MuteNextBlock() {}
  // Ends a running stream for good (its window is about to go).
  virtual void StopStream() {}
  virtual void BuildFreqTables(TGenFilter& design) { (void)design; }
  virtual void CollectDrivers(TGenFilter& design) { (void)design; }
  // Parts are about to be destroyed: the filters they own stop playing
  // before they go.
  virtual void ForgetParts(const std::vector<TComponentBase*>& parts) { (void)parts; }
  virtual bool IsRunning() const { return false; }
};

// The emulator's window (with its own graph window).
class EmulatorWindowService {
 public:
  virtual ~EmulatorWindowService() = default;
  virtual void ShowWithGraph() {}
  virtual void HideWithGraph() {}
  // withIo: also the back end's controls and device lists (simulate mode),
  // not only the driver list (a design change).
  virtual void RefreshControls(bool withIo) { (void)withIo; }
  virtual void UpdateEmulation() {}
};

// The optimizer's window.
class OptimizerService {
 public:
  virtual ~OptimizerService() = default;
  // Without refilling its lists.
  virtual void RefreshControls() {}
  virtual bool IsRunning() const { return false; }
  // Ends a running optimization (its window is about to go).
  virtual void Stop() {}
};

// The tolerance analysis' window (the engine is the model's TolAnalysis).
class ToleranceWindowService {
 public:
  virtual ~ToleranceWindowService() = default;
  virtual void Redraw() {}
};
