#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/update_codes.h"
#include "recording_canvas.h"
#include "recording_context.h"
#include "schematic_builder.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "shell/polar_map_compute.h"
#include "shell/polar_map_view.h"

namespace {

constexpr int kCount = 1000;

std::vector<double> LogGrid(int count, double lo, double hi) {
  std::vector<double> f(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) f[i] = lo * std::pow(hi / lo, i / double(count - 1));
  return f;
}

// A computed map of kCount points, log-spaced from lo to hi, every cell at
// level, whose columns run from first to last every step, each width wide.
TPolarMap ComputedMap(double lo, double hi, int first, int last, int step, double width, double level) {
  TPolarMap map;
  map.valid = true;
  map.first = first;
  map.last = last;
  map.step = step;
  map.columnWidth = width;
  map.freq = LogGrid(kCount, lo, hi);
  map.level.assign(static_cast<std::size_t>(TPolarMap::kRows) * kCount, level);
  return map;
}

// Two contributors whose responses depend on the angle and the index; B can
// leave the sum (its combine flag) or throw.
class FakeSources : public PolarMapSources {
 public:
  static TComplex A(int i, double h, double v) { return {1.0 + 0.001 * i, 0.01 * h - 0.02 * v}; }
  static TComplex B(int i, double h, double v) { return {0.5 * std::cos(0.01 * i + h), 0.3 - 0.01 * v}; }

  void Collect(double h, double v, const Add& add) override {
    quickDuringCollect = quickDuringCollect && IsQuickSimulation();
    angles.push_back({h, v});
    if (throwAtRow >= 0 && static_cast<int>(angles.size()) > throwAtRow) throw std::runtime_error("contributor failed");
    for (int i = 0; i < kCount; ++i) {
      a[i] = A(i, h, v);
      b[i] = B(i, h, v);
    }
    add(a.data());
    if (bCombines) add(b.data());
  }

  bool bCombines = true;
  int throwAtRow = -1;
  bool quickDuringCollect = true;
  std::vector<std::pair<double, double>> angles;
  std::vector<TComplex> a = std::vector<TComplex>(kCount), b = std::vector<TComplex>(kCount);
};

double Expected(TComplex sum) { return 20 * std::log10(std::abs(sum + TComplex(1e-32, 0)) + 1e-12); }

class PolarMapCompute : public testing::Test {
 protected:
  PolarMapGrid Grid() { return {f.data(), kCount, 20, 20000}; }
  std::vector<double> f = LogGrid(kCount, 10, 40000);
  RecordingContext ctx;
  FakeSources sources;
  TPolarMap map;
};

// The colour of a pixel: the last one-pixel line drawn across it.
int PixelColor(const RecordingCanvas& canvas, int x, int y) {
  int color = -1;
  for (const auto& c : canvas.calls) {
    if (c.op != "lineTo" || c.args[1] != y || c.args[3] != y) continue;
    const int x0 = std::min(c.args[0], c.args[2]);
    const int x1 = std::max(c.args[0], c.args[2]);
    if (x >= x0 && x < x1) color = c.pen.color;
  }
  return color;
}

}  // namespace

TEST(PolarMapGeometry, ColumnsOfAboutSixHundredPixels) {
  const struct {
    int span, step, columns;
    double width;
  } rows[] = {{998, 3, 332, 600.0 / 332}, {599, 1, 599, 600.0 / 599}, {600, 2, 300, 2.0}, {0, 1, 1, 600.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.span);
    const PolarMapGeometry g = polarMapGeometry(1, 1 + r.span);
    EXPECT_EQ(g.step, r.step);
    EXPECT_EQ(g.columns, r.columns);
    EXPECT_DOUBLE_EQ(g.columnWidth, r.width);
    EXPECT_EQ(g.imageWidth, 720);
  }
}

TEST(PolarMapColor, ColourAndGreyScales) {
  const double d[] = {0, -3, -5, -10, -15, -20, -30, 3};
  const int colour[][3] = {{255, 45, 45},  {255, 171, 45}, {255, 255, 45}, {45, 255, 45},
                           {45, 255, 255}, {45, 45, 255},  {45, 45, 255},  {255, 45, 45}};
  const int grey1[] = {0, 38, 63, 127, 191, 255, 255, 0};
  const int grey2[] = {255, 216, 191, 127, 63, 0, 0, 255};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(d[k]);
    EXPECT_EQ(PolarMapColor(0, d[k]), RGBColor(colour[k][0], colour[k][1], colour[k][2]));
    EXPECT_EQ(PolarMapColor(1, d[k]), RGBColor(grey1[k], grey1[k], grey1[k]));
    EXPECT_EQ(PolarMapColor(2, d[k]), RGBColor(grey2[k], grey2[k], grey2[k]));
  }
}

TEST_F(PolarMapCompute, EveryCellIsTheLevelOfTheSum) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal);
    sources.angles.clear();
    ASSERT_TRUE(ComputePolarMap(map, horizontal, Grid(), sources, ctx));
    ASSERT_EQ(sources.angles.size(), 91u);
    EXPECT_TRUE(sources.quickDuringCollect);
    EXPECT_FALSE(IsQuickSimulation());
    for (int row = 0; row < 91; row += 9) {
      const double a = 90 - 2 * row;
      const double h = horizontal ? a : 0, v = horizontal ? 0 : a;
      EXPECT_EQ(sources.angles[row], std::make_pair(h, v));
      for (int i = 0; i < kCount; i += 37) {
        EXPECT_NEAR(map.Level(i, row), Expected(FakeSources::A(i, h, v) + FakeSources::B(i, h, v)), 1e-9);
      }
    }
  }
  EXPECT_EQ(ctx.posted, (std::vector<int>{UPD_RESIMULATE_GRAPHS, UPD_RESIMULATE_GRAPHS}));
  // Layout over the displayed 20 Hz .. 20 kHz of a 10 Hz .. 40 kHz grid.
  EXPECT_TRUE(map.valid);
  EXPECT_LT(f[map.first], 20);
  EXPECT_GE(f[map.first + 1], 20);
  EXPECT_LT(f[map.last], 20000);
  EXPECT_GE(f[map.last + 1], 20000);
  EXPECT_EQ(map.step, polarMapGeometry(map.first, map.last).step);
}

TEST_F(PolarMapCompute, ASourceThatDoesNotCombineIsLeftOut) {
  sources.bCombines = false;
  ASSERT_TRUE(ComputePolarMap(map, true, Grid(), sources, ctx));
  EXPECT_NEAR(map.Level(500, 45), Expected(FakeSources::A(500, 0, 0)), 1e-9);
  EXPECT_NEAR(map.Level(3, 0), Expected(FakeSources::A(3, 90, 0)), 1e-9);
}

TEST_F(PolarMapCompute, QuickSimulationIsRestoredWhenASourceThrows) {
  sources.throwAtRow = 10;
  SetQuickSimulation(false);
  EXPECT_THROW(ComputePolarMap(map, true, Grid(), sources, ctx), std::runtime_error);
  EXPECT_FALSE(IsQuickSimulation());
  SetQuickSimulation(true);
  sources.throwAtRow = -1;
  ASSERT_TRUE(ComputePolarMap(map, true, Grid(), sources, ctx));
  EXPECT_TRUE(IsQuickSimulation());
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_GRAPHS});
}

TEST_F(PolarMapCompute, FastModeIsRefusedAndTheMapKept) {
  ASSERT_TRUE(ComputePolarMap(map, true, Grid(), sources, ctx));
  const TPolarMap before = map;
  ctx.posted.clear();
  SetFreqStep(5);
  f[0] = 1;  // the grid changes; the refused map must not notice
  EXPECT_FALSE(ComputePolarMap(map, true, Grid(), sources, ctx));
  ASSERT_EQ(ctx.script().shown.size(), 1u);
  EXPECT_EQ(ctx.script().shown[0].text, "Cannot compute polar map when optimizer is in fastmode");
  EXPECT_EQ(ctx.script().shown[0].caption, "Polar map");
  EXPECT_TRUE(ctx.posted.empty());
  EXPECT_EQ(map.level, before.level);
  EXPECT_EQ(map.freq, before.freq);
}

TEST_F(PolarMapCompute, TheMapKeepsTheFrequenciesItWasComputedOn) {
  ASSERT_TRUE(ComputePolarMap(map, true, Grid(), sources, ctx));
  const std::string before = ShowPolarMapValue(map, 390, 205);
  // The design's grid becomes 50 points over another range.
  f = LogGrid(kCount, 100, 1000);
  SetFreqPointCount(50);
  EXPECT_EQ(ShowPolarMapValue(map, 390, 205), before);
  EXPECT_EQ(map.freq.size(), static_cast<std::size_t>(kCount));
}

TEST(PolarMapReadout, TextsAtTheCentreAndOutside) {
  TPolarMap map;
  map.valid = true;
  map.first = 0;
  map.last = 999;
  map.level.assign(91 * 1000, -3.0);
  const struct {
    double f;
    const char* text;
  } rows[] = {{50, "50.0Hz  0deg -3.0dB"},
              {500, "500Hz  0deg -3.0dB"},
              {1500, "1.50kHz  0deg -3.0dB"},
              {12500, "12.5kHz  0deg -3.0dB"}};
  for (const auto& r : rows) {
    map.freq.assign(1000, r.f);
    EXPECT_EQ(ShowPolarMapValue(map, 390, 205), r.text);
  }
  for (auto [x, y] : {std::pair{89, 100}, {691, 100}, {300, 25}, {300, 386}}) {
    EXPECT_EQ(ShowPolarMapValue(map, x, y), "----") << x << "," << y;
  }
  // Top edge row and angle, and an index beyond the map's grid.
  map.freq = LogGrid(1000, 20, 20000);
  map.Level(999, 0) = -7.25;
  EXPECT_EQ(ShowPolarMapValue(map, 690, 26), "20.0kHz 90deg -7.2dB");
  map.freq.resize(50);
  EXPECT_EQ(ShowPolarMapValue(map, 690, 205), "28.1Hz  0deg -3.0dB");
  map.valid = false;
  EXPECT_EQ(ShowPolarMapValue(map, 390, 205), "----");
}

TEST(PolarMapDraw, CellsColourBarAndScales) {
  TPolarMap map = ComputedMap(10, 40000, 100, 700, 2, 2.0, 0.0);  // 300 columns
  for (int i = 0; i < 1000; ++i) {
    for (int row = 0; row < 91; ++row) map.Level(i, row) = -0.2 * std::abs(row - 45) - 0.001 * i;
  }
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  auto& polar = design.settings->polarSettings;
  polar.mapColor = 0;
  polar.mapNormalize = 1;
  polar.mapMargin = 3;

  RecordingCanvas canvas;
  ASSERT_EQ(PolarMapImageWidth(map), 720);
  DrawPolarMap(canvas, map, polar, 20, 20000, 420);
  ASSERT_FALSE(canvas.calls.empty());
  EXPECT_EQ(canvas.Find("rect")[0]->args, (std::vector<int>{0, 0, 720, 420}));
  // The on-axis row of every column shows -3 dB.
  EXPECT_EQ(PixelColor(canvas, 91, 204), RGBColor(255, 171, 45));
  EXPECT_EQ(PixelColor(canvas, 689, 203), RGBColor(255, 171, 45));
  // The colour bar: 0 dB at the top, -5 dB 90 pixels lower, -20 dB at the bottom.
  EXPECT_EQ(PixelColor(canvas, 45, 25), RGBColor(255, 45, 45));
  EXPECT_EQ(PixelColor(canvas, 45, 115), RGBColor(255, 255, 45));
  EXPECT_EQ(PixelColor(canvas, 45, 385), RGBColor(45, 45, 255));

  // Frequency labels at the first column reaching them; 10 Hz is outside
  // the displayed range.
  EXPECT_TRUE(canvas.FindText("10").empty());
  ASSERT_EQ(canvas.FindText("1k").size(), 1u);
  const auto* k1 = canvas.FindText("1k")[0];
  EXPECT_EQ(k1->args[1], 390);
  EXPECT_EQ(k1->h, Canvas::AlignCenter);
  int column = 0;
  while (map.freq[100 + 2 * column] < 1000) ++column;
  EXPECT_EQ(k1->args[0], 90 + 2 * column);
  EXPECT_EQ(canvas.FindText("Hz")[0]->args, (std::vector<int>{715, 390}));
  // Level scale relative to the margin (0 dB 3 dB below the top), angle scale.
  EXPECT_EQ(canvas.FindText("0")[0]->args, (std::vector<int>{30, 87}));
  EXPECT_EQ(canvas.FindText("90")[0]->args, (std::vector<int>{85, 33}));
  EXPECT_EQ(canvas.FindText("-90")[0]->args, (std::vector<int>{85, 393}));
  EXPECT_EQ(canvas.FindText(" 0")[0]->args, (std::vector<int>{85, 213}));
  EXPECT_EQ(canvas.FindText("dB")[0]->args, (std::vector<int>{30, 19}));
  EXPECT_EQ(canvas.FindText("deg")[0]->args, (std::vector<int>{85, 19}));
  EXPECT_EQ(canvas.FindText("deg")[0]->font, CanvasFont::Points(FontFamily::Sans, 10));

  // Nothing while the optimizer's fast mode is on, nor for a map never computed.
  RecordingCanvas idle;
  SetFreqStep(5);
  DrawPolarMap(idle, map, polar, 20, 20000, 420);
  SetFreqStep(1);
  map.valid = false;
  DrawPolarMap(idle, map, polar, 20, 20000, 420);
  EXPECT_TRUE(idle.calls.empty());
}

// A map over the widest working range the settings take, 1 Hz to 50 kHz,
// is labelled to its ends: each label once, at the first column reaching it;
// the last column (997 of 1000 points, a step short of 50 kHz, whose grid
// point lies a hair below by rounding) takes "50k".
TEST(PolarMapDraw, LabelsReachTheEndsOfTheWidestRange) {
  TPolarMap map = ComputedMap(1, 50000, 0, 999, 3, 1.0, -1.0);
  map.freq.back() = 50000 * (1 - 1e-12);
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  RecordingCanvas canvas;
  DrawPolarMap(canvas, map, design.settings->polarSettings, 1, 50000, 420);
  const struct {
    const char* text;
    double f;
  } labels[] = {{"1", 1}, {"2", 2}, {"5", 5}, {"10", 10}, {"20k", 20000}, {"50k", 50000}};
  for (const auto& label : labels) {
    SCOPED_TRACE(label.text);
    const auto texts = canvas.FindText(label.text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->args[1], 390);
    std::size_t column = 0;
    while (column < 332 && map.freq[3 * column] < label.f * (1 - 1e-9)) ++column;
    EXPECT_EQ(texts[0]->args[0], 90 + static_cast<int>(column));
  }
}

TEST(PolarMapOfADesign, UsesItsGridRangeAndMapSlot) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  auto& range = *design.settings->activeRange;
  range.nPoint = 200;
  range.fLow = 100;
  range.fHigh = 1000;
  design.settings->BuildFrequencyGrid();
  // Nothing radiates: no map, nothing posted; the page says why instead.
  ASSERT_FALSE(ComputePolarMap(design, false));
  EXPECT_FALSE(design.polarMap[1].valid);
  EXPECT_TRUE(ctx.posted.empty());

  // A Klippel element left out of the sum: every cell is the level of the
  // empty sum.
  SchematicBuilder draw(design);
  draw.Add(CT_KLIPPEL)->combineR = false;
  draw.Finish();
  ASSERT_TRUE(ComputePolarMap(design, false));
  const TPolarMap& vertical = design.polarMap[1];
  EXPECT_TRUE(vertical.valid);
  EXPECT_FALSE(design.polarMap[0].valid);
  EXPECT_EQ(vertical.freq.size(), 200u);
  EXPECT_EQ(vertical.freq[17], design.settings->f[17]);
  EXPECT_LT(vertical.freq[vertical.first], 100);
  EXPECT_GE(vertical.freq[vertical.first + 1], 100);
  EXPECT_NEAR(vertical.Level(50, 45), 20 * std::log10(1e-32 + 1e-12), 1e-9);
  EXPECT_EQ(ctx.posted, std::vector<int>{UPD_RESIMULATE_GRAPHS});
}

namespace {

// A computed map no longer shows the design once a part is deleted; a
// recomputation of the same design, or a change of a value, keeps it.
TEST(PolarMapOfADesign, TellsWhenTheDesignChangedSince) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  design.editMode = false;
  auto& range = *design.settings->activeRange;
  range.nPoint = 200;
  design.settings->BuildFrequencyGrid();
  SchematicBuilder draw(design);
  draw.Join(draw.Add(CT_GENERATOR), {1});
  auto* load = draw.Add<TPassiveComponent>(CT_RESISTOR);
  load->current().val = 8;
  draw.Join(load, {1, 0});
  auto* spare = draw.Add<TPassiveComponent>(CT_CAPACITOR);
  draw.Join(spare, {2, 0});
  draw.Add(CT_KLIPPEL)->combineR = false;  // something to map
  draw.Finish();
  design.Simulate();
  const TPolarMap& map = design.polarMap[0];
  EXPECT_FALSE(PolarMapOutOfDate(map, design));  // never computed: nothing to date
  ASSERT_TRUE(ComputePolarMap(design, true));
  EXPECT_FALSE(PolarMapOutOfDate(map, design));
  design.Simulate();  // what the posted update does afterwards
  EXPECT_FALSE(PolarMapOutOfDate(map, design));
  EXPECT_FALSE(PolarMapOutOfDate(design.polarMap[1], design));

  load->current().val = 4;
  design.Simulate();
  EXPECT_FALSE(PolarMapOutOfDate(map, design));

  // A deleted part, before the design is simulated again.
  bool confirmed = true;
  ASSERT_TRUE(design.RemoveComponent(spare, true, &confirmed));
  EXPECT_TRUE(PolarMapOutOfDate(map, design));
}

}  // namespace
