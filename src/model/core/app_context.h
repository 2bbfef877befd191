#pragma once
#include <memory>
#include <string>
#include <vector>

class AppPaths;
class Prompter;
class TComponentBase;
class TComponentGroup;
class TDPoZeFiltList;
class TFFT;
class TGenFilter;

// Everything model code needs of the running program. The GUI implements it
// over the main window; headless programs and tests use HeadlessContext.
class AppContext {
 public:
  enum class EditAction { Click, Edit, ShiftEdit, EditName };

  virtual ~AppContext() = default;

  virtual TDPoZeFiltList& pool() = 0;
  virtual TFFT& fft() = 0;
  virtual Prompter& prompter() = 0;
  virtual const AppPaths& paths() const = 0;

  // Posts an update code (UPD_*) to the main window.
  virtual void postUpdate(int code) = 0;

  // Whether the optimizer window exists and is visible.
  virtual bool optimizerVisible() const { return false; }
  // Whether the optimizer's current preset has its phase target on; the
  // quick simulations then still form the total SPL and its phase.
  virtual bool optimizerPhaseTargetEnabled() const { return false; }

  // UI hooks; headless they do nothing and return false.
  // Opens a component's editor at a pixel point of the schematic.
  virtual bool openComponentEditor(TComponentBase& component, EditAction action, int x, int y) {
    return false;
  }
  virtual void closeActiveComponentDialog() {}
  // The group windows: the value-set list (left click), the group
  // properties (right click) or, for an enclosure card, the enclosure
  // dialog; opened at a pixel point of the schematic.
  enum class GroupDialog { ValueSets, Properties, Enclosure };
  virtual void openGroupDialog(TComponentGroup& group, GroupDialog which, int x, int y) {}
  // A dotted frame around a group (pixels) before its window opens.
  virtual void showGroupFocusFrame(int left, int top, int right, int bottom) {}
  virtual bool hasActiveComponentDialog() const { return false; }
  virtual void redraw() {}
  virtual void rebindSettingsDialog() {}
  virtual void designBecameCurrent(TGenFilter& design) {}

  // Data files that failed to load, collected while reportMissingFiles is set
  // and shown after a project was opened.
  bool reportMissingFiles = true;
  std::vector<std::string> missingFiles;
  void addMissingFile(const std::string& path) {
    if (reportMissingFiles) missingFiles.push_back(path);
  }
};
