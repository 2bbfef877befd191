#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/kept_lines.h"
#include "core/plot/curve.h"

namespace gensettings {

// Polar plot (up to ten frequencies) and polar map settings, with the level
// table the design document fills for them.
struct PolarSettings {
  static constexpr int kFrequencies = 10;
  static constexpr int kAngles = 181;         // -90..+270 in steps of 2
  static constexpr int kHalfCircleAngles = 91;
  static constexpr int kRowLength = 182;

  PolarSettings();
  PolarSettings(const PolarSettings&) = delete;  // the curves point into data
  PolarSettings& operator=(const PolarSettings&) = delete;

  std::array<TCurve, kFrequencies> curve;      // curve i drawn from data[i]
  TCurves curves;                              // the group of the polar page
  std::array<double, kFrequencies> freq{};     // Hz
  std::vector<std::array<double, kRowLength>> data;  // dB per frequency and angle
  std::array<double, kAngles> angle{};         // degrees
  std::uint8_t direction = 0;                  // 0 vertical, 1 horizontal plane
  std::array<bool, kFrequencies> enableF{};
  bool enableAll = true;
  bool normalize = false;                      // each curve to 0 dB at its maximum
  bool polar180 = false;                       // full circle instead of -90..+90
  std::uint8_t mapNormalize = 2;               // 0 none, 1 to 0 degrees, 2 to the strongest angle
  double mapMargin = 3.0;                      // dB, with mapNormalize 1
  std::uint8_t mapColor = 0;                   // 0 colour, 1 grey, 2 inverse grey
  bool enablePolarDiffract = false;

  // What the polar page is handed: the group, its abscissa and its range.
  struct Page {
    TCurves* curves = nullptr;
    const double* abscissa = nullptr;
    double yMin = 0;
    double yMax = 0;
  };
  // Fills the group with the enabled curves (titled with their frequency)
  // and finds its range: 1 dB above the highest level, 30 dB deep.
  Page AttachCurves();

  void Save(std::ostream& out) const;
  void Load(std::string& line, std::istream& in);
  // The record's lines no key took, written back at its end.
  KeptLines kept;
};

// Why the polar plot draws nothing under these settings: the plot switched
// off, or no frequency enabled; empty when some frequency is drawn.
std::string PolarPlotOffText(const PolarSettings& polar);

}  // namespace gensettings
