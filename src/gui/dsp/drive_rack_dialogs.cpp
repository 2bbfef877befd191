/*
 * Builds two settings dialogs, one for a crossover block with two filters and one for an equalizer
 * block with several bands, on a shared base that adds the device model list. List choices go to
 * handlers that store the list index in the block, mark it modified and call Finish. Number fields
 * and boxes are bound by reference to the block's values, and number edits come back through
 * userCode as a set of bits. The constructors create their controls first, then set ready_ and
 * call setUp, because the list handlers act only when ready_ is true.
 */
#include "drive_rack_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/plot_view.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "dsp/drive_rack.h"
#include "dsp/processor_edit.h"

namespace {

// Entries an arrow key moves the Q: one, five with Ctrl.
constexpr int kQKeyEntries = 1;
constexpr int kQKeyBigEntries = 5;

// Moves a list to a stored value with its signals blocked, so showing the block's state is not
// announced as a change.
void Select(QComboBox* box, int index) {
  const QSignalBlocker blocker(box);
  box->setCurrentIndex(index);
}

}  // namespace

// --- shared -------------------------------------------------------------------

DriveRackDialog::DriveRackDialog(QWidget* owner, DriveRackBlock& b, QPoint at, const char* caption)
    : ProcessorDialog(owner, b, at, caption) {
  QGridLayout* general = BuildGeneralTab(1);
  QStringList names;
  // Names are added from model 0 upward, so the list index is the model number and can be stored
  // as it is.
  for (int m = 0; m < kDriveRackModels; ++m) names << DriveRackModelName(m);
  model = NewList(settings->widget(0), names);
  model->setToolTip("Drive Rack model");
  general->addWidget(new QLabel("Model", settings->widget(0)), 0, 0);
  general->addWidget(model, 0, 1, 1, 3);
  // modelChange is pure virtual in this class, so it must not be reached before the derived
  // constructor has finished; ready_ turns true only at the end of that constructor.
  connect(model, &QComboBox::activated, this, [this](int i) {
    if (ready_ && i >= 0) modelChange(i);
  });
  DriveRackBlock::Common& c = b.current();
  BindCommon({&c.gain_, &c.delay_, &c.bypass, &c.invert, &b.optGain, &b.optDelay}, DriveRackBlock::kTypedGain,
             DriveRackBlock::kDelay);
}

// The number format is chosen from the present value, so a changed frequency needs this whole call
// again and not just a setValue. The field is multiplicative: its steps, f.step and 1.5, are
// ratios. Its range also comes from the filter, which a model change can replace.
void DriveRackDialog::SetUpFreq(TEditNum& field, TDriveRack& filter) {
  TDriveRackC& f = filter.data[0].freq;
  field.init(driveRackFreqDisplay(f.val).format, f.minVal, f.maxVal, f.step, 1.5, EMode::Multiplicative);
  field.setRef(&f.val);
}

void DriveRackDialog::ShowDriveRackValues() {
  ShowCommonValues();
  Select(model, driveRack().current().driveRackModel);
}

// --- crossover ------------------------------------------------------------------

TDriveRack260o::TDriveRack260o(QWidget* owner, TDriveRackXOComponent& b, QPoint at)
    : DriveRackDialog(owner, b, at, kCaption) {
  auto* tab = new QWidget(settings);
  settings->addTab(tab, "X-over");
  auto* layout = new QVBoxLayout(tab);
  auto* row = new QHBoxLayout;
  QStringList types;
  // As with the models, the list index is the type number that hpTypeChange and lpTypeChange store
  // in xoType.
  for (int t = 0; t < kDriveRackXoTypes; ++t) types << DriveRackXoType(t).name;
  // The edit code given to each group is the bit that userCode tests to know which frequency
  // changed.
  const FilterControls hp = AddFilterGroup(tab, row, "HP filter", types, kEditHpFreq);
  const FilterControls lp = AddFilterGroup(tab, row, "LP filter", types, kEditLpFreq);
  hpType = hp.type, hpFreq = hp.freq, hpOpt = hp.opt;
  lpType = lp.type, lpFreq = lp.freq, lpOpt = lp.opt;
  layout->addLayout(row);
  xoImage = AddPlotTab(tab, layout, b.xoResp);
  AddAboutTab("dbx Pro");
  connect(hpType, &QComboBox::activated, this, [this](int i) { hpTypeChange(i); });
  connect(lpType, &QComboBox::activated, this, [this](int i) { lpTypeChange(i); });
  hpOpt->setRef(&b.hpFilter.data[0].freq.opt);
  lpOpt->setRef(&b.lpFilter.data[0].freq.opt);
  FitSize(QSize(502, 384));
  // Raised only when every control exists, and before setUp.
  ready_ = true;
  setUp();
}

void TDriveRack260o::ShowValues() {
  ShowDriveRackValues();
  TDriveRackXOComponent& b = crossover();
  Select(hpType, b.hpFilter.data[0].xoType);
  Select(lpType, b.lpFilter.data[0].xoType);
  SetUpFreq(*hpFreq, b.hpFilter);
  SetUpFreq(*lpFreq, b.lpFilter);
  hpOpt->set();
  lpOpt->set();
}

// The code is a set of bits, so one call can refresh several fields. applyEditCode runs first, so
// the fields show the values it leaves in the block; the frequencies go through SetUpFreq because
// their format may change with the value.
void TDriveRack260o::userCode(int code) {
  applyEditCode(crossover(), code);
  if (code & kEditHpFreq) SetUpFreq(*hpFreq, crossover().hpFilter);
  if (code & kEditLpFreq) SetUpFreq(*lpFreq, crossover().lpFilter);
  if (code & kEditGain) gain->setValue();
}

std::vector<TEditNum*> TDriveRack260o::commitOrder() const { return {hpFreq, lpFreq, gain, delay}; }

// Index -1 means that no entry is selected and is dropped before the cast, where it would become
// 255.
void TDriveRack260o::hpTypeChange(int index) {
  if (!ready_ || index < 0) return;
  crossover().hpFilter.data[0].xoType = static_cast<unsigned char>(index);
  markModified();
  Finish();
}

void TDriveRack260o::lpTypeChange(int index) {
  if (!ready_ || index < 0) return;
  crossover().lpFilter.data[0].xoType = static_cast<unsigned char>(index);
  markModified();
  Finish();
}

// The model must be stored before ApplyModel, and the fields are set up only after it, so that
// they take their limits, steps and values from the block as it then stands. The ready_ and index
// checks are made by the caller, the lambda in the base constructor.
void TDriveRack260o::modelChange(int index) {
  TDriveRackXOComponent& b = crossover();
  b.data[0].driveRackModel = static_cast<unsigned char>(index);
  b.ApplyModel();
  SetUpFreq(*hpFreq, b.hpFilter);
  SetUpFreq(*lpFreq, b.lpFilter);
  gain->setValue();
  markModified();
  Finish();
}

// --- equalizer ------------------------------------------------------------------

TDriveRack260i::TDriveRack260i(QWidget* owner, TDriveRackEQComponent& b, QPoint at)
    : DriveRackDialog(owner, b, at, kCaption) {
  auto* tab = new QWidget(settings);
  settings->addTab(tab, "EQ");
  auto* layout = new QVBoxLayout(tab);
  auto* row = new QHBoxLayout;
  auto* column = new QVBoxLayout;
  eqN = new QComboBox(tab);
  eqN->setToolTip("EQ band");
  eqMode480 = NewList(tab, {"Constant Q", "Adaptive Q", "Constant Q + shelf", "Adaptive Q + shelf"});
  eqMode240Lo = NewList(tab, {"Low bell", "Low shelf"});
  eqMode240Hi = NewList(tab, {"High bell", "High shelf"});
  eqMode260 = NewList(tab, {"Bell", "High shelf", "Low shelf", "High/Low shelf"});
  column->addWidget(eqN);
  // The four lists share one handler, so each connection passes its own list for eqModeChange to
  // tell them apart. LayoutRefresh later shows just those that fit the model.
  for (QComboBox* mode : {eqMode480, eqMode240Lo, eqMode240Hi, eqMode260}) {
    mode->setToolTip("Shelf mode");
    column->addWidget(mode);
    connect(mode, &QComboBox::activated, this, [this, mode](int i) { eqModeChange(mode, i); });
  }
  column->addStretch();
  row->addLayout(column);

  eqGroup = new QGroupBox("EQ", tab);
  auto* g = new QGridLayout(eqGroup);
  g->setVerticalSpacing(2);
  eqGain = NewField(eqGroup, kEditBandGain, "Gain");
  eqGainOpt = NewOptBox(eqGroup, "Optimize gain");
  eqFreq = NewField(eqGroup, kEditBandFreq, "Frequency");
  eqFreqOpt = NewOptBox(eqGroup, "Optimize frequency");
  eqQ = NewField(eqGroup, kEditBandQ, "Q-value");
  // Lets eventFilter see the arrow keys before the field does.
  eqQ->installEventFilter(this);
  eqQpre = new QLabel("Q", eqGroup);
  eqQOpt = NewOptBox(eqGroup, "Optimize Q-value");
  eqSlope = NewList(eqGroup, {"3dB/octave", "4.5dB/octave", "6dB/octave", "9dB/octave", "12dB/octave"});
  eqSlope->setToolTip("Shelf slope");
  g->addWidget(new QLabel("Gain", eqGroup), 0, 0);
  g->addWidget(eqGain, 0, 1);
  g->addWidget(new QLabel("dB", eqGroup), 0, 2);
  g->addWidget(eqGainOpt, 0, 3);
  g->addWidget(new QLabel("Freq", eqGroup), 1, 0);
  g->addWidget(eqFreq, 1, 1);
  g->addWidget(new QLabel("Hz", eqGroup), 1, 2);
  g->addWidget(eqFreqOpt, 1, 3);
  g->addWidget(eqQpre, 2, 0);
  g->addWidget(eqQ, 2, 1);
  g->addWidget(eqQOpt, 2, 3);
  g->addWidget(eqSlope, 3, 0, 1, 3);
  row->addWidget(eqGroup, 1);
  layout->addLayout(row);
  eqImage = AddPlotTab(tab, layout, b.eqResp);
  AddAboutTab("dbx Pro");
  connect(eqN, &QComboBox::activated, this, [this](int i) { eqNChange(i); });
  connect(eqSlope, &QComboBox::activated, this, [this](int i) { eqSlopeChange(i); });
  FitSize(QSize(502, 384));
  ready_ = true;
  setUp();
}

// The clamp turns the -1 of an empty list into band 0. The block must have at least one band,
// otherwise the upper bound would fall below the lower one.
TDriveRackEQ& TDriveRack260i::band() const {
  const int k = std::clamp(eqN->currentIndex(), 0, static_cast<int>(equalizer().peq.size()) - 1);
  return equalizer().peq[static_cast<std::size_t>(k)];
}

// Rebuilds the band list from peqCount and goes back to the first band, so a caller that wants to
// keep the shown band has to save its index beforehand, as ShowValues does.
void TDriveRack260i::LayoutRefresh() {
  TDriveRackEQComponent& b = equalizer();
  {
    const QSignalBlocker blocker(eqN);
    eqN->clear();
    for (int k = 1; k <= b.peqCount; ++k) eqN->addItem(QString::number(k));
    eqN->setCurrentIndex(0);
  }
  const auto& d = b.data[0];
  const int m = d.driveRackModel;
  // Models 0 to 2 use one combined list, 3 and 4 a low and a high list, and 5 upward a combined
  // list of their own. Model 4, for example, shows eqMode240Lo and eqMode240Hi and hides the other
  // two.
  eqMode480->setVisible(m <= 2);
  eqMode240Lo->setVisible(m == 3 || m == 4);
  eqMode240Hi->setVisible(m == 3 || m == 4);
  eqMode260->setVisible(m >= 5);
  Select(eqMode480, d.eqMode480);
  Select(eqMode240Lo, d.eqMode240Lo);
  Select(eqMode240Hi, d.eqMode240Hi);
  Select(eqMode260, d.eqMode260);
  // The selection has moved to the first band, so the controls must be bound to that band's data.
  BandControls();
}

// Points the gain, frequency, Q, slope and optimize controls at the selected band. Without this
// call after a change of band, edits would still go to the band bound before.
void TDriveRack260i::BandControls() {
  TDriveRackEQ& b = band();
  auto& d = b.data[0];
  eqGain->init("%1.1f", d.gain.minVal, d.gain.maxVal, d.gain.step, 5 * d.gain.step, EMode::Additive);
  eqGain->setRef(&d.gain.val);
  SetUpFreq(*eqFreq, b);
  eqQ->init("%1.2f", d.Q.minVal, d.Q.maxVal, 1.1, 1.5, EMode::Multiplicative);
  eqQ->setRef(&d.Q.val);
  eqGainOpt->setRef(&d.gain.opt);
  eqFreqOpt->setRef(&d.freq.opt);
  eqQOpt->setRef(&d.Q.opt);
  // A band of type 1 is set by its Q, the others by a slope, so just one of the two is visible.
  const bool bell = d.eqType == 1;
  for (QWidget* w : {static_cast<QWidget*>(eqQ), static_cast<QWidget*>(eqQpre), static_cast<QWidget*>(eqQOpt)})
    w->setVisible(bell);
  eqSlope->setVisible(!bell);
  Select(eqSlope, d.eqSlope);
}

void TDriveRack260i::ShowValues() {
  ShowDriveRackValues();
  // The shown band stays when the values are shown again.
  const int shown = eqN->currentIndex();
  LayoutRefresh();
  // Index 0 is already selected by LayoutRefresh. If index 5 was shown and the list now has four
  // entries, the test fails and the first band stays.
  if (shown > 0 && shown < eqN->count()) {
    Select(eqN, shown);
    BandControls();
  }
}

void TDriveRack260i::userCode(int code) {
  applyEditCode(equalizer(), eqN->currentIndex(), code);
  if (code & kEditBandGain) eqGain->setValue();
  if (code & kEditBandFreq) SetUpFreq(*eqFreq, band());
  if (code & kEditBandQ) eqQ->setValue();
  if (code & kEditGain) gain->setValue();
}

std::vector<TEditNum*> TDriveRack260i::commitOrder() const { return {eqGain, eqFreq, eqQ, gain, delay}; }

void TDriveRack260i::modelChange(int index) {
  equalizer().data[0].driveRackModel = static_cast<unsigned char>(index);
  // A null list matches none of the comparisons in eqModeChange, so no shelf mode is altered and
  // only the shared work of applying the model and refreshing runs. Index 0 is there to pass the
  // range check.
  eqModeChange(nullptr, 0);
}

void TDriveRack260i::eqModeChange(QComboBox* which, int index) {
  if (!ready_ || index < 0) return;
  auto& d = equalizer().data[0];
  const auto v = static_cast<unsigned char>(index);
  if (which == eqMode480) d.eqMode480 = v;
  if (which == eqMode240Lo) d.eqMode240Lo = v;
  if (which == eqMode240Hi) d.eqMode240Hi = v;
  if (which == eqMode260) d.eqMode260 = v;
  // Runs after the mode is stored and before LayoutRefresh, which reads the band count and band
  // data from the block.
  equalizer().ApplyModel();
  LayoutRefresh();
  gain->setValue();
  markModified();
  Finish();
}

// Looking at another band changes no data, so nothing is marked as modified.
void TDriveRack260i::eqNChange(int) {
  if (ready_) BandControls();
}

void TDriveRack260i::eqSlopeChange(int index) {
  if (!ready_ || index < 0) return;
  band().data[0].eqSlope = static_cast<unsigned char>(index);
  markModified();
  Finish();
}

bool TDriveRack260i::eventFilter(QObject* watched, QEvent* event) {
  // Up and Down walk the band's Q table; the step commits as any step does.
  if (watched == eqQ && event->type() == QEvent::KeyPress && ready_ && !detached()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      TDriveRackEQ& b = band();
      const int n = key->modifiers() & Qt::ControlModifier ? kQKeyBigEntries : kQKeyEntries;
      // The new Q comes from the band's table, not from the 1.1 ratio given to the field in
      // BandControls. With Ctrl held, n is 5.
      b.data[0].Q.val = qTableStep(b.qTable, b.data[0].Q.val, key->key() == Qt::Key_Up, n);
      eqQ->setValue();
      // The value was set by the program, so the field is told to report it as an edit.
      eqQ->notifyParent();
      // Consumes the key, so the field does not handle the same press a second time.
      return true;
    }
  }
  return DriveRackDialog::eventFilter(watched, event);
}
