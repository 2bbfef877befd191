// The settings dialog's ten pages and its menu.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/gen_settings.h"
#include "core/settings/settings_ranges.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "settings_dialog.h"

namespace {

// A minimum and not a fixed height: List applies it to each list it makes, and a layout with spare
// room may still stretch them.
constexpr int kListHeight = 130;

// A group box with a grid of label / control rows.
struct Rows {
  // Both pointers are borrowed. The box belongs to the parent widget and the grid to the box, so a
  // Rows may go out of scope at the end of a builder while its widgets live on.
  QGroupBox* box;
  QGridLayout* grid;
  // The next free grid row. Both add overloads advance it, so right after a call the row just
  // filled is row - 1.
  int row = 0;
  Rows(QWidget* parent, const QString& title) : box(new QGroupBox(title, parent)), grid(new QGridLayout(box)) {
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
  }
  // Puts the label in column 0, the control in column 1 and the unit in column 2. Returns the
  // label so that a caller can hide or rename it later, or null when the label text is empty. The
  // unit label is not returned; a page that needs it afterwards has to create it itself.
  QLabel* add(const QString& label, QWidget* control, const QString& unit = {}) {
    QLabel* shown = nullptr;
    if (!label.isEmpty()) {
      shown = new QLabel(label, box);
      grid->addWidget(shown, row, 0);
    }
    grid->addWidget(control, row, 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, box), row, 2);
    ++row;
    return shown;
  }
  // Spans all three columns, for controls that carry their own text. A lone widget argument picks
  // this overload; passing an empty label first picks the other one and keeps the control in
  // column 1.
  void add(QWidget* wide) { grid->addWidget(wide, row++, 0, 1, 3); }
};

// Turns a table of integers into combo box items in table order, so item i stands for element i.
// The parameter is taken by value: a plain C array would decay to a pointer and could not be
// looped over, so the table has to be a container such as std::array.
QStringList Numbers(auto values) {
  QStringList items;
  for (int v : values) items << QString::number(v);
  return items;
}

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

// Makes a number field and records it in edits_ together with its update code. Unlike Check, it
// sets no notify target here, and it binds no value: until that is done the field has only its
// format, limits and steps. Each call adds one entry, so a page must be built once.
TEditNum* SettingsDialog::Edit(QWidget* parent, const char* name, const char* format, double min, double max,
                               double step, double bigStep, int code) {
  auto* edit = new TEditNum(parent);
  edit->setObjectName(name);
  edit->init(format, min, max, step, bigStep, EMode::Additive);
  edit->setFixedWidth(70);
  edits_.push_back({edit, code});
  return edit;
}

// Makes a check box that reports to this dialog with the given code from the start. It is not tied
// to a value yet; checks_ keeps the pointer for that.
TICheckBox* SettingsDialog::Check(QWidget* parent, const char* name, const char* text, int code) {
  auto* box = new TICheckBox(text, parent);
  box->setObjectName(name);
  box->setNotifyParent(this, WM_UPDATE_NOTIFY, code, 0);
  checks_.push_back(box);
  return box;
}

QListWidget* SettingsDialog::List(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setMinimumHeight(kListHeight);
  return list;
}

// Makes a list whose rows are components and registers it in componentLists_ with the setting it
// edits. Lists made with plain List stay out of that vector and need their own connections.
QListWidget* SettingsDialog::ComponentListWidget(QWidget* parent, const char* name, SettingsList which) {
  QListWidget* widget = List(parent, name);
  componentLists_.push_back({widget, which});
  // The lambda keeps its own copy of the entry. A reference into componentLists_ would dangle as
  // soon as a later push_back moved the vector's storage.
  const ComponentList entry{widget, which};
  // itemChanged is also emitted when code alters an item's text or check state, so filling the
  // list without blocking its signals would run ComponentListClicked as if the user had clicked.
  connect(widget, &QListWidget::itemChanged, this,
          [this, entry](QListWidgetItem* item) { ComponentListClicked(entry, item); });
  return widget;
}

// Makes a choice box and passes the chosen index to the handler. The order of the items is
// therefore part of the contract with that handler: moving a text changes what its index means.
QComboBox* SettingsDialog::Combo(QWidget* parent, const char* name, const QStringList& items,
                                 void (SettingsDialog::*handler)(int)) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->addItems(items);
  // activated comes from the user's choice and not from setCurrentIndex, so code can select an
  // entry without running the handler. It is also emitted when the user picks the entry that is
  // already current. A null handler leaves the box unconnected.
  if (handler) connect(combo, &QComboBox::activated, this, handler);
  return combo;
}

// Both entries are actions placed directly on the bar, without a submenu, so one click runs them.
void SettingsDialog::BuildMenu(QMenuBar* bar) {
  QAction* import = bar->addAction("Import");
  connect(import, &QAction::triggered, this, &SettingsDialog::ImportClick);
  QAction* save = bar->addAction("Save as default");
  connect(save, &QAction::triggered, this, &SettingsDialog::SaveAsDefaultClick);
}

// The page is created without a parent, as in the other builders: whoever receives it has to put
// it into a parent widget, which then owns it and all its controls.
QWidget* SettingsDialog::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);

  Rows range(page, "Range...");
  // Starts without items; the names of the range sets are not known while the page is built.
  rangeSet_ = Combo(range.box, "rangeSet", {}, &SettingsDialog::rangeSetChange);
  range.add(rangeSet_);
  // The two ends of the range carry different codes, because HandleUpdateMessage receives nothing
  // but the code and could not otherwise tell which end was edited.
  fLow_ = Edit(range.box, "fLow", "%2.0f", kDisplayFLowRange.lo, kDisplayFLowRange.hi, 1, 20, kChangeDisplayLow);
  fHigh_ = Edit(range.box, "fHigh", "%2.0f", kDisplayFHighRange.lo, kDisplayFHighRange.hi, 20, 1000, kChangeDisplayHigh);
  // A Rows line has one control column, so the two fields, the dash and the unit share a wrapper
  // widget. Adding the fields to its layout moves them from the group box to the wrapper. The zero
  // margins keep the line as tight as the others.
  auto* display = new QWidget(range.box);
  auto* displayRow = new QHBoxLayout(display);
  displayRow->setContentsMargins(0, 0, 0, 0);
  displayRow->addWidget(fLow_);
  displayRow->addWidget(Caption("-", display));
  displayRow->addWidget(fHigh_);
  displayRow->addWidget(Caption("Hz", display));
  range.add("Display", display);
  // Shows two decimals where the upper limit shows whole numbers, so a low working frequency such
  // as 2.25 is not displayed as 2.
  fLowW_ = Edit(range.box, "fLowW", "%2.2f", kWorkingFLowRange.lo, kWorkingFLowRange.hi, 1, 20, kChangeWorkingLow);
  fHighW_ = Edit(range.box, "fHighW", "%2.0f", kWorkingFHighRange.lo, kWorkingFHighRange.hi, 20, 1000, kChangeWorkingHigh);
  auto* working = new QWidget(range.box);
  auto* workingRow = new QHBoxLayout(working);
  workingRow->setContentsMargins(0, 0, 0, 0);
  workingRow->addWidget(fLowW_);
  workingRow->addWidget(Caption("-", working));
  workingRow->addWidget(fHighW_);
  workingRow->addWidget(Caption("Hz", working));
  range.add("Working", working);
  // Shares the code of the lower working limit: toggling the scale is handled exactly like an edit
  // of that limit, and a change to that code's handling affects both.
  logFScale_ = Check(range.box, "logFScale", "Log", kChangeWorkingLow);
  range.add(logFScale_);
  QStringList pointCounts;
  for (int n : gensettings::RangeSettings::kOfferedPointCounts) pointCounts << QString::number(n);
  nPoints_ = Combo(range.box, "nPoints", pointCounts, &SettingsDialog::nPointsChange);
  range.add("Points", nPoints_);
  vIn_ = Edit(range.box, "vIn", "%2.3f", kInputVoltageRange.lo, kInputVoltageRange.hi, 1, 10, kChangeInputLevel);
  range.add("Input voltage", vIn_, "V");
  // Spans rows 0 to 2, next to the three smaller boxes stacked in column 1.
  layout->addWidget(range.box, 0, 0, 3, 1);

  Rows snap(page, "Component snap");
  snapType_ = Combo(snap.box, "snapType", {"No snap", "E24", "E12"}, &SettingsDialog::snapTypeChange);
  snap.add(snapType_);
  layout->addWidget(snap.box, 0, 1);

  Rows schema(page, "Schema");
  schema.add(Check(schema.box, "showGroupBorders", "Show group borders", kChangeSchematic));
  schema.add(Check(schema.box, "showNodeNum", "Show node numbers", kChangeSchematic));
  // The handler gets the index and not the number shown: index 0 is 2 digits and index 3 is 5
  // digits, so the digits are the index plus 2.
  schemaPrecision_ = Combo(schema.box, "schemaPrecision", {"2", "3", "4", "5"}, &SettingsDialog::schemaPrecisionChange);
  schema.add("Precision", schemaPrecision_, "digits");
  // The steps are uneven and the last entry is no percentage: index 1 is 150%, index 3 is 300% and
  // index 5 is "Fit". The scale cannot be computed from the index by a simple formula.
  schemaPrintScale_ = Combo(schema.box, "schemaPrintScale", {"100%", "150%", "200%", "300%", "400%", "Fit"},
                            &SettingsDialog::schemaPrintScaleChange);
  schema.add("Print scale", schemaPrintScale_);
  layout->addWidget(schema.box, 1, 1);

  Rows digital(page, "Digital filters");
  // No member points to this field. Like the other unnamed edits it is reached through its entry
  // in edits_ or by its object name.
  digital.add("fs", Edit(digital.box, "fs", "%2.1f", kDigitalRateRange.lo, kDigitalRateRange.hi, 100, 1000, kChangeSampleRate), "Hz");
  layout->addWidget(digital.box, 2, 1);

  Rows graphs(page, "Graphs");
  graphs.add(Check(graphs.box, "showLegends", "Show legends", kChangeGraphLabels));
  graphs.add(Check(graphs.box, "showCallouts", "Show callouts", kChangeGraphLabels));
  layout->addWidget(graphs.box, 3, 0);
  // The empty row 4 takes the spare height, so the boxes above keep their natural size when the
  // window grows.
  layout->setRowStretch(4, 1);
  return page;
}

// Column 0 holds the tall SPL box over three rows, column 1 the angle, transfer and reference
// boxes beside it, and the distance box closes the page across both columns. Three component lists
// are registered here: two for SPL and one for the transfer function.
QWidget* SettingsDialog::BuildSplPage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);

  Rows spl(page, "SPL");
  spl.add(Caption("Show", spl.box));
  spl.add(ComponentListWidget(spl.box, "splShowList", SettingsList::SplShow));
  // The first entry has no text: index 0 is the state in which neither kind of individual speaker
  // curve is named.
  splShowIndividual_ = Combo(spl.box, "splShowIndividual", {"", "Ind. spkrs filtered", "Ind. spkrs unfiltered"},
                             &SettingsDialog::splShowIndividualChange);
  spl.add(splShowIndividual_);
  spl.add(Caption("Combine for total SPL", spl.box));
  spl.add(ComponentListWidget(spl.box, "splCombineList", SettingsList::SplCombine));
  spl.add(Check(spl.box, "splShowPhase", "Show phase", kChangeGraphLook));
  spl.add("Range", Edit(spl.box, "splRange", "%2.0f", kSplRangeRange.lo, kSplRangeRange.hi, 1, 20, kChangeGraphLook), "dB");
  spl.add("Headroom", Edit(spl.box, "splHeadRoom", "%2.1f", kHeadRoomRange.lo, kHeadRoomRange.hi, 0.1, 1, kChangeGraphLook), "dB");
  splLock_ = Check(spl.box, "splLock", "Lock", kChangeGraphLook);
  splLockValue_ = Edit(spl.box, "splLockValue", "%2.0f", kSplLockRange.lo, kSplLockRange.hi, 1, 20, kChangeGraphLook);
  // The empty label is deliberate: it selects the overload that leaves the box in column 1, in
  // line with the lock value below it, instead of spanning the row.
  spl.add("", splLock_);
  spl.add("Lock at", splLockValue_, "dB");
  layout->addWidget(spl.box, 0, 0, 3, 1);

  Rows angle(page, "Observation angle");
  // Both angles and the three controls of the distance box post kChangeListening, so the handler
  // learns that the listening position changed but not which part of it.
  angle.add("Horizontal", Edit(angle.box, "phiX", "%2.1f", kAngleRange.lo, kAngleRange.hi, 1, 10, kChangeListening), "deg");
  angle.add("Vertical", Edit(angle.box, "phiY", "%2.1f", kAngleRange.lo, kAngleRange.hi, 1, 10, kChangeListening), "deg");
  layout->addWidget(angle.box, 0, 1);

  Rows xfer(page, "Xfer (Transfer function)");
  xfer.add(ComponentListWidget(xfer.box, "xferShowList", SettingsList::XferShow));
  xfer.add(Check(xfer.box, "xferShowPhase", "Show phase", kChangeGraphLook));
  // Reads as a fraction of differences, (tfNum1 - tfNum0) over (tfDen1 - tfDen0), with the node
  // subtracted on the right. The four fields post one code, so a check of the nodes has to look at
  // all of them together.
  auto* nodes = new QGroupBox("Node difference", xfer.box);
  auto* nodeGrid = new QGridLayout(nodes);
  nodeGrid->addWidget(Caption("Num.", nodes), 0, 0);
  nodeGrid->addWidget(Edit(nodes, "tfNum1", "%2.0f", 0, 100, 1, 1, kChangeTransferNodes), 0, 1);
  nodeGrid->addWidget(Caption("-", nodes), 0, 2);
  nodeGrid->addWidget(Edit(nodes, "tfNum0", "%2.0f", 0, 100, 1, 1, kChangeTransferNodes), 0, 3);
  nodeGrid->addWidget(Caption("Den.", nodes), 1, 0);
  nodeGrid->addWidget(Edit(nodes, "tfDen1", "%2.0f", 0, 100, 1, 1, kChangeTransferNodes), 1, 1);
  nodeGrid->addWidget(Caption("-", nodes), 1, 2);
  nodeGrid->addWidget(Edit(nodes, "tfDen0", "%2.0f", 0, 100, 1, 1, kChangeTransferNodes), 1, 3);
  // Created without text, in red and across all four columns, so a message about the nodes appears
  // directly under the fields it concerns.
  tfErr_ = new QLabel(nodes);
  tfErr_->setObjectName("tfErr");
  tfErr_->setStyleSheet("color: red;");
  nodeGrid->addWidget(tfErr_, 2, 0, 1, 4);
  xfer.add(nodes);
  layout->addWidget(xfer.box, 1, 1);

  Rows reference(page, "Reference");
  reference.add("Offset", Edit(reference.box, "refOffset", "%2.1f", kReferenceOffsetRange.lo, kReferenceOffsetRange.hi, 0.1, 10, kChangeReference), "dB");
  auto* refBrowse = new QPushButton("Browse...", reference.box);
  refBrowse->setObjectName("refBrowse");
  connect(refBrowse, &QPushButton::clicked, this, &SettingsDialog::refBrowseClick);
  reference.add(refBrowse);
  refFileName_ = new QLabel(reference.box);
  refFileName_->setObjectName("refFileName");
  reference.add(refFileName_);
  layout->addWidget(reference.box, 2, 1);

  Rows distance(page, "Measurement distance");
  mDist_ = Edit(distance.box, "mDist", "%2.2f", kDistanceFieldRange.lo, kDistanceFieldRange.hi, 0.1, 0.5, kChangeListening);
  distance.add("Distance", mDist_, "m");
  infDist_ = Check(distance.box, "infDist", "Infinite", kChangeListening);
  distance.add(infDist_);
  excessPhase_ = Check(distance.box, "excessPhase", "Excess phase", kChangeListening);
  distance.add(excessPhase_);
  // Row 3 lies below the SPL box, which ends at row 2; the span of two columns uses the full
  // width.
  layout->addWidget(distance.box, 3, 0, 1, 2);
  return page;
}

// The lists are children of the page itself and not of a group box, with their captions in the row
// above. Left decides what is shown, right what goes into the total; each has its own SettingsList
// value.
QWidget* SettingsDialog::BuildImpedancePage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  layout->addWidget(Caption("Show", page), 0, 0);
  layout->addWidget(ComponentListWidget(page, "impedanceShowList", SettingsList::ImpedanceShow), 1, 0);
  layout->addWidget(Caption("Combine for total impedance", page), 0, 1);
  layout->addWidget(ComponentListWidget(page, "impedanceCombineList", SettingsList::ImpedanceCombine), 1, 1);
  Rows range(page, "Range");
  // Both limits post the same code, unlike the frequency limits on the general page, so the
  // handler cannot tell which of the two was edited.
  range.add("Min", Edit(range.box, "minZ", "%2.1f", kMinZFieldRange.lo, kMinZFieldRange.hi, 1, 20, kChangeImpedanceRange), "ohm");
  range.add("Max", Edit(range.box, "maxZ", "%2.0f", kMaxZRange.lo, kMaxZRange.hi, 20, 1000, kChangeImpedanceRange), "ohm");
  range.add(Check(range.box, "impLogScale", "Log scale", kChangeGraphLook));
  range.add(Check(range.box, "impShowPhase", "Show phase", kChangeGraphLook));
  layout->addWidget(range.box, 2, 0);
  layout->setRowStretch(3, 1);
  return page;
}

QWidget* SettingsDialog::BuildPhasePage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  Rows phase(page, "Phase");
  phase.add(ComponentListWidget(phase.box, "phaseShowList", SettingsList::PhaseShow));
  layout->addWidget(phase.box, 0, 0);
  Rows delay(page, "Group delay");
  delay.add(ComponentListWidget(delay.box, "gDelayShowList", SettingsList::GDelayShow));
  // The group delay limits post the general kChangeGraphLook and have no code of their own; the
  // handler sees them as any other change of a graph's look.
  delay.add("Min", Edit(delay.box, "minGd", "%2.1f", kMinGroupDelayRange.lo, kMinGroupDelayRange.hi, 1, 10, kChangeGraphLook), "ms");
  delay.add("Max", Edit(delay.box, "maxGd", "%2.1f", kMaxGroupDelayRange.lo, kMaxGroupDelayRange.hi, 1, 10, kChangeGraphLook), "ms");
  layout->addWidget(delay.box, 0, 1);
  layout->setRowStretch(1, 1);
  return page;
}

QWidget* SettingsDialog::BuildTimePage() {
  using Time = TGenSettings::TimedomainSettings;
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  Rows time(page, "Time domain");
  timedomainEnable_ = Check(time.box, "timedomainEnable", "Enable", kChangeTimeEnable);
  time.add(timedomainEnable_);
  // The index handed to the handler is the position in Time::kSampleCounts, and likewise in
  // kSampleRates for the box below. Both handlers have to look it up in the same table.
  timedomainN_ = Combo(time.box, "timedomainN", Numbers(Time::kSampleCounts), &SettingsDialog::timedomainNChange);
  time.add("Samples", timedomainN_);
  timedomainFs_ = Combo(time.box, "timedomainFs", Numbers(Time::kSampleRates), &SettingsDialog::timedomainFsChange);
  time.add("Sample rate", timedomainFs_, "Hz");
  timedomainND_ = Edit(time.box, "timedomainND", "%2.0f", 1, 8192, 10, 100, kChangeTimeShown);
  time.add("Disp. length", timedomainND_);
  // Indices 0 to 3 stand for the responses in this order; the handler sees only the index.
  timedomainType_ = Combo(time.box, "timedomainType", {"Impulse", "Step", "Energy-time", "Square"},
                          &SettingsDialog::timedomainTypeChange);
  time.add("Type", timedomainType_);
  timedomainF_ = Edit(time.box, "timedomainF", "%2.0f", 1, 200000, 100, 1000, kChangeTimeFrequency);
  // The label is kept because the frequency row needs to be reachable as a whole: label, field and
  // unit each have a member pointer.
  timedomainFLabel_ = time.add("Freq", timedomainF_);
  timedomainFUnit_ = new QLabel("Hz", time.box);
  // add has already moved on, so the row just filled is row - 1. Here the frequency is the sixth
  // line, in row 5, and time.row is 6: the unit goes to row 5, column 2.
  time.grid->addWidget(timedomainFUnit_, time.row - 1, 2);
  layout->addWidget(time.box);
  layout->addStretch(1);
  return page;
}

QWidget* SettingsDialog::BuildOffAxisPage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  Rows overlay(page, "Overlay");
  overlayShowList_ = List(overlay.box, "overlayShowList");
  // The list has two separate signals in use: itemChanged for the check mark of a row, and
  // currentRowChanged below for the row whose angles the fields edit.
  connect(overlayShowList_, &QListWidget::itemChanged, this, &SettingsDialog::PositionChecked);
  // The row number is dropped, so BindPositions has to ask the list itself. Clearing a list with a
  // current row also emits this signal, with -1, so the call can come while no row is current.
  connect(overlayShowList_, &QListWidget::currentRowChanged, this, [this](int) { BindPositions(); });
  overlay.add(overlayShowList_);
  ovPhiX_ = Edit(overlay.box, "ovPhiX", "%2.1f", kAngleRange.lo, kAngleRange.hi, 1, 10, kChangeOverlay);
  ovPhiY_ = Edit(overlay.box, "ovPhiY", "%2.1f", kAngleRange.lo, kAngleRange.hi, 1, 10, kChangeOverlay);
  overlay.add("Horizontal", ovPhiX_, "deg");
  overlay.add("Vertical", ovPhiY_, "deg");
  overlay.add(Check(overlay.box, "enableOffAxisDiffract", "Diffraction", kChangeOverlay));
  layout->addWidget(overlay.box, 0, 0, 2, 1);

  Rows sum(page, "Weighted sum");
  powerResponseWeight_ = Edit(sum.box, "powerResponseWeight", "%2.1f", kWeightRange.lo, kWeightRange.hi, 1, 10, kChangeOverlay);
  sum.add("Weight", powerResponseWeight_, "dB");
  sum.add("Offset", Edit(sum.box, "powerResponseOffset", "%2.1f", kPowerResponseOffsetRange.lo, kPowerResponseOffsetRange.hi, 1, 10, kChangeOverlay), "dB");
  sum.add(Check(sum.box, "powerRespRMS", "RMS sum", kChangeOverlay));
  layout->addWidget(sum.box, 0, 1);

  Rows show(page, "Show");
  show.add(Check(show.box, "showOffAxisOverlay", "Individual off axis rays", kChangeOverlay));
  show.add(Check(show.box, "showPowerResponse", "Weighted sum", kChangeOverlay));
  layout->addWidget(show.box, 1, 1);
  return page;
}

QWidget* SettingsDialog::BuildPolarPage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  Rows plot(page, "Polar plot");
  polarShowList_ = List(plot.box, "polarShowList");
  connect(polarShowList_, &QListWidget::itemChanged, this, &SettingsDialog::PolarChecked);
  // As with the overlay list, moving to another row rebinds the fields and a check mark goes to
  // PolarChecked. The call can also arrive with no current row.
  connect(polarShowList_, &QListWidget::currentRowChanged, this, [this](int) { BindPolar(); });
  plot.add(polarShowList_);
  polarFreq_ = Edit(plot.box, "polarFreq", "%2.1f", kPolarFreqRange.lo, kPolarFreqRange.hi, 10, 1000, kChangePolar);
  plot.add("Freq", polarFreq_, "Hz");
  polarDir_ = Combo(plot.box, "polarDir", {"Vertical", "Horizontal"}, &SettingsDialog::polarDirChange);
  plot.add("Plane", polarDir_);
  plot.add(Check(plot.box, "polarNormalize", "Normalize", kChangePolar));
  polarEnable_ = Check(plot.box, "polarEnable", "Enable", kChangePolar);
  plot.add(polarEnable_);
  plot.add(Check(plot.box, "polar180", "+/-180 degrees", kChangePolar));
  layout->addWidget(plot.box, 0, 0, 2, 1);

  Rows map(page, "Polar map");
  polarMapNormalize_ = Combo(map.box, "polarMapNormalize", {"No normalization", "To 0 deg", "To strongest"},
                             &SettingsDialog::polarMapNormalizeChange);
  map.add(polarMapNormalize_);
  // The margin has its own code, apart from the kChangePolar used by the plot's fields.
  polarMapMargin_ = Edit(map.box, "polarMapMargin", "%2.1f", kMapMarginRange.lo, kMapMarginRange.hi, 0.2, 1, kChangePolarMapMargin);
  polarMapMarginLabel_ = map.add("Margin", polarMapMargin_);
  polarMapMarginUnit_ = new QLabel("dB", map.box);
  // The margin is the second line of this box, in row 1, and map.row is 2 by now. The unit is made
  // here, and not by add, to keep a pointer to it.
  map.grid->addWidget(polarMapMarginUnit_, map.row - 1, 2);
  polarMapColor_ = Combo(map.box, "polarMapColor", {"Color", "B/W greyscale", "B/W inverse greyscale"},
                         &SettingsDialog::polarMapColorChange);
  map.add(polarMapColor_);
  layout->addWidget(map.box, 0, 1);
  layout->addWidget(Check(page, "enablePolarDiffract", "Diffraction", kChangePolar), 1, 1);
  return page;
}

QWidget* SettingsDialog::BuildConePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // The same widget is registered in componentLists_ and kept in coneList_, so this page can treat
  // it apart from the other component lists.
  coneList_ = ComponentListWidget(page, "coneExShowList", SettingsList::ConeExShow);
  layout->addWidget(coneList_);
  // The page holds nothing else: an empty list says why.
  coneNote_ = new QLabel(
      "No Thiele/Small driver, passive radiator or Klippel element in the design: no cone excursion to show.",
      page);
  coneNote_->setObjectName("coneExNote");
  // Without wrapping, the sentence would force the page to be as wide as its full length.
  coneNote_->setWordWrap(true);
  // Hidden explicitly: a child widget would otherwise appear together with its page, even beside a
  // filled list.
  coneNote_->hide();
  layout->addWidget(coneNote_);
  layout->addStretch(1);
  return page;
}

QWidget* SettingsDialog::BuildThermalPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  Rows psd(page, "PSD (Power spectral density) (W/Hz)");
  auto* powerBrowse = new QPushButton("Browse...", psd.box);
  powerBrowse->setObjectName("powerBrowse");
  connect(powerBrowse, &QPushButton::clicked, this, &SettingsDialog::powerBrowseClick);
  psd.add(powerBrowse);
  powerFileName_ = new QLabel(psd.box);
  powerFileName_->setObjectName("powerFileName");
  psd.add(powerFileName_);
  layout->addWidget(psd.box);
  layout->addWidget(Check(page, "enableTermal", "Enable thermal modeling", kChangeThermal));
  // A single & in a group box title marks a shortcut letter, so it is doubled here: the user reads
  // "Cms(x) & port".
  Rows nonlinear(page, "Nonlinear modeling (Bl(x) , Cms(x) && port)");
  nonLinMod_ = Combo(nonlinear.box, "nonLinMod", {"Off", "On (PSD based)", "On (Swept)"}, &SettingsDialog::nonLinModChange);
  nonlinear.add(nonLinMod_);
  layout->addWidget(nonlinear.box);
  layout->addStretch(1);
  return page;
}

QWidget* SettingsDialog::BuildVoltagePage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  Rows voltage(page, "Voltage");
  voltageShowList_ = List(voltage.box, "voltageShowList");
  connect(voltageShowList_, &QListWidget::itemChanged, this, &SettingsDialog::ProbeChecked);
  // Rebinds the two node fields to the probe of the new current row. The probe list is not a
  // component list, so its check marks go to ProbeChecked.
  connect(voltageShowList_, &QListWidget::currentRowChanged, this, [this](int) { BindProbes(); });
  voltage.add(voltageShowList_);
  auto* nodes = new QGroupBox("Node difference", voltage.box);
  auto* nodeRow = new QHBoxLayout(nodes);
  // A negative node is never valid (it indexed the solution out of bounds).
  voltageNode1_ = Edit(nodes, "voltageNode1", "%2.0f", 0, 90, 1, 10, kChangeVoltageProbe);
  voltageNode2_ = Edit(nodes, "voltageNode2", "%2.0f", 0, 90, 1, 10, kChangeVoltageProbe);
  nodeRow->addWidget(voltageNode1_);
  nodeRow->addWidget(Caption("-", nodes));
  nodeRow->addWidget(voltageNode2_);
  voltage.add(nodes);
  layout->addWidget(voltage.box, 0, 0);
  Rows current(page, "Current");
  // Needs no row handler: there is nothing to edit per component beyond its check mark, which
  // ComponentListWidget already connects.
  current.add(ComponentListWidget(current.box, "currentShowList", SettingsList::CurrentShow));
  layout->addWidget(current.box, 0, 1);
  layout->setRowStretch(1, 1);
  return page;
}
