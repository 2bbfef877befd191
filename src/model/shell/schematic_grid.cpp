/*
 * Converts canvas pixels to grid units and does the frame arithmetic behind hit tests, moves and
 * redraws; it keeps no state.
 */
#include "schematic_grid.h"

#include <algorithm>
#include <string>

#include "core/document/number_text.h"

namespace schematic_grid {

// Rounds to the nearest unit for pixels from 0 up: 8 gives 1, 9 gives 2.
int ToGrid(int pixel) { return static_cast<int>(pixel / static_cast<double>(kUnit) + 0.5); }

GridPoint ToGrid(int x, int y) { return {ToGrid(x), ToGrid(y)}; }

GridPoint ToClampedGrid(int x, int y) {
  // Only the upper end is limited; negative values pass through.
  return {std::min(ToGrid(x), kMaxX), std::min(ToGrid(y), kMaxY)};
}

std::string StatusText(GridPoint g) {
  return IntText(g.x, 3) + " " + IntText(g.y, 3);
}

int MoveStep(int pixels) {
  const int q = pixels / kUnit;  // truncates toward zero
  // Steps up or left come out one unit shorter: 13 gives 2, but -13 gives q = -2, then -1.5, and
  // so -1.
  return static_cast<int>(q + 0.5);
}

bool StaysInsideCanvas(const GridRect& frame, int dx, int dy) {
  return frame.left + dx > 0 && frame.top + dy > 0 && frame.right + dx < kCanvasWidth &&
         frame.bottom + dy < kCanvasHeight;
}

CanvasRect DamageOfGridRect(const GridRect& g) {
  return {std::max(0, kUnit * g.left - 100), std::max(0, kUnit * g.top - 100),
          kUnit * g.right + 200, kUnit * g.bottom + 200};
}

CanvasRect DamageOfPixelRect(const GridRect& r) {
  return {std::max(0, r.left - 100), std::max(0, r.top - 100), r.right + 200, r.bottom + 200};
}

bool InsideWithEdges(const GridRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool StrictlyInside(const GridRect& r, int x, int y) {
  return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

}  // namespace schematic_grid
