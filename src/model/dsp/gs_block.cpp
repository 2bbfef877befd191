#include "gs_block.h"

#include <cmath>

#include "core/components/active_shared.h"
#include "core/document/gen_filter.h"
#include "core/document/given_keys.h"
#include "core/document/held_lines.h"
#include "core/document/lone_braces.h"
#include "core/settings/gen_settings.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/prompter.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "block_symbol.h"
#include "core/document/loaded_values.h"
#include "load_notes.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

// The names are file data: they are saved under gsType.
constexpr const char* kKindNames[TGsComponent::kKinds] = {
    "LP filter",
    "HP filter",
    "Peak/Notch",
    "1st order Treble boost",
    "1st order Bass boost",
    "2nd order HP/LP eq",
    "1st order allpass",
    "B(s)/A(s) Matlab analog directform",
    "B(z)/A(z) Matlab digital directform",
    "Transfer function from .txt file",
    "Digital Pole-Zero",
    "Digital Bi-Quad",
    "Digital FIR",
};

}  // namespace

TGsComponent::TCData::TCData(TComponentBase* o)
    : gain(o, StepMode::Level, "gain", 1.0, 1e-10, 1e10, "%1.2f", "", "dB", 1.0) {}

TGsComponent::TGsComponent(TGenFilter* design)
    : TActiveComponent(CT_GS, 2, 6, design),
      data{TCData(this), TCData(this)},
      lpHp(*this),
      peakNotch(*this),
      boost(*this),
      hpLpEq(*this),
      allpass1(*this),
      baMatlab(*this),
      tFuncImported(*this),
      poleZeroD(*this),
      biQuadD(*this),
      fir(*this) {
  PlaceBlockPinsAndLabels(*this, kSymbol);
  nickName = "TF " + FmtInt(num).str();
  UpdateGeometry();
  SelectKind();
  UpdateCurveNames();
}

TGsComponent::~TGsComponent() = default;

const char* TGsComponent::GetKindName(int i) {
  return i >= 1 && i <= kKinds ? kKindNames[i - 1] : "";
}

std::span<const char* const> TGsComponent::KindNames() { return kKindNames; }

void TGsComponent::SelectKind() {
  const int type = data[0].gsType;
  GsBase* kinds[kKinds] = {&lpHp,     &lpHp,          &peakNotch, &boost,     &boost,   &hpLpEq, &allpass1,
                           &baMatlab, &baMatlab,      &tFuncImported, &poleZeroD, &biQuadD, &fir};
  kind = kinds[type >= 0 && type < kKinds ? type : 0];
  lpHp.isHP = type == kHighPass;
  boost.treble = type == kTrebleBoost;
  if (kind == &biQuadD) biQuadD.SelectParams();
}

void TGsComponent::UpdateCurveNames() { TActiveComponent::UpdateCurveNames(); }

const TComplex* TGsComponent::GridS() const { return owner ? owner->Settings().s.data() : nullptr; }

const double* TGsComponent::GridF() const { return owner ? owner->Settings().f.data() : nullptr; }

double TGsComponent::DesignFs() const { return owner ? owner->Settings()._fs : 44100.0; }

void TGsComponent::StartFromGain() {
  const TComplex g(data[0].gain.val, 0.0);
  const int n = GetFreqPointCount(), step = GetFreqStep();
  for (int i = 0; i < n; i += step) response[static_cast<std::size_t>(i)] = g;
}

void TGsComponent::Compute(const TComplex* s) {
  ++computeRuns;
  outputNode = nodeOfPin[2];
  const int n = GetFreqPointCount(), step = GetFreqStep();
  if (data[0].bypass) {
    for (int i = 0; i < n; ++i) response[static_cast<std::size_t>(i)] = 1.0;
  } else if (s) {
    kind->Compute(s);
  }
  if (IsQuickSimulation()) return;
  for (int i = 0; i < n; i += step) {
    const std::size_t k = static_cast<std::size_t>(i);
    const TComplex h = response[k];
    const double mag = 20 * std::log10(std::abs(h) + 1e-12);
    const double phase = PhaseDegrees(h);
    // A design the solver cannot use (a sample rate of 0) shows as nothing
    // rather than as NaN in the plot.
    responseMag[k] = std::isfinite(mag) ? mag : 0.0;
    responsePhase[k] = std::isfinite(phase) ? phase : 0.0;
  }
}

std::vector<GsBase*> TGsComponent::StoredKinds() {
  return {&lpHp, &peakNotch, &boost, &hpLpEq, &allpass1, &baMatlab, &tFuncImported, &poleZeroD, &biQuadD};
}

void TGsComponent::StoreValues(int index) {
  if (index != 1) return;
  for (GsBase* k : StoredKinds()) k->StoreValues(index);
  data[1].gain.val = data[0].gain.val;
  data[1].gsType = data[0].gsType;
  data[1].bypass = data[0].bypass;
}

void TGsComponent::RestoreValues(int index) {
  if (index != 1) return;
  for (GsBase* k : StoredKinds()) k->RestoreValues(index);
  data[0].gain.val = data[1].gain.val;
  data[0].gsType = data[1].gsType;
  data[0].bypass = data[1].bypass;
  SelectKind();
}

void TGsComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBlockBounds(*this, kSymbol);
}

bool TGsComponent::Click(int x, int y) { return OpenEditorAt(*this, AppContext::EditAction::Click, x, y); }

bool TGsComponent::Edit(int x, int y) { return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y); }

std::vector<std::string> TGsComponent::Describe() {
  std::vector<std::string> lines{nickName, " " + std::string(GetKindName(data[0].gsType + 1)) + kind->GetTypeText()};
  if (data[0].bypass) lines.push_back(" Bypassed");
  kind->Describe(lines);
  return lines;
}

void TGsComponent::FillGrid(std::vector<ParamRow>& rows, bool header) { kind->FillGrid(rows, header); }

bool TGsComponent::GridKeyDown(int row, int key, bool header) { return kind->GridKeyDown(row, key, header); }

bool TGsComponent::EditValue(int row, int x, int y, bool header) { return kind->EditValue(row, x, y, header); }

bool TGsComponent::EditRange(int row, int x, int y) { return kind->EditRange(row, x, y); }

void TGsComponent::Save(std::ostream& out) {
  TActiveComponent::Save(out);
  out << "   {\n";
  out << "    gsType=\n" << GetKindName(data[0].gsType + 1) << '\n';
  out << "    " << kEndOfString << " \n";
  WriteKeyInt(out, "    bypass", data[0].bypass);
  data[0].gain.Save(out, "    ");
  kind->Save(out);
  kindKept.Write(out);
  out << "   }\n  }\n }\n";
}

void TGsComponent::ReadBlockLines(std::string&, std::istream& in) {
  GsLoadNotes notes;
  const RefusedValuesScope refused(notes);  // numbers no parameter can hold
  GivenKeys keys;
  // A lone brace that opens or closes nothing among the block's lines is
  // named and not read.
  LoneBraces braces(kInOwnBlock);
  const auto read = [&](std::istream& from, std::string& line) {
    if (braces.Stray(from, line)) return;
    keys.See(from, line);
    if (ValuesGivenAgain(from, line)) return;
    // A line a kind's reader took, whatever it answers, is no line to keep.
    kindKept.KeepUntaken(from, line, [&](std::string& l) {
      std::string text;
      if (ReadKeyString(l, from, "gsType", text)) {
        TakeTextChoice("gsType", text, KindNames(), data[0].gsType);
        SelectKind();
        return;
      }
      if (ReadKeyBool(l, "bypass", data[0].bypass) || data[0].gain.Load(l)) return;
      kind->Load(l, from);
      // A text key the block's end cut short is its kind's still: its reader
      // met the end of the held lines, which leaves the line and the count
      // of lines read as they were.
      if (from.fail()) l.clear();
    });
  };
  // The block's lines wait for its kind, which the last kind line gives
  // (an earlier one is named as given again): read by a kind the block had
  // before, a key of its own kind would not be taken and one of that kind
  // would be taken or kept and written after its own kind's keys. Read
  // after the kind is known, in the file's order, they are taken or kept by
  // the block's own kind.
  HeldLines held;
  Lent<std::string> lent;
  std::string& line = *lent;
  while (ReadLine(in, line) && !IsSectionEnd(line)) {
    if (KeyMatches(line, "gsType"))
      read(in, line);
    else
      held.Hold(in, line);
  }
  // Without a kind line the block has its default kind.
  held.Replay(read);
  braces.NoteAll();
  keys.NoteAll();
  kind->Repair(notes);
  SelectKind();
  WarnRepairedValues(*this, notes);
}

std::vector<GsDrawLine> TGsComponent::TextLines() {
  std::vector<GsDrawLine> lines;
  if (data[0].bypass) lines.push_back({"Bypassed", "", ""});
  if (kind->UsesGain()) {
    const TComp& g = data[0].gain;
    lines.push_back({"gain", ValueText(g), "dB", g.opt && IsOptimizerTarget()});
  }
  kind->DrawLines(lines);
  return lines;
}
