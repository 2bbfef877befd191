#pragma once

// Integer points and rectangles: grid units on the schematic, or pixels
// where a name says so.
struct GridPoint {
  int x = 0;
  int y = 0;
  bool operator==(const GridPoint&) const = default;
};

struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const GridRect&) const = default;
};

// The schematic's drawing area in grid units: 1920 x 1200 pixels at 6 pixels
// per unit. Points read from a file are kept within one area's width and
// height of it on every side (parts drawn just past the edge keep their
// place), so no later arithmetic on coordinates (offsets, grid scale, label
// blocks, group rectangles) can overflow.
inline constexpr int kDrawingAreaWidth = 320;
inline constexpr int kDrawingAreaHeight = 200;

constexpr GridPoint ClampToDrawingRange(GridPoint p) {
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
  return {clamp(p.x, -kDrawingAreaWidth, 2 * kDrawingAreaWidth),
          clamp(p.y, -kDrawingAreaHeight, 2 * kDrawingAreaHeight)};
}
