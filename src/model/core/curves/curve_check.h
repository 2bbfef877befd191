#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TData;
enum class TDataKind : std::uint8_t;

// Why a measured-curve file was not taken. The reader skips the lines that
// hold no frequency (headers, comments, blank lines: no finite frequency
// above 0 in front); every line it reads must be numbers by the files'
// number rule (readFileNumber: a point is the decimal separator, a comma
// only separates numbers; "nan", "inf", "1e999" are none), and the frequencies of a curve must rise. A file that breaks
// either rule would give a curve of wrong values, so it is not used at all.
struct CurveFileProblem {
  enum class Kind {
    None,        // read and used
    NotOpened,   // missing, unreadable, a directory or device
    NoData,      // no data point for the curve
    NotNumbers,  // a data line with a token that is not a number
    NotRising,   // a frequency not above the one before it in its curve
    NotAnImpedance,   // an impedance magnitude outside kMinImpedanceOhm to kMaxImpedanceOhm
    LevelOutOfRange,  // an SPL level outside kMinSplLevelDb to kMaxSplLevelDb
    PhaseOutOfRange,  // a phase beyond ±kMaxPhaseDegrees
    NotAngles,        // an off-axis block line whose angles are not numbers
  };
  Kind kind = Kind::None;
  int line = 0;      // 1-based, for the kinds of one line
  std::string text;  // that line as it stands; for NotOpened, the reason

  bool refused() const { return kind != Kind::None; }
};

// The bounds of a data line's columns, each both ways; every reader of a
// curve file holds to them: the measured curves (SPL, impedance, reference,
// weighting, transfer function, a unit's HF curve) and the merge tool's
// items. Outside them a point is no measurement, and what is computed from
// it would not be a finite number or would swamp its neighbours in the
// interpolation.
//
// An impedance magnitude, in ohm: far beyond any loudspeaker's either way.
inline constexpr double kMinImpedanceOhm = 1e-6;
inline constexpr double kMaxImpedanceOhm = 1e6;
// An SPL level, in dB: above any sound in air (about 194 dB SPL) and far
// below any a microphone tells from its noise.
inline constexpr double kMinSplLevelDb = -200;
inline constexpr double kMaxSplLevelDb = 200;
// A phase, in degrees: an unwrapped phase of a delay of more than 100 ms
// at 20 kHz; beyond it a degree is below the number's precision.
inline constexpr double kMaxPhaseDegrees = 1e6;

// A line as a problem's text shows it: readable, long ones cut.
std::string ShownLine(std::string_view line);

// The bound a data line's numbers (frequency, magnitude, phase; `count` of
// them) break for a curve of `kind`, or None.
CurveFileProblem::Kind DataLineOutOfBounds(const double* numbers, int count, TDataKind kind);

// The first line of the text that breaks the reader's rules, or None; the
// numbers of each data line must also lie within the bounds above. Checks
// lines only: whether the curve reaches the grid is the reader's.
CurveFileProblem CheckCurveText(std::string_view text, TDataKind kind);

// The rule one line of a levels file (frequency, dB, phase), numbered
// `lineNumber`, breaks, or None: numbers by the rule, within the SPL
// curve's bounds.
CurveFileProblem CheckLevelLine(std::string_view line, int lineNumber);

// Why the file was refused, in one line without the file's name ("line 12
// is not frequency, ..."), for a list of files; empty when it was read.
std::string CurveLoadReason(const CurveFileProblem& problem);

// One message naming the file and the first offending line; empty when the
// curve was read (or never asked for a file).
std::string CurveLoadFailureText(const TData& curve);
// The same for a file named `fileName` that another reader refused.
std::string CurveFileFailureText(std::string_view fileName, const CurveFileProblem& problem);

inline constexpr const char* kCurveFileCaption = "Measured curve file";
