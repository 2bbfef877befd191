/*
 * Evaluates analog filter factors over the complex frequency grid and gives each its grid rows,
 * file keys and text lines. Rows, files and responses work on data[0]; data[1] is reached through
 * CopyRecord, which the stored-set base class calls in either direction. Each Compute first calls
 * StartFromGain on the block and then multiplies its factor into the shared response, so without
 * that call factors would pile up on the previous result. Rows also sets the title, which the base
 * class reads right after calling it.
 */
#include "gs_analog.h"

#include <algorithm>
#include <cmath>

#include "biquad_cookbook.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "gs_block.h"
#include "core/components/param_text.h"
#include "gs_values.h"

namespace {

constexpr double kFreqStep = 10, kFreqBigStep = 1000;
constexpr double kLevelStep = 0.1, kLevelBigStep = 1;

TComp Frequency(TComponentBase* o, std::string name, double v, std::string format) {
  return TComp(o, StepMode::Decade, std::move(name), v, 1, 100000, std::move(format), "", "Hz", 1.0);
}
TComp Quality(TComponentBase* o, std::string name) {
  return TComp(o, StepMode::Tenth, std::move(name), 0.707, 0.01, 100, "%1.4f", "", "", 1.0);
}
// K is kept as a linear ratio and shown in dB: the default 2.0 reads 6.02. The lower bound has to
// stay above 0 because the logarithm of K is taken for display.
TComp Level(TComponentBase* o, double min) {
  return TComp(o, StepMode::Level, "K", 2.0, min, 100000, "%1.2f", "", "dB", 1.0);
}

// Calls visit for 0, step, 2 * step and so on below n; with n = 1000 and step = 4 that is 250
// points, the last being 996. The step must be positive for the loop to end.
template <typename Visit>
void ForVisited(Visit visit) {
  const int n = GetFreqPointCount(), step = GetFreqStep();
  for (int i = 0; i < n; i += step) visit(i);
}

double Db(double v) { return 20 * std::log10(v); }

// A K row: labelled "  gain", marked under the kind's rule.
GsRow LevelRow(TComp& k, bool header, const std::string& markedLabel, bool target) {
  GsRow r = ParamRowOf(k, header, kLevelStep, kLevelBigStep);
  // The marked label needs all three: a header, a block that is an optimizer target and a flagged
  // K.
  r.label = header && target && k.opt ? markedLabel : "  gain";
  return r;
}

// Copies the numbers alone, so each target keeps its own optimise flag.
void CopyValues(std::initializer_list<std::pair<TComp*, const TComp*>> pairs) {
  for (auto [to, from] : pairs) to->val = from->val;
}

}  // namespace

// --- LpHp --------------------------------------------------------------

LpHp::TCData::TCData(TComponentBase* o)
    : fc{TComp(o, StepMode::Decade, "fc[1]", 1000, 1, 100000, "%1.1f", "%1.4f", "Hz", 1.0),
         TComp(o, StepMode::Decade, "fc[2]", 1000, 1, 100000, "%1.1f", "%1.4f", "Hz", 1.0),
         TComp(o, StepMode::Decade, "fc[3]", 1000, 1, 100000, "%1.1f", "%1.4f", "Hz", 1.0),
         TComp(o, StepMode::Decade, "fc[4]", 1000, 1, 100000, "%1.1f", "%1.4f", "Hz", 1.0)},
      q{Quality(o, "Q[1]"), Quality(o, "Q[2]"), Quality(o, "Q[3]"), Quality(o, "Q[4]")} {}

LpHp::LpHp(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {}

// Builds fc and Q for each second-order section, then a lone fc for odd N: N = 5 gives fc[1],
// Q[1], fc[2], Q[2], fc[3]. The rows point into data[0], so edits through them change the current
// values. N must lie in 1..8, since it indexes arrays of four.
std::vector<GsRow> LpHp::Rows(bool header) {
  TCData& d = data[0];
  title = std::string(isHP ? "HP N=" : "LP N=") + FmtInt(d.N).str();
  std::vector<GsRow> rows;
  auto fcRow = [&](TComp& fc) {
    GsRow r = ParamRowOf(fc, header, kFreqStep, kFreqBigStep);
    // A caller asking for all parameters gets every fc in use, flagged or not; Q rows are returned
    // only when flagged.
    r.returnedWhenAll = true;
    // An fc of 2500 with fcMult 1000 shows as 2.5 without a unit. Under a header the row stays in
    // Hz.
    if (d.useFcMult && !header) {
      r.value = PatternText("%1.4f", fc.val / d.fcMult);
      r.unit.clear();
    }
    // The value editor works in multiples in both views, here with a scale of 0.001 for fcMult
    // 1000.
    if (d.useFcMult) {
      r.editFormat = "%1.4f";
      r.editScale = 1 / d.fcMult;
    }
    // The box disappears when the frequencies are shown as multiples and one common factor scales
    // them all.
    r.box = !(d.useFcMult && optFcMult);
    rows.push_back(r);
  };
  for (int k = 0; k < d.N / 2; ++k) {
    fcRow(d.fc[static_cast<std::size_t>(k)]);
    rows.push_back(ParamRowOf(d.q[static_cast<std::size_t>(k)], header, kLevelStep, kLevelBigStep));
  }
  if (d.N % 2 == 1) fcRow(d.fc[static_cast<std::size_t>(d.N / 2)]);
  return rows;
}

// Rows yields exactly N entries, two per pair and one for an odd order, and the gain adds one: N =
// 5 gives 6.
int LpHp::GetParamCount() { return data[0].N + 1; }

void LpHp::Save(std::ostream& out) {
  const TCData& d = data[0];
  WriteKeyInt(out, "    lpHp.N", d.N);
  // All four sections are written whatever N is, so the values of sections not in use survive
  // saving and loading.
  for (int k = 0; k < kSections; ++k) {
    d.fc[static_cast<std::size_t>(k)].Save(out, "    ");
    d.q[static_cast<std::size_t>(k)].Save(out, "    ");
  }
  WriteKeyE9(out, "    fcMult", d.fcMult);
  WriteKeyInt(out, "    useFcMult", d.useFcMult);
  WriteKeyInt(out, "    optFcMult", optFcMult);
}

// The first key that matches takes the line, and false tells the caller that none did. N can be
// out of range from here until Repair has run, so Rows and Compute must wait for it.
bool LpHp::Load(std::string& line, std::istream&) {
  TCData& d = data[0];
  if (ReadKeyInt(line, "lpHp.N", d.N) || ReadKeyChecked(line, GsValues::kFcMult, d.fcMult) ||
      ReadKeyBool(line, "useFcMult", d.useFcMult) || ReadKeyBool(line, "optFcMult", optFcMult))
    return true;
  for (int k = 0; k < kSections; ++k)
    if (d.fc[static_cast<std::size_t>(k)].Load(line) || d.q[static_cast<std::size_t>(k)].Load(line))
      return true;
  return false;
}

void LpHp::Repair(GsLoadNotes& notes) {
  TCData& d = data[0];
  // An N of 20 becomes 8 and 0 becomes 1, which keeps the section index in Rows and Compute below
  // 4.
  const int n = std::clamp(d.N, 1, kMaxOrder);
  if (n != d.N) notes.push_back(HeldValueNote("lpHp.N", FmtInt(d.N).str(), FmtInt(n).str()));
  d.N = n;
  // NaN compares false with 1, so the finiteness test is what catches it. Rows divides by fcMult
  // and needs a finite, nonzero value.
  if (!std::isfinite(d.fcMult) || d.fcMult < 1) {
    notes.push_back(HeldValueNote("fcMult", FmtE9(d.fcMult).str(), "1"));
    d.fcMult = 1;
  }
}

// Multiplies all sections into each visited point, with s scaled to the section's own frequency.
// At fc, u is j and the second-order denominator shrinks to j/Q, so the section's magnitude there
// equals Q for low-pass and high-pass alike, 0.707 by default.
void LpHp::Compute(const TComplex* s) {
  const TCData& d = data[0];
  owner.StartFromGain();
  const int m = d.N / 2;
  ForVisited([&](int i) {
    TComplex h = owner.response[static_cast<std::size_t>(i)];
    for (int k = 0; k < m; ++k) {
      const double w = kTwoPiRounded * d.fc[static_cast<std::size_t>(k)].val;
      const TComplex u = s[i] / w;
      const TComplex den = 1.0 + u / d.q[static_cast<std::size_t>(k)].val + u * u;
      h = isHP ? h * (u * u) / den : h / den;
    }
    // For odd N, m is the first index after the pairs: N = 3 takes index 1, the parameter named
    // fc[2]. This section has no Q and its magnitude at fc is 1/sqrt(2).
    if (d.N % 2 == 1) {
      const TComplex u = s[i] / (kTwoPiRounded * d.fc[static_cast<std::size_t>(m)].val);
      h = isHP ? h * u / (1.0 + u) : h / (1.0 + u);
    }
    owner.response[static_cast<std::size_t>(i)] = h;
  });
}

void LpHp::DrawLines(std::vector<GsDrawLine>& lines) {
  // ValueText reads the parameter itself, so these lines stay in Hz even while the grid shows
  // multiples of fcMult.
  for (const GsRow& r : Rows(false))
    lines.push_back({" " + r.param->name, ValueText(*r.param), r.param->unit, Bold(*r.param)});
}

void LpHp::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  // Rows serves to pick the parameters that the current N uses; the row's own value text is
  // ignored.
  for (const GsRow& r : Rows(false)) {
    TComp& p = *r.param;
    lines.push_back(" " + p.GetDisplayName(true, "") + " = " + ValueText(p) + p.unit);
  }
}

// Copies all four sections, including those above N. isHP and optFcMult lie outside the record, so
// a restore leaves them unchanged.
void LpHp::CopyRecord(TCData& to, const TCData& from) {
  for (std::size_t k = 0; k < kSections; ++k) {
    to.fc[k].val = from.fc[k].val;
    to.q[k].val = from.q[k].val;
  }
  to.N = from.N;
  to.fcMult = from.fcMult;
  to.useFcMult = from.useFcMult;
}

// --- PeakNotch -----------------------------------------------------------

PeakNotch::TCData::TCData(TComponentBase* o)
    : fo(Frequency(o, "fo", 1000, "%1.2f")), Q(Quality(o, "Q")), K(Level(o, 1e-5)) {}

PeakNotch::PeakNotch(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {}

std::vector<GsRow> PeakNotch::Rows(bool header) {
  TCData& d = data[0];
  // Uses the same threshold as Compute. K = 1 is titled Peak, although its factor is then 1 at
  // every frequency.
  title = d.K.val >= 1 ? "Peak" : "Notch";
  return {ParamRowOf(d.fo, header, kFreqStep, kFreqBigStep),
          ParamRowOf(d.Q, header, kLevelStep, kLevelBigStep),
          LevelRow(d.K, header, "  *gain", owner.IsOptimizerTarget())};
}

void PeakNotch::Save(std::ostream& out) {
  for (const TComp* p : {&data[0].fo, &data[0].Q, &data[0].K}) p->Save(out, "    ");
}

bool PeakNotch::Load(std::string& line, std::istream&) {
  return data[0].fo.Load(line) || data[0].Q.Load(line) || data[0].K.Load(line);
}

// At fo, s is j * w0 and b becomes 0, so the s terms alone remain and both branches reduce to K.
// Far from fo, b dominates and the factor tends to 1. Q sets through a how wide the region between
// is.
void PeakNotch::Compute(const TComplex* s) {
  const TCData& d = data[0];
  owner.StartFromGain();
  const double w0 = kTwoPiRounded * d.fo.val;
  const double a = 1 / (d.Q.val * w0);
  const double k = d.K.val;
  ForVisited([&](int i) {
    const TComplex b = 1.0 + s[i] * s[i] / (w0 * w0);
    // The branches mirror each other: K = 0.5 gives the reciprocal of K = 2 at the same fo and Q,
    // so a cut undoes the matching boost.
    const TComplex f = k >= 1 ? (b + k * a * s[i]) / (b + a * s[i]) : (b + a * s[i]) / (b + a * s[i] / k);
    owner.response[static_cast<std::size_t>(i)] *= f;
  });
}

void PeakNotch::DrawLines(std::vector<GsDrawLine>& lines) {
  const TCData& d = data[0];
  lines.push_back({" fo", ValueText(d.fo), "Hz", Bold(d.fo)});
  lines.push_back({" Q", ValueText(d.Q), "", Bold(d.Q)});
  // ValueText already converts K to dB because of its step mode; applying Db as well would take
  // the logarithm twice.
  lines.push_back({" K", ValueText(d.K), "dB", Bold(d.K)});
}

void PeakNotch::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  const TCData& d = data[0];
  // K goes through Db with one decimal, so 2.0 reads 6.0 here and 6.02 in the grid.
  lines.push_back(" fo = " + ValueText(d.fo) + "Hz, Q = " + PatternText("%2.4f", d.Q.val) +
                  ", K = " + PatternText("%2.1f", Db(d.K.val)) + "dB");
}

void PeakNotch::CopyRecord(TCData& to, const TCData& from) {
  CopyValues({{&to.fo, &from.fo}, {&to.Q, &from.Q}, {&to.K, &from.K}});
}

// --- Boost ----------------------------------------------------------------

Boost::TCData::TCData(TComponentBase* o) : f(Frequency(o, "f", 1000, "%1.1f")), K(Level(o, 1.0)) {}

Boost::Boost(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {}

std::vector<GsRow> Boost::Rows(bool header) {
  TCData& d = data[0];
  title = treble ? "Hi boost" : "Lo boost";
  return {ParamRowOf(d.f, header, kFreqStep, kFreqBigStep),
          LevelRow(d.K, header, " *gain", owner.IsOptimizerTarget())};
}

void Boost::Save(std::ostream& out) {
  data[0].f.Save(out, "    ");
  data[0].K.Save(out, "    ");
}

bool Boost::Load(std::string& line, std::istream&) { return data[0].f.Load(line) || data[0].K.Load(line); }

// With treble the factor has its pole at f and its zero at f/K, rising from 1 at low frequencies
// to K at high ones. Without it the two swap places, and the factor falls from K to 1. K = 1 gives
// 1 in both forms.
void Boost::Compute(const TComplex* s) {
  const TCData& d = data[0];
  owner.StartFromGain();
  const double w = kTwoPiRounded * d.f.val;
  const double k = d.K.val;
  ForVisited([&](int i) {
    // Divides by s, so the grid must not contain a point at 0 Hz.
    const TComplex u = w / s[i];
    owner.response[static_cast<std::size_t>(i)] *= treble ? (k + u) / (1.0 + u) : k * (1.0 + u) / (k + u);
  });
}

void Boost::DrawLines(std::vector<GsDrawLine>& lines) {
  const TCData& d = data[0];
  lines.push_back({" f", ValueText(d.f), "Hz", Bold(d.f)});
  lines.push_back({" K", PatternText("%2.1f", Db(d.K.val)), "dB", Bold(d.K)});
}

void Boost::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  const TCData& d = data[0];
  lines.push_back(" fo = " + ValueText(d.f) + "Hz, K = " + PatternText("%2.1f", Db(d.K.val)) + "dB");
}

void Boost::CopyRecord(TCData& to, const TCData& from) {
  CopyValues({{&to.f, &from.f}, {&to.K, &from.K}});
}

// --- HpLpEQ ---------------------------------------------------------------

HpLpEQ::TCData::TCData(TComponentBase* o)
    : fo(Frequency(o, "fo", 20, "%1.2f")),
      Qo(Quality(o, "Qo")),
      fp(Frequency(o, "fp", 20, "%1.2f")),
      Qp(Quality(o, "Qp")) {}

HpLpEQ::HpLpEQ(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {}

std::vector<GsRow> HpLpEQ::Rows(bool header) {
  TCData& d = data[0];
  title = "HP/LP eq.";
  return {ParamRowOf(d.fo, header, kFreqStep, kFreqBigStep),
          ParamRowOf(d.Qo, header, kLevelStep, kLevelBigStep),
          ParamRowOf(d.fp, header, kFreqStep, kFreqBigStep),
          ParamRowOf(d.Qp, header, kLevelStep, kLevelBigStep)};
}

void HpLpEQ::Save(std::ostream& out) {
  for (const TComp* p : {&data[0].fo, &data[0].Qo, &data[0].fp, &data[0].Qp}) p->Save(out, "    ");
}

bool HpLpEQ::Load(std::string& line, std::istream&) {
  TCData& d = data[0];
  return d.fo.Load(line) || d.Qo.Load(line) || d.fp.Load(line) || d.Qp.Load(line);
}

// The numerator cancels the poles of a high-pass at fo with Qo, and the denominator puts new ones
// at fp with Qp. Equal pairs, as in the defaults, give a factor of 1.
void HpLpEQ::Compute(const TComplex* s) {
  const TCData& d = data[0];
  owner.StartFromGain();
  const double wo = kTwoPiRounded * d.fo.val, wp = kTwoPiRounded * d.fp.val;
  // Holds the factor at 1 for high frequencies, where num/den tends to (fp/fo)^2. At low
  // frequencies the ratio itself remains: fo = 40 and fp = 20 give 4, about 12 dB of boost.
  const double ratio = (d.fo.val / d.fp.val) * (d.fo.val / d.fp.val);
  ForVisited([&](int i) {
    const TComplex x = s[i];
    const TComplex num = 1.0 + x / (wo * d.Qo.val) + x * x / (wo * wo);
    const TComplex den = 1.0 + x / (wp * d.Qp.val) + x * x / (wp * wp);
    owner.response[static_cast<std::size_t>(i)] *= ratio * num / den;
  });
}

void HpLpEQ::DrawLines(std::vector<GsDrawLine>& lines) { DrawRows(lines); }

void HpLpEQ::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  const TCData& d = data[0];
  lines.push_back(" fo = " + PatternText("%1.2f", d.fo.val) + "Hz, Qo = " + PatternText("%1.1f", d.Qo.val) +
                  ", fp = " + PatternText("%1.2f", d.fp.val) + "Hz, Qp = " + PatternText("%1.1f", d.Qp.val));
}

void HpLpEQ::CopyRecord(TCData& to, const TCData& from) {
  CopyValues({{&to.fo, &from.fo}, {&to.Qo, &from.Qo}, {&to.fp, &from.fp}, {&to.Qp, &from.Qp}});
}

// --- Allpass1 -------------------------------------------------------------

Allpass1::TCData::TCData(TComponentBase* o) : f(Frequency(o, "f", 1000, "%1.2f")) {}

Allpass1::Allpass1(TGsComponent& block) : GsStoredSetKind(block), data{TCData(&block), TCData(&block)} {}

std::vector<GsRow> Allpass1::Rows(bool header) {
  title = "Allpass 1";
  return {ParamRowOf(data[0].f, header, kFreqStep, kFreqBigStep)};
}

void Allpass1::Save(std::ostream& out) { data[0].f.Save(out, "    "); }

bool Allpass1::Load(std::string& line, std::istream&) { return data[0].f.Load(line); }

// Builds the factor from its phase alone, so its magnitude stays 1 apart from rounding. The phase
// runs from 0 at low frequencies through -90 degrees at f, where atan2 yields 45, towards -180.
void Allpass1::Compute(const TComplex* s) {
  owner.StartFromGain();
  const double f = data[0].f.val;
  const double* grid = owner.GridF();
  ForVisited([&](int i) {
    // Without a frequency grid, the frequency is recovered from s = j * 2 * pi * f.
    const double fi = grid ? grid[i] : s[i].imag() / kTwoPiRounded;
    const double phi = -2 * std::atan2(fi, f);
    owner.response[static_cast<std::size_t>(i)] *= TComplex(std::cos(phi), std::sin(phi));
  });
}

void Allpass1::DrawLines(std::vector<GsDrawLine>& lines) { DrawRows(lines); }

void Allpass1::Describe(std::vector<std::string>& lines) {
  GsBase::Describe(lines);
  lines.push_back(" fc = " + ValueText(data[0].f) + "Hz");
}

void Allpass1::CopyRecord(TCData& to, const TCData& from) { to.f.val = from.f.val; }
