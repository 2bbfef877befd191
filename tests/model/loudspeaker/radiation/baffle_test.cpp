/*
 * Checks a baffle component by its text, its saved form, its drawing and its use by the
 * diffraction engine. Most tests set the public fields directly, then call Describe, Save and
 * Load, or Draw on a canvas that records its calls, and look at the strings, the calls or the
 * bounds that result. The fixture supplies a context and an empty design; the red-circle test adds
 * a small component that places a unit on the baffle. The last test runs the engine twice, with
 * the parameters of a baffle inside a design and of one without.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/support/fft.h"
#include "core/document/gen_filter.h"
#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/radiation/diffraction.h"
#include "recording_canvas.h"
#include "recording_context.h"

namespace {

struct baffle_component : ::testing::Test {
  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

TEST_F(baffle_component, DescribeLines) {
  TBaffleComponent b(&design);
  b.SetNickName("Baffle/Near-boundary 1");
  EXPECT_EQ(b.Describe(), (std::vector<std::string>{
                              "Baffle/Near-boundary 1", " Diffraction simulation",
                              "  Dim.       H = 1000.0, W = 500.0, D = 300.0 [mm]",
                              "  Origin.    X = 250.0, Y = 400.0 [mm]"}));
  b.enableNearBoundary = true;
  const std::vector<std::string> lines = b.Describe();
  // The name, a heading with two lines for diffraction and a heading with four for the near
  // boundary make nine.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[4], " Near boundary simulation");
  EXPECT_EQ(lines[5], "  Baffle pos X = 1.50, Y = 0.50, Z = 1.00 [m]");
  EXPECT_EQ(lines[6], "  Obs. point Y = 1.00m, horiz angle = 30deg");
  EXPECT_EQ(lines[7], "  LP cutoff  1.0kHz");
  EXPECT_EQ(lines[8], "  Refl coeff 0.80");
  b.enableNearBoundary = b.enableDiffract = false;
  EXPECT_TRUE(b.Describe().empty());
}

TEST_F(baffle_component, FileRoundTripAndRepairs) {
  TBaffleComponent b(&design);
  b.W = 0.37;
  b.enableNearBoundary = true;
  b.reflCoeff = 0.6;
  std::ostringstream first;
  b.Save(first);
  TBaffleComponent back(&design);
  // Load starts after the block's first line, so that line is cut from the saved text. Comparing
  // the second save with the first covers every value that is written.
  std::istringstream in(first.str().substr(first.str().find('\n') + 1));
  back.Load(in);
  std::ostringstream second;
  back.Save(second);
  EXPECT_EQ(second.str(), first.str());

  // The first case gives only a width, so the coefficient missing from the block must keep its
  // default of 0.8.
  struct Case { const char* keys; double BaffleParams::*field; double expect; } cases[] = {
      {"   W=1.0\n", &BaffleParams::reflCoeff, 0.8},
      // Outside the dialog's range: the default stays (the table test of
      // every value names them).
      {"   H=0\n", &BaffleParams::H, 1.0},
      {"   W=0\n", &BaffleParams::W, 0.5},
      {"   W=1e300\n", &BaffleParams::W, 0.5},
      {"   H=nan\n", &BaffleParams::H, 1.0},
      {"   D=-5\n", &BaffleParams::D, 0.3}};
  for (const Case& c : cases) {
    TBaffleComponent z(&design);
    std::istringstream block(std::string(" {\n  {\n") + c.keys + "  }\n }\n");
    z.Load(block);
    EXPECT_EQ(z.*(c.field), c.expect) << c.keys;
    RecordingCanvas canvas;
    // Drawing must still give a card of some width after a refused size, as the sketch depends on
    // the dimensions.
    z.Draw(canvas, false);
    EXPECT_GT(z.bounds.right, z.bounds.left) << c.keys;
  }
}

// The settings' lines stay left of the cabinet sketch, inside the card, on
// a narrow card with both simulations on: the font gets smaller instead.
TEST_F(baffle_component, SettingsLinesStayLeftOfTheSketch) {
  for (double width : {0.3, 0.15}) {
    TBaffleComponent b(&design);
    b.W = width;
    b.H = 0.3;
    b.enableDiffract = true;
    b.enableNearBoundary = true;
    RecordingCanvas canvas;
    canvas.setFont(CanvasFont::Points(FontFamily::Sans, 12));
    b.Draw(canvas, false);
    // The left edge of the sketch, worked out from the bounds and scale that Draw has just set, so
    // it can't be taken before the call.
    const int sketchLeft = b.bounds.left + 2 + 36 * b.gridScale + 10;
    int lines = 0;
    for (const auto& call : canvas.calls) {
      if (call.op != "text") continue;
      // Each text is measured in the font it was drawn with, since that font may have been made
      // smaller.
      RecordingCanvas measure;
      measure.setFont(call.font);
      EXPECT_LE(call.args[0] + measure.textExtent(call.text).x, sketchLeft) << width << " " << call.text;
      ++lines;
    }
    // All nine lines must be drawn, so leaving some out is no way to make them fit.
    EXPECT_EQ(lines, 9) << width;
  }
}

TEST_F(baffle_component, CardWidthFollowsTheAspect) {
  // The widths fit 270 + 135 W/H with the fraction dropped: 405 for a square, 540 at 2:1 and 337
  // (from 337.5) at 1:2, while the height stays 300.
  struct Case { double w, h; int pixels; } cases[] = {{0.3, 0.3, 405}, {0.6, 0.3, 540}, {0.5, 1.0, 337}};
  for (const Case& c : cases) {
    TBaffleComponent b(&design);
    b.W = c.w;
    b.H = c.h;
    RecordingCanvas canvas;
    b.Draw(canvas, false);
    EXPECT_EQ(b.bounds.right - b.bounds.left, c.pixels);
    EXPECT_EQ(b.bounds.bottom - b.bounds.top, 300);
  }
}

// A component that places one unit of radius 0.1 m on baffle 1.
class OneUnitUser : public TComponentBase, public BaffleUser {
 public:
  explicit OneUnitUser(TGenFilter* d) : TComponentBase(CT_USERNOTE, 0, 6, d) {}
  void BaffleUnits(int baffleNum, std::vector<BaffleUnit>& out) override {
    if (baffleNum == 1) out.push_back({dX, 0, 0, 0, 0, 0.1, false});
  }
  double dX = 0;
};

TEST_F(baffle_component, UnitLeavingTheFrontFaceIsRed) {
  auto* b = new TBaffleComponent(&design);
  b->num = 1;
  b->W = b->H = 0.3;
  // The origin is the middle of a 0.3 m square. A unit of radius 0.1 m there spans 0.05 to 0.25 m
  // and fits, while a shift of 0.2 m puts it over the edge.
  b->xo = b->yo = 0.15;
  auto* user = new OneUnitUser(&design);
  design.components.Append(b);
  design.components.Append(user);
  design.components.Rebuild();
  for (double dX : {0.2, 0.0}) {
    user->dX = dX;
    RecordingCanvas canvas;
    b->Draw(canvas, false);
    std::vector<int> colours;
    // Small ellipses, up to 6 wide, and other colours are left out, so exactly one circle, the
    // unit's, must remain.
    for (const RecordingCanvas::Call& c : canvas.calls)
      if (c.op == "ellipse" && (c.pen.color == COLOR_RED || c.pen.color == COLOR_BLACK) &&
          c.args.size() == 4 && c.args[2] - c.args[0] > 6)
        colours.push_back(c.pen.color);
    EXPECT_EQ(colours, std::vector<int>{dX > 0 ? COLOR_RED : COLOR_BLACK}) << dX;
  }
}

TEST(baffle_engine, WithoutADesignDiffractsAlike) {
  RecordingContext ctx;
  TGenFilter design(ctx, false);
  TBaffleComponent inDesign(&design);
  TBaffleComponent alone(nullptr);
  std::vector<double> f(1000);
  // A logarithmic grid from 20 Hz at i = 0 to 20 kHz at i = 999.
  for (int i = 0; i < 1000; ++i) f[i] = 20 * std::pow(1000.0, i / 999.0);
  static TFFT fft;
  std::vector<TComplex> a(1000), b(1000);
  TDiffraction engine;
  // Each run has its own state, so nothing the first leaves there can make the second agree.
  TDiffraction::TState c1, c2;
  engine.Compute(c1, {f.data(), 1000}, fft, a.data(), 0.05, 0, 0, 0, 10, 0.2, 0, inDesign.Params());
  engine.Compute(c2, {f.data(), 1000}, fft, b.data(), 0.05, 0, 0, 0, 10, 0.2, 0, alone.Params());
  EXPECT_EQ(a, b);
}

}  // namespace
