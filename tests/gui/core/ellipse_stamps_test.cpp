// Stamped small ellipses are pixel for pixel what QPainter::drawEllipse
// draws, and anything a stamp cannot reproduce is still drawn by Qt.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <vector>

#include "core/canvas_qpainter.h"
#include "core/ellipse_stamps.h"

namespace {

// One pen and fill to try. On the direct path brushColor counts only when brushSolid is true;
// otherwise the brush is Qt::NoBrush and the inside stays as it was.
struct Look {
  TPen pen;
  int brushColor;
  bool brushSolid;
};

const std::vector<Look>& Looks() {
  static const std::vector<Look> looks = {
      {{COLOR_GRAY, PS_SOLID, 1}, COLOR_WHITE, false},  // the junction ring
      {{COLOR_GRAY, PS_SOLID, 1}, COLOR_GRAY, true},    // its centre
      {{0x0000FF, PS_SOLID, 3}, 0x00FF00, true},
      {{0x123456, PS_CLEAR, 1}, 0x654321, true},
      {{COLOR_BLACK, PS_DOT, 1}, COLOR_WHITE, false},  // styled: left to Qt
  };
  return looks;
}

// The box that starts at -3, -3 crosses the top left corner of the image, so a partly visible
// ellipse is compared too.
const std::vector<CanvasRect>& Boxes() {
  static const std::vector<CanvasRect> boxes = {
      {17, 17, 24, 24}, {19, 19, 22, 22}, {5, 8, 6, 9}, {30, 10, 55, 20}, {-3, -3, 4, 4}, {70, 40, 82, 61},
  };
  return boxes;
}

using Drawer = std::function<void(QPainter&, const Look&, const CanvasRect&)>;

// Paints one ellipse on a fresh image. setUp runs before draw, so both ways of drawing meet the
// same transform and clip.
QImage Draw(const std::function<void(QPainter&)>& setUp, const Drawer& draw, const Look& look,
            const CanvasRect& box) {
  QImage image(100, 80, QImage::Format_RGB32);
  // No look draws in magenta, so a pixel that only one of the two ways painted shows up in the
  // comparison.
  image.fill(QColor(255, 0, 255));
  QPainter painter(&image);
  setUp(painter);
  draw(painter, look, box);
  return image;
}

// The same ellipses through the canvas and straight through Qt.
void ExpectSame(const char* setting, const std::function<void(QPainter&)>& setUp, bool opaque) {
  // Each call builds a new canvas, so a stamp reused on the second pass must have outlived the
  // canvas that made it.
  const Drawer stamped = [&](QPainter& p, const Look& look, const CanvasRect& box) {
    QPainterCanvas canvas(p);
    canvas.setBackgroundOpaque(opaque);
    canvas.setPen(look.pen);
    canvas.setBrush(look.brushColor, look.brushSolid);
    canvas.ellipse(box);
  };
  const Drawer direct = [&](QPainter& p, const Look& look, const CanvasRect& box) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(Qt::white);
    // The root of the determinant is the mapping's mean scale: scaling by 1.5 both ways gives a
    // determinant of 2.25 and so 1.5, while a pure move gives 1.
    p.setPen(QPainterCanvas::ToQPen(look.pen, std::sqrt(std::fabs(p.combinedTransform().determinant()))));
    p.setBrush(look.brushSolid ? QBrush(QPainterCanvas::ToQColor(look.brushColor)) : QBrush(Qt::NoBrush));
    // With a one-pixel pen drawEllipse covers one pixel more than the rectangle's width and
    // height, so a box 7 wide needs a QRect 6 wide.
    p.drawEllipse(QRect(box.left, box.top, box.width() - 1, box.height() - 1));
  };
  for (std::size_t i = 0; i < Looks().size(); ++i)
    for (const CanvasRect& box : Boxes()) {
      // Twice, the second time from the stamp made by the first.
      for (int pass = 0; pass < 2; ++pass)
        EXPECT_TRUE(Draw(setUp, stamped, Looks()[i], box) == Draw(setUp, direct, Looks()[i], box))
            << setting << ", look " << i << ", box " << box.left << "," << box.top << "," << box.right << ","
            << box.bottom;
    }
}

TEST(ellipse_stamps, StampsDrawWhatDrawEllipseDraws) {
  ExpectSame("plain", [](QPainter&) {}, false);
  ExpectSame("moved", [](QPainter& p) { p.translate(7, -3); }, false);
  // The clip keeps columns 10 to 59 and rows 12 to 41, so the box starting at 30, 10 loses its top
  // two rows.
  ExpectSame("clipped", [](QPainter& p) { p.setClipRect(QRect(10, 12, 50, 30)); }, false);
  // Not stampable, still the same: an opaque background, a scaled mapping.
  ExpectSame("opaque", [](QPainter&) {}, true);
  ExpectSame("scaled", [](QPainter& p) { p.scale(1.5, 1.5); }, false);
}

// Starts from a painter that is accepted, then breaks one condition at a time and undoes it before
// the next, so that each refusal has a single cause.
TEST(ellipse_stamps, OnlyPlainRasterPaintingTakesStamps) {
  QImage image(40, 40, QImage::Format_RGB32);
  QPainter p(&image);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setPen(Qt::black);
  EXPECT_TRUE(EllipseStamps::Usable(p, 7, 7));
  EXPECT_FALSE(EllipseStamps::Usable(p, EllipseStamps::kMaxSide + 1, 7));
  p.setRenderHint(QPainter::Antialiasing, true);
  EXPECT_FALSE(EllipseStamps::Usable(p, 7, 7));
  p.setRenderHint(QPainter::Antialiasing, false);
  // Half a pixel sideways is a pure move as well, but not by whole pixels.
  p.translate(0.5, 0);
  EXPECT_FALSE(EllipseStamps::Usable(p, 7, 7));
  p.resetTransform();
  // The transform is back to identity here, so the half-transparent pen alone must cause the
  // refusal.
  p.setPen(QColor(0, 0, 0, 128));
  EXPECT_FALSE(EllipseStamps::Usable(p, 7, 7));
}

}  // namespace
