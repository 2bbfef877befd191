#pragma once
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "loudspeaker/enclosures/wizard_design.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TComponentGroup;
class TICheckBox;

// "Wizard": the design targets of a group's wizard type (a grid of values,
// or the alignment lists of an enclosure) and "Apply", which writes the
// member values, solves the design once and refreshes the window that
// opened it.
class TKavWizard : public QDialog {
  Q_OBJECT
 public:
  // solveShown: after the design was solved, the graphs and the schematic
  // are shown again. openerRefresh: the opening window's refresh, called
  // while that window still exists.
  TKavWizard(TComponentGroup& group, QPoint at, std::function<void()> solveShown, QWidget* opener,
             std::function<void()> openerRefresh);
  ~TKavWizard() override;

  // How the program runs the window (exec); tests replace it with open().
  using Runner = std::function<void(TKavWizard&)>;
  static void SetRunner(Runner runner);
  static void Run(TKavWizard& wizard);

  void LoadFromGroup();
  void RefreshPanel();
  void applyBtnClick();
  WizardDesign& design() { return *design_; }
  WizardChoices choices() const;

  QComboBox* wizardType = nullptr;
  TICheckBox* enWizardTypeC = nullptr;
  QLabel* aListLabel = nullptr;
  QComboBox* aList = nullptr;
  QLabel* bListLabel = nullptr;
  QComboBox* bList = nullptr;
  QTableWidget* componentList = nullptr;
  QPushButton* applyBtn = nullptr;
  bool allowTypeChange = false;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void editTarget(int row, int column);
  void typeChanged(int index);
  TComp* targetAt(int row);

  TComponentGroup& group_;
  std::unique_ptr<WizardDesign> design_;
  std::function<void()> solveShown_;
  QPointer<QWidget> opener_;
  std::function<void()> openerRefresh_;
};
