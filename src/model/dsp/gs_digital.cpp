/*
 * Evaluates two kinds of digital filter over the frequency grid. One divides and multiplies the
 * block's response by second-order factors in z, built from frequency and radius pairs; the other
 * designs a single biquad and evaluates it as a cascade of one section. Both work on data[0]. The
 * biquad keeps two derived members: the list of parameters in use, which must be rebuilt after a
 * change of type or order, and the last design, which the drawing code reads without recomputing
 * it.
 */
#include "gs_digital.h"

#include <algorithm>
#include <cmath>

#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "gs_block.h"
#include "core/components/param_text.h"
#include "gs_values.h"

namespace {

// Calls visit for 0, step, 2·step and so on below the point count; 10 points with a step of 4 give
// 0, 4 and 8. The points between keep their old response, and the step must be positive or the
// loop never ends.
template <typename Visit>
void ForVisited(Visit visit) {
  const int n = GetFreqPointCount(), step = GetFreqStep();
  for (int i = 0; i < n; i += step) visit(i);
}

// Indexes 0..3 are poles and 4..7 zeros, each numbered from 1: k = 5 gives "Z[2] ".
std::string PairName(int k, const char* what) {
  return std::string(k < 4 ? "P[" : "Z[") + FmtInt(k % 4 + 1).str() + "] " + what;
}

// F is a fraction of the sampling rate, so its upper limit of 0.5 is half that rate.
TComp PairF(TComponentBase* o, int k) {
  return TComp(o, StepMode::TenthOfValue, PairName(k, "F"), 0, 0, 0.5, "%1.8f", "", "", 1.0);
}

// A pole radius stops just short of 1, which keeps the pole inside the unit circle; a zero may lie
// outside, up to 10. The starting value 0 switches the pair off in Compute.
TComp PairR(TComponentBase* o, int k) {
  return TComp(o, StepMode::TowardOne, PairName(k, "r"), 0, 0, k < 4 ? 0.99999999999 : 10, "%1.8f", "", "", 1.0);
}

void NoteInt(GsLoadNotes& notes, const char* key, int& v, int lo, int hi) { ClampLoaded(v, lo, hi, key, notes); }

// Replaces only NaN and infinities, and notes the change; a finite rate stays as it was read.
void NoteFs(GsLoadNotes& notes, double& fs, double defaultFs) {
  if (std::isfinite(fs)) return;
  notes.push_back(HeldValueNote("_fs", FmtE9(fs).str(), FmtE9(defaultFs).str()));
  fs = defaultFs;
}

}  // namespace

// --- PoleZeroD -------------------------------------------------------------

PoleZeroD::TCData::TCData(TComponentBase* o)
    : F{PairF(o, 0), PairF(o, 1), PairF(o, 2), PairF(o, 3), PairF(o, 4), PairF(o, 5), PairF(o, 6), PairF(o, 7)},
      r{PairR(o, 0), PairR(o, 1), PairR(o, 2), PairR(o, 3), PairR(o, 4), PairR(o, 5), PairR(o, 6), PairR(o, 7)} {}

PoleZeroD::PoleZeroD(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {}

double PoleZeroD::Fs() const { return EffectiveFs(data[0].useGlobalFs, data[0]._fs); }

// Rows alternate F and r for each pair, sixteen in all, which with the gain row make the 17 of
// GetParamCount.
std::vector<GsRow> PoleZeroD::Rows(bool header) {
  title.clear();
  std::vector<GsRow> rows;
  for (std::size_t k = 0; k < kPairs; ++k) {
    GsRow f = ParamRowOf(data[0].F[k], header, 1e-5, 0.1);
    f.returnedWhenAll = true;
    rows.push_back(f);
    rows.push_back(ParamRowOf(data[0].r[k], header, 1e-6, 0.1));
  }
  return rows;
}

void PoleZeroD::Compute(const TComplex* s) {
  const TCData& d = data[0];
  // The loop below multiplies onto owner.response, so the starting values must be in place first.
  owner.StartFromGain();
  const double fs = Fs();
  const double* grid = owner.GridF();
  // The cosines do not depend on the grid frequency, so they are worked out once per pair and not
  // at every point.
  std::array<double, kPairs> c{};
  for (std::size_t k = 0; k < kPairs; ++k) {
    const double F = d.F[k].val;
    // The two ends get exact values instead of a cosine of a rounded angle. The factor is then a
    // perfect square: (z - r)² at F = 0 and (z + r)² at F = 0.5.
    c[k] = F == 0 ? 1.0 : F == 0.5 ? -1.0 : std::cos(kTwoPiRounded * F);
  }
  ForVisited([&](int i) {
    // Without a grid in Hz the frequency comes from the imaginary part of s, which is in rad/s.
    const double fi = grid ? grid[i] : s[i].imag() / kTwoPiRounded;
    const double theta = kTwoPiRounded * fi / fs;
    const TComplex z(std::cos(theta), std::sin(theta));
    const TComplex z2 = z * z;
    TComplex h = owner.response[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < kPairs; ++k) {
      const double r = d.r[k].val;
      // A radius of 0 would leave the factor z², a pure phase shift, so such a pair is skipped.
      // Written this way the test also skips NaN.
      if (!(r > 0)) continue;
      // The product of a conjugate pair, (z - r·e^jφ)(z - r·e^-jφ) with φ = 2πF. For r = 0.5 and F
      // = 0.25 the cosine is about 0, so at z = 1 the factor is 1.25: a pole pair scales the
      // response by 0.8, a zero pair by 1.25.
      const TComplex p = z2 - 2 * r * c[k] * z + r * r;
      h = k < 4 ? h / p : h * p;
    }
    owner.response[static_cast<std::size_t>(i)] = h;
  });
}

void PoleZeroD::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  lines.push_back(" fs = " + PatternText("%2.0f", Fs()) + "Hz");
  for (int half = 0; half < 2; ++half) {
    lines.push_back(half == 0 ? " Poles" : " Zeros");
    // The first half covers indexes 0..3, the poles, and the second 4..7, the zeros.
    for (std::size_t k = static_cast<std::size_t>(half) * 4; k < static_cast<std::size_t>(half) * 4 + 4; ++k) {
      for (TComp* p : {&data[0].F[k], &data[0].r[k]})
        lines.push_back(" " + p->GetDisplayName(true, "") + " = " + ValueText(*p));
    }
  }
}

void PoleZeroD::Save(std::ostream& out) {
  const TCData& d = data[0];
  WriteKeyInt(out, "    useGlobalFs", d.useGlobalFs);
  WriteKeyE9(out, "    _fs", d._fs);
  for (std::size_t k = 0; k < kPairs; ++k) {
    d.F[k].Save(out, "    ");
    d.r[k].Save(out, "    ");
  }
}

// The first reader that accepts the line ends the search; false means that no key here matched.
bool PoleZeroD::Load(std::string& line, std::istream&) {
  TCData& d = data[0];
  if (ReadKeyBool(line, "useGlobalFs", d.useGlobalFs) || ReadKeyChecked(line, GsValues::kFs, d._fs)) return true;
  for (std::size_t k = 0; k < kPairs; ++k)
    if (d.F[k].Load(line) || d.r[k].Load(line)) return true;
  return false;
}

void PoleZeroD::Repair(GsLoadNotes& notes) {
  NoteFs(notes, data[0]._fs, 44100);
}

// Moves only the numbers of the pairs. The target keeps its own sampling rate settings, and each
// TComp keeps its name, limits and owner.
void PoleZeroD::CopyRecord(TCData& to, const TCData& from) {
  for (std::size_t k = 0; k < kPairs; ++k) {
    to.F[k].val = from.F[k].val;
    to.r[k].val = from.r[k].val;
  }
}

// --- BiQuadD ---------------------------------------------------------------

BiQuadD::TCData::TCData(TComponentBase* o)
    : fo(o, StepMode::Decade, "fo", 1000, 1, 100000, "%1.2f", "", "Hz", 1.0),
      Q(o, StepMode::Tenth, "Q", 0.707, 0.01, 100, "%1.4f", "", "", 1.0),
      fp1(o, StepMode::Decade, "fp1", 100, 1, 100000, "%1.2f", "", "Hz", 1.0),
      Qp1(o, StepMode::Tenth, "Qp1", 0.707, 0.01, 100, "%1.4f", "", "", 1.0),
      fp2(o, StepMode::Decade, "fp2", 100, 1, 100000, "%1.2f", "", "Hz", 1.0),
      Qp2(o, StepMode::Tenth, "Qp2", 0.707, 0.01, 100, "%1.4f", "", "", 1.0),
      K(o, StepMode::Level, "K", 2.0, 1e-5, 100000, "%1.2f", "", "dB", 1.0),
      S(o, StepMode::Tenth, "S", 0.5, 0.5, 10, "%1.2f", "", "", 1.0) {}

// The active list must exist before rows or counts are asked for. It points into data[0] of this
// very object.
BiQuadD::BiQuadD(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {
  SelectParams();
}

double BiQuadD::Fs() const { return EffectiveFs(data[0].useGlobalFs, data[0]._fs); }

// Nf counts only for low-pass, high-pass and all-pass; the other types are second order whatever
// Nf holds.
int BiQuadD::Order() const {
  const int t = data[0].biQuadType;
  return (t == kLowPass || t == kHighPass || t == kAllPass) && data[0].Nf == 1 ? 1 : 2;
}

// Lists the parameters that the current type uses, in display order. Call it after biQuadType or
// Nf changes, or the rows, the count and the drawn lines show the parameters of the former type.
void BiQuadD::SelectParams() {
  TCData& d = data[0];
  switch (d.biQuadType) {
    case kPeq: active = {&d.fo, &d.Q, &d.K}; break;
    case kLowShelf:
    case kHighShelf: active = {&d.fo, &d.K, &d.S}; break;
    case kPoleShifter: active = {&d.fp1, &d.Qp1, &d.fp2, &d.Qp2}; break;
    default:
      active = {&d.fo};
      // A first-order section has no Q, so its row appears only for Nf = 2.
      if (d.Nf == 2) active.push_back(&d.Q);
  }
}

// One more than the active list, for the gain row ahead of it.
int BiQuadD::GetParamCount() { return static_cast<int>(active.size()) + 1; }

std::string BiQuadD::GetTypeText() {
  static const char* const kTexts[] = {" Lowpass",      " Highpass",     " Parametric EQ", " Low shelf EQ",
                                       " High shelf EQ", " Pole shifter", " Allpass"};
  // The texts follow the order of enum Type, so a new type needs an entry at the same place; the
  // clamp keeps the index inside the table.
  return kTexts[std::clamp(data[0].biQuadType, 0, 6)];
}

std::vector<GsRow> BiQuadD::Rows(bool header) {
  const TCData& d = data[0];
  switch (d.biQuadType) {
    case kLowPass: title = "BQ LP " + FmtInt(d.Nf).str(); break;
    case kHighPass: title = "BQ HP " + FmtInt(d.Nf).str(); break;
    case kPeq: title = "BQ PEQ"; break;
    case kLowShelf: title = "BQ LoSEQ"; break;
    case kHighShelf: title = "BQ HiSEQ"; break;
    case kPoleShifter: title = "BQ Poleshift"; break;
    default: title = "BQ Allpass";
  }
  std::vector<GsRow> rows;
  for (TComp* p : active) {
    // The unit text decides which numbers go to ParamRowOf: 10 and 1000 for a frequency, 0.01 and
    // 0.1 for S, 0.1 and 1 for the rest.
    const bool frequency = p->unit == "Hz";
    const bool slope = p == &data[0].S;
    GsRow r = ParamRowOf(*p, header, frequency ? 10 : slope ? 0.01 : 0.1,
                         frequency ? 1000 : slope ? 0.1 : 1);
    r.returnedAlways = true;
    rows.push_back(r);
  }
  return rows;
}

// Turns the current type and values into normalised coefficients without changing the object;
// callers store the result in last. All parameters are passed on whatever the type, and the kind
// tells which design is wanted.
NormalizedBiquad BiQuadD::Design() const {
  const TCData& d = data[0];
  BiquadParams p;
  const bool first = Order() == 1;
  switch (d.biQuadType) {
    case kLowPass: p.kind = first ? BiquadKind::LowPass1 : BiquadKind::LowPass2; break;
    case kHighPass: p.kind = first ? BiquadKind::HighPass1 : BiquadKind::HighPass2; break;
    case kPeq: p.kind = BiquadKind::Peaking; break;
    case kLowShelf: p.kind = BiquadKind::LowShelf; break;
    case kHighShelf: p.kind = BiquadKind::HighShelf; break;
    case kPoleShifter: p.kind = BiquadKind::PoleShifter; break;
    default: p.kind = first ? BiquadKind::AllPass1 : BiquadKind::AllPass2;
  }
  p.fs = Fs();
  p.fo = d.fo.val;
  p.q = d.Q.val;
  p.k = d.K.val;
  p.s = d.S.val;
  p.fp1 = d.fp1.val;
  p.qp1 = d.Qp1.val;
  p.fp2 = d.fp2.val;
  p.qp2 = d.Qp2.val;
  NormalizedBiquad n = DesignBiquad(p).normalized;
  // The gain goes into g before quantising, so the rounding applies to the product and not to the
  // bare design.
  n.g *= owner.data[0].gain.val;
  double a[] = {n.a1, n.a2};
  double b[] = {n.b1, n.b2};
  double g[] = {n.g};
  // The a pair, the b pair and g are handed over as three separate groups, each with the same word
  // length.
  QuantizeCoefficients(a, d.nBits);
  QuantizeCoefficients(b, d.nBits);
  QuantizeCoefficients(g, d.nBits);
  // Filled by position: g, b1, b2, a1, a2 must match the field order of NormalizedBiquad.
  return {g[0], b[0], b[1], a[0], a[1]};
}

// No separate gain step is needed, since Design has already folded the gain into g. Storing the
// design in last lets DrawLines show the coefficients that were evaluated.
void BiQuadD::Compute(const TComplex* s) {
  last = Design();
  const NormalizedBiquad sections[] = {last};
  EvaluateCascade(sections, Fs(), s, GetFreqPointCount(), GetFreqStep(), owner.response.data());
}

void BiQuadD::DrawLines(std::vector<GsDrawLine>& lines) {
  const TCData& d = data[0];
  lines.push_back({GetTypeText(), "", ""});
  lines.push_back({" fs", PatternText(d.fo.valueFormat, Fs()), "Hz"});
  for (TComp* p : active) lines.push_back({" " + p->name, ValueText(*p), p->unit, Bold(*p)});
  const auto six = [](double v) { return PatternText("%2.6f", v); };
  lines.push_back({" g", six(last.g), ""});
  const double b[] = {last.b1, last.b2}, a[] = {last.a1, last.a2};
  // First-order types show only b1 and a1.
  for (int k = 0; k < Order(); ++k) lines.push_back({" b" + FmtInt(k + 1).str(), six(b[k]), ""});
  for (int k = 0; k < Order(); ++k) lines.push_back({" a" + FmtInt(k + 1).str(), six(a[k]), ""});
  if (d.nBits != -1) lines.push_back({" nBits", FmtInt(d.nBits).str(), ""});
}

void BiQuadD::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  const TCData& d = data[0];
  // Designs afresh, so the listed coefficients fit the current values even when no Compute has run
  // since an edit.
  last = Design();
  const auto freq = [&](const TComp& p) { return PatternText(d.fo.valueFormat, p.val); };
  const auto q = [](const TComp& p) { return PatternText("%2.4f", p.val); };
  // K is held as a plain factor and shown in dB: 2.0 gives 6.0. Its lower limit of 1e-5
  // corresponds to -100 dB.
  const std::string kDb = PatternText("%2.1f", 20 * std::log10(d.K.val));
  lines.push_back(" fs = " + PatternText(d.fo.valueFormat, Fs()) + "Hz");
  switch (d.biQuadType) {
    case kPeq: lines.push_back(" fo = " + freq(d.fo) + "Hz, Q = " + q(d.Q) + ", K = " + kDb + "dB"); break;
    case kLowShelf:
    case kHighShelf:
      lines.push_back(" fo = " + freq(d.fo) + "Hz, K = " + kDb + "dB, S = " + PatternText("%1.2f", d.S.val));
      break;
    case kPoleShifter:
      lines.push_back(" fp1 = " + freq(d.fp1) + "Hz, Qp1 = " + q(d.Qp1) + ", fp2 = " + freq(d.fp2) +
                      "Hz, Qp2 = " + q(d.Qp2) + ", ");
      break;
    default:
      lines.push_back(" fo = " + freq(d.fo) + (d.Nf == 1 ? "Hz" : "Hz, Q = " + q(d.Q)));
  }
  // Ten decimals lose digits of a small g: 0.000012345678 would read 0.0000123457, while the
  // exponent form gives 1.2345678e-05.
  lines.push_back(" g  = " + (std::fabs(last.g) >= 0.001 ? PatternText("%2.10f", last.g)
                                                         : PatternText("%1.7e", last.g)));
  const double b[] = {last.b1, last.b2}, a[] = {last.a1, last.a2};
  for (int k = 0; k < Order(); ++k) lines.push_back(" b" + FmtInt(k + 1).str() + " = " + PatternText("%2.10f", b[k]));
  for (int k = 0; k < Order(); ++k) lines.push_back(" a" + FmtInt(k + 1).str() + " = " + PatternText("%2.10f", a[k]));
  if (d.nBits != -1) lines.push_back(" nBits = " + FmtInt(d.nBits).str());
}

void BiQuadD::Save(std::ostream& out) {
  const TCData& d = data[0];
  WriteKeyInt(out, "    useGlobalFs", d.useGlobalFs);
  WriteKeyE9(out, "    _fs", d._fs);
  WriteKeyInt(out, "    biQuadType", d.biQuadType);
  WriteKeyInt(out, "    Nf", d.Nf);
  WriteKeyInt(out, "    nBits", d.nBits);
  WriteKeyInt(out, "    Qval", d.Qval);
  for (const TComp* p : {&d.fo, &d.Q, &d.fp1, &d.Qp1, &d.fp2, &d.Qp2, &d.K, &d.S}) p->Save(out, "    ");
}

// A line may change the type or Nf without the active list following; Repair rebuilds the list
// once the values are in.
bool BiQuadD::Load(std::string& line, std::istream&) {
  TCData& d = data[0];
  if (ReadKeyChoice(line, "biQuadType", d.biQuadType, ChoiceRange{kLowPass, kAllPass})) return true;
  if (ReadKeyBool(line, "useGlobalFs", d.useGlobalFs) || ReadKeyChecked(line, GsValues::kFs, d._fs) ||
      ReadKeyInt(line, "Nf", d.Nf) || ReadKeyInt(line, "nBits", d.nBits) || ReadKeyInt(line, "Qval", d.Qval))
    return true;
  for (TComp* p : {&d.fo, &d.Q, &d.fp1, &d.Qp1, &d.fp2, &d.Qp2, &d.K, &d.S})
    if (p->Load(line)) return true;
  return false;
}

void BiQuadD::Repair(GsLoadNotes& notes) {
  TCData& d = data[0];
  NoteInt(notes, "Nf", d.Nf, 1, 2);
  // -1 is the valid mark for unquantised coefficients. Other values under 2 become -1, and values
  // above 53, the significand bits of a double, become 53: 0 gives -1 and 60 gives 53.
  if (d.nBits != -1 && (d.nBits < 2 || d.nBits > 53)) {
    const int used = d.nBits < 2 ? -1 : 53;
    notes.push_back(HeldValueNote("nBits", FmtInt(d.nBits).str(), FmtInt(used).str()));
    d.nBits = used;
  }
  NoteFs(notes, d._fs, 44100);
  // Comes last because the choice of rows depends on the Nf corrected above.
  SelectParams();
}

// Copies the numbers inside the TComp fields and not the fields themselves, so the pointers in
// active remain valid.
void BiQuadD::CopyRecord(TCData& t, const TCData& f) {
  for (auto [to, from] : {std::pair{&t.fo, &f.fo}, {&t.Q, &f.Q}, {&t.fp1, &f.fp1}, {&t.Qp1, &f.Qp1},
                          {&t.fp2, &f.fp2}, {&t.Qp2, &f.Qp2}, {&t.K, &f.K}, {&t.S, &f.S}})
    to->val = from->val;
  t.biQuadType = f.biQuadType;
  t.Nf = f.Nf;
  t._fs = f._fs;
  t.useGlobalFs = f.useGlobalFs;
  t.nBits = f.nBits;
  t.Qval = f.Qval;
}

void BiQuadD::RestoreValues(int index) {
  GsStoredSetKind::RestoreValues(index);
  // The restored set may have another type or order, so the list of its parameters is built again.
  if (index == 1) SelectParams();
}
