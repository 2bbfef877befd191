/*
 * Models a box as an acoustic compliance with leakage and absorption losses, and records the
 * pressure across it. Compute first brings the tuning of the ports and passive radiators that
 * refer to this box up to date, then fills Z; PostSolve turns the solved node values into the dB
 * values behind the pressure curve. Calculation uses values[0], and StoreValues and RestoreValues
 * exchange it with values[1].
 */
#include "box_component.h"

#include <cmath>

#include "abr_component.h"
#include "loudspeaker/common/acoustics.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "enclosure_parts.h"
#include "port_component.h"

namespace {

void CopyRecord(const TBoxComponent::TCData& from, TBoxComponent::TCData& to) {
  CopyParamValue(from.V, to.V);
  CopyParamValue(from.fill, to.fill);
  CopyParamValue(from.Qb, to.Qb);
  CopyParamValue(from.Ql, to.Ql);
}

}  // namespace

// V is held in m^3 and shown in litres, so 0.001 reads as 1 l; fill is a fraction from 0 to 1
// shown in percent.
TBoxComponent::TCData::TCData(TComponentBase* owner)
    : V(MakeEnclosureParam(owner, "V", 0.001, 1e-7, 100, "%1.4f", "l", 1000, true)),
      fill(MakeEnclosureParam(owner, "fill", 0, 0, 1, "%1.0f", "%", 100, false)),
      Qb(MakeEnclosureParam(owner, "Qb", 100, 0.01, 1000, "%1.2f", "", 1, false)),
      Ql(MakeEnclosureParam(owner, "Ql", 100, 0.01, 1000, "%1.2f", "", 1, false)) {
  V.smallFormat = "%1.5f";
}

TBoxComponent::TBoxComponent(TGenFilter* design, int scale)
    : TBoxComponentBase(CT_BOX, 2, scale, design) {
  values[0] = std::make_unique<TCData>(this);
  values[1] = std::make_unique<TCData>(this);
  TCData& d = *values[0];
  for (TComp* p : {&d.V, &d.fill, &d.Qb, &d.Ql}) AddParam(p);
  labelCount = 2;
  // The curve is given the pressure array itself, which PostSolve fills point by point.
  pressureCurveOwn.SetValues(pressure.data());
  pressureCurveOwn.layer = 3;
  pressureCurveOwn.pen = {RandomColor(), PS_SOLID, 2};
  pressureCurve = &pressureCurveOwn;
  SetNickName("Box " + FmtInt(num).str());
  UpdateCurveNames();
  UpdateGeometry();
}

void TBoxComponent::StoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[0], *values[1]);
}

// Copies the stored record back without updating ports or radiators; they follow at the next
// Compute.
void TBoxComponent::RestoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[1], *values[0]);
}

void TBoxComponent::UpdateCurveNames() { pressureCurveOwn.SetName(nickName); }

bool TBoxComponent::Click(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, true); }
bool TBoxComponent::Edit(int x, int y) { return OpenBoxFamilyEditor(*this, x, y, false); }

std::vector<std::string> TBoxComponent::Describe() {
  std::vector<std::string> lines{nickName};
  DescribeParams(lines, false);
  return lines;
}

double TBoxComponent::Compliance() const {
  const TCData& d = *values[0];
  return acoustics::BoxCompliance(d.V.val, d.fill.val, acoustics::kRhoC2Box);
}

void TBoxComponent::Compute(const TComplex* s) {
  if (!s && owner && owner->settings) s = owner->settings->s.data();
  // With neither a passed array nor settings there are no frequencies, so Z and the dependent
  // tunings stay as they were.
  if (!s) return;
  const double c = Compliance();
  // Ports and radiators take their tuning from this box's volume.
  if (owner) {
    for (TComponentBase* other : owner->components.list(CL_ALL)) {
      if (other->typeId == CT_PORT) {
        auto* port = dynamic_cast<TPortComponent*>(other);
        // Only elements whose resolved reference is this very box are updated, so references must
        // be resolved before Compute.
        if (port && port->ResolvedBox() == this) port->UpdateTuning();
      } else if (other->typeId == CT_ABR) {
        auto* abr = dynamic_cast<TABRComponent*>(other);
        // Row -1 writes fp, Qmp, Vap and fb, none of which the radiator's own Compute reads, so
        // its impedance does not depend on which of the two is computed first.
        if (abr && abr->ResolvedBox() == this) abr->UpdateDependentParameters(-1);
      }
    }
  }
  const TCData& d = *values[0];
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  for (int i = 0; i < count; i += step) {
    const double w = std::abs(s[i]);
    // The first term is the compliance in parallel with a leakage resistance, the second an
    // absorption resistance in series. With Ql and Qb at 100, the leakage resistance is 100 times
    // the reactance 1/(w c) and the series one a hundredth of it. Both follow the frequency, so
    // each Q holds over the whole sweep.
    Z[i] = 1.0 / (w * c * TComplex(1.0 / d.Ql.val, 1.0)) + 1.0 / (w * c * d.Qb.val);
  }
}

void TBoxComponent::PostSolve(const TComplex* x, int i) {
  if (i < 0 || i >= kPoints) return;
  // The small term keeps the logarithm finite: equal node values give -300 dB, and a difference of
  // 1 gives 0 dB.
  pressure[i] = 20 * std::log10(std::abs(x[nodeOfPin[1]] - x[nodeOfPin[2]]) + 1e-15);
}

void TBoxComponent::Save(std::ostream& out) {
  TBoxComponentBase::Save(out);
  WriteKeyInt(out, "    lockSumVolume", lockSumVolume ? 1 : 0);
  WriteKeyPen(out, "    pressure", pressureCurveOwn.pen);
  WriteClosing(out);
}

void TBoxComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  // The box's own keys are read only if the common block was; otherwise lockSumVolume and the pen
  // keep their values.
  if (commonBlockRead()) {
    ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
      if (ReadKeyBool(line, "lockSumVolume", lockSumVolume)) return true;
      return ReadKeyPen(line, "pressure", pressureCurveOwn.pen);
    });
  }
  // Done last so that the curve carries the nickname as it stands after loading.
  UpdateCurveNames();
}
