/*
 * Checks the cell lookup against a brute-force scan of 300 random parts. Each part's box and pin
 * ends go both into the cells and into a plain layout, and each look then compares the two. Parts
 * found without touching are allowed; a touching part that is missing fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "core/circuit/part_cells.h"

namespace {

// Edges count as inside, so a pin end lying on its own box's border touches that box.
bool Inside(GridPoint p, const GridRect& r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

struct Layout {
  std::vector<GridRect> boxes;
  std::vector<std::vector<GridPoint>> ends;
};

// Every part that truly has a pin end in the box, or a box holding the
// point, is among those found near, each once and ascending.
TEST(PartCells, NearHoldsEveryPartThatTouches) {
  std::mt19937 random(7);
  auto coordinate = [&](int spread) { return std::uniform_int_distribution<int>(-spread, spread)(random); };
  // At the widest spread, adding 2000 to INT_MAX / 2 still fits an int.
  for (int spread : {40, 400, INT_MAX / 2}) {
    Layout layout;
    PartCells cells;
    for (int part = 0; part < 300; ++part) {
      const GridPoint at{coordinate(spread), coordinate(spread)};
      // Part 7 gets w = 0, so its left and right ends coincide.
      const int w = part % 50 == 0 ? 2000 : part % 7;  // a few lines across many cells
      const GridRect box{at.x - w, at.y - 3, at.x + w, at.y + 3};
      std::vector<GridPoint> ends{{box.left, at.y}, {box.right, at.y}, {at.x, box.bottom}};
      cells.AddPart(box, ends);
      layout.boxes.push_back(box);
      layout.ends.push_back(ends);
    }
    PartCells::PartSet near;
    for (int look = 0; look < 300; ++look) {
      const int from = look % 300;
      const GridRect& box = layout.boxes[static_cast<std::size_t>(from)];
      // The point is an end of the part's own box, so at least that part must be found.
      const GridPoint point = layout.ends[static_cast<std::size_t>(from)][static_cast<std::size_t>(look % 3)];
      cells.Near(box, point, near);
      std::vector<int> found;
      // A result of 300 or more, the part count, ends the walk.
      for (int q = cells.NextIn(near, 0); q < 300; q = cells.NextIn(near, q + 1)) found.push_back(q);
      for (std::size_t k = 1; k < found.size(); ++k) ASSERT_LT(found[k - 1], found[k]);
      for (int q = 0; q < 300; ++q) {
        bool touches = Inside(point, layout.boxes[static_cast<std::size_t>(q)]);
        for (GridPoint e : layout.ends[static_cast<std::size_t>(q)]) touches = touches || Inside(e, box);
        if (touches) {
          EXPECT_TRUE(std::binary_search(found.begin(), found.end(), q)) << spread << " " << from << " " << q;
        }
      }
    }
  }
}

TEST(PartCells, NoPartsNearNothing) {
  PartCells cells;
  PartCells::PartSet near;
  cells.Near({0, 0, 10, 10}, {5, 5}, near);
  EXPECT_EQ(cells.NextIn(near, 0), 0);
}

}  // namespace
