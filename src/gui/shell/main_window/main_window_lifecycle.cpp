// The main window's StartupHooks and ShutdownHooks: the steps of the
// program's start-up that make the window's parts, and of its shutdown that
// end them.
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>

#include <chrono>
#include <memory>

#include "core/support/random.h"
#include "core/window_placement.h"
#include "shell/audio_library.h"
#include "shell/graph/graph_host.h"
#include "shell/schematic/schematic_window_factory.h"
#include "shell/services/shell_context.h"
#include "shell/services/shell_prompter.h"
#include "shell/snapshot_store.h"
#include "shell/tolerance_snapshot_curves.h"
#include "small_windows.h"
#include "tool_window_set.h"
#include "tools/emulator/audio_backends.h"
#include "tools/emulator/emulator_dialog.h"
#include "tools/emulator/emulator_engine.h"
#include "tools/emulator/emulator_settings_file.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"
#include "tools/tolerance/tol_analysis.h"

// --- StartupHooks ----------------------------------------------------------------

void TQuenorMainForm::setUpMainWindow() {
  resize(kWidth, kHeight);
  // The frame, title bar included, at the top left corner of the screen's
  // free area: the window manager is asked to place the frame there
  // (north-west gravity); the client area at (0, 0) put the title bar
  // above the screen, out of reach.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The free area leaves out panels: with a bar 30 pixels high along the top, the corner is (0,
  // 30). Without a primary screen it falls back to (0, 0).
  const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
  // Placed as every window is: once the window manager has framed it, the
  // frame goes to the corner, unless it has been moved meanwhile.
  PlaceWindowAt(*this, corner);
  // Qt adjusts the current size to fit these limits, so the size given to resize above must lie
  // between them to survive.
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumSize(kMaxWidth, kMaxHeight);
  setWindowTitle(Caption());
  for (const char* caption : {"Snapshot", "Emulator", "Tolerance analysis", "Lumo tool"}) {
    // A caption that action() doesn't find is passed over silently, so these texts must stay in
    // step with the menu's.
    if (QAction* item = action(caption)) item->setVisible(true);
  }
}

void TQuenorMainForm::showSplash() {
  if (!options_.showSplash) return;
  SplashWindow splash(this, ResourcePath(context_->paths(), "quenor_splash.png"));
  // Holds up the start-up steps until the dialog ends, normally by its own timer after 2000 ms.
  // The splash lives on the stack and is gone on return.
  splash.exec();
}

void TQuenorMainForm::seedRandom() {
  // The cast keeps the low 32 bits of the clock's tick count, the part that changes fastest, so
  // starts at different times normally get different seeds.
  ProgramRandom().Seed(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void TQuenorMainForm::disableAudioItems() {
  for (const char* caption : {"Emulator", "Ombrix"}) {
    if (QAction* item = action(caption)) item->setEnabled(false);
  }
}

// Must come before createEmulator, which hands the engine's raw pointer to the tool windows; they
// dereference it when the tolerance window is first opened. The engine is made first because the
// snapshot curves are built on it.
void TQuenorMainForm::createToleranceEngine() {
  tolerance_ = std::make_unique<TolAnalysis>();
  toleranceCurves_ = std::make_unique<ToleranceSnapshotCurves>(*tolerance_);
}

void TQuenorMainForm::allocateFftBuffers() { context_->allocateFftBuffers(); }

void TQuenorMainForm::copyFreqAxis(TGenFilter& design) {
  if (tolerance_) tolerance_->CopyFreqAxis(design);
}

void TQuenorMainForm::loadIcon() {
  const QIcon icon(ResourcePath(context_->paths(), "quenor_icon.png"));
  setWindowIcon(icon);
  // The application's icon serves as the default for windows that set none themselves.
  QApplication::setWindowIcon(icon);
}

void TQuenorMainForm::createGraphWindow() {
  GraphHostParts parts;
  parts.context = context_.get();
  parts.mainWindow = this;
  // The callbacks capture this window, so the graph host must not call them once the main window
  // is gone.
  parts.showMainForm = [this] { BringWindowToFront(*this); };
  parts.showSchema = [this] { Schema1Click(); };
  graph_ = CreateGraphHost(parts);
}

// Must run before the optimizer is first opened: without a preset list showOrCreateOptimizer
// returns without making a window.
void TQuenorMainForm::createOptimizerPreset() {
  presets_ = std::make_unique<NetOptPresetList>();
  LoadNetOptPresets(context_->paths().seededUserFile(AppPaths::kOptimizerPresets), *presets_,
                    context_->prompter());
}

// Settles which emulator the program uses, then gathers what the tool windows need. emulator_ is a
// plain pointer to either the one passed in the options or the engine owned by engine_. In the
// first case engine_ stays null, and no settings are loaded here or saved in closeEmulatorWindow.
void TQuenorMainForm::createEmulator() {
  if (options_.emulator) {
    emulator_ = options_.emulator;
  } else {
    // The last argument is a function because the current design changes while the engine lives;
    // it is looked up at each call.
    engine_ = std::make_unique<EmulatorEngine>(
        context_->simulationLock, context_->fft(), context_->fftWork(), DefaultAudioBackends(),
        [this] { return currentFilter(); });
    LoadEmulatorSettings(context_->paths().seededUserFile(AppPaths::kEmulatorSettings), engine_->io(),
                         context_->prompter());
    emulator_ = engine_.get();
  }
  ToolWindowSet::Parts parts;
  parts.owner = this;
  parts.emulator = emulator_;
  if (options_.makeEmulatorWindow) {
    // With an emulator from the options but no window maker, the maker stays empty and
    // showOrCreateEmulator does nothing.
    parts.makeEmulatorWindow = options_.makeEmulatorWindow;
  } else if (engine_) {
    // Runs later, when the emulator window is first opened, and dereferences engine_ then, so the
    // engine must still exist.
    parts.makeEmulatorWindow = [this](QWidget* owner) -> EmulatorWindowBase* {
      EmulatorDialog::Hooks hooks;
      hooks.design = [this] { return currentFilter(); };
      hooks.modifiedChanged = [this] { UpdateModifiedLabel(); };
      hooks.settingsPath = context_->paths().seededUserFile(AppPaths::kEmulatorSettings);
      hooks.reinitializeAudio = [this] {
        std::string error;
        // Without an audio_ object there is nothing to restart; a failed restart is shown to the
        // user with its error text.
        if (audio_ && !audio_->Reinitialize(error)) prompter_->warning(AudioFailedText(error), kAudioOffCaption);
      };
      hooks.alsaDeviceChosen = [this] {
        alsaDeviceChosen_ = true;
        if (ownAudio_) QuietAlsaLibrary(false);
      };
      return new EmulatorDialog(owner, *engine_, *context_, std::move(hooks));
    };
  }
  parts.prompter = prompter_;
  parts.context = context_.get();
  parts.tolerance = tolerance_.get();
  parts.currentDesign = [this] { return currentFilter(); };
  parts.redrawSchematic = [this] { RedrawSchematic(); };
  // The presets, session and store areas go in as functions, so each call gives the present
  // pointer. The schematic, for example, may be made after this step, and until then its store
  // areas come back as null.
  parts.presets = [this] { return presets_.get(); };
  parts.session = [this] { return session_.get(); };
  parts.storeAreas = [this]() -> StoreAreas* { return schematic_ ? schematic_->storeAreaSet() : nullptr; };
  parts.refreshGraphs = [this] { refreshGraphs(); };
  parts.savePresets = [this] { saveOptimizerPresets(); };
  // This is the same lock the engine above is built with. Locking and unlocking are separate
  // calls, so the caller must pair them.
  parts.lockSimulation = [this] { context_->simulationLock.lock(); };
  parts.unlockSimulation = [this] { context_->simulationLock.unlock(); };
  // Each kind of run has its own flag, so the end of a tolerance run doesn't wipe out the record
  // of an optimizer run still going.
  parts.toleranceRunChanged = [this](bool running) {
    toleranceRunning_ = running;
    EnableSettingsDialog();
  };
  parts.optimizerRunChanged = [this](bool running) {
    optimizerRunning_ = running;
    EnableSettingsDialog();
  };
  tools_ = std::make_unique<ToolWindowSet>(std::move(parts));
}

// Must follow createEmulator, since the emulator pointer is copied here and would otherwise be
// null. It also shows the graph window, provided createGraphWindow has run before.
void TQuenorMainForm::createSchematicWindow() {
  SchematicWindowParts parts;
  parts.context = context_.get();
  parts.mainWindow = this;
  parts.host = static_cast<SchematicHost*>(this);
  parts.session = session_.get();
  parts.emulator = emulator_;
  // A design about to be replaced is reported to the graph as a closing one.
  parts.designReplacing = [this](TGenFilter& design) {
    if (graph_) graph_->DesignClosing(design);
  };
  schematic_ = CreateSchematicWindow(parts);
  schematic_->window()->show();
  if (graph_) graph_->window()->show();
}

// Makes no dialog: it keeps the directory that chooseOpenPath and chooseSavePath start from.
void TQuenorMainForm::createFileDialogs(const std::string& initialDir) { initialDir_ = initialDir; }

void TQuenorMainForm::buildRecentFilesMenu(const std::vector<RecentFiles::MenuItem>& items) {
  // Built anew, in place of the entries shown before.
  for (QAction* old : recentActions_) {
    fileMenu_->removeAction(old);
    // removeAction takes the entry out of the menu without deleting it. deleteLater waits for the
    // event loop, so the entry survives if this rebuild runs inside its own triggered signal.
    old->deleteLater();
  }
  recentActions_.clear();
  // The separator is kept in the list as well, so the next rebuild removes it too: three files
  // give four actions.
  recentActions_.push_back(fileMenu_->addSeparator());
  for (const RecentFiles::MenuItem& item : items) {
    QAction* entry = fileMenu_->addAction(Shown(item.caption));
    recentActions_.push_back(entry);
    entry->setData(item.index);
    // The lambda needs its own copy of the path, as the caller's items may be gone by the time the
    // entry is clicked.
    const std::string path = item.path;
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
}

void TQuenorMainForm::createSnapshotStore() { snapshots_ = std::make_unique<SnapshotStore>(); }

void TQuenorMainForm::loadSnapshotStore() {
  if (!snapshots_) return;
  const std::string warning =
      LoadSnapshotStoreFile(*snapshots_, context_->paths().seededUserFile(AppPaths::kSnapshots));
  if (!warning.empty()) prompter_->warning(warning, "Snapshots");
}

// --- ShutdownHooks ----------------------------------------------------------------

void TQuenorMainForm::closeEmulatorWindow() {
  if (tools_) tools_->closeEmulatorWindow();
  if (engine_) {
    engine_->StopStream();
    SaveEmulatorSettings(context_->paths().seededUserFile(AppPaths::kEmulatorSettings), engine_->io(),
                         context_->prompter());
  }
}

void TQuenorMainForm::clearClipboard() {
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->clear();
}

void TQuenorMainForm::deleteGraphWindow() {
  // Once the graph is reset, the tests of graph_ in the other hooks turn their calls into no-ops.
  if (!graph_) return;
  graph_->setReady(false);
  graph_.reset();
}

// Serves the shutdown and, through the savePresets callback, the optimizer window. It must run
// before deleteOptimizerPreset, after which it does nothing.
void TQuenorMainForm::saveOptimizerPresets() {
  if (presets_)
    SaveNetOptPresets(context_->paths().seededUserFile(AppPaths::kOptimizerPresets), *presets_,
                      context_->prompter());
}

// An optimizer window opened earlier holds the plain pointer to this list and must not use it
// after this.
void TQuenorMainForm::deleteOptimizerPreset() { presets_.reset(); }

void TQuenorMainForm::saveSnapshotStore() {
  if (!snapshots_) return;
  const std::string path = context_->paths().seededUserFile(AppPaths::kSnapshots);
  const WriteResult result = SaveSnapshotFile(*snapshots_, path);
  if (!result.ok) prompter_->warning("Could not save \"" + result.path + "\":\n" + result.reason, "Snapshots");
}

void TQuenorMainForm::warnNotSaved(const std::string& text, const std::string& caption) {
  prompter_->warning(text, caption);
}
