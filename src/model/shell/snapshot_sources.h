#pragma once
#include <string>
#include <vector>

class SnapshotItem;
class SnapshotStore;
class TGenFilter;

// The kinds of curve a snapshot freezes, one group of the store each.
enum SnapshotKind : int {
  kSnapSplMag,
  kSnapSplPhase,
  kSnapImpedanceMag,
  kSnapImpedancePhase,
  kSnapTransfer,
  kSnapGroupDelay,
  kSnapConeExcursion,
  kSnapAirSpeed,
};

// The tolerance analysis' curves as the snapshots take them: nominal (0),
// maximum (1) and minimum (2), SPL or impedance, each on the analysis' own
// copy of the grid.
class ToleranceCurves {
 public:
  virtual ~ToleranceCurves() = default;
  // Points of the last run (0: nothing to take).
  virtual int count() const = 0;
  // The design the curves are of (null: none, no run has ended).
  virtual const TGenFilter* design() const = 0;
  virtual const double* frequencies() const = 0;
  virtual std::string name(int which) const = 0;
  virtual const double* spl(int which) const = 0;
  virtual const double* impedance(int which) const = 0;
};

// The external measurement tool's last measurement; it is not part of this
// program, so there is never one to take.
class MeasurementTool {
 public:
  virtual ~MeasurementTool() = default;
  virtual bool windowExists() const { return false; }
};

// One entry of the "Snap!" page's source list.
struct SnapshotSource {
  enum class Type { Combined, Reference, NodeDifference, Component, Tolerance, Ombrix };
  std::string text;
  Type type = Type::Combined;
  int index = 0;  // the component's place among the kind's components, or the tolerance curve
};

// The entries for a kind of curve on the design: the fixed ones and one per
// component of the kind (radiators through their radiation elements).
std::vector<SnapshotSource> SnapshotSources(TGenFilter& design, int kind);

// The texts of the window's item box at the moment of the click.
struct SnapshotTexts {
  std::string author;
  std::string description;
};

// Why entry `entry` of the kind's list cannot be taken from the design, in
// one line for the window: the tolerance analysis' curves are taken only
// from a run on that design that has ended; the combined sound only where
// the graph shows some; the reference only from a file that was read.
// Empty when nothing stands in the way.
std::string SnapshotRefusal(TGenFilter& design, int kind, int entry, const ToleranceCurves* tolerance);

// Takes entry `entry` of the kind's list, resolved on the design now: its
// values go into the store's group of the kind (nothing when the entry
// names no curve, no point is usable, the group is full, or
// SnapshotRefusal gives a reason). The new item
// carries the design's texts; a labelled curve (tolerance, measurement)
// is named after its label with the file name "---"; author and
// description come from the window.
SnapshotItem* TakeSnapshot(SnapshotStore& store, TGenFilter& design, int kind, int entry,
                           const SnapshotTexts& texts, const ToleranceCurves* tolerance,
                           const MeasurementTool* tool);
