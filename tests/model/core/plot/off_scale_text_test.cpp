// The lines the graph window shows in place of a page that draws nothing:
// an impedance page whose every point lies off its range, and a design whose
// radiation elements have no source.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio_grid.h"
#include "core/components/component_array.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "core/document/gen_filter.h"
#include "core/plot/empty_page_text.h"
#include "core/plot/graph_assignment.h"
#include "core/plot/graph_plots.h"
#include "core/settings/gen_settings.h"
#include "recording_context.h"
#include "schematic_builder.h"

namespace {

// A design drawn in code on a grid of 200 points, simulated on demand.
struct DrawnDesign {
  DrawnDesign() {
    design.editMode = false;
    UseAudioGrid(design, 200);
  }
  TComponentBase* Generator() {
    TComponentBase* generator = draw.Add(CT_GENERATOR);
    draw.Join(generator, {1});
    return generator;
  }
  void Load(int type, double value) {
    auto* part = draw.Add<TPassiveComponent>(type);
    part->current().val = value;
    draw.Join(part, {1, 0});
  }
  std::string ImpedanceText() {
    draw.Finish();
    design.Simulate();
    GraphPlots plots;
    plots.AttachSettings(design);
    plots.AttachBoxes(design);
    plots.Apply(design, design.UpdateGraphs());
    return OffScalePageText(GP_IMPEDANCE, design, plots.plot(GP_IMPEDANCE));
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
  SchematicBuilder draw{design};
};

using PageTexts = testing::Test;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Which line the impedance page shows, by where its magnitude curves lie
// (the phase beside them or not): none while a point is drawn; the lowest value and the way to see the curves when all
// lie above; the highest when all lie below.
TEST_F(PageTexts, AnImpedancePageOffItsRangeSaysWhereItsCurvesLie) {
  const struct Case {
    const char* name;
    std::function<void(DrawnDesign&)> build;
    std::vector<std::string> says;  // empty: no line
  } cases[] = {
      {"8 ohm load", [](DrawnDesign& t) { t.Generator(); t.Load(CT_RESISTOR, 8); }, {}},
      {"1 Mohm load", [](DrawnDesign& t) { t.Generator(); t.Load(CT_RESISTOR, 1e6); },
       // The total adds 1e-9 S to the load's 1e-6 S: 1 / 1.001e-6 ohm.
       {"lie above the range shown (up to 100 ohm; the lowest is 9.99e+05 ohm)", "Raise Max (Settings: Impedance)"}},
      {"open generator", [](DrawnDesign& t) { t.Generator(); }, {"lie above the range shown", "drive no load"}},
      {"0.01 ohm load", [](DrawnDesign& t) { t.Generator(); t.Load(CT_RESISTOR, 0.01); },
       {"lie below the range shown (from 1 ohm; the highest is 0.01 ohm)", "Lower Min (Settings: Impedance)"}},
      // A capacitor's impedance falls from above the range through it.
      {"1 uF load", [](DrawnDesign& t) { t.Generator(); t.Load(CT_CAPACITOR, 1e-6); }, {}},
      // The phase of a load off the range tells nothing of it.
      {"1 Mohm load, phase hidden",
       [](DrawnDesign& t) {
         t.design.Settings().impedanceSettings.showPhase = false;
         t.Generator(); t.Load(CT_RESISTOR, 1e6);
       },
       {"lie above the range shown"}},
      {"1 Mohm load, total hidden: the generator's own curve",
       [](DrawnDesign& t) {
         t.design.Settings().impedanceSettings.showTotal = false;
         t.Generator(); t.Load(CT_RESISTOR, 1e6);
       },
       {"the lowest is 1e+06 ohm"}},
      {"1 Mohm load, no curve shown",  // the empty page's own line instead
       [](DrawnDesign& t) {
         t.design.Settings().impedanceSettings.showTotal = false;
         t.Generator()->showz = false;
         t.Load(CT_RESISTOR, 1e6);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnDesign t;
    t.design.Settings().impedanceSettings.minZ = 1;
    t.design.Settings().impedanceSettings.maxZ = 100;
    c.build(t);
    const std::string text = t.ImpedanceText();
    if (c.says.empty()) {
      EXPECT_EQ(text, "");
      continue;
    }
    for (const std::string& part : c.says) EXPECT_TRUE(Has(text, part)) << text;
  }
  // Another page never gets the line.
  DrawnDesign t;
  t.Generator();
  t.Load(CT_RESISTOR, 1e6);
  t.draw.Finish();
  t.design.Simulate();
  GraphPlots plots;
  plots.AttachSettings(t.design);
  plots.AttachBoxes(t.design);
  plots.Apply(t.design, t.design.UpdateGraphs());
  EXPECT_EQ(OffScalePageText(GP_VOLTAGE, t.design, plots.plot(GP_IMPEDANCE)), "");
}

// A driver whose impedance is not shown: the line says how to show it
// rather than to raise the range.
TEST_F(PageTexts, AHiddenDriverImpedanceIsNamedAsTheWayToSeeIt) {
  DrawnDesign t;
  t.design.Settings().impedanceSettings.maxZ = 100;
  t.Generator();
  t.Load(CT_RESISTOR, 1e6);
  TComponentBase* driver = t.draw.Add(CT_TSDRIVER);
  driver->showz = false;
  const std::string text = t.ImpedanceText();
  EXPECT_TRUE(Has(text, "Tick the drivers under Show (Settings: Impedance)")) << text;
  EXPECT_FALSE(Has(text, "Raise Max")) << text;
}

// Nothing radiates: the sound pages name what is missing, the radiation
// elements' source before anything else.
TEST_F(PageTexts, TheSoundPagesNameWhatIsMissing) {
  const struct Case {
    const char* name;
    std::vector<int> kinds;
    const char* says;
  } cases[] = {
      {"empty", {}, "No driver or radiation element in the design: no sound to show."},
      {"generator", {CT_GENERATOR}, "No driver or radiation element in the design: no sound to show."},
      {"T/S driver", {CT_TSDRIVER}, "No radiation element in the design: a Thiele/Small driver sounds through one"},
      {"radiation element without source", {CT_RADIATION}, "The radiation elements have no source"},
      {"T/S driver, radiation element without source", {CT_TSDRIVER, CT_RADIATION},
       "The radiation elements have no source: choose the driver each one radiates in its dialog (Source)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingContext ctx;
    TGenFilter d(ctx, false);
    for (int kind : c.kinds) d.components.Append(CreateComponent(kind, &d));
    d.components.Rebuild();
    for (int page : {GP_SPL, GP_PHASE, GP_GROUPDELAY, GP_OFFAXIS_OVERLAY})
      EXPECT_TRUE(EmptyPageText(page, d).starts_with(c.says)) << page << ": " << EmptyPageText(page, d);
  }
}

}  // namespace
