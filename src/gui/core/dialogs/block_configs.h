/*
 * Declares the edit windows of the signal blocks, each a ComponentDialog that receives its fields'
 * notices in handle. The widgets are public, so other code can reach them directly.
 */
#pragma once
#include <QPoint>

#include "component_dialog.h"

class QLabel;
class QLineEdit;
class TEditNum;
class TICheckBox;
class TComp;

// The dialogs of the signal blocks: gain, delay, generator and op-amp.

class TGainConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TGainConfig(QWidget* owner, TComponentBase& gain, QPoint at);
  TEditNum *num, *valr, *minValr, *maxValr, *vali, *minVali, *maxVali;
  TICheckBox* opt;

 protected:
  void handle(int code, long param) override;

 private:
  // Edited in place of the part's own number; handle passes it on through SetNumber.
  int number_ = 0;
};

class TDelayConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TDelayConfig(QWidget* owner, TComponentBase& delay, QPoint at);
  TEditNum *num, *fs, *delay;
  TICheckBox *useGlobalFs, *showDelay, *opt;

 protected:
  void handle(int code, long param) override;

 private:
  void showFields();
  // Bound to the number field as a copy, so that renumbering goes through the part's SetNumber.
  int number_ = 0;
};

class TGenConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TGenConfig(QWidget* owner, TComponentBase& generator, QPoint at);
  QLineEdit* nickName;
  TEditNum* val;
  QLabel* sourceVoltage;  // "Source 2.830V = gain x 2.830 V input"

 protected:
  void handle(int code, long param) override;

 private:
  void ShowSourceVoltage();
};

class TOPConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TOPConfig(QWidget* owner, TComponentBase& opamp, QPoint at);
  QLineEdit* nickName;

 protected:
  // Empty because the name field stores its edits itself and no number is shown.
  void handle(int code, long param) override {}
};
