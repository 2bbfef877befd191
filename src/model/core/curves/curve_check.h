#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TData;
enum class TDataKind : std::uint8_t;

// Why a measured-curve file was not taken. The reader skips the lines that
// hold no frequency (headers, comments, blank lines, lines with a number
// that is not finite); every line it reads must be numbers in the file's own
// notation (a point is the decimal separator, a comma only separates
// numbers), and the frequencies of a curve must rise. A file that breaks
// either rule would give a curve of wrong values, so it is not used at all.
struct CurveFileProblem {
  enum class Kind {
    None,        // read and used
    NotOpened,   // missing, unreadable, a directory or device
    NoData,      // no data point for the curve
    NotNumbers,  // a data line with a token that is not a number
    NotRising,   // a frequency not above the one before it in its curve
    NotAnImpedance,  // an impedance magnitude not above 0 or above kMaxImpedanceOhm
    LevelTooHigh,    // an SPL level above kMaxSplLevelDb
  };
  Kind kind = Kind::None;
  int line = 0;      // 1-based, for NotNumbers, NotRising, NotAnImpedance and LevelTooHigh
  std::string text;  // that line as it stands; for NotOpened, the reason

  bool refused() const { return kind != Kind::None; }
};

// The largest impedance magnitude an impedance curve may hold: far above
// any loudspeaker's, and low enough that every result computed from it
// stays a finite number.
inline constexpr double kMaxImpedanceOhm = 1e6;

// The highest level an SPL curve may hold, in dB: above any sound in air
// (about 194 dB SPL), and low enough that every pressure computed from it
// stays a finite number. Every reader of levels in dB holds to it: the
// measured curves and the merge tool's items.
inline constexpr double kMaxSplLevelDb = 200;

// The first line of the text that breaks the reader's rules, or None; an
// impedance curve's magnitudes must also lie above 0 and at most
// kMaxImpedanceOhm, an SPL curve's levels at most kMaxSplLevelDb. Checks
// lines only: whether the curve reaches the grid is the reader's.
CurveFileProblem CheckCurveText(std::string_view text, TDataKind kind);

// The level problem of one line of a levels file (frequency, dB, phase),
// numbered `lineNumber`, or None.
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
