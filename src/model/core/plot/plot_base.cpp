/*
 * Maps a fixed logical area onto a device and lets the user drag two boxes over it. A set-up call
 * opens the device's canvas, and BeginDraw records its pixel size, which MouseMove later needs to
 * turn pixels into fractions. Each drawing reports the extent its boxes covered, while the stored
 * boxes carry the placement. Dragging changes that placement and asks the host for a redraw.
 */
#include "plot_base.h"

#include <cmath>

TPlot1::TPlot1(int logicalW, int logicalH)
    : logicalWidth(logicalW),
      logicalHeight(logicalH),
      origin{0.1 * logicalW, 0.1 * logicalH},
      size{0.8 * logicalW, 0.8 * logicalH},
      legendBox(&ownLegendBox_),
      textBox(&ownTextBox_),
      text(&ownText_) {}

namespace {

// Shifts the last drawn extent to the box's present corner, keeping its size. Drawn (0.1,
// 0.1)-(0.4, 0.3) with the box now at (0.5, 0.2) gives (0.5, 0.2)-(0.8, 0.4).
TRectD Following(const TRectD& box, const std::optional<TRectD>& drawn) {
  if (!drawn) return box;
  if (drawn->x1 == box.x1 && drawn->y1 == box.y1) return *drawn;
  return {box.x1, box.y1, box.x1 + (drawn->x2 - drawn->x1), box.y1 + (drawn->y2 - drawn->y1)};
}

}  // namespace

TRectD TPlot1::legendDrawn() const { return Following(*legendBox, legendDrawn_); }

TRectD TPlot1::textDrawn() const { return Following(*textBox, textDrawn_); }

void TPlot1::UseOwnBoxes() {
  legendBox = &ownLegendBox_;
  textBox = &ownTextBox_;
  text = &ownText_;
}

CanvasFont TPlot1::ImageFont() { return CanvasFont::Points(FontFamily::Sans, 12); }

CanvasFont TPlot1::BitmapFont() { return CanvasFont::Points(FontFamily::Sans, 16); }

// The narrower the image, the larger the font: 14 points from 800 pixels, 16 from 500, 20 from 400
// and 24 below that, the last two in serif.
CanvasFont TPlot1::SizedImageFont(int imageWidth) {
  if (imageWidth >= 800) return CanvasFont::Points(FontFamily::Sans, 14);
  if (imageWidth >= 500) return CanvasFont::Points(FontFamily::Sans, 16);
  if (imageWidth < 400) return CanvasFont::Points(FontFamily::Serif, 24);
  return CanvasFont::Points(FontFamily::Serif, 20);
}

void TPlot1::BeginDraw(Canvas& target, int pixelW, int pixelH, int vx, int vy) {
  canvas = &target;
  pixelWidth = pixelW;
  pixelHeight = pixelH;
  viewportX = vx;
  viewportY = vy;
  pixelsPerUnitX = pixelW / logicalWidth;
  pixelsPerUnitY = pixelH / logicalHeight;
  target.setBrush(COLOR_WHITE, true);
  target.setPen({COLOR_WHITE, PS_SOLID, 1});
  target.rectangle({0, 0, TruncCoord(logicalWidth), TruncCoord(logicalHeight)});
  target.setPen({COLOR_BLACK, PS_SOLID, 1});
}

void TPlot1::Setup(PlotDevice& device, const CanvasFont& font, int w, int h, int x, int y) {
  // Only w is tested: -1 there replaces all four values, whatever h, x and y hold.
  if (w == -1) {
    w = device.width();
    h = device.height();
    x = 0;
    y = 0;
  }
  Canvas& target =
      device.BeginCanvas(TruncCoord(logicalWidth), TruncCoord(logicalHeight), x, y, w, h, font);
  BeginDraw(target, w, h, x, y);
}

void TPlot1::SetupImageCanvas(PlotDevice& image) { Setup(image, ImageFont(), -1, -1, -1, -1); }

void TPlot1::SetupImageCanvasSized(PlotDevice& image, int w, int h, int x, int y) {
  // The font follows the image, not the window drawn into.
  Setup(image, SizedImageFont(image.width()), w, h, x, y);
}

void TPlot1::SetupBitmapCanvas(PlotDevice& bitmap) { Setup(bitmap, BitmapFont(), -1, -1, -1, -1); }

void TPlot1::DrawToImage(PlotDevice& image, int w, int h, int x, int y) {
  SetupImageCanvasSized(image, w, h, x, y);
  Draw();
}

void TPlot1::DrawToBitmap(PlotDevice& bitmap) {
  SetupBitmapCanvas(bitmap);
  Draw();
}

void TPlot1::ComputePlotRect() {
  plotRect = {TruncCoord(origin.x), TruncCoord(origin.y), TruncCoord(origin.x + size.x),
              TruncCoord(origin.y + size.y)};
}

PlotMouseResult TPlot1::MouseMove(int buttons, int x, int y) {
  // Before the first set-up the pixel size is 0 and the divisions below would fail.
  if (pixelWidth <= 0 || pixelHeight <= 0) return {};
  const double rx = static_cast<double>(x) / pixelWidth;
  const double ry = static_cast<double>(y) / pixelHeight;
  // The cursor position follows only while the left button is up, so it stays put during a drag.
  if (!(buttons & kPlotLeftButton)) {
    cursorX = rx;
    cursorY = ry;
    return {};
  }
  // Outside the area the box keeps its last place; the drag flag stays set, so the drag resumes
  // when the pointer returns.
  if (x < 0 || x > pixelWidth || y < 0 || y > pixelHeight) return {};
  if (legendDragging) {
    // The offset keeps the grabbed spot under the pointer: pointer 0.50 with offset -0.03 puts the
    // corner at 0.47.
    legendBox->x1 = rx + legendDragOffset.x;
    legendBox->y1 = ry + legendDragOffset.y;
    return PlotMouseResult(PlotAction::Redraw);
  }
  if (textDragging) {
    textBox->x1 = rx + textDragOffset.x;
    textBox->y1 = ry + textDragOffset.y;
    // A provisional extent of 0.05 by 0.05, which holds until DrawTextBox measures the text again.
    SetTextDrawn({textBox->x1, textBox->y1, textBox->x1 + 0.05, textBox->y1 + 0.05});
    return PlotMouseResult(PlotAction::Redraw);
  }
  return {};
}

PlotMouseResult TPlot1::MouseUp() {
  legendDragging = false;
  textDragging = false;
  return {};
}
