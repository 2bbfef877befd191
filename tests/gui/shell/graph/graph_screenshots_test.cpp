// Pictures of the graph window for the record: the impedance page of the
// series RC design and a synthetic polar map, in each test's output folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "recording_context.h"
#include "test_environment.h"
#include "shell/graph/graph_window.h"
#include "shell/polar_map_compute.h"
#include "shell/graph/polar_map_page.h"
#include "core/support/angles.h"

namespace {

QString ScreenshotPath(const char* name) { return QString::fromStdString(TestOutputPath(name)); }

// The limits accept the saturated pen colour but not a pale edge blended with white: (255, 128,
// 128) fails on green and blue.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// Members are destroyed in reverse order, so the graph window goes before the design it was
// attached to, and the context outlives both. Keep the declarations in this order.
struct ShownDesign {
  RecordingContext context;
  std::unique_ptr<TGenFilter> design;
  std::unique_ptr<GraphWindow> graph;

  explicit ShownDesign(const std::string& fixture) {
    ProjectReadResult read = ReadProjectFile(TestDataPath(fixture), context);
    // A failed read leaves graph null, so each test asserts on graph before using it.
    if (read.designs.empty()) return;
    design = std::move(read.designs.back());
    // The point count is set outside the design, so it has to match the design's active range
    // before Simulate runs.
    SetFreqPointCount(design->Settings().activeRange->nPoint);
    design->editMode = false;
    design->Simulate(true);
    graph = std::make_unique<GraphWindow>(context, nullptr);
    graph->AttachSettings(design.get());
    graph->Activate(*design);
    graph->UpdateGraphs(*design);
    graph->resize(800, 560);
    graph->show();
    graph->Redraw();
  }
};

TEST(shell_screenshots, GraphImpedance) {
  ShownDesign shown("shell/series_rc.kav");
  ASSERT_TRUE(shown.graph);
  GraphWindow& graph = *shown.graph;
  graph.SetActivePage(GP_IMPEDANCE);
  QCoreApplication::processEvents();
  ASSERT_TRUE(graph.grab().save(ScreenshotPath("graph_impedance.png")));

  // The curve (pen 255 0 2: red, two wide) across the plot area of the page.
  const QImage page = graph.View(GP_IMPEDANCE).image();
  const TPlotXYBase& plot = graph.Plot(GP_IMPEDANCE);
  // Origin and size are in the plot's logical units, the scan in image pixels. With an image 1.5
  // times the logical width, an origin at 100 becomes column 150.
  const double scale = static_cast<double>(page.width()) / plot.logicalWidth;
  const int left = static_cast<int>(plot.origin.x * scale);
  const int right = static_cast<int>((plot.origin.x + plot.size.x) * scale);
  int count = 0;
  // These start values make the span negative when no red pixel is found, so the width check fails
  // too.
  int lowest = page.width();
  int highest = -1;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = left; x <= right && x < page.width(); ++x) {
      if (!IsRed(page.pixel(x, y))) continue;
      ++count;
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
    }
  }
  EXPECT_GE(count, 300);
  // The pixel count alone could be met by a short steep piece; the span requires the curve to
  // cover most of the plot's width.
  EXPECT_GE(highest - lowest, 0.8 * (right - left)) << lowest << ".." << highest;
}

TEST(shell_screenshots, PolarMap) {
  ShownDesign shown("shell/series_rc.kav");
  ASSERT_TRUE(shown.graph);
  // A synthetic map over a 1000-point grid of 10 Hz to 20 kHz: narrowing
  // with frequency, as a piston's beam does.
  TPolarMap& map = shown.design->polarMap[0];
  map.level.assign(static_cast<std::size_t>(TPolarMap::kRows) * TPolarMap::kPoints, 0.0);
  map.freq.resize(TPolarMap::kPoints);
  // Dividing by 999 puts the last of the 1000 points exactly on the upper end: 10 * 2000^1 =
  // 20000.
  for (int i = 0; i < TPolarMap::kPoints; ++i) map.freq[static_cast<std::size_t>(i)] = 10 * std::pow(2000.0, i / 999.0);
  const PolarMapGeometry g = polarMapGeometry(0, 999);
  map.first = g.first;
  map.last = g.last;
  map.step = g.step;
  map.columnWidth = g.columnWidth;
  for (int i = 0; i < TPolarMap::kPoints; ++i) {
    const double ka = map.freq[static_cast<std::size_t>(i)] / 2000.0;
    for (int row = 0; row < TPolarMap::kRows; ++row) {
      // Row 0 is +90 degrees, row 45 is 0 and row 90 is -90.
      const double s = std::sin((90.0 - 2.0 * row) * kPiRounded / 180.0);
      // On the axis the level stays 0 at every frequency; at 90 degrees it is -12 at 2 kHz (ka =
      // 1) and -48 at 4 kHz.
      map.Level(i, row) = -12.0 * ka * ka * s * s;
    }
  }
  // The map is filled by hand because computing one for this design, which has no driver or
  // radiation element, yields none.
  map.valid = true;
  shown.design->Settings().polarSettings.mapColor = 0;

  GraphWindow& graph = *shown.graph;
  graph.SetActivePage(GraphWindow::kMapPage);
  // True selects the horizontal map, the polarMap[0] filled above.
  graph.DrawPolarMap(true);
  QCoreApplication::processEvents();
  const QImage picture = graph.CopyImage();
  EXPECT_EQ(picture.width(), 720);
  ASSERT_TRUE(picture.save(ScreenshotPath("polar_map.png")));
  ASSERT_TRUE(graph.grab().save(ScreenshotPath("graph_polar_map_page.png")));
}

}  // namespace
