/*
 * Provides the common frame of the processor blocks' dialogs: a tab widget, a status bar, the
 * general fields and response plots that read the block's own result arrays. Controls are bound to
 * block fields and report a code to handle(), which marks the document, lets userCode() react,
 * then recomputes, redraws and posts a re-solve. A refresh code takes the opposite path and only
 * brings the block's state to the screen. Handlers ignore everything until ready_ is set, so
 * building and binding must be finished before that.
 */
#include "processor_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dialogs/dialog_support.h"
#include "core/document/gen_filter.h"
#include "core/plot_view.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "dsp/processor_block.h"
#include "dsp/processor_edit.h"
#include "core/window_placement.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
constexpr int kPlotHeight = 170;
// The targets listed: the two responses and 50 radiators (the flags there are).
constexpr int kListedTargets = 52;

}  // namespace

// The curves take pointers into the record's arrays instead of copies, so a recomputed response
// appears on the next refresh. The record must outlive the plot and its arrays must stay where
// they are.
ResponsePlot::ResponsePlot(ProcessorResponse& record, const ProcessorBlock& block, QWidget* parent)
    : mag(record.mag.data(), "Mag"), phase(record.phase.data(), "Phase") {
  mag.pen = {COLOR_RED, PS_SOLID, 3};
  phase.pen = {COLOR_BLUE, PS_DOT, 1};
  magGroup.unit = "dB";
  magGroup.layer = 2;
  magGroup.Add(&mag);
  phaseGroup.unit = "deg";
  phaseGroup.layer = 1;
  phaseGroup.Add(&phase);
  plot.groups[0] = &magGroup;
  plot.groups[1] = &phaseGroup;
  plot.xUnit = "Hz";
  // Without an owner there are no settings to read; RedrawPlots skips such a block for the same
  // reason.
  if (block.owner) FollowGrid(block.owner->Settings());
  view = new PlotView(parent);
  view->setMinimumHeight(kPlotHeight);
  view->setCursor(Qt::CrossCursor);
}

void ResponsePlot::FollowGrid(const TGenSettings& s) {
  // The x axis borrows the settings' frequency array, so this must run again after the grid is
  // rebuilt. With no active range, the previous limits and scale stay.
  plot.x = s.f.data();
  if (s.activeRange) {
    plot.xMin = s.activeRange->fLow;
    plot.xMax = s.activeRange->fHigh;
    plot.logX = s.activeRange->logFScale;
  }
}

ProcessorDialog::ProcessorDialog(QWidget* owner, ProcessorBlock& b, QPoint at, const char* caption)
    : ComponentDialog(owner, kToolFlags, &b) {
  setWindowTitle(caption);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  settings = new QTabWidget(this);
  top->addWidget(settings);
  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  statusReadout = new QLabel(StatusBar);
  statusReadout->setFixedWidth(150);
  statusInfo = new QLabel(StatusBar);
  statusInfo->setFixedWidth(50);
  StatusBar->addWidget(statusReadout);
  StatusBar->addWidget(statusInfo);
  top->addWidget(StatusBar);
  PlaceWindowAt(*this, at);
}

// The cast holds because the constructor accepts only a ProcessorBlock. component_ must not be
// null here.
ProcessorBlock& ProcessorDialog::block() const { return static_cast<ProcessorBlock&>(*component_); }

// The first extraRows rows are left empty, and the grid is returned so the caller can fill them.
// With extraRows = 2, the name lands in row 2, gain in row 3 and delay in row 4. Each row++ sits
// on the last widget of its row, so a widget added to a row must go before it.
QGridLayout* ProcessorDialog::BuildGeneralTab(int extraRows) {
  auto* tab = new QWidget(settings);
  settings->addTab(tab, "General");
  auto* layout = new QVBoxLayout(tab);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  int row = extraRows;
  nickName = new QLineEdit(tab);
  nickName->setToolTip("Enter a nickname for this component");
  grid->addWidget(new QLabel("Name", tab), row, 0);
  grid->addWidget(nickName, row, 1, 1, 3);
  bypass = new TICheckBox("Bypass", tab);
  bypass->setToolTip("Bypass this component");
  grid->addWidget(bypass, row++, 4);

  gain = NewField(tab, kEditGain, "Gain");
  optGain = NewOptBox(tab, "Optimize gain", kOptGain);
  grid->addWidget(new QLabel("Gain", tab), row, 0);
  grid->addWidget(gain, row, 1);
  grid->addWidget(new QLabel("dB", tab), row, 2);
  grid->addWidget(optGain, row, 3);
  invert = new TICheckBox("Invert", tab);
  grid->addWidget(invert, row++, 4);

  delay = NewField(tab, kDelay, "Delay");
  optDelay = NewOptBox(tab, "Optimize delay", kOptDelay);
  grid->addWidget(new QLabel("Delay", tab), row, 0);
  grid->addWidget(delay, row, 1);
  grid->addWidget(new QLabel("ms", tab), row, 2);
  grid->addWidget(optDelay, row, 3);
  opt = new TICheckBox("Optimize", tab);
  opt->setToolTip("Include components in optimization run");
  grid->addWidget(opt, row++, 4);
  grid->setColumnStretch(5, 1);
  layout->addLayout(grid);

  optList = new QListWidget(tab);
  optList->setToolTip("Optimize component with respect to...");
  // The target list starts hidden and is not put into the layout here; a dialog that offers it has
  // to place and show it.
  optList->hide();
  totImage = AddPlotTab(tab, layout, block().totalResp);

  connect(nickName, &QLineEdit::textEdited, this, [this] { nickNameChange(); });
  // Unlike textEdited, itemChanged also fires for changes made by the program, so the ready_ test
  // in optListClick matters while the list is first being filled.
  connect(optList, &QListWidget::itemChanged, this, [this] { optListClick(); });
  return grid;
}

PlotView* ProcessorDialog::AddPlotTab(QWidget* tab, QVBoxLayout* layout, ProcessorResponse& record) {
  // Each plot is held by pointer, so the address handed to setPlot stays valid when plots_ grows.
  plots_.push_back(std::make_unique<ResponsePlot>(record, block(), tab));
  ResponsePlot& p = *plots_.back();
  p.view->setPlot(&p.plot);
  layout->addWidget(p.view, 1);
  connect(p.view, &PlotView::readoutChanged, statusReadout, &QLabel::setText);
  connect(p.view, &PlotView::graphsChanged, this, [this] { post(UPD_GRAPHS); });
  return p.view;
}

void ProcessorDialog::AddAboutTab(const QString& text) {
  auto* tab = new QWidget(settings);
  settings->addTab(tab, "About");
  auto* layout = new QVBoxLayout(tab);
  auto* memo = new QPlainTextEdit(text, tab);
  memo->setReadOnly(true);
  layout->addWidget(memo);
}

QComboBox* ProcessorDialog::NewList(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  return box;
}

TEditNum* ProcessorDialog::NewField(QWidget* parent, int code, const char* tip) {
  auto* edit = new TEditNum(parent);
  edit->setFixedWidth(70);
  edit->setToolTip(tip);
  edit->setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  return edit;
}

TICheckBox* ProcessorDialog::NewOptBox(QWidget* parent, const char* tip, int code) {
  auto* box = new TICheckBox("opt", parent);
  box->setToolTip(tip);
  box->setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  return box;
}

ProcessorDialog::FilterControls ProcessorDialog::AddFilterGroup(QWidget* tab, QHBoxLayout* row, const char* title,
                                                                const QStringList& types, int code) {
  auto* group = new QGroupBox(title, tab);
  auto* g = new QGridLayout(group);
  // The controls come back without a setRef, and the type list without a connection; binding them
  // to the block's fields is left to the caller.
  FilterControls c{NewList(group, types), NewField(group, code, "Cutoff frequency"), new QLabel("Hz", group),
                   NewOptBox(group, "Optimize cutoff frequency")};
  g->addWidget(c.type, 0, 0, 1, 4);
  g->addWidget(new QLabel("Freq", group), 1, 0);
  g->addWidget(c.freq, 1, 1);
  g->addWidget(c.unit, 1, 2);
  g->addWidget(c.opt, 1, 3);
  row->addWidget(group);
  return c;
}

// Sets the notification code again along with the flag, replacing any code given when the box was
// created.
void ProcessorDialog::BindBox(TICheckBox& box, bool* flag, int code) {
  box.setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  box.setRef(flag);
}

// The caller supplies the addresses of the block's fields, so edits reach the block directly. Only
// the optimise flag is taken from the block itself, through optM.
void ProcessorDialog::BindCommon(const CommonRefs& refs, const ValueDescription& gainSpec,
                                 const ValueDescription& delaySpec) {
  gain->init(gainSpec);
  gain->setRef(refs.gain);
  delay->init(delaySpec);
  delay->setRef(refs.delay);
  BindBox(*bypass, refs.bypass, kSwitch);
  BindBox(*invert, refs.invert, kSwitch);
  BindBox(*optGain, refs.optGain, kOptGain);
  BindBox(*optDelay, refs.optDelay, kOptDelay);
  BindBox(*opt, &block().optM, kOpt);
}

void ProcessorDialog::FitSize(QSize guidance) {
  // Activating the layout first brings the minimum size up to date. expandedTo takes the larger
  // value per dimension: guidance of 400 x 300 against a minimum of 420 x 250 gives 420 x 300.
  layout()->activate();
  resize(guidance.expandedTo(minimumSizeHint()));
}

void ProcessorDialog::ShowCommonValues() {
  for (TEditNum* e : {gain, delay}) e->setValue();
  for (TICheckBox* b : {bypass, invert, optGain, optDelay, opt}) b->set();
  ShowNickName(*nickName, block());
  FillTargetList(*optList, block(), kListedTargets);
}

void ProcessorDialog::Compute() {
  // GridS() may be null, and then the responses keep their previous values.
  if (const TComplex* s = block().GridS()) block().Compute(s);
}

void ProcessorDialog::RedrawPlots() {
  if (!block().owner) return;
  const TGenSettings& s = block().owner->Settings();
  // The window is worked out once, so all plots of the dialog are fitted to the same one.
  const PlotWindow window = dialogPlotWindow(s);
  for (auto& p : plots_) {
    p->FollowGrid(s);  // the grid may have been rebuilt since
    fitDialogPlot(p->magGroup, p->phaseGroup, s, window);
    p->view->refresh();
  }
}

void ProcessorDialog::Finish() {
  // The order matters: the plots read the arrays that Compute() fills, so redrawing first would
  // show the old response.
  Compute();
  RedrawPlots();
  post(UPD_RESIMULATE_REDRAW);
}

void ProcessorDialog::handle(int code, long) {
  if (!ready_) return;
  // A refresh shows and recomputes the block but neither marks the document nor posts a re-solve,
  // so following a change made elsewhere does not set off another round.
  if (IsRefresh(code)) {
    ShowValues();
    Compute();
    RedrawPlots();
    return;
  }
  markModified();
  // This code ends here: the document counts as changed, but nothing is recalculated.
  if (code == kMarkOnly) return;
  // Runs before Finish(), so whatever it changes in the block is included in the recalculation.
  userCode(code);
  // A bit test, so a code that combines kOpt with other bits counts too. The target list can be
  // used only while optM is set.
  if (code & kOpt) optList->setEnabled(block().optM);
  Finish();
}

void ProcessorDialog::commitPending() {
  // The fields write into the block, so typed text is dropped once the dialog is detached.
  // Otherwise commitOrder() decides the sequence in which they are committed.
  if (detached()) return;
  for (TEditNum* e : commitOrder()) e->DoExit();
}

void ProcessorDialog::nickNameChange() {
  if (!ready_) return;
  StoreNickName(*nickName, block());
  // A nickname changes the curves' names, not their values, so a redraw is enough and Compute() is
  // not called.
  block().UpdateCurveNames();
  markModified();
  post(UPD_REDRAW);
}

void ProcessorDialog::optListClick() {
  if (!ready_) return;
  ReadTargetList(*optList, block());
  markModified();
  // The choice of targets leaves the responses alone, so only a schematic update is posted.
  post(UPD_SCHEMATIC);
}
