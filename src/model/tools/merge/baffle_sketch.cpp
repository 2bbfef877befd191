/*
 * Maps a driver's position in metres to pixels of a centred panel picture, and flags positions
 * where the driver crosses a panel edge.
 */
#include "baffle_sketch.h"

#include <algorithm>

#include "lumo_add.h"

BaffleSketch BaffleSketchGeometry(double w, double h, const TAddData& item, const TAdd& cabinet) {
  BaffleSketch s;
  s.sideMount = item.sideMount;
  const double front = item.sideMount ? cabinet.baffleD : cabinet.baffleW;
  const double along = item.sideMount ? item.z : item.x;
  const double height = cabinet.baffleH;
  // A panel 0.4 wide and 0.64 high in a 200 × 200 picture gets 0.95 · 200 / 0.64 = 296.875 pixels
  // per metre.
  s.scale = 0.95 * (front > height ? w / front : h / height);
  s.width = front * s.scale;
  s.height = height * s.scale;
  s.left = (w - s.width) / 2;
  s.top = (h - s.height) / 2;
  s.frontEdgeX = s.left + s.width - 2;
  s.cx = w / 2 + (along - front / 2) * s.scale;
  // y counts upwards from the panel's bottom, pixels downwards, hence the reversed sign.
  s.cy = h / 2 + (height / 2 - item.y) * s.scale;
  s.outerRadius = std::max(2.0, s.scale * item.radius);
  s.innerRadius = s.outerRadius - 2;
  return s;
}

PositionFlags PositionWarnings(const TAddData& item, const TAdd& cabinet) {
  auto outside = [&item](double v, double size) {
    // A driver that just touches the edge is not flagged.
    return v < item.radius || v > size - item.radius;
  };
  return {outside(item.x, cabinet.baffleW), outside(item.y, cabinet.baffleH),
          outside(item.z, cabinet.baffleD)};
}
