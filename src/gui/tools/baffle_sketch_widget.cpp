/*
 * Paints one item's baffle panel and driver circles. showItem decides whether there is anything to
 * draw, and paintEvent works the geometry out afresh from the widget's current size, so a resize
 * needs no cached state.
 */
#include "baffle_sketch_widget.h"

#include <QPainter>

#include "tools/merge/baffle_sketch.h"
#include "tools/merge/lumo_add.h"

BaffleSketchWidget::BaffleSketchWidget(const TAdd& cabinet, QWidget* parent)
    : QWidget(parent), cabinet_(cabinet) {
  setObjectName("mergeBaffleImage");
}

// Only the pointer is kept, so the item must outlive its display; any baffleModel but 2 counts as
// null.
void BaffleSketchWidget::showItem(const TAddData* item) {
  item_ = item && item->baffleModel == 2 ? item : nullptr;
  setVisible(item_ != nullptr);
  update();
}

void BaffleSketchWidget::paintEvent(QPaintEvent*) {
  if (!item_) return;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  const BaffleSketch s = BaffleSketchGeometry(width(), height(), *item_, cabinet_);
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(QRectF(s.left, s.top, s.width, s.height));
  if (s.sideMount) p.drawLine(QPointF(s.frontEdgeX, s.top), QPointF(s.frontEdgeX, s.top + s.height));
  p.drawEllipse(QPointF(s.cx, s.cy), s.outerRadius, s.outerRadius);
  if (s.innerRadius > 0) p.drawEllipse(QPointF(s.cx, s.cy), s.innerRadius, s.innerRadius);
}
