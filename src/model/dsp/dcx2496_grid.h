#pragma once
#include <array>

// The Behringer DCX2496's settings grid: 311 frequencies, 41 Q values and
// gain in 0.1 dB steps. The snaps move a free value onto the grid; the
// optimizer's steps keep a value inside the device's range without snapping.

extern const std::array<double, 311> kDcx2496FreqTable;
extern const std::array<double, 41> kDcx2496QTable;

// Nearest table entry to f clamped to 20..20000 Hz (a tie keeps the lower).
double DCX2496SnapFreq(double f);
// Nearest table entry to q clamped to 0.1..10 (a tie keeps the lower).
double DCX2496SnapQ(double q);
// g clamped to ±15 dB, rounded to 0.1 dB (halves away from zero).
double DCX2496SnapGain(double g);

double DCX2496StepFreq(double v, bool up, double s);
double DCX2496StepQ(double v, bool up, double s);
double DCX2496StepGain(double v, bool up, double s);
