#pragma once
#include "dsp/drive_rack_blocks.h"
#include "processor_dialog.h"

class QComboBox;
class QGroupBox;

// What the DriveRack crossover and equalizer dialogs share: the device
// model on the "General" tab, the gain and delay limits, the frequency
// fields that follow the filter's or band's range and grid.
class DriveRackDialog : public ProcessorDialog {
  Q_OBJECT
 public:
  DriveRackBlock& driveRack() const { return static_cast<DriveRackBlock&>(block()); }

  QComboBox* model;

 protected:
  DriveRackDialog(QWidget* owner, DriveRackBlock& block, QPoint at, const char* caption);
  // Binds a frequency field to the filter's value with its limits and grid
  // ratio, formatted by the value, and shows it.
  static void SetUpFreq(TEditNum& field, TDriveRack& filter);
  void ShowDriveRackValues();
  virtual void modelChange(int index) = 0;
};

// "dbx Pro Drive Rack XO": the crossover output's two filters.
class TDriveRack260o : public DriveRackDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "dbx Pro Drive Rack XO";
  TDriveRack260o(QWidget* owner, TDriveRackXOComponent& block, QPoint at);
  TDriveRackXOComponent& crossover() const { return static_cast<TDriveRackXOComponent&>(block()); }

  void hpTypeChange(int index);
  void lpTypeChange(int index);
  void modelChange(int index) override;

  QComboBox *hpType, *lpType;
  TEditNum *hpFreq, *lpFreq;
  TICheckBox *hpOpt, *lpOpt;
  PlotView* xoImage;

 protected:
  void ShowValues() override;
  void userCode(int code) override;
  std::vector<TEditNum*> commitOrder() const override;
};

// "dbx Pro Drive Rack EQ": the equalizer's parametric bands and shelf modes.
class TDriveRack260i : public DriveRackDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "dbx Pro Drive Rack EQ";
  TDriveRack260i(QWidget* owner, TDriveRackEQComponent& block, QPoint at);
  TDriveRackEQComponent& equalizer() const { return static_cast<TDriveRackEQComponent&>(block()); }
  TDriveRackEQ& band() const;

  void modelChange(int index) override;
  void eqNChange(int index);
  void eqSlopeChange(int index);
  // A shelf-mode list's choice (which: the list).
  void eqModeChange(QComboBox* which, int index);
  // The band list, the model's shelf-mode lists and the band controls.
  void LayoutRefresh();
  void BandControls();

  QComboBox *eqN, *eqSlope, *eqMode480, *eqMode240Lo, *eqMode240Hi, *eqMode260;
  TEditNum *eqGain, *eqFreq, *eqQ;
  QLabel* eqQpre;
  TICheckBox *eqGainOpt, *eqFreqOpt, *eqQOpt;
  QGroupBox* eqGroup;
  PlotView* eqImage;

 protected:
  void ShowValues() override;
  void userCode(int code) override;
  std::vector<TEditNum*> commitOrder() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
