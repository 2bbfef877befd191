#pragma once
#include <vector>

class TComponentBase;

// The components a solve visits at every grid index, in the order it visits
// them. They are refilled at the start of each solve, into storage reserved
// once here, so that solving allocates nothing.
struct SimulationLists {
  SimulationLists();

  std::vector<TComponentBase*> readBack;        // PostSolve order
  std::vector<TComponentBase*> levelDependent;  // IsNonlinear answered true
};
