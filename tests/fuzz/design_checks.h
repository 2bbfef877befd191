#pragma once
#include <string>

class TGenFilter;

// What the program does with a design it has read: simulates it on a grid
// of at most 40 points (edit mode or not), computes every graph page's
// curves, draws every schematic page, and saves it to memory. Returns the
// saved text.
std::string ExerciseDesign(TGenFilter& design);

// Aborts unless every SPL and impedance point (magnitude and phase) of the
// design's last simulation (the grid ExerciseDesign set) is a finite
// number: no NaN reaches a curve from a file.
void AbortUnlessSplFinite(const TGenFilter& design);
