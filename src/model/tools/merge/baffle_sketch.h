#pragma once

class TAdd;
class TAddData;

// The baffle sketch of a calculator item in a w × h picture: the front
// panel (the side panel when side-mounted) scaled to 95 % of the picture,
// centred, and the driver as two concentric circles. Pixels.
struct BaffleSketch {
  double scale = 0;
  double left = 0, top = 0, width = 0, height = 0;  // the panel
  bool sideMount = false;
  double frontEdgeX = 0;  // side-mounted: the front edge, 2 px inside the right edge
  double cx = 0, cy = 0;  // the driver's centre
  double outerRadius = 0, innerRadius = 0;
};
BaffleSketch BaffleSketchGeometry(double w, double h, const TAddData& item, const TAdd& cabinet);

// Which position edits show red: the driver's edge outside its panel.
struct PositionFlags {
  bool x = false, y = false, z = false;
};
PositionFlags PositionWarnings(const TAddData& item, const TAdd& cabinet);
