/*
 * Creates the notifying check boxes and number fields of the loudspeaker dialogs, and fills their
 * reference lists and heat increment field.
 */
#include "loudspeaker_dialog_support.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/teditnum.h"
#include "core/ticheckbox.h"

TICheckBox* NotifyingBox(const QString& text, QWidget* dialog, int code) {
  auto* b = new TICheckBox(text, dialog);
  b->setNotifyParent(dialog, WM_UPDATE_NOTIFY, code, 0);
  return b;
}

TEditNum* NotifyingField(QWidget* dialog, int code, const char* format, double min, double max,
                         double step, double bigStep, double scale) {
  auto* e = new TEditNum(dialog);
  if (code) e->setNotifyParent(dialog, WM_UPDATE_NOTIFY, code, 0);
  e->setFixedWidth(64);
  e->init(format, min, max, step, bigStep, EMode::Additive);
  e->setScale(scale);
  return e;
}

void ShowReferenceList(QComboBox& combo, const ReferenceList& list) {
  // clear(), addItem and setCurrentIndex emit index-change signals, which would look like a user's
  // choice to a connected slot.
  const QSignalBlocker blocker(&combo);
  combo.clear();
  for (const ReferenceEntry& e : list.entries) combo.addItem(QString::fromStdString(DisplayText(e.label)));
  // A selection of -1 leaves the box with no current entry.
  combo.setCurrentIndex(list.selected);
}

void ShowHeatIncrement(TEditNum& increment, double kPerW) {
  const bool derived = kPerW >= 0.001;
  // The field is locked while it shows dashes, so nobody can type over a derived value; a kPerW of
  // 0.0005 leaves it editable.
  increment.setEnabled(!derived);
  if (derived) {
    increment.setText("---");
  } else {
    increment.setValue();
  }
}
