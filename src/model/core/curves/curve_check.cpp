/*
 * Decides whether the text of a measured curve can be used and words the reason when it cannot.
 * CheckCurveText walks the lines, stops at the first that breaks a rule and returns it as a
 * CurveFileProblem; CheckLevelLine applies the number and bound rules to a single line. Both go
 * through AllNumbers and DataLineOutOfBounds, so they judge a data line alike. CurveLoadReason and
 * CurveFileFailureText turn the resulting problem into a short reason or a full message.
 */
#include "curve_check.h"

#include <cmath>

#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "core/document/typed_number.h"
#include "data.h"
#include "data_text.h"

namespace {

constexpr std::size_t kShownChars = 80;

// A whole token read by the files' number rule (readFileNumber), at most
// followed by the comma that separates it from the next ("100, 86, 5").
// "20,5", "eighty", "nan", "inf" and "1e999" are no numbers, though the
// reader would take 20, 0 or a value that is not finite from them.
bool IsNumber(std::string_view token) {
  if (!token.empty() && token.back() == ',') token.remove_suffix(1);
  return readFileNumber(token).has_value();
}

// The first `count` tokens of a data line are numbers by the rule.
bool AllNumbers(std::string_view line, int count) {
  // The count must not exceed 3, the size of this array; the callers pass what ParseDataNumbers
  // found for an array of the same size.
  std::string_view tokens[3];
  SplitDataTokens(line, tokens, count);
  for (int k = 0; k < count; ++k)
    if (!IsNumber(tokens[k])) return false;
  return true;
}

// Within [lo, hi]; NaN is not.
bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

std::string ShownLine(std::string_view line) {
  // The limit counts bytes of the raw line: 80 are shown whole, 81 are cut to 80 and get the dots.
  std::string text = DisplayText(line.substr(0, kShownChars));
  if (line.size() > kShownChars) text += "...";
  return text;
}

CurveFileProblem::Kind DataLineOutOfBounds(const double* numbers, int count, TDataKind kind) {
  using Kind = CurveFileProblem::Kind;
  // Columns the line lacks are not checked, so a frequency alone passes. A kind that is neither
  // impedance nor SPL has no bound on its magnitude, only on its phase.
  if (count > 1) {
    if (kind == TDataKind::Impedance && !Within(numbers[1], kMinImpedanceOhm, kMaxImpedanceOhm))
      return Kind::NotAnImpedance;
    if (kind == TDataKind::Spl && !Within(numbers[1], kMinSplLevelDb, kMaxSplLevelDb)) return Kind::LevelOutOfRange;
  }
  if (count > 2 && !Within(numbers[2], -kMaxPhaseDegrees, kMaxPhaseDegrees)) return Kind::PhaseOutOfRange;
  return Kind::None;
}

CurveFileProblem CheckCurveText(std::string_view text, TDataKind kind) {
  using Kind = CurveFileProblem::Kind;
  CurveFileProblem problem;
  int lineNumber = 0;
  bool onAxisData = false;
  bool inBlock = false;
  double previous = 0;  // the last frequency of the curve being read; 0 before its first
  ForEachTextLine(text, [&](std::string_view line) {
    ++lineNumber;
    if (line.find(kOffAxisBlockMarker) != std::string_view::npos) {
      // A block line with angles not both 0 starts a new curve.
      double h = 0, v = 0;
      const bool read = ReadOffAxisAngles(line, h, v);
      // A marker line without readable angles is refused only if it also carries the angles
      // marker; otherwise it changes nothing and the lines after it still belong to the current
      // curve.
      if (!read && line.find(kOffAxisAnglesMarker) != std::string_view::npos) {
        problem = {Kind::NotAngles, lineNumber, ShownLine(line)};
        return false;
      }
      // Angles of 0 and 0 keep the current curve open, so previous stays: 1000 Hz before such a
      // line and 20 Hz after it is refused as NotRising.
      if (read && (h != 0 || v != 0)) {
        inBlock = true;
        previous = 0;
      }
      return true;
    }
    // The lines the reader skips (no finite numbers with a frequency above 0
    // in front) are its own affair; the others must be what they seem.
    double numbers[3];
    const int n = ParseDataNumbers(line, numbers);
    if (n == 0) return true;
    if (!AllNumbers(line, n)) {
      problem = {Kind::NotNumbers, lineNumber, ShownLine(line)};
      return false;
    }
    const double f = numbers[0];
    // An equal frequency is refused too: 100 after 100 stops here. The first line of each curve
    // has nothing to compare with and passes.
    if (previous > 0 && !(f > previous)) {
      problem = {Kind::NotRising, lineNumber, ShownLine(line)};
      return false;
    }
    if (const Kind bound = DataLineOutOfBounds(numbers, n, kind); bound != Kind::None) {
      problem = {bound, lineNumber, ShownLine(line)};
      return false;
    }
    previous = f;
    if (!inBlock) onAxisData = true;
    return true;
  });
  // Data found only inside off-axis blocks does not count, since the blocks need an on-axis curve.
  // The line number stays 0 because no single line is at fault.
  if (!problem.refused() && !onAxisData) problem.kind = Kind::NoData;
  return problem;
}

CurveFileProblem CheckLevelLine(std::string_view line, int lineNumber) {
  double numbers[3];
  const int n = ParseDataNumbers(line, numbers);
  // With n at 0 neither check has anything to look at, so a line without numbers, such as a
  // header, gives None.
  if (!AllNumbers(line, n)) return {CurveFileProblem::Kind::NotNumbers, lineNumber, ShownLine(line)};
  const CurveFileProblem::Kind bound = DataLineOutOfBounds(numbers, n, TDataKind::Spl);
  if (bound != CurveFileProblem::Kind::None) return {bound, lineNumber, ShownLine(line)};
  return {};
}

namespace {

constexpr const char* kNotNumbers =
    " is not frequency, magnitude and phase as numbers (a point for decimals)";
constexpr const char* kNotRising = ": the frequency does not rise above the line before";
constexpr const char* kNotAngles =
    " is not an off-axis block's angles (\"OFF AXIS\", h and v in degrees) as numbers (a point for decimals)";

std::string Between(double lo, double hi, const char* unit) {
  return " must lie between " + FmtGeneral(lo, 6).str() + " and " + FmtGeneral(hi, 6).str() + " " + unit;
}

// The limits in these texts come from the constants DataLineOutOfBounds compares with, so a
// changed bound changes its message too.
std::string NotAnImpedanceText() { return ": an impedance magnitude" + Between(kMinImpedanceOhm, kMaxImpedanceOhm, "ohm"); }
std::string LevelOutOfRangeText() { return ": an SPL level" + Between(kMinSplLevelDb, kMaxSplLevelDb, "dB"); }
std::string PhaseOutOfRangeText() { return ": a phase" + Between(-kMaxPhaseDegrees, kMaxPhaseDegrees, "degrees"); }

}  // namespace

std::string CurveLoadReason(const CurveFileProblem& p) {
  using Kind = CurveFileProblem::Kind;
  const std::string line = "line " + FmtInt(p.line).str();
  switch (p.kind) {
    case Kind::None: return {};
    case Kind::NotOpened: return p.text.empty() ? "it cannot be opened" : p.text;
    case Kind::NoData: return "no curve data for the frequency range";
    case Kind::NotNumbers: return line + kNotNumbers + ": " + p.text;
    case Kind::NotRising: return line + kNotRising + ": " + p.text;
    case Kind::NotAnImpedance: return line + NotAnImpedanceText() + ": " + p.text;
    case Kind::LevelOutOfRange: return line + LevelOutOfRangeText() + ": " + p.text;
    case Kind::PhaseOutOfRange: return line + PhaseOutOfRangeText() + ": " + p.text;
    case Kind::NotAngles: return line + kNotAngles + ": " + p.text;
  }
  // Reached only by a value outside the enum. The switch has no default, which lets a compiler
  // warn when a new Kind is not handled.
  return {};
}

std::string CurveLoadFailureText(const TData& curve) { return CurveFileFailureText(curve.fName, curve.loadProblem); }

std::string CurveFileFailureText(std::string_view fileName, const CurveFileProblem& p) {
  using Kind = CurveFileProblem::Kind;
  const std::string name = "\"" + DisplayText(fileName) + "\"";
  const std::string line = "line " + FmtInt(p.line).str();
  const auto atLine = [&](const std::string& rule) {
    return name + ", " + line + rule + ":\n" + p.text + "\nThe file is not used.";
  };
  switch (p.kind) {
    case Kind::None: return {};
    case Kind::NotOpened: return "Cannot open " + name + (p.text.empty() ? "" : ":\n" + p.text);
    case Kind::NoData: return name + " holds no curve data for the frequency range: the file is not used.";
    case Kind::NotNumbers: return atLine(kNotNumbers);
    case Kind::NotAnImpedance: return atLine(NotAnImpedanceText());
    case Kind::LevelOutOfRange: return atLine(LevelOutOfRangeText());
    case Kind::PhaseOutOfRange: return atLine(PhaseOutOfRangeText());
    case Kind::NotRising: return atLine(kNotRising);
    case Kind::NotAngles: return atLine(kNotAngles);
  }
  return {};
}
