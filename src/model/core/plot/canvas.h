#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pen.h"

// Where components, node marks and plots draw. All coordinates are logical
// units; colours are the file format's 0x00BBGGRR integers and pen styles
// its stored numbers. The Qt layer implements it over QPainter; tests record
// the calls.
struct CanvasPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CanvasPoint&) const = default;
};

// A box as the drawing code states it: right and bottom are exclusive.
struct CanvasRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const CanvasRect&) const = default;
};

enum class FontFamily { Sans, Serif };

// Plot fonts are sized in points (a point is 96/72 logical units); the
// component label font is sized by the height of its text cell instead.
struct CanvasFont {
  FontFamily family = FontFamily::Sans;
  int size = 12;
  bool cellHeight = false;  // size is the cell height in logical units
  bool bold = false;
  int color = COLOR_BLACK;  // text colour
  bool operator==(const CanvasFont&) const = default;

  static CanvasFont Points(FontFamily family, int points, bool bold = false) {
    return {family, points, false, bold, COLOR_BLACK};
  }
  static CanvasFont Cell(FontFamily family, int height, bool bold = false) {
    return {family, height, true, bold, COLOR_BLACK};
  }
  // Height of a text line in logical units: round(points * 96 / 72), or the
  // cell height itself.
  int PixelSize() const { return cellHeight ? size : (size * 96 + 36) / 72; }
};

// How boxed text is laid out. Lines always break at line ends ("\n", "\r\n");
// with wordBreak they also break at blanks to fit the box width.
struct TextBoxFlags {
  bool alignRight = false;
  bool wordBreak = false;
  bool operator==(const TextBoxFlags&) const = default;
};

class Canvas {
 public:
  enum HAlign { AlignLeft, AlignCenter, AlignRight };
  enum VAlign { AlignTop, AlignBaseline, AlignBottom };

  virtual ~Canvas() = default;

  // State. save and restore keep pen, brush, font, alignment and background
  // mode (not the clip rectangle).
  virtual void setPen(const TPen& pen) = 0;
  virtual TPen pen() const = 0;
  virtual void setBrush(int color, bool solid) = 0;  // solid false: shapes are hollow
  virtual void setFont(const CanvasFont& font) = 0;
  virtual CanvasFont font() const = 0;
  virtual void setTextAlign(HAlign h, VAlign v) = 0;
  virtual HAlign textAlignH() const = 0;
  virtual VAlign textAlignV() const = 0;
  // Opaque: text cells and the gaps of styled pens are filled white.
  virtual void setBackgroundOpaque(bool opaque) = 0;
  virtual bool backgroundOpaque() const = 0;
  virtual void save() = 0;
  virtual void restore() = 0;

  // Lines. lineTo draws from the current position and moves it; a polyline
  // joins its points and leaves the current position alone.
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  virtual void polyline(const CanvasPoint* points, std::size_t count) = 0;
  void polyline(const std::vector<CanvasPoint>& points) { polyline(points.data(), points.size()); }

  // Shapes, outlined with the pen and filled with the brush.
  virtual void rectangle(const CanvasRect& box) = 0;
  virtual void roundRect(const CanvasRect& box, int cornerW, int cornerH) = 0;
  virtual void ellipse(const CanvasRect& box) = 0;
  // A dotted frame in the pen's colour (the selection and marker strips).
  virtual void focusRect(const CanvasRect& box) = 0;

  // Text at a reference point placed by the text alignment.
  virtual void textOut(int x, int y, std::string_view text) = 0;
  // The same with a tab stop every tabStop units from x.
  virtual void tabbedTextOut(int x, int y, std::string_view text, int tabStop) = 0;
  // Width and height of one line of text.
  virtual CanvasPoint textExtent(std::string_view text) = 0;
  virtual CanvasPoint tabbedTextExtent(std::string_view text, int tabStop) = 0;
  // Text laid out into a box from its top; alignment within the box comes
  // from the flags, not from the text alignment.
  virtual void drawTextBox(const CanvasRect& box, std::string_view text, TextBoxFlags flags) = 0;
  // The box the same text occupies: left and top kept, right and bottom
  // fitted to the widest line and the number of lines.
  virtual CanvasRect measureTextBox(const CanvasRect& box, std::string_view text,
                                    TextBoxFlags flags) = 0;

  // Clipping in device pixels of the target, not logical units.
  virtual void setClipRect(const CanvasRect& devicePixels) = 0;
  virtual void clearClip() = 0;
  // Size of the target in device pixels.
  virtual CanvasPoint deviceSize() const = 0;

  // A named schematic symbol picture centred on (x, y).
  virtual void drawSymbol(std::string_view name, int x, int y) = 0;

  // A scoped view: until endView, the logical area (0, 0, logicalW,
  // logicalH) is mapped onto `rect` (in the current logical units) and
  // drawing is clipped to it. State set inside the view ends with it.
  virtual void beginView(const CanvasRect& rect, int logicalW, int logicalH) = 0;
  virtual void endView() = 0;
};
