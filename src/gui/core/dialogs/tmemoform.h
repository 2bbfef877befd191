#pragma once
#include <QRect>

#include "component_dialog.h"

class QPlainTextEdit;

// The note editor: a frameless plain-text memo exactly over the note on
// the schematic. Closing it (it closes when it loses the focus) writes the
// lines back into the note and asks for a schematic repaint.
class TMemoForm : public ComponentDialog {
  Q_OBJECT
 public:
  // What the note keeps of its text when it is read back.
  static constexpr int kMaxText = 999;

  TMemoForm(QWidget* owner, TComponentBase& note, const QRect& place);
  QPlainTextEdit* memo() const { return memo_; }

 protected:
  void handle(int code, long param) override {}
  void onDeactivate() override;

 private:
  QPlainTextEdit* memo_;
  bool written_ = false;
};
