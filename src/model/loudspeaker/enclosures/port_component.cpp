/*
 * Models one or more equal ports as a two-pin branch and ties their geometry to a tuning frequency
 * through the box they refer to. UpdateTuning derives Fb from the geometry, TuneLength finds a
 * geometry for a wanted Fb, and GridKeyDown picks between them. Compute writes the branch
 * impedance into workArray, and PostSolve divides by it to get the air speed. With the nonlinear
 * modes on, that speed feeds the next Compute, so a result then depends on the solve before it.
 */
#include "port_component.h"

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
#include "core/document/prompter.h"
#include "core/document/number_text.h"
#include "loudspeaker/radiation/describe_position.h"
#include "enclosure_parts.h"
#include "loudspeaker/common/radiating_curves.h"

namespace {

constexpr double kViscosity = 1.56e-5;  // kinematic, m^2/s
constexpr double kMaxRadius = 100;      // the radius parameter's limit

TComp MakeParam(TComponentBase* owner, const char* name, double value, const char* unit,
                double scale, double min, double max, bool grid, bool opt) {
  TComp p = MakeEnclosureParam(owner, name, value, min, max, "%1.2f", unit, scale, grid);
  // Set after the shared maker, whose grid flag also makes an optimiser target: the radius is thus
  // listed in the grid but not optimised.
  p.opt = opt;
  return p;
}

void CopyRecord(const TPortComponent::TCData& from, TPortComponent::TCData& to) {
  CopyParamValue(from.length, to.length);
  CopyParamValue(from.area, to.area);
  CopyParamValue(from.radius, to.radius);
  CopyParamValue(from.Fb, to.Fb);
  to.nUnits = from.nUnits;
  to.enableNonLin = from.enableNonLin;
  to.loss = from.loss;
  to.ecm = from.ecm;
}

// Mass reduction and extra loss at an air speed.
void Compression(double speed, double mass, double* dM, double* e) {
  // The mass falls by 2 % for each m/s above v0, so 10 m/s over it takes off 20 %, and the cap of
  // 90 % is met at 45 m/s over. The loss term has no such threshold: at v0 it is already 15.
  constexpr double v0 = TPortComponent::kCompressionSpeed;
  *dM = std::min(0.9 * mass, std::max(0.0, (speed - v0) * mass * 0.02));
  *e = 15 * (speed / v0) * (speed / v0);
}

}  // namespace

TPortComponent::TCData::TCData(TComponentBase* owner)
    : length(MakeParam(owner, "length", 0.1, "cm", 100, 1e-6, 100, true, true)),
      area(MakeParam(owner, "area", 0.002, "cm^2", 10000, 1e-6, 100, false, false)),
      radius(MakeParam(owner, "radius", 0.025, "mm", 1000, 1e-6, 100, true, false)),
      Fb(MakeParam(owner, "Fb", 50, "Hz", 1, 0.1, 10000, false, false)) {}

TPortComponent::TPortComponent(TGenFilter* design, int scale)
    : TBoxBoundComponent(CT_PORT, 2, scale, design) {
  values[0] = std::make_unique<TCData>(this);
  values[1] = std::make_unique<TCData>(this);
  TCData& d = *values[0];
  // This order yields the indices ApplyLastEdited tests, 1 for the radius and 2 for the area; it
  // differs from the order in the record.
  for (TComp* p : {&d.length, &d.radius, &d.area, &d.Fb}) AddParam(p);
  labelCount = 2;
  AttachRadiatingCurves(*this, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  aSpCurveOwn = TCurve(airSpeed.data(), "");
  aSpCurveOwn.pen = {RandomColor(), PS_SOLID, 2};
  aSpCurveOwn.layer = 3;
  aSpCurveOwn.bandHigh = kCompressionSpeed;
  aSpCurveMag = &aSpCurveOwn;
  SetNickName("Port " + FmtInt(num).str());
  UpdateCurveNames();
  UpdateGeometry();
}

void TPortComponent::StoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[0], *values[1]);
}

void TPortComponent::RestoreValues(int index) {
  if (index == 0 || index == 1) CopyRecord(*values[1], *values[0]);
}

void TPortComponent::UpdateCurveNames() {
  NameRadiatingCurves(*this, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  aSpCurveOwn.SetName(nickName);
}

// --- reference ---------------------------------------------------------------

TBoxComponent* TPortComponent::ResolvedBox() { return ResolveBoxReference(*this); }

std::vector<std::string> TPortComponent::Describe() {
  const int n = values[0]->nUnits;
  std::vector<std::string> lines{nickName, n == 1 ? " 1 port" : " " + FmtInt(n).str() + " ports"};
  DescribeRadiationPosition(*this, n, lines);
  DescribeParams(lines, false);
  return lines;
}

// --- geometry and tuning -------------------------------------------------------

void TPortComponent::ApplyLastEdited() {
  TCData& d = *values[0];
  // Only the other one of the pair is derived, so the value edited last survives: a radius of
  // 0.025 m gives an area of about 0.00196 m^2.
  if (lastEdited == 1) d.area.val = kPiRounded * d.radius.val * d.radius.val;
  if (lastEdited == 2) d.radius.val = std::sqrt(d.area.val / kPiRounded);
}

double TPortComponent::BoundaryLayer() const {
  const double r = values[0]->radius.val;
  // Both branches meet at a radius of 0.04 m, where 0.0375 * 0.04 is 0.0015, so stepping the
  // radius causes no jump in tuning.
  return 2 * r >= 0.08 ? 0.0015 : 0.0375 * r;
}

double TPortComponent::EffectiveArea() const {
  // The radius comes from the area but the layer from the radius parameter, so the two must agree
  // first. For 0.025 m the layer is about 0.00094 m and the area left is about 0.00182 m^2.
  const double a = std::sqrt(values[0]->area.val / kPiRounded) - BoundaryLayer();
  return kPiRounded * a * a;
}

double TPortComponent::AcousticMass() const {
  const TCData& d = *values[0];
  const int n = d.nUnits;
  const double k = n == 1 ? 1.46 : 1.7;
  const double diameter = 2 * d.radius.val;
  // The end correction lengthens the air column: 0.1 m at radius 0.025 m and ecm 1 counts as
  // 0.1365 m for a single port. Several ports act in parallel, hence the division by n below.
  double m = (d.length.val + k * d.ecm * diameter / 2) * acoustics::kRho / EffectiveArea();
  if (n > 1) m /= n;
  return m;
}

double TPortComponent::LengthForMass(double mass) const {
  const TCData& d = *values[0];
  const int n = std::max(1, d.nUnits);
  const double k = n == 1 ? 1.46 : 1.7;
  // AcousticMass solved for the length, so a change to either formula must be made in both. The
  // result is negative when the end correction alone exceeds the wanted mass.
  return mass * n * EffectiveArea() / acoustics::kRho - k * d.ecm * d.radius.val;
}

void TPortComponent::UpdateTuning() {
  TBoxComponent* box = ResolvedBox();
  // Without a box there is no compliance to tune against, and Fb keeps its value.
  if (!box) return;
  ApplyLastEdited();
  const double m = AcousticMass();
  const auto& v = box->current();
  const double cb = acoustics::BoxCompliance(v.V.val, v.fill.val, acoustics::kRhoC2Unit);
  values[0]->Fb.val = 1.0 / (kTwoPiRounded * std::sqrt(m * cb));
}

bool TPortComponent::TuneLength() {
  TBoxComponent* box = ResolvedBox();
  if (!box) return false;
  // The geometry the length is found for is the one the port computes with.
  ApplyLastEdited();
  TCData& d = *values[0];
  const auto& v = box->current();
  const double cb = acoustics::BoxCompliance(v.V.val, v.fill.val, acoustics::kRhoC2Unit);
  const double w = kTwoPiRounded * d.Fb.val;
  // The resonance formula of UpdateTuning solved for the mass, with the same compliance, so that a
  // found length leads back to the same Fb.
  const double m = 1.0 / (w * w * cb);
  const double radius = d.radius.val, area = d.area.val;
  double length = LengthForMass(m);
  // A wider port needs more length for the same mass. If radius 0.025 m (one port, ecm 1) leaves
  // 0.04 - 0.0365 = 0.0035 m, doubling it gives about 0.1625 - 0.073 = 0.0895 m, which ends the
  // loop. The negated test also lets NaN in, to be refused below.
  while (!(length >= 0.01)) {
    // Tested before doubling, so the radius cannot pass its limit. On failure radius and area are
    // put back, and the length has not been touched yet.
    if (2 * d.radius.val > kMaxRadius || !std::isfinite(length)) {
      d.radius.val = radius;
      d.area.val = area;
      PutPendingMessage("Port cannot be tuned to " + FmtFixed(d.Fb.val, 2).str() + " Hz");
      return false;
    }
    d.radius.val *= 2;
    d.area.val *= 4;
    length = LengthForMass(m);
  }
  d.length.val = length;
  return true;
}

bool TPortComponent::GridKeyDown(int row, int key, bool header) {
  // Held off during the base class's step, because the dependent value is still the old one then;
  // the port is computed once below, after tuning. The flag has to be raised again on the way out.
  recomputeOnStep = false;
  const TComp* stepped = GridParam(row, header);
  const bool done = TBoxComponentBase::GridKeyDown(row, key, header);
  if (done && stepped) {
    if (stepped == &values[0]->Fb) {
      TuneLength();
    } else {
      UpdateTuning();
    }
    if (owner && owner->settings) Compute(owner->settings->s.data());
  }
  recomputeOnStep = true;
  return done;
}

// --- network -----------------------------------------------------------------

void TPortComponent::Compute(const TComplex* s) {
  if (!s && owner && owner->settings) s = owner->settings->s.data();
  if (!s || !workArray) return;
  // Comes before EffectiveArea and AcousticMass, which read both radius and area.
  ApplyLastEdited();
  const TCData& d = *values[0];
  const int n = std::max(1, d.nUnits);
  const double seff = EffectiveArea();
  const double m = AcousticMass();
  const double diameter = 2 * d.radius.val;
  const double t = std::sqrt(2 * kViscosity) * acoustics::kRho / seff *
                   (2 * d.length.val / diameter + 2) / n * d.loss;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  const TGenSettings* st = owner ? owner->settings : nullptr;
  const int mode = st ? st->nonLinMod : 0;

  double dM = 0, e = 0;
  // Mode 1 takes one correction for the whole sweep from the highest weighted air speed. The
  // speeds are those PostSolve left behind, so they belong to an earlier solve.
  if (mode == 1 && d.enableNonLin) {
    double x = 0;
    for (int i = 0; i < count; i += step) x = std::max(x, PsdWeight(*this, i) * airSpeed[i]);
    Compression(x, m, &dM, &e);
  }
  // Mode 2 corrects each point by its own speed, and only during a power sweep pass; otherwise dM
  // and e stay zero and the port is linear.
  const bool perPoint = owner && owner->powerSweepPass && d.enableNonLin && mode == 2;
  for (int i = 0; i < count; i += step) {
    double pointDM = dM, pointE = e;
    if (perPoint) Compression(airSpeed[i], m, &pointDM, &pointE);
    const double w = std::abs(s[i]);
    const double f = s[i].imag() * kInvTwoPiRounded;
    ZradPort[i] = acoustics::PistonRadiation(f, d.radius.val);
    workArray[i] = std::sqrt(w) * t * (1 + pointE) + s[i] * (m - pointDM) - ZradPort[i];
  }
}

void TPortComponent::PostSolve(const TComplex* x, int i) {
  if (i < 0 || i >= kPoints || !workArray) return;
  const TCData& d = *values[0];
  const TComplex u = (x[nodeOfPin[1]] - x[nodeOfPin[2]]) / workArray[i];
  // Speed in a single port: the branch flow is shared equally among the units, over the geometric
  // area rather than the effective one.
  airSpeed[i] = std::abs(u) / d.area.val / std::max(1, d.nUnits);
  // Reached at the last point of a sweep that steps evenly through the grid, so the band is set
  // once per sweep.
  if (i == GetFreqPointCount() - GetFreqStep()) {
    const bool limited = owner && owner->settings->nonLinMod != 0 && d.enableNonLin;
    aSpCurveOwn.bandHigh = limited ? kCompressionSpeed : 10000;
  }
}

// --- file block ----------------------------------------------------------------

void TPortComponent::Save(std::ostream& out) {
  TBoxComponentBase::Save(out);
  const TCData& d = *values[0];
  WriteKeyInt(out, "    refNum", refNum);
  WriteKeyInt(out, "    nUnits", d.nUnits);
  WriteKeyInt(out, "    enableNonLin", d.enableNonLin ? 1 : 0);
  WriteKeyE9(out, "    loss", d.loss);
  WriteKeyE9(out, "    ecm", d.ecm);
  WriteKeyInt(out, "    showRef", showRef ? 1 : 0);
  WriteKeyInt(out, "    combineR", combineR ? 1 : 0);
  WriteKeyBools(out, "    showh", showh);
  WriteRadiatingPens(out, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn);
  WriteKeyPen(out, "    aSpCurveMag", aSpCurveOwn.pen);
  WriteClosing(out);
}

void TPortComponent::Load(std::istream& in) {
  TBoxComponentBase::Load(in);
  // Emptied first, so that loading again does not repeat earlier notes.
  loadProblems.clear();
  TCData& d = *values[0];
  if (commonBlockRead()) {
    ReadKindBlock(in, kindBlockKept, [&](std::string& line) {
      // Read into a copy, so showh changes only when the whole key was read.
      std::array<bool, 3> flags = showh;
      if (ReadKeyInt(line, "refNum", refNum)) return true;
      if (ReadUnitCount(line, d.nUnits, loadProblems)) return true;
      if (ReadKeyBool(line, "enableNonLin", d.enableNonLin)) return true;
      if (ReadKeyChecked(line, kLoss, d.loss)) return true;
      if (ReadKeyChecked(line, kEndCorrection, d.ecm)) return true;
      if (ReadKeyBool(line, "showRef", showRef)) return true;
      if (ReadKeyBool(line, "combineR", combineR)) return true;
      if (ReadKeyBools(line, "showh", flags)) {
        showh = flags;
        return true;
      }
      if (ReadRadiatingPen(line, hCurveMagOwn, hCurvePhaseOwn, hCurveGDelayOwn)) return true;
      return ReadKeyPen(line, "aSpCurveMag", aSpCurveOwn.pen);
    });
  }
  ReportPartNotes(*this, loadProblems);
  UpdateCurveNames();
}
