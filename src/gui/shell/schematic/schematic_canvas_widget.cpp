/*
 * Paints an image owned elsewhere and hands mouse events to a single handler. The image is held by
 * reference: it must outlive the widget, and whoever draws into it has to call update() to make
 * the result visible. The dotted frame is painted on the widget only and never enters the image.
 */
#include "schematic_canvas_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPaintEvent>

SchematicCanvasWidget::SchematicCanvasWidget(QImage& backingStore, QWidget* parent)
    : QWidget(parent), image_(backingStore) {
  setFixedSize(image_.size());
  setMouseTracking(true);  // the component being placed follows the mouse
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName("Image");
}

void SchematicCanvasWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.drawImage(event->rect(), image_, event->rect());
  if (focusFrame_.isNull()) return;
  p.setPen(QPen(Qt::black, 0, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(focusFrame_);
}

void SchematicCanvasWidget::showFocusFrame(QRect frame) {
  // Both the old and the new place are repainted, one pixel wider because the outline of drawRect
  // runs past the rectangle's right and bottom edge.
  update(focusFrame_.adjusted(-1, -1, 1, 1));
  focusFrame_ = frame.normalized();
  update(focusFrame_.adjusted(-1, -1, 1, 1));
}

void SchematicCanvasWidget::Forward(Event kind, QMouseEvent* event) {
  if (!handler_) return;
  const QPoint at = event->position().toPoint();
  handler_(kind, event->button(), event->buttons(), event->modifiers().testFlag(Qt::ShiftModifier), at);
}

void SchematicCanvasWidget::mousePressEvent(QMouseEvent* event) {
  if (!focusFrame_.isNull()) showFocusFrame(QRect());
  Forward(Event::Press, event);
}
void SchematicCanvasWidget::mouseMoveEvent(QMouseEvent* event) { Forward(Event::Move, event); }
void SchematicCanvasWidget::mouseReleaseEvent(QMouseEvent* event) { Forward(Event::Release, event); }
