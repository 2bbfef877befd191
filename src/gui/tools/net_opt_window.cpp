/*
 * Builds the optimizer's tool window, connects its controls to the current preset and the design,
 * and prepares the plot. Controls act in two ways: number edits and most check boxes notify the
 * window with a parameter code, while combo boxes, lists and sliders run a connected lambda. Some
 * choices are written to the preset, others straight to the design's parts, boxes or radiators, so
 * a change of preset does not carry the latter along. The controls have to exist before the plot
 * is attached and before the settings are shown in them. The plot refers to curves it does not
 * own, so the destructor empties it first.
 */
#include "net_opt_window.h"

#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"
#include "core/plot_view.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "loudspeaker/enclosures/box_component.h"
#include "loudspeaker/enclosures/box_volume_lock.h"
#include "tools/optimizer/net_opt_settings.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"
#include "core/window_placement.h"

namespace {

// The two target filters' alignments, in list order.
const QStringList kAlignments{"Butterworth", "Linkwitz", "Flat delay", "2nd order variable Q",
                              "Variable slope"};

// Makes a number edit that steps by adding and reports changes to window with the given code. The
// limits and steps are in the unit of the stored value, and scale changes what is shown: xoFreqTol
// keeps 0.01 to 0.2 with scale 100 and so reads 1 to 20 percent.
TEditNum* Edit(QWidget* parent, QObject* window, const char* fmt, double min, double max,
               double step, double bigStep, int code, double scale = 1) {
  auto* edit = new TEditNum(parent);
  edit->init(fmt, min, max, step, bigStep, EMode::Additive);
  if (scale != 1) edit->setScale(scale);
  edit->setNotifyParent(window, WM_UPDATE_NOTIFY, code, 0);
  edit->setFixedWidth(70);
  return edit;
}

// A code of 0 leaves the box without a notify parent, so it sends the window no update message.
TICheckBox* Check(const QString& text, QWidget* parent, QObject* window, int code) {
  auto* box = new TICheckBox(text, parent);
  if (code) box->setNotifyParent(window, WM_UPDATE_NOTIFY, code, 0);
  return box;
}

// The handlers rely on the range of 1 to 100 when they turn a position into a number, (position -
// 1) * 0.01 for a precedence and (101 - position) * 0.001 for the step. Another range here would
// shift those results.
QSlider* TrackBar(Qt::Orientation orientation, QWidget* parent) {
  auto* bar = new QSlider(orientation, parent);
  bar->setRange(1, 100);
  return bar;
}

// A labelled row of a form page.
void Row(QGridLayout* grid, int row, const QString& label, QWidget* field, const QString& unit = {}) {
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(field, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
}

// Hands back the page and, through grid, its layout. Each call replaces grid, so the rows of one
// page have to be added before the next page is made with the same variable. Column 3 takes the
// spare width, which keeps label, field and unit together. The page has no parent until it goes
// into a tab widget.
QWidget* Page(QGridLayout*& grid) {
  auto* page = new QWidget;
  grid = new QGridLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setVerticalSpacing(3);
  grid->setColumnStretch(3, 1);
  return page;
}

}  // namespace

// The legend box of the last optimizer window closed since the program
// started.
std::optional<TRectD>& NetOptWindow::RememberedLegend() {
  // A function-local static outlives the windows and starts empty, in which case InitPlot leaves
  // the plot's own legend box as it is. The returned reference lets callers store as well as read.
  static std::optional<TRectD> legend;
  return legend;
}

namespace {

void SetStyle(QPushButton* button, const char* text, const char* color) {
  button->setText(text);
  button->setStyleSheet(QString("color: %1;").arg(color));
}

}  // namespace

// The base class is built first and reads parts.owner before parts is moved into p_; the body then
// uses p_ alone. The random numbers are seeded with the time in milliseconds, so they differ from
// one window to the next.
NetOptWindow::NetOptWindow(Parts parts)
    : QWidget(parts.owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      random(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch())),
      p_(std::move(parts)) {
  setObjectName("NetOpt");
  setWindowTitle("Optimizer");
  // Closing destroys the window, so it has to be made with new, and no pointer to it may be used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  // BuildControls goes first because InitPlot hands the plot to Image, which is made there.
  // RefreshControls and OnParamChanged come last, when the timer and askOpenPath are set as well.
  BuildControls();
  InitPlot();
  askOpenPath = [this](const QString& start) { return AskOpenFileName(this, "Open", start, kCurveFileFilter, "txt"); };
  timer = new QTimer(this);
  timer->setInterval(kTickMs);
  connect(timer, &QTimer::timeout, this, &NetOptWindow::timerTimer);
  if (p_.owner) PlaceWindowAt(*this, p_.owner->pos() + QPoint(100, 100));
  RefreshControls(true);
  OnParamChanged(kParamNone);
}

NetOptWindow::~NetOptWindow() {
  // The plot points into the design's curves and this window's arrays.
  plot.groups = {};
  // If the window goes while a run is still shown as active, the listener is told here that it has
  // ended; otherwise it would go on taking the run as active.
  if (runShown_ && p_.runningChanged) p_.runningChanged(false);
}

// Handlers fetch the preset anew at each use, so they work on the one that is current when they
// fire. A reference kept across a switch would go on meaning the old preset.
NetOptSettings& NetOptWindow::preset() { return p_.presets->current(); }

void NetOptWindow::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* client = new QWidget(this);
  // The fixed size keeps the controls as they are when optList appears beside them.
  client->setFixedSize(kClientWidth, kClientHeight);
  outer->addWidget(client);
  optList = new QListWidget(this);
  optList->setFixedWidth(140);
  optList->setToolTip("Parts to optimize");
  optList->hide();
  outer->addWidget(optList);

  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(3);

  auto* top = new QHBoxLayout;
  presetList = new QComboBox(client);
  presetList->setEditable(true);
  presetList->setToolTip("Nickname for current optimizer setting");
  presetList->lineEdit()->setMaxLength(static_cast<int>(NetOptSettings::kMaxNickName));
  presetList->setMinimumWidth(220);
  newPreset = new QPushButton("New", client);
  clonePreset = new QPushButton("Clone", client);
  deletePreset = new QPushButton("Delete", client);
  expBtn = new QPushButton(">>>", client);
  top->addWidget(presetList, 1);
  for (QPushButton* b : {newPreset, clonePreset, deletePreset, expBtn}) top->addWidget(b);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  settings = new QTabWidget(client);
  settings->addTab(BuildOptimizePage(), "Optimize");
  settings->addTab(BuildRangePage(), "Range");
  settings->addTab(BuildTargetPage(), "Target");
  settings->addTab(BuildOtherPage(), "Other");
  middle->addWidget(settings, 1);

  stepGroup = new QGroupBox("Step", client);
  auto* stepLayout = new QVBoxLayout(stepGroup);
  stepSize = TrackBar(Qt::Vertical, stepGroup);
  stepSizeAuto = Check("Auto", stepGroup, this, kParamNone);
  stepSizeAuto->hide();
  stepLayout->addWidget(stepSize, 1, Qt::AlignHCenter);
  stepLayout->addWidget(stepSizeAuto);
  stepGroup->setFixedWidth(78);
  middle->addWidget(stepGroup);

  auto* side = new QVBoxLayout;
  error = new QLineEdit(client);
  error->setReadOnly(true);
  error->setToolTip("Error");
  startStop = new QPushButton(client);
  undo = new QPushButton("Undo", client);
  for (QPushButton* b : {startStop, undo}) {
    QFont f = b->font();
    f.setBold(true);
    f.setItalic(true);
    b->setFont(f);
  }
  SetStyle(undo, "Undo", "red");
  undo->setEnabled(false);
  alarm = new QListWidget(client);
  alarm->setToolTip("Alarms during optimization is shown here");
  // The column is narrow: each alarm wraps onto as many lines as it needs.
  alarm->setWordWrap(true);
  alarm->setTextElideMode(Qt::ElideNone);
  alarm->setResizeMode(QListView::Adjust);
  alarm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  alarm->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  side->addWidget(new QLabel("Error", client));
  side->addWidget(error);
  side->addWidget(startStop);
  side->addWidget(undo);
  side->addWidget(alarm, 1);
  auto* sideBox = new QWidget(client);
  sideBox->setLayout(side);
  sideBox->setFixedWidth(130);
  middle->addWidget(sideBox);
  layout->addLayout(middle, 1);
  // Why Start did not start: a line across the window under the buttons,
  // where the whole text fits.
  startNote = new QLabel(client);
  startNote->setObjectName("startNote");
  startNote->setWordWrap(true);
  startNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  startNote->hide();
  layout->addWidget(startNote);

  Image = new PlotView(client);
  Image->setFixedSize(kPlotWidth, kPlotHeight);
  layout->addWidget(Image, 0, Qt::AlignHCenter);
  statusBar = new QStatusBar(client);
  statusBar->setSizeGripEnabled(false);
  layout->addWidget(statusBar);
  ShowRunState(false);

  connect(Image, &PlotView::readoutChanged, this, [this](const QString& text) { statusBar->showMessage(text); });
  connect(startStop, &QPushButton::clicked, this, &NetOptWindow::startStopClick);
  connect(undo, &QPushButton::clicked, this, &NetOptWindow::undoClick);
  connect(expBtn, &QPushButton::clicked, this, &NetOptWindow::expBtnClick);
  connect(newPreset, &QPushButton::clicked, this, &NetOptWindow::newPresetClick);
  connect(clonePreset, &QPushButton::clicked, this, &NetOptWindow::clonePresetClick);
  connect(deletePreset, &QPushButton::clicked, this, &NetOptWindow::deletePresetClick);
  connect(presetList, &QComboBox::activated, this, &NetOptWindow::presetListChange);
  // Typing in the box renames the current preset; textEdited fires for the user's typing only, so
  // text set by code renames nothing. setMaxLength counts UTF-16 units while the stored name is
  // UTF-8, where one letter can need several bytes, so CutText limits the stored name again.
  // setItemText keeps the drop-down entry in step.
  connect(presetList->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    preset().nickName = text.toStdString();
    CutText(preset().nickName, NetOptSettings::kMaxNickName);
    presetList->setItemText(presetList->currentIndex(), text);
  });
  // The slider runs backwards: position 1 gives 100 * 0.001 = 0.1, shown as 10.0%, and position
  // 100 gives 0.001, shown as 0.1%.
  connect(stepSize, &QSlider::valueChanged, this, [this](int position) {
    preset().stepSize = (101 - position) * 0.001;
    stepGroup->setTitle(QString::fromStdString(PrintfText("Step %2.1f%%", preset().stepSize * 100)));
  });
  connect(stepSizeAuto, &QCheckBox::clicked, this, [this] { stepSize->setValue(30); });
  // The row is used as the index into the design's CL_RLC parts, so the list has to be filled in
  // that order. The checks cover a missing design and a list longer than the parts. itemChanged
  // also fires when code changes an item, so filling the list runs this too unless signals are
  // blocked.
  connect(optList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    TGenFilter* design = p_.currentDesign();
    const int row = optList->row(item);
    if (!design || row < 0) return;
    const auto& parts = design->components.list(CL_RLC);
    if (row >= static_cast<int>(parts.size())) return;
    parts[static_cast<std::size_t>(row)]->optM = item->checkState() == Qt::Checked;
    // An open dialog of the part shows the mark as the list does.
    p_.context->postToActiveComponentDialog(UPD_DIALOG_VALUES);
    p_.context->postUpdate(UPD_SCHEMATIC);
  });
}

QWidget* NetOptWindow::BuildOptimizePage() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  auto* modes = new QVBoxLayout;
  optDriverOutput = new QRadioButton("Driver output", page);
  optTransferFunction = new QRadioButton("Transfer function", page);
  optImpedance = new QRadioButton("Impedance", page);
  for (QRadioButton* b : {optDriverOutput, optTransferFunction, optImpedance}) modes->addWidget(b);
  modes->addStretch(1);
  layout->addLayout(modes);
  driverList = new QListWidget(page);
  layout->addWidget(driverList, 1);
  // clicked comes from the user and not from setChecked, so setting a button by code does not call
  // SetMode.
  connect(optDriverOutput, &QRadioButton::clicked, this, [this] { SetMode(NetOptTarget::DriverOutput); });
  connect(optTransferFunction, &QRadioButton::clicked, this,
          [this] { SetMode(NetOptTarget::TransferFunction); });
  connect(optImpedance, &QRadioButton::clicked, this, [this] { SetMode(NetOptTarget::Impedance); });
  // Row r stands for radiator[r] of the design, and rows at or past kRadiators are ignored. The
  // choice alters what is summed up as the design's response, so that is computed anew at once.
  connect(driverList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    TGenFilter* design = p_.currentDesign();
    const int row = driverList->row(item);
    if (!design || row < 0 || row >= TGenFilter::kRadiators) return;
    design->radiator[static_cast<std::size_t>(row)] = item->checkState() == Qt::Checked;
    ComputeAndShowResponse();
  });
  return page;
}

QWidget* NetOptWindow::BuildRangePage() {
  auto* inner = new QTabWidget;
  // The Include and Exclude pages: a lower and an upper frequency each.
  auto addRange = [this, inner](const char* caption, TEditNum*& lower, TEditNum*& upper) {
    QGridLayout* grid = nullptr;
    QWidget* page = Page(grid);
    // The reference parameters fill the window's own members. Both tabs use the same two codes,
    // which say only that a lower or an upper limit changed, not which pair it belongs to; the
    // Zmin and Phase tabs share them too.
    lower = Edit(page, this, "%2.1f", 1, 50000, 1, 10, kParamLowerFreq);
    upper = Edit(page, this, "%2.1f", 1, 50000, 1, 10, kParamUpperFreq);
    Row(grid, 0, "Lower", lower, "Hz");
    Row(grid, 1, "Upper", upper, "Hz");
    grid->setRowStretch(2, 1);
    inner->addTab(page, caption);
  };
  addRange("Include", fLowerInclude, fUpperInclude);
  addRange("Exclude", fLowerExclude, fUpperExclude);
  return inner;
}

QWidget* NetOptWindow::BuildTargetPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  targetSPLPage = new QTabWidget(page);
  targetSPLPage->setUsesScrollButtons(true);
  QGridLayout* grid = nullptr;

  auto filterPage = [&](TEditNum*& fc, TEditNum*& qn, QLabel*& qnLabel, QLabel*& qnUnit,
                        QComboBox*& align, TICheckBox*& enable, const char* title) {
    QWidget* w = Page(grid);
    fc = Edit(w, this, "%2.1f", 1, 50000, 1, 10, kParamValue);
    qn = Edit(w, this, "%2.0f", 0, 8, 1, 1, kParamValue);
    qnLabel = new QLabel("order", w);
    qnUnit = new QLabel("dB/oct", w);
    align = new QComboBox(w);
    align->addItems(kAlignments);
    enable = Check("Enable", w, this, kParamValue);
    Row(grid, 0, "fc", fc, "Hz");
    grid->addWidget(qnLabel, 1, 0);
    grid->addWidget(qn, 1, 1);
    grid->addWidget(qnUnit, 1, 2);
    grid->addWidget(align, 2, 0, 1, 3);
    grid->addWidget(enable, 3, 0, 1, 3);
    targetSPLPage->addTab(w, title);
  };
  filterPage(hpFc, hpQN, hpQNLabel, hpQNUnit, hpAlign, hpEnable, "HP");
  filterPage(lpFc, lpQN, lpQNLabel, lpQNUnit, lpAlign, lpEnable, "LP");
  connect(hpAlign, &QComboBox::activated, this, [this](int k) {
    // The preset stores the index into kAlignments, so changing the order of those names would
    // change what a stored number means. SettingsToControls then shows the preset again with the
    // new alignment.
    preset().hp.align = static_cast<std::uint8_t>(k);
    SettingsToControls(kAllControls);
  });
  connect(lpAlign, &QComboBox::activated, this, [this](int k) {
    preset().lp.align = static_cast<std::uint8_t>(k);
    SettingsToControls(kAllControls);
  });

  QWidget* eq = Page(grid);
  pnN = new QComboBox(eq);
  pnN->addItems({"1", "2"});
  pnOn = Check("On", eq, this, kParamPeakOrPhase);
  pnPanel = new QWidget(eq);
  auto* panel = new QGridLayout(pnPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  pnF = Edit(pnPanel, this, "%2.1f", 1, 50000, 1, 10, kParamValue);
  pndB = Edit(pnPanel, this, "%2.1f", -20, 20, 0.1, 1, kParamPeakShape);
  pnQ = Edit(pnPanel, this, "%2.1f", 0.1, 20, 0.1, 1, kParamPeakShape);
  pnQLabel = new QLabel("Q", pnPanel);
  pnQUnit = new QLabel(pnPanel);
  pnType = new QComboBox(pnPanel);
  pnType->addItems({"Low shelving", "Parametric", "High shelving"});
  Row(panel, 0, "f", pnF, "Hz");
  Row(panel, 1, "Gain", pndB, "dB");
  panel->addWidget(pnQLabel, 2, 0);
  panel->addWidget(pnQ, 2, 1);
  panel->addWidget(pnQUnit, 2, 2);
  panel->addWidget(pnType, 0, 3);
  grid->addWidget(pnN, 0, 0);
  grid->addWidget(pnOn, 0, 1);
  grid->addWidget(pnPanel, 1, 0, 1, 4);
  targetSPLPage->addTab(eq, "EQ");
  // Choosing the other entry changes no setting, so the target and the response are not computed
  // here.
  connect(pnN, &QComboBox::activated, this, [this] { ShowPeqControls(); });
  connect(pnType, &QComboBox::activated, this, [this](int k) {
    // pnN's index picks the peq entry, and k is the place in pnType: 0 low shelving, 1 parametric,
    // 2 high shelving.
    preset().peq[static_cast<std::size_t>(pnN->currentIndex())].peqType = k;
    ShowPeqControls();
    // An active run holds an objective with its own target, which has to be computed from the
    // changed preset; a null run means there is none to bring up to date.
    if (NetOptRun* r = run()) r->objective().ComputeTarget(preset());
    ComputeAndShowResponse();
  });

  QWidget* imported = Page(grid);
  targetFileName = new QLineEdit(imported);
  targetFileName->setReadOnly(true);
  targetBrowse = new QPushButton("Browse", imported);
  targetEnable = Check("Enable", imported, this, kParamValue);
  grid->addWidget(targetFileName, 0, 0, 1, 3);
  grid->addWidget(targetBrowse, 1, 0);
  grid->addWidget(targetEnable, 1, 1);
  targetSPLPage->addTab(imported, "Imported");

  QWidget* slopePage = Page(grid);
  slope = Edit(slopePage, this, "%2.2f", -2, 2, 0.02, 0.2, kParamValue);
  Row(grid, 0, "Slope", slope, "dB/oct");
  grid->setRowStretch(1, 1);
  targetSPLPage->addTab(slopePage, "Slope");

  QWidget* zMinPage = Page(grid);
  zMin = Edit(zMinPage, this, "%2.1f", 0, 1000, 0.2, 1, kParamValue);
  zMinFLower = Edit(zMinPage, this, "%2.1f", 1, 50000, 0.2, 1, kParamLowerFreq);
  zMinFUpper = Edit(zMinPage, this, "%2.1f", 1, 50000, 0.2, 1, kParamUpperFreq);
  Row(grid, 0, "Zmin", zMin, "ohm");
  Row(grid, 1, "Lower", zMinFLower, "Hz");
  Row(grid, 2, "Upper", zMinFUpper, "Hz");
  targetSPLPage->addTab(zMinPage, "Zmin");

  QWidget* xoPage = Page(grid);
  xoPointList = new QListWidget(xoPage);
  xoFreq = Edit(xoPage, this, "%2.1f", 10, 50000, 1, 10, kParamCrossover);
  xoFreqTol = Edit(xoPage, this, "%2.0f", 0.01, 0.2, 0.01, 0.05, kParamCrossover, 100);
  xoGap = Edit(xoPage, this, "%2.1f", 0, 10, 0.2, 1, kParamCrossover);
  xoGapTol = Edit(xoPage, this, "%2.1f", 0.1, 3, 0.1, 0.5, kParamCrossover);
  xoGapUse = Check("Gap", xoPage, this, kParamCrossover);
  grid->addWidget(xoPointList, 0, 0, 5, 1);
  grid->addWidget(new QLabel("f"), 0, 1);
  grid->addWidget(xoFreq, 0, 2);
  grid->addWidget(new QLabel("+/-%"), 1, 1);
  grid->addWidget(xoFreqTol, 1, 2);
  grid->addWidget(xoGapUse, 2, 1);
  grid->addWidget(xoGap, 2, 2);
  grid->addWidget(new QLabel("+/-dB"), 3, 1);
  grid->addWidget(xoGapTol, 3, 2);
  // Page gave the spare width to column 3; here it goes to the list in column 0 instead.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(3, 0);
  targetSPLPage->addTab(xoPage, "XO points");
  // A click selects the point and takes over its check mark, so ticking a point also selects it.
  // The tab has one set of edits for all points, so selectedXo is set before SettingsToControls.
  // itemClicked comes from the mouse, not from code that fills the list.
  connect(xoPointList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = xoPointList->row(item);
    if (row < 0 || row >= NetOptSettings::kXoPoints) return;
    selectedXo = row;
    preset().xoPoint[static_cast<std::size_t>(row)].inUse = item->checkState() == Qt::Checked;
    SettingsToControls(0);
  });

  QWidget* levelPage = Page(grid);
  level = Edit(levelPage, this, "%2.2f", -200, 200, 0.2, 5, kParamValue);
  levelLock = Check("Lock level", levelPage, this, kParamValue);
  negInterference = Check("Punish negative interference", levelPage, this, kParamNone);
  Row(grid, 0, "Level", level, "dB");
  grid->addWidget(levelLock, 1, 0, 1, 3);
  grid->addWidget(negInterference, 2, 0, 1, 3);
  targetSPLPage->addTab(levelPage, "Level+other");

  QWidget* boxPage = Page(grid);
  boxTotalVolumeList = new QListWidget(boxPage);
  // Stored in cubic metres and shown in litres by the scale of 1000: a stored 0.025 reads 25.00,
  // and the upper limit of 10 is 10000 litres.
  boxTotalVolume = Edit(boxPage, this, "%2.2f", 0, 10, 0.001, 0.01, kParamValue, 1000);
  boxLockTotalVolume = Check("Lock total volume", boxPage, this, kParamValue);
  grid->addWidget(boxTotalVolumeList, 0, 0, 3, 1);
  grid->addWidget(boxTotalVolume, 0, 1);
  grid->addWidget(new QLabel("litre"), 0, 2);
  grid->addWidget(boxLockTotalVolume, 1, 1, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(3, 0);
  targetSPLPage->addTab(boxPage, "Box vol");
  // Rows count only the CT_BOX parts, while other types in CL_BOXES are skipped, so k numbers the
  // boxes alone. With box, other, box in the design, row 1 is the third part. The lock is stored
  // on the box first, because LockedBoxVolume then works out the preset's volume from the design.
  connect(boxTotalVolumeList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    TGenFilter* design = p_.currentDesign();
    if (!design) return;
    const int row = boxTotalVolumeList->row(item);
    int k = 0;
    for (TComponentBase* c : design->components.list(CL_BOXES)) {
      if (c->typeId != CT_BOX) continue;
      if (k++ == row) static_cast<TBoxComponent*>(c)->lockSumVolume = item->checkState() == Qt::Checked;
    }
    preset().boxTotalVolume = LockedBoxVolume(*design);
    boxTotalVolume->setValue();
  });

  QWidget* phasePage = Page(grid);
  phEnable = Check("Enable", phasePage, this, kParamPeakOrPhase);
  phEnableImported = Check("Enable imported", phasePage, this, kParamPeakOrPhase);
  phTargetBrowse = new QPushButton("Browse", phasePage);
  phTargetFileName = new QLineEdit(phasePage);
  phTargetFileName->setReadOnly(true);
  phFLower = Edit(phasePage, this, "%2.1f", 1, 50000, 0.2, 1, kParamLowerFreq);
  phFUpper = Edit(phasePage, this, "%2.1f", 1, 50000, 0.2, 1, kParamUpperFreq);
  // Stored in seconds and shown in microseconds: the limits of -0.01 and 0.01 read -10000 and
  // 10000, and the small step of 1e-6 is 1 us.
  phDelay = Edit(phasePage, this, "%2.1f", -0.01, 0.01, 1e-6, 1e-5, kParamValue, 1e6);
  phPrecedence = TrackBar(Qt::Horizontal, phasePage);
  grid->addWidget(phEnable, 0, 0);
  grid->addWidget(phEnableImported, 0, 1);
  grid->addWidget(phTargetBrowse, 0, 2);
  grid->addWidget(phTargetFileName, 1, 0, 1, 3);
  grid->addWidget(new QLabel("Lower"), 2, 0);
  grid->addWidget(phFLower, 2, 1);
  grid->addWidget(new QLabel("Upper"), 3, 0);
  grid->addWidget(phFUpper, 3, 1);
  grid->addWidget(new QLabel("Delay (us)"), 2, 2);
  grid->addWidget(phDelay, 3, 2);
  grid->addWidget(new QLabel("Precedence"), 4, 0);
  grid->addWidget(phPrecedence, 4, 1, 1, 2);
  targetSPLPage->addTab(phasePage, "Phase");
  // Position 1 gives 0, 51 gives 0.5 and 100 gives 0.99, so a precedence of 1 is not reached.
  connect(phPrecedence, &QSlider::valueChanged, this, [this](int position) {
    preset().phase.precedence = (position - 1) * 0.01;
  });
  layout->addWidget(targetSPLPage, 1);

  targetZPage = new QGroupBox("Impedance target", page);
  auto* z = new QGridLayout(targetZPage);
  targetZFileName = new QLineEdit(targetZPage);
  targetZFileName->setReadOnly(true);
  targetZBrowse = new QPushButton("Browse", targetZPage);
  targetZEnable = Check("Enable", targetZPage, this, kParamValue);
  targetZOffset = Edit(targetZPage, this, "%2.2f", 0, 1000, 0.1, 1, kParamValue);
  targetZOptPhase = Check("Opt phase", targetZPage, this, kParamValue);
  targetZOptPhasePrecedence = TrackBar(Qt::Horizontal, targetZPage);
  targetZOptPhasePrecedenceLabel = new QLabel("Precedence", targetZPage);
  z->addWidget(targetZFileName, 0, 0, 1, 3);
  z->addWidget(targetZBrowse, 1, 0);
  z->addWidget(targetZEnable, 1, 1);
  z->addWidget(new QLabel("Offset"), 2, 0);
  z->addWidget(targetZOffset, 2, 1);
  z->addWidget(targetZOptPhase, 3, 0);
  z->addWidget(targetZOptPhasePrecedenceLabel, 4, 0);
  z->addWidget(targetZOptPhasePrecedence, 4, 1, 1, 2);
  layout->addWidget(targetZPage, 1);
  connect(targetZOptPhasePrecedence, &QSlider::valueChanged, this, [this](int position) {
    preset().targetZOptPhasePrecedence = (position - 1) * 0.01;
  });

  // The imported target and the impedance target share one file name and one enable flag in the
  // preset, so browsing for either replaces both. preset() is called at the click and not when
  // connecting, so the file goes to the preset then current.
  auto browseTarget = [this] {
    Browse(preset().targetFileName, preset().targetEnable);
  };
  connect(targetBrowse, &QPushButton::clicked, this, browseTarget);
  connect(targetZBrowse, &QPushButton::clicked, this, browseTarget);
  // The phase target has a file name and a flag of its own, so this leaves the other target's file
  // alone.
  connect(phTargetBrowse, &QPushButton::clicked, this,
          [this] { Browse(preset().phase.fileName, preset().phase.enableImported); });
  return page;
}

QWidget* NetOptWindow::BuildOtherPage() {
  QGridLayout* grid = nullptr;
  QWidget* page = Page(grid);
  liveUpdate = Check("Live update", page, this, kParamNone);
  fastIteration = Check("Fast iteration", page, this, kParamNone);
  grid->addWidget(liveUpdate, 0, 0);
  grid->addWidget(fastIteration, 1, 0);
  grid->setRowStretch(2, 1);
  connect(fastIteration, &QCheckBox::clicked, this, [this] { FollowRunFreqStep(); });
  return page;
}

void NetOptWindow::InitPlot() {
  // The whole curve is replaced first, so the pen and layer have to be set after it. All curves
  // start with null data here: they have a name and a look, but need their values set before they
  // can be drawn.
  auto curve = [](TCurve& c, const double* data, const char* name, int color, int width, int layer) {
    c = TCurve(data, name);
    c.pen = {color, PS_SOLID, width};
    c.layer = layer;
  };
  // The target in gray as a band clearly wider than the gray grid lines it
  // often lies along (a flat target sits at the level offset).
  curve(targetCurve_, nullptr, "Target", COLOR_GRAY, kTargetPenWidth, 1);
  curve(excludeCurve_, nullptr, "Target, exclude", COLOR_RED, 5, 2);
  curve(summedCurve_, nullptr, "Summed", COLOR_BLACK, 3, 6);
  curve(zTargetCurve_, nullptr, "Impedance target", COLOR_SILVER, 5, 1);
  curve(phaseTargetCurve_, nullptr, "Phase target", RGBColor(0, 255, 0), 5, 1);
  curve(phaseCurve_, nullptr, "Phase", COLOR_BLUE, 1, 6);
  // One group for each unit, dB, ohm and degrees. They get only their layer and unit here, not
  // their curves.
  for (TCurves* g : {&group0_, &group1_, &group2_}) g->layer = 2;
  group0_.unit = "dB";
  group1_.unit = "ohm";
  group2_.unit = "deg";
  plot.xUnit = "Hz";
  plot.settings = nullptr;
  // The legend starts where the previous optimizer window left it.
  if (RememberedLegend()) *plot.legendBox = *RememberedLegend();
  // The plot is handed over by address, after its units, curve styles and legend box are set.
  Image->setPlot(&plot);
}
