/*
 * Builds the tool's fixed-size window: two tab pages on top, and below them one plot with its
 * range fields and a status bar that serve both pages. The constructor creates the LumoTool first,
 * since many fields are given addresses inside it, then builds the pages, the common controls and
 * the menus, and computes once at the end. From then on buttons, lists and boxes call their
 * handlers through signals, while number fields tied to the tool's values report to the window
 * with WM_LUMO_NOTIFY and a code. Closing only hides the window, so its state lasts until it is
 * destroyed.
 */
#include "lumo_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include "baffle_sketch_widget.h"
#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/plot_view.h"
#include "core/window_placement.h"
#include "core/teditnum.h"
#include "core/asking_window.h"
#include "core/curve_file_dialog.h"

namespace {

constexpr int kClientWidth = 768;
constexpr int kClientHeight = 712;
constexpr int kTabHeight = 168;
// Fields are 20 pixels high, so this pitch leaves 2 pixels between them.
constexpr int kRow = 22;
constexpr const char* kTextFilter = "Text files (*.txt *.TXT);;All files (*)";

// Two of these side by side match the 200 pixel lists above them: at x = 4 and 106 they cover 4 to
// 102 and 106 to 204.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 98, 22);
  return b;
}

QListWidget* List(QWidget* parent, const char* name, const QRect& at) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setGeometry(at);
  // Makes the list emit customContextMenuRequested instead of handling the click itself;
  // BuildMenus hangs the Paste menu on that signal.
  l->setContextMenuPolicy(Qt::CustomContextMenu);
  l->setAcceptDrops(false);  // drops belong to the window, which picks the list
  // A measurement is known by its file name: a long path gives up its
  // start, not its end, and the whole path is the item's tooltip.
  l->setTextElideMode(Qt::ElideLeft);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return l;
}

}  // namespace

TLumoForm::TLumoForm(QWidget* owner, AppContext& context)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint),
      tool_(std::make_unique<LumoTool>(context)),
      context_(context) {
  setObjectName("LumoForm");
  setWindowTitle("Lumo tool");
  setFixedSize(kClientWidth, kClientHeight);
  setAcceptDrops(true);

  PageCntrl = new QTabWidget(this);
  PageCntrl->setObjectName("PageCntrl");
  PageCntrl->setGeometry(0, 0, kClientWidth, kTabHeight);
  // Made without a parent because addTab takes each page over.
  auto* calculator = new QWidget;
  auto* merger = new QWidget;
  PageCntrl->addTab(calculator, "Nearfield calculator");
  PageCntrl->addTab(merger, "Farfield/Nearfield merger");
  BuildCalculatorPage(calculator);
  BuildMergerPage(merger);
  // The order matters from here: BuildMenus walks the three lists, so both pages must have been
  // built by then.
  BuildCommonControls();
  BuildMenus();

  // Read once and copied into the dialogs below, so they keep opening in this directory even if
  // the working directory setting changes later.
  const QString dir = QString::fromStdString(AppPaths::workingDir());
  // Add takes the curve files every curve Browse offers.
  askOpenFile = [this, dir] {
    return AskOpenFileName(this, "Open", dir, kCurveFileFilter);
  };
  askSaveFile = [this, dir] {
    return AskSaveFileName(this, "Save result to text file", dir, kTextFilter, "txt");
  };
  askNickname = [this]() -> std::optional<QString> {
    return AskText(this, "Paste graph", "Enter a nickname for this graph", "Nameless graph");
  };

  // Connected only now because adding the first tab already emits currentChanged, which would have
  // reached PageCntrlChange before the controls existed.
  connect(PageCntrl, &QTabWidget::currentChanged, this, [this](int page) { PageCntrlChange(page); });
  BindItemControls(true);
  Recompute();
  // Near the window it is opened from, whole on that screen, as every tool
  // window.
  if (owner) PlaceWindowAt(*this, owner->pos() + QPoint(100, 100));
}

// Defaulted here, where LumoTool is a complete type, as the unique_ptr needs to delete it.
TLumoForm::~TLumoForm() = default;

// Places a caption and, directly to its right, a 54 pixel number field. Only the field is
// returned; the caption is found by the field's object name with "Label" added, which code that
// hides or shows a field needs in order to treat both alike.
TEditNum* TLumoForm::Edit(QWidget* parent, const char* name, const QString& caption, int x, int y,
                          int labelWidth) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString(name) + "Label");
  label->setGeometry(x, y, labelWidth, 20);
  auto* edit = new TEditNum(parent);
  edit->setObjectName(name);
  edit->setGeometry(x + labelWidth, y, 54, 20);
  label->setBuddy(edit);
  return edit;
}

// Lays out the page from left to right, then gives the fields their limits, then connects the
// signals. Only the values shared by all items, the reference radius and the cabinet sizes, are
// tied to the tool here with setRef; gain, delays, radius, step frequency and position get just
// their format and limits.
void TLumoForm::BuildCalculatorPage(QWidget* page) {
  fileList = List(page, "fileList", QRect(4, 4, 200, 106));
  addFileBtn = Button(page, "addFileBtn", "Add", 4, 114);
  removeFileBtn = Button(page, "removeFileBtn", "Remove", 106, 114);

  const int x = 210, w = 106;
  addGain = Edit(page, "addGain", "Gain [dB]", x, 4, w);
  addDelayus = Edit(page, "addDelayus", "Delay [µs]", x, 4 + kRow, w);
  addDelaycm = Edit(page, "addDelaycm", "Delay [cm]", x, 4 + 2 * kRow, w);
  addRadius = Edit(page, "addRadius", "Radius [mm]", x, 4 + 3 * kRow, w);
  addRefRadius = Edit(page, "addRefRadius", "Ref. radius [mm]", x, 4 + 4 * kRow, w);
  addInvert = new QCheckBox("Invert", page);
  addInvert->setObjectName("addInvert");
  addInvert->setGeometry(x, 4 + 5 * kRow, 150, 20);

  modelGroup = new QGroupBox("Baffle step model", page);
  modelGroup->setObjectName("modelGroup");
  modelGroup->setGeometry(372, 0, 150, 136);
  mergeNoStepBtn = new QRadioButton("No baffle step", modelGroup);
  mergeBaffleStepBtn = new QRadioButton("Simple baffle step", modelGroup);
  mergeBaffleDiffractionBtn = new QRadioButton("Diffraction model", modelGroup);
  mergeSideMount = new QCheckBox("Side mounted", modelGroup);
  mergeNoStepBtn->setObjectName("mergeNoStepBtn");
  mergeBaffleStepBtn->setObjectName("mergeBaffleStepBtn");
  mergeBaffleDiffractionBtn->setObjectName("mergeBaffleDiffractionBtn");
  mergeSideMount->setObjectName("mergeSideMount");
  int y = 20;
  // The four buttons sit 24 pixels apart, at 20, 44, 68 and 92, so the last ends at 112 inside the
  // 136 pixel box.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           mergeNoStepBtn, mergeBaffleStepBtn, mergeBaffleDiffractionBtn, mergeSideMount}) {
    b->setGeometry(8, y, 138, 20);
    y += kRow + 2;
  }
  // Exclusive by hand: the window unchecks all three at once.
  for (QRadioButton* r : {mergeNoStepBtn, mergeBaffleStepBtn, mergeBaffleDiffractionBtn})
    r->setAutoExclusive(false);

  mergeBaffleGroup = new QGroupBox("Cabinet", page);
  mergeBaffleGroup->setObjectName("mergeBaffleGroup");
  mergeBaffleGroup->setGeometry(528, 0, 158, 136);
  const int gx = 6, gw = 88;
  // The step frequency and the cabinet height occupy the same spot, so no more than one of them
  // may be visible at a time.
  mergeStep = Edit(mergeBaffleGroup, "mergeStep", "Step freq. [Hz]", gx, 20, gw);
  mergeBaffleHeight = Edit(mergeBaffleGroup, "mergeBaffleHeight", "Height [mm]", gx, 20, gw);
  mergeBaffleWidth = Edit(mergeBaffleGroup, "mergeBaffleWidth", "Width [mm]", gx, 20 + kRow, gw);
  mergeBaffleDepth = Edit(mergeBaffleGroup, "mergeBaffleDepth", "Depth [mm]", gx, 20 + 2 * kRow, gw);
  // x and z share a row in the same way, while y has the row below to itself.
  mergex = Edit(mergeBaffleGroup, "mergex", "x [mm]", gx, 20 + 3 * kRow, gw);
  mergez = Edit(mergeBaffleGroup, "mergez", "z [mm]", gx, 20 + 3 * kRow, gw);
  mergey = Edit(mergeBaffleGroup, "mergey", "y [mm]", gx, 20 + 4 * kRow, gw);

  // The sketch is given the tool's own TAdd, the same object the cabinet size fields below are
  // tied to. It starts hidden.
  mergeBaffleImage = new BaffleSketchWidget(tool_->add, page);
  mergeBaffleImage->setGeometry(690, 4, 72, 132);
  mergeBaffleImage->setVisible(false);

  TAdd& add = tool_->add;
  // Limits are in the stored unit and captions in the shown one. A radius limit of 1e-5 to 1 with
  // scale 1000 reads as 0.01 to 1000 mm, and a delay of 1e-6 with scale 1e6 as 1 µs. The delay in
  // cm has no scale, so it is kept as shown.
  addGain->init("%2.1f", -200, 200, 0.2, 1, EMode::Additive);
  addDelayus->init("%2.1f", -1, 1, 1e-6, 1e-4, EMode::Additive);
  addDelayus->setScale(1e6);
  addDelaycm->init("%2.1f", -1000, 1000, 0.2, 10, EMode::Additive);
  for (TEditNum* e : {addRadius, addRefRadius}) {
    e->init("%2.1f", 1e-5, 1, 1e-4, 0.01, EMode::Additive);
    e->setScale(1000);
  }
  mergeStep->init("%2.0f", 20, 50000, 10, 100, EMode::Additive);
  for (TEditNum* e : {mergeBaffleHeight, mergeBaffleWidth, mergeBaffleDepth}) {
    e->init("%2.0f", 0.05, 5, 0.05, 0.2, EMode::Additive);
    e->setScale(1000);
  }
  for (TEditNum* e : {mergex, mergey, mergez}) {
    e->init("%2.0f", 0, 5, 0.05, 0.2, EMode::Additive);
    e->setScale(1000);
  }
  addRefRadius->setRef(&add.refRadius);
  // The number after WM_LUMO_NOTIFY names the kind of change: 1 here and for the frequency limits,
  // 2 for the transition frequency, 4 for the cabinet sizes and 5 for the displayed range. A new
  // field must take the code whose handling it needs.
  addRefRadius->setNotifyParent(this, WM_LUMO_NOTIFY, 1, 0);
  mergeBaffleHeight->setRef(&add.baffleH);
  mergeBaffleWidth->setRef(&add.baffleW);
  mergeBaffleDepth->setRef(&add.baffleD);
  for (TEditNum* e : {mergeBaffleHeight, mergeBaffleWidth, mergeBaffleDepth})
    e->setNotifyParent(this, WM_LUMO_NOTIFY, 4, 0);

  connect(addFileBtn, &QPushButton::clicked, this, [this] { AddFileClick(fileList); });
  connect(removeFileBtn, &QPushButton::clicked, this, [this] { RemoveFileClick(fileList); });
  // Qt emits this for changes made by code as well as by the user, so filling_ has to be set while
  // the list is being refilled, or each step of the refill would run the click handler.
  connect(fileList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) fileListClick(row);
  });
  // Also fires when an item's check mark changes. The row passed is that of the changed item,
  // which need not be the current one.
  connect(fileList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!filling_) fileListClick(fileList->row(item));
  });
  // clicked, unlike toggled, isn't emitted by setChecked, so code can set these boxes to match an
  // item without running the handlers.
  connect(addInvert, &QCheckBox::clicked, this, [this] { addInvertClick(); });
  // The model is passed as a number: 0 for no step, 1 for the simple step, 2 for diffraction. With
  // auto-exclusion off Qt doesn't clear the other two buttons, so the marks have to be kept right
  // in code.
  connect(mergeNoStepBtn, &QRadioButton::clicked, this, [this] { baffleModelClick(0); });
  connect(mergeBaffleStepBtn, &QRadioButton::clicked, this, [this] { baffleModelClick(1); });
  connect(mergeBaffleDiffractionBtn, &QRadioButton::clicked, this, [this] { baffleModelClick(2); });
  connect(mergeSideMount, &QCheckBox::clicked, this, [this] { mergeSideMountClick(); });
}

// Both lists share the same handlers, which are told by pointer which list is meant. Of the three
// fields only the transition frequency is tied to the tool here; the lower part's gain and delay
// get just format and limits.
void TLumoForm::BuildMergerPage(QWidget* page) {
  auto* lowerLabel = new QLabel("Lower part (near field)", page);
  lowerLabel->setGeometry(4, 2, 200, 18);
  mergeListLower = List(page, "mergeListLower", QRect(4, 20, 200, 90));
  mergeLowerAddFileBtn = Button(page, "mergeLowerAddFileBtn", "Add", 4, 114);
  mergeLowerRemoveFileBtn = Button(page, "mergeLowerRemoveFileBtn", "Remove", 106, 114);
  auto* upperLabel = new QLabel("Upper part (far field)", page);
  upperLabel->setGeometry(212, 2, 200, 18);
  mergeListUpper = List(page, "mergeListUpper", QRect(212, 20, 200, 90));
  mergeUpperAddFileBtn = Button(page, "mergeUpperAddFileBtn", "Add", 212, 114);
  mergeUpperRemoveFileBtn = Button(page, "mergeUpperRemoveFileBtn", "Remove", 314, 114);

  const int x = 424, w = 110;
  mergeGainLower = Edit(page, "mergeGainLower", "Lower gain [dB]", x, 20, w);
  mergeDelayLower = Edit(page, "mergeDelayLower", "Lower delay [µs]", x, 20 + kRow, w);
  mergeFreq = Edit(page, "mergeFreq", "Transition [Hz]", x, 20 + 2 * kRow, w);
  mergeGainLower->init("%2.1f", -200, 200, 0.2, 1, EMode::Additive);
  mergeDelayLower->init("%2.1f", -1000, 1000, 1e-6, 1e-5, EMode::Additive);
  mergeDelayLower->setScale(1e6);
  mergeFreq->init("%2.0f", 1, 50000, 10, 100, EMode::Additive);
  mergeFreq->setRef(&tool_->merge.fTrans);
  mergeFreq->setNotifyParent(this, WM_LUMO_NOTIFY, 2, 0);

  for (QListWidget* list : {mergeListLower, mergeListUpper}) {
    // The list is captured by value: the loop variable is gone by the time the signal arrives. The
    // filling_ guard works as on the calculator page.
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
      if (!filling_) mergeListClick(list, row);
    });
  }
  connect(mergeLowerAddFileBtn, &QPushButton::clicked, this, [this] { AddFileClick(mergeListLower); });
  connect(mergeUpperAddFileBtn, &QPushButton::clicked, this, [this] { AddFileClick(mergeListUpper); });
  connect(mergeLowerRemoveFileBtn, &QPushButton::clicked, this,
          [this] { RemoveFileClick(mergeListLower); });
  connect(mergeUpperRemoveFileBtn, &QPushButton::clicked, this,
          [this] { RemoveFileClick(mergeListUpper); });
}

// Runs after both pages and fills the area below the tabs, so these controls stay visible
// whichever page is chosen.
void TLumoForm::BuildCommonControls() {
  Image = new PlotView(this);
  Image->setObjectName("Image");
  Image->setGeometry(0, kTabHeight, LumoTool::kPlotWidth, LumoTool::kPlotHeight);
  Image->setToolTip("Right click to copy to clipboard or save result as text file");
  Image->setPlot(&tool_->plot);
  // The plot's events go through this window's eventFilter before the plot itself sees them.
  Image->installEventFilter(this);

  // The displayed ranges stand in a column beside the plot.
  constexpr int x = LumoTool::kPlotWidth + 2;
  int y = kTabHeight + 4;
  // Each call places a two-line caption with its field beneath and moves y, captured by reference,
  // down by 60: the captions start at 172, 232 and 292. The order of the calls is thus the order
  // on screen.
  auto column = [this, &y](const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString(name) + "Label");
    label->setGeometry(x, y, kClientWidth - x, 32);
    auto* edit = new TEditNum(this);
    edit->setObjectName(name);
    edit->setGeometry(x, y + 32, kClientWidth - x - 4, 20);
    label->setBuddy(edit);
    y += 60;
    return edit;
  };
  fLow = column("fLow", "f low\n[Hz]");
  fHigh = column("fHigh", "f high\n[Hz]");
  range = column("range", "Range\n[dB]");
  TLumoSettings& s = tool_->settings;
  // The low limit can't go above 500 nor the high one below 1000, so the two can't meet or cross.
  fLow->init("%2.0f", 1, 500, 2, 50, EMode::Additive);
  fHigh->init("%2.0f", 1000, 50000, 100, 1000, EMode::Additive);
  range->init("%2.0f", 10, 90, 1, 10, EMode::Additive);
  fLow->setRef(&s.fLow);
  fHigh->setRef(&s.fHigh);
  range->setRef(&s.range);
  fLow->setNotifyParent(this, WM_LUMO_NOTIFY, 1, 0);
  fHigh->setNotifyParent(this, WM_LUMO_NOTIFY, 1, 0);
  range->setNotifyParent(this, WM_LUMO_NOTIFY, 5, 0);

  statusBar = new QStatusBar(this);
  statusBar->setObjectName("statusBar");
  statusBar->setSizeGripEnabled(false);
  // The bar takes whatever height the tabs and the plot leave, so a larger plot needs a larger
  // kClientHeight as well.
  statusBar->setGeometry(0, kTabHeight + LumoTool::kPlotHeight, kClientWidth,
                         kClientHeight - kTabHeight - LumoTool::kPlotHeight);
  statusReadout = new QLabel(statusBar);
  statusReadout->setObjectName("statusReadout");
  statusReadout->setMinimumWidth(50);
  // The readout stretches over the free width; the permanent widgets added later stay at the right
  // edge.
  statusBar->addWidget(statusReadout, 1);
  showResOnly = new QCheckBox("Show result only", statusBar);
  showResOnly->setObjectName("showResOnly");
  hidePhase = new QCheckBox("Hide phase", statusBar);
  hidePhase->setObjectName("hidePhase");
  statusBar->addPermanentWidget(showResOnly);
  statusBar->addPermanentWidget(hidePhase);
  connect(showResOnly, &QCheckBox::clicked, this, [this] { showResOnlyClick(); });
  connect(hidePhase, &QCheckBox::clicked, this, [this] { hidePhaseClick(); });
  connect(Image, &PlotView::readoutChanged, this, [this](const QString& t) { ShowReadout(t); });
}

// Creates one menu for the plot and one for each list. The list menus are opened by the connection
// made here, whereas the plot's is only filled.
void TLumoForm::BuildMenus() {
  plotMenu = new QMenu(this);
  popupCopy = plotMenu->addAction("Copy graph to clipboard ");
  popupSave = plotMenu->addAction("Save result to text file");
  connect(popupCopy, &QAction::triggered, this, [this] { PopupCopyClick(); });
  connect(popupSave, &QAction::triggered, this, [this] { PopupSaveClick(); });
  for (QListWidget* list : {fileList, mergeListLower, mergeListUpper}) {
    // A child of its list, so it is destroyed with it; its object name is built from the list's,
    // as in "fileListPopup".
    auto* menu = new QMenu(list);
    menu->setObjectName(list->objectName() + "Popup");
    QAction* paste = menu->addAction("Paste");
    connect(paste, &QAction::triggered, this, [this, list] { PasteInto(list); });
    // For a scrolling widget such as a list the signal's point is relative to the viewport, so it
    // is mapped from there; mapping from the list itself would be off by the frame.
    connect(list, &QWidget::customContextMenuRequested, menu,
            [menu, list](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
  }
}

void TLumoForm::ShowReadout(const QString& text) { statusReadout->setText(text); }

void TLumoForm::closeEvent(QCloseEvent* event) {
  // Done before hide() takes the focus away from a field that is still being edited.
  DropTypedText(*this);
  // Ignoring the event keeps Qt from closing the window, so hiding it is left to the next line.
  event->ignore();
  hide();
}
