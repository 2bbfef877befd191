#pragma once
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/plot/plot_device.h"
#include "core/plot/plot_xy.h"
#include "recording_canvas.h"

// A 961 x 691 XY plot on the recording canvas with one left-axis curve over
// a 1000-point log grid from 10 Hz to 20 kHz.
struct XYPlotFixture {
  static constexpr int kW = 961;
  static constexpr int kH = 691;

  RecordingCanvas canvas;
  std::vector<double> freq = std::vector<double>(1000);
  std::vector<double> data = std::vector<double>(1000, 85.0);
  TCurve curve;
  TCurves left;
  TCurves right;
  TPlotXY plot{kW, kH};

  XYPlotFixture() {
    for (int i = 0; i < 1000; ++i) freq[static_cast<std::size_t>(i)] = 10 * std::pow(2000.0, i / 999.0);
    curve.SetValues(data.data());
    curve.nPoints = 1000;
    curve.step = 1;
    left.Add(&curve);
    left.yMin = 40;
    left.yMax = 100;
    left.unit = "dB";
    plot.groups[0] = &left;
    plot.x = freq.data();
    plot.xMin = 10;
    plot.xMax = 20000;
    plot.xUnit = "Hz";
    plot.showLegend = false;
  }

  void Draw(int pixelW = kW, int pixelH = kH) {
    canvas.Clear();
    plot.BeginDraw(canvas, pixelW, pixelH);
    plot.Draw();
  }

  // Texts drawn at a given y, by x.
  std::map<int, std::string> TextsAtY(int y) const {
    std::map<int, std::string> out;
    for (const auto& c : canvas.calls) {
      if (c.op == "text" && c.args[1] == y) out[c.args[0]] = c.text;
    }
    return out;
  }
  // Texts drawn at a given x, in drawing order.
  std::vector<std::string> TextsAtX(int x) const {
    std::vector<std::string> out;
    for (const auto& c : canvas.calls) {
      if (c.op == "text" && c.args[0] == x) out.push_back(c.text);
    }
    return out;
  }
  // x of every vertical line from the frame's top to just below its bottom.
  std::vector<int> VerticalGridLines() const {
    std::vector<int> out;
    for (const auto& c : canvas.calls) {
      if (c.op == "lineTo" && c.args[0] == c.args[2] && c.args[1] == plot.plotRect.top &&
          c.args[3] == plot.plotRect.bottom + 1) {
        out.push_back(c.args[0]);
      }
    }
    return out;
  }
};

// A device that hands out a recording canvas and remembers the mapping.
class RecordingDevice : public PlotDevice {
 public:
  RecordingDevice(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  Canvas& BeginCanvas(int windowW, int windowH, int x, int y, int w, int h,
                      const CanvasFont& f) override {
    begun = {windowW, windowH, x, y, w, h};
    font = f;
    canvas.Clear();
    canvas.setFont(f);
    return canvas;
  }

  RecordingCanvas canvas;
  std::vector<int> begun;
  CanvasFont font;

 private:
  int w_;
  int h_;
};
