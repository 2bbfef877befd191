#pragma once
#include <string>
#include <vector>

#include "recent_files.h"

class AppContext;
class AudioLibrary;
class ProjectSession;
class ShellHooks;
class TGenFilter;

// The services start-up makes besides the designs, in the order it makes
// them. The main window implements them; each does nothing by default.
// (The FFT plan cache comes first of all, with the context.)
class StartupHooks {
 public:
  virtual ~StartupHooks() = default;
  // Top left corner, not yet visible, caption, tool menu items visible.
  virtual void setUpMainWindow() {}
  // The splash, modal, closed by its own 2000 ms timer.
  virtual void showSplash() {}
  // The random generator from the clock.
  virtual void seedRandom() {}
  // "Emulator" and "Ombrix" disabled (audio off).
  virtual void disableAudioItems() {}
  virtual void createSnapshotStore() {}
  virtual void createToleranceEngine() {}
  // The seven FFT work buffers, 0, 2 and 4 zeroed.
  virtual void allocateFftBuffers() {}
  // The tolerance engine copies the first design's frequency axis.
  virtual void copyFreqAxis(TGenFilter& design) {}
  virtual void loadIcon() {}
  virtual void createGraphWindow() {}
  // One preset, current and head of the list (the presets file is the
  // optimizer's own business).
  virtual void createOptimizerPreset() {}
  virtual void loadSnapshotStore() {}
  virtual void createEmulator() {}
  // The schematic window; it and the graph window are shown.
  virtual void createSchematicWindow() {}
  virtual void createFileDialogs(const std::string& initialDir) {}
  virtual void buildRecentFilesMenu(const std::vector<RecentFiles::MenuItem>& items) {}
  // The window collapses to its upper part.
  virtual void collapseWindow() {}
};

struct StartupParts {
  AppContext& context;
  ProjectSession& session;
  ShellHooks& shell;
  RecentFiles& recent;
  AudioLibrary& audio;
  StartupHooks& hooks;
  std::string runLogPath;  // empty: "quenor6_runlog.log" in the per-user state directory
};

struct StartupResult {
  bool audioStarted = false;   // the library must be ended at exit
  bool audioDisabled = false;
};

// The main window's construction after the FFT cache: services, the fixed
// designs "Templates" (shipped, read only), "User defined templates" and
// "Scratch pad" (per-user files), then "New project" as the current design,
// the recent files and the first showing, with a run-log line per step.
StartupResult RunStartup(StartupParts& parts);
