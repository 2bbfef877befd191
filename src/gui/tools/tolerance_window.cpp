/*
 * Runs a tolerance analysis step by step on the GUI thread and shows its curves on two plot pages.
 * Iterate hands the current design to the engine and starts a timer; each tick takes one engine
 * step until the engine reports the end or the run is stopped. Both ways of ending go through one
 * method that resets the controls and redraws. The window keeps no curves itself: the views, Copy,
 * Print and Export read the engine's plots, so the engine and the design its results belong to
 * decide what may be shown.
 */
#include "tolerance_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/plot/empty_page_text.h"
#include "core/plot_target.h"
#include "core/plot_view.h"
#include "core/print_page.h"
#include "tools/tolerance/tol_analysis.h"
#include "core/asking_window.h"
#include "core/window_placement.h"

namespace {

// Each timeout runs one engine step on the GUI thread, so clicks and repaints are handled between
// steps.
constexpr int kTickMs = 5;
constexpr double kPrintFraction = 0.7;
const char* const kExportFilter = "Quenor 6.0 tolerance analysis data (*.tol);;All files (*)";

QString OtherDesignNote(const TGenFilter& of) {
  return QString("These curves are of \"%1\", not of the design shown: press Iterate to run the analysis on it.")
      .arg(QString::fromStdString(of.nickName));
}

// The style sheet is replaced as a whole, so the earlier colour does not linger when the button
// changes between its two states.
void SetButton(QPushButton* button, const char* text, const char* color) {
  button->setText(text);
  button->setStyleSheet(QString("color: %1;").arg(color));
}

}  // namespace

// The engine and the context are kept by reference and must outlive their use here. currentDesign
// must be callable already, as the constructor itself asks it for a design; it may return null.
// The random generator is seeded from the clock in milliseconds, cut to 32 bits.
ToleranceWindow::ToleranceWindow(QWidget* owner, TolAnalysis& engine, AppContext& context,
                                 std::function<TGenFilter*()> currentDesign)
    : QWidget(owner, Qt::Tool),
      random(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch())),
      engine_(engine),
      context_(context),
      currentDesign_(std::move(currentDesign)) {
  setObjectName("TolAnalysisD");
  setWindowTitle("Tolerance analysis");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menu = new QMenuBar(this);
  menu->addAction("Print", this, &ToleranceWindow::menuPrintClick);
  menu->addAction("Copy", this, &ToleranceWindow::menuCopyClick);
  menu->addAction("Export", this, &ToleranceWindow::Export1Click);
  layout->setMenuBar(menu);

  GraphPage = new QTabWidget(this);
  SPLmag_Image = new PlotView(GraphPage);
  SPLmag_Image->setPlot(&engine_.splPlot);
  Zmag_Image = new PlotView(GraphPage);
  Zmag_Image->setPlot(&engine_.impedancePlot);
  GraphPage->addTab(SPLmag_Image, "SPL");
  GraphPage->addTab(Zmag_Image, "Impedance");
  layout->addWidget(GraphPage, 1);
  spreadNote = new QLabel(this);
  spreadNote->setObjectName("spreadNote");
  spreadNote->setWordWrap(true);
  spreadNote->setContentsMargins(4, 2, 4, 2);
  spreadNote->hide();
  layout->addWidget(spreadNote);

  auto* row = new QHBoxLayout;
  IterateBtn = new QPushButton(this);
  QFont bold = IterateBtn->font();
  bold.setBold(true);
  IterateBtn->setFont(bold);
  nIter = new QLineEdit(this);
  nIter->setReadOnly(true);
  nIter->setFrame(false);
  nIter->setFixedWidth(120);
  row->addWidget(IterateBtn);
  row->addWidget(nIter);
  row->addStretch(1);
  layout->addLayout(row);
  statusBar = new QStatusBar(this);
  layout->addWidget(statusBar);
  for (PlotView* view : {SPLmag_Image, Zmag_Image}) {
    // Both views report readouts, but the status bar is shared, so text from the page that is not
    // in front is dropped.
    connect(view, &PlotView::readoutChanged, this, [this, view](const QString& text) {
      if (GraphPage->currentWidget() == view) statusBar->showMessage(text);
    });
  }

  Timer1 = new QTimer(this);
  Timer1->setInterval(kTickMs);
  connect(Timer1, &QTimer::timeout, this, &ToleranceWindow::Timer1Timer);
  connect(IterateBtn, &QPushButton::clicked, this, &ToleranceWindow::IterateBtnClick);

  askExportPath = [this] {
    return AskSaveFileName(this, "Export", QString::fromStdString(AppPaths::workingDir()), kExportFilter, "txt");
  };

  // The button has no text until this call.
  ShowIdle();
  resize(kClientWidth, kClientHeight);
  if (owner) PlaceWindowAt(*this, owner->pos() + QPoint(100, 100));
  // The plots take the design's frequency axis before the first Redraw, so this step stays ahead
  // of it.
  if (TGenFilter* design = currentDesign_()) engine_.CopyFreqAxis(*design);
  Redraw();
}

// The run has ended by now: a close, a design change or the design's
// deletion at exit stops it, and the engine may already be gone.
ToleranceWindow::~ToleranceWindow() = default;

bool ToleranceWindow::running() const { return engine_.running(); }

void ToleranceWindow::ShowIdle() {
  SetButton(IterateBtn, "Iterate", "green");
  nIter->clear();
}

void ToleranceWindow::Redraw() {
  ++redrawCount;
  // The ranges of the design the curves are of.
  const TGenFilter* design = engine_.resultsOf() ? engine_.resultsOf() : currentDesign_();
  if (design) engine_.SetPlotRanges(*design);
  // Before the first run, and once the run's design has closed, the curves
  // hold nothing computed: flat lines at 0 would read as a result.
  const bool nothingRun = !HasCurves();
  // An empty string takes an earlier note off the plots again.
  const QString note = nothingRun ? QStringLiteral("Press Iterate to run the analysis.") : QString();
  SPLmag_Image->setEmptyNote(note);
  Zmag_Image->setEmptyNote(note);
  // The curves of a run without a toleranced value lie on each other; those
  // of another design than the one shown say whose they are.
  QStringList lines;
  // During a run the curves are still changing, so the notes under them wait until it has ended.
  if (!engine_.running() && !nothingRun) {
    if (const std::string spread = engine_.SpreadNote(); !spread.empty()) lines << QString::fromStdString(spread);
    // With no run going on, HasCurves is true only if resultsOf() is non-null, which the
    // dereference relies on.
    if (engine_.resultsOf() != currentDesign_()) lines << OtherDesignNote(*engine_.resultsOf());
  }
  spreadNote->setText(lines.join('\n'));
  spreadNote->setVisible(!lines.isEmpty());
  SPLmag_Image->refresh();
  Zmag_Image->refresh();
}

// One button starts and stops: a click during a run ends it and never starts another. With no
// current design the click does nothing.
void ToleranceWindow::IterateBtnClick() {
  if (running()) {
    StopRun();
    return;
  }
  TGenFilter* design = currentDesign_();
  if (!design) return;
  if (design->editMode) {
    // Edit mode does not simulate: say so rather than ignore the click.
    statusBar->showMessage("Switch the schematic to Simulate to run the analysis.");
    return;
  }
  // Without a generator or anything radiating, the responses are the
  // empty sum's flat -240 dB lines: the run says why.
  if (const std::string flat = FlatRunText(*design); flat.empty()) {
    // A message left by an earlier run or click would otherwise seem to belong to this one.
    statusBar->clearMessage();
  } else {
    statusBar->showMessage(QString::fromStdString(flat));
  }
  engine_.CopyFreqAxis(*design);
  engine_.Start(*design, random);
  if (onRunningChanged) onRunningChanged(true);
  SetButton(IterateBtn, "Stop", "red");
  nIter->setText(QString("%1 (%2)").arg(0).arg(engine_.runCount));
  Timer1->start();
}

// A tick that finds no run going on only stops the timer. Otherwise it takes one step and updates
// the counter: runIndex 3 of runCount 32 reads "3 (32)".
void ToleranceWindow::Timer1Timer() {
  if (!running()) {
    Timer1->stop();
    return;
  }
  const bool done = engine_.Step();
  nIter->setText(QString("%1 (%2)").arg(engine_.runIndex).arg(engine_.runCount));
  if (!done) return;
  Finish();
  // The flag is read after Finish, so the engine's Stop must leave it standing.
  if (engine_.partsChanged)
    statusBar->showMessage("The design's parts changed during the run: iterate again.");
}

// The engine is stopped before Redraw, because Redraw writes the notes under the plots only once
// running() is false.
void ToleranceWindow::Finish() {
  Timer1->stop();
  engine_.Stop();
  if (onRunningChanged) onRunningChanged(false);
  ShowIdle();
  Redraw();
}

// Without the check, closing an idle window would report the end of a run that never began.
void ToleranceWindow::StopRun() {
  if (!running()) return;
  Finish();
}

void ToleranceWindow::DesignClosing(TGenFilter& design) {
  // Both comparisons are made before the engine lets go of the design, since its pointers may not
  // name it afterwards.
  const bool ranOnIt = engine_.design() == &design;
  const bool showsIt = engine_.resultsOf() == &design;
  engine_.DesignClosing(design);
  if (ranOnIt) {
    Timer1->stop();
    design.toleranceRun = false;
    if (onRunningChanged) onRunningChanged(false);
    ShowIdle();
  }
  // Its curves are gone, and what the status bar said of its run: the
  // window asks for a run rather than show them.
  if (!ranOnIt && !showsIt) return;
  statusBar->clearMessage();
  Redraw();
}

// Index 0 is the SPL page because the constructor adds it first; changing the tab order would
// change what Copy, Print and Export take.
bool ToleranceWindow::SplPageActive() const { return GraphPage->currentIndex() == 0; }

// A running engine counts even before its first step; otherwise a non-zero runIndex and a results
// design are both needed.
bool ToleranceWindow::HasCurves() const {
  return engine_.running() || (engine_.runIndex > 0 && engine_.resultsOf());
}

// Returns true when the caller must give up. The action is a verb set into the message: "copy"
// gives "Nothing to copy: ...".
bool ToleranceWindow::RefuseWithoutCurves(const char* action) {
  if (HasCurves()) return false;
  statusBar->showMessage(QString("Nothing to %1: press Iterate to run the analysis.").arg(action));
  return true;
}

void ToleranceWindow::menuCopyClick() {
  if (RefuseWithoutCurves("copy")) return;
  QImage picture(kCopyWidth, kCopyHeight, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so it is filled before the plot is drawn.
  picture.fill(Qt::white);
  // The cast makes both arms TPlot1 lvalues, so the engine's own plot is drawn, not a copy.
  DrawPlotToBitmap(SplPageActive() ? static_cast<TPlot1&>(engine_.splPlot) : engine_.impedancePlot,
                   picture);
  QApplication::clipboard()->setImage(picture);
}

// Does not check for curves itself; menuPrintClick does that before calling it.
bool ToleranceWindow::PrintTo(QPrinter& printer) {
  QImage picture(TolAnalysis::kPlotWidth, TolAnalysis::kPlotHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  DrawPlotToBitmap(SplPageActive() ? static_cast<TPlot1&>(engine_.splPlot) : engine_.impedancePlot,
                   picture);
  return PrintPicture(printer, picture, kPrintFraction);
}

void ToleranceWindow::menuPrintClick() {
  if (RefuseWithoutCurves("print")) return;
  QPrinter printer(QPrinter::HighResolution);
  // A set-up that returns false ends the command without a message; only a failed print warns.
  if (!printSetup.SetUp(printer, this)) return;
  if (!PrintTo(printer)) context_.prompter().warning(PrintFailureText(printer).toStdString(), "Print");
}

void ToleranceWindow::Export1Click() {
  if (RefuseWithoutCurves("export")) return;
  // An unset askExportPath gives an empty path and so counts as a cancelled dialog.
  const QString path = askExportPath ? askExportPath() : QString();
  if (path.isEmpty()) return;
  const WriteResult written = engine_.ExportFile(
      path.toStdString(), SplPageActive() ? TolAnalysis::Page::Spl : TolAnalysis::Page::Impedance);
  if (!written.ok)
    context_.prompter().warning("Could not export \"" + written.path + "\":\n" + written.reason, "Export");
}

void ToleranceWindow::closeEvent(QCloseEvent* event) {
  StopRun();
  QWidget::closeEvent(event);
}
