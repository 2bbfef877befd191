#pragma once
#include <QPoint>

#include "component_dialog.h"

class QLineEdit;
class TEditNum;

// The transformer dialog "Transformer": nickname and the turns of each
// winding (two, or three for the three-winding kind).
class TTrafoConfigBase : public ComponentDialog {
  Q_OBJECT
 public:
  QLineEdit* nickName = nullptr;
  TEditNum* N1 = nullptr;
  TEditNum* N2 = nullptr;
  TEditNum* N3 = nullptr;  // three windings only

 protected:
  TTrafoConfigBase(QWidget* owner, TComponentBase& trafo, QPoint at, double* n1, double* n2,
                   double* n3);
  void handle(int code, long param) override;
};

class TTrafoConfig : public TTrafoConfigBase {
  Q_OBJECT
 public:
  TTrafoConfig(QWidget* owner, TComponentBase& trafo, QPoint at);
};

class TTrafo3Config : public TTrafoConfigBase {
  Q_OBJECT
 public:
  TTrafo3Config(QWidget* owner, TComponentBase& trafo, QPoint at);
};
