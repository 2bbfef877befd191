/*
 * Lets a plot draw on a Qt paint device. BeginCanvas opens a painter that maps the logical window
 * onto a rectangle of the device and hands back a canvas over it, valid until End or the next
 * BeginCanvas. The Draw functions keep a target for one drawing and clear the plot's canvas
 * pointer before that target is destroyed.
 */
#include "plot_target.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

PlotTarget::PlotTarget(QPaintDevice& device) : device_(device) {}

PlotTarget::~PlotTarget() { End(); }

int PlotTarget::width() const { return device_.width(); }

int PlotTarget::height() const { return device_.height(); }

Canvas& PlotTarget::BeginCanvas(int windowW, int windowH, int x, int y, int w, int h,
                                const CanvasFont& font) {
  // Qt allows one active painter per device, so an earlier one must end first.
  End();
  painter_ = std::make_unique<QPainter>(&device_);
  painter_->setWindow(0, 0, windowW, windowH);
  painter_->setViewport(x, y, w, h);
  canvas_ = std::make_unique<QPainterCanvas>(*painter_);
  canvas_->setFont(font);
  return *canvas_;
}

void PlotTarget::End() {
  // The canvas was built on the painter, so it goes first.
  canvas_.reset();
  if (painter_) {
    if (painter_->isActive()) painter_->end();
    painter_.reset();
  }
}

void setupImage(TPlot1& plot, PlotTarget& image) { plot.SetupImageCanvas(image); }

void setupImageSized(TPlot1& plot, PlotTarget& image, int w, int h, int x, int y) {
  plot.SetupImageCanvasSized(image, w, h, x, y);
}

void setupBitmap(TPlot1& plot, PlotTarget& bitmap) { plot.SetupBitmapCanvas(bitmap); }

void DrawPlotToImage(TPlot1& plot, QImage& image, int w, int h, int x, int y) {
  PlotTarget target(image);
  plot.DrawToImage(target, w, h, x, y);
  plot.canvas = nullptr;  // the canvas ends with the target
}

void DrawPlotToBitmap(TPlot1& plot, QPaintDevice& bitmap) {
  PlotTarget target(bitmap);
  plot.DrawToBitmap(target);
  plot.canvas = nullptr;
}
