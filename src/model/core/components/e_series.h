#pragma once
#include <array>

// The E24 mantissas closed by 10.0; every second entry from the first is the
// E12 series.
inline constexpr std::array<double, 25> ESeriesTable = {
    1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
    3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0};

// Values of the settings' snapType.
enum SnapType : int { SNAP_NONE = 0, SNAP_E24 = 1, SNAP_E12 = 2 };

// Moves a value onto the geometrically nearer neighbour in the series
// (a tie takes the upper one). Values that are not above 0, non-finite
// values and SNAP_NONE (or an unknown type) leave it unchanged.
void SnapToESeries(double& value, int snapType);
