#pragma once
#include <QPoint>
#include <functional>

#include "core/dialogs/component_dialog.h"
#include "loudspeaker/enclosures/dialog_models.h"

class QComboBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class ParamGrid;
class TComponentGroup;
class TEditNum;
class TICheckBox;

// The enclosure window of an enclosure group shown as a card: the box,
// port and passive-radiator members of the current value set in one
// window, the value sets themselves (switch, rename, clone, delete,
// description), the radiation members' dialogs and the design wizard.
// It holds no values: every control is bound to a member of the current
// set or to the group, and is bound anew after every change of the set.
class TAdvBox : public ComponentDialog {
  Q_OBJECT
 public:
  // solveShown: after the window solved the design itself, the graphs and
  // the schematic are shown again.
  TAdvBox(QWidget* owner, TComponentGroup& group, QPoint at, std::function<void()> solveShown);
  ~TAdvBox() override;

  TComponentGroup& group() const;
  const EnclosureMembers& members() const { return members_; }
  EnclosureEditTarget editTarget() const { return target_; }

  // Re-finds the members and binds and shows every control; writes nothing.
  void RefreshControls();
  void FillSetList();

  QComboBox* groupList = nullptr;
  QPushButton* cloneGroup = nullptr;
  QPushButton* deleteGroup = nullptr;
  QPlainTextEdit* dText = nullptr;
  QTabWidget* pages = nullptr;
  QPushButton* wizardBtn = nullptr;
  TICheckBox* useAdvWizard = nullptr;
  TICheckBox* opt = nullptr;
  QListWidget* optList = nullptr;
  QGroupBox *box1Group = nullptr, *box2Group = nullptr, *port1Group = nullptr, *port2Group = nullptr,
            *abrGroup = nullptr;
  ParamGrid *box1_list = nullptr, *box2_list = nullptr, *port1_list = nullptr, *port2_list = nullptr,
            *abr1_list = nullptr;
  QComboBox *port1_nUnits = nullptr, *port2_nUnits = nullptr, *abr1_nUnits = nullptr;
  TEditNum *port1_loss = nullptr, *port2_loss = nullptr, *port1_ecm = nullptr, *port2_ecm = nullptr,
           *abr1_xmax = nullptr;
  TICheckBox *port1_enableNonLin = nullptr, *port2_enableNonLin = nullptr, *abr1_enableNonLin = nullptr;
  QPushButton *driverRadBtn = nullptr, *portRadBtn = nullptr, *abrRadBtn = nullptr, *port2RadBtn = nullptr;

 protected:
  void handle(int code, long param) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QGroupBox* MakeBoxGroup(ParamGrid*& grid);
  QGroupBox* MakePortGroup(ParamGrid*& grid, QComboBox*& units, TEditNum*& loss, TEditNum*& ecm,
                           TICheckBox*& nonLin);
  QGroupBox* MakeAbrGroup();
  void PlaceGroups(const EnclosureLayout& layout, QWidget* page);
  QPushButton* MakeRadiationButton(const QString& text, EnclosureRadiation which);
  void ConnectGrid(ParamGrid* grid, EnclosureEditTarget target);
  void FindAndReport();
  void UnbindMembers();
  void BindGrid(ParamGrid* grid, TComponentBase* member, int rows);
  void SwitchSet(int index);
  void StoreSetName(const QString& text);
  void CloneSet();
  void DeleteSet();
  void OpenWizard();
  void OpenRadiation(EnclosureRadiation which, QPushButton* button);
  void PortUnitsChanged(TPortComponent* port, int index);
  void AbrUnitsChanged(int index);
  void NonLinClicked(TICheckBox* box);
  void Stepped(ParamGrid* grid, int row);
  void ClearNotifyTargets();
  const TComplex* Grid() const;

  EnclosureMembers members_;
  EnclosureEditTarget target_ = EnclosureEditTarget::Box;
  int editRow_ = -1;
  std::function<void()> solveShown_;
};
