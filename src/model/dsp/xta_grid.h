#pragma once
#include <array>
#include <string>

// The XTA DP224/DP226 settings grid: 1/36 octave about 1 kHz, 96 Q values,
// gain in 0.1 dB steps. The dialog snaps each edit and the optimizer's stop
// snaps what it moved; its steps only keep values inside the ranges.

extern const std::array<double, 96> kXtaQTable;
// 1000·2^(−204/36), the lowest frequency setting, as the device states it.
inline constexpr double kXtaLowestFreq = 19.68626640460736;

// The 1/36-octave point nearest to f clamped to 19.686..22000 Hz, walking
// from 1000 Hz (a tie keeps the point met first).
double XTASnapFreq(double f);
double XTASnapQ(double q);
// g clamped to −40..15 dB, rounded to 0.1 dB.
double XTASnapGain(double g);

double XTAStepFreq(double v, bool up, double s);
double XTAStepQ(double v, bool up, double s);
double XTAStepGain(double v, bool up, double s);

// "50.0Hz", "100Hz", "1.23kHz", "12.5kHz" by decade.
std::string XTAFormatFreq(double f);
