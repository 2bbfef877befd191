#pragma once
#include <optional>
#include <string>

#include "canvas.h"
#include "curve.h"
#include "plot_coords.h"
#include "plot_device.h"

// What the window hosting a plot has to do after a mouse event.
enum class PlotAction {
  None,
  Redraw,       // the plot changed (a box moved): draw it again
  EditPen,      // open the pen editor for `curve`, legend entry `entry`
  EditCallout,  // open the callout editor on the plot's text
};

struct PlotMouseResult {
  PlotMouseResult() = default;
  explicit PlotMouseResult(PlotAction a, TCurve* c = nullptr, int e = 0)
      : action(a), curve(c), entry(e) {}

  PlotAction action = PlotAction::None;
  TCurve* curve = nullptr;  // EditPen
  int entry = 0;            // EditPen: 1-based legend entry
  std::optional<std::string> readout;  // the status text, when the plot has one
};

// Mouse buttons held during a move (a bit set).
enum PlotButtons : int { kPlotLeftButton = 1, kPlotRightButton = 2 };
// The button of a press.
enum PlotButton : int { kPlotLeft = 0, kPlotRight = 1 };

// The base of every plot: a fixed logical area mapped onto a device, a
// legend box and a callout box in fractions of that area, and the mouse
// protocol that moves them. Not copyable: the boxes may point into itself.
class TPlot1 {
 public:
  static constexpr int kMaxCalloutChars = 999;

  TPlot1(int logicalW, int logicalH);
  virtual ~TPlot1() = default;
  TPlot1(const TPlot1&) = delete;
  TPlot1& operator=(const TPlot1&) = delete;

  // The eleven operations every plot kind may replace, in this order.
  virtual PlotMouseResult MouseMove(int buttons, int x, int y);  // x, y client pixels
  virtual PlotMouseResult MouseDown(int button, int x, int y) { return {}; }
  virtual PlotMouseResult MouseUp();
  virtual void DrawToBitmap(PlotDevice& bitmap);
  // w = -1: the whole image at its own size; else the window (x, y, w, h).
  virtual void DrawToImage(PlotDevice& image, int w, int h, int x, int y);
  virtual void DrawLegend() {}
  virtual void DrawTextBox() {}
  virtual void SetupImageCanvas(PlotDevice& image);
  virtual void SetupImageCanvasSized(PlotDevice& image, int w, int h, int x, int y);
  virtual void SetupBitmapCanvas(PlotDevice& bitmap);
  virtual void Draw() {}

  // The model's half of every set-up: records the target's pixel size and
  // the viewport origin, clears the logical area white and leaves the pen
  // black. The canvas already maps logical units onto the pixels.
  void BeginDraw(Canvas& target, int pixelW, int pixelH, int viewportX = 0, int viewportY = 0);

  // The plot font of each set-up.
  static CanvasFont ImageFont();                      // Arial 12
  static CanvasFont BitmapFont();                     // Arial 16
  static CanvasFont SizedImageFont(int imageWidth);   // by the image's own width

  Canvas* canvas = nullptr;
  int pixelWidth = 0;
  int pixelHeight = 0;
  int viewportX = 0;  // device pixel of the logical origin
  int viewportY = 0;
  double logicalWidth;
  double logicalHeight;
  TPointD origin;  // the plot area inside the logical area
  TPointD size;
  double pixelsPerUnitX = 1;
  double pixelsPerUnitY = 1;
  CanvasRect plotRect;  // origin and origin + size, truncated

  // Legend box, callout box and text back to the plot's own storage (the
  // document they pointed into is going away).
  void UseOwnBoxes();

  // The boxes the user places: x1 and y1 are the placement, kept within
  // the plot by each drawing; x2 and y2 are stored with a design as read and
  // never follow a drawing, so that a design reads and saves the same bytes
  // whichever pages were drawn in between.
  TRectD* legendBox;
  bool showLegend = true;
  int legendCount = 0;  // entries at the last drawing
  TPointD legendDragOffset;
  bool legendDragging = false;

  TRectD* textBox;
  std::string* text;  // the callout text, at most 999 characters
  bool showText = false;
  TPointD textDragOffset;
  bool textDragging = false;

  // What the last drawing of each box covered (fractions of the plot);
  // before the first drawing, the box as stored.
  TRectD legendDrawn() const;
  TRectD textDrawn() const;

  double cursorX = 0;  // last position seen with the left button up (0..1)
  double cursorY = 0;

 protected:
  // origin and origin + size truncated.
  void ComputePlotRect();
  // A device's set-up with a given font, window and viewport.
  void Setup(PlotDevice& device, const CanvasFont& font, int w, int h, int x, int y);
  // What a drawing of a box covered; it follows the box when the box moves
  // before the next drawing.
  void SetLegendDrawn(const TRectD& drawn) { legendDrawn_ = drawn; }
  void SetTextDrawn(const TRectD& drawn) { textDrawn_ = drawn; }

 private:
  TRectD ownLegendBox_{0.1, 0.1, 0.2, 0.2};
  TRectD ownTextBox_{0.95, 0.01, 0.98, 0.06};
  std::string ownText_;
  std::optional<TRectD> legendDrawn_;
  std::optional<TRectD> textDrawn_;
};
