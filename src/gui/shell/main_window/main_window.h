#pragma once
#include <QComboBox>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/app_paths.h"
#include "shell/project_session.h"
#include "shell/recent_files.h"
#include "shell/schematic_ports.h"
#include "shell/shell_hooks.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/update_dispatcher.h"
#include "shell/settings/settings_dialog.h"
#include "shell/snapshots/snapshots_window.h"
#include "small_windows.h"

class AudioLibrary;
class AboutBox;
class GraphHost;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class SchematicView;
class SnapshotStore;


class ShellContext;
class ShellPrompter;
class EmulatorEngine;
class EmulatorService;
class EmulatorWindowBase;
class TolAnalysis;
class ToleranceSnapshotCurves;
class ToolWindowSet;
class NetOptPresetList;

// The project combo: editable, its line edit renames the current design.
// Arrow keys up and down refill it instead of stepping through the designs,
// and dropping it down or leaving it refills it as well.
class ProjectComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ProjectComboBox(QWidget* parent);
  void showPopup() override;

 signals:
  void refillRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// How the main window is made: the program takes the defaults, tests
// replace the dialogs, the audio library and the splash.
struct MainWindowOptions {
  std::optional<AppPaths> paths;        // default: from the environment
  ShellPrompter* prompter = nullptr;    // default: the real dialogs
  AudioLibrary* audio = nullptr;        // default: PortAudio
  bool showSplash = true;               // tests skip the two-second splash
  std::string runLogPath;               // default: in the per-user state directory
  // The settings dialog's data-file choice and "Import settings" (default:
  // the real dialogs).
  std::function<std::string(const std::string& current)> chooseDataFile;
  std::function<bool(ImportChoices& choices)> chooseImportGroups;
  // The snapshot window's file choices (default: the real dialogs).
  std::function<std::string()> chooseSnapshotOpenFile;
  std::function<std::string()> chooseSnapshotSaveFile;
  // The emulator core (default: the program's engine over its audio back
  // ends); tests give a stand-in.
  EmulatorService* emulator = nullptr;
  std::function<EmulatorWindowBase*(QWidget* owner)> makeEmulatorWindow;
};

// The main window (TQuenorMainForm): the project list and its File and Edit
// menus, the current design's name, author and description, the tool menu,
// and the receiver of every update code. Its construction is the program's
// start-up; its destruction the shutdown. The window itself is in
// main_window.cpp; its answers to the shell's hooks in main_window_hooks.cpp
// (ShellHooks, DesignUpdateHooks, SchematicHost) and
// main_window_lifecycle.cpp (StartupHooks, ShutdownHooks).
class TQuenorMainForm : public QMainWindow,
                        private ShellHooks,
                        private StartupHooks,
                        private ShutdownHooks,
                        private DesignUpdateHooks,
                        private SchematicHost {
  Q_OBJECT
 public:
  static constexpr int kWidth = 492;
  static constexpr int kHeight = 208;
  static constexpr int kMinWidth = 430;
  static constexpr int kMaxWidth = 550;
  static constexpr int kMinHeight = 190;
  static constexpr int kMaxHeight = 1000;
  static constexpr int kExpandedHeight = 800;

  explicit TQuenorMainForm(MainWindowOptions options = {}, QWidget* parent = nullptr);
  ~TQuenorMainForm() override;

  static QString Caption();

  // --- operations other windows call --------------------------------------
  void ShowCurrentProject();
  void ReloadDataFiles();
  void RefreshGraphs();
  void RedrawSchematic();
  void UpdateModifiedLabel();
  void UpdateMenuState();
  // Collapses or expands the window (the list button).
  void ShowListBtnClick();

  ProjectSession& session() { return *session_; }
  ShellContext& context() { return *context_; }
  RecentFiles& recentFiles() { return recent_; }
  UpdateDispatcher& dispatcher() { return dispatcher_; }
  TGenFilter* currentFilter() const { return session_ ? session_->currentFilter() : nullptr; }
  const StartupResult& startup() const { return startup_; }

  // --- parts tests look at -------------------------------------------------
  SchematicView* schematic() const { return schematic_.get(); }
  GraphHost* graph() const { return graph_.get(); }
  ToolWindowSet& tools() { return *tools_; }
  EmulatorService& emulator() { return *emulator_; }
  // The program's engine; none when a stand-in was given.
  EmulatorEngine* emulatorEngine() const { return engine_.get(); }
  ProjectComboBox* filterComboBox() const { return filterComboBox_; }
  QLineEdit* authorEdit() const { return author_; }
  QPlainTextEdit* descriptionEdit() const { return re_; }
  QLabel* modifiedLabel() const { return modLabel_; }
  QLabel* fileNameLabel() const { return fName_; }
  QPushButton* showListButton() const { return showListBtn_; }
  QPlainTextEdit* componentList() const { return richEdit1_; }
  bool listShown() const { return listShown_; }
  // A menu item by its caption ("Close", "current project", "Emulator", ...).
  QAction* action(const QString& caption) const;
  MissingFilesWindow* missingFilesWindow() const { return missingFiles_; }
  // The settings dialog while it is open.
  SettingsDialog* settingsDialog() const { return genSettingsDialog_; }
  // The Settings menu item: shows the dialog, made on first use.
  void SettingsMenuClick();
  // The Snapshot menu item: shows the window, made on first use.
  void SnapshotMenuClick();
  SnapshotStore& snapshotStore() { return *snapshots_; }
  SnapshotsWindow* snapshotsWindow() const { return snapshotsWindow_; }
  int missingFilesShown() const { return missingFilesShown_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Model texts are bytes from files of any age: shown decoded (UTF-8 when
  // valid, else Windows-1252); what the user types is stored as UTF-8.
  static QString Shown(const std::string& bytes);
  // The description keeps CR LF between lines; the memo shows plain line
  // ends.
  static QString ShownDescription(const std::string& bytes);
  static QString ResourcePath(const AppPaths& paths, const char* name);

  void BuildControls();
  void BuildMenus();
  QAction* AddAction(QMenu* menu, const QString& caption, void (TQuenorMainForm::*slot)());
  void Collapse();
  void EnforceDescriptionLimit();

  // Menu handlers.
  void projNewMenuClick();
  void projOpenMenuClick();
  void saveCurrentClick();
  void saveCurrentAsClick();
  void saveSessionAsClick();
  void editDeleteFilterMenuClick();
  void editCloneFilterMenuClick();
  void emulatorMenuClick();
  void optimizeMenuClick();
  void Toleranceanalysis1Click();
  void Lumotool1Click();
  void About1Click();
  void Schema1Click();
  void Graph1Click();
  void ShowGraphWhereItWas();
  void OpenRecentFile(const std::string& path);
  void filterComboBoxChange(int index);
  // The project list anew, the current design selected; nothing else.
  void RefillProjectList();

  // --- ShellHooks ---------------------------------------------------------
  void showCurrentProject(TGenFilter& current) override;
  void selectLastComboItem() override;
  void redrawSchematic() override { RedrawSchematic(); }
  void updateEditMode() override;
  void updateDriverSetControls() override;
  void updateModifiedLabel() override { UpdateModifiedLabel(); }
  void updateMenuState() override { UpdateMenuState(); }
  void refreshGraphs() override { RefreshGraphs(); }
  void currentDesignChanging() override;
  void pauseStream() override;
  void resumeStream() override;
  void refreshVisibleEmulator() override;
  void refreshSnapshotSources() override;
  void forgetRecalledStoreArea() override;
  void focusMainWindow() override;
  void designClosing(TGenFilter& design) override;
  void showMissingFiles(const std::vector<MissingFile>& names) override;
  void recentFilesChanged() override { buildRecentFilesMenu(recent_.BuildRecentFilesMenu()); }
  std::string chooseOpenPath() override;
  std::string chooseSavePath() override;
  std::string chooseUnitSavePath(const std::string& suggestedPath) override;

  // --- StartupHooks -------------------------------------------------------
  void setUpMainWindow() override;
  void showSplash() override;
  void seedRandom() override;
  void disableAudioItems() override;
  void createToleranceEngine() override;
  void allocateFftBuffers() override;
  void copyFreqAxis(TGenFilter& design) override;
  void loadIcon() override;
  void createGraphWindow() override;
  void createOptimizerPreset() override;
  void createEmulator() override;
  void createSchematicWindow() override;
  void createFileDialogs(const std::string& initialDir) override;
  void buildRecentFilesMenu(const std::vector<RecentFiles::MenuItem>& items) override;
  void collapseWindow() override { Collapse(); }
  void createSnapshotStore() override;
  void loadSnapshotStore() override;

  // --- ShutdownHooks ------------------------------------------------------
  void closeEmulatorWindow() override;
  void clearClipboard() override;
  void deleteGraphWindow() override;
  void designDeleting(TGenFilter& design) override { designClosing(design); }
  void saveOptimizerPresets() override;
  void deleteOptimizerPreset() override;
  void saveSnapshotStore() override;
  void warnNotSaved(const std::string& text, const std::string& caption) override;

  // --- DesignUpdateHooks --------------------------------------------------
  TGenFilter* currentDesign() override { return currentFilter(); }
  void refreshOptimizer() override;
  void updateEmulation() override;
  void redrawTolerance() override;
  bool optimizerWindowExists() override;
  bool emulatorWindowVisible() override;
  bool toleranceWindowExists() override;

  // --- SchematicHost (currentDesign, updateModifiedLabel and refreshGraphs
  // are the ones above) ----------------------------------------------------
  void setComponentList(const std::vector<std::string>& lines) override;
  void setGraphWindowVisible(bool visible) override;
  void closeToolWindows() override;
  void refreshToolWindows() override;
  bool optimizerRunning() const override;
  void showMainWindow() override;
  void showGraphWindow() override { Graph1Click(); }
  bool passiveWizardAvailable() const override { return true; }
  void openPassiveWizard() override;
  void addToDriverSets(TComponentBase& component) override;

  void RunShutdownOnce();

  MainWindowOptions options_;
  std::unique_ptr<ShellPrompter> ownPrompter_;
  ShellPrompter* prompter_ = nullptr;
  std::unique_ptr<AudioLibrary> ownAudio_;
  AudioLibrary* audio_ = nullptr;
  // Declared before everything that uses it: it holds the FFT cache and the
  // pool, made first and gone last.
  std::unique_ptr<ShellContext> context_;
  RecentFiles recent_;
  std::unique_ptr<ProjectSession> session_;
  UpdateDispatcher dispatcher_{*this};
  std::unique_ptr<EmulatorEngine> engine_;
  // The user chose an ALSA device in the emulator window: ALSA speaks.
  bool alsaDeviceChosen_ = false;
  EmulatorService* emulator_ = nullptr;
  std::unique_ptr<TolAnalysis> tolerance_;
  std::unique_ptr<ToleranceSnapshotCurves> toleranceCurves_;  // the snapshots' view of it
  std::unique_ptr<NetOptPresetList> presets_;
  std::unique_ptr<ToolWindowSet> tools_;
  std::unique_ptr<GraphHost> graph_;
  std::unique_ptr<SchematicView> schematic_;
  StartupResult startup_;
  std::string initialDir_;
  bool listShown_ = false;
  bool shutDown_ = false;
  QPointer<MissingFilesWindow> missingFiles_;
  QPointer<SettingsDialog> genSettingsDialog_;
  // A tolerance run or an optimizer run: the settings dialog stays disabled
  // (the runs hold arrays on the design's grid).
  bool toleranceRunning_ = false;
  bool optimizerRunning_ = false;
  void EnableSettingsDialog();
  std::unique_ptr<SnapshotStore> snapshots_;
  QPointer<SnapshotsWindow> snapshotsWindow_;
  int missingFilesShown_ = 0;
  std::optional<QPoint> graphPlace_;  // where the graph window was when edit mode hid it

  ProjectComboBox* filterComboBox_ = nullptr;
  QLineEdit* author_ = nullptr;
  QPlainTextEdit* re_ = nullptr;
  QLabel* modLabel_ = nullptr;
  QLabel* fName_ = nullptr;
  QPushButton* showListBtn_ = nullptr;
  QPushButton* saveCurBtn_ = nullptr;
  QPlainTextEdit* richEdit1_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  std::vector<QAction*> recentActions_;  // the separator and the recent files at the File menu's end
  std::vector<QAction*> actions_;
};
