// The baffle sketch's geometry and the position warnings.
#include "merge_fixture.h"
#include "tools/merge/baffle_sketch.h"

namespace {

using merge_sketch = MergeFixture;

TEST_F(merge_sketch, FrontAndSideMountedGeometry) {
  TAddData& item = AddText("flat", "1 0 0\n");
  const BaffleSketch front = BaffleSketchGeometry(200, 150, item, tool().add);
  // The baffle is 0.4 wide and 0.64 high. The height limits the scale: 0.95 * 150 / 0.64 =
  // 222.65625, against 475 for the width.
  EXPECT_DOUBLE_EQ(front.scale, 222.65625);
  EXPECT_DOUBLE_EQ(front.width, 89.0625);
  EXPECT_DOUBLE_EQ(front.height, 142.5);
  EXPECT_DOUBLE_EQ(front.left, (200 - 89.0625) / 2);
  EXPECT_DOUBLE_EQ(front.top, (150 - 142.5) / 2);
  EXPECT_DOUBLE_EQ(front.cx, 100);
  // The driver's centre lies 0.2 below the top edge: 3.75 + 0.2 * 222.65625.
  EXPECT_DOUBLE_EQ(front.cy, 48.28125);
  EXPECT_DOUBLE_EQ(front.outerRadius, 22.265625);
  EXPECT_DOUBLE_EQ(front.innerRadius, 20.265625);
  EXPECT_FALSE(front.sideMount);

  item.sideMount = true;
  const BaffleSketch side = BaffleSketchGeometry(200, 150, item, tool().add);
  // Seen from the side, the width is the depth of 0.3 at the same scale.
  EXPECT_DOUBLE_EQ(side.width, 66.796875);
  EXPECT_DOUBLE_EQ(side.frontEdgeX, 131.3984375);
  EXPECT_DOUBLE_EQ(side.cx, 100);

  item.radius = 1e-5;  // the driver stays visible
  // 1e-5 would be about 0.002 pixels, so the radius is raised to 2.
  EXPECT_EQ(BaffleSketchGeometry(200, 150, item, tool().add).outerRadius, 2);
  tool().add.baffleW = 2;  // wider than high: the width sets the scale
  item.sideMount = false;
  EXPECT_DOUBLE_EQ(BaffleSketchGeometry(200, 150, item, tool().add).scale, 0.95 * 200 / 2);
}

TEST_F(merge_sketch, PositionWarnings) {
  TAddData& item = AddText("flat", "1 0 0\n");
  struct Case {
    double x, y, z, radius;
    bool rx, ry, rz;
  } cases[] = {{0.2, 0.44, 0.15, 0.1, false, false, false},
               {0.05, 0.44, 0.15, 0.1, true, false, false},
               {0.35, 0.6, 0.25, 0.1, true, true, true},
               {0.2, 0.05, 0.05, 0.01, false, false, false}};
  // A coordinate is flagged when the driver's radius reaches past an edge: x = 0.05 with radius
  // 0.1 crosses 0, and 0.35 + 0.1 exceeds the width of 0.4. In the last row a radius of 0.01 fits
  // at 0.05. The item is reused, so each case sets all four fields.
  for (const Case& c : cases) {
    item.x = c.x;
    item.y = c.y;
    item.z = c.z;
    item.radius = c.radius;
    const PositionFlags f = PositionWarnings(item, tool().add);
    EXPECT_EQ(f.x, c.rx) << c.x;
    EXPECT_EQ(f.y, c.ry) << c.y;
    EXPECT_EQ(f.z, c.rz) << c.z;
  }
}

}  // namespace
