// The "DFilter" section of a driver: writing, reading and checking it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/key_scalar_writers.h"
#include "core/document/given_keys.h"
#include "core/document/key_value.h"
#include "core/document/line_reader.h"
#include "core/document/loaded_values.h"
#include "core/document/lone_braces.h"
#include "core/document/number_text.h"
#include "core/document/text_format.h"
#include "dpozefilt.h"
#include "helpers.h"

void TDPoZeFilt::Save(std::ostream& out) const {
  out << "   DFilter\n   {\n";
  WriteKeyInt(out, "    filterType", static_cast<int>(filterType));
  WriteKeyInt(out, "    active", active ? 1 : 0);
  WriteKeyE9(out, "    delay", delay);
  WriteKeyE9(out, "    scale", scale);
  WriteKeyInt(out, "    protNet", protNet ? 1 : 0);
  WriteKeyInt(out, "    prot_NetFreq", prot_NetFreq);
  WriteKeyE9(out, "    Rres", Rres);
  WriteKeyE9(out, "    Lind", Lind);
  WriteKeyE9(out, "    Ccap", Ccap);
  WriteKeyInt(out, "    mapL", mapL);
  WriteKeyInt(out, "    mapR", mapR);
  WriteKeyPen(out, "   hG1_", curveTargetMag.pen);
  WriteKeyPen(out, "   hG1p", curveTargetPhase.pen);
  WriteKeyPen(out, "   hG2_", curveAchievedMag.pen);
  WriteKeyPen(out, "   hG2p", curveAchievedPhase.pen);
  WriteKeyInt(out, "    N_IIR", N_IIR);
  WriteKeyInt(out, "    useIter", useIter ? 1 : 0);
  WriteKeyInt(out, "    useAmpW", useAmpW ? 1 : 0);
  WriteKeyInt(out, "    useDS", useDS ? 1 : 0);
  for (int k = 0; k < kMaxCoeffs; ++k) {
    const std::string index = "[" + FmtInt(k).str() + "]";
    WriteKeyE9(out, "    aCoeff" + index, aCoeff[static_cast<std::size_t>(k)]);
    WriteKeyE9(out, "    bCoeff" + index, bCoeff[static_cast<std::size_t>(k)]);
  }
  WriteKeyInt(out, "    N_CIRC", N_CIRC);
  kept.Write(out);
  out << "   }\n";
}

namespace {

// The index of a coefficient line "aCoeff[<k>]...", written as the writer
// writes it (no sign, no leading zero) and within the table; none else.
std::optional<int> CoeffIndex(std::string_view line) {
  const std::size_t open = line.find('[');
  const std::size_t close = line.find(']', open);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view digits = line.substr(open + 1, close - open - 1);
  if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  int k = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    k = k * 10 + (c - '0');
  }
  if (k >= TDPoZeFilt::kMaxCoeffs) return std::nullopt;
  return k;
}

}  // namespace

void TDPoZeFilt::Load(const std::string& first, std::istream& in, std::vector<std::string>* problems) {
  if (first.find("DFilter") == std::string::npos) return;
  int type = filterType;
  std::string line;
  GivenKeys keys;
  // Only a line of the block's own is kept: one shallower than its keys
  // (four blanks in), inside a block opened among them, or after a closing
  // line that ended them, is not.
  kept = KeptLines(4);
  int depth = -1;  // 0 once the block's own opening line is read
  bool ownLinesEnded = false;
  // A lone brace that opens or closes nothing is named and not read: a
  // closing line before the block's opening line, when that follows it,
  // too. Its own closing line ends it whatever follows (a driver's kept
  // lines may).
  LoneBraces braces(kInPartValues);
  while (ReadLine(in, line) && !braces.Ends(in, line, 3)) {
    if (braces.Stray(in, line)) continue;
    keys.See(in, line);
    if (const std::string_view t = TrimmedBlanks(line); t == "{" || t == "}") {
      depth += t == "{" ? 1 : -1;
      ownLinesEnded = ownLinesEnded || (t == "}" && depth < 0);
    }
    if (ReadKeyInt(line, "filterType", type) || ReadKeyBool(line, "active", active) ||
        ReadKeyChecked(line, kDelay, delay) || ReadKeyChecked(line, "scale", scale) ||
        ReadKeyBool(line, "protNet", protNet) || ReadKeyChecked(line, kProtNetFreq, prot_NetFreq) ||
        ReadKeyChecked(line, kRres, Rres) || ReadKeyChecked(line, kLind, Lind) ||
        ReadKeyChecked(line, kCcap, Ccap) || ReadKeyInt(line, "mapL", mapL) ||
        ReadKeyInt(line, "mapR", mapR) || ReadKeyPen(line, "hG1_", curveTargetMag.pen) ||
        ReadKeyPen(line, "hG1p", curveTargetPhase.pen) ||
        ReadKeyPen(line, "hG2_", curveAchievedMag.pen) ||
        ReadKeyPen(line, "hG2p", curveAchievedPhase.pen) || ReadKeyInt(line, "N_IIR", N_IIR) ||
        ReadKeyBool(line, "useIter", useIter) || ReadKeyBool(line, "useAmpW", useAmpW) ||
        ReadKeyBool(line, "useDS", useDS) || ReadKeyInt(line, "N_CIRC=", N_CIRC))
      continue;
    const bool a = KeyMatches(line, "aCoeff[");
    if (!a && !KeyMatches(line, "bCoeff[")) {
      if (depth == 0 && !ownLinesEnded) kept.Keep(in, line);
      continue;
    }
    if (const std::optional<int> k = CoeffIndex(line)) {
      const std::string key = (a ? "aCoeff[" : "bCoeff[") + FmtInt(*k).str() + "]";
      // The fit's results, which no editor changes: any finite number.
      ReadKeyChecked(line, key, (a ? aCoeff : bCoeff)[static_cast<std::size_t>(*k)]);
    } else if (problems) {
      // An index the writer never writes names no entry: the line is said,
      // not read into a guessed one.
      problems->push_back(
          RefusedLineNote(line, "no coefficient", "the indexes run 0 to " + FmtInt(kMaxCoeffs - 1).str()));
    }
  }
  braces.NoteAll();
  keys.NoteAll();
  if (type != 0 && type != 1) {
    if (problems) problems->push_back(HeldValueNote("filterType", FmtInt(type).str(), "1"));
    type = 1;
  }
  filterType = static_cast<unsigned char>(type);
  ClampLoaded(problems);
  // Partitions are never stored: an FIR filter plays after its next design.
  designedKind_ = -1;
  firSize_ = 0;
  if (filterType == 0) FinishIir(false);
}

void TDPoZeFilt::ClampLoaded(std::vector<std::string>* problems) {
  auto note = [problems](const char* key, const std::string& value, const std::string& used) {
    if (problems) problems->push_back(HeldValueNote(key, value, used));
  };
  for (int* map : {&mapL, &mapR}) {
    if (*map < 0 || *map > 10) {
      note(map == &mapL ? "mapL" : "mapR", FmtInt(*map).str(), "0");
      *map = 0;
    }
  }
  const int taps = std::clamp(N_CIRC, 8192, 65536);
  if (PowerOfTwoAtMost(taps) != N_CIRC) {
    note("N_CIRC", FmtInt(N_CIRC).str(), FmtInt(PowerOfTwoAtMost(taps)).str());
    N_CIRC = PowerOfTwoAtMost(taps);
  }
  if (filterType == 0 && (N_IIR < 1 || N_IIR > kMaxCoeffs)) {
    note("N_IIR", FmtInt(N_IIR).str(), "4");
    N_IIR = 4;
  }
  struct Checked {
    double* value;
    double fallback;
    const char* key;
  };
  for (const Checked& c : {Checked{&delay, 0, "delay"}, Checked{&scale, 1, "scale"},
                           Checked{&Rres, 0, "Rres"}, Checked{&Lind, 0, "Lind"},
                           Checked{&Ccap, 0, "Ccap"}}) {
    if (!std::isfinite(*c.value)) {
      note(c.key, FmtE9(*c.value).str(), FmtE9(c.fallback).str());
      *c.value = c.fallback;
    }
  }
  for (int k = 0; k < kMaxCoeffs; ++k) {
    for (auto* coeffs : {&aCoeff, &bCoeff}) {
      double& v = (*coeffs)[static_cast<std::size_t>(k)];
      if (std::isfinite(v)) continue;
      note(coeffs == &aCoeff ? "aCoeff" : "bCoeff", FmtE9(v).str(), FmtE9(0).str());
      v = 0;
    }
  }
}
