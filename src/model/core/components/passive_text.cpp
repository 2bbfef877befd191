// How a passive part presents its value: designator, unit, label and the
// line of the component list.
#include <algorithm>
#include <cmath>

#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "passive_component.h"
#include "core/document/number_text.h"
#include "value_units.h"

namespace {

const char* DesignatorPrefix(int typeId) {
  switch (typeId) {
    case CT_RESISTOR: return "R";
    case CT_INDUCTOR: return "L";
    case CT_CAPACITOR: return "C";
    case CT_SWITCH: return "S";
    case CT_COMPLEXZ: return "Z";
    default: return "W";
  }
}

// " \t %W.Df<unit>" with one, two or three decimals as the figure grows.
std::string StressText(double figure, const char* unit) {
  // A figure of 0.25 gets three decimals, 2.5 gets two, and 10 or more gets one.
  const int decimals = figure < 1 ? 3 : figure < 10 ? 2 : 1;
  return " \t " + FixedText(figure, 2, decimals) + unit;
}

// Decimals of the label's value: fewer as the shown number grows.
int LabelDecimals(double x, int precision) {
  // With precision 3, 4.7 gets 3 - 1 = 2 decimals and 47 gets one; 1500 would come to -1 and is
  // held at 0. A negative x meets the first test and gets the most decimals.
  const int e = x < 0.01 ? 2 : x < 0.1 ? 1 : x < 1 ? 0 : x < 10 ? -1 : x < 100 ? -2 : x < 1000 ? -3 : -4;
  return std::clamp(precision + e, 0, 5);
}

}  // namespace

TPassiveComponent::ValueDisplay TPassiveComponent::SelectValueUnit(int forType, double value) const {
  // The kind is a parameter rather than the part's own typeId so that ValueLabelText can also
  // scale a coil's or capacitor's series resistance in ohms. Kinds that SelectUnit does not know
  // get factor 1 and an empty unit, which leaves the designator as the useful part.
  const ValueUnit u = SelectUnit(forType, value);
  return {DesignatorPrefix(forType) + FmtInt(num).str(), u.factor, u.unit};
}

TPassiveComponent::ValueDisplay TPassiveComponent::GetValueDisplay() const {
  return SelectValueUnit(typeId, values[0].val);
}

std::vector<std::string> TPassiveComponent::Describe() {
  if (typeId == CT_WIRE) return {};
  const ValueDisplay shown = GetValueDisplay();
  // The switch and the file part have no value of their own to list.
  if (!HasValue()) return {shown.designator};

  const TCData& d = values[0];
  std::string line = shown.designator + "\t" + FixedText(d.val * shown.factor, 1, 3) + "\t" + shown.unit;
  // Tolerances are held as fractions: 0.05 is listed as 5 percent. Only the upper one gets a
  // written plus; the lower one shows the sign it is stored with. One nonzero side is enough to
  // list both.
  if (d.tol.enable && (d.tol.tup != 0 || d.tol.tdown != 0))
    line += " \t+" + FixedText(d.tol.tup * 100, 2, 1) + "/" + FixedText(d.tol.tdown * 100, 2, 1) + "%";
  // A part without an owner has no settings to ask and lists no stress figure.
  const bool weighting = owner && owner->Settings().powerSettings.enable;
  switch (typeId) {
    case CT_RESISTOR:
      // The power sum is shown as it is, while the current and voltage sums below hold squares and
      // are rooted first. Their threshold applies before the root, so 1e-9 there hides currents up
      // to about 3.2e-5 A.
      if (powerSum > 1e-9 && weighting) line += StressText(powerSum, "W");
      break;
    case CT_INDUCTOR:
      if (d.ri != 0) line += ", ri = " + FixedText(d.ri, 2, 4) + "ohm";
      if (currentSquareSum > 1e-9 && weighting) line += StressText(std::sqrt(currentSquareSum), "A");
      break;
    case CT_CAPACITOR:
      if (d.esr != 0) line += ", ESR = " + FixedText(d.esr, 2, 4) + "ohm";
      // The loss is already a percentage and is not multiplied by 100 as the tolerances are.
      if (d.loss != 0) line += ", loss = " + FixedText(d.loss, 2, 2) + "%";
      if (voltageSquareSum > 1e-9 && weighting) line += StressText(std::sqrt(voltageSquareSum), "V");
      break;
    default: break;
  }
  return {line};
}

std::string TPassiveComponent::ValueLabelText() const {
  if (!HasValue()) return {};
  const ValueDisplay shown = GetValueDisplay();
  const TCData& d = values[0];
  // The decimals follow the number shown, not the stored one: 0.0047 H becomes 4.7 mH, and with
  // precision 3 the label gives it two decimals.
  const double x = d.val * shown.factor;
  const int precision = owner ? owner->Settings().schemaPrecision : 3;
  std::string text = shown.designator + "\n" + FixedText(x, 2, LabelDecimals(x, precision)) + shown.unit;
  // Picks a unit for the resistance by its own size, whatever unit the main value has: 0.05 ohm is
  // shown as 50 mOhm. The designator that comes with the unit is not used.
  auto asResistance = [this](const char* name, double ohm) {
    const ValueDisplay r = SelectValueUnit(CT_RESISTOR, ohm);
    return std::string("\n") + name + "=" + FixedText(ohm * r.factor, 2, 3) + r.unit;
  };
  if (typeId == CT_INDUCTOR && d.ri != 0) text += asResistance("ri", d.ri);
  if (typeId == CT_CAPACITOR) {
    if (d.esr != 0) text += asResistance("ESR", d.esr);
    if (d.loss != 0) text += "\nloss=" + FixedText(d.loss, 2, 1) + "%";
  }
  return text;
}
