#pragma once
#include <QDialog>

#include "dsp/passive_ladder.h"

class QComboBox;
class QPushButton;
class SchematicController;
class TEditNum;
class TICheckBox;

// "Passive LP/HP filter wizard": a passive L/C ladder (high-pass, low-pass
// or both) for a nominal load, drawn into the schematic at its insertion
// point, optionally as a group. Modal, at the mouse; Create inserts and
// closes, any other way out inserts nothing.
class TPassiveHPLPWizard : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Passive LP/HP filter wizard";

  TPassiveHPLPWizard(QWidget* owner, SchematicController& schematic);

  void CreateBtnClick();

  TEditNum *zEdit, *fcHPEdit, *fcLPEdit;
  QComboBox *nHP, *nLP;
  TICheckBox* groupBox;
  QPushButton* createBtn;
  LadderSpec spec;

 protected:
  bool event(QEvent* e) override;

 private:
  SchematicController& schematic_;
};
