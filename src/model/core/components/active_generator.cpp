#include "active_generator.h"

#include "active_shared.h"
#include "core/document/gen_filter.h"
#include "core/document/given_keys.h"
#include "core/document/lent_buffer.h"
#include "core/document/line_reader.h"
#include "core/settings/gen_settings.h"
#include "core/document/loaded_values.h"
#include "core/document/number_text.h"

TGeneratorComponent::TGeneratorComponent(TGenFilter* design)
    : TActiveComponent(CT_GENERATOR, 1, 6, design) {
  pt[1] = {-4, 0};
  pt[9] = {-2, -2};
  pt[10] = {1, -2};
  labelCount = 2;
  minDrag = 4;
  maxDrag = 40;
  rot = kUprightRot;  // its one picture stands upright
  showz = true;
  combineZ = true;
  nickName = "Generator " + FmtInt(num).str();
  UpdateGeometry();
  UpdateCurveNames();
}

void TGeneratorComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  SetBoundsAroundOrigin(*this, 2);
}

double TGeneratorComponent::SourceVoltage() const {
  const TGenSettings::RangeSettings* range = owner ? owner->Settings().activeRange : nullptr;
  return val * (range ? range->vIn : 1.0);
}

std::string TGeneratorComponent::VoltageText() const { return FmtFixed(SourceVoltage(), 3).str() + "V"; }

// A left click edits val in place at the mouse; a right click opens the
// generator dialog at the symbol.
bool TGeneratorComponent::Click(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Click, x, y);
}

bool TGeneratorComponent::Edit(int x, int y) {
  return OpenEditorAt(*this, AppContext::EditAction::Edit, x, y);
}

void TGeneratorComponent::PostSolve(const TComplex* result, int freqIndex) {
  outputNode = nodeOfPin[1];
  TActiveComponent::PostSolve(result, freqIndex);
}

void TGeneratorComponent::Save(std::ostream& out) {
  TActiveComponent::Save(out);
  out << "   {\n    val=" << FmtE9(val) << "\n   }\n  }\n }\n";
}

// The generator's own block holds its gain, read up to the section's end
// as every active part's block: a values block given again after it is read
// over the earlier one (ValuesGivenAgain names it), its active part, then
// its own block's gain.
void TGeneratorComponent::ReadBlockLines(std::string&, std::istream& in) {
  ReadSectionKeys(in, kInOwnBlock, [&](std::string& line) {
    if (!ValuesGivenAgain(in, line)) ReadKeyChecked(line, kGain, val);
  });
}
