#pragma once
#include <vector>

#include <QWidget>

#include "group_windows.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TComponentBase;
class TComponentGroup;
class TGenFilter;
class TICheckBox;

// "Group properties": a group's value sets (switch, rename, describe, clone,
// delete), what the schematic shows of it, and the grid of its parts with
// in-place editing and arrow-key stepping, solved live.
class GroupEditWindow : public QWidget {
 public:
  GroupEditWindow(TComponentGroup& group, QPoint topLeft, GroupWindowServices services,
                  QWidget* owner);

  // Refills the parts grid and the information box (the wizard calls it too).
  void UpdateInfo();
  // Flags 4: the value-set list and the description.
  void FillSettings(int flags);

  QComboBox* groupList() const { return groupList_; }
  QTableWidget* componentList() const { return componentList_; }
  QPlainTextEdit* info() const { return info_; }
  QPlainTextEdit* description() const { return dText_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TGenFilter& Design() const;
  void Post(int code);
  void SwitchTo(int index);
  void Rename(const QString& text);
  void LeaveList();
  void DescriptionChanged();
  void Clone();
  void Delete();
  void EditCell(int row, int column);
  bool StepCell(int key);
  void HandleUpdateMessage();
  void SolveAndRefresh();
  void OpenWizard();
  void ForgetEditedPart();

  TComponentGroup& group_;
  GroupWindowServices services_;
  std::vector<TComponentBase*> parts_;
  TComponentBase* editedPart_ = nullptr;
  int editedRow_ = 0;
  bool listFocused_ = false;  // the set list had the focus (its exit is pending)

  QComboBox* groupList_ = nullptr;
  QPlainTextEdit* dText_ = nullptr;
  QPushButton* cloneGroup_ = nullptr;
  QPushButton* deleteGroup_ = nullptr;
  TICheckBox* showNickName_ = nullptr;
  TICheckBox* showdList_ = nullptr;
  TICheckBox* opt_ = nullptr;
  TICheckBox* useAdvWizard_ = nullptr;
  QPushButton* wizardBtn_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QTableWidget* componentList_ = nullptr;
};
