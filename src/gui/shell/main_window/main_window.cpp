#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>

#include "build_label.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/component_ui_registry.h"
#include "shell/group/group_windows.h"
#include "core/support/random.h"
#include "core/document/text_format.h"
#include "core/document/user_file_guard.h"
#include "core/update_event.h"
#include "core/window_placement.h"
#include "shell/graph/graph_host.h"
#include "shell/settings/import_settings_dialog.h"
#include "shell/settings/settings_dialog.h"
#include "shell/snapshot_store.h"
#include "shell/tolerance_snapshot_curves.h"
#include "shell/snapshots/snapshots_window.h"
#include "shell/schematic/schematic_window_factory.h"
#include "shell/audio_library.h"
#include "shell/tool_exclusion.h"
#include "shell/services/shell_context.h"
#include "shell_editors.h"
#include "shell/services/shell_prompter.h"
#include "small_windows.h"
#include "tool_window_set.h"
#include "tools/emulator/audio_backends.h"
#include "tools/emulator/emulator_dialog.h"
#include "tools/emulator/emulator_engine.h"
#include "tools/emulator/emulator_settings_file.h"
#include "tools/optimizer/net_opt_presets_file.h"
#include "tools/optimizer/net_opt_settings.h"
#include "tools/tolerance/tol_analysis.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"

namespace {

// Model texts are bytes from files of any age: shown decoded (UTF-8 when
// valid, else Windows-1252); what the user types is stored as UTF-8.
QString Shown(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

// The description keeps CR LF between lines; the memo shows plain line ends.
QString ShownDescription(const std::string& bytes) {
  QString text = Shown(bytes);
  text.replace("\r\n", "\n");
  return text;
}

// The hourglass for the time of one update, restored on every way out.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

constexpr int kMaxNickname = 49;
constexpr int kMaxAuthor = 49;
constexpr int kMaxDescription = 200;
// The list button's captions: collapsed the window offers to expand.
const QString kExpandCaption = QString::fromUtf8("\u25BC");
const QString kCollapseCaption = QString::fromUtf8("\u25B2");

QString ResourcePath(const AppPaths& paths, const char* name) {
  return QString::fromStdString(paths.resourceFile(name));
}

}  // namespace

// --- ProjectComboBox ----------------------------------------------------------

ProjectComboBox::ProjectComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  // The "%2d " prefix comes before the nickname's 49 characters.
  lineEdit()->setMaxLength(kMaxNickname + 3);
}

void ProjectComboBox::showPopup() {
  emit refillRequested();
  QComboBox::showPopup();
}

void ProjectComboBox::keyPressEvent(QKeyEvent* event) {
  // Up and down restore the current design's item; they never switch.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    emit refillRequested();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void ProjectComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  lineEdit()->end(false);
}

void ProjectComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Leaving the box shows the designs as they are named now; the box's own
  // popup taking the focus is no leaving.
  if (event->reason() != Qt::PopupFocusReason) emit refillRequested();
}

// --- construction -------------------------------------------------------------

QString TQuenorMainForm::Caption() { return QString("Quenor 6.63 ") + BuildLabel(); }

TQuenorMainForm::TQuenorMainForm(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
  if (options_.prompter) {
    prompter_ = options_.prompter;
  } else {
    ownPrompter_ = std::make_unique<QtPrompter>(this);
    prompter_ = ownPrompter_.get();
  }
  if (options_.audio) {
    audio_ = options_.audio;
  } else {
    // JACK as the emulator's access method, or a device of an ALSA access
    // method (the wave back end or PortAudio's ALSA flavour): asked at every
    // (re)start of the library, also when the emulator window starts it.
    ownAudio_ = std::make_unique<PortAudioLibrary>(
        [this] { return engine_ && engine_->io().waveAccess == 2; },
        [this] { return alsaDeviceChosen_ && engine_ && engine_->io().waveAccess != 2; });
    audio_ = ownAudio_.get();
  }
  AppPaths paths = options_.paths ? *options_.paths
                                  : AppPaths::FromEnvironment(QCoreApplication::applicationDirPath().toStdString());
  // The FFT plan cache and the pool come first of all, with the context.
  context_ = std::make_unique<ShellContext>(std::move(paths), *prompter_, this);
  context_->optimizerVisibleHook = [this] { return tools_ && tools_->optimizer() && tools_->optimizer()->isVisible(); };
  context_->phaseTargetHook = [this] { return presets_ && presets_->current().phase.enable_; };
  context_->onRedraw = [this] { RedrawSchematic(); };
  context_->onSolveAndRefreshNow = [this] {
    solveNetwork();
    computeTotals();
    refreshGraphs();
    if (tools_ && tools_->emulatorWindow()) updateEmulation();
    redrawSchematic();
  };
  context_->onRebindSettings = [this] {
    if (genSettingsDialog_) genSettingsDialog_->BindSettings();
  };
  context_->onDesignBecameCurrent = [this](TGenFilter& design) {
    if (graph_) graph_->Activate(design);
  };
  context_->onPartsAboutToBeFreed = [this](const std::vector<TComponentBase*>& parts) {
    if (emulator_) emulator_->ForgetParts(parts);
  };
  RegisterSmallEditors(*context_);
  {
    QPointer<TQuenorMainForm> self(this);
    RegisterGroupWindows(ComponentUi(), {[self] {
                                           if (self) self->RefreshGraphs();
                                         },
                                         [self] {
                                           if (self) self->RedrawSchematic();
                                         }});
  }
  session_ = std::make_unique<ProjectSession>(*context_, static_cast<ShellHooks&>(*this), recent_);

  BuildControls();
  BuildMenus();

  StartupParts parts{*context_,
                     *session_,
                     static_cast<ShellHooks&>(*this),
                     recent_,
                     *audio_,
                     static_cast<StartupHooks&>(*this),
                     options_.runLogPath};
  startup_ = RunStartup(parts);
}

TQuenorMainForm::~TQuenorMainForm() {
  RunShutdownOnce();
  // The controls go while this window is whole: a focus change during their
  // deletion reaches the handlers connected to this window.
  delete centralWidget();
}

void TQuenorMainForm::RunShutdownOnce() {
  if (shutDown_) return;
  shutDown_ = true;
  // The settings dialog points into the current design, the snapshots
  // window into the store.
  delete genSettingsDialog_;
  ShutdownParts parts{*session_, recent_, context_->paths(), *audio_, startup_.audioStarted,
                      static_cast<ShutdownHooks&>(*this)};
  RunShutdown(parts);
  delete snapshotsWindow_;
  // The windows that point into the designs go with them.
  schematic_.reset();
  tools_.reset();
}

void TQuenorMainForm::BuildControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);

  filterComboBox_ = new ProjectComboBox(client);
  filterComboBox_->setGeometry(8, 6, 322, 24);
  filterComboBox_->setToolTip("Short nickname");
  connect(filterComboBox_, &QComboBox::activated, this, &TQuenorMainForm::filterComboBoxChange);
  // Dropping the list down, leaving the box or an arrow key shows the
  // designs as they are named now; the current design stays as it is, so an
  // open component dialog stays open.
  connect(filterComboBox_, &ProjectComboBox::refillRequested, this, [this] {
    if (!shutDown_) RefillProjectList();
  });
  connect(filterComboBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!shutDown_) session_->RenameFromComboText(text.toStdString());
  });

  saveCurBtn_ = new QPushButton("Save", client);
  saveCurBtn_->setGeometry(338, 6, 70, 24);
  saveCurBtn_->setToolTip("Save current project");
  connect(saveCurBtn_, &QPushButton::clicked, this, &TQuenorMainForm::saveCurrentClick);

  auto* authorLabel = new QLabel("Author", client);
  authorLabel->setGeometry(8, 36, 50, 22);
  author_ = new QLineEdit(client);
  author_->setGeometry(60, 36, 270, 22);
  author_->setMaxLength(kMaxAuthor);
  author_->setToolTip("Author of this project");
  connect(author_, &QLineEdit::editingFinished, this, [this] {
    if (!shutDown_) session_->CommitAuthor(author_->text().toStdString());
  });

  modLabel_ = new QLabel("Modified", client);
  modLabel_->setGeometry(338, 36, 100, 22);
  QFont bold = modLabel_->font();
  bold.setBold(true);
  modLabel_->setFont(bold);
  modLabel_->setStyleSheet("color: red;");
  modLabel_->hide();

  re_ = new QPlainTextEdit(client);
  re_->setGeometry(8, 64, 476, 52);
  re_->setToolTip("Description of project");
  re_->installEventFilter(this);
  connect(re_, &QPlainTextEdit::textChanged, this, &TQuenorMainForm::EnforceDescriptionLimit);

  fName_ = new QLabel(client);
  fName_->setGeometry(8, 122, 440, 20);

  showListBtn_ = new QPushButton(kExpandCaption, client);
  showListBtn_->setGeometry(456, 148, 28, 24);
  showListBtn_->setToolTip("Show/hide component list");
  connect(showListBtn_, &QPushButton::clicked, this, &TQuenorMainForm::ShowListBtnClick);

  richEdit1_ = new QPlainTextEdit(client);
  richEdit1_->setGeometry(8, 178, 476, 600);
  richEdit1_->setReadOnly(true);
  client->installEventFilter(this);
  // The program's quit comes here (see eventFilter).
  QCoreApplication::instance()->installEventFilter(this);
}

QAction* TQuenorMainForm::AddAction(QMenu* menu, const QString& caption, void (TQuenorMainForm::*slot)()) {
  QAction* item = menu->addAction(caption);
  if (slot) connect(item, &QAction::triggered, this, slot);
  actions_.push_back(item);
  return item;
}

void TQuenorMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  fileMenu_ = bar->addMenu("File");
  // The platform's usual keys for the items that have one; New, Open and
  // the saves work from the schematic and graph windows too.
  const auto withKey = [](QAction* item, QKeySequence::StandardKey key) {
    item->setShortcuts(key);
    item->setShortcutContext(Qt::ApplicationShortcut);
  };
  withKey(AddAction(fileMenu_, "New", &TQuenorMainForm::projNewMenuClick), QKeySequence::New);
  withKey(AddAction(fileMenu_, "Open...", &TQuenorMainForm::projOpenMenuClick), QKeySequence::Open);
  QMenu* save = fileMenu_->addMenu("Save");
  withKey(AddAction(save, "current project", &TQuenorMainForm::saveCurrentClick), QKeySequence::Save);
  withKey(AddAction(save, "current project as..", &TQuenorMainForm::saveCurrentAsClick), QKeySequence::SaveAs);
  AddAction(save, "session", &TQuenorMainForm::saveSessionAsClick)->setVisible(false);
  AddAction(save, "session as...", &TQuenorMainForm::saveSessionAsClick);
  AddAction(fileMenu_, "Close", &TQuenorMainForm::editDeleteFilterMenuClick)->setShortcuts(QKeySequence::Close);

  QMenu* edit = bar->addMenu("Edit");
  AddAction(edit, "Clone project", &TQuenorMainForm::editCloneFilterMenuClick);

  QAction* settings = bar->addAction("Settings");
  connect(settings, &QAction::triggered, this, &TQuenorMainForm::SettingsMenuClick);
  actions_.push_back(settings);

  QMenu* tools = bar->addMenu("Tools");
  AddAction(tools, "Emulator", &TQuenorMainForm::emulatorMenuClick)->setVisible(false);
  AddAction(tools, "Optimizer", &TQuenorMainForm::optimizeMenuClick);
  AddAction(tools, "Snapshot", &TQuenorMainForm::SnapshotMenuClick)->setVisible(false);
  AddAction(tools, "Tolerance analysis", &TQuenorMainForm::Toleranceanalysis1Click)->setVisible(false);
  // A measurement tool this program does not contain.
  AddAction(tools, "Ombrix", nullptr)->setEnabled(false);
  AddAction(tools, "Lumo tool", &TQuenorMainForm::Lumotool1Click)->setVisible(false);

  QAction* about = bar->addAction("About");
  connect(about, &QAction::triggered, this, &TQuenorMainForm::About1Click);
  actions_.push_back(about);
  QAction* schema = bar->addAction("Schema");
  schema->setToolTip("Bring schema to front");
  schema->setStatusTip("Bring schema to front");
  connect(schema, &QAction::triggered, this, &TQuenorMainForm::Schema1Click);
  actions_.push_back(schema);
  QAction* graph = bar->addAction("Graph");
  connect(graph, &QAction::triggered, this, &TQuenorMainForm::Graph1Click);
  actions_.push_back(graph);
}

QAction* TQuenorMainForm::action(const QString& caption) const {
  for (QAction* item : actions_) {
    if (item->text() == caption) return item;
  }
  return nullptr;
}

// --- operations -------------------------------------------------------------

void TQuenorMainForm::ShowCurrentProject() {
  if (session_) session_->ShowCurrentProject();
}

void TQuenorMainForm::ReloadDataFiles() {
  TGenFilter* design = currentFilter();
  if (!design) return;
  design->ReloadData();
  if (emulator_) emulator_->BuildFreqTables(*design);
}

void TQuenorMainForm::RefreshGraphs() {
  TGenFilter* design = currentFilter();
  if (graph_ && design) graph_->Refresh(*design);
  if (snapshotsWindow_) snapshotsWindow_->Refresh();
  UpdateModifiedLabel();
}

void TQuenorMainForm::RedrawSchematic() {
  if (schematic_) schematic_->RedrawSchematic();
  // A mark set in a part's dialog shows in the optimizer's list as on the
  // schematic.
  if (tools_ && tools_->optimizer()) tools_->optimizer()->ShowMarks();
}

void TQuenorMainForm::UpdateModifiedLabel() {
  TGenFilter* design = currentFilter();
  const bool shown = design && session_->currentIsUserDesign() && design->modified;
  modLabel_->setVisible(shown);
  fName_->setText(design ? Shown(design->fileName) : QString());
}

void TQuenorMainForm::UpdateMenuState() {
  const bool user = session_ && session_->currentIsUserDesign();
  for (const char* caption : {"Close", "current project", "current project as.."}) {
    if (QAction* item = action(caption)) item->setEnabled(user);
  }
}

void TQuenorMainForm::ShowListBtnClick() {
  if (listShown_) {
    Collapse();
  } else {
    listShown_ = true;
    resize(width(), kExpandedHeight);
    showListBtn_->setText(kCollapseCaption);
  }
}

void TQuenorMainForm::Collapse() {
  // The upper part down to just below the list button.
  listShown_ = false;
  const int top = menuBar()->sizeHint().height() + showListBtn_->y();
  resize(width(), top + 35);
  showListBtn_->setText(kExpandCaption);
}

void TQuenorMainForm::EnforceDescriptionLimit() {
  const QString text = re_->toPlainText();
  if (text.size() <= kMaxDescription) return;
  const QSignalBlocker blocker(re_);
  re_->setPlainText(text.left(kMaxDescription));
  re_->moveCursor(QTextCursor::End);
}

// --- events -------------------------------------------------------------------

bool TQuenorMainForm::event(QEvent* event) {
  if (event->type() == UpdateEvent::EventType()) {
    if (!shutDown_) {
      WaitCursor wait;
      dispatcher_.handle(static_cast<UpdateEvent*>(event)->code());
    }
    return true;
  }
  return QMainWindow::event(event);
}

void TQuenorMainForm::closeEvent(QCloseEvent* event) {
  context_->closeActiveComponentDialog();
  // A description being typed counts as typed.
  if (re_->hasFocus()) session_->CommitDescription(re_->toPlainText().toStdString());
  if (!session_->ConfirmQuit()) {
    event->ignore();
    return;
  }
  event->accept();
  // The program ends with its main window, whatever other windows show
  // (the graph window refuses to close by itself); exit, unlike quit, does
  // not ask every window to close first.
  // Only a running loop may be told: exit without one would end the next
  // loop (a dialog's) at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool TQuenorMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
    // Quitting (a termination signal, the session's end) is closing this
    // window: it asks about unsaved designs and ends the loop. The schematic
    // and graph windows, which never close by themselves, are not asked, so
    // they cannot hold the quit up.
    close();
    return true;
  }
  if (watched == re_ && event->type() == QEvent::FocusOut && !shutDown_) {
    session_->CommitDescription(re_->toPlainText().toStdString());
  } else if (watched == centralWidget() && event->type() == QEvent::Resize) {
    // The component list fills the expanded window.
    const int height = centralWidget()->height() - richEdit1_->y() - 8;
    richEdit1_->resize(centralWidget()->width() - 16, height > 0 ? height : 0);
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- menu handlers ------------------------------------------------------------

void TQuenorMainForm::projNewMenuClick() { session_->New(); }

void TQuenorMainForm::projOpenMenuClick() { session_->OpenWithDialog(); }

void TQuenorMainForm::saveCurrentClick() { session_->SaveCurrent(); }

void TQuenorMainForm::saveCurrentAsClick() { session_->SaveCurrentAs(); }

void TQuenorMainForm::saveSessionAsClick() { session_->SaveSessionAs(); }

void TQuenorMainForm::editDeleteFilterMenuClick() { session_->CloseCurrent(); }

void TQuenorMainForm::editCloneFilterMenuClick() { session_->Clone(); }

void TQuenorMainForm::emulatorMenuClick() { RequestTool(ToolRequest::Emulator, *tools_); }

void TQuenorMainForm::optimizeMenuClick() { RequestTool(ToolRequest::Optimizer, *tools_); }

void TQuenorMainForm::Toleranceanalysis1Click() { RequestTool(ToolRequest::ToleranceAnalysis, *tools_); }

void TQuenorMainForm::Lumotool1Click() { tools_->showOrCreateMergeTool(); }

void TQuenorMainForm::About1Click() {
  AboutBox about(this, ResourcePath(context_->paths(), "quenor_about.png"), Caption());
  about.exec();
}

void TQuenorMainForm::Schema1Click() {
  if (schematic_) BringWindowToFront(*schematic_->window());
}

void TQuenorMainForm::Graph1Click() {
  if (!graph_) return;
  ShowGraphWhereItWas();
  BringWindowToFront(*graph_->window());
}

// The graph window hides in edit mode; it comes back where the user left
// it (a window shown again without a place of its own is placed anew by the
// window manager).
void TQuenorMainForm::ShowGraphWhereItWas() {
  QWidget* window = graph_->window();
  if (!window->isVisible() && graphPlace_) {
    // The place Qt already holds would be no move at all, and the window
    // manager would place the window anew: its native window is told too.
    if (QWindow* handle = window->windowHandle()) handle->setFramePosition(*graphPlace_);
    window->move(*graphPlace_);
  }
  window->show();
}

void TQuenorMainForm::SettingsMenuClick() {
  if (!genSettingsDialog_) {
    SettingsDialogServices services;
    services.currentDesign = [this] { return currentFilter(); };
    services.sendNow = [this](int code) {
      if (!shutDown_) dispatcher_.handle(code);
    };
    services.reloadDataFiles = [this] { ReloadDataFiles(); };
    services.attachSettings = [this] {
      if (graph_) graph_->AttachSettings(currentFilter());
    };
    services.updateModifiedLabel = [this] { UpdateModifiedLabel(); };
    services.chooseProjectFile = [this] { return prompter_->chooseOpenPath(initialDir_); };
    services.chooseDataFile = options_.chooseDataFile ? options_.chooseDataFile : [this](const std::string& current) {
      return AskCurveFileName(genSettingsDialog_, "Open", current).toStdString();
    };
    services.chooseImportGroups = options_.chooseImportGroups ? options_.chooseImportGroups : [this](ImportChoices& choices) {
      ImportSettingsDialog dialog(choices, genSettingsDialog_);
      return dialog.exec() == QDialog::Accepted;
    };
    services.prompter = prompter_;
    services.paths = &context_->paths();
    genSettingsDialog_ = new SettingsDialog(std::move(services), this);
    if (toleranceRunning_ || optimizerRunning_) genSettingsDialog_->setEnabled(false);
  }
  genSettingsDialog_->show();
  genSettingsDialog_->raise();
  genSettingsDialog_->activateWindow();
}

void TQuenorMainForm::SnapshotMenuClick() {
  if (!snapshots_) return;
  if (!snapshotsWindow_) {
    SnapshotWindowServices services;
    services.currentDesign = [this] { return currentFilter(); };
    services.prompter = prompter_;
    services.tolerance = toleranceCurves_.get();
    const auto choose = [this](bool save) {
      const QString start = QString::fromStdString(AppPaths::workingDir());
      const QString name = save ? AskSaveFileName(snapshotsWindow_, "Save As", start, kSnapshotFileFilter, kSnapshotFileSuffix)
                                : AskOpenFileName(snapshotsWindow_, "Open", start, kSnapshotFileFilter, kSnapshotFileSuffix);
      return name.toStdString();
    };
    services.chooseOpenFile = options_.chooseSnapshotOpenFile ? options_.chooseSnapshotOpenFile
                                                              : std::function<std::string()>([choose] { return choose(false); });
    services.chooseSaveFile = options_.chooseSnapshotSaveFile ? options_.chooseSnapshotSaveFile
                                                              : std::function<std::string()>([choose] { return choose(true); });
    snapshotsWindow_ = new SnapshotsWindow(*snapshots_, std::move(services), this);
  }
  snapshotsWindow_->show();
  snapshotsWindow_->raise();
  snapshotsWindow_->activateWindow();
}

void TQuenorMainForm::refreshSnapshotSources() {
  if (snapshotsWindow_) snapshotsWindow_->FillSourceList();
}

void TQuenorMainForm::createSnapshotStore() { snapshots_ = std::make_unique<SnapshotStore>(); }

void TQuenorMainForm::loadSnapshotStore() {
  if (!snapshots_) return;
  const std::string warning =
      LoadSnapshotStoreFile(*snapshots_, context_->paths().userFile(AppPaths::kSnapshots));
  if (!warning.empty()) prompter_->warning(warning, "Snapshots");
}

void TQuenorMainForm::saveSnapshotStore() {
  if (!snapshots_) return;
  const std::string path = context_->paths().userFile(AppPaths::kSnapshots);
  const WriteResult result = SaveSnapshotFile(*snapshots_, path);
  if (!result.ok) prompter_->warning("Could not save \"" + result.path + "\":\n" + result.reason, "Snapshots");
}

void TQuenorMainForm::warnNotSaved(const std::string& text, const std::string& caption) {
  prompter_->warning(text, caption);
}

void TQuenorMainForm::OpenRecentFile(const std::string& path) {
  context_->closeActiveComponentDialog();
  session_->Open(path);
}

void TQuenorMainForm::filterComboBoxChange(int index) { session_->SelectDesign(index); }

// --- ShellHooks ----------------------------------------------------------------

void TQuenorMainForm::RefillProjectList() {
  // Refilling shows the designs; it never edits one.
  const QSignalBlocker blockCombo(filterComboBox_);
  const QSignalBlocker blockLine(filterComboBox_->lineEdit());
  filterComboBox_->clear();
  for (const std::string& item : session_->ComboItems()) filterComboBox_->addItem(QString::fromStdString(item));
  filterComboBox_->setCurrentIndex(session_->currentIndex());
}

void TQuenorMainForm::showCurrentProject(TGenFilter& current) {
  RefillProjectList();
  {
    const QSignalBlocker blockAuthor(author_);
    author_->setText(Shown(current.author));
  }
  {
    const QSignalBlocker blockDescription(re_);
    re_->setPlainText(ShownDescription(current.description));
  }
  fName_->setText(Shown(current.fileName));
  UpdateMenuState();
  if (schematic_) schematic_->DesignShown(current);
  if (graph_) graph_->AttachSettings(&current);
  if (genSettingsDialog_) genSettingsDialog_->BindSettings();
  refreshSnapshotSources();
  if (tools_ && tools_->optimizer()) tools_->optimizer()->RefreshControls();
  if (emulator_) emulator_->BuildFreqTables(current);
  refreshVisibleEmulator();
}

void TQuenorMainForm::selectLastComboItem() {
  const QSignalBlocker blockCombo(filterComboBox_);
  const QSignalBlocker blockLine(filterComboBox_->lineEdit());
  filterComboBox_->setCurrentIndex(filterComboBox_->count() - 1);
}

void TQuenorMainForm::updateEditMode() {
  if (schematic_) schematic_->UpdateEditMode();
}

void TQuenorMainForm::addToDriverSets(TComponentBase& component) {
  if (component.owner) component.owner->driverSet.AddComponent(&component);
}

void TQuenorMainForm::updateDriverSetControls() {
  if (schematic_) schematic_->UpdateDriverSetControls();
}

void TQuenorMainForm::pauseStream() {
  if (emulator_) emulator_->PauseStream();
}

void TQuenorMainForm::resumeStream() {
  if (emulator_) emulator_->ResumeStream();
}

void TQuenorMainForm::refreshVisibleEmulator() {
  if (!tools_ || !tools_->emulatorWindowVisible()) return;
  tools_->emulatorWindow()->RefreshControls(false);
  tools_->emulatorWindow()->UpdateEmulation();
}

void TQuenorMainForm::forgetRecalledStoreArea() {
  if (schematic_) schematic_->ForgetRecalledStoreArea();
}

void TQuenorMainForm::focusMainWindow() { activateWindow(); }

void TQuenorMainForm::currentDesignChanging() {
  if (!tools_) return;
  if (tools_->optimizer()) tools_->optimizer()->Stop();
  if (tools_->tolerance()) tools_->tolerance()->StopRun();
}

void TQuenorMainForm::designClosing(TGenFilter& design) {
  if (tools_ && tools_->tolerance()) tools_->tolerance()->DesignClosing(design);
  if (tools_ && tools_->optimizer()) tools_->optimizer()->DesignClosing(design);
  if (genSettingsDialog_) genSettingsDialog_->DesignClosing(design);
  if (graph_) graph_->DesignClosing(design);
  if (schematic_) schematic_->ForgetDesign(design);
}

void TQuenorMainForm::showMissingFiles(const std::vector<MissingFile>& names) {
  ++missingFilesShown_;
  if (missingFiles_) missingFiles_->close();
  missingFiles_ = new MissingFilesWindow(this, names);
  missingFiles_->show();
}

std::string TQuenorMainForm::chooseOpenPath() { return prompter_->chooseOpenPath(initialDir_); }

std::string TQuenorMainForm::chooseSavePath() { return prompter_->chooseSavePath(initialDir_); }

std::string TQuenorMainForm::chooseUnitSavePath(const std::string& suggestedPath) {
  return prompter_->chooseUnitSavePath(suggestedPath);
}

// --- StartupHooks ----------------------------------------------------------------

namespace {

// Before the window is shown, Qt cannot know the frame a window manager
// adds, and the window manager may take the position for the client area
// (the title bar then lies above the screen). Once the frame is known, the
// frame's corner is moved where it belongs; tried for a second at most.
void PlaceFrameOnceShown(QWidget& window, QPoint corner) {
  auto* timer = new QTimer(&window);
  timer->setInterval(50);
  auto tries = std::make_shared<int>(20);
  QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, corner, tries] {
    if (!window.isVisible()) return;
    const bool framed = window.frameGeometry() != window.geometry();
    if (framed && window.frameGeometry().topLeft() != corner) window.move(corner);
    if (framed || --*tries <= 0) timer->deleteLater();
  });
  timer->start();
}

}  // namespace

void TQuenorMainForm::setUpMainWindow() {
  resize(kWidth, kHeight);
  // The frame, title bar included, at the top left corner of the screen's
  // free area: the window manager is asked to place the frame there
  // (north-west gravity); the client area at (0, 0) put the title bar
  // above the screen, out of reach.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
  move(corner);
  PlaceFrameOnceShown(*this, corner);
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumSize(kMaxWidth, kMaxHeight);
  setWindowTitle(Caption());
  for (const char* caption : {"Snapshot", "Emulator", "Tolerance analysis", "Lumo tool"}) {
    if (QAction* item = action(caption)) item->setVisible(true);
  }
}

void TQuenorMainForm::showSplash() {
  if (!options_.showSplash) return;
  SplashWindow splash(this, ResourcePath(context_->paths(), "quenor_splash.png"));
  splash.exec();
}

void TQuenorMainForm::seedRandom() {
  ProgramRandom().Seed(
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void TQuenorMainForm::disableAudioItems() {
  for (const char* caption : {"Emulator", "Ombrix"}) {
    if (QAction* item = action(caption)) item->setEnabled(false);
  }
}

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
  QApplication::setWindowIcon(icon);
}

void TQuenorMainForm::createGraphWindow() {
  GraphHostParts parts;
  parts.context = context_.get();
  parts.mainWindow = this;
  parts.showMainForm = [this] { BringWindowToFront(*this); };
  parts.showSchema = [this] { Schema1Click(); };
  graph_ = CreateGraphHost(parts);
}

void TQuenorMainForm::createOptimizerPreset() {
  presets_ = std::make_unique<NetOptPresetList>();
  LoadNetOptPresets(context_->paths().userFile(AppPaths::kOptimizerPresets), *presets_,
                    context_->prompter());
}

void TQuenorMainForm::createEmulator() {
  if (options_.emulator) {
    emulator_ = options_.emulator;
  } else {
    engine_ = std::make_unique<EmulatorEngine>(
        context_->simulationLock, context_->fft(), context_->fftWork(), DefaultAudioBackends(),
        [this] { return currentFilter(); });
    LoadEmulatorSettings(context_->paths().userFile(AppPaths::kEmulatorSettings), engine_->io(),
                         context_->prompter());
    emulator_ = engine_.get();
  }
  ToolWindowSet::Parts parts;
  parts.owner = this;
  parts.emulator = emulator_;
  if (options_.makeEmulatorWindow) {
    parts.makeEmulatorWindow = options_.makeEmulatorWindow;
  } else if (engine_) {
    parts.makeEmulatorWindow = [this](QWidget* owner) -> EmulatorWindowBase* {
      EmulatorDialog::Hooks hooks;
      hooks.design = [this] { return currentFilter(); };
      hooks.modifiedChanged = [this] { UpdateModifiedLabel(); };
      hooks.settingsPath = context_->paths().userFile(AppPaths::kEmulatorSettings);
      hooks.reinitializeAudio = [this] {
        std::string error;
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
  parts.presets = [this] { return presets_.get(); };
  parts.session = [this] { return session_.get(); };
  parts.storeAreas = [this]() -> StoreAreas* { return schematic_ ? schematic_->storeAreaSet() : nullptr; };
  parts.refreshGraphs = [this] { refreshGraphs(); };
  parts.savePresets = [this] { saveOptimizerPresets(); };
  parts.lockSimulation = [this] { context_->simulationLock.lock(); };
  parts.unlockSimulation = [this] { context_->simulationLock.unlock(); };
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

void TQuenorMainForm::EnableSettingsDialog() {
  if (genSettingsDialog_) genSettingsDialog_->setEnabled(!toleranceRunning_ && !optimizerRunning_);
}

void TQuenorMainForm::createSchematicWindow() {
  SchematicWindowParts parts;
  parts.context = context_.get();
  parts.mainWindow = this;
  parts.host = static_cast<SchematicHost*>(this);
  parts.session = session_.get();
  parts.emulator = emulator_;
  parts.designReplacing = [this](TGenFilter& design) {
    if (graph_) graph_->DesignClosing(design);
  };
  schematic_ = CreateSchematicWindow(parts);
  schematic_->window()->show();
  if (graph_) graph_->window()->show();
}

void TQuenorMainForm::createFileDialogs(const std::string& initialDir) { initialDir_ = initialDir; }

void TQuenorMainForm::buildRecentFilesMenu(const std::vector<RecentFiles::MenuItem>& items) {
  fileMenu_->addSeparator();
  for (const RecentFiles::MenuItem& item : items) {
    QAction* entry = fileMenu_->addAction(Shown(item.caption));
    entry->setData(item.index);
    const std::string path = item.path;
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
}

// --- ShutdownHooks ----------------------------------------------------------------

void TQuenorMainForm::closeEmulatorWindow() {
  if (tools_) tools_->closeEmulatorWindow();
  if (engine_) {
    engine_->StopStream();
    SaveEmulatorSettings(context_->paths().userFile(AppPaths::kEmulatorSettings), engine_->io(),
                         context_->prompter());
  }
}

void TQuenorMainForm::clearClipboard() {
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->clear();
}

void TQuenorMainForm::deleteGraphWindow() {
  if (!graph_) return;
  graph_->setReady(false);
  graph_.reset();
}

void TQuenorMainForm::saveOptimizerPresets() {
  if (presets_)
    SaveNetOptPresets(context_->paths().userFile(AppPaths::kOptimizerPresets), *presets_,
                      context_->prompter());
}

void TQuenorMainForm::deleteOptimizerPreset() { presets_.reset(); }

// --- UpdateHooks ----------------------------------------------------------------

void TQuenorMainForm::refreshOptimizer() {
  if (tools_ && tools_->optimizer()) tools_->optimizer()->RefreshControls();
}

void TQuenorMainForm::updateEmulation() {
  if (tools_ && tools_->emulatorWindow()) tools_->emulatorWindow()->UpdateEmulation();
}

void TQuenorMainForm::redrawTolerance() {
  if (tools_ && tools_->tolerance()) tools_->tolerance()->Redraw();
}

bool TQuenorMainForm::optimizerWindowExists() { return tools_ && tools_->optimizer(); }

bool TQuenorMainForm::emulatorWindowVisible() { return tools_ && tools_->emulatorWindowVisible(); }

bool TQuenorMainForm::toleranceWindowExists() { return tools_ && tools_->tolerance(); }

// --- SchematicHost ------------------------------------------------------------------

void TQuenorMainForm::setComponentList(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown << Shown(line);
  richEdit1_->setPlainText(shown.join('\n'));
}

void TQuenorMainForm::setGraphWindowVisible(bool visible) {
  if (!graph_) return;
  QWidget* window = graph_->window();
  if (visible) {
    ShowGraphWhereItWas();
  } else {
    // (At start it is hidden before it was ever mapped: no place yet.)
    if (window->isVisible() && window->testAttribute(Qt::WA_Mapped)) graphPlace_ = window->pos();
    window->hide();
  }
}

void TQuenorMainForm::closeToolWindows() {
  if (tools_) tools_->closeOptimizerAndEmulator();
}

void TQuenorMainForm::refreshToolWindows() {
  if (tools_ && tools_->optimizer() && tools_->optimizer()->isVisible()) tools_->optimizer()->RefreshControls();
  if (!tools_ || !tools_->emulatorWindowVisible()) return;
  tools_->emulatorWindow()->RefreshControls(true);
  tools_->emulatorWindow()->UpdateEmulation();
}

void TQuenorMainForm::openPassiveWizard() {
  if (schematic_) schematic_->OpenPassiveWizard();
}

bool TQuenorMainForm::optimizerRunning() const {
  return tools_ && tools_->optimizer() && tools_->optimizer()->IsRunning();
}

void TQuenorMainForm::showMainWindow() { BringWindowToFront(*this); }
