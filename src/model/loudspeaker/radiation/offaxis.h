#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/circuit/complex.h"
#include "core/curves/curve_check.h"

class DataContext;
class TOffAxis;

// What an imported off-axis set needs of the driver unit that owns it.
class OffAxisOwner {
 public:
  virtual ~OffAxisOwner() = default;
  // 1 reads the off-axis text format, anything else the Praxis polar format.
  virtual int OffAxisModel() const = 0;
  virtual bool IsUnit1() const = 0;
  // Unit 2 answers with unit 1's data when set.
  virtual bool SplAs1() const = 0;
  virtual const TOffAxis* Unit1Set() const = 0;
  // Project directory for moved files; may be null.
  virtual DataContext* Context() const = 0;
};

// An off-axis angle, in degrees, either way: a full turn. Beyond it an
// angle is no direction a table is measured in.
inline constexpr double kMaxOffAxisAngle = 360;

// Imported off-axis levels (dB, relative to on axis) at one frequency.
struct TOffAxisFreq {
  static constexpr int kSlots = 50;
  static constexpr int kMaxTextPairs = 49;

  double freq = 0;
  float levelH[kSlots] = {};
  float levelV[kSlots] = {};
  float angleH[kSlots] = {};
  float angleV[kSlots] = {};
  int countH = 0;
  int countV = 0;

  // What a pair line may break: a token that is not "angle:level" as two
  // numbers (readFileNumber), an angle beyond ±kMaxOffAxisAngle, a level
  // beyond the SPL curves' bounds, a pair past the kMaxTextPairs a plane
  // keeps, an angle not above the plane's one before it (GetLevel reads a
  // plane's angles as ascending: a repeated or earlier angle, or a plane
  // written again from its start, would have levels passed over).
  enum class PairFault { None, NotAPair, AngleOutOfRange, LevelOutOfRange, TooManyPairs, AngleNotAscending };
  // Adds the "angle:level" pairs of one "H:" or "V:" line; at the first
  // fault the pairs before it are kept and the fault returned.
  PairFault ParseLine(std::string_view line);
  // Level (dB) towards h, v (degrees).
  double GetLevel(double h, double v) const;
};

// The imported off-axis data of one driver unit: one record per frequency.
class TOffAxis {
 public:
  static constexpr int kMaxRecords = 16383;

  explicit TOffAxis(OffAxisOwner* owner = nullptr) : owner_(owner) {}

  // Reads fName in the owner's format; on failure loadProblem says why (it
  // did not open, held no record, or a line breaks the format's rules: the
  // file is then refused whole, nothing of it is used), for the caller to
  // report. Every line that holds data is taken: one the format would leave
  // unread (a frequency outside the records' range or past their limit,
  // pairs of no record or past a plane's limit, lines after the last Praxis
  // magnitude) breaks a rule too.
  bool LoadFromFile();
  // The gain towards h, v (radians) at f (Hz), with its minimum-phase-like
  // lag; 1+0j without data.
  TComplex Interpolate(double f, double h, double v) const;

  int Count() const { return static_cast<int>(records.size()); }

  std::string fName = "*.txt";
  std::vector<TOffAxisFreq> records;
  bool loaded = false;
  CurveFileProblem loadProblem;  // None when loaded
  // The rule the line loadProblem names breaks (" is not ..."), for the
  // rules of the off-axis formats alone; empty for the curve files' rules
  // (the SPL level bounds) and for NotOpened and NoData.
  std::string loadRule;
  // Set by LoadFromFile when the record frequencies ascend (none is NaN):
  // Interpolate may then search them by halves.
  bool ascending = false;

 private:
  void ReadText(std::string_view text);
  void ReadPraxis(std::string_view text);
  // Refuses the file: records dropped, the line (0: none) and rule noted.
  void Refuse(CurveFileProblem::Kind kind, int line, std::string_view text, std::string rule);
  const TOffAxis* SetInUse() const;

  OffAxisOwner* owner_ = nullptr;
};

// Why the unit's off-axis file was not taken, naming it and the format
// looked for; empty when it was read.
std::string OffAxisLoadFailureText(const TOffAxis& set, bool praxis);
// The same in one line without the file's name, for a list of files.
std::string OffAxisLoadReason(const TOffAxis& set, bool praxis);
