#pragma once
#include "dsp/dcx2496.h"
#include "dsp/xta.h"
#include "processor_dialog.h"

class QComboBox;
class QGroupBox;

// The dialog of one processor output channel, the DCX2496's or the XTA's:
// "General", "X-over" (high- and low-pass type and frequency), "EQ" (one
// band at a time: on, type, slope, gain, frequency, Q) and "About". Every
// committed frequency, Q and gain snaps to the device's settings.
template <class Traits>
class ChannelDialog : public ProcessorDialog {
 public:
  using Channel = ProcessorChannel<Traits>;

  ChannelDialog(QWidget* owner, Channel& channel, QPoint at);

  Channel& channel() const { return static_cast<Channel&>(block()); }
  // The band shown in the "EQ" tab.
  typename Channel::EQ& band() const;
  // Binds and shows the selected band's controls.
  void UpdateBandControls();

  void hpTypeChange(int index);
  void lpTypeChange(int index);
  void eqTypeChange(int index);
  void eqSlopeChange(int index);
  void eqNChange(int index);

  QComboBox *hpType, *lpType, *eqN, *eqType, *eqSlope;
  TEditNum *hpFreq, *lpFreq, *eqGain, *eqFreq, *eqQ;
  QLabel *hpFreqLabel, *lpFreqLabel, *eqFreqLabel, *eqQpre;
  TICheckBox *hpOpt, *lpOpt, *eqOn, *eqGainOpt, *eqFreqOpt, *eqQOpt;
  QGroupBox* eqGroup;
  PlotView *xoImage, *eqImage;

 protected:
  void ShowValues() override;
  void userCode(int code) override;
  std::vector<TEditNum*> commitOrder() const override;

 private:
  void BuildXoverTab();
  void BuildEqTab();
  // A frequency field shows its value (the XTA: in a unit chosen by it).
  void ShowFreq(TEditNum& field, QLabel& unit);
  void ShowBandVisibility(int eqType);
  void TypeOrSlopeChanged();
};

class TDCX2496 : public ChannelDialog<Dcx2496Traits> {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Behringer DCX2496";
  TDCX2496(QWidget* owner, TBehringerDCX2496Component& channel, QPoint at);
};

class TXTAXOD : public ChannelDialog<XtaTraits> {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "XTA";
  TXTAXOD(QWidget* owner, TXTAXOComponent& channel, QPoint at);
};
