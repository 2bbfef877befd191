#pragma once
#include <string>

class AppPaths;
class AudioLibrary;
class ProjectSession;
class RecentFiles;
class TGenFilter;

// What the main window's destruction takes down besides the designs, in
// order. Each does nothing by default.
class ShutdownHooks {
 public:
  virtual ~ShutdownHooks() = default;
  virtual void closeEmulatorWindow() {}
  virtual void clearClipboard() {}
  // The graph window is marked not ready (its handlers stop) and deleted.
  virtual void deleteGraphWindow() {}
  virtual void saveSnapshotStore() {}
  // A per-user file could not be written (the recent-files list): the
  // warning for the user, with its caption.
  virtual void warnNotSaved(const std::string& text, const std::string& caption) {}
  // The optimizer's presets go to their file.
  virtual void saveOptimizerPresets() {}
  // A design is about to be deleted.
  virtual void designDeleting(TGenFilter& design) {}
  virtual void deleteOptimizerPreset() {}
  virtual void deleteLock() {}
  virtual void destroyFftCache() {}
};

struct ShutdownParts {
  ProjectSession& session;
  RecentFiles& recent;
  const AppPaths& paths;
  AudioLibrary& audio;
  bool audioStarted = false;
  ShutdownHooks& hooks;
};

// After the unsaved-changes questions: the emulator window, the recent
// files (atomically, to the per-user directory), the clipboard, then when
// there are designs the graph window, the snapshot store, the optimizer's
// presets, this run's temp
// files, the designs in list order, the preset, the audio library (only
// when it started) and the lock; last the FFT cache.
void RunShutdown(ShutdownParts& parts);
