/*
 * Edits the current design's settings in a tool window whose number fields and check boxes point
 * straight at the design's variables. BindSettings aims every control at the current design and
 * fills the lists; UnbindAll cuts those pointers before a design goes away. A change arrives
 * either as an update event, which HandleUpdateMessage turns into reloads and partial rebinds, or
 * through a handler that writes the setting itself. Handlers then mostly mark the design modified
 * and post an update code to its context. Programmatic refills block signals so they are not taken
 * for user input.
 */
#include "settings_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "core/document/number_text.h"
#include "core/document/app_context.h"
#include "core/document/data_file.h"
#include "core/document/default_settings_file.h"
#include "core/document/gen_filter.h"
#include "core/document/loaded_values.h"
#include "core/document/prompter.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"
#include "core/document/text_format.h"
#include "core/settings/gen_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "core/window_placement.h"

namespace {

constexpr int kFileNameChars = 60;
constexpr int kNoUpdate = 0;

QString Shown(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

// The item whose text is the number, or -1.
int ItemOfNumber(const QComboBox* combo, int number) { return combo->findText(QString::number(number)); }

// An index outside the list, including -1 for "not found", leaves the present selection alone.
// Signals are blocked because showing a stored value must not run the change handler and mark the
// design modified.
void Select(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
}

using gensettings::RangeSettings;

// The Points list names the count the grid has: one a file holds beside the
// offered ones is listed too, in its place by size, while it is in use.
void ShowPointCount(QComboBox* combo, int count) {
  const QSignalBlocker blocker(combo);
  const auto& offered = RangeSettings::kOfferedPointCounts;
  // Runs from the end, since removing an item shifts only the ones already visited.
  for (int i = combo->count() - 1; i >= 0; --i)
    if (std::find(offered.begin(), offered.end(), combo->itemText(i).toInt()) == offered.end()) combo->removeItem(i);
  int at = ItemOfNumber(combo, count);
  if (at < 0) {
    // Finds the first item not smaller than the count: with 100, 200 and 400 listed, a count of
    // 300 stops at 2 and is inserted before 400.
    at = 0;
    while (at < combo->count() && combo->itemText(at).toInt() < count) ++at;
    combo->insertItem(at, QString::number(count));
  }
  combo->setCurrentIndex(at);
}

// A checkable item; refilling never counts as a click.
void AddCheckItem(QListWidget* list, const std::string& text, bool checked) {
  auto* item = new QListWidgetItem(Shown(text), list);
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The row kept over a refill: the selected one within 0..last, else 0.
int KeptRow(const QListWidget* list, int last) {
  const int row = list->currentRow();
  return row < 0 ? 0 : std::min(row, last);
}

}  // namespace

QString ShownFileName(const std::string& name) {
  // A name containing an asterisk is treated as no file and shown as dashes.
  if (name.find('*') != std::string::npos) return "---";
  // The last characters, not bytes, of the shown text.
  const QString shown = Shown(name);
  // Keeps the end of a long path, where the file name is; a text of 60 characters or fewer comes
  // back whole.
  return shown.right(kFileNameChars);
}

SettingsDialog::SettingsDialog(SettingsDialogServices services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), services_(std::move(services)) {
  // Closing destroys the window, so a pointer kept elsewhere is dead after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Settings");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(this);
  BuildMenu(bar);
  layout->setMenuBar(bar);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("pages");
  pages_->addTab(BuildGeneralPage(), "General");
  pages_->addTab(BuildSplPage(), "SPL/Xfer");
  pages_->addTab(BuildImpedancePage(), "Impedance");
  pages_->addTab(BuildPhasePage(), "Phase/group delay");
  pages_->addTab(BuildTimePage(), "Time domain");
  pages_->addTab(BuildOffAxisPage(), "Off axis");
  pages_->addTab(BuildPolarPage(), "Polar");
  pages_->addTab(BuildConePage(), "Cone excursion");
  pages_->addTab(BuildThermalPage(), "Nonlinear/thermal modeling");
  pages_->addTab(BuildVoltagePage(), "Voltage/Current");
  pages_->setUsesScrollButtons(true);
  layout->addWidget(pages_);
  if (mainWindow) PlaceWindowAt(*this, mainWindow->pos() + QPoint(100, 100));
  // Comes after all pages are built, since binding touches controls from every one of them.
  BindSettings();
  {
    const QSignalBlocker blocker(overlayShowList_);
    overlayShowList_->setCurrentRow(0);
  }
  BindPositions();
  RefreshRangeList();
  // While a tolerance run is on, the window opens with all its controls disabled.
  if (design_ && design_->toleranceRun) setEnabled(false);
}

// Every UpdateEvent is consumed here, even one that is not acted on. UPD_DIALOG_SETUP is skipped,
// and so is any message other than WM_UPDATE_NOTIFY; the remaining codes go to
// HandleUpdateMessage.
bool SettingsDialog::event(QEvent* event) {
  if (event->type() == UpdateEvent::EventType()) {
    const auto* update = static_cast<UpdateEvent*>(event);
    if (update->message() == WM_UPDATE_NOTIFY && update->code() != UPD_DIALOG_SETUP) {
      HandleUpdateMessage(update->code());
    }
    return true;
  }
  return QWidget::event(event);
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  DropTypedText(*this);
  QWidget::closeEvent(event);
}

// --- binding -------------------------------------------------------------------

void SettingsDialog::UnbindAll() {
  for (const BoundEdit& bound : edits_) bound.edit->unbind();
  for (TICheckBox* box : checks_) box->setRef(nullptr);
  for (const ComponentList& list : componentLists_) {
    const QSignalBlocker blocker(list.widget);
    list.widget->clear();
  }
  design_ = nullptr;
}

void SettingsDialog::DesignClosing(TGenFilter& design) {
  // Compared by address: the closing of a design this window is not showing changes nothing.
  if (&design == design_) UnbindAll();
}

// Safe to repeat, and called again after imports, browsed files and outcomes that ask for a
// rebind. Without a current design or its settings, the controls are unbound instead of left on
// the old one.
void SettingsDialog::BindSettings() {
  TGenFilter* design = services_.currentDesign ? services_.currentDesign() : nullptr;
  if (!design || !design->settings) {
    UnbindAll();
    return;
  }
  // Set before the helpers below, because they read design_ rather than take the design as an
  // argument.
  design_ = design;
  TGenSettings& s = *design->settings;
  // 1, 2
  ShowPointCount(nPoints_, s.activeRange->nPoint);
  ShowTransferCheck();
  // 3
  BindEdits(*design);
  BindChecks(*design);
  Select(splShowIndividual_, s.splSettings.showIndividual);
  Select(schemaPrintScale_, s.schemaPrintScale);
  Select(nonLinMod_, s.nonLinMod);
  // The list starts at a precision of 2, so 2 selects item 0 and 4 selects item 2. A stored 1
  // would give -1, which Select ignores.
  Select(schemaPrecision_, s.schemaPrecision - 2);
  // 4 to 7, 10
  for (const ComponentList& list : componentLists_) BindComponentList(list);
  // The note shows only when the cone list is empty, so the lists must be filled first.
  coneNote_->setVisible(coneList_->count() == 0);
  // 8, 9
  BindPositions();
  BindProbes();
  // 11
  mDist_->setEnabled(!s.infDist);
  excessPhase_->setVisible(!s.infDist);
  splLockValue_->setEnabled(s.splSettings._lock);
  Select(snapType_, s.snapType);
  RefreshRangeList();
  BindPolar();
  Select(polarMapNormalize_, s.polarSettings.mapNormalize);
  Select(polarMapColor_, s.polarSettings.mapColor);
  // The margin edit, its label and its unit go together and appear only for normalize mode 1.
  const bool margin = s.polarSettings.mapNormalize == 1;
  polarMapMargin_->setVisible(margin);
  polarMapMarginLabel_->setVisible(margin);
  polarMapMarginUnit_->setVisible(margin);
  BindTimeDomain();
  // 12
  refFileName_->setText(ShownFileName(s.refSettings.fileName));
  powerFileName_->setText(ShownFileName(s.powerSettings.fileName));
}

// Looks the edit up in edits_ to find its update code, then attaches the variable. An edit that is
// not in edits_ gets the variable but no notification from here, so its changes would not reach
// HandleUpdateMessage. The type T lets the same code take integer and floating-point settings.
template <typename T>
void SettingsDialog::BindEdit(TEditNum* edit, T* ref) {
  // Unbinding dropped the notification; it comes back with the variable.
  for (const BoundEdit& bound : edits_) {
    if (bound.edit == edit) edit->setNotifyParent(this, WM_UPDATE_NOTIFY, bound.code, 0);
  }
  edit->setRef(ref);
}

void SettingsDialog::BindEdits(TGenFilter& design) {
  TGenSettings& s = *design.settings;
  auto& spl = s.splSettings;
  // Matches by object name, so the strings below must equal the names given when the pages were
  // built. A name without a match binds nothing and raises no error.
  const auto bind = [this](const char* name, auto* ref) {
    for (const BoundEdit& bound : edits_) {
      if (bound.edit->objectName() == name) BindEdit(bound.edit, ref);
    }
  };
  BindRangeEdits();
  bind("minGd", &s.groupDelaySettings.minGd);
  bind("maxGd", &s.groupDelaySettings.maxGd);
  bind("mDist", &s.mDist);
  bind("splRange", &spl.range);
  bind("splHeadRoom", &spl.headRoom);
  bind("splLockValue", &spl.lockValue);
  bind("minZ", &s.impedanceSettings.minZ);
  bind("maxZ", &s.impedanceSettings.maxZ);
  bind("phiX", &spl.phiX);
  bind("phiY", &spl.phiY);
  bind("powerResponseOffset", &s.powerResponseOffset);
  bind("tfNum0", &design.tfNum[0]);
  bind("tfNum1", &design.tfNum[1]);
  bind("tfDen0", &design.tfDen[0]);
  bind("tfDen1", &design.tfDen[1]);
  bind("fs", &s._fs);
  bind("timedomainF", &s.timedomainSettings.f_);
  bind("timedomainND", &s.timedomainSettings.ND);
  bind("refOffset", &s.refSettings.offset);
  bind("polarMapMargin", &s.polarSettings.mapMargin);
}

// These edits point into the active range set itself, not a copy. Whenever activeRange moves to
// another set this must run again, or typing would change the set that was left; rangeSetChange
// does so.
void SettingsDialog::BindRangeEdits() {
  TGenSettings::RangeSettings& range = *design_->settings->activeRange;
  const std::pair<TEditNum*, double*> pairs[] = {
      {fLow_, &range.fLow}, {fHigh_, &range.fHigh}, {fLowW_, &range.fLowW}, {fHighW_, &range.fHighW}, {vIn_, &range.vIn}};
  for (const auto& [edit, ref] : pairs) BindEdit(edit, ref);
  logFScale_->setRef(&range.logFScale);
}

void SettingsDialog::BindChecks(TGenFilter& design) {
  TGenSettings& s = *design.settings;
  // Same lookup by object name as for the edits, over checks_; an unmatched name is silently
  // skipped.
  const auto bind = [this](const char* name, bool* ref) {
    for (TICheckBox* box : checks_) {
      if (box->objectName() == name) box->setRef(ref);
    }
  };
  bind("infDist", &s.infDist);
  bind("excessPhase", &s.excessPhase);
  bind("splLock", &s.splSettings._lock);
  bind("splShowPhase", &s.splSettings.showPhase);
  bind("impShowPhase", &s.impedanceSettings.showPhase);
  bind("impLogScale", &s.impedanceSettings.useLogScale);
  bind("xferShowPhase", &s.xferSettings.showPhase);
  bind("showPowerResponse", &s.showPowerResponse);
  bind("showOffAxisOverlay", &s.showOffAxisOverlay);
  bind("powerRespRMS", &s.powerRespRMS);
  bind("enableOffAxisDiffract", &s.enableOffAxisDiffract);
  bind("showGroupBorders", &s.showGroupBorders);
  bind("showNodeNum", &s.showNodeNum);
  bind("polarEnable", &s.polarSettings.enableAll);
  bind("polarNormalize", &s.polarSettings.normalize);
  bind("polar180", &s.polarSettings.polar180);
  bind("enablePolarDiffract", &s.polarSettings.enablePolarDiffract);
  bind("timedomainEnable", &s.timedomainSettings.enable);
  bind("showLegends", &s.showLegends);
  bind("showCallouts", &s.showCallouts);
  bind("enableTermal", &s.powerSettings.enable);
}

void SettingsDialog::BindComponentList(const ComponentList& list) {
  const QSignalBlocker blocker(list.widget);
  // Read before clear(), which drops the current row.
  const int row = list.widget->currentRow();
  list.widget->clear();
  for (const SettingsRow& entry : BindSettingsRows(*design_, list.list)) AddCheckItem(list.widget, entry.text, entry.checked);
  // The CurrentShow list keeps some row selected whenever it has entries; the other lists restore
  // a row only if it still exists. With row 5 selected and 3 entries left, CurrentShow selects row
  // 2 and another list selects none.
  if (list.list == SettingsList::CurrentShow && list.widget->count() > 0) {
    list.widget->setCurrentRow(row < 0 ? 0 : std::min(row, list.widget->count() - 1));
  } else if (row >= 0 && row < list.widget->count()) {
    list.widget->setCurrentRow(row);
  }
}

// Refills the overlay list and aims the three edits beside it at the selected position. Those
// edits serve all positions in turn, so they must be rebound each time the selected row changes.
void SettingsDialog::BindPositions() {
  if (!design_) return;
  TGenSettings& s = *design_->settings;
  const QSignalBlocker blocker(overlayShowList_);
  // The upper bound keeps the row usable as an index into overlaySettings further down.
  const int row = KeptRow(overlayShowList_, TGenSettings::kPositions - 1);
  overlayShowList_->clear();
  for (auto& position : s.overlaySettings) AddCheckItem(overlayShowList_, position.curve.name, position.show);
  overlayShowList_->setCurrentRow(row);
  auto& position = s.overlaySettings[static_cast<std::size_t>(row)];
  BindEdit(ovPhiX_, &position.phiX);
  BindEdit(ovPhiY_, &position.phiY);
  BindEdit(powerResponseWeight_, &position.powerResponseWeight);
}

// Works as BindPositions does, for the probes: one pair of node edits follows whichever row is
// selected.
void SettingsDialog::BindProbes() {
  if (!design_) return;
  TGenSettings& s = *design_->settings;
  const QSignalBlocker blocker(voltageShowList_);
  const int row = KeptRow(voltageShowList_, TGenSettings::kProbes - 1);
  voltageShowList_->clear();
  for (auto& probe : s.voltageSettings) {
    // Called before curve.name is read for the item text.
    probe.UpdateLabel();
    AddCheckItem(voltageShowList_, probe.curve.name, probe.show);
  }
  voltageShowList_->setCurrentRow(row);
  auto& probe = s.voltageSettings[static_cast<std::size_t>(row)];
  BindEdit(voltageNode1_, &probe.n1);
  BindEdit(voltageNode2_, &probe.n2);
}

void SettingsDialog::BindTimeDomain() {
  if (!design_) return;
  auto& time = design_->settings->timedomainSettings;
  // A stored value the list does not offer leaves the combo as it was, and the setting itself is
  // not altered.
  if (const int item = ItemOfNumber(timedomainN_, time.N_); item >= 0) Select(timedomainN_, item);
  if (const int item = ItemOfNumber(timedomainFs_, time.fs); item >= 0) Select(timedomainFs_, item);
  Select(timedomainType_, time.type);
  BindEdit(timedomainND_, &time.ND);
  BindEdit(timedomainF_, &time.f_);
  timedomainEnable_->setRef(&time.enable);
  // The enable check governs the other time-domain controls, while the check box itself stays
  // usable so that they can be switched on again.
  for (QWidget* w : std::initializer_list<QWidget*>{timedomainFs_, timedomainF_, timedomainN_, timedomainType_, timedomainND_}) {
    w->setEnabled(time.enable);
  }
  // Only type 3, the fourth item, uses the frequency edit; other types hide it with its label and
  // unit.
  const bool square = time.type == 3;
  timedomainF_->setVisible(square);
  timedomainFLabel_->setVisible(square);
  timedomainFUnit_->setVisible(square);
}

void SettingsDialog::BindPolar() {
  if (!design_) return;
  auto& polar = design_->settings->polarSettings;
  Select(polarDir_, polar.direction);
  {
    // Blocks the list for the whole refill, as adding items and setting the row would otherwise
    // emit change signals.
    const QSignalBlocker blocker(polarShowList_);
    const int row = KeptRow(polarShowList_, TGenSettings::PolarSettings::kFrequencies - 1);
    polarShowList_->clear();
    for (int i = 0; i < TGenSettings::PolarSettings::kFrequencies; ++i) {
      // The item text is a formatted copy of the frequency, so a frequency edited in polarFreq_
      // shows up in the list only when this method runs again.
      AddCheckItem(polarShowList_, FixedText(polar.freq[static_cast<std::size_t>(i)], 2, 1),
                   polar.enableF[static_cast<std::size_t>(i)]);
    }
    polarShowList_->setCurrentRow(row);
    // One edit serves all the frequencies and writes into the slot of the selected row.
    BindEdit(polarFreq_, &polar.freq[static_cast<std::size_t>(row)]);
  }
  polarShowList_->setEnabled(polar.enableAll);
  polarFreq_->setEnabled(polar.enableAll);
  polarDir_->setEnabled(polar.enableAll);
}

void SettingsDialog::RefreshRangeList() {
  if (!design_) return;
  // Clearing and filling a combo moves its current index, which without the blocker could look
  // like the user picking another range set.
  const QSignalBlocker blocker(rangeSet_);
  rangeSet_->clear();
  for (int k = 0; k < TGenSettings::kUsedRangeSets; ++k) {
    rangeSet_->addItem(QString::fromStdString(RangeLabel(*design_->settings, k)));
  }
  rangeSet_->setCurrentIndex(design_->settings->numSetting);
}

void SettingsDialog::ShowTransferCheck() {
  // Also clears the message when no design is bound.
  tfErr_->setText(design_ && design_->IsTransferFunctionInvalid() ? "Invalid transferfunction" : "");
}

// --- notifications and handlers ---------------------------------------------------

void SettingsDialog::Post(int code) {
  // Goes through the design's context, so nothing is posted once the design is unbound. Code 0
  // means there is nothing to update.
  if (design_ && code != kNoUpdate) design_->context().postUpdate(code);
}

void SettingsDialog::MarkModified() {
  if (!design_) return;
  design_->modified = true;
  if (services_.updateModifiedLabel) services_.updateModifiedLabel();
}

// ApplySettingsCode does the model's side of the change and returns flags for what the window
// still has to do. Data files are reloaded before any rebind, and the update is posted last, after
// the controls match the settings.
void SettingsDialog::HandleUpdateMessage(int code) {
  if (!design_) return;
  const SettingsCodeOutcome out = ApplySettingsCode(*design_, code);
  if (out.reloadData && services_.reloadDataFiles) services_.reloadDataFiles();
  if (out.rebind) BindSettings();
  if (out.rangeList) RefreshRangeList();
  if (out.polar) BindPolar();
  if (out.timeView) BindTimeDomain();
  if (out.transferCheck) ShowTransferCheck();
  if (out.lockEnable) splLockValue_->setEnabled(design_->settings->splSettings._lock);
  if (out.attachSettings && services_.attachSettings) services_.attachSettings();
  Post(out.update);
}

void SettingsDialog::ComponentListClicked(const ComponentList& list, QListWidgetItem* item) {
  if (!design_) return;
  const int k = list.widget->row(item);
  const SettingsToggle click = ToggleSettingsRow(*design_, list.list, k);
  // Code 0 means the click changed nothing to report, so neither the modified label nor the graphs
  // are touched.
  if (click.code == 0) return;
  if (services_.updateModifiedLabel) services_.updateModifiedLabel();
  // A synchronous toggle is sent at once if the service exists; otherwise it falls back to the
  // posted route.
  if (click.synchronous && services_.sendNow) {
    services_.sendNow(click.code);
  } else {
    Post(click.code);
  }
}

void SettingsDialog::PositionChecked(QListWidgetItem* item) {
  if (!design_) return;
  const int k = overlayShowList_->row(item);
  if (k < 0 || k >= TGenSettings::kPositions) return;
  // The check is read before BindPositions, because that call clears the list and deletes `item`.
  design_->settings->overlaySettings[static_cast<std::size_t>(k)].show = item->checkState() == Qt::Checked;
  {
    const QSignalBlocker blocker(overlayShowList_);
    // Ticking a row also selects it, so the rebind below aims the edits at the position just
    // ticked. Blocked so that the selection change does not trigger a rebind of its own.
    overlayShowList_->setCurrentRow(k);
  }
  BindPositions();
  MarkModified();
  Post(UPD_RESIMULATE_GRAPHS);
}

// Follows the same order as PositionChecked: store the check, select the row, then refill, which
// deletes `item`.
void SettingsDialog::ProbeChecked(QListWidgetItem* item) {
  if (!design_) return;
  const int k = voltageShowList_->row(item);
  if (k < 0 || k >= TGenSettings::kProbes) return;
  design_->settings->voltageSettings[static_cast<std::size_t>(k)].show = item->checkState() == Qt::Checked;
  {
    const QSignalBlocker blocker(voltageShowList_);
    voltageShowList_->setCurrentRow(k);
  }
  BindProbes();
  MarkModified();
  Post(UPD_RESIMULATE_GRAPHS);
}

void SettingsDialog::PolarChecked(QListWidgetItem* item) {
  if (!design_) return;
  // A row of -1 is clamped to 0 here, whereas the position and probe handlers return on a bad row.
  const int k = std::clamp(polarShowList_->row(item), 0, TGenSettings::PolarSettings::kFrequencies - 1);
  design_->settings->polarSettings.enableF[static_cast<std::size_t>(k)] = item->checkState() == Qt::Checked;
  {
    const QSignalBlocker blocker(polarShowList_);
    polarShowList_->setCurrentRow(k);
  }
  BindPolar();
  MarkModified();
  Post(UPD_RESPONSE_GRAPHS);
}

void SettingsDialog::snapTypeChange(int index) {
  if (!design_) return;
  // Posts no update code; only the modified mark changes.
  design_->settings->snapType = static_cast<std::int8_t>(index);
  MarkModified();
}

void SettingsDialog::nPointsChange(int index) {
  if (!design_) return;
  TGenSettings& s = *design_->settings;
  // Read before ShowPointCount, which may remove an unoffered count and so shift the items behind
  // it. With an extra 300 at index 2, picking 400 at index 3 would otherwise find another item or
  // none.
  const int count = nPoints_->itemText(index).toInt();
  s.activeRange->nPoint = count;
  ShowPointCount(nPoints_, count);  // a file's own count leaves the list
  // The grid is rebuilt from the new count first, and only then are the data files reloaded onto
  // it.
  s.BuildFrequencyGrid();
  if (services_.reloadDataFiles) services_.reloadDataFiles();
  RefreshRangeList();
  MarkModified();
  Post(UPD_RECOMPUTE_GRAPHS);
}

void SettingsDialog::rangeSetChange(int index) {
  if (!design_ || index < 0 || index >= TGenSettings::kUsedRangeSets) return;
  TGenSettings& s = *design_->settings;
  s.numSetting = index;
  // numSetting and activeRange describe the same choice and must change together: the first
  // selects the item in the range list, the second is what the edits and the point count use.
  s.activeRange = &s.rangeSettings[static_cast<std::size_t>(index)];
  BindRangeEdits();
  ShowPointCount(nPoints_, s.activeRange->nPoint);
  // Needs activeRange already switched, since the grid is built for the active set.
  s.BuildFrequencyGrid();
  if (services_.reloadDataFiles) services_.reloadDataFiles();
  MarkModified();
  Post(UPD_ALL);
}

void SettingsDialog::polarDirChange(int index) {
  if (!design_) return;
  design_->settings->polarSettings.direction = static_cast<std::uint8_t>(index);
  MarkModified();
  Post(UPD_RESPONSE_GRAPHS);
}

void SettingsDialog::timedomainNChange(int index) {
  if (!design_) return;
  auto& time = design_->settings->timedomainSettings;
  time.N_ = timedomainN_->itemText(index).toInt();
  // Keeps ND no greater than N_: with ND at 800, choosing 512 lowers ND to 512, while an ND of 200
  // is kept.
  if (time.ND > time.N_) time.ND = time.N_;
  timedomainND_->setValue();
  MarkModified();
  Post(UPD_RESPONSE_GRAPHS);
}

void SettingsDialog::timedomainFsChange(int index) {
  if (!design_) return;
  design_->settings->timedomainSettings.fs = timedomainFs_->itemText(index).toInt();
  MarkModified();
  Post(UPD_RESPONSE_GRAPHS);
}

void SettingsDialog::timedomainTypeChange(int index) {
  if (!design_) return;
  design_->settings->timedomainSettings.type = static_cast<std::uint8_t>(index);
  // Rebinds because the type decides whether the frequency edit is visible.
  BindTimeDomain();
  MarkModified();
  Post(UPD_RESPONSE_GRAPHS);
}

void SettingsDialog::splShowIndividualChange(int index) {
  if (!design_) return;
  design_->settings->splSettings.showIndividual = index;
  MarkModified();
  Post(UPD_RESIMULATE_GRAPHS);
}

void SettingsDialog::polarMapNormalizeChange(int index) {
  if (!design_) return;
  design_->settings->polarSettings.mapNormalize = static_cast<std::uint8_t>(index);
  // Rebinds everything so that the margin fields appear for mode 1 and vanish for the others. No
  // update code is posted.
  BindSettings();
  MarkModified();
}

void SettingsDialog::polarMapColorChange(int index) {
  if (!design_) return;
  design_->settings->polarSettings.mapColor = static_cast<std::uint8_t>(index);
  MarkModified();
}

void SettingsDialog::schemaPrintScaleChange(int index) {
  if (!design_) return;
  design_->settings->schemaPrintScale = static_cast<std::int8_t>(index);
  MarkModified();
}

void SettingsDialog::schemaPrecisionChange(int index) {
  if (!design_) return;
  // The reverse of the offset in BindSettings: item 0 stores 2, item 3 stores 5.
  design_->settings->schemaPrecision = index + 2;
  MarkModified();
  Post(UPD_SCHEMATIC);
}

void SettingsDialog::nonLinModChange(int index) {
  if (!design_) return;
  design_->settings->nonLinMod = static_cast<std::uint8_t>(index);
  MarkModified();
  Post(UPD_ALL);
}

void SettingsDialog::WarnIfCurveNotRead(const TData& curve) {
  // An empty text means there is no failure to report, so the warning appears only for a curve
  // that could not be read.
  const std::string why = CurveLoadFailureText(curve);
  if (!why.empty() && services_.prompter) services_.prompter->warning(why, kCurveFileCaption);
}

void SettingsDialog::refBrowseClick() {
  if (!design_ || !services_.chooseDataFile) return;
  auto& ref = design_->settings->refSettings;
  const std::string path = services_.chooseDataFile(ref.fileName);
  // design_ is tested again because DesignClosing may have cleared it while the chooser was open;
  // `ref` would then refer to a design that is going away. An empty path means cancel and keeps
  // the old file.
  if (path.empty() || !design_) return;
  ref.fileName = path;
  ref.Refresh();
  // Warns after the new name is stored, so a file that fails to load still stays as the chosen
  // one.
  if (ref.data) WarnIfCurveNotRead(*ref.data);
  BindSettings();
  MarkModified();
  Post(UPD_RESIMULATE_GRAPHS);
}

// Takes the same steps as refBrowseClick for the power file, but posts UPD_ALL where the reference
// file needs only UPD_RESIMULATE_GRAPHS.
void SettingsDialog::powerBrowseClick() {
  if (!design_ || !services_.chooseDataFile) return;
  auto& power = design_->settings->powerSettings;
  const std::string path = services_.chooseDataFile(power.fileName);
  if (path.empty() || !design_) return;
  power.fileName = path;
  power.Refresh();
  if (power.data) WarnIfCurveNotRead(*power.data);
  BindSettings();
  MarkModified();
  Post(UPD_ALL);
}

void SettingsDialog::SaveAsDefaultClick() {
  if (!design_ || !services_.paths) return;
  // Writes the design's settings out without changing them, so the design is not marked modified.
  // Success is silent; a failure names the path and the reason.
  const WriteResult result = SaveDefaultSettings(*design_->settings, *services_.paths);
  if (!result.ok && services_.prompter) {
    services_.prompter->warning("Could not save \"" + result.path + "\":\n" + result.reason, "Save as default");
  }
}

void SettingsDialog::ImportClick() {
  if (!design_ || !services_.chooseProjectFile) return;
  const std::string path = services_.chooseProjectFile();
  if (path.empty()) return;
  std::string bytes;
  // The whole file is read before the groups are asked for, so an unreadable one is reported
  // without showing that dialog.
  if (!ReadDataFile(path, bytes)) {
    if (services_.prompter) services_.prompter->warning("Cannot open \"" + path + "\"", "Import settings");
    return;
  }
  ImportChoices choices;
  // Every group starts ticked; the user takes away what is not wanted.
  choices.fill(true);
  // The order matters: design_ is tested last, after the dialog has run, because the design may
  // have closed meanwhile. Cancelling leaves the settings untouched.
  if (!services_.chooseImportGroups || !services_.chooseImportGroups(choices) || !design_) return;
  std::istringstream in(bytes);
  const ImportOutcome outcome = ImportSettings(in, choices, *design_->settings);
  // When nothing was found in the file, it ends here with no rebind and no modified mark.
  if (!outcome.found) return;
  // Refused values are listed in a warning, but the import goes on with the rest.
  if (!outcome.refused.empty() && services_.prompter) {
    services_.prompter->warning(RefusedValuesInFileText(path, outcome.refused), "Import settings");
  }
  // Whoever changes the grid reloads the data files onto it.
  if (outcome.rangesTaken && services_.reloadDataFiles) services_.reloadDataFiles();
  BindSettings();
  MarkModified();
  // New ranges affect everything built on the frequency grid, so they ask for a full update; other
  // groups only need the graphs simulated again.
  Post(outcome.rangesTaken ? UPD_ALL : UPD_RESIMULATE_GRAPHS);
}
