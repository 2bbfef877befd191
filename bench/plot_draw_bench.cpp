/*
 * Measures what drawing costs at three levels: one TCurve through the canvas, Qt's own polyline
 * call, and a complete plot page. All sample data is built before the timed loops. The curves and
 * the plot are handed plain pointers to it, so the vectors live in the same function as the loop
 * that draws them.
 */
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <memory>
#include <vector>

#include "core/canvas_qpainter.h"
#include "core/plot_target.h"
#include "core/plot/plot_xy.h"

// Curve drawing through the canvas against a bare QPainter::drawPolyline of
// the same points (target ratio <= 2), and a whole page of 20 curves
// (target <= 1 us per curve point).

namespace {

constexpr int kPoints = 1000;

// Runs from 0 to 1 with both ends included, hence the division by 999.
std::vector<double> Abscissa() {
  std::vector<double> a(kPoints);
  for (int i = 0; i < kPoints; ++i) a[static_cast<std::size_t>(i)] = i / (kPoints - 1.0);
  return a;
}

// Stays between 50 and 90, inside the 40 to 100 range used for drawing, over about four periods.
std::vector<double> Wave(double phase) {
  std::vector<double> v(kPoints);
  for (int i = 0; i < kPoints; ++i) v[static_cast<std::size_t>(i)] = 70 + 20 * std::sin(i / 40.0 + phase);
  return v;
}

void BM_CurveDrawThroughCanvas(benchmark::State& state) {
  QImage image(961, 691, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QPainterCanvas canvas(painter);
  const auto abscissa = Abscissa();
  const auto values = Wave(0);
  TCurve curve(values.data(), "wave");
  curve.nPoints = kPoints;
  curve.step = 1;
  curve.pen = {COLOR_RED, PS_SOLID, 1};
  for (auto _ : state) {
    // The origin and size are 10 % and 80 % of the 961 x 691 image.
    curve.Draw(canvas, {96.1, 69.1}, {768.8, 552.8}, abscissa.data(), 40, 100, false, false);
  }
  state.counters["points"] = kPoints;
}
BENCHMARK(BM_CurveDrawThroughCanvas)->Unit(benchmark::kMicrosecond);

void BM_BareDrawPolyline(benchmark::State& state) {
  QImage image(961, 691, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::red);
  pen.setWidth(1);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  const auto abscissa = Abscissa();
  const auto values = Wave(0);
  // The pixel positions are worked out here, so the loop below times drawPolyline alone.
  QPolygon points(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Image y grows downwards, so the value is subtracted from 100: 90 lands on row 160 and 50 on
    // row 523.
    points[i] = QPoint(static_cast<int>(752.8 * abscissa[k] + 104.6),
                       static_cast<int>((100 - values[k]) / 60 * 544.8 + 69.6));
  }
  for (auto _ : state) painter.drawPolyline(points);
}
BENCHMARK(BM_BareDrawPolyline)->Unit(benchmark::kMicrosecond);

// Axes, grid, legend and 20 curves of 1000 points, drawn afresh into the
// image each time as the graph window does on every update.
void BM_FullPageRedraw(benchmark::State& state) {
  std::vector<double> freq(kPoints);
  // Logarithmic steps from 10 at i = 0 to 20000 at i = 999.
  for (int i = 0; i < kPoints; ++i) freq[static_cast<std::size_t>(i)] = 10 * std::pow(2000.0, i / 999.0);
  std::vector<std::vector<double>> data;
  std::vector<std::unique_ptr<TCurve>> curves;
  TCurves left;
  for (int k = 0; k < 20; ++k) {
    // When data grows, its inner vectors are moved and keep their buffers, so pointers given to
    // earlier curves stay valid.
    data.push_back(Wave(k * 0.3));
    // Held by unique_ptr so that each curve keeps its address while this vector grows; left is
    // given that address.
    curves.push_back(std::make_unique<TCurve>(data.back().data(), "Curve " + std::to_string(k + 1)));
    curves.back()->nPoints = kPoints;
    curves.back()->step = 1;
    curves.back()->pen = {(k * 0x0B1F37) & 0xFFFFFF, PS_SOLID, 1 + k % 2};
    left.Add(curves.back().get());
  }
  left.yMin = 40;
  left.yMax = 100;
  left.unit = "dB";
  TPlotXY plot(961, 691);
  plot.groups[0] = &left;
  plot.x = freq.data();
  plot.xUnit = "Hz";
  QImage image(961, 691, QImage::Format_RGB32);
  // The counter below divides by 20000 points: a redraw of 20 ms shows as 1 us.
  for (auto _ : state) DrawPlotToImage(plot, image);
  // Time per curve point of the whole redraw.
  state.counters["per_point"] = benchmark::Counter(
      20.0 * kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullPageRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
