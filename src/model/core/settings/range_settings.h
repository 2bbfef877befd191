#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "core/document/kept_lines.h"

namespace gensettings {

// One selectable range set: the working range the grid spans, the displayed
// range, the number of grid points and the input voltage.
struct RangeSettings {
  static constexpr double kDefaultFLow = 20;
  static constexpr double kDefaultFHigh = 20000;
  static constexpr double kDefaultFLowW = 1;
  static constexpr double kDefaultFHighW = 50000;
  static constexpr int kDefaultNPoint = 500;
  static constexpr double kDefaultVIn = 1.0;
  // The grid sizes the settings dialog offers; a file may hold any other
  // count in range, which the dialog shows as it is.
  static constexpr std::array<int, 5> kOfferedPointCounts{50, 100, 200, 500, 1000};

  double fLow = kDefaultFLow;      // displayed range (Hz)
  double fHigh = kDefaultFHigh;
  double fLowW = kDefaultFLowW;    // working range (Hz): the grid spans it
  bool logFScale = true;           // logarithmic, else linear spacing
  int nPoint = kDefaultNPoint;     // one of kOfferedPointCounts, or a file's 2..kMaxFreqPoints
  int index = 0;                   // number of the set, 0..7
  double vIn = kDefaultVIn;        // circuit input voltage (V)
  double fHighW = kDefaultFHighW;

  // Every default but the spacing, which an older block may not state.
  void ResetKeepingSpacing();
  void Save(std::ostream& out) const;
  // Reads the block when line is this set's header; otherwise nothing.
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

}  // namespace gensettings
