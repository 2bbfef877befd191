/*
 * Builds and runs the tabbed dialog that edits one output channel of a loudspeaker processor, as
 * one template for two devices whose ranges, filter types and band count come from Traits. The
 * constructor builds the tabs, binds the number fields and check boxes to the channel's data and
 * then shows the values. A committed field arrives in userCode as a bit code, which is applied to
 * the channel before the fields concerned are shown again. A choice in a type or slope list is
 * written straight to the channel by its handler. The EQ tab has a single set of controls, bound
 * anew to whichever band is selected.
 */
#include "channel_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/plot_view.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"
#include "dsp/processor_edit.h"

namespace {

// What tells the two devices' dialogs apart.
template <class Traits>
struct DeviceDialog;

// The primary template is only declared, so a device without a specialisation like this one does
// not compile.
template <>
struct DeviceDialog<Dcx2496Traits> {
  static constexpr const char* kCaption = TDCX2496::kCaption;
  static constexpr bool kUnitByValue = false;
  static QString About() {
    return "Behringer DCX2496\n\nThe maker's web site tells more about the DCX2496 "
           "loudspeaker management system.";
  }
};

template <>
struct DeviceDialog<XtaTraits> {
  static constexpr const char* kCaption = TXTAXOD::kCaption;
  // Makes ShowFreq choose format, scale and unit from the frequency itself each time it shows one.
  static constexpr bool kUnitByValue = true;
  static QString About() {
    return "XTA\n\nThe maker's web site tells more about the DP224 and DP226 "
           "audio management systems.";
  }
};

}  // namespace

template <class Traits>
ChannelDialog<Traits>::ChannelDialog(QWidget* owner, Channel& c, QPoint at)
    : ProcessorDialog(owner, c, at, DeviceDialog<Traits>::kCaption) {
  using Device = DeviceDialog<Traits>;
  // The tabs come first because the bindings below use the widgets they create. This one must also
  // be the first tab added, as widget(0) is named on the next line.
  BuildGeneralTab(0);
  settings->widget(0)->setObjectName("settingsOpt");
  BuildXoverTab();
  BuildEqTab();
  AddAboutTab(Device::About());

  BindCommon({&c.data[0].gain_, &c.data[0].delay_, &c.data[0].bypass, &c.data[0].invert, &c.optGain,
              &c.optDelay},
             Traits::kGain, Traits::kDelay);
  for (TEditNum* f : {hpFreq, lpFreq, eqFreq}) f->init(Traits::kFreq);
  eqGain->init(Traits::kEqGain);
  eqQ->init(Traits::kQ);
  hpFreq->setRef(&c.hpFilter.data[0].freq_);
  lpFreq->setRef(&c.lpFilter.data[0].freq_);
  hpOpt->setRef(&c.hpFilter.optFreq);
  lpOpt->setRef(&c.lpFilter.optFreq);
  // Switching a band on or off comes back as kEqOn, on which userCode refreshes the band's
  // controls. The box gets its data only in UpdateBandControls, since that depends on the selected
  // band.
  eqOn->setNotifyParent(this, WM_UPDATE_NOTIFY, kEqOn, 0);
  FitSize(QSize(502, 384));
  // The list handlers do nothing until this is set, so it has to follow the building and binding.
  ready_ = true;
  setUp();
}

template <class Traits>
void ChannelDialog<Traits>::BuildXoverTab() {
  auto* tab = new QWidget(settings);
  tab->setObjectName("settingsRange");
  settings->addTab(tab, "X-over");
  auto* layout = new QVBoxLayout(tab);
  auto* row = new QHBoxLayout;
  QStringList types;
  // The row of a type in this list is the number stored as xoType, so the order of XoTypes()
  // decides what a stored value means.
  for (const XoType& t : Traits::XoTypes()) types << t.name;
  const FilterControls hp = AddFilterGroup(tab, row, "HP filter", types, kEditHpFreq);
  const FilterControls lp = AddFilterGroup(tab, row, "LP filter", types, kEditLpFreq);
  hpType = hp.type, hpFreq = hp.freq, hpFreqLabel = hp.unit, hpOpt = hp.opt;
  lpType = lp.type, lpFreq = lp.freq, lpFreqLabel = lp.unit, lpOpt = lp.opt;
  layout->addLayout(row);
  xoImage = AddPlotTab(tab, layout, channel().xoResp);
  // Qt emits activated only for a choice by the user, so the setCurrentIndex calls that show
  // stored values do not come back as edits.
  connect(hpType, &QComboBox::activated, this, [this](int i) { hpTypeChange(i); });
  connect(lpType, &QComboBox::activated, this, [this](int i) { lpTypeChange(i); });
}

template <class Traits>
void ChannelDialog<Traits>::BuildEqTab() {
  auto* tab = new QWidget(settings);
  tab->setObjectName("settingsTarget");
  settings->addTab(tab, "EQ");
  auto* layout = new QVBoxLayout(tab);
  auto* row = new QHBoxLayout;
  QStringList numbers;
  for (int k = 1; k <= Traits::kBands; ++k) numbers << QString::number(k);
  eqN = NewList(tab, numbers);
  eqN->setToolTip("EQ band");
  eqOn = new TICheckBox("On", tab);
  auto* bandColumn = new QVBoxLayout;
  bandColumn->addWidget(eqN);
  bandColumn->addWidget(eqOn);
  bandColumn->addStretch();
  row->addLayout(bandColumn);

  eqGroup = new QGroupBox("EQ", tab);
  auto* g = new QGridLayout(eqGroup);
  g->setVerticalSpacing(2);
  // The rows are the stored eqType values 0, 1 and 2; ShowBandVisibility relies on parametric
  // being 1.
  eqType = NewList(eqGroup, {"Low shelving", "Parametric", "High shelving"});
  eqSlope = NewList(eqGroup, {"6dB/octave", "12dB/octave"});
  eqSlope->hide();
  eqGain = NewField(eqGroup, kEditBandGain, "Gain");
  eqGainOpt = NewOptBox(eqGroup, "Optimize gain");
  eqFreq = NewField(eqGroup, kEditBandFreq, "Frequency");
  eqFreqLabel = new QLabel("Hz", eqGroup);
  eqFreqOpt = NewOptBox(eqGroup, "Optimize frequency");
  eqQ = NewField(eqGroup, kEditBandQ, "Q-value");
  eqQpre = new QLabel("Q", eqGroup);
  eqQOpt = NewOptBox(eqGroup, "Optimize Q-value");
  g->addWidget(eqType, 0, 0, 1, 2);
  g->addWidget(eqSlope, 0, 2, 1, 2);
  g->addWidget(new QLabel("Gain", eqGroup), 1, 0);
  g->addWidget(eqGain, 1, 1);
  g->addWidget(new QLabel("dB", eqGroup), 1, 2);
  g->addWidget(eqGainOpt, 1, 3);
  g->addWidget(new QLabel("Freq", eqGroup), 2, 0);
  g->addWidget(eqFreq, 2, 1);
  g->addWidget(eqFreqLabel, 2, 2);
  g->addWidget(eqFreqOpt, 2, 3);
  g->addWidget(eqQpre, 3, 0);
  g->addWidget(eqQ, 3, 1);
  g->addWidget(eqQOpt, 3, 3);
  row->addWidget(eqGroup, 1);
  layout->addLayout(row);
  eqImage = AddPlotTab(tab, layout, channel().eqResp);
  connect(eqN, &QComboBox::activated, this, [this](int i) { eqNChange(i); });
  connect(eqType, &QComboBox::activated, this, [this](int i) { eqTypeChange(i); });
  connect(eqSlope, &QComboBox::activated, this, [this](int i) { eqSlopeChange(i); });
}

template <class Traits>
typename ProcessorChannel<Traits>::EQ& ChannelDialog<Traits>::band() const {
  // With nothing selected the index is -1 and the first band is taken. The channel must have at
  // least one band, or the upper limit would be -1, below the lower one.
  const int k = std::clamp(eqN->currentIndex(), 0, static_cast<int>(channel().bands.size()) - 1);
  return channel().bands[static_cast<std::size_t>(k)];
}

template <class Traits>
void ChannelDialog<Traits>::ShowFreq(TEditNum& field, QLabel& unit) {
  if constexpr (DeviceDialog<Traits>::kUnitByValue) {
    // The unit follows the bound value, so the field must be bound before this call; without a
    // bound double its format and unit stay as they are.
    if (const double* f = field.field().boundDouble()) {
      const FreqDisplay d = xtaFreqDisplay(*f);
      field.init(Traits::kFreq);
      field.format(d.format);
      field.setScale(d.scale);
      unit.setText(d.unit);
    }
  }
  field.setValue();
}

template <class Traits>
void ChannelDialog<Traits>::ShowBandVisibility(int type) {
  // Parametric (1) has a Q but no slope; the shelving types (0 and 2) have a slope but no Q.
  eqSlope->setVisible(type != 1);
  for (QWidget* w : {static_cast<QWidget*>(eqQ), static_cast<QWidget*>(eqQpre), static_cast<QWidget*>(eqQOpt)})
    w->setVisible(type == 1);
}

template <class Traits>
void ChannelDialog<Traits>::UpdateBandControls() {
  auto& b = band();
  auto& d = b.data[0];
  // Greys out the settings of a band that is off. The On box lies outside this group, so the band
  // can still be switched on again.
  eqGroup->setEnabled(d.on_);
  eqGain->setRef(&d.gain_);
  eqFreq->setRef(&d.freq_);
  eqQ->setRef(&d.Q_);
  // Comes after setRef, because the unit is chosen from the newly bound band's frequency.
  ShowFreq(*eqFreq, *eqFreqLabel);
  eqGainOpt->setRef(&b.optGain);
  eqFreqOpt->setRef(&b.optFreq);
  eqQOpt->setRef(&b.optQ);
  eqOn->setRef(&d.on_);
  eqType->setCurrentIndex(d.eqType);
  eqSlope->setCurrentIndex(d.eqSlope);
  ShowBandVisibility(d.eqType);
}

template <class Traits>
void ChannelDialog<Traits>::ShowValues() {
  ShowCommonValues();
  hpType->setCurrentIndex(channel().hpFilter.data[0].xoType);
  lpType->setCurrentIndex(channel().lpFilter.data[0].xoType);
  ShowFreq(*hpFreq, *hpFreqLabel);
  ShowFreq(*lpFreq, *lpFreqLabel);
  for (TICheckBox* b : {hpOpt, lpOpt}) b->set();
  UpdateBandControls();
}

template <class Traits>
void ChannelDialog<Traits>::userCode(int code) {
  // The channel takes the edit first, so that the lines below show the values as it then holds
  // them. The code is a set of bits, hence separate tests rather than a switch.
  applyEditCode(channel(), eqN->currentIndex(), code);
  if (code & kEditHpFreq) ShowFreq(*hpFreq, *hpFreqLabel);
  if (code & kEditLpFreq) ShowFreq(*lpFreq, *lpFreqLabel);
  if (code & kEditBandGain) eqGain->setValue();
  if (code & kEditBandFreq) ShowFreq(*eqFreq, *eqFreqLabel);
  if (code & kEditBandQ) eqQ->setValue();
  if (code & kEditGain) gain->setValue();
  if (code & kEqOn) UpdateBandControls();
}

template <class Traits>
std::vector<TEditNum*> ChannelDialog<Traits>::commitOrder() const {
  return {eqGain, eqFreq, eqQ, hpFreq, lpFreq, gain, delay};
}

// Common end of the type and slope handlers, called once the new value is in the channel.
template <class Traits>
void ChannelDialog<Traits>::TypeOrSlopeChanged() {
  markModified();
  Finish();
}

template <class Traits>
void ChannelDialog<Traits>::hpTypeChange(int index) {
  // A list without a selection has index -1, which the cast below would store as 255.
  if (!ready_ || index < 0) return;
  channel().hpFilter.data[0].xoType = static_cast<unsigned char>(index);
  TypeOrSlopeChanged();
}

template <class Traits>
void ChannelDialog<Traits>::lpTypeChange(int index) {
  if (!ready_ || index < 0) return;
  channel().lpFilter.data[0].xoType = static_cast<unsigned char>(index);
  TypeOrSlopeChanged();
}

template <class Traits>
void ChannelDialog<Traits>::eqTypeChange(int index) {
  if (!ready_ || index < 0) return;
  band().data[0].eqType = static_cast<unsigned char>(index);
  // Only the visibility changes: the band's slope and Q keep their values, so going back to the
  // earlier type brings them back.
  ShowBandVisibility(index);
  TypeOrSlopeChanged();
}

template <class Traits>
void ChannelDialog<Traits>::eqSlopeChange(int index) {
  if (!ready_ || index < 0) return;
  band().data[0].eqSlope = static_cast<unsigned char>(index);
  TypeOrSlopeChanged();
}

// Selecting a band changes no channel data, so nothing is marked as modified. The index is not
// needed, as band() reads it from eqN.
template <class Traits>
void ChannelDialog<Traits>::eqNChange(int) {
  if (!ready_) return;
  UpdateBandControls();
}

// The member functions are defined only in this source file, so each device's dialog has to be
// instantiated here for other files to link with it.
template class ChannelDialog<Dcx2496Traits>;
template class ChannelDialog<XtaTraits>;

TDCX2496::TDCX2496(QWidget* owner, TBehringerDCX2496Component& c, QPoint at) : ChannelDialog(owner, c, at) {}

TXTAXOD::TXTAXOD(QWidget* owner, TXTAXOComponent& c, QPoint at) : ChannelDialog(owner, c, at) {}
