#pragma once
#include <vector>

class TComponentBase;

// The components a solve visits at every grid index, in the order it visits
// them, and the sources the totals sum. They are refilled at the start of
// each solve and of each ComputeTotals, into storage reserved once here, so
// that simulating allocates nothing.
struct SimulationLists {
  SimulationLists();

  std::vector<TComponentBase*> readBack;        // PostSolve order
  std::vector<TComponentBase*> levelDependent;  // IsNonlinear answered true
  std::vector<TComponentBase*> sources;         // what radiates into the totals
};
