#pragma once
// The working grid the model tests solve drawn designs on: 20 Hz to 20 kHz
// in the given number of points, logarithmic unless asked otherwise, built
// into the design's settings.
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"

inline void UseAudioGrid(TGenFilter& design, int points, bool logarithmic = true) {
  auto& range = *design.Settings().activeRange;
  range.nPoint = points;
  range.fLowW = 20;
  range.fHighW = 20000;
  range.logFScale = logarithmic;
  design.Settings().BuildFrequencyGrid();
}
