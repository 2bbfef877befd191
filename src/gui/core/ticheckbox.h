#pragma once
#include <QCheckBox>
#include <QPointer>

#include "core/document/update_codes.h"

// A check box bound to a bool of the model. Only a user's click (mouse or
// Space) writes the bool and notifies the dialog; the program showing a new
// state with set() never does. Disabled while unbound.
class TICheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TICheckBox(QWidget* parent = nullptr);
  TICheckBox(const QString& text, QWidget* parent);

  // Binds the bool (enabled exactly when bound) and shows it.
  void setRef(bool* ref);
  // Shows the bound bool (unbound: cleared) without notifying.
  void set();
  void setNotifyParent(QObject* window, int message, int code, long param);
  void notifyParent();
  bool* ref() const { return ref_; }

 private:
  void onClicked(bool checked);

  bool* ref_ = nullptr;
  QPointer<QObject> notifyWindow_;
  int notifyMessage_ = WM_UPDATE_NOTIFY;
  int notifyWParam_ = 0;
  long notifyLParam_ = 0;
};
