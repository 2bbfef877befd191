/*
 * Draws small ellipses by copying cached images instead of stroking a path each time. Usable
 * decides whether a painter's state allows the copy, and Draw relies on that answer without
 * testing it again, so callers ask Usable first. Draw looks the stamp up by size, pen and brush,
 * renders it on a miss and copies it into place. The cache is shared through one instance.
 */
#include "ellipse_stamps.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace {

// Room around the outline for a pen wider than one pixel.
constexpr int kPad = 4;

bool WholePixels(double v) { return v == std::floor(v); }

}  // namespace

EllipseStamps& EllipseStamps::Instance() {
  static EllipseStamps stamps;
  // Images go with the application, not after it.
  static const bool cleared = [] {
    // The static object itself lives until program exit, so the images are dropped when the
    // application object is destroyed. The lambda runs only then, when both statics are long
    // initialised.
    qAddPostRoutine([] { Instance().stamps_.clear(); });
    return true;
  }();
  (void)cleared;
  return stamps;
}

bool EllipseStamps::Usable(const QPainter& p, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  // Printers and PDF files keep vector shapes; only raster images take stamps.
  const QPaintEngine* engine = p.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || !p.device() || p.device()->devicePixelRatio() != 1.0)
    return false;
  if (p.testRenderHint(QPainter::Antialiasing) || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
      p.opacity() != 1.0 || p.backgroundMode() != Qt::TransparentMode)
    return false;
  const Qt::PenStyle style = p.pen().style();
  // A wider pen could paint beyond the kPad margin and be cut off at the stamp's edge.
  if (p.pen().widthF() > kPad || (style != Qt::SolidLine && style != Qt::NoPen)) return false;
  const QBrush& brush = p.brush();
  if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) return false;
  if (p.pen().color().alpha() != 255 || (brush.style() == Qt::SolidPattern && brush.color().alpha() != 255))
    return false;
  const QTransform t = p.combinedTransform();
  // Transform types are ordered by complexity, so this admits only identity and translation. An
  // offset of 12.0 passes; 12.5 does not, as it could change which pixels are covered.
  return t.type() <= QTransform::TxTranslate && WholePixels(t.dx()) && WholePixels(t.dy());
}

void EllipseStamps::Draw(QPainter& p, int left, int top, int w, int h) {
  const QPen& pen = p.pen();
  const QBrush& brush = p.brush();
  const Key key{w,
                h,
                pen.color().rgba(),
                pen.widthF(),
                static_cast<int>(pen.style()),
                pen.isCosmetic(),
                static_cast<int>(pen.capStyle()),
                static_cast<int>(pen.joinStyle()),
                static_cast<int>(brush.style()),
                brush.color().rgba()};
  auto it = stamps_.find(key);
  if (it == stamps_.end()) {
    // A full cache is emptied as a whole; stamps still in use are simply rendered again.
    if (stamps_.size() >= kMaxStamps) stamps_.clear();
    // An aliased outline reaches one pixel past w and h, hence the extra 1: for w = 6 the stamp is
    // 6 + 1 + 8 = 15 pixels wide.
    QImage stamp(w + 1 + 2 * kPad, h + 1 + 2 * kPad, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter sp(&stamp);
    sp.setRenderHints(p.renderHints());
    sp.setPen(pen);
    sp.setBrush(brush);
    sp.drawEllipse(QRect(kPad, kPad, w, h));
    // Painting has to end before the image is moved into the map.
    sp.end();
    it = stamps_.emplace(key, std::move(stamp)).first;
  }
  // Shifting back by the margin puts the outline in place: for left = 10 the image starts at 6 and
  // its ellipse, 4 pixels in, at 10.
  p.drawImage(QPoint(left - kPad, top - kPad), it->second);
}
