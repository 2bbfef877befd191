#pragma once
#include <array>
#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "core/circuit/complex.h"
#include "core/components/value_description.h"
#include "core/document/kept_lines.h"
#include "filter_response.h"
#include "load_notes.h"
#include "processor_filters.h"

// The dbx DriveRack's filters: one quantised parameter, the band record
// with its per-model limits, grids and Q tables, the crossover output
// filter (13 types) and the EQ band (bell or shelf), all at 48 kHz.

inline constexpr int kDriveRackModels = 7;
inline constexpr int kDriveRackXoTypes = 13;
inline constexpr int kDriveRackSlopes = 5;

// "480 Drive Rack" … "221i Drive Rack"; "" for no model.
const char* DriveRackModelName(int model);
// "Off", "BS 6", … "L-R 48".
const XoType& DriveRackXoType(int xoType);
// The shelf slope S of an eqSlope index and its name ("3dB/oct" …).
double DriveRackShelfSlope(int eqSlope);
const char* DriveRackSlopeName(int eqSlope);

// A band's values as a file holds them: the widest any model allows (the
// 260 and 221 models reach 19.7..20159 Hz and Q 0.105); each model's own
// limits and grid then hold the value (SetRanges, SnapToGrid).
struct DriveRackBandValues {
  static constexpr ValueDescription kFreq{"freq.val", {19.7, 20159}};
  static constexpr ValueDescription kQ{"Q.val", {0.105, 16}};
  static constexpr ValueDescription kGain{"gain.val", {-12, 12}};
};

// One quantised device parameter.
struct TDriveRackC {
  double val = 0;
  double minVal = 0;
  double maxVal = 0;
  bool opt = false;
  double optScale = 1;
  double step = 1;  // a frequency ratio, or a gain step in dB
};

class TDriveRack {
 public:
  struct TCData {
    TDriveRackC freq{1000};
    TDriveRackC gain{0};
    TDriveRackC Q{1.0};
    unsigned char xoType = kXoOff;
    unsigned char eqSlope = 2;
    unsigned char eqType = kEqBell;
    unsigned char model = 0;
  };
  static constexpr int kPoints = static_cast<int>(FilterResponse::kPoints);

  TDriveRack();

  // Limits, steps and Q table of the current record's model.
  void SetRanges();
  // Values only (frequency, gain, Q, types and slope), never limits, marks
  // or the model; only index 1 is a stored set.
  void StoreValues(int index);
  void RestoreValues(int index);
  // The current record onto the device's grid.
  void SnapFreq();
  void SnapQ();
  void SnapGain();
  // One optimizer step, clamped to the limits, not snapped.
  void StepFreq(bool up, double s);
  void StepQ(bool up, double s);
  void StepGain(bool up, double s);

  std::span<const double> qTable;
  std::array<TCData, 2> data{};
  FilterResponse response;

 private:
  // Whether v is exactly a point of one of the model's grid walks, so that
  // a snapped frequency snaps to itself.
  bool OnFreqGrid(double v) const;
};

// A crossover output filter, "LPFilter" or "HPFilter".
class TDriveRackXO : public TDriveRack {
 public:
  explicit TDriveRackXO(std::string filterName, bool lowPass = false);
  void Compute(const TComplex* s);
  void SnapToGrid() { SnapFreq(); }
  void Save(std::ostream& out) const;
  // The block after its name line; false when the section or file ended.
  bool Load(std::istream& in, LoadNotes& notes);

  bool isLowPass = false;
  std::string name;
  KeptLines kept;  // its block's lines no key took, written back
};

// An EQ band "PEQ1" … or "GEQ01" ….
class TDriveRackEQ : public TDriveRack {
 public:
  explicit TDriveRackEQ(std::string bandName);
  void Compute(const TComplex* s);
  void SnapToGrid();
  void Save(std::ostream& out) const;
  bool Load(std::istream& in, LoadNotes& notes);
  // "Lo sh EQ 3dB/oct", "Parametric EQ", "Hi sh EQ 12dB/oct", ….
  std::string KindText() const;

  std::string name;
  KeptLines kept;  // its block's lines no key took, written back
};
