#pragma once
#include <QPoint>

#include "component_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TEditNum;
class TICheckBox;
class TPassiveComponent;

// The value dialog of a resistor, inductor or capacitor: value, optimizer
// range, number, optimize flag and targets, tolerance, nickname, and the
// inductor's ri or the capacitor's ESR and loss. Every committed edit goes
// straight into the part, which recomputes; the design then resimulates.
class TPassiveConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TPassiveComponent& part() const;

  TEditNum* val = nullptr;
  TEditNum* minVal = nullptr;
  TEditNum* maxVal = nullptr;
  TEditNum* num = nullptr;
  TEditNum* ri = nullptr;   // inductor
  TEditNum* esr = nullptr;  // capacitor
  TEditNum* loss = nullptr;  // capacitor
  TEditNum* tolUp = nullptr;
  TEditNum* tolDown = nullptr;
  TICheckBox* opt = nullptr;
  TICheckBox* tolBox = nullptr;
  QLineEdit* nickName = nullptr;
  QListWidget* optList = nullptr;
  QLabel* unit = nullptr;
  QLabel* minUnit = nullptr;
  QLabel* maxUnit = nullptr;
  QLabel* riUnit = nullptr;   // inductor
  QLabel* esrUnit = nullptr;  // capacitor

 protected:
  TPassiveConfig(QWidget* owner, TPassiveComponent& part, QPoint at);
  void handle(int code, long param) override;

 private:
  void setUpValue();
  void setUpRange(int bit);
  void setUpResistance();
  void fillTargets();
  void targetsClicked();

  int number_ = 0;
};

class TResConfig : public TPassiveConfig {
  Q_OBJECT
 public:
  TResConfig(QWidget* owner, TPassiveComponent& part, QPoint at);
};

class TIndConfig : public TPassiveConfig {
  Q_OBJECT
 public:
  TIndConfig(QWidget* owner, TPassiveComponent& part, QPoint at);
};

class TCapConfig : public TPassiveConfig {
  Q_OBJECT
 public:
  TCapConfig(QWidget* owner, TPassiveComponent& part, QPoint at);
};
