#pragma once
#include <vector>

class TComponentBase;

// The components a solve visits at every grid index, in the order it visits
// them, and the sources the totals sum. They are refilled at the start of
// each solve and of each ComputeTotals, into storage reserved by the first
// of them, so that simulating allocates nothing and a design that is never
// simulated holds none.
struct SimulationLists {
  // Room for the largest lists; does nothing once reserved.
  void Reserve();

  std::vector<TComponentBase*> readBack;        // PostSolve order
  std::vector<TComponentBase*> levelDependent;  // IsNonlinear answered true
  std::vector<TComponentBase*> sources;         // what radiates into the totals
  std::vector<int> resultReads;                 // the result indices a solve reads
};
