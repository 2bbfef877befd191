// The optimizer window's behaviour: controls from the preset, the plot,
// the presets, and start, stop, undo and the pass tick.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/curves/curve_check.h"
#include "core/curves/data.h"
#include "core/document/app_context.h"
#include "core/document/design_data_context.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/enclosures/box_volume_lock.h"
#include "core/document/number_text.h"
#include "core/support/helpers.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/document/update_codes.h"
#include "core/plot_view.h"
#include "core/settings/gen_settings.h"
#include "core/settings/range_settings.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/enclosures/box_component.h"
#include "net_opt_window.h"
#include "shell/project_session.h"
#include "shell/store_areas.h"
#include "tools/optimizer/net_opt_settings.h"

namespace {

constexpr const char* kStartCaption = "Optimizer start";

void SetStyle(QPushButton* button, const char* text, const char* color) {
  button->setText(text);
  button->setStyleSheet(QString("color: %1;").arg(color));
}

// Rebinding a field: the old binding and notice go, the new ones come.
void Bind(TEditNum* edit, double* ref, QObject* window, int code) {
  // The field points straight at a member of the current preset, so each switch to another preset
  // has to come through here again. Otherwise the user would go on editing the old one.
  edit->unbind();
  edit->setNotifyParent(window, WM_UPDATE_NOTIFY, code, 0);
  edit->setRef(ref);
}

void Bind(TEditNum* edit, int* ref, QObject* window, int code) {
  edit->unbind();
  edit->setNotifyParent(window, WM_UPDATE_NOTIFY, code, 0);
  edit->setRef(ref);
}

// The steps of a frequency edit follow its value.
void StepsFromValue(TEditNum* edit) {
  // The 1 and 10 stand only where StepSizesForValue leaves them unwritten. The steps are worked
  // out for the value shown now, so they have to be renewed after each change of the value.
  double step = 1, big = 10;
  StepSizesForValue(edit->getValue(), &step, &big);
  edit->steps(step, big, EMode::Additive);
}

// A file name with a wildcard is no file.
QString ShownFileName(const std::string& name) {
  return name.find('*') != std::string::npos ? QString("---") : QString::fromStdString(name);
}

// The last grid index whose frequency lies below f; `none` when there is none.
int LastIndexBelow(const TGenFilter& design, double f, int none) {
  const std::vector<double>& grid = design.Settings().f;
  // The smaller of the program's point count and the grid's own size bounds the loop, so a grid
  // shorter than the count is not read past its end.
  const int n = std::min<int>(GetFreqPointCount(), static_cast<int>(grid.size()));
  int found = none;
  // The comparison is strict and the last hit wins. On a grid of 10, 20, 40 Hz, f = 40 gives index
  // 1, f = 45 gives 2, and f = 10 gives `none`, as 10 is not below 10.
  for (int i = 0; i < n; ++i)
    if (grid[static_cast<std::size_t>(i)] < f) found = i;
  return found;
}

// A radiator's name in the driver list: its own, or for a radiation
// element the referenced component's name, then its own after a comma.
std::string RadiatorName(TComponentBase& c) {
  if (c.typeId != CT_RADIATION) return c.nickName;
  // A reference back to the element itself counts as none, so its name is not doubled. A
  // referenced "W1" with an own name "rear" gives "W1,rear"; without a referenced name it is just
  // "rear", with no comma in front.
  TComponentBase* ref = c.RadiatorEntry();
  std::string name = ref && ref != &c ? ref->nickName : std::string();
  if (!c.nickName.empty()) name += (name.empty() ? "" : ",") + c.nickName;
  return name;
}

void FillCheckList(QListWidget* list, const std::vector<std::pair<std::string, bool>>& rows) {
  // Setting flags and check states makes the list send itemChanged, as a click of the user would.
  // The blocker keeps a refill from being taken for one.
  const QSignalBlocker block(list);
  list->clear();
  for (const auto& [text, checked] : rows) {
    // Constructed with the list as parent, the item is appended and owned by it; the next clear()
    // deletes it.
    auto* item = new QListWidgetItem(QString::fromStdString(text), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

}  // namespace

// The run is made on first use and replaced as soon as currentDesign returns another design. A
// pointer from here is therefore good only until the design changes, closes or is undone, and
// callers fetch it anew instead of keeping it.
NetOptRun* NetOptWindow::run() {
  TGenFilter* design = p_.currentDesign ? p_.currentDesign() : nullptr;
  if (!design) return nullptr;
  if (!run_ || &run_->design() != design) {
    NetOptSearchHooks hooks;
    hooks.lockSimulation = p_.lockSimulation;
    hooks.unlockSimulation = p_.unlockSimulation;
    hooks.showError = [this](double e) { error->setText(QString::fromStdString(FmtFixed(e, 6).str())); };
    // Called by the run after a pass: the plot and error, the schematic and an open component
    // dialog then follow the values the search has just set.
    hooks.passDone = [this] {
      ComputeAndShowResponse();
      if (p_.redrawSchematic) p_.redrawSchematic();
      if (p_.context) p_.context->postToActiveComponentDialog(UPD_DIALOG_VALUES);
    };
    run_ = std::make_unique<NetOptRun>(*design, random, std::move(hooks));
    // Must come after run_ is assigned: the reader returns at once without a run, and the new
    // objective would start without the preset's imported curves.
    ReadImportedFiles();
  }
  return run_.get();
}

bool NetOptWindow::IsRunning() const { return run_ && run_->running(); }

bool NetOptWindow::undoAvailable() const { return p_.session && undo_.Available(*p_.session); }

// Loads the preset's target and phase files into the run's objective. It works on run_ and does
// not call run(), since run() itself calls it.
void NetOptWindow::ReadImportedFiles() {
  if (!run_) return;
  DesignDataContext data(run_->design());
  NetOptObjective& o = run_->objective();
  auto read = [&data](const std::string& name, std::vector<double>* mag, std::vector<double>* phase) {
    // Cleared before any test, so a wildcard name or a file that fails to load leaves empty arrays
    // and not the previous preset's curve. Browse reads that emptiness as "not read".
    if (mag) mag->clear();
    if (phase) phase->clear();
    if (name.find('*') != std::string::npos) return false;
    TData file(&data, TDataKind::Spl);
    if (!file.LoadFromFile(name)) return false;
    if (mag) *mag = file.mag;
    if (phase) *phase = file.phase;
    return true;
  };
  read(preset().targetFileName, &o.targetMagnitude, &o.targetPhase);
  read(preset().phase.fileName, nullptr, &o.importedPhase);
}

// --- controls from the preset ---------------------------------------------------

void NetOptWindow::RefreshControls(bool refillLists) {
  ++refreshCount;
  FollowRunFreqStep();  // the preset shown may be another, with another "Fast iteration"
  // This rebinds the fields and also recomputes the target, the response and the plot, so the
  // callers need no separate redraw for a changed preset.
  SettingsToControls(kAllControls);
  if (refillLists) {
    // Without the blocker, clear(), the first addItem and setCurrentIndex would each report a
    // changed index while the list is half filled.
    const QSignalBlocker block(presetList);
    presetList->clear();
    for (int k = 0; k < p_.presets->count(); ++k)
      presetList->addItem(QString::fromStdString(p_.presets->at(k).nickName));
    presetList->setCurrentIndex(p_.presets->currentIndex());
    if (p_.redrawSchematic) p_.redrawSchematic();
  }
  FillOptList();
  targetFileName->setText(ShownFileName(preset().targetFileName));
  // The SPL page and the impedance page are two views of one setting, so both show targetFileName.
  targetZFileName->setText(ShownFileName(preset().targetFileName));
  phTargetFileName->setText(ShownFileName(preset().phase.fileName));
}

void NetOptWindow::FillOptList() {
  std::vector<std::pair<std::string, bool>> rows;
  if (TGenFilter* design = p_.currentDesign()) {
    for (TComponentBase* c : design->components.list(CL_RLC)) {
      // The cast to TPassiveComponent is made only for these three types; all other parts in the
      // list show their nickname.
      const bool passive =
          c->typeId == CT_RESISTOR || c->typeId == CT_INDUCTOR || c->typeId == CT_CAPACITOR;
      rows.emplace_back(passive ? static_cast<TPassiveComponent*>(c)->GetValueDisplay().designator
                                : c->nickName,
                        c->optM);
    }
  }
  FillCheckList(optList, rows);
}

void NetOptWindow::ShowMarks() {
  TGenFilter* design = p_.currentDesign();
  // Row k of the list stands for entry k of CL_RLC, the order in which FillOptList wrote the rows.
  // With equal counts only the check marks are set, which keeps the list's selection and scroll
  // position.
  const auto* parts = design ? &design->components.list(CL_RLC) : nullptr;
  if (!parts || static_cast<int>(parts->size()) != optList->count()) {
    FillOptList();
    return;
  }
  const QSignalBlocker block(optList);
  for (int row = 0; row < optList->count(); ++row)
    optList->item(row)->setCheckState((*parts)[static_cast<std::size_t>(row)]->optM ? Qt::Checked : Qt::Unchecked);
}

void NetOptWindow::ShowStartNote(const QString& text) {
  startNote->setText(text);
  const bool show = !text.isEmpty();
  // The window grows by the note's lines, so that the plot and the status
  // bar keep their room, and gives them back when the note goes.
  QWidget* client = startNote->parentWidget();
  int extra = 0;
  if (show) {
    const QMargins margins = client->layout()->contentsMargins();
    // The label wraps, so its height depends on the width left between the margins. With margins
    // of 9 on each side that is 629 - 18 = 611; a note 32 high with a spacing of 6 makes extra 38
    // and the client 542 + 38 = 580 high.
    extra = startNote->heightForWidth(kClientWidth - margins.left() - margins.right()) + client->layout()->spacing();
  }
  startNote->setVisible(show);
  // Computed from kClientHeight and not from the present height, so showing one note after another
  // does not make the window grow each time.
  client->setFixedHeight(kClientHeight + extra);
  if (layout()) layout()->activate();  // the window's minimum follows at once
  adjustSize();
}

void NetOptWindow::FillDriverList() {
  std::vector<std::pair<std::string, bool>> rows;
  if (TGenFilter* design = p_.currentDesign()) {
    int k = 0;
    for (TComponentBase* c : design->components.list(CL_RADIATORS)) {
      // design->radiator has kRadiators entries; further radiators get no row, as there is no mark
      // to show for them.
      if (k >= TGenFilter::kRadiators) break;
      rows.emplace_back(RadiatorName(*c), design->radiator[static_cast<std::size_t>(k++)]);
    }
  }
  FillCheckList(driverList, rows);
}

void NetOptWindow::FillXoPointList() {
  std::vector<std::pair<std::string, bool>> rows;
  for (const NetOptXoPoint& p : preset().xoPoint) {
    // fTol is a fraction and is shown in percent: 0.1 appears as 10%. The gap part is added only
    // while the gap is in use.
    std::string text = FixedText(p.f_, 2, 1) + "Hz+/-" + FixedText(p.fTol * 100, 1, 0) + "%";
    if (p.gapInUse) text += "," + FixedText(p.gap_, 2, 1) + "+/-" + FixedText(p.gapTol, 2, 1) + "dB";
    rows.emplace_back(text, p.inUse);
  }
  FillCheckList(xoPointList, rows);
  // The refill has dropped the current row, so it is set again to the point whose fields are
  // bound.
  xoPointList->setCurrentRow(selectedXo);
}

void NetOptWindow::BindTargetFilter(TEditNum* qn, QLabel* label, QLabel* unit, NetOptFilter& filter,
                                    bool highPass) {
  // One edit serves three different values, chosen by the alignment: Q, slope or order. Format,
  // limits, steps, binding and label have to change together, or the edit would apply one value's
  // limits to another.
  switch (filter.align) {
    case kAlignVariableQ:
      qn->format("%2.1f");
      qn->limits(0.1, 10);
      qn->steps(0.1, 1, EMode::Additive);
      Bind(qn, &filter.Q, this, kParamValue);
      label->setText("Q");
      unit->hide();
      break;
    case kAlignVariableSlope:
      qn->format("%2.1f");
      // The sign of the slope follows the side of the filter: 0 to 100 for a high pass, -100 to 0
      // for a low pass.
      qn->limits(highPass ? 0 : -100, highPass ? 100 : 0);
      qn->steps(0.5, 2, EMode::Additive);
      Bind(qn, &filter.slope, this, kParamValue);
      label->setText("slope");
      unit->show();
      break;
    default:
      qn->format("%2.0f");
      qn->limits(0, 8);
      qn->steps(1, 1, EMode::Additive);
      // order is an int, so this takes the int overload of Bind; the other two cases bind doubles.
      Bind(qn, &filter.order, this, kParamValue);
      label->setText("order");
      unit->hide();
      break;
  }
}

// Binds the controls to the current preset and then recomputes and draws. The mask leaves out only
// the bound fields or the mode's lists and pages; the alignments, the selected crossover point,
// the impedance floor and the phase fields are bound on every call.
void NetOptWindow::SettingsToControls(int mask) {
  NetOptSettings& s = preset();
  if (run_) ReadImportedFiles();
  if (mask & kBoundControls) {
    liveUpdate->setRef(&s.liveUpdate);
    fastIteration->setRef(&s.fast);
    stepSizeAuto->setRef(&s.stepSizeAuto);
    Bind(fLowerInclude, &s.incl.fl, this, kParamLowerFreq);
    Bind(fUpperInclude, &s.incl.fu, this, kParamUpperFreq);
    Bind(fLowerExclude, &s.excl.fl, this, kParamLowerFreq);
    Bind(fUpperExclude, &s.excl.fu, this, kParamUpperFreq);
    Bind(hpFc, &s.hp.fc, this, kParamValue);
    Bind(lpFc, &s.lp.fc, this, kParamValue);
    {
      const QSignalBlocker block(stepSize);
      // The slider runs against the step size: 0.001 sits at 100, 0.02 at 101 - 20 = 81 and 0.1 at
      // 1. Code that reads the slider has to use the same formula backwards.
      stepSize->setValue(101 - static_cast<int>(s.stepSize * 1000));
    }
    {
      const QSignalBlocker block(pnN);
      // Back to the first peaking filter before ShowPeqControls, which binds its fields to the
      // filter selected here.
      pnN->setCurrentIndex(0);
    }
    ShowPeqControls();
    // Both check boxes edit the same flag, one on each target page. OnParamChanged calls set() on
    // both so that they stay alike.
    targetEnable->setRef(&s.targetEnable);
    targetZEnable->setRef(&s.targetEnable);
    Bind(targetZOffset, &s.targetZOffset, this, kParamValue);
    targetZOptPhase->setRef(&s.targetZOptPhase);
    Bind(slope, &s.slope, this, kParamValue);
    Bind(level, &s.level_, this, kParamValue);
    levelLock->setRef(&s.levelLock);
    hpEnable->setRef(&s.hp.enable);
    lpEnable->setRef(&s.lp.enable);
    boxLockTotalVolume->setRef(&s.box.lockTotalVolume);
    Bind(boxTotalVolume, &s.boxTotalVolume, this, kParamValue);
    FillBoxVolumeList();
  }
  if (mask & kModeControls) {
    // setChecked emits toggled like a click; with the signals blocked, showing the mode cannot be
    // taken for choosing one. SetMode itself ends up here.
    const QSignalBlocker b1(optDriverOutput), b2(optTransferFunction), b3(optImpedance);
    optDriverOutput->setChecked(s.netOptTo == NetOptTarget::DriverOutput);
    optTransferFunction->setChecked(s.netOptTo == NetOptTarget::TransferFunction);
    optImpedance->setChecked(s.netOptTo == NetOptTarget::Impedance);
    driverList->setVisible(s.netOptTo == NetOptTarget::DriverOutput);
    if (s.netOptTo == NetOptTarget::DriverOutput) FillDriverList();
    group0_.unit = s.netOptTo == NetOptTarget::Impedance ? "ohm" : "dB";
    targetSPLPage->setVisible(s.netOptTo != NetOptTarget::Impedance);
    targetZPage->setVisible(s.netOptTo == NetOptTarget::Impedance);
  }
  {
    const QSignalBlocker b1(hpAlign), b2(lpAlign);
    hpAlign->setCurrentIndex(s.hp.align);
    lpAlign->setCurrentIndex(s.lp.align);
  }
  BindTargetFilter(hpQN, hpQNLabel, hpQNUnit, s.hp, true);
  BindTargetFilter(lpQN, lpQNLabel, lpQNUnit, s.lp, false);
  if (mask & kBoundControls) FillXoPointList();

  // selectedXo is used as an index without a check, so whoever sets it must keep it within the
  // preset's xoPoint.
  NetOptXoPoint& xo = s.xoPoint[static_cast<std::size_t>(selectedXo)];
  Bind(xoFreq, &xo.f_, this, kParamCrossover);
  Bind(xoFreqTol, &xo.fTol, this, kParamCrossover);
  Bind(xoGap, &xo.gap_, this, kParamCrossover);
  Bind(xoGapTol, &xo.gapTol, this, kParamCrossover);
  xoGapUse->setRef(&xo.gapInUse);
  Bind(zMin, &s.zMin.val, this, kParamValue);
  Bind(zMinFLower, &s.zMin.fl, this, kParamLowerFreq);
  Bind(zMinFUpper, &s.zMin.fu, this, kParamUpperFreq);
  negInterference->setRef(&s.negInterference);
  phEnable->setRef(&s.phase.enable_);
  phEnableImported->setRef(&s.phase.enableImported);
  Bind(phFLower, &s.phase.fl, this, kParamLowerFreq);
  Bind(phFUpper, &s.phase.fu, this, kParamUpperFreq);
  Bind(phDelay, &s.phase.delay, this, kParamValue);
  {
    const QSignalBlocker b1(phPrecedence), b2(targetZOptPhasePrecedence);
    // The sliders start at 1: a precedence of 0 sits at 1, 0.5 at 51 and 1 at 101.
    phPrecedence->setValue(static_cast<int>(s.phase.precedence * 100) + 1);
    targetZOptPhasePrecedence->setValue(static_cast<int>(s.targetZOptPhasePrecedence * 100) + 1);
  }
  RenewStepsFromValues();
  level->setEnabled(s.levelLock);
  stepGroup->setTitle(QString::fromStdString(PrintfText("Step %2.1f%%", s.stepSize * 100)));
  // ComputeAndShowResponse does not call ComputeTarget, so the target has to be brought up to date
  // first, or the error and the plot would still show the former settings.
  if (NetOptRun* r = run()) r->objective().ComputeTarget(s);
  ComputeAndShowResponse();
}

void NetOptWindow::ShowPeqControls() {
  // A combo box without a selection returns index -1; the first filter is taken then.
  NetOptPeq& peq = preset().peq[static_cast<std::size_t>(std::max(0, pnN->currentIndex()))];
  pnOn->setRef(&peq.on);
  Bind(pnF, &peq.f, this, kParamValue);
  {
    const QSignalBlocker block(pnType);
    pnType->setCurrentIndex(peq.peqType);
  }
  // The pnQ edit holds Q from 0.1 to 20 for a parametric filter and a slope from 0 to 12 dB/oct
  // for the other types. The two are separate members, so switching the type loses neither.
  if (peq.peqType == NetOptPeq::kParametric) {
    pnQ->limits(0.1, 20);
    pnQ->steps(0.1, 1, EMode::Additive);
    Bind(pnQ, &peq.Q, this, kParamPeakShape);
    pnQLabel->setText("Q");
    pnQUnit->setText("");
  } else {
    pnQ->limits(0, 12);
    pnQ->steps(1, 3, EMode::Additive);
    Bind(pnQ, &peq.slope, this, kParamPeakShape);
    pnQLabel->setText("slope");
    pnQUnit->setText("dB/oct");
  }
  Bind(pndB, &peq.dB, this, kParamPeakShape);
  StepsFromValue(pnF);
  pnPanel->setEnabled(peq.on);
}

void NetOptWindow::FillBoxVolumeList() {
  std::vector<std::pair<std::string, bool>> rows;
  if (TGenFilter* design = p_.currentDesign()) {
    for (TComponentBase* c : design->components.list(CL_BOXES))
      if (c->typeId == CT_BOX) rows.emplace_back(c->nickName, static_cast<TBoxComponent*>(c)->lockSumVolume);
    // The design decides here: the total volume stored in the preset is overwritten by the
    // design's locked volume each time the list is filled. The field is refreshed after that, and
    // without a design the stored value stays.
    preset().boxTotalVolume = LockedBoxVolume(*design);
  }
  FillCheckList(boxTotalVolumeList, rows);
  boxTotalVolume->setValue();
}

void NetOptWindow::RenewStepsFromValues() {
  for (TEditNum* e : {hpFc, lpFc, fLowerInclude, fUpperInclude, fLowerExclude, fUpperExclude, pnF, xoFreq})
    StepsFromValue(e);
}

void NetOptWindow::OnParamChanged(int code) {
  NetOptSettings& s = preset();
  NetOptRange* pairs[] = {&s.incl, &s.excl};
  auto keepOrder = [code](double& lower, double& upper) {
    if (code == kParamLowerFreq || code == kParamUpperFreq)
      KeepFrequencyOrder(lower, upper, code == kParamLowerFreq);
  };
  // The code says that a lower or an upper frequency changed, but not in which range, so all four
  // ranges are checked. For codes other than these two keepOrder does nothing.
  for (NetOptRange* r : pairs) keepOrder(r->fl, r->fu);
  keepOrder(s.zMin.fl, s.zMin.fu);
  keepOrder(s.phase.fl, s.phase.fu);
  if (code == kParamLowerFreq || code == kParamUpperFreq) {
    // The ordering may have moved the other end of a range, which the user did not touch, so all
    // eight edits show their values again.
    for (TEditNum* e : {fLowerInclude, fUpperInclude, fLowerExclude, fUpperExclude, zMinFLower, zMinFUpper,
                        phFLower, phFUpper})
      e->setValue();
  }
  if (code == kParamCrossover) FillXoPointList();
  if (code == kParamPeakOrPhase) ShowPeqControls();
  if (code == kParamValue) level->setEnabled(s.levelLock);
  RenewStepsFromValues();
  targetZOptPhasePrecedence->setVisible(s.targetZOptPhase);
  targetZOptPhasePrecedenceLabel->setVisible(s.targetZOptPhase);
  // Both views of targetEnable show the flag.
  targetEnable->set();
  targetZEnable->set();
  if (NetOptRun* r = run()) r->objective().ComputeTarget(s);
  ComputeAndShowResponse();
}

void NetOptWindow::SetMode(NetOptTarget mode) {
  // The mode goes into the preset first, because SettingsToControls chooses the pages, the driver
  // list and the unit from it.
  preset().netOptTo = mode;
  SettingsToControls(kModeControls);
  if (p_.redrawSchematic) p_.redrawSchematic();
}

void NetOptWindow::FollowRunFreqStep() { SetFreqStep(NetOptRun::FreqStepFor(preset(), IsRunning())); }

// --- the plot ----------------------------------------------------------------------

// The response and the error of the design as it stands, shown: the error
// text, the level, and the plot's curves, ranges and axes.
void NetOptWindow::ComputeAndShowResponse() {
  // run() may make a new run here, with new arrays, so nothing taken from an earlier run may be
  // used after this.
  NetOptRun* r = run();
  if (!r) {
    plot.groups = {};
    Image->refresh();
    return;
  }
  NetOptSettings& s = preset();
  TGenFilter& design = r->design();
  NetOptObjective& o = r->objective();
  // The order of the four steps matters. The first empties the slots, the second fills the arrays
  // the curves point at, the third adds or removes curves, and the last sets the axis from what is
  // then in the group.
  PointCurvesAtResults(o);
  ShowDesignError(s, o);
  ChooseShownCurves(*r, s);
  SetCurveRanges(design, s);
  if (s.netOptTo == NetOptTarget::DriverOutput) {
    phaseCurve_.SetValuesOf(design.hCurvePhase);
    if (s.phase.enable_) {
      phaseCurve_.SetValues(o.responsePhase.data());
      group2_.curves[0] = &phaseTargetCurve_;
      group2_.curves[1] = &phaseCurve_;
      group2_.yMin = -180;
      group2_.yMax = 180;
    }
  } else if (s.netOptTo == NetOptTarget::Impedance && s.targetZOptPhase && s.targetEnable) {
    phaseCurve_.SetValues(o.responsePhase.data());
    group2_.curves[0] = &phaseTargetCurve_;
    group2_.curves[1] = &phaseCurve_;
    group2_.yMin = -90;
    group2_.yMax = 90;
  }
  // A group with an empty first slot is passed as null. PointCurvesAtResults has emptied groups 1
  // and 2, so each appears only if this call filled it.
  plot.groups = {&group0_, group1_.curves[0] ? &group1_ : nullptr, group2_.curves[0] ? &group2_ : nullptr};
  plot.settings = &s;
  Image->refresh();
  if (s.liveUpdate && p_.refreshGraphs) p_.refreshGraphs();
  design.zCurveMag.firstIndex = 0;
  design.zCurveMag.lastIndex = TGenFilter::kPoints;
}

// The plot's curves point at the objective's arrays; every other slot is
// emptied.
void NetOptWindow::PointCurvesAtResults(NetOptObjective& o) {
  // Slots 0 to 2 are the target, exclude and summed curves and are set again below; the drivers
  // come from slot 3 on. Without the clearing, the curve of a driver no longer selected would stay
  // in the plot.
  for (int k = 3; k < TCurves::kSlots; ++k) group0_.curves[static_cast<std::size_t>(k)] = nullptr;
  group1_.curves = {};
  group2_.curves = {};
  group0_.curves[0] = &targetCurve_;
  group0_.curves[1] = &excludeCurve_;
  group0_.curves[2] = &summedCurve_;
  targetCurve_.SetValues(o.targetShown.data());
  excludeCurve_.SetValues(o.targetShown.data());
  summedCurve_.SetValues(o.summed.data());
  zTargetCurve_.SetValues(o.zMinLine.data());
  phaseTargetCurve_.SetValues(o.phaseTarget.data());
}

void NetOptWindow::ShowDesignError(NetOptSettings& s, NetOptObjective& o) {
  // The response has to come first, as the error is taken from the arrays it fills.
  o.ComputeResponse(s, 0);
  // The error of the design as it stands: before a first run and after an
  // Undo too, not the error a run left behind.
  error->setText(QString::fromStdString(FmtFixed(o.ComputeError(s), 6).str()));
  level->setValue();
}

// The drivers' curves summed into the target, and the impedance floor.
void NetOptWindow::ChooseShownCurves(NetOptRun& r, const NetOptSettings& s) {
  TGenFilter& design = r.design();
  NetOptObjective& o = r.objective();
  const TGenSettings& st = design.Settings();
  if (s.netOptTo == NetOptTarget::DriverOutput) {
    // k counts every radiator, since it indexes the selection marks, while slot moves on only for
    // a curve that is shown. With radiators 0 and 2 selected, their curves go to slots 3 and 4.
    int slot = 3, k = 0;
    bool anySelected = false;
    for (TComponentBase* c : design.components.list(CL_RADIATORS)) {
      if (k >= TGenFilter::kRadiators || slot >= TCurves::kSlots) break;
      const bool selected = design.radiator[static_cast<std::size_t>(k)];
      anySelected = anySelected || selected;
      // The run's own curve is preferred; a radiator beyond the source's count falls back to the
      // component's curve, which may be null and is then left out.
      TCurve* curve = k < r.source().radiatorCount() ? r.source().radiatorCurve(k) : c->hCurveMag;
      if (selected && curve) group0_.curves[static_cast<std::size_t>(slot++)] = curve;
      ++k;
    }
    if (!anySelected) {
      // Nothing is summed: "Summed" would be the arithmetic floor near
      // -640 dB and pull the target's level offset and the axis down
      // there. Show the target at its own level and no sum.
      group0_.curves[2] = nullptr;
      targetCurve_.SetValues(o.target.data());
      excludeCurve_.SetValues(o.target.data());
    }
  }
  // A floor of zero means that there is none, and the impedance group stays empty. In impedance
  // mode group 0 already shows the impedance.
  if (s.netOptTo != NetOptTarget::Impedance && s.zMin.val > 1e-12) {
    o.zMinLine.fill(s.zMin.val);
    group1_.curves[0] = &design.zCurveMag;
    group1_.curves[1] = &zTargetCurve_;
    group1_.yMin = st.impedanceSettings.minZ;
    group1_.yMax = st.impedanceSettings.maxZ;
  }
}

// Where each curve starts and ends, and the plot's axes.
void NetOptWindow::SetCurveRanges(TGenFilter& design, const NetOptSettings& s) {
  const TGenSettings& st = design.Settings();
  const int all = GetFreqPointCount();
  targetCurve_.firstIndex = LastIndexBelow(design, s.incl.fl, 0);
  // Where no grid point lies below the frequency, the include range's upper end falls back to the
  // full count, but the exclude range's to 0. An exclude range of 0 to 0 Hz therefore shrinks to
  // index 0 and does not cover the plot.
  targetCurve_.lastIndex = LastIndexBelow(design, s.incl.fu, all);
  excludeCurve_.firstIndex = LastIndexBelow(design, s.excl.fl, 0);
  excludeCurve_.lastIndex = LastIndexBelow(design, s.excl.fu, 0);
  zTargetCurve_.firstIndex = LastIndexBelow(design, s.zMin.fl, 0);
  zTargetCurve_.lastIndex = LastIndexBelow(design, s.zMin.fu, all);
  phaseTargetCurve_.firstIndex = phaseCurve_.firstIndex = LastIndexBelow(design, s.phase.fl, 0);
  phaseTargetCurve_.lastIndex = phaseCurve_.lastIndex = LastIndexBelow(design, s.phase.fu, all);

  // Without an active range the plot runs from 20 to 20000 on a logarithmic axis.
  const double fLow = st.activeRange ? st.activeRange->fLow : 20;
  const double fHigh = st.activeRange ? st.activeRange->fHigh : 20000;
  plot.x = st.f.data();
  plot.xMin = fLow;
  plot.xMax = fHigh;
  plot.logX = !st.activeRange || st.activeRange->logFScale;
  // Only the part of the curves within the visible frequencies sets the axis, so a peak outside
  // them does not squeeze the plot.
  group0_.AutoRange(LastIndexBelow(design, fLow, 0), LastIndexBelow(design, fHigh, all));
  if (s.netOptTo == NetOptTarget::Impedance) {
    group0_.yMin = 0;
  } else {
    // The top gets head room and the bottom follows from the top. A maximum of 90 with a headRoom
    // of 5 and a range of 50 gives an axis from 45 to 95. AutoRange must come first each time, or
    // the head room would add up.
    group0_.yMax += st.splSettings.headRoom;
    group0_.yMin = group0_.yMax - st.splSettings.range;
  }
}

// --- presets -----------------------------------------------------------------------

void NetOptWindow::presetListChange(int index) {
  // A combo box reports -1 when it has no selection; that and an index past the presets are
  // ignored.
  if (index < 0 || index >= p_.presets->count()) return;
  if (index != p_.presets->currentIndex()) p_.presets->select(index);
  RefreshControls(false);
}

void NetOptWindow::newPresetClick() {
  p_.presets->append(std::make_unique<NetOptSettings>());
  RefreshControls(true);
}

void NetOptWindow::clonePresetClick() {
  p_.presets->cloneCurrent();
  RefreshControls(true);
}

void NetOptWindow::deletePresetClick() {
  // When nothing was removed, the controls are left as they are.
  if (!p_.presets->removeCurrent()) return;
  RefreshControls(true);
}

// Both references point into the current preset, so assigning them changes the preset directly. A
// cancelled dialog, or no askOpenPath at all, leaves both unchanged.
void NetOptWindow::Browse(std::string& fileName, bool& enableFlag) {
  const QString start = fileName.find('*') != std::string::npos ? QString() : QString::fromStdString(fileName);
  const QString chosen = askOpenPath ? askOpenPath(start) : QString();
  if (chosen.isEmpty()) return;
  // A file the curve check refuses is not taken and the user is told why,
  // as at the driver editors' Browse buttons.
  if (NetOptRun* r = run(); r && p_.context) {
    // The file is loaded on trial into a separate TData before the name is taken, so after a
    // refusal the old name and the curves already read stay in force.
    DesignDataContext data(r->design());
    TData trial(&data, TDataKind::Spl);
    if (!trial.LoadFromFile(chosen.toStdString())) {
      p_.context->prompter().warning(CurveLoadFailureText(trial), kCurveFileCaption);
      return;
    }
  }
  fileName = chosen.toStdString();
  const bool wasRead = [&] {
    if (!run()) return false;
    ReadImportedFiles();
    const NetOptObjective& o = run_->objective();
    // The address of fileName tells which of the two imports this is. A file can load and yet
    // bring no phase; the phase import is then not switched on, though its name is kept.
    return &fileName == &preset().targetFileName ? !o.targetMagnitude.empty() : !o.importedPhase.empty();
  }();
  if (wasRead) enableFlag = true;
  RefreshControls(false);
}

void NetOptWindow::expBtnClick() {
  // isHidden() tells whether the list itself was hidden, whereas isVisible() would also be false
  // whenever the window is not on screen.
  const bool show = optList->isHidden();
  optList->setVisible(show);
  expBtn->setText(show ? "<<<" : ">>>");
  adjustSize();
  resize(kClientWidth + (show ? optList->width() : 0), startNote->parentWidget()->height());
}

// --- start, stop, undo -----------------------------------------------------------

void NetOptWindow::ShowRunState(bool running) {
  if (running) {
    SetStyle(startStop, "Stop ", "red");
  } else {
    SetStyle(startStop, "Start ", "green");
  }
  // The caption is set on every call, but runningChanged is told only of a real change, so several
  // paths may report the end of the same run.
  if (running == runShown_) return;
  runShown_ = running;
  if (p_.runningChanged) p_.runningChanged(running);
}

void NetOptWindow::ShowAlarms() {
  if (!run_) return;
  const std::vector<std::string>& alarms = run_->search().alarms;
  if (alarm->count() == static_cast<int>(alarms.size())) return;
  // Only the alarms not yet listed are appended: with 2 rows and 5 alarms, entries 2, 3 and 4 are
  // added. This relies on the list being cleared when a run starts.
  for (std::size_t k = static_cast<std::size_t>(alarm->count()); k < alarms.size(); ++k) {
    auto* item = new QListWidgetItem(QString::fromStdString(alarms[k]), alarm);
    item->setToolTip(item->text());
  }
}

void NetOptWindow::startStopClick() {
  if (IsRunning()) {
    StopRun();
    return;
  }
  NetOptRun* r = run();
  if (!r) return;
  TGenFilter& design = r->design();
  // Asked before the undo copies are written, so a refused start does not replace the previous
  // undo record.
  if (const std::string refusal = NetOptRun::StartRefusal(design); !refusal.empty()) {
    ShowStartNote(QString::fromStdString(refusal));
    return;
  }
  ShowStartNote({});
  std::string reason;
  StoreAreas* areas = p_.storeAreas ? p_.storeAreas() : nullptr;
  // Without store areas the && keeps Write from being called, and undoWritten_ becomes false.
  // StopRun later enables Undo only if this start made its copies.
  undoWritten_ = areas && undo_.Write(design, p_.context->paths(), *areas, reason);
  if (!undoWritten_) {
    if (!areas) reason = "No store areas";
    const Prompter::Answer answer = p_.context->prompter().question(
        "The undo copy could not be written:\n" + reason + "\nStart without undo?", kStartCaption,
        Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes) return;
  }
  design.modified = true;
  // Undo is disabled while the run goes, because it would replace the components the run points
  // into.
  undo->setEnabled(false);
  alarm->clear();
  r->Start(preset());
  ShowRunState(true);
  timer->start();
  p_.context->postUpdate(UPD_SCHEMATIC);
  if (p_.redrawSchematic) p_.redrawSchematic();
}

void NetOptWindow::StopRun() {
  // Does nothing when no run is going, so Stop() and closeEvent may call it at any time.
  if (!IsRunning()) return;
  timer->stop();
  // A tick may have been posted and not yet handled. With the flag left set, timerTimer would post
  // no pass for the next run until that tick arrived.
  passPending_ = false;
  run_->Stop(preset());
  // The stop snapped processor values to the device's steps: an open
  // dialog shows what the part now holds.
  if (p_.context) p_.context->postToActiveComponentDialog(UPD_DIALOG_VALUES);
  ShowRunState(false);
  // Undo needs copies from the last start, a design outside edit mode and a record that still fits
  // the session.
  undo->setEnabled(undoWritten_ && !run_->design().editMode && undoAvailable());
  if (p_.refreshGraphs) p_.refreshGraphs();
  if (p_.redrawSchematic) p_.redrawSchematic();
  ComputeAndShowResponse();
}

void NetOptWindow::Stop() { StopRun(); }

void NetOptWindow::undoClick() {
  undo->setEnabled(false);
  StoreAreas* areas = p_.storeAreas ? p_.storeAreas() : nullptr;
  if (!p_.session || !areas) return;
  // Undo replaces the design's components; the run holds pointers into them.
  run_.reset();
  if (!undo_.Restore(*p_.session, *areas)) {
    undo->setEnabled(undoAvailable());
    return;
  }
  if (p_.redrawSchematic) p_.redrawSchematic();
  // With run_ gone, this makes a new run on the restored design by way of run() and reads the
  // imported files again.
  RefreshControls(true);
  ComputeAndShowResponse();
}

void NetOptWindow::timerTimer() {
  if (!run_) return;
  // Taken before Tick, which may itself end the run. Only then does a false result mean that the
  // run stopped just now and the controls have to follow.
  const bool wasRunning = run_->running();
  if (!run_->Tick(preset())) {
    if (wasRunning) {
      // The design went into edit mode: the run has stopped.
      timer->stop();
      ShowRunState(false);
      undo->setEnabled(false);
      if (p_.redrawSchematic) p_.redrawSchematic();
    }
    return;
  }
  // At most one pass waits in the event queue. If passes take longer than the 50 ms tick, ticks
  // are skipped and do not pile up, which leaves room for the user's input, such as Stop.
  if (passPending_) return;
  passPending_ = true;
  // postEvent takes ownership of the event, so it must be allocated with new and is not deleted
  // here.
  QApplication::postEvent(this, new UpdateEvent(1, 0, WM_UPDATE_NOTIFY2));
}

void NetOptWindow::Iterate() {
  // Cleared before the test for a run, so that a tick arriving after the run is gone does not
  // block later ones. run_ is used and not run(), as such a tick must not create a run.
  passPending_ = false;
  NetOptRun* r = run_.get();
  if (!r) return;
  r->Pass(preset());
  ++passes;
  ShowAlarms();
}

void NetOptWindow::DesignClosing(TGenFilter& design) {
  // The undo record is told of every closing design, but the run is dropped only if it is bound to
  // this one.
  undo_.DesignClosing(design);
  if (run_ && &run_->design() == &design) {
    timer->stop();
    passPending_ = false;
    // The groups' curves point into the run's arrays, so the plot lets go of them before the run
    // is destroyed.
    plot.groups = {};
    run_.reset();
    // After the reset IsRunning() is false, so the step goes back to every point even if a fast
    // run was cut short.
    FollowRunFreqStep();
    ShowRunState(false);
  }
  undo->setEnabled(undoAvailable() && undoWritten_);
}

bool NetOptWindow::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    auto* update = static_cast<UpdateEvent*>(e);
    // Two messages share this event type: WM_UPDATE_NOTIFY2 is the posted pass, and everything
    // else is taken as a field's notice with a ParamChange code.
    if (update->message() == WM_UPDATE_NOTIFY2) {
      Iterate();
    } else {
      OnParamChanged(update->code());
    }
    return true;
  }
  return QWidget::event(e);
}

void NetOptWindow::closeEvent(QCloseEvent* e) {
  DropTypedText(*this);
  StopRun();
  // StopRun returns early when no run is going, so the timer is stopped here in any case.
  timer->stop();
  RememberedLegend() = *plot.legendBox;
  if (p_.savePresets) p_.savePresets();
  // Back to every grid point before the simulation below, so that the design is left with a full
  // response and not with every fifth point.
  SetFreqStep(1);
  if (run_) {
    run_->design().Simulate();
    ComputeAndShowResponse();
  }
  if (p_.redrawSchematic) p_.redrawSchematic();
  QWidget::closeEvent(e);
}
