#pragma once
#include <string>
#include <vector>

#include "core/plot/geometry.h"

// A passive L/C crossover ladder for a nominal load: a high-pass section,
// a low-pass section or both (a band-pass), each of order 0..4, from the
// normalised element values g1..gn of the Butterworth ladder.
struct LadderSpec {
  double Z = 8;        // ohm
  double fcHP = 500;   // Hz
  double fcLP = 5000;  // Hz
  int nHP = 0;
  int nLP = 0;
  bool group = false;
};

// One part of the ladder as it is placed: type (inductor, capacitor,
// ground, wire), individual name (gname, "L2"), value (H or F; 0 for ground
// and wire), origin, rotation, unrotated pin offsets and label offsets.
struct LadderPart {
  int typeId = 0;
  std::string gname;
  double value = 0;
  GridPoint origin{};
  int rot = 0;
  GridPoint pin1{}, pin2{};
  bool hasPin2 = true;
  GridPoint label0Shift{}, label1Shift{};  // added to the part's default label offsets
};

// The element at ladder position k (1..n) of a section of order n.
double LadderElementValue(bool highPass, int n, int k, double Z, double fc);
// The parts in creation order for the insertion point (X, Y), grid units.
std::vector<LadderPart> PlanLadder(const LadderSpec& spec, int X, int Y);
// "Passive bandpass filter", "Passive highpass filter" or "Passive lowpass filter".
const char* LadderGroupName(const LadderSpec& spec);
