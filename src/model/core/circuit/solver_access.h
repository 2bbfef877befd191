#pragma once
#include <vector>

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
// The same for a reader of the result indices `reads` alone, named once
// per sweep: the others are filled in before the lanes are solved again or
// at FinishLanesAt.
void SetLaneReadsAt(TAdmittanceMatrices* matrices, int node, const std::vector<int>& reads);
bool CommitLaneReadsAt(TAdmittanceMatrices* matrices, int lane);
void FinishLanesAt(TAdmittanceMatrices* matrices);
// The shared result vector: ground, the nodes, then the extra unknowns.
const TComplex* ResultVector(const TAdmittanceMatrices* matrices);
// The first sub-circuit holding node, or -1.
int FirstSubCircuitHolding(const TAdmittanceMatrices* matrices, int node);
bool SubCircuitHolds(const TAdmittanceMatrices* matrices, int subCircuit, int node);
// Dropped sub-circuits and connection faults of the current network.
void ReadNetworkStatus(const TAdmittanceMatrices* matrices, SimulationStatus& status);
// True the first time it is asked for a network that dropped sub-circuits.
bool TellDroppedSubCircuitsOnce(TAdmittanceMatrices* matrices);

// The scale of the source level, a power of two: 1 where the largest
// source voltage lies from 2^-10 to 2^10 V (the usual levels), else the
// power of two at or below it. The solver's bound of a sound solution and
// the active parts' tests for no current and no voltage scale with it, so
// that impedances and transfers do not depend on the level (the network is
// linear). Solving leaves the scale of the last solve in the matrices.
double SourceLevelScale(double largestSourceVoltage);
void SetSourceLevelScale(TAdmittanceMatrices* matrices, double scale);
// 1 without matrices.
double SourceLevelScaleOf(const TAdmittanceMatrices* matrices);
