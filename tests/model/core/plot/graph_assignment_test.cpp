/*
 * Checks which curves UpdateGraphs puts on each graph page and what axis ranges it derives for
 * them. Each test that adds components appends them to the filter, calls Rebuild and only then
 * asks for a GraphAssignment, whose pages hold groups of curve pointers with their y limits. Two
 * small component classes supply curves of known constant level, so the expected limits can be
 * worked out by hand. Settings or data changed afterwards show up in the assignment made by the
 * next UpdateGraphs.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/components/component_base.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_assignment.h"
#include "core/document/program_values.h"
#include "recording_context.h"

namespace {

// A generator-like component with a current curve.
class CurrentSource : public TComponentBase {
 public:
  // The curve is given the address of the array, so a test can refill values later and the next
  // UpdateGraphs scales to the new level without another SetValues.
  CurrentSource(TGenFilter& d, double level) : TComponentBase(CT_OPAMP, 2, 6, &d) {
    values.fill(level);
    current.SetValues(values.data());
    cCurve = &current;
    showi = true;
  }
  std::array<double, 1000> values{};
  TCurve current;
};

// A kind with a curve of its own for one page.
class PageCurveSource : public TComponentBase {
 public:
  PageCurveSource(TGenFilter& d, int page, double level) : TComponentBase(CT_PORT, 2, 6, &d), page_(page) {
    values.fill(level);
    curve.SetValues(values.data());
  }
  // Answers for its one page and gives an empty list for others, which lets a test see that a
  // curve lands on its own page and nowhere else.
  std::vector<TCurve*> PageCurves(int graphPage) override {
    if (graphPage == page_) return {&curve};
    return {};
  }
  std::array<double, 1000> values{};
  TCurve curve;

 private:
  int page_;
};

// Compares addresses, not values: a different curve with equal data does not count.
bool Has(const GraphGroup& g, const TCurve* c) {
  return std::find(g.curves.begin(), g.curves.end(), c) != g.curves.end();
}

}  // namespace

TEST(GraphAssignment, DisplayedWindowOnTheDefaultGrid) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  // The indices expected below hold only for a grid of 500 points, so a different count stops the
  // test here.
  ASSERT_EQ(GetFreqPointCount(), 500);
  GraphAssignment g = d.UpdateGraphs();
  EXPECT_EQ(g.lo, 138);
  EXPECT_EQ(g.hi, 456);
  EXPECT_EQ(g.pages[GP_SPL].caption, "SPL mag");
  EXPECT_EQ(g.pages[GP_PRESSURE].caption, "In-box pressure");
  EXPECT_TRUE(g.pages[GP_THROAT_Z].hasXRange);
  EXPECT_DOUBLE_EQ(g.pages[GP_XFER].xMax, 20000);
  EXPECT_FALSE(g.pages[GP_POLAR].hasXRange);
  EXPECT_FALSE(g.pages[GP_TIME].hasXRange);
}

TEST(GraphAssignment, WindowEdgesWhenNothingIsBelow) {
  const double f[] = {10, 20, 30, 40};
  int lo = -1, hi = -1;
  // All four frequencies lie above 5, so the window falls back to the whole array, 0 to the count
  // of 4. In the second call 10 and 20 lie below 25 and hi comes out as 2. Starting both at -1
  // shows that they are written.
  DisplayedIndexWindow(f, 4, 1, 5, 5, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
  DisplayedIndexWindow(f, 4, 2, 25, 100, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
}

TEST(GraphAssignment, SplPageOrderAndRules) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  // Something radiates: the totals are the design's sound.
  d.components.Append(CreateComponent(CT_DRIVER, &d));
  d.components.Rebuild();
  auto& spl = d.settings->splSettings;
  spl.showTotal = false;
  spl.showReference = true;
  GraphAssignment g = d.UpdateGraphs();
  // Stops the test before curves[0] would be read from an empty list.
  ASSERT_FALSE(g.pages[GP_SPL].groups[0].curves.empty());
  EXPECT_EQ(g.pages[GP_SPL].groups[0].curves[0], &d.settings->refSettings.curve);
  EXPECT_FALSE(Has(g.pages[GP_SPL].groups[0], &d.hCurveMag));
  // Switching the total off removes the magnitude only; the phase in group 1 stays.
  EXPECT_TRUE(Has(g.pages[GP_SPL].groups[1], &d.hCurvePhase));
  EXPECT_DOUBLE_EQ(g.pages[GP_SPL].groups[1].yMin, -180);

  // The SPL rule: top = highest level + head room, bottom = top - range.
  spl.showTotal = true;
  spl.showReference = false;
  std::fill(d.splMag.begin(), d.splMag.end(), 80.0);
  // Index 300 is inside the displayed window of 138 to 456, so 95 is the peak that counts: 95 + 2
  // = 97 at the top and 97 - 30 = 67 at the bottom. Were the 120 at index 470 counted, the top
  // would be 122.
  d.splMag[300] = 95.0;
  d.splMag[470] = 120.0;  // beyond the displayed window
  g = d.UpdateGraphs();
  EXPECT_DOUBLE_EQ(g.pages[GP_SPL].groups[0].yMax, 97.0);
  EXPECT_DOUBLE_EQ(g.pages[GP_SPL].groups[0].yMin, 67.0);

  // When locked, the range no longer follows the data: the top is 90 although the curve still
  // peaks at 95, and the span stays 30.
  spl._lock = true;
  g = d.UpdateGraphs();
  EXPECT_DOUBLE_EQ(g.pages[GP_SPL].groups[0].yMax, 90.0);
  EXPECT_DOUBLE_EQ(g.pages[GP_SPL].groups[0].yMin, 60.0);
}

TEST(GraphAssignment, VoltageAndCurrentScaleFromZero) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  auto& probe = d.settings->voltageSettings[0];
  probe.show = true;
  probe.valid = true;
  // This has to come before the fill, which would write nothing into an array without elements.
  probe.EnsureArrays();
  std::fill(probe.data.begin(), probe.data.end(), 2.0);
  auto* source = new CurrentSource(d, 0.0004);
  source->nickName = "Amp";
  d.components.Append(source);
  d.components.Rebuild();

  GraphAssignment g = d.UpdateGraphs();
  EXPECT_TRUE(Has(g.pages[GP_VOLTAGE].groups[0], &probe.curve));
  EXPECT_DOUBLE_EQ(g.pages[GP_VOLTAGE].groups[0].yMin, 0.0);
  EXPECT_DOUBLE_EQ(g.pages[GP_VOLTAGE].groups[0].yMax, 2.1);
  EXPECT_TRUE(Has(g.pages[GP_CURRENT].groups[0], &source->current));
  // The curve was never named here; UpdateGraphs gives it the component's nickName.
  EXPECT_EQ(source->current.name, "Amp");
  EXPECT_DOUBLE_EQ(g.pages[GP_CURRENT].groups[0].yMax, 0.001);

  // Small peaks get a top well above them: 0.01 gives 0.1 here, as 0.0004 gave 0.001 for the
  // current. A peak of 2.0 gives 2.1 on either page.
  std::fill(probe.data.begin(), probe.data.end(), 0.01);
  source->values.fill(2.0);
  g = d.UpdateGraphs();
  EXPECT_DOUBLE_EQ(g.pages[GP_VOLTAGE].groups[0].yMax, 0.1);
  EXPECT_DOUBLE_EQ(g.pages[GP_CURRENT].groups[0].yMax, 2.1);

  // The probe's show flag is still set, so a curve needs both show and valid to appear.
  probe.valid = false;
  g = d.UpdateGraphs();
  EXPECT_FALSE(Has(g.pages[GP_VOLTAGE].groups[0], &probe.curve));
}

TEST(GraphAssignment, KindPagesComeFromTheComponents) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  auto* air = new PageCurveSource(d, GP_AIRSPEED, 5.0);
  auto* throat = new PageCurveSource(d, GP_THROAT_Z, -10.0);
  d.components.Append(air);
  d.components.Append(throat);
  d.components.Rebuild();
  GraphAssignment g = d.UpdateGraphs();
  ASSERT_EQ(g.pages[GP_AIRSPEED].groups[0].curves.size(), 1u);
  EXPECT_EQ(g.pages[GP_AIRSPEED].groups[0].curves[0], &air->curve);
  EXPECT_DOUBLE_EQ(g.pages[GP_AIRSPEED].groups[0].yMin, 0.0);
  // 5.0 plus 2 % is 5.1. For the level of -10 the room is 0.2, giving -9.8; multiplying by 1.02
  // would give -10.2 and leave the curve above the top.
  EXPECT_DOUBLE_EQ(g.pages[GP_AIRSPEED].groups[0].yMax, 5.1);
  // The room above is 2 % of the top's size, also for a negative top.
  EXPECT_DOUBLE_EQ(g.pages[GP_THROAT_Z].groups[0].yMax, -9.8);
  EXPECT_TRUE(g.pages[GP_CONEEX].groups[0].curves.empty());
}

TEST(GraphAssignment, ImpedanceTransferAndGroupDelayRanges) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  // Driven and radiating: the totals are shown.
  d.components.Append(CreateComponent(CT_GENERATOR, &d));
  d.components.Append(CreateComponent(CT_DRIVER, &d));
  d.components.Rebuild();
  d.settings->impedanceSettings.useLogScale = true;
  d.tfShow = true;
  GraphAssignment g = d.UpdateGraphs();
  const auto& z = g.pages[GP_IMPEDANCE];
  EXPECT_EQ(z.groups[0].curves.front(), &d.zCurveMag);
  EXPECT_TRUE(z.groups[0].logScale);
  // A logarithmic axis cannot start at 0, so its lower limit must stay positive.
  EXPECT_DOUBLE_EQ(z.groups[0].yMin, 0.1);
  EXPECT_DOUBLE_EQ(z.groups[0].yMax, 30);
  EXPECT_TRUE(Has(g.pages[GP_XFER].groups[0], &d.tfCurveMag));
  EXPECT_TRUE(Has(g.pages[GP_XFER].groups[1], &d.tfCurvePhase));
  EXPECT_EQ(g.pages[GP_GROUPDELAY].groups[0].curves.front(), &d.hCurveGDelay);
  EXPECT_DOUBLE_EQ(g.pages[GP_GROUPDELAY].groups[0].yMin, -1);
  EXPECT_DOUBLE_EQ(g.pages[GP_GROUPDELAY].groups[0].yMax, 10);
  // Only listening position 0 is shown by default.
  EXPECT_EQ(g.pages[GP_OFFAXIS_OVERLAY].groups[0].curves.size(), 1u);
  EXPECT_TRUE(g.pages[GP_EQ].groups[0].curves.empty());
}

// The totals of a design with nothing driven or radiating are the empty
// sum's flat lines (-240 dB, 1e9 ohm): left out, so that each page says
// what is missing instead; the driver's own curves and the reference stay.
TEST(GraphAssignment, TotalsNeedAGeneratorOrARadiator) {
  RecordingContext ctx;
  TGenFilter d(ctx, false);
  // The table keeps addresses of curves inside the filter and its settings, so the same entries
  // serve both before and after the components are added.
  const struct {
    int page;
    int group;
    const TCurve* total;
  } totals[] = {{GP_SPL, 0, &d.hCurveMag},           {GP_SPL, 1, &d.hCurvePhase},
                {GP_IMPEDANCE, 0, &d.zCurveMag},      {GP_IMPEDANCE, 1, &d.zCurvePhase},
                {GP_GROUPDELAY, 0, &d.hCurveGDelay},  {GP_OFFAXIS_OVERLAY, 0, &d.settings->overlaySettings[0].curve}};
  // Asks for the weighted sum from the start, so its absence in the first assignment comes from
  // the missing components and not from this setting.
  d.settings->showPowerResponse = true;
  GraphAssignment g = d.UpdateGraphs();
  for (const auto& t : totals) {
    EXPECT_FALSE(Has(g.pages[t.page].groups[t.group], t.total)) << t.page;
  }
  EXPECT_FALSE(Has(g.pages[GP_OFFAXIS_OVERLAY].groups[0], &d.settings->weightedSumCurve));
  d.components.Append(CreateComponent(CT_GENERATOR, &d));
  d.components.Append(CreateComponent(CT_DRIVER, &d));
  d.components.Rebuild();
  g = d.UpdateGraphs();
  for (const auto& t : totals) {
    EXPECT_TRUE(Has(g.pages[t.page].groups[t.group], t.total)) << t.page;
  }
  EXPECT_TRUE(Has(g.pages[GP_OFFAXIS_OVERLAY].groups[0], &d.settings->weightedSumCurve));
}
