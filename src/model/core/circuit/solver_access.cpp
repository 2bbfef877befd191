/*
 * Passes the simulation's requests on to the admittance matrices and gives a neutral answer when
 * that pointer is null, so callers need no check of their own. The null answers fit together: no
 * solve reports a failure, and the highest node is 0, the one index the ground-only vector holds.
 * The source level scale is worked out here but kept in the matrices.
 */
#include "solver_access.h"

#include <algorithm>
#include <cmath>

#include "admittance_matrices.h"
#include "netlist.h"
#include "simulation_status.h"

namespace {
// The result vector of a design without matrices: ground alone.
const TComplex kGroundOnly[1] = {};
}  // namespace

int HighestSolvedNode(const TAdmittanceMatrices* matrices, const TCompNode* nodes) {
  if (!matrices || !nodes) return 0;
  // The cap keeps a netlist number beyond the result vector from being used as an index;
  // std::clamp needs resultSize() to be at least 1.
  return std::clamp(nodes->GetMaxNode(), 0, matrices->resultSize() - 1);
}

bool SolveAt(TAdmittanceMatrices* matrices, int index, int node) {
  return matrices && matrices->Solve(index, node);
}

// Callers size their groups by the header's constant, so a smaller kLanes would let them ask for
// too many lanes.
static_assert(kSolveLanes == TAdmittanceMatrices::kLanes);

void SolveLanesAt(TAdmittanceMatrices* matrices, int first, int step, int lanes, int node) {
  if (matrices) matrices->SolveLanes(first, step, lanes, node);
}

bool CommitLaneAt(TAdmittanceMatrices* matrices, int lane, int node) {
  return matrices && matrices->CommitLane(lane, node);
}

void SetLaneReadsAt(TAdmittanceMatrices* matrices, int node, const std::vector<int>& reads) {
  if (matrices) matrices->SetLaneReads(node, reads.data(), static_cast<int>(reads.size()));
}

bool CommitLaneReadsAt(TAdmittanceMatrices* matrices, int lane) { return matrices && matrices->CommitLaneReads(lane); }

void FinishLanesAt(TAdmittanceMatrices* matrices) {
  if (matrices) matrices->FinishLanes();
}

const TComplex* ResultVector(const TAdmittanceMatrices* matrices) {
  return matrices ? matrices->result() : kGroundOnly;
}

int FirstSubCircuitHolding(const TAdmittanceMatrices* matrices, int node) {
  return matrices ? matrices->SubCircuitOf(node) : -1;
}

bool SubCircuitHolds(const TAdmittanceMatrices* matrices, int subCircuit, int node) {
  // Without the test for -1, a node in no sub-circuit would match a search that found none.
  return matrices && subCircuit >= 0 && matrices->SubCircuitOf(node) == subCircuit;
}

std::string DroppedSubCircuitsText(int dropped) {
  const int limit = TAdmittanceMatrices::kMaxSubCircuits;
  return "The design has " + std::to_string(limit + dropped) + " separate generator circuits; only the first " +
         std::to_string(limit) + " are simulated. Join the others to them or remove their generators.";
}

bool TellDroppedSubCircuitsOnce(TAdmittanceMatrices* matrices) {
  return matrices && matrices->TellDroppedOnce();
}

void ReadNetworkStatus(const TAdmittanceMatrices* matrices, SimulationStatus& status) {
  if (!matrices) return;
  status.droppedSubCircuits = matrices->status().subCircuitsDropped;
  status.connectionFaults = matrices->status().connectionFaults;
}

double SourceLevelScale(double largestSourceVoltage) {
  const double v = std::fabs(largestSourceVoltage);
  // The negated comparison also catches NaN, which like 0 and infinity gives 1.
  if (!(v > 0) || !std::isfinite(v) || (v >= 0x1p-10 && v <= 0x1p10)) return 1;
  // For 3000 V ilogb gives 11 and the scale is 2048; for 0.0005 V it gives -11, so 2^-11.
  return std::ldexp(1.0, std::ilogb(v));
}

void SetSourceLevelScale(TAdmittanceMatrices* matrices, double scale) {
  if (matrices) matrices->SetLevelScale(scale);
}

double SourceLevelScaleOf(const TAdmittanceMatrices* matrices) { return matrices ? matrices->levelScale() : 1; }
