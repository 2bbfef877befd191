#pragma once
// What the emulator window's two files share: its caption, and how a combo
// shows a stored value without notifying.
#include <QComboBox>
#include <QSignalBlocker>
#include <QString>
#include <algorithm>

namespace emulator_dialog {

inline constexpr const char* kCaption = "Emulator";

// Selects the item showing value; a value no item shows leaves an editable
// combo showing it and a fixed one showing nothing. Never notifies.
inline void ShowNumber(QComboBox* c, int value) {
  const QSignalBlocker block(c);
  const int at = c->findText(QString::number(value));
  c->setCurrentIndex(at);
  if (at < 0 && c->isEditable()) c->setEditText(QString::number(value));
}

inline void ShowIndex(QComboBox* c, int index) {
  const QSignalBlocker block(c);
  c->setCurrentIndex(std::clamp(index, -1, c->count() - 1));
}

}  // namespace emulator_dialog
