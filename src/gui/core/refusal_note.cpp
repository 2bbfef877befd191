#include "refusal_note.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int kShownMs = 6000;

}  // namespace

QLabel* ShowRefusalNote(QWidget* field, const QString& text) {
  auto* note = new QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
  note->setObjectName("refusalNote");
  note->setAttribute(Qt::WA_DeleteOnClose);
  note->setAttribute(Qt::WA_ShowWithoutActivating);
  note->setForegroundRole(QPalette::ToolTipText);
  note->setBackgroundRole(QPalette::ToolTipBase);
  note->setAutoFillBackground(true);
  note->setFrameStyle(QFrame::Box | QFrame::Plain);
  note->setMargin(2);
  note->adjustSize();
  note->move(field->mapToGlobal(QPoint(0, field->height())));
  note->show();
  QTimer::singleShot(kShownMs, note, &QWidget::close);
  return note;
}
