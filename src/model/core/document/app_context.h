#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class AppPaths;
class Prompter;
class TComp;
class TComponentBase;
class TComponentGroup;
class TDPoZeFiltList;
class TFFT;
class TGenFilter;

// How a value editor shows a parameter when not in its own format and
// display scale.
struct ParameterValueView {
  std::string format;  // empty: the parameter's own
  double scale = 0;    // 0: the parameter's own
};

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
  // Opens a component's editor for a click (x, y: the mouse in schematic
  // pixels; the GUI places the window there or at the part's bounds).
  virtual bool openComponentEditor(TComponentBase& component, EditAction action, int x, int y) {
    return false;
  }
  // Opens the small value editor of a part from a parameter grid, at a
  // screen point, owned by the grid's window (opaque; null: the main window).
  // It does not become the active component dialog.
  virtual bool openComponentValueEditor(TComponentBase& component, int screenX, int screenY,
                                        void* ownerWindow) {
    return false;
  }
  // Opens the small value editor of one parameter at a screen point with the
  // given arrow steps (mode: 0 additive, 1 multiplicative). It notifies
  // notifyTarget (a component's opaque notifyTarget) when set, else the
  // main window.
  // view, when set, overrides the parameter's format and display scale (a
  // filter's fc shown as a multiple of a common frequency).
  using ValueView = ParameterValueView;
  virtual bool openParameterValueEditor(TComp& param, int screenX, int screenY, double step,
                                        double bigStep, int mode, void* notifyTarget,
                                        void* ownerWindow, const ValueView& view = {}) {
    return false;
  }
  // Opens, for one parameter of a component, the small value editor
  // (valueOnly) or the parameter dialog, at a pixel point.
  virtual bool openParameterEditor(TComponentBase& component, TComp& param, int x, int y,
                                   bool valueOnly) {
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
  // Posts an update code (UPD_DIALOG_VALUES after an optimizer pass) to
  // the open component dialog, when there is one.
  virtual void postToActiveComponentDialog(int code) {}
  // A component is about to be destroyed: every window bound to it closes
  // without writing into it.
  virtual void componentAboutToBeDestroyed(TComponentBase& component) {}
  // Parts of a design are about to be destroyed while the design stays (a
  // delete, a value set deleted): the windows bound to them close, and
  // whatever plays or shows them (the emulator's filters) lets go first.
  // (Each part still announces itself as it is destroyed.)
  virtual void partsAboutToBeFreed(TGenFilter& design, const std::vector<TComponentBase*>& parts) {}
  virtual void redraw() {}
  virtual void rebindSettingsDialog() {}
  virtual void designBecameCurrent(TGenFilter& design) {}

  // Data files that failed to load, collected while reportMissingFiles is set
  // and shown after a project was opened, each with why it failed when the
  // reader knows (the first reason given for a path is kept).
  bool reportMissingFiles = true;
  std::vector<std::string> missingFiles;
  std::map<std::string, std::string> missingFileReasons;
  void addMissingFile(const std::string& path, const std::string& reason = {}) {
    if (!reportMissingFiles) return;
    missingFiles.push_back(path);
    if (!reason.empty()) missingFileReasons.emplace(path, reason);
  }
};
