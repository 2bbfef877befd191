#pragma once
#include <cmath>

// Conversion of computed plot positions to canvas integers. Positions are
// "rounded" as the plots define it: add 0.5, truncate toward zero. Values
// far off the area (a 0 on a log axis gives infinity) are first pulled to
// +-1e6 units, so no conversion ever overflows. Curves catch NaN themselves
// and break the line there; anywhere else NaN lands far off the area.
constexpr double kMaxCoordinate = 1e6;

inline double ClampCoordinate(double v) {
  if (std::isnan(v)) return -kMaxCoordinate;
  if (v > kMaxCoordinate) return kMaxCoordinate;
  if (v < -kMaxCoordinate) return -kMaxCoordinate;
  return v;
}

inline int RoundedCoord(double v) { return static_cast<int>(std::trunc(ClampCoordinate(v) + 0.5)); }
inline int TruncCoord(double v) { return static_cast<int>(std::trunc(ClampCoordinate(v))); }
inline int FloorCoord(double v) { return static_cast<int>(std::floor(ClampCoordinate(v))); }

// A point of the plot's logical area in doubles (origin, size, offsets).
struct TPointD {
  double x = 0;
  double y = 0;
  bool operator==(const TPointD&) const = default;
};
