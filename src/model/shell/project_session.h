#pragma once
#include <memory>
#include <string>
#include <vector>

// Complete, not declared: Clang 14 in C++20 instantiates the list's
// destructor wherever this header is read.
#include "core/document/gen_filter.h"

class AppContext;
class RecentFiles;
class ShellHooks;

// The project list and the operations on it: New, Open, Save, Close,
// Clone, switching and renaming. The list always begins with the three
// fixed designs [0] "Templates", [1] "User defined templates",
// [2] "Scratch pad"; the user's designs follow in the order they were made
// or opened. Window effects go through ShellHooks, questions and warnings
// through the context's prompter.
class ProjectSession {
 public:
  static constexpr int kFixedDesigns = 3;
  static constexpr const char* kTemplatesName = "Templates";
  static constexpr const char* kUserTemplatesName = "User defined templates";
  static constexpr const char* kScratchPadName = "Scratch pad";
  static constexpr const char* kNewDesignName = "New project";
  static constexpr const char* kCloneFormat = "Clone - ";

  ProjectSession(AppContext& context, ShellHooks& hooks, RecentFiles& recent);
  ~ProjectSession();
  ProjectSession(const ProjectSession&) = delete;
  ProjectSession& operator=(const ProjectSession&) = delete;

  // --- the list ----------------------------------------------------------
  int Count() const { return static_cast<int>(filterList_.size()); }
  TGenFilter& Design(int index) const { return *filterList_.at(static_cast<std::size_t>(index)); }
  // The current design; every window and tool works on it.
  TGenFilter* currentFilter() const {
    return current_ < 0 ? nullptr : filterList_[static_cast<std::size_t>(current_)].get();
  }
  int currentIndex() const { return current_; }
  // The first three designs are the fixed ones; the rest are the user's.
  static bool IsUserIndex(int index) { return index >= kFixedDesigns; }
  bool currentIsUserDesign() const { return IsUserIndex(current_); }
  // The project combo's items: "%2d %s" of every design in list order.
  std::vector<std::string> ComboItems() const;

  // A fresh design with its own settings, appended and made current
  // without any window effect (start-up builds the fixed designs so).
  TGenFilter& AppendDesign(std::unique_ptr<TGenFilter> design);

  // ShowCurrentProject: the current design is activated, then the windows
  // refill from it.
  void ShowCurrentProject();

  // --- File menu ---------------------------------------------------------
  // File > New: a design named "New project" in edit mode, with the default
  // settings of the per-user directory when that file exists.
  TGenFilter& New();
  // File > Open...: the open dialog, then Open. False when cancelled or the
  // file did not open.
  bool OpenWithDialog();
  // Opening a project file (the dialog's choice or a recent file): every
  // document block becomes a design appended to the list, the last one
  // current; the path joins the recent files. Data files that fail to load
  // are shown once afterwards. False when the file does not open (nothing
  // is added, and the path is no longer a recent file).
  bool Open(const std::string& path);

  // "current project" (and the save button): a design without a file name
  // runs the save dialog. False when not saved (fixed design, cancelled,
  // failed).
  bool SaveCurrent();
  // "current project as..": the save dialog, then the design alone into the
  // chosen file, which becomes its file name and project directory.
  bool SaveCurrentAs();
  // "session as...": the save dialog, then every user design in list order.
  bool SaveSessionAs();

  // File > Close. A fixed design cannot be closed; a modified one asks
  // whether to save it first (Yes saves, No discards, Cancel keeps it).
  // True when the design was closed.
  bool CloseCurrent();
  // Before the program quits: asks about every modified user design in
  // list order ("Quit"). False when the user cancelled (or a save did not
  // happen), so the program must go on.
  bool ConfirmQuit();

  // Edit > Clone project: a copy of the current design, stored sets
  // included, named "Clone - <name>", without a file name; it becomes the
  // last design and current.
  TGenFilter& Clone();

  // --- main window fields ------------------------------------------------
  // The combo's choice (0-based position). Switching leaves every design's
  // modified flag as it was.
  void SelectDesign(int index);
  // The text typed into the combo names the current design
  // (NicknameFromComboText) and marks it modified.
  void RenameFromComboText(const std::string& text);
  // The author and description fields when left: stored and marked
  // modified only when the text differs from what the design shows.
  void CommitAuthor(const std::string& text);
  void CommitDescription(const std::string& text);

  // --- shutdown ----------------------------------------------------------
  // Deletes the designs in list order, the current one following; calls
  // beforeEach with each design before it goes.
  template <class BeforeEach>
  void DeleteAll(BeforeEach beforeEach) {
    while (!filterList_.empty()) {
      current_ = 0;
      beforeEach(*filterList_.front());
      filterList_.erase(filterList_.begin());
    }
    current_ = -1;
  }

 private:
  void ForgetRefused(const std::string& path);
  // Saves one design into its own file (the dialog when it has none, or
  // always with askPath); the "Save project" warning on failure.
  bool SaveDesign(TGenFilter& design, bool askPath);
  bool WriteDesigns(const std::string& path, const std::vector<TGenFilter*>& designs);
  // Asks the unsaved-changes question of a modified user design. True when
  // the caller may go on (saved or discarded).
  bool SettleUnsavedChanges(TGenFilter& design, const char* caption);
  // The windows after designs were added or the current one changed.
  void AfterCurrentChanged();

  AppContext& context_;
  ShellHooks& hooks_;
  RecentFiles& recent_;
  std::vector<std::unique_ptr<TGenFilter>> filterList_;  // the project list, in order
  int current_ = -1;
};
