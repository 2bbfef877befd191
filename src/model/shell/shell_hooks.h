#pragma once
#include <string>
#include <vector>

class TGenFilter;

// A data file that failed to load while a project was read, and why in one
// line (empty when the reader did not say).
struct MissingFile {
  std::string path;
  std::string reason;
};

// What the project operations need of the windows. The main window
// implements it; every call does nothing by default, so tests and headless
// runs override only what they watch.
class ShellHooks {
 public:
  virtual ~ShellHooks() = default;

  // The window part of ShowCurrentProject, called after the current design
  // was activated: refill the project combo (ProjectSession::ComboItems), author,
  // description and file name, the menu state, rebind the settings dialog,
  // give the graph window the design's settings and curves (a refresh, so
  // that no page keeps the design shown before), refresh the optimizer's
  // controls, rebuild the emulator's frequency tables and refresh a visible
  // emulator window.
  virtual void showCurrentProject(TGenFilter& current) {}
  virtual void selectLastComboItem() {}
  // RedrawSchematic: selection rectangle, full redraw, component list.
  virtual void redrawSchematic() {}
  // The schematic applies the current design's edit mode.
  virtual void updateEditMode() {}
  virtual void updateDriverSetControls() {}
  virtual void updateModifiedLabel() {}
  virtual void updateMenuState() {}
  // RefreshGraphs: the graph assignment of the current design, the graph
  // window's redraw and the modified label; nothing is computed.
  virtual void refreshGraphs() {}
  // Before every change of the current design (new, open, close, select,
  // clone): the long-running tools that work on the current design stop.
  virtual void currentDesignChanging() {}
  // The emulator's audio stream around every change of the current design.
  virtual void pauseStream() {}
  virtual void resumeStream() {}
  // A visible emulator window refreshes its controls and redesigns its
  // filters.
  virtual void refreshVisibleEmulator() {}
  // The snapshot window, when it exists, refills its source list.
  virtual void refreshSnapshotSources() {}
  // The schematic forgets the store area it last recalled.
  virtual void forgetRecalledStoreArea() {}
  virtual void focusMainWindow() {}
  // A design is about to be deleted (closed, or at exit): windows drop
  // every pointer into it (the graph window's curves, for one).
  virtual void designClosing(TGenFilter& design) {}
  // The recent-files list lost an entry (a file whose open was refused):
  // the File menu shows RecentFiles::BuildRecentFilesMenu anew.
  virtual void recentFilesChanged() {}
  // The data files that failed to load while a project file was read, each
  // once.
  virtual void showMissingFiles(const std::vector<MissingFile>& files) {}

  // File choices: the chosen path, or empty when the dialog was cancelled.
  virtual std::string chooseOpenPath() { return {}; }
  virtual std::string chooseSavePath() { return {}; }
  // The save dialog of a driver unit file, starting at the suggested path.
  virtual std::string chooseUnitSavePath(const std::string& suggestedPath) { return {}; }
};
