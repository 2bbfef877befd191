/*
 * Turns a block's type, order and parameters into normalised biquad coefficients and evaluates
 * them over the design's frequency points. SelectParams maps the type to at most three parameters;
 * the grid rows, key steps and editors find their parameter through that mapping, so it must be
 * rerun whenever biQuadType or Nf changes. Compute keeps the coefficients that Describe and
 * DrawText print later, so those texts show the state of the last computation. Save writes the
 * keys that ReadBlockLines takes back.
 */
#include "naim_biquad.h"

#include <algorithm>
#include <cmath>

#include "biquad_cookbook.h"
#include "core/components/active_shared.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/settings/gen_settings.h"
#include "gs_base.h"
#include "block_symbol.h"
#include "load_notes.h"
#include "core/components/param_text.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

// Indexed by biQuadType, so the order must follow the Type enum.
constexpr const char* kTypeNames[TNaimDSPBiQuadComponent::kTypes] = {"LP", "HP", "Parametric EQ", "Lo shelving EQ",
                                                                    "Hi shelving EQ"};
constexpr double kDefaultFs = 44100;

}  // namespace

// K and gain are held as plain factors although their unit is dB: the starting K of 2.0 reads as
// 20·log10(2), about 6.0 dB, and the gain of 1.0 as 0 dB.
TNaimDSPBiQuadComponent::TNaimDSPBiQuadComponent(TGenFilter* design)
    : TActiveComponent(CT_NAIM_BIQUAD, 2, 6, design),
      fo(this, StepMode::Decade, "fo", 1000, 1, 100000, "%1.2f", "", "Hz", 1.0),
      Q(this, StepMode::Tenth, "Q", 0.707, 0.01, 100, "%1.4f", "", "", 1.0),
      K(this, StepMode::Level, "K", 2.0, 1e-5, 100000, "%1.2f", "", "dB", 1.0),
      S(this, StepMode::Tenth, "S", 0.5, 0.5, 2.0, "%1.2f", "", "", 1.0),
      gain(this, StepMode::Level, "gain", 1.0, 1e-10, 1e10, "%1.2f", "", "dB", 1.0) {
  PlaceBlockPinsAndLabels(*this, kSymbol);
  nickName = "TF " + FmtInt(num).str();
  // Unity until the first Compute, so a reader of the response never meets zeros.
  response.fill(1.0);
  UpdateGeometry();
  SelectParams();
  UpdateCurveNames();
}

TNaimDSPBiQuadComponent::~TNaimDSPBiQuadComponent() = default;

const char* TNaimDSPBiQuadComponent::TypeName(int type) {
  return kTypeNames[std::clamp(type, 0, kTypes - 1)];
}

// Fills the three slots with pointers to this object's own members. The slot order is the row
// order that FillGrid writes and ParamOfRow reads back.
void TNaimDSPBiQuadComponent::SelectParams() {
  switch (biQuadType) {
    case kPeq: activeParams = {&fo, &Q, &K}; break;
    case kLowShelf:
    case kHighShelf: activeParams = {&fo, &K, &S}; break;
    // A first-order low- or high-pass has no Q, so its second slot is null.
    default: activeParams = {&fo, Nf == 2 ? &Q : nullptr, nullptr};
  }
}

// Counts the gain too: a first-order low-pass gives 2 (gain, fo), a second-order one 3, and a
// parametric EQ or shelf 4. Callers subtract one to get the number of active slots.
int TNaimDSPBiQuadComponent::GetParamCount() const {
  return biQuadType == kLowPass || biQuadType == kHighPass ? Nf + 1 : 4;
}

// Nf matters for low- and high-pass only; the EQ and the shelves are second order whatever Nf
// holds.
int TNaimDSPBiQuadComponent::Order() const {
  return (biQuadType == kLowPass || biQuadType == kHighPass) && Nf == 1 ? 1 : 2;
}

double TNaimDSPBiQuadComponent::Fs() const {
  const double fs = useGlobalFs && owner ? owner->Settings()._fs : sampleRate;
  // A rate no dialog lets through would put NaN into the solver.
  return std::isfinite(fs) && fs > 0 ? fs : kDefaultFs;
}

// Sets the response at the design's points, at most kPoints of them. The curves are derived from
// the response and so come last.
void TNaimDSPBiQuadComponent::Compute(const TComplex* s) {
  outputNode = nodeOfPin[2];
  const int n = std::min(GetFreqPointCount(), kPoints), step = std::max(GetFreqStep(), 1);
  // Bypass skips the output gain as well, and the coefficients keep their values from the last
  // pass that was not bypassed.
  if (bypass || !s) {
    for (int i = 0; i < n; ++i) response[static_cast<std::size_t>(i)] = 1.0;
  } else {
    BiquadParams p;
    BiquadOptions o;
    o.floatTrig = true;
    o.longDoubleInvPi = true;
    const bool first = Order() == 1;
    switch (biQuadType) {
      case kHighPass: p.kind = first ? BiquadKind::HighPass1 : BiquadKind::HighPass2; break;
      case kPeq:
        p.kind = BiquadKind::Peaking;
        o.alpha = BiquadOptions::Alpha::OverQ;  // sn/Q, not sn/(2Q)
        break;
      case kLowShelf: p.kind = BiquadKind::LowShelf; break;
      case kHighShelf: p.kind = BiquadKind::HighShelf; break;
      default: p.kind = first ? BiquadKind::LowPass1 : BiquadKind::LowPass2;
    }
    p.fs = Fs();
    p.fo = fo.val;
    p.q = Q.val;
    p.k = K.val;
    p.s = S.val;
    const NormalizedBiquad nb = DesignBiquad(p, o).normalized;
    // The output gain is folded into the section's overall factor, so the g shown in the texts
    // already contains it.
    g = gain.val * nb.g;
    b1 = nb.b1;
    b2 = nb.b2;
    a1 = nb.a1;
    a2 = nb.a2;
    // The design is normalised, which leaves both leading coefficients at 1.
    a0 = b0 = 1;
    const NormalizedBiquad sections[] = {{g, b1, b2, a1, a2}};
    EvaluateCascade(sections, p.fs, s, n, step, response.data());
  }
  // The curves serve display only, so a quick simulation leaves them as they were.
  if (IsQuickSimulation()) return;
  for (int i = 0; i < n; i += step) {
    const std::size_t k = static_cast<std::size_t>(i);
    // The small offset keeps the logarithm finite: a response of zero reads as −240 dB.
    responseMag[k] = 20 * std::log10(std::abs(response[k]) + 1e-12);
    responsePhase[k] = PhaseDegrees(response[k]);
  }
}

bool TNaimDSPBiQuadComponent::Bold(const TComp& p) { return p.opt && IsOptimizerTarget(); }

// Writes the gain row first and then the active parameters. ParamOfRow inverts this layout, so the
// two must change together.
void TNaimDSPBiQuadComponent::FillGrid(std::vector<ParamRow>& rows, bool header) {
  std::string label;
  switch (biQuadType) {
    case kLowPass: label = "BQ LP " + FmtInt(Nf).str(); break;
    case kHighPass: label = "BQ HP " + FmtInt(Nf).str(); break;
    case kPeq: label = "BQ PEQ"; break;
    case kLowShelf: label = "BQ LoSEQ"; break;
    default: label = "BQ HiSEQ";
  }
  if (header) {
    // Remembered so that ParamOfRow can turn a row of the shared grid into one of this block.
    headerRow = static_cast<int>(rows.size());
    rows.push_back({(IsOptimizerTarget() ? "*" : "") + nickName, label, ""});
  }
  rows.push_back({gain.GetDisplayName(header, ""), ValueText(gain), "dB", Bold(gain), &gain.opt});
  for (int k = 0; k < GetParamCount() - 1; ++k) {
    TComp* p = activeParams[static_cast<std::size_t>(k)];
    if (!p) continue;
    rows.push_back({p->GetDisplayName(header, "  "), ValueText(*p), p->unit, Bold(*p), &p->opt});
  }
}

// With a header at row 5, row 6 gives −1, the gain, and row 7 gives 0, the first active parameter.
// The header row itself gives −2 and so null, as does a row past the last parameter.
TComp* TNaimDSPBiQuadComponent::ParamOfRow(int row, bool header) {
  const int index = header ? row - headerRow - 2 : row - 1;
  if (index == -1) return &gain;
  if (index < 0 || index > GetParamCount() - 2) return nullptr;
  return activeParams[static_cast<std::size_t>(index)];
}

// Left steps the value down and right steps it up. False tells the caller that the key or the row
// was not handled here.
bool TNaimDSPBiQuadComponent::GridKeyDown(int row, int key, bool header) {
  if (key != kGridKeyLeft && key != kGridKeyRight) return false;
  TComp* p = ParamOfRow(row, header);
  if (!p) return false;
  if (key == kGridKeyLeft) p->StepDown();
  else p->StepUp();
  // Only this block's response is renewed here; without a design the value still changes but
  // nothing is computed.
  if (owner) Compute(owner->Settings().s.data());
  return true;
}

bool TNaimDSPBiQuadComponent::EditValue(int row, int x, int y, bool header) {
  TComp* p = ParamOfRow(row, header);
  if (!p || !owner) return false;
  // The small and the large step offered by the editor; fo and S replace them because their ranges
  // differ so much from the others.
  double step = 0.1, bigStep = 1;  // gain, Q and K
  if (p == &fo) step = 10, bigStep = 1000;
  if (p == &S) step = 0.01, bigStep = 0.1;
  context().openParameterValueEditor(*p, x, y, step, bigStep, 0, notifyTarget, nullptr);
  return true;
}

bool TNaimDSPBiQuadComponent::EditRange(int row, int x, int y) {
  TComp* p = ParamOfRow(row, false);
  if (!p || !owner) return false;
  context().openParameterEditor(*this, *p, x, y, false);
  return true;
}

std::vector<std::string> TNaimDSPBiQuadComponent::Describe() {
  std::vector<std::string> lines{nickName};
  if (bypass) lines.push_back(" Bypassed");
  lines.push_back(" gain = " + ValueText(gain) + "dB");
  const std::string f = " fo = " + PatternText(fo.valueFormat, fo.val) + "Hz";
  // K is a factor, so it is converted for the text: 2.0 becomes 6.0 dB.
  const std::string kDb = PatternText("%2.1f", 20 * std::log10(K.val));
  switch (biQuadType) {
    case kPeq: lines.push_back(f + PatternText(", Q = %2.4f", Q.val) + ", K = " + kDb + "dB"); break;
    case kLowShelf:
    case kHighShelf: lines.push_back(f + ", K = " + kDb + "dB" + PatternText(", S = %1.2f", S.val)); break;
    default: lines.push_back(Nf == 1 ? f : f + PatternText(", Q = %2.4f", Q.val));
  }
  // Below 0.001 the fixed format would lose significant digits, so the exponent form is used:
  // 0.00001234 is written as 1.2340000e-05.
  lines.push_back(std::fabs(g) >= 0.001 ? PatternText(" g  = %2.10f", g) : PatternText(" g  = %1.7e", g));
  const double b[] = {b1, b2}, a[] = {a1, a2};
  // A first-order filter lists b1 and a1 only.
  for (int k = 0; k < Order(); ++k) lines.push_back(" b" + FmtInt(k + 1).str() + PatternText(" = %2.10f", b[k]));
  for (int k = 0; k < Order(); ++k) lines.push_back(" a" + FmtInt(k + 1).str() + PatternText(" = %2.10f", a[k]));
  return lines;
}

std::vector<GsDrawLine> TNaimDSPBiQuadComponent::DrawText() {
  std::vector<GsDrawLine> lines;
  lines.push_back({" fo", ValueText(fo), "Hz", Bold(fo)});
  // These tests compare positions in the Type enum: low- and high-pass come before kPeq, and the
  // two shelves after it. A new type has to keep that order.
  if (biQuadType == kPeq || (biQuadType <= kHighPass && Order() == 2))
    lines.push_back({" Q", ValueText(Q), "", Bold(Q)});
  if (biQuadType >= kPeq) lines.push_back({" K", ValueText(K), "dB", Bold(K)});
  if (biQuadType >= kLowShelf) lines.push_back({" S", ValueText(S), "", Bold(S)});
  const auto six = [](double v) { return PatternText("%2.6f", v); };
  lines.push_back({" g", six(g), ""});
  const double b[] = {b1, b2}, a[] = {a1, a2};
  for (int k = 0; k < Order(); ++k) lines.push_back({" b" + FmtInt(k + 1).str(), six(b[k]), ""});
  for (int k = 0; k < Order(); ++k) lines.push_back({" a" + FmtInt(k + 1).str(), six(a[k]), ""});
  return lines;
}

// The base class goes first, then the bounds are set to this block's symbol size.
void TNaimDSPBiQuadComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBlockBounds(*this, kSymbol);
}

void TNaimDSPBiQuadComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  // The frame, plot and values are drawn only while the design shows the block's page.
  if (owner && owner->page != page) return;
  DrawBlockFrame(canvas, *this, editMode);
  if (!editMode) miniPlot.DrawInside(canvas, *this);
  std::vector<GsDrawLine> lines;
  if (bypass) lines.push_back({"Bypassed", "", ""});
  lines.push_back({"gain", ValueText(gain), "dB", Bold(gain)});
  for (GsDrawLine& line : DrawText()) lines.push_back(std::move(line));
  DrawBlockValueLines(canvas, *this, lines);
}

bool TNaimDSPBiQuadComponent::Click(int x, int y) { return OpenEditorAt(*this, AppContext::EditAction::Click, x, y); }

bool TNaimDSPBiQuadComponent::Edit(int x, int y) { return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y); }

// The base class writes its part first; the last line closes the brace opened here and two outer
// levels.
void TNaimDSPBiQuadComponent::Save(std::ostream& out) {
  TActiveComponent::Save(out);
  out << "   {\n";
  WriteKeyInt(out, "    bypass", bypass);
  gain.Save(out, "    ");
  WriteKeyInt(out, "    biQuadType", biQuadType);
  WriteKeyInt(out, "    Nf", Nf);
  WriteKeyE9(out, "    sampleRate", sampleRate);
  WriteKeyInt(out, "    useGlobalFs", useGlobalFs);
  for (const TComp* p : {&fo, &Q, &K, &S}) p->Save(out, "    ");
  // Puts back the lines that the reader kept, so that loading and saving does not drop them.
  kindKept.Write(out);
  out << "   }\n  }\n }\n";
}

// Takes the keys in whatever order they come and checks type and order only after the last one.
void TNaimDSPBiQuadComponent::ReadBlockLines(std::string&, std::istream& in) {
  ReadSectionKeys(in, kInOwnBlock, kindKept, [&](std::string& line) {
    if (ValuesGivenAgain(in, line)) return true;
    if (ReadKeyBool(line, "bypass", bypass) || ReadKeyInt(line, "biQuadType", biQuadType) ||
        ReadKeyInt(line, "Nf", Nf) || ReadKeyChecked(line, kSampleRate, sampleRate) ||
        ReadKeyBool(line, "useGlobalFs", useGlobalFs))
      return true;
    for (TComp* p : {&gain, &fo, &Q, &K, &S})
      if (p->Load(line)) return true;
    return false;
  });
  LoadNotes notes;
  // The limits must be applied before SelectParams, which depends on both values. A type of 7
  // becomes 4, the high shelf, and an Nf of 0 becomes 1; each change leaves a note.
  ClampLoaded(biQuadType, 0, kTypes - 1, "biQuadType", notes);
  ClampLoaded(Nf, 1, 2, "Nf", notes);
  WarnRepairedValues(*this, notes);
  SelectParams();
}
