#pragma once
#include "core/plot/canvas.h"
#include "core/plot/plot_device.h"

// A plot device over a part of another canvas: a plot drawn on it lands in
// `rect` (logical units of that canvas) through the canvas's scoped view,
// clipped to it. The view ends with End or with the device. Components draw
// their small response plots this way.
class ViewPlotDevice : public PlotDevice {
 public:
  ViewPlotDevice(Canvas& canvas, const CanvasRect& rect) : canvas_(canvas), rect_(rect) {}
  ~ViewPlotDevice() override { End(); }
  ViewPlotDevice(const ViewPlotDevice&) = delete;
  ViewPlotDevice& operator=(const ViewPlotDevice&) = delete;

  int width() const override { return rect_.width(); }
  int height() const override { return rect_.height(); }
  Canvas& BeginCanvas(int windowW, int windowH, int x, int y, int w, int h,
                      const CanvasFont& font) override {
    End();
    canvas_.beginView({rect_.left + x, rect_.top + y, rect_.left + x + w, rect_.top + y + h}, windowW,
                      windowH);
    open_ = true;
    canvas_.setFont(font);
    return canvas_;
  }
  void End() {
    if (!open_) return;
    canvas_.endView();
    open_ = false;
  }

 private:
  Canvas& canvas_;
  CanvasRect rect_;
  bool open_ = false;
};
