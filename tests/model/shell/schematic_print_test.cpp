// Print and copy geometry of the schematic, and the component list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/components/passive_component.h"
#include "recording_context.h"
#include "shell/component_list.h"
#include "shell/schematic_print.h"

namespace {

class SchematicPrint : public testing::Test {
 protected:
  // The geometry is updated after the origin and page are set, and the lists are rebuilt before
  // returning, so a test can measure or list the design straight after the call.
  TComponentBase* Add(int type, GridPoint origin, int page = 0) {
    TComponentBase* c = CreateComponent(type, &design);
    c->pt[0] = origin;
    c->page = page;
    c->UpdateGeometry();
    design.components.Append(c);
    design.components.Rebuild();
    return c;
  }

  RecordingContext ctx;
  TGenFilter design{ctx, false};
};

TEST_F(SchematicPrint, schematic_PicturesLandScaledOnThePage) {
  struct Case {
    double pw, ph;
    SchematicImageSize image;
    SchematicPageViewport viewport;
  };
  // The picture takes nine tenths of the page side that limits it and keeps its own proportions:
  // 4960 * 0.9 = 4464 wide, 4464 * 1200 / 1600 = 3348 high. The offsets are an eighteenth of the
  // picture's size, 4464 / 18 = 248 and 3348 / 18 = 186. On the 7016 x 4960 page the height limits
  // instead. Fractions are dropped, as in 3442.5 to 3442.
  const Case cases[] = {
      {4960, 7016, {1600, 1200}, {4464, 3348, 248, 186}},
      {5100, 6600, {1200, 900}, {4590, 3442, 255, 191}},
      {7016, 4960, {1600, 1200}, {5952, 4464, 330, 248}},
      {2480, 3508, {6, 6}, {2232, 2232, 124, 124}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SchematicViewport(c.pw, c.ph, c.image), c.viewport)
        << c.pw << " x " << c.ph << " with " << c.image.width << " x " << c.image.height;
  }
  // A picture without a size gives an empty viewport; there are no proportions to work from.
  EXPECT_EQ(SchematicViewport(2480, 3508, {0, 0}), SchematicPageViewport{});
}

TEST_F(SchematicPrint, schematic_PrintScaleChoosesThePictureSize) {
  // Scales outside the range, here -1 and 6, fall back to the size of scale 0. Scale 5 fits the
  // picture to the design, which is still empty in this test, hence 6 x 6.
  const std::pair<int, SchematicImageSize> table[] = {
      {-1, {1600, 1200}}, {0, {1600, 1200}}, {1, {1200, 900}}, {2, {800, 600}},
      {3, {528, 396}},    {4, {400, 300}},   {6, {1600, 1200}}, {5, {6, 6}},
  };
  for (const auto& [scale, size] : table) EXPECT_EQ(SchematicPrintSize(scale, design), size) << scale;
}

TEST_F(SchematicPrint, schematic_TheFittedPictureHoldsThePageOnly) {
  EXPECT_EQ(FittedSchematicSize(design), (SchematicImageSize{6, 6}));
  Add(CT_GND, {20, 20});
  // 132 pixels are 22 units of 6 pixels.
  EXPECT_EQ(FittedSchematicSize(design), (SchematicImageSize{132, 132}));
  // Another page does not count; drawn text does.
  Add(CT_RESISTOR, {100, 100}, 1);
  EXPECT_EQ(FittedSchematicSize(design), (SchematicImageSize{132, 132}));
  TComponentBase* r = Add(CT_RESISTOR, {10, 10});
  // The label reaches past the parts in both directions and so sets the size: its bottom edge at
  // 170 pixels takes 29 units, which gives 174.
  r->labelRect = {60, 30, 301, 170};
  // A part of a unit drawn is taken whole: 301 pixels take 51 units.
  EXPECT_EQ(FittedSchematicSize(design), (SchematicImageSize{306, 174}));
}

TEST_F(SchematicPrint, schematic_ComponentListByKindThenNumber) {
  auto* r2 = Add(CT_RESISTOR, {20, 20});
  auto* c1 = Add(CT_CAPACITOR, {30, 20});
  auto* r1 = Add(CT_RESISTOR, {40, 20});
  // The numbers run against the order in which the two resistors were added, so the expected list
  // comes out right only if it is sorted by number. The asserts stop the test if a number was not
  // taken.
  r1->SetNumber(1);
  r2->SetNumber(2);
  ASSERT_EQ(r1->num, 1);
  ASSERT_EQ(r2->num, 2);
  Add(CT_GND, {50, 20});  // not listed
  auto* gain = Add(CT_GAIN, {60, 20});

  // The wording of the lines comes from the parts' own Describe, so what is tested here is the
  // titles, the order and the absence of the ground part.
  std::vector<std::string> expected{"Passive components:"};
  for (TComponentBase* c : {r1, r2, c1})
    for (const std::string& line : c->Describe()) expected.push_back(line);
  expected.push_back("Gain stages:");
  for (const std::string& line : gain->Describe()) expected.push_back(line);
  EXPECT_EQ(ComponentListLines(design), expected);

  // A kind without a title keeps the one before it pending: capacitors
  // alone still come under "Passive components:".
  TGenFilter only(ctx, false);
  TComponentBase* c = CreateComponent(CT_CAPACITOR, &only);
  only.components.Append(c);
  only.components.Rebuild();
  const auto lines = ComponentListLines(only);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Passive components:");
  TGenFilter empty(ctx, false);
  EXPECT_TRUE(ComponentListLines(empty).empty());
}

// The Naim biquad, a kind the list once left out, shows with the digital
// filters (change 294).
TEST_F(SchematicPrint, schematic_ComponentListShowsTheBiquads) {
  TGenFilter only(ctx, false);
  TComponentBase* biquad = CreateComponent(CT_NAIM_BIQUAD, &only);
  ASSERT_NE(biquad, nullptr);
  only.components.Append(biquad);
  only.components.Rebuild();
  std::vector<std::string> expected{"Digital filters:"};
  for (const std::string& line : biquad->Describe()) expected.push_back(line);
  EXPECT_EQ(ComponentListLines(only), expected);
}

}  // namespace
