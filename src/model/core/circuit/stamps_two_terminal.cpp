#include "complex_ops.h"
#include "core/components/component_types.h"
#include "core/components/passive_component.h"
#include "stamp_table.h"

// Group A, pass 1: an admittance between pins 1 and 2 (StampOffDiagonal).

namespace {

// 5, 21, 22, 23: the admittance the part computed for the grid.
void BindAdmittance(TStampSite& s) {
  const auto* part = static_cast<const TPassiveComponent*>(s.component);
  s.response = part->admittance;
  s.law = &part->admittanceLaw;
}

void StampAdmittance(TStampWriter& a, const TStampSite& s, int i) {
  StampOffDiagonal(a, s, s.response ? s.response[i] : TComplex());
}

// 24: 1/(scale·Z(i) + 1e-32), the small term on the real part only.
void StampFileImpedance(TStampWriter& a, const TStampSite& s, int i) {
  const auto* part = static_cast<const TPassiveComponent*>(s.component);
  const auto* file = part->current().file.get();
  const double scale = file ? file->scale : 1.0;
  const TComplex z = scale * part->FileImpedance(i) + TComplex(1e-32, 0.0);
  StampOffDiagonal(a, s, cplx::Reciprocal(z));
}

}  // namespace

void AddTwoTerminalStamps(TStampTable& table) {
  const TStampKind admittance{1, 0, StampAdmittance, BindAdmittance, true};
  for (int type : {CT_SWITCH, CT_RESISTOR, CT_INDUCTOR, CT_CAPACITOR}) table.Set(type, admittance);
  table.Set(CT_COMPLEXZ, TStampKind{kPassAdmittance, 0, StampFileImpedance, nullptr});
}
