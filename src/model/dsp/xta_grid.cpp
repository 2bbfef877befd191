/*
 * Maps frequency, Q and gain onto discrete settings, steps them within limits and prints a
 * frequency. Snapping clamps first and then picks a grid value, while stepping only hands a ratio
 * or an amount and the limits to shared helpers.
 */
#include "xta_grid.h"

#include <algorithm>
#include <cmath>

#include "device_grid.h"
#include "core/components/param_text.h"

const std::array<double, 96> kXtaQTable = {
    0.4, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.4, 2.5, 2.7, 2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.5, 4.8, 5.0, 5.3, 5.7, 6.0, 6.3, 6.7, 7.1, 7.6, 8.0, 8.5, 9.0, 9.5, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0, 20.0, 21.0, 23.0, 24.0, 25.0, 27.0, 29.0, 30.0, 32.0, 34.0, 36.0, 38.0, 40.0, 43.0, 45.0, 48.0, 51.0, 54.0, 57.0, 60.0, 64.0, 68.0, 72.0, 76.0, 78.0, 81.0, 85.0, 91.0, 96.0, 102.0, 108.0, 114.0, 121.0, 128.0};

double XTASnapFreq(double f) {
  const double b = std::clamp(f, kXtaLowestFreq, 22000.0);
  const double r = std::pow(2.0, 1.0 / 36.0);
  // The walk heads only toward the target: 500 Hz is reached after 36 downward steps.
  const double d = b >= 1000 ? r : 1 / r;
  double kept = 1000, distance = 1000;
  // Repeated multiplication, as the device's own table was made.
  for (double g = 1000; g < 22000 && g > 19; g *= d) {
    if (std::fabs(g - b) < distance) {
      distance = std::fabs(g - b);
      kept = g;
    }
  }
  // Rounding in the walk can leave the lowest point a hair under the stated limit, hence the
  // second clamp.
  return std::clamp(kept, kXtaLowestFreq, 22000.0);
}

double XTASnapQ(double q) { return NearestEntry(kXtaQTable, std::clamp(q, 0.4, 128.0)); }

double XTASnapGain(double g) { return RoundToTenth(std::clamp(g, -40.0, 15.0)); }

double XTAStepFreq(double v, bool up, double s) { return StepByRatio(v, up, 1 + s, 19.6, 22000.0); }

double XTAStepQ(double v, bool up, double s) { return StepByRatio(v, up, 2 * s + 1, 0.4, 128.0); }

double XTAStepGain(double v, bool up, double s) { return StepByAmount(v, up, 2 * s, -25.0, 15.0); }

// The limits sit just under each decade because of rounding: 99.96 takes the second pattern and
// prints 100Hz, not 100.0Hz.
std::string XTAFormatFreq(double f) {
  if (f < 99.9) return PatternText("%1.1fHz", f);
  if (f < 999.9) return PatternText("%1.0fHz", f);
  if (f < 9999.9) return PatternText("%1.2fkHz", f * 0.001);
  return PatternText("%1.1fkHz", f * 0.001);
}
