#pragma once
#include <cstdint>
#include <vector>

// A polar map: the level in dB at every grid index and at 91 angles, row 0
// at +90 degrees, row 45 on axis, row 90 at -90 degrees (2 degrees a row).
// The graph window computes it on demand; a design holds two (horizontal,
// vertical) and a map stays as computed until it is computed again, so it
// keeps the grid frequencies it was computed on.
struct TPolarMap {
  static constexpr int kRows = 91;
  static constexpr int kPoints = 1000;

  std::vector<double> level;  // kRows x kPoints once computed, row by row
  std::vector<double> freq;   // grid frequencies (Hz) of the computation
  int first = 0;              // first grid index shown
  int last = 0;               // columns run while the index is below it
  int step = 1;               // grid indices per column
  double columnWidth = 1.0;   // pixels per column
  bool valid = false;
  // The design's parts generation when the map was computed, to tell when
  // a part added or deleted leaves the map out of date.
  std::uint64_t partsGeneration = 0;

  double Level(int index, int row) const { return level[static_cast<std::size_t>(row) * kPoints + index]; }
  double& Level(int index, int row) { return level[static_cast<std::size_t>(row) * kPoints + index]; }
};
