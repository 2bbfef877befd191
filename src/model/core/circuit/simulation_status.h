#pragma once
#include <string>

// What a run of the simulation road found. The steps report through this
// instead of showing anything, so that the optimizer and the tolerance
// analysis can run them quietly and tell the user once when they stop.
struct SimulationStatus {
  bool skipped = false;         // edit mode or a stored set: nothing was done
  bool singular = false;        // some sub-circuit had no solution
  int firstSingularIndex = -1;  // grid index where that first happened
  int droppedSubCircuits = 0;   // generator circuits beyond the solver's limit
  int connectionFaults = 0;     // pins the netlist marks as wrongly connected

  bool Solved() const { return !skipped && !singular; }
};

inline constexpr const char* kSingularMatrixText = "Singular matrix, make sure that circuit schematic is OK";
inline constexpr const char* kNodeAnalysisCaption = "Node analysis";
// The warning for generator circuits beyond the solver's limit.
std::string DroppedSubCircuitsText(int dropped);
