#pragma once
#include <string>
#include <vector>

#include "gs_analog.h"

// What the filter-block dialog computes, kept apart from its widgets.

// An odd tap count: (N div 2)·2 + 1.
int ForceOddTaps(int n);

// A new fc multiplier. While the fc values are shown as multiples of it
// (useFcMult), every fc keeps its multiple: fc[1..4] scale by new / old.
void RescaleFcMult(LpHp::TCData& record, double newMult);

// Writes the taps 0..n-1, one "%1.5e" number a line, atomically; an empty
// text on success, else the warning naming the file and the reason.
std::string WriteFirTaps(const std::string& path, const std::vector<double>& taps, int n);
