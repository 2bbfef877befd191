#pragma once
#include <algorithm>
#include <cmath>
#include <span>

// The entry nearest to v, scanning in table order; the best distance starts
// at 100000 and only a strictly smaller one replaces it, so a tie keeps the
// earlier entry.
inline double NearestEntry(std::span<const double> table, double v) {
  double best = table.empty() ? v : table.front();
  double distance = 100000;
  for (double entry : table) {
    if (std::fabs(entry - v) < distance) {
      distance = std::fabs(entry - v);
      best = entry;
    }
  }
  return best;
}

// trunc(10·|g| + 0.5)·0.1 with the sign of g (a negative g may give −0).
inline double RoundToTenth(double g) {
  const double r = std::trunc(10 * std::fabs(g) + 0.5) * 0.1;
  return g < 0 ? -r : r;
}

// The optimizer's steps of a device value, kept inside lo..hi without
// snapping: up multiplies by k (or adds d), down divides (or subtracts).
inline double StepByRatio(double v, bool up, double k, double lo, double hi) {
  return up ? std::min(hi, v * k) : std::max(lo, v / k);
}
inline double StepByAmount(double v, bool up, double d, double lo, double hi) {
  return up ? std::min(hi, v + d) : std::max(lo, v - d);
}
