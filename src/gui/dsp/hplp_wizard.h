#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class TEditNum;
class TGsConfig;

// "LP filter wizard" / "HP filter wizard": writes a Butterworth,
// Linkwitz-Riley or Chebyshev alignment of the chosen order and cutoff into
// the LP/HP kind of the dialog's block. Modal over the block's dialog; it
// stays open after Apply until the user closes it.
class THpLpWizard : public QDialog {
  Q_OBJECT
 public:
  explicit THpLpWizard(TGsConfig* dialog);

  void alignmentChange(int index);
  void applyBtnClick();

  TEditNum* fcEdit;
  QComboBox* alignment;
  QComboBox* order;
  QPushButton* applyBtn;
  double fc = 1000;

 protected:
  bool event(QEvent* e) override;

 private:
  TGsConfig* dialog_;
};
