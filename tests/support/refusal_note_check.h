#pragma once
// Whether a refusal note shows its whole text: the text, laid out in the
// note's font at the width left inside its frame, margin and indent, fits
// that area, and the note lies within its screen's free area.
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QString>

inline QString RefusalNoteCut(const QLabel& note) {
  const QFontMetrics fm(note.font());
  // A framed label with no indent set indents its text by half an "x".
  const int indent = note.indent() >= 0 ? note.indent() : (note.frameWidth() > 0 ? fm.horizontalAdvance('x') / 2 : 0);
  const int m = note.margin();
  QRect inner = note.contentsRect().marginsRemoved(QMargins(m, m, m, m));
  inner.setLeft(inner.left() + indent);
  const QRect needed =
      fm.boundingRect(QRect(0, 0, inner.width(), 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, note.text());
  if (needed.width() > inner.width() || needed.height() > inner.height())
    return QString("text needs %1x%2, has %3x%4")
        .arg(needed.width()).arg(needed.height()).arg(inner.width()).arg(inner.height());
  const QRect area = note.screen()->availableGeometry();
  if (!area.contains(note.frameGeometry()))
    return QString("note at %1,%2 %3x%4 leaves the screen")
        .arg(note.x()).arg(note.y()).arg(note.width()).arg(note.height());
  return {};
}
