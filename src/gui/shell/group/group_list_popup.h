#pragma once
#include <QWidget>

#include "group_windows.h"

class QComboBox;
class TComponentGroup;

// The drop-down of a group's value sets, opened by a left click on the
// group: choosing an entry switches the set; it closes when left.
class GroupListPopup : public QWidget {
 public:
  GroupListPopup(TComponentGroup& group, QPoint point, GroupWindowServices services, QWidget* owner);
  QComboBox* groupList() const { return groupList_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Switch(int index);

  TComponentGroup& group_;
  GroupWindowServices services_;
  QComboBox* groupList_ = nullptr;
};
