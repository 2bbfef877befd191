#pragma once
#include <string>
#include <string_view>

// Small numeric and text helpers shared by every subsystem.

inline double Square(double x) { return x * x; }

// A colour 0x00BBGGRR for a new curve: blue, green, red from three draws of
// the program-wide generator, each 0..240 in steps of 16.
int RandomColor();

// The last n characters of the text (all of it when shorter).
std::string RightChars(std::string_view text, int n);
// Every blank becomes "_" (parameter names become file keys this way).
void SpacesToUnderscores(std::string& text);

// Arrow-key steps of a value edit.
void StepSizesForValue(double v, double* step, double* bigStep);

// Group delay in ms from a phase in degrees over the grid frequencies, for
// the first FreqPointCount points in steps of FreqStep.
void GroupDelayFromPhase(const double* freq, const double* phaseDeg, double* gdMs);
// After phaseDeg[index] alone changed: only the entries whose difference
// reads it, with the values the whole pass would give.
void GroupDelayAround(const double* freq, const double* phaseDeg, double* gdMs, int index);

// Relative pressure of a rigid circular piston and of a line source at an
// angle (radians) off axis; f in Hz, radius and size in metres.
double PistonDirectivity(double f, double radius, double angle, double rearLoss);
double LineSourceDirectivity(double f, double size, double angle, double rearLoss);

// The largest power of two not above v (1 for v below 2).
int PowerOfTwoAtMost(int v);
