#pragma once
#include <memory>

#include "canvas_qpainter.h"
#include "core/plot/plot_base.h"

class QImage;
class QPaintDevice;
class QPainter;

// An image, pixmap or printer page as a plot's device: a QPainter whose
// window is the logical area and whose viewport is the part of the device
// drawn into. Painting ends with End() or when the target goes away (for a
// printer, that finishes the page and the file).
class PlotTarget : public PlotDevice {
 public:
  explicit PlotTarget(QPaintDevice& device);
  ~PlotTarget() override;
  PlotTarget(const PlotTarget&) = delete;
  PlotTarget& operator=(const PlotTarget&) = delete;

  int width() const override;
  int height() const override;
  Canvas& BeginCanvas(int windowW, int windowH, int x, int y, int w, int h,
                      const CanvasFont& font) override;
  void End();

  // While painting: the painter and its canvas (for marks drawn on top).
  QPainter* painter() { return painter_.get(); }
  QPainterCanvas* canvas() { return canvas_.get(); }

 private:
  QPaintDevice& device_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QPainterCanvas> canvas_;
};

// The three set-ups of a plot on Qt devices, by the names the windows use.
// Each opens the target's painter, maps the logical area, selects the
// plot's font for that target and clears it; drawing follows with
// plot.Draw(). The target must outlive the drawing.
void setupImage(TPlot1& plot, PlotTarget& image);
void setupImageSized(TPlot1& plot, PlotTarget& image, int w, int h, int x, int y);
void setupBitmap(TPlot1& plot, PlotTarget& bitmap);  // a QPixmap or a QPrinter

// A set-up followed by Draw, painting finished on return.
void DrawPlotToImage(TPlot1& plot, QImage& image, int w = -1, int h = -1, int x = -1, int y = -1);
void DrawPlotToBitmap(TPlot1& plot, QPaintDevice& bitmap);
