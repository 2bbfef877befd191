#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QWindow>

#include <memory>

#include "build_label.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/component_ui_registry.h"
#include "shell/group/group_windows.h"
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
#include "tools/emulator/emulator_engine.h"
#include "tools/optimizer/net_opt_settings.h"
#include "tools/tolerance/tol_analysis.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"
#include "core/wait_cursor.h"

namespace {

constexpr int kMaxNickname = 49;
constexpr int kMaxAuthor = 49;
constexpr int kMaxDescription = 200;
// The list button's captions: collapsed the window offers to expand.
const QString kExpandCaption = QString::fromUtf8("\u25BC");
const QString kCollapseCaption = QString::fromUtf8("\u25B2");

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

QString TQuenorMainForm::Shown(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

QString TQuenorMainForm::ResourcePath(const AppPaths& paths, const char* name) {
  return QString::fromStdString(paths.resourceFile(name));
}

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
  saveCurBtn_->setObjectName("saveCurBtn");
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
  // Where the desktop gives an item no key (Save As has none on several),
  // it takes the usual one, so that each of these has a key everywhere.
  const auto withKey = [](QAction* item, QKeySequence::StandardKey key, const char* usual = nullptr) {
    item->setShortcuts(key);
    if (item->shortcuts().isEmpty() && usual) item->setShortcut(QKeySequence(QString::fromLatin1(usual)));
    item->setShortcutContext(Qt::ApplicationShortcut);
  };
  withKey(AddAction(fileMenu_, "New", &TQuenorMainForm::projNewMenuClick), QKeySequence::New);
  withKey(AddAction(fileMenu_, "Open...", &TQuenorMainForm::projOpenMenuClick), QKeySequence::Open);
  QMenu* save = fileMenu_->addMenu("Save");
  withKey(AddAction(save, "current project", &TQuenorMainForm::saveCurrentClick), QKeySequence::Save);
  withKey(AddAction(save, "current project as..", &TQuenorMainForm::saveCurrentAsClick), QKeySequence::SaveAs,
          "Ctrl+Shift+S");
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
  // The button greys with "current project" (its click did nothing on the
  // fixed entries), and says why on its tooltip.
  if (saveCurBtn_) {
    saveCurBtn_->setEnabled(user);
    saveCurBtn_->setToolTip(user ? "Save current project"
                                 : "The templates and the scratch pad are not saved as projects: copy their "
                                   "parts into a project of your own");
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

void TQuenorMainForm::RefillProjectList() {
  // Refilling shows the designs; it never edits one.
  const QSignalBlocker blockCombo(filterComboBox_);
  const QSignalBlocker blockLine(filterComboBox_->lineEdit());
  filterComboBox_->clear();
  for (const std::string& item : session_->ComboItems()) filterComboBox_->addItem(QString::fromStdString(item));
  filterComboBox_->setCurrentIndex(session_->currentIndex());
}

void TQuenorMainForm::EnableSettingsDialog() {
  if (genSettingsDialog_) genSettingsDialog_->setEnabled(!toleranceRunning_ && !optimizerRunning_);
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

void TQuenorMainForm::OpenRecentFile(const std::string& path) {
  context_->closeActiveComponentDialog();
  session_->Open(path);
}

void TQuenorMainForm::filterComboBoxChange(int index) { session_->SelectDesign(index); }
