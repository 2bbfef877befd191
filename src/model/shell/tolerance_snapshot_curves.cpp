/*
 * Reads through to the analysis on each call and keeps no state of its own, so a count taken
 * earlier can be out of date once the analysis changes.
 */
#include "tolerance_snapshot_curves.h"

#include "tools/tolerance/tol_analysis.h"

int ToleranceSnapshotCurves::count() const {
  return analysis_.splLinear || !analysis_.resultsOf() ? 0 : analysis_.pointCount;
}

const TGenFilter* ToleranceSnapshotCurves::design() const {
  return analysis_.running() ? nullptr : analysis_.resultsOf();
}

const double* ToleranceSnapshotCurves::frequencies() const { return analysis_.freq.data(); }

std::string ToleranceSnapshotCurves::name(int which) const {
  // An index outside the curves throws std::out_of_range instead of reading past them.
  return analysis_.splCurves.at(which).name;
}

const double* ToleranceSnapshotCurves::spl(int which) const {
  return analysis_.splCurves.at(which).Values();
}

const double* ToleranceSnapshotCurves::impedance(int which) const {
  return analysis_.impedanceCurves.at(which).Values();
}
