#pragma once
#include "complex.h"

class TAdmittanceMatrices;
class TCompNode;
struct SimulationStatus;

// What the simulation road asks of the solver. A design that was never
// rebuilt has no matrices: it has no sub-circuits and only ground.

// The highest node number whose voltage the result vector holds: the
// netlist's highest, 0 without matrices.
int HighestSolvedNode(const TAdmittanceMatrices* matrices, const TCompNode* nodes);
// Solves the grid index (every sub-circuit for node 0, else those holding
// node); true when a sub-circuit was singular.
bool SolveAt(TAdmittanceMatrices* matrices, int index, int node);
// The same for the grid indices first, first + step, … (lanes of them, at
// most kSolveLanes), solved at once; then CommitLaneAt(k) answers for lane
// k as SolveAt would have and fills the result vector, lane after lane.
inline constexpr int kSolveLanes = 8;
void SolveLanesAt(TAdmittanceMatrices* matrices, int first, int step, int lanes, int node);
bool CommitLaneAt(TAdmittanceMatrices* matrices, int lane, int node);
// The shared result vector: ground, the nodes, then the extra unknowns.
const TComplex* ResultVector(const TAdmittanceMatrices* matrices);
// The first sub-circuit holding node, or -1.
int FirstSubCircuitHolding(const TAdmittanceMatrices* matrices, int node);
bool SubCircuitHolds(const TAdmittanceMatrices* matrices, int subCircuit, int node);
// Dropped sub-circuits and connection faults of the current network.
void ReadNetworkStatus(const TAdmittanceMatrices* matrices, SimulationStatus& status);
// True the first time it is asked for a network that dropped sub-circuits.
bool TellDroppedSubCircuitsOnce(TAdmittanceMatrices* matrices);
