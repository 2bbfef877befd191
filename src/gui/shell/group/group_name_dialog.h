#pragma once
#include <QWidget>

class QLineEdit;
class TComponentBase;

// "Group individual name": edits one component's group name. OK stores it;
// closing otherwise changes nothing.
class GroupNameDialog : public QWidget {
 public:
  GroupNameDialog(TComponentBase& component, QPoint topLeft, QWidget* owner);
  QLineEdit* edit() const { return edit_; }

 private:
  void Accept();

  TComponentBase& component_;
  QLineEdit* edit_ = nullptr;
};
