#pragma once
#include <QColor>
#include <QFont>
#include <QPen>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/plot/canvas.h"

class QPainter;

// The drawing interface of the model over a QPainter whose window is the
// logical area. Geometry is drawn aliased, so integer coordinates land on
// whole pixels; text is antialiased. Fonts are the metric-compatible
// Liberation faces of Arial and Times New Roman.
class QPainterCanvas : public Canvas {
 public:
  // Paints a named symbol centred on (x, y); the default paints nothing.
  using SymbolPainter = std::function<void(QPainter&, std::string_view name, int x, int y)>;

  explicit QPainterCanvas(QPainter& painter);

  static QColor ToQColor(int bgr);
  // Styled pens are drawn styled only at width 1, as the pen dialog shows
  // them. Widths are logical units at deviceScale pixels per unit; a line
  // that would come out thinner than 1.5 pixels is drawn 1 pixel wide.
  static QPen ToQPen(const TPen& pen, double deviceScale = 1.0);
  static QFont ToQFont(const CanvasFont& font);
  // The pixel size whose text cell is closest to the wanted height.
  static int PixelSizeForCellHeight(FontFamily family, int height, bool bold);

  void setSymbolPainter(SymbolPainter painter) { symbols_ = std::move(painter); }
  QPainter& painter() { return p_; }

  void setPen(const TPen& pen) override;
  TPen pen() const override { return s_.pen; }
  void setBrush(int color, bool solid) override;
  void setFont(const CanvasFont& font) override;
  CanvasFont font() const override { return s_.font; }
  void setTextAlign(HAlign h, VAlign v) override;
  HAlign textAlignH() const override { return s_.h; }
  VAlign textAlignV() const override { return s_.v; }
  void setBackgroundOpaque(bool opaque) override;
  bool backgroundOpaque() const override { return s_.opaque; }
  void save() override;
  void restore() override;

  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void polyline(const CanvasPoint* points, std::size_t count) override;
  using Canvas::polyline;
  void rectangle(const CanvasRect& box) override;
  void roundRect(const CanvasRect& box, int cornerW, int cornerH) override;
  void ellipse(const CanvasRect& box) override;
  void focusRect(const CanvasRect& box) override;

  void textOut(int x, int y, std::string_view text) override;
  void tabbedTextOut(int x, int y, std::string_view text, int tabStop) override;
  CanvasPoint textExtent(std::string_view text) override;
  CanvasPoint tabbedTextExtent(std::string_view text, int tabStop) override;
  void drawTextBox(const CanvasRect& box, std::string_view text, TextBoxFlags flags) override;
  CanvasRect measureTextBox(const CanvasRect& box, std::string_view text, TextBoxFlags flags) override;

  void setClipRect(const CanvasRect& devicePixels) override;
  void clearClip() override;
  CanvasPoint deviceSize() const override;
  void drawSymbol(std::string_view name, int x, int y) override;
  void beginView(const CanvasRect& rect, int logicalW, int logicalH) override;
  void endView() override;

 private:
  struct State {
    TPen pen{COLOR_BLACK, PS_SOLID, 1};
    int brushColor = COLOR_WHITE;
    bool brushSolid = true;
    CanvasFont font;
    HAlign h = AlignLeft;
    VAlign v = AlignTop;
    bool opaque = true;
  };

  void Apply();
  // Sets the painter's font and the key its text layouts are cached by.
  void UseFont(const CanvasFont& font);
  double DeviceScale() const;
  int Width(std::string_view text) const;
  // Left x and baseline y of a text of the given width at a reference point.
  QPoint Place(int x, int y, int width) const;
  void DrawRun(int x, int baseline, std::string_view text);
  bool HasPen() const { return s_.pen.style != PS_CLEAR; }
  // GDI boxes exclude right and bottom; an outlined Qt rectangle includes
  // both, so outlines are drawn one pixel smaller.
  static QRect Outline(const CanvasRect& box);

  QPainter& p_;
  State s_;
  std::vector<State> stack_;
  // The open views as the device sees them: a plot inside one gives its
  // clip in the view's own pixels.
  struct ViewFrame {
    QRectF device;   // the view's rectangle in device pixels
    double scaleX;   // device pixels per view pixel
    double scaleY;
  };
  std::vector<ViewFrame> views_;
  void SetDeviceClip(const QRect& device, Qt::ClipOperation operation);
  QPoint current_;
  SymbolPainter symbols_;
  std::uint64_t fontKey_ = 0;
};
