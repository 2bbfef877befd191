#include "e_series.h"

#include <cmath>

void SnapToESeries(double& value, int snapType) {
  if (!(value > 0) || !std::isfinite(value)) return;
  if (snapType != SNAP_E24 && snapType != SNAP_E12) return;
  const double decade = std::pow(10.0, std::floor(std::log10(value)));
  const double m = value / decade;
  const int stride = snapType == SNAP_E12 ? 2 : 1;
  constexpr int kLast = static_cast<int>(ESeriesTable.size()) - 1;

  // The walk stops at the closing 10.0, so a mantissa that rounding pushed
  // to 10 or above never reads past the table.
  int index = 0;
  while (index < kLast && m > ESeriesTable[index]) index += stride;
  index = index >= stride ? index - stride : 0;
  if (snapType == SNAP_E24 && index == kLast) index = kLast - 1;
  if (snapType == SNAP_E12 && index == kLast) index = kLast - 2;

  const double lo = ESeriesTable[index];
  const double hi = ESeriesTable[index + stride];
  value = hi / m > m / lo ? decade * lo : decade * hi;
}
