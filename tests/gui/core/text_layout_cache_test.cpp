// Cached text layouts draw exactly what QPainter::drawText draws, and the
// cached widths are the font metrics' own.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "core/canvas_qpainter.h"
#include "core/text_layout_cache.h"

namespace {

const std::vector<std::string>& Texts() {
  // The micro sign is spelled as UTF-8 bytes, and the literal is split before "F" because F is a
  // hex digit and would be read as part of the escape.
  static const std::vector<std::string> texts = {
      "R1", "C12", "8.2 Ohm", "10 \xC2\xB5" "F", "Wavy jig, fox.", "Clone - Variant A", "0.001", "(missing)", "",
  };
  return texts;
}

// Mixes sizes given as cell height and as points, with plain and bold faces, so that both ways of
// building a font are compared.
const std::vector<CanvasFont>& Fonts() {
  static const std::vector<CanvasFont> fonts = {
      CanvasFont::Cell(FontFamily::Sans, 13), CanvasFont::Cell(FontFamily::Sans, 13, true),
      CanvasFont::Points(FontFamily::Serif, 9), CanvasFont::Points(FontFamily::Sans, 14, true)};
  return fonts;
}

QImage White() {
  QImage image(400, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TEST(text_layout_cache, RunsDrawWhatDrawTextDraws) {
  for (const CanvasFont& font : Fonts()) {
    for (const std::string& text : Texts()) {
      // Twice through the canvas, so the second draw comes from the cache.
      for (int pass = 0; pass < 2; ++pass) {
        QImage cached = White();
        {
          QPainter painter(&cached);
          QPainterCanvas canvas(painter);
          // With an opaque background the canvas could fill behind the text, which drawText by
          // itself doesn't do.
          canvas.setBackgroundOpaque(false);
          canvas.setFont(font);
          // Left and baseline alignment give (7, 40) the meaning it has for drawText, whose point
          // is the baseline's left end.
          canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBaseline);
          canvas.textOut(7, 40, text);
        }
        QImage direct = White();
        {
          QPainter painter(&direct);
          painter.setRenderHint(QPainter::TextAntialiasing, true);
          painter.setFont(QPainterCanvas::ToQFont(font));
          painter.setPen(Qt::black);
          painter.drawText(QPoint(7, 40), QString::fromUtf8(text.c_str()));
        }
        EXPECT_TRUE(cached == direct) << "\"" << text << "\" size " << font.size << " pass " << pass;
        // Guards against two blank images passing as equal: the picture may stay white for the
        // empty text and for no other.
        EXPECT_EQ(cached == White(), text.empty()) << text;
      }
    }
  }
}

TEST(text_layout_cache, WidthsAreTheFontMetricsOwn) {
  QImage image = White();
  QPainter painter(&image);
  for (const CanvasFont& font : Fonts()) {
    QPainterCanvas canvas(painter);
    canvas.setFont(font);
    // The metrics are built for the image, since a font given in points depends on the device's
    // resolution.
    const QFontMetrics fm(QPainterCanvas::ToQFont(font), &image);
    for (const std::string& text : Texts()) {
      // Asked twice, so that a repeated request must give the same width as the first.
      for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(canvas.textExtent(text).x, fm.horizontalAdvance(QString::fromUtf8(text.c_str()))) << text;
    }
  }
}

TEST(text_layout_cache, KeysTellFontsAndDevicesApart) {
  QImage screen(10, 10, QImage::Format_RGB32);
  QImage print(10, 10, QImage::Format_RGB32);
  // 23622 dots per metre * 0.0254 = 600 dots per inch, well away from the default resolution of
  // the other image.
  print.setDotsPerMeterX(23622);  // 600 dpi
  print.setDotsPerMeterY(23622);
  const auto key = TextLayoutCache::FontKey;
  // Equal arguments must give equal keys; each line after this changes one argument, so a key that
  // ignores family, size, weight or device fails on its own line.
  EXPECT_EQ(key(0, 13, false, &screen), key(0, 13, false, &screen));
  EXPECT_NE(key(0, 13, false, &screen), key(1, 13, false, &screen));
  EXPECT_NE(key(0, 13, false, &screen), key(0, 14, false, &screen));
  EXPECT_NE(key(0, 13, false, &screen), key(0, 13, true, &screen));
  EXPECT_NE(key(0, 13, false, &screen), key(0, 13, false, &print));
}

}  // namespace
