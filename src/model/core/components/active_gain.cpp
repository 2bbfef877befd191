/*
 * Holds a complex gain as two editable values, Re and Im, in a current and a stored record. The
 * base class keeps the block's impedance and current, and this code supplies the output node, the
 * name and the innermost block of the saved section. Label, description and optimizer use only the
 * real part.
 */
#include "active_gain.h"

#include <cmath>

#include "active_shared.h"
#include "core/document/number_text.h"

TGainComponent::TCData::TCData(TComponentBase* owner)
    : re(owner, StepMode::FivePercent, "Re", 1.0, -1e32, 1e32, "%1.5f", "%1.4e", "", 1.0),
      im(owner, StepMode::FivePercent, "Im", 0.0, -1e32, 1e32, "%1.5f", "%1.4e", "", 1.0) {
  im.opt = false;
}

TGainComponent::TGainComponent(TGenFilter* design)
    : TActiveComponent(CT_GAIN, 2, 6, design), values{TCData(this), TCData(this)} {
  pt[1] = {-3, 0};
  pt[2] = {3, 0};
  pt[9] = {-4, -2};
  minDrag = 1;
  maxDrag = 40;
  UpdateGeometry();
  UpdateCurveNames();
}

void TGainComponent::UpdateCurveNames() {
  // The name is set first because the base takes it for the curve titles.
  nickName = "G" + FmtInt(num).str();
  TActiveComponent::UpdateCurveNames();
}

TComplex TGainComponent::Gain() const { return {values[0].re.val, values[0].im.val}; }

std::string TGainComponent::LabelText() const {
  const double re = values[0].re.val;
  // The magnitude decides, so -5 prints as -5.00000, while 0, 0.005 and 100 take the exponent
  // form.
  const bool plain = std::fabs(re) >= 0.01 && std::fabs(re) < 100;
  return "G" + FmtInt(num).str() + "\n" + (plain ? FmtFixed(re, 5) : FmtSci(re, 4)).str();
}

std::vector<std::string> TGainComponent::Describe() {
  return {nickName, " value = " + FmtFixed(values[0].re.val, 5).str()};
}

void TGainComponent::StoreValues(int index) {
  if (index <= 0 || index >= static_cast<int>(values.size())) return;
  // Only the numbers are copied; the other fields of each TComp stay with their record.
  values[index].re.val = values[0].re.val;
  values[index].im.val = values[0].im.val;
}

void TGainComponent::RestoreValues(int index) {
  if (index <= 0 || index >= static_cast<int>(values.size())) return;
  values[0].re.val = values[index].re.val;
  values[0].im.val = values[index].im.val;
}

void TGainComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBoundsAroundOrigin(*this, 2);
}

void TGainComponent::Rotate() {
  rot = (rot + 1) % 4;
  UpdateGeometry();
}

// A left click edits Re in place at the mouse (the dialog when Im is in
// use, also at the mouse); a right click opens the dialog at the symbol.
bool TGainComponent::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TGainComponent::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

bool TGainComponent::EditValue(int row, int x, int y, bool header) {
  if (!owner) return false;
  context().openComponentValueEditor(*this, x, y, nullptr);
  return true;
}

void TGainComponent::PostSolve(const TComplex* result, int freqIndex) {
  // The base reads the voltage at outputNode, so the node must be set before it runs.
  outputNode = nodeOfPin[2];
  TActiveComponent::PostSolve(result, freqIndex);
}

void TGainComponent::Save(std::ostream& out) {
  TActiveComponent::Save(out);
  // The base leaves its braces open; kept lines go inside this block, then all three levels close,
  // the last " }" being what ends the section on reading.
  out << "   {\n";
  values[0].re.Save(out, "    ");
  values[0].im.Save(out, "    ");
  kindKept.Write(out);
  out << "   }\n  }\n }\n";
}

void TGainComponent::ReadBlockLines(std::string& line, std::istream& in) {
  // ValuesGivenAgain comes first, so a line that reopens the values never reaches Re or Im; a line
  // nobody takes lands in kindKept for Save.
  ReadSectionKeys(in, kInOwnBlock, kindKept, [&](std::string& key) {
    return ValuesGivenAgain(in, key) || values[0].re.Load(key) || values[0].im.Load(key);
  });
}

void TGainComponent::MoveOptimizerValues(OptimizerMoves& moves) {
  TComp& gain = values[0].re;
  moves.Walk([&gain] { return gain.val; }, [&gain](double value) { gain.SetValue(value); }, gain.optUp,
             moves.NewFactor());
}
