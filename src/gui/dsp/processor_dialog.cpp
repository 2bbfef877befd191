#include "processor_dialog.h"

#include <QGridLayout>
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

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
constexpr int kPlotHeight = 170;
// The targets listed: the two responses and 50 radiators (the flags there are).
constexpr int kListedTargets = 52;

}  // namespace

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
  if (block.owner) {
    const TGenSettings& s = block.owner->Settings();
    plot.x = s.f.data();
    if (s.activeRange) {
      plot.xMin = s.activeRange->fLow;
      plot.xMax = s.activeRange->fHigh;
      plot.logX = s.activeRange->logFScale;
    }
  }
  view = new PlotView(parent);
  view->setMinimumHeight(kPlotHeight);
  view->setCursor(Qt::CrossCursor);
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
  move(at);
}

ProcessorBlock& ProcessorDialog::block() const { return static_cast<ProcessorBlock&>(*component_); }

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

  gain = new TEditNum(tab);
  gain->setToolTip("Gain");
  gain->setFixedWidth(70);
  gain->setNotifyParent(this, WM_UPDATE_NOTIFY, kEditGain, 0);
  optGain = new TICheckBox("opt", tab);
  optGain->setToolTip("Optimize gain");
  grid->addWidget(new QLabel("Gain", tab), row, 0);
  grid->addWidget(gain, row, 1);
  grid->addWidget(new QLabel("dB", tab), row, 2);
  grid->addWidget(optGain, row, 3);
  invert = new TICheckBox("Invert", tab);
  grid->addWidget(invert, row++, 4);

  delay = new TEditNum(tab);
  delay->setToolTip("Delay");
  delay->setFixedWidth(70);
  delay->setNotifyParent(this, WM_UPDATE_NOTIFY, kDelay, 0);
  optDelay = new TICheckBox("opt", tab);
  optDelay->setToolTip("Optimize delay");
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
  optList->hide();
  totImage = AddPlotTab(tab, layout, block().totalResp);

  connect(nickName, &QLineEdit::textEdited, this, [this] { nickNameChange(); });
  connect(optList, &QListWidget::itemChanged, this, [this] { optListClick(); });
  return grid;
}

PlotView* ProcessorDialog::AddPlotTab(QWidget* tab, QVBoxLayout* layout, ProcessorResponse& record) {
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

void ProcessorDialog::BindBox(TICheckBox& box, bool* flag, int code) {
  box.setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  box.setRef(flag);
}

void ProcessorDialog::BindCommon(const CommonRefs& refs, const CommonLimits& limits) {
  gain->init("%1.1f", limits.gainMin, limits.gainMax, limits.gainStep, limits.gainBig, EMode::Additive);
  gain->setRef(refs.gain);
  delay->init("%1.2f", 0, limits.delayMax, limits.delayStep, limits.delayBig, EMode::Additive);
  delay->setScale(1000);
  delay->setRef(refs.delay);
  BindBox(*bypass, refs.bypass, kSwitch);
  BindBox(*invert, refs.invert, kSwitch);
  BindBox(*optGain, refs.optGain, kOptGain);
  BindBox(*optDelay, refs.optDelay, kOptDelay);
  BindBox(*opt, &block().optM, kOpt);
}

void ProcessorDialog::FitSize(QSize guidance) {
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
  if (const TComplex* s = block().GridS()) block().Compute(s);
}

void ProcessorDialog::RedrawPlots() {
  if (!block().owner) return;
  const TGenSettings& s = block().owner->Settings();
  const PlotWindow window = dialogPlotWindow(s);
  for (auto& p : plots_) {
    fitDialogPlot(p->magGroup, p->phaseGroup, s, window);
    p->view->refresh();
  }
}

void ProcessorDialog::Finish() {
  Compute();
  RedrawPlots();
  post(UPD_RESIMULATE_REDRAW);
}

void ProcessorDialog::handle(int code, long) {
  if (!ready_) return;
  if (IsRefresh(code)) {
    ShowValues();
    Compute();
    RedrawPlots();
    return;
  }
  markModified();
  if (code == kMarkOnly) return;
  userCode(code);
  if (code & kOpt) optList->setEnabled(block().optM);
  Finish();
}

void ProcessorDialog::commitPending() {
  if (detached()) return;
  for (TEditNum* e : commitOrder()) e->DoExit();
}

void ProcessorDialog::nickNameChange() {
  if (!ready_) return;
  StoreNickName(*nickName, block());
  block().UpdateCurveNames();
  markModified();
  post(UPD_REDRAW);
}

void ProcessorDialog::optListClick() {
  if (!ready_) return;
  ReadTargetList(*optList, block());
  markModified();
  post(UPD_SCHEMATIC);
}
