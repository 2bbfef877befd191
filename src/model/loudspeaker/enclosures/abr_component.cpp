/*
 * Models a passive radiator as an acoustic impedance in the network and keeps its eight parameters
 * consistent with each other and with the referenced box. Compute fills workArray and ZradABR at
 * the frequency points in use; after the solve, PostSolve divides the pressure difference by
 * workArray to get the excursion of one radiator. With the nonlinear option on, a later Compute
 * reads that excursion back to lower the compliance, so the array carries state from one solve to
 * the next. Calculation, editing and file access work on values[0]; values[1] is the stored copy.
 */
#include "abr_component.h"

#include <algorithm>
#include <cmath>

#include "loudspeaker/common/acoustics.h"
#include "box_component.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "loudspeaker/radiation/describe_position.h"
#include "enclosure_parts.h"
#include "loudspeaker/common/radiating_curves.h"

namespace {

// The list is explicit, so a parameter added to TCData must be added here too or storing and
// restoring will miss it. The member pointers are to const so they can read from; the cast only
// lifts that for to, which is itself writable.
void CopyRecord(const TABRComponent::TCData& from, TABRComponent::TCData& to) {
  const TComp TABRComponent::TCData::*fields[] = {
      &TABRComponent::TCData::Qmp, &TABRComponent::TCData::Rmp, &TABRComponent::TCData::Mmp,
      &TABRComponent::TCData::Cmp, &TABRComponent::TCData::Vap, &TABRComponent::TCData::Sd,
      &TABRComponent::TCData::fp,  &TABRComponent::TCData::fb};
  for (auto field : fields) CopyParamValue(from.*field, const_cast<TComp&>(to.*field));
  to.enableNonLin = from.enableNonLin;
  to.xmax = from.xmax;
  to.nUnits = from.nUnits;
}

// A zero product gives infinity and a negative one NaN; Assign refuses both.
double Resonance(double mass, double compliance) {
  return 1.0 / (kTwoPiRounded * std::sqrt(mass * compliance));
}

// A derived value that is no positive number is not written; the pending
// message names the parameter.
void Assign(TComp& p, double v) {
  if (std::isfinite(v) && v > 0) {
    p.val = v;
  } else {
    PutPendingMessage(p.name + " cannot be derived: the value is kept");
  }
}

}  // namespace

// The result multiplies the compliance, so a smaller factor means a stiffer suspension. The
// constants make the curve meet 1 at x = 0.5: (0.66665 - 0.083325 + 0.5 - 0.583325) / 0.5 = 1. At
// x = 1 it is about 0.917 and at x = 2 about 0.625; beyond that the numerator stays fixed and the
// factor falls as 1/x.
double StiffeningFactor(double x) {
  if (x < 0.5) return 1.0;
  const double c = std::min(2.0, x);
  return (1.3333 * c - 0.3333 * c * c + 0.5 - 0.583325) / x;
}

// Values are held in SI units, which the relations below rely on; the unit text and its factor are
// for display, so a Mmp of 0.0221 kg reads as 22.1 g.
TABRComponent::TCData::TCData(TComponentBase* owner)
    : Qmp(MakeEnclosureParam(owner, "Qmp", 1.68, 0.01, 100, "%1.3f", "", 1, false)),
      Rmp(MakeEnclosureParam(owner, "Rmp", 0.5, 0.001, 100, "%1.3f", "Ns/m", 1, true)),
      Mmp(MakeEnclosureParam(owner, "Mmp", 0.0221, 1e-5, 10, "%1.3f", "g", 1000, true)),
      Cmp(MakeEnclosureParam(owner, "Cmp", 0.004226, 1e-6, 1, "%1.3e", "m/N", 1, true)),
      Vap(MakeEnclosureParam(owner, "Vap", 0.1, 1e-6, 100, "%1.3f", "l", 1000, false)),
      Sd(MakeEnclosureParam(owner, "Sd", 0.013, 1e-6, 10, "%1.3f", "cm^2", 10000, false)),
      fp(MakeEnclosureParam(owner, "fp", 34, 1, 100000, "%1.2f", "Hz", 1, false)),
      fb(MakeEnclosureParam(owner, "fb", 34, 1, 100000, "%1.2f", "Hz", 1, false)) {}

TABRComponent::TABRComponent(TGenFilter* design, int scale)
    : TBoxBoundComponent(CT_ABR, 2, scale, design) {
  values[0] = std::make_unique<TCData>(this);
  values[1] = std::make_unique<TCData>(this);
  TCData& d = *values[0];
  // This order must match enum Row, because UpdateDependentParameters picks its case by grid row.
  for (TComp* p : {&d.Rmp, &d.Mmp, &d.Cmp, &d.Sd, &d.Vap, &d.Qmp, &d.fp, &d.fb}) AddParam(p);
  labelCount = 2;
  AttachRadiatingCurves(*this, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  cExCurveOwn = TCurve(excursion.data(), "");
  cExCurveOwn.pen = {RandomColor(), PS_SOLID, 2};
  cExCurveOwn.layer = 3;
  cExCurveMag = &cExCurveOwn;
  SetNickName("ABR " + FmtInt(num).str());
  UpdateCurveNames();
  UpdateGeometry();
  // Replaces the starting fp, fb, Qmp and Vap by values derived from Rmp, Mmp, Cmp and Sd. With
  // the defaults the moving mass is 0.0221 + 0.00084 kg, which gives an fp near 16.2 Hz instead of
  // 34.
  UpdateDependentParameters(-1);
}

// Either index copies the whole current record to the single stored one; other indexes do nothing.
void TABRComponent::StoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[0], *values[1]);
}

void TABRComponent::RestoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[1], *values[0]);
}

void TABRComponent::UpdateCurveNames() {
  NameRadiatingCurves(*this, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  cExCurveOwn.SetName(nickName);
}

// --- reference -------------------------------------------------------------------

TBoxComponent* TABRComponent::ResolvedBox() const {
  // Null when there is no reference or it is not a box; BoxCompliance then takes its fallback.
  return dynamic_cast<TBoxComponent*>(refComponent);
}

std::vector<std::string> TABRComponent::Describe() {
  const int n = values[0]->nUnits;
  std::vector<std::string> lines{nickName,
                                 n == 1 ? " 1 ABR unit" : " " + FmtInt(n).str() + " ABR units"};
  DescribeRadiationPosition(*this, n, lines);
  DescribeParams(lines, false);
  return lines;
}

// --- relations ----------------------------------------------------------------------

double TABRComponent::AirMass() const {
  // The load grows with the cube of the piston radius: an Sd of 0.013 m^2 gives a = 0.0643 m and
  // about 0.84 g.
  const double a = std::sqrt(values[0]->Sd.val / kPiRounded);
  return 3.15 * a * a * a;
}

double TABRComponent::BoxComplianceFor(double volume, double fill, int units, double sd) {
  // The fill is a fraction, as the box and the port take it.
  return acoustics::BoxCompliance(volume, fill, acoustics::kRhoC2Unit * std::max(1, units) * sd * sd);
}

double TABRComponent::BoxCompliance() const {
  const TBoxComponent* box = ResolvedBox();
  // So large a compliance adds a stiffness of only 0.001 N/m, against some 237 N/m for the default
  // Cmp, so fb comes out practically equal to fp.
  if (!box) return 1000;
  const TCData& d = *values[0];
  const auto& v = box->current();
  return BoxComplianceFor(v.V.val, v.fill.val, d.nUnits, d.Sd.val);
}

// Each case derives the other parameters from the edited one. The lambdas read the record when
// called, so the order of the Assign calls matters: fp must be written before a Qmp that depends
// on it, and Cmp before the resonances.
void TABRComponent::UpdateDependentParameters(int row) {
  TCData& d = *values[0];
  const double mair = AirMass();
  auto mt = [&] { return d.Mmp.val + mair; };
  // Stiffnesses of box and suspension add. If both compliances are equal the sum is half of one,
  // and fb is 1.41 times fp.
  auto cs = [&] { return 1.0 / (1.0 / BoxCompliance() + 1.0 / d.Cmp.val); };
  auto qmp = [&](double m) { return kTwoPiRounded * d.fp.val * m / d.Rmp.val; };
  auto vap = [&] { return d.Sd.val * d.Sd.val * d.Cmp.val * acoustics::kRhoC2Unit; };
  switch (row) {
    case -1:
      Assign(d.fp, Resonance(mt(), d.Cmp.val));
      Assign(d.Qmp, qmp(mt()));
      Assign(d.Vap, vap());
      Assign(d.fb, Resonance(mt(), cs()));
      break;
    case kRmp:
      Assign(d.Qmp, qmp(mt()));
      break;
    case kMmp:
    case kCmp:
      Assign(d.fp, Resonance(mt(), d.Cmp.val));
      Assign(d.fb, Resonance(mt(), cs()));
      Assign(d.Qmp, qmp(mt()));
      Assign(d.Vap, vap());
      break;
    case kSd:
      Assign(d.Vap, vap());
      break;
    case kVap:
      Assign(d.Cmp, d.Vap.val / (d.Sd.val * d.Sd.val * acoustics::kRhoC2Unit));
      Assign(d.fp, Resonance(mt(), d.Cmp.val));
      Assign(d.fb, Resonance(mt(), cs()));
      break;
    case kQmp:
      Assign(d.Rmp, mt() * kTwoPiRounded * d.fp.val / d.Qmp.val);
      break;
    case kFp: {
      const double w = kTwoPiRounded * d.fp.val;
      // The mass that resonates with Cmp at the entered fp, air load included. Mmp gets what is
      // left after the air load; if nothing is left, Assign keeps the old Mmp.
      const double m = 1.0 / (w * w * d.Cmp.val);
      Assign(d.Qmp, qmp(m));
      Assign(d.Mmp, m - mair);
      Assign(d.fb, Resonance(m, cs()));
      break;
    }
    case kFb: {
      const double w = kTwoPiRounded * d.fb.val;
      // Here the mass follows from the tuning with the box stiffness included, and fp is then that
      // same mass on the suspension alone.
      const double m = 1.0 / (w * w * cs());
      Assign(d.fp, Resonance(m, d.Cmp.val));
      Assign(d.Qmp, m * kTwoPiRounded * d.fp.val / d.Rmp.val);
      Assign(d.Mmp, m - mair);
      break;
    }
    default:
      break;
  }
}

// --- network ---------------------------------------------------------------------------

void TABRComponent::Compute(const TComplex* s) {
  // A null s means the frequencies of the design's own settings.
  if (!s && owner && owner->settings) s = owner->settings->s.data();
  if (!s || !workArray) return;
  const TCData& d = *values[0];
  const int n = std::max(1, d.nUnits);
  const double mt = d.Mmp.val + AirMass();
  const double g = n * d.Sd.val * d.Sd.val;
  const double a = std::sqrt(d.Sd.val / kPiRounded);
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  const int mode = owner && owner->settings ? owner->settings->nonLinMod : 0;
  double h = 1.0;
  // Mode 1 uses one factor for the whole sweep, taken from the largest weighted excursion that
  // earlier PostSolve calls left behind. Before a first solve the excursions are zero and the
  // factor is 1.
  if (mode == 1 && d.enableNonLin) {
    double x = 0;
    for (int i = 0; i < count; i += step) x = std::max(x, PsdWeight(*this, i) * excursion[i]);
    h = StiffeningFactor(x / d.xmax);
  }
  // Mode 2 stiffens each point by its own excursion, and only during a power sweep pass; h is 1
  // then, so the two factors never combine.
  const bool perPoint = owner && owner->powerSweepPass && d.enableNonLin && mode == 2;
  for (int i = 0; i < count; i += step) {
    double c = d.Cmp.val * h;
    if (perPoint) c *= StiffeningFactor(excursion[i] / d.xmax);
    // Dividing the mechanical impedance by n Sd^2 turns it into the acoustic impedance of n equal
    // radiators in parallel.
    workArray[i] = (d.Rmp.val + s[i] * mt + 1.0 / (s[i] * c)) / g;
    const double f = s[i].imag() * kInvTwoPiRounded;
    ZradABR[i] = acoustics::PistonRadiation(f, a) / static_cast<double>(n);
  }
}

// Needs the workArray that Compute filled for the same point, since the volume velocity is the
// pressure difference over that impedance.
void TABRComponent::PostSolve(const TComplex* x, int i) {
  if (i < 0 || i >= kPoints || !workArray || !owner || !owner->settings) return;
  const TCData& d = *values[0];
  const TComplex u = (x[nodeOfPin[1]] - x[nodeOfPin[2]]) / workArray[i] / d.Sd.val;
  const TComplex s = owner->settings->s[i];
  // Dividing velocity by s gives displacement; 2.828 turns an rms value into peak to peak and 1000
  // turns metres into mm. An rms displacement of 0.001 m for one unit gives 2.828 mm, the unit
  // xmax uses.
  excursion[i] = 2.828 * 1000 * std::abs(u / s) / std::max(1, d.nUnits);
  // At the last computed point the upper band of the curve is set: 1.5 times xmax if the excursion
  // is limited (15 for an xmax of 10), otherwise 10000.
  if (i == GetFreqPointCount() - GetFreqStep()) {
    const bool limited = owner->settings->nonLinMod != 0 && d.enableNonLin;
    cExCurveOwn.bandHigh = limited ? 1.5 * d.xmax : 10000;
  }
}

// --- file block ------------------------------------------------------------------------

void TABRComponent::Save(std::ostream& out) {
  // The keys written here are the ones Load looks for, so a renamed key must change in both.
  TBoxComponentBase::Save(out);
  const TCData& d = *values[0];
  WriteKeyInt(out, "    refNum", refNum);
  WriteKeyInt(out, "    nUnits", d.nUnits);
  WriteKeyInt(out, "    showRef", showRef ? 1 : 0);
  WriteKeyInt(out, "    combineR", combineR ? 1 : 0);
  WriteKeyBools(out, "    showh", showh);
  WriteKeyInt(out, "    enableNonLin", d.enableNonLin ? 1 : 0);
  WriteKeyE9(out, "    xmax", d.xmax);
  WriteRadiatingPens(out, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  WriteKeyPen(out, "    cExCurveMag", cExCurveOwn.pen);
  WriteClosing(out);
}

void TABRComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  // Cleared on every load so that notes from an earlier one are not reported again.
  loadProblems.clear();
  TCData& d = *values[0];
  if (commonBlockRead()) {
    ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
      // The flags are read into a copy, so showh changes only when the line was accepted.
      std::array<bool, 3> flags = showh;
      if (ReadKeyInt(line, "refNum", refNum)) return true;
      if (ReadUnitCount(line, d.nUnits, loadProblems)) return true;
      if (ReadKeyBool(line, "showRef", showRef)) return true;
      if (ReadKeyBool(line, "combineR", combineR)) return true;
      if (ReadKeyBools(line, "showh", flags)) {
        showh = flags;
        return true;
      }
      if (ReadKeyBool(line, "enableNonLin", d.enableNonLin)) return true;
      if (ReadKeyChecked(line, kXmax, d.xmax)) return true;
      if (ReadRadiatingPen(line, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn)) return true;
      return ReadKeyPen(line, "cExCurveMag", cExCurveOwn.pen);
    });
  }
  ReportPartNotes(*this, loadProblems);
  UpdateCurveNames();
}
