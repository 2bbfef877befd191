/*
 * Checks QPainterCanvas by converting values to their Qt forms and by drawing on small images and
 * reading the pixels back. Colours, pens and fonts are checked on the Qt objects that come out.
 * Pixel tests draw through a Sheet, or through a painter with its own window and viewport where
 * scaling matters. Before pixels are read, the canvas is destroyed and then its painter ended, in
 * that order.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "core/canvas_qpainter.h"

namespace {

// No test draws in magenta, so a pixel still this colour was never painted.
const QColor kMagenta(255, 0, 255);

// A magenta sheet with a canvas over it at 1:1.
struct Sheet {
  // Members are destroyed in reverse order, so the canvas goes before its painter and the painter
  // before its image, even when a test leaves without Finish().
  QImage image{200, 100, QImage::Format_RGB32};
  QPainter painter;
  std::unique_ptr<QPainterCanvas> canvas;

  Sheet() {
    image.fill(kMagenta);
    painter.begin(&image);
    canvas = std::make_unique<QPainterCanvas>(painter);
  }
  QColor At(int x, int y) { return image.pixelColor(x, y); }
  void Finish() {
    canvas.reset();
    painter.end();
  }
  int Count(const QColor& c, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == c;
    }
    return n;
  }
};

TEST(canvas_qpainter, ColoursAndPens) {
  EXPECT_EQ(QPainterCanvas::ToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(QPainterCanvas::ToQColor(0x808080), QColor(128, 128, 128));
  // Colours are packed with red in the low byte: 0xFF8000 has red 0x00, green 0x80 and blue 0xFF.
  EXPECT_EQ(QPainterCanvas::ToQColor(0xFF8000), QColor(0, 128, 255));
  const std::pair<int, Qt::PenStyle> styles[] = {{PS_SOLID, Qt::SolidLine}, {PS_DASH, Qt::DashLine},
                                                 {PS_DOT, Qt::DotLine},     {PS_DASHDOT, Qt::DashDotLine},
                                                 {PS_DASHDOTDOT, Qt::DashDotDotLine}};
  for (auto [style, qt] : styles) {
    EXPECT_EQ(QPainterCanvas::ToQPen({0, style, 1}).style(), qt) << style;
    // A pattern holds at width 1, while the same style at width 2 comes out solid.
    EXPECT_EQ(QPainterCanvas::ToQPen({0, style, 2}).style(), Qt::SolidLine) << style;
  }
  EXPECT_EQ(QPainterCanvas::ToQPen({0, PS_CLEAR, 1}).style(), Qt::NoPen);
  EXPECT_EQ(QPainterCanvas::ToQPen({0, PS_SOLID, 3}).width(), 3);
}

TEST(canvas_qpainter, Fonts) {
  // Points become pixels at 96 to the inch, rounded to the nearest: 14 * 96 / 72 = 18.67 gives 19,
  // and 16 gives 21.33, so 21.
  const std::pair<int, int> sizes[] = {{12, 16}, {14, 19}, {16, 21}, {20, 27}, {24, 32}};
  for (auto [points, pixels] : sizes) {
    const QFont font = QPainterCanvas::ToQFont(CanvasFont::Points(FontFamily::Sans, points));
    EXPECT_EQ(font.pixelSize(), pixels) << points;
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
  }
  EXPECT_EQ(QFontInfo(QPainterCanvas::ToQFont(CanvasFont::Points(FontFamily::Serif, 20))).family(),
            "Liberation Serif");
  // The label font is sized by its cell: the closest height to 14.
  const QFont label = QPainterCanvas::ToQFont(CanvasFont::Cell(FontFamily::Sans, 14));
  const int h = QFontMetrics(label).height();
  // One pixel size down or up must come no nearer to 14; a tie passes.
  for (int px : {label.pixelSize() - 1, label.pixelSize() + 1}) {
    QFont other = label;
    other.setPixelSize(px);
    EXPECT_LE(std::abs(h - 14), std::abs(QFontMetrics(other).height() - 14)) << px;
  }
}

TEST(canvas_qpainter, GeometryIsAliasedAndExclusive) {
  Sheet s;
  s.canvas->setPen({COLOR_BLACK, PS_SOLID, 1});
  s.canvas->setBrush(COLOR_RED, true);
  // Right and bottom are exclusive: the outline's far corner is pixel 19, 19, and 20, 20 stays
  // untouched.
  s.canvas->rectangle({10, 10, 20, 20});
  s.canvas->moveTo(30, 5);
  s.canvas->lineTo(40, 5);
  s.Finish();
  EXPECT_EQ(s.At(10, 10), Qt::black);
  EXPECT_EQ(s.At(19, 19), Qt::black);
  EXPECT_EQ(s.At(20, 20), kMagenta);
  EXPECT_EQ(s.At(15, 15), Qt::red);
  // Lines stop short of their end point, as GDI draws them.
  EXPECT_EQ(s.At(30, 5), Qt::black);
  EXPECT_EQ(s.At(39, 5), Qt::black);
  EXPECT_EQ(s.At(40, 5), kMagenta);
  // No blended pixels anywhere.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const QColor c = s.At(x, y);
      ASSERT_TRUE(c == Qt::black || c == Qt::red || c == kMagenta) << x << "," << y;
    }
  }
}

TEST(canvas_qpainter, OpaqueBackgroundFillsTextAndGaps) {
  for (bool opaque : {true, false}) {
    Sheet s;
    s.canvas->setBackgroundOpaque(opaque);
    s.canvas->setPen({COLOR_BLACK, PS_DOT, 1});
    s.canvas->moveTo(0, 50);
    s.canvas->lineTo(200, 50);
    s.canvas->setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
    s.canvas->textOut(10, 10, "Text");
    s.Finish();
    const int white = s.Count(Qt::white, {0, 0, 200, 100});
    if (opaque) {
      // Row 50 is the dotted line's, so white found there comes from the filled gaps between dots.
      EXPECT_GT(s.Count(Qt::white, {0, 50, 200, 1}), 50);
      EXPECT_GT(white, 100);
    } else {
      EXPECT_EQ(white, 0);
    }
  }
}

TEST(canvas_qpainter, TextAlignmentAndColour) {
  Sheet s;
  CanvasFont font = CanvasFont::Points(FontFamily::Sans, 12);
  font.color = COLOR_RED;
  s.canvas->setFont(font);
  s.canvas->setBackgroundOpaque(false);
  s.canvas->setTextAlign(Canvas::AlignRight, Canvas::AlignBottom);
  s.canvas->textOut(100, 50, "Right");
  // Measured before Finish(), which destroys the canvas.
  const CanvasPoint extent = s.canvas->textExtent("Right");
  s.Finish();
  EXPECT_GT(extent.y, 15);
  int inked = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (s.At(x, y) == kMagenta) continue;
      ++inked;
      // The text's box has its bottom right corner at 100, 50: ink may touch column 100 but must
      // stay above row 50.
      EXPECT_LE(x, 100);
      EXPECT_GE(x, 100 - extent.x);
      EXPECT_LT(y, 50);
      EXPECT_GE(y, 50 - extent.y);
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_GT(s.Count(Qt::red, {0, 0, 200, 100}), 5);
}

// A Windows-1252 byte (a maker's name from an old driver file) draws as
// its character, exactly like the same text in UTF-8.
TEST(canvas_qpainter, LegacyBytesDrawAsTheirCharacters) {
  Sheet legacy, utf8;
  // The l after each escape is no hex digit, so the escape ends there. A lone 0xE9 before an l is
  // not valid UTF-8.
  legacy.canvas->textOut(10, 10, "Audio \xe9lite");
  utf8.canvas->textOut(10, 10, "Audio \xc3\xa9lite");
  EXPECT_EQ(legacy.canvas->textExtent("\xe9").x, utf8.canvas->textExtent("\xc3\xa9").x);
  legacy.Finish();
  utf8.Finish();
  EXPECT_EQ(legacy.image, utf8.image);
}

TEST(canvas_qpainter, BoxedTextMeasuresAndWraps) {
  Sheet s;
  s.canvas->setFont(CanvasFont::Cell(FontFamily::Sans, 14));
  const CanvasRect box{10, 10, 46, 10};
  // The box is 36 wide and has no height; measuring keeps its top left corner and grows it to
  // three lines for the three words.
  const CanvasRect fitted = s.canvas->measureTextBox(box, "Cannot connect outputs", {false, true});
  const int line = QFontMetrics(QPainterCanvas::ToQFont(CanvasFont::Cell(FontFamily::Sans, 14))).height();
  EXPECT_EQ(fitted.top, 10);
  EXPECT_EQ(fitted.left, 10);
  EXPECT_EQ(fitted.height(), 3 * line);
  s.canvas->drawTextBox(fitted, "Cannot connect outputs", {false, true});
  s.Finish();
  EXPECT_EQ(s.Count(kMagenta, {0, 0, 200, 9}), 200 * 9);
}

TEST(canvas_qpainter, ClipIsInDevicePixels) {
  QImage image(480, 345, QImage::Format_RGB32);
  image.fill(kMagenta);
  QPainter painter(&image);
  // The window is about twice the image, so a clip of 100 by 50 taken in window units would end
  // near 50, 25; the pixels checked below show it ending at 100, 50.
  painter.setWindow(0, 0, 961, 691);
  painter.setViewport(0, 0, 480, 345);
  {
    // The inner scope destroys the canvas before painter.end().
    QPainterCanvas canvas(painter);
    canvas.setClipRect({0, 0, 100, 50});
    canvas.setPen({COLOR_BLACK, PS_CLEAR, 1});
    canvas.setBrush(COLOR_BLACK, true);
    canvas.rectangle({0, 0, 961, 691});
    canvas.clearClip();
    EXPECT_EQ(canvas.deviceSize(), (CanvasPoint{480, 345}));
  }
  painter.end();
  EXPECT_EQ(image.pixelColor(99, 49), Qt::black);
  EXPECT_EQ(image.pixelColor(100, 49), kMagenta);
  EXPECT_EQ(image.pixelColor(99, 50), kMagenta);
}

// A plot inside a view gives its clip in its own pixels, counted from the
// view's corner; clearing it keeps the view's clip.
TEST(canvas_qpainter, ClipInsideAViewStaysInTheView) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(kMagenta);
  QPainter painter(&image);
  painter.setWindow(0, 0, 800, 600);
  painter.setViewport(0, 0, 400, 300);
  {
    QPainterCanvas canvas(painter);
    canvas.beginView({200, 100, 600, 500}, 1000, 1000);  // device 100..300, 50..250
    canvas.setPen({COLOR_BLACK, PS_CLEAR, 1});
    // The clip does not count in the drawing's 1000 units: the view is 400 window units wide, so
    // 100 is a quarter of it, or 50 image pixels, and columns 100 to 149 remain.
    canvas.setClipRect({0, 0, 100, 400});  // the view's left quarter, in its own units
    canvas.setBrush(COLOR_BLACK, true);
    canvas.rectangle({0, 0, 1000, 1000});
    canvas.clearClip();
    canvas.setBrush(COLOR_WHITE, true);
    // Starts at image column 200 and would run to 400; the view's own clip, still there after
    // clearClip(), cuts it at 300.
    canvas.rectangle({500, 0, 1500, 1000});  // beyond the view's right edge
    canvas.endView();
    canvas.rectangle({0, 0, 10, 10});
  }
  painter.end();
  EXPECT_EQ(image.pixelColor(100, 50), Qt::black);
  EXPECT_EQ(image.pixelColor(149, 249), Qt::black);
  EXPECT_EQ(image.pixelColor(150, 100), kMagenta);
  EXPECT_EQ(image.pixelColor(299, 249), Qt::white);
  EXPECT_EQ(image.pixelColor(99, 100), kMagenta);
  EXPECT_EQ(image.pixelColor(300, 100), kMagenta);
  EXPECT_EQ(image.pixelColor(150, 49), kMagenta);
  EXPECT_EQ(image.pixelColor(150, 250), kMagenta);
  EXPECT_EQ(image.pixelColor(2, 2), Qt::white);  // after the view, no clip
}

TEST(canvas_qpainter, StateSaveAndSymbols) {
  Sheet s;
  std::string seen;
  // The callback is handed the real QPainter and may change it; drawSymbol() has to undo the green
  // pen set here.
  s.canvas->setSymbolPainter([&](QPainter& p, std::string_view name, int x, int y) {
    seen = std::string(name) + " " + std::to_string(x) + "," + std::to_string(y);
    p.setPen(Qt::green);  // the canvas state comes back afterwards
  });
  s.canvas->setPen({COLOR_RED, PS_SOLID, 2});
  s.canvas->save();
  s.canvas->setPen({COLOR_BLACK, PS_DASH, 1});
  s.canvas->restore();
  s.canvas->drawSymbol("resistorh", 60, 30);
  EXPECT_EQ(seen, "resistorh 60,30");
  // The canvas's own record of the pen and the QPainter's actual pen are checked apart, as either
  // could go stale.
  EXPECT_EQ(s.canvas->pen(), (TPen{COLOR_RED, PS_SOLID, 2}));
  EXPECT_EQ(s.painter.pen().color(), Qt::red);
  s.Finish();
}

}  // namespace
