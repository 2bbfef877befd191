#pragma once
#include "core/plot/canvas.h"
#include "core/plot/geometry.h"

// The schematic's pixel and grid arithmetic: 6 pixels per grid unit on a
// canvas of 1920 x 1200 pixels, of which 264 x 198 grid units are editable.
namespace schematic_grid {

inline constexpr int kUnit = 6;
inline constexpr int kCanvasWidth = 1920;
inline constexpr int kCanvasHeight = 1200;
inline constexpr int kMaxX = 264;
inline constexpr int kMaxY = 198;

// The grid unit of a pixel coordinate: trunc(p / 6 + 0.5).
int ToGrid(int pixel);
GridPoint ToGrid(int x, int y);
// The same, clamped to the editable area (readout, insert position).
GridPoint ToClampedGrid(int x, int y);
// The readout "%3d %3d" of a grid point.
std::string StatusText(GridPoint g);

// Grid units a selection moves for a mouse offset of `pixels` from the
// anchor: q = pixels / 6 in integer division, then trunc(q + 0.5).
int MoveStep(int pixels);
// Whether a frame moved by (dx, dy) pixels stays strictly inside the canvas.
bool StaysInsideCanvas(const GridRect& frame, int dx, int dy);

// The pixel area a redraw copies back from the cached background around a
// grid rectangle, and around the selection frame (pixels already): 100
// pixels more up and left, 200 more right and down.
CanvasRect DamageOfGridRect(const GridRect& g);
CanvasRect DamageOfPixelRect(const GridRect& r);

// Whether a point lies in a rectangle with its edges, and strictly inside.
bool InsideWithEdges(const GridRect& r, int x, int y);
bool StrictlyInside(const GridRect& r, int x, int y);

}  // namespace schematic_grid
