#include "whole_scroll_area.h"

#include <QEvent>
#include <QFontMetrics>

WholeScrollArea::WholeScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(content);
  window()->installEventFilter(this);
}

QSize WholeScrollArea::sizeHint() const {
  const QWidget* content = widget();
  if (!content) return QScrollArea::sizeHint();
  const int frame = 2 * frameWidth();
  return content->sizeHint().expandedTo(content->minimumSizeHint()) + QSize(frame, frame);
}

QSize WholeScrollArea::minimumSizeHint() const {
  // A few lines of the content and the scroll bars.
  const int line = fontMetrics().height();
  return {12 * line, 6 * line};
}

bool WholeScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  // Qt sized a window nobody sized (WA_Resized is off again after its own
  // size): it takes its whole size, capped to the screen where it is kept
  // on it (window_placement.h).
  QWidget* shown = window();
  if (watched == shown && event->type() == QEvent::Show && !shown->testAttribute(Qt::WA_Resized))
    shown->resize(shown->sizeHint().expandedTo(shown->minimumSizeHint()));
  return QScrollArea::eventFilter(watched, event);
}
