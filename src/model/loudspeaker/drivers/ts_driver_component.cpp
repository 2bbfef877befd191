/*
 * Models a loudspeaker driver as a circuit element with electrical, mechanical and acoustic
 * impedances on a frequency grid. Compute turns the selected unit's parameters into per-point
 * arrays, and PostSolve uses them with the network's solution to get voltage, current, terminal
 * impedance, velocity and excursion at one grid point. In a power sweep the passes are linked: the
 * results of one solve can set the coil temperature, force factor and compliance for the next
 * Compute. SelectUnit has to follow a change of the unit list or index, since it rebuilds the
 * parameter list, pins and geometry.
 */
#include "ts_driver_component.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "loudspeaker/common/acoustics.h"
#include "core/document/app_context.h"
#include "core/circuit/complex_ops.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/dpozefilt.h"
#include "core/support/helpers.h"
#include "core/support/pool.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "loudspeaker/radiation/curve_files.h"
#include "loudspeaker/common/radiating_curves.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

// |u/s|. On the grid s is jω; u/jω is then (Im u - j Re u)/ω, whose
// modulus is the complex division's bit for bit, without its call.
double SpeedOverS(TComplex u, TComplex s) {
  if (s.real() != 0) return std::abs(u / s);
  // For u = 3 + 4j and s = 2j this is |2 - 1.5j| = 2.5, the same as 5 / 2.
  return std::abs(TComplex(u.imag() / s.imag(), -u.real() / s.imag()));
}

// 1/z for z = 0 + jx (an inductance or a compliance on the grid): -j/x, bit
// for bit as the complex division gives it for a normal x, without its call;
// any other z takes that division.
TComplex InverseOfImaginary(TComplex z) {
  const double x = z.imag();
  // The negated comparison sends NaN to the general division along with zero and subnormal values.
  if (z.real() != 0 || !(std::fabs(x) >= std::numeric_limits<double>::min())) return 1.0 / z;
  return {0.0 / x, -1.0 / x};
}

// Grid offsets from the component's origin pt[0]. Pins count from 1, so entry 0 is a filler; pins
// 7 and 8 serve a unit with a dual voice coil.
constexpr GridPoint kPins[9] = {{0, 0},  {-7, -6}, {-7, -2}, {6, -5}, {6, -1},
                                {6, 1},  {6, 5},   {-7, 2},  {-7, 6}};

// The complex base-10 logarithm, arg 0 at zero.
TComplex Log10(TComplex z) {
  if (z == TComplex(0, 0)) return {-HUGE_VAL, 0};
  return std::log10(z);
}

// Both limits are added, so a lower one has to be negative to reduce the value: tup = 0.05 gives
// 1.05 and tdown = -0.05 gives 0.95.
double TolFactor(const TComp& p, bool toleranceRun) {
  if (!toleranceRun || !p.tol.enable) return 1.0;
  return 1.0 + (p.tol.useUp ? p.tol.tup : p.tol.tdown);
}

void InitCurve(TCurve& c, const double* data, int layer, int width) {
  c = TCurve(data, "");
  c.layer = layer;
  c.pen = {RandomColor(), PS_SOLID, width};
}

}  // namespace

// The arrays are borrowed before their data pointers are handed to dFilt, the magnitude and phase
// pointers and the curves. The first unit is added before SelectUnit, which needs one to select.
TTSDriverComponent::TTSDriverComponent(TGenFilter* design, int scale)
    : TBoxComponentBase(CT_TSDRIVER, 6, scale, design) {
  for (int i = 1; i <= 8; ++i) pt[i] = kPins[i];
  pt[9] = {-5, -8};
  pt[10] = {-5, 10};
  pt[11] = {-5, 8};
  labelCount = 3;
  TDPoZeFiltList* pool = ArrayPool();
  for (PoolArray<TComplex>* a : {&ReOverZe, &compliance, &Zm, &Ze, &velocity, &Zrad, &Zair}) a->Borrow(pool);
  for (PoolArray<double>* a : {&excursion, &blAt, &cmsAt}) a->Borrow(pool);
  target.Borrow(pool, TComplex(1, 0));
  factor.Borrow(pool, TComplex(1, 0));
  if (pool) {
    for (PoolArray<double>& a : curveArrays_) a.Borrow(pool);
  }
  dFilt.Attach(this, pool, target.data(), factor.data());
  zMag = curveArrays_[0].data();
  zPhase = curveArrays_[1].data();
  gMag = curveArrays_[2].data();
  gPhase = curveArrays_[3].data();
  hGDelay = curveArrays_[4].data();
  InitCurve(zCurveMagOwn, zMag, 2, 1);
  InitCurve(zCurvePhaseOwn, zPhase, 2, 1);
  InitCurve(gCurveMagOwn, gMag, 3, 2);
  InitCurve(gCurvePhaseOwn, gPhase, 3, 1);
  InitCurve(hCurveGDelayOwn, hGDelay, 3, 1);
  InitCurve(cExCurveOwn, excursion.data(), 3, 2);
  zCurveMag = &zCurveMagOwn;
  zCurvePhase = &zCurvePhaseOwn;
  gCurveMag = &gCurveMagOwn;
  gCurvePhase = &gCurvePhaseOwn;
  hCurveGDelay = &hCurveGDelayOwn;
  cExCurveMag = &cExCurveOwn;
  units.push_back(std::make_unique<TTSSpeaker>(this));
  ++nextUnitNumber;
  dIndex = 0;
  dCount = 1;
  showParam = false;
  combineR = true;
  // The total impedance is the load the amplifier sees: the generator's
  // curve already holds this driver's coil, so it is not added again.
  combineZ = false;
  SetNickName("Loudspeaker unit " + FmtInt(num).str());
  UpdateCurveNames();
  SelectUnit();
}

TTSDriverComponent::~TTSDriverComponent() = default;

// Needs at least one unit: with an empty list the upper bound would be -1, below the lower one,
// which std::clamp does not allow. The constructor adds the first unit and RemoveUnit keeps the
// last.
int TTSDriverComponent::dIndexClamped() const {
  return std::clamp(dIndex, 0, static_cast<int>(units.size()) - 1);
}

// --- units ---------------------------------------------------------------------

void TTSDriverComponent::SelectUnit() {
  dIndex = dIndexClamped();
  dCount = static_cast<int>(units.size());
  TTSSpeaker& u = unit();
  // Starting again from 0 makes the list hold the parameters of this unit alone.
  paramCount = 0;
  for (auto& p : u.params) AddParam(p.get());
  // Has to be set before UpdateGeometry, which builds a lead for each pin up to this one.
  lastPinIndex = u.dualVc ? 8 : 6;
  UpdateGeometry();
}

void TTSDriverComponent::AddUnit(const std::string* fileName) {
  if (fileName) {
    OpenUnit(*fileName);
    return;
  }
  units.push_back(std::make_unique<TTSSpeaker>(this));
  ++nextUnitNumber;
  dIndex = static_cast<int>(units.size()) - 1;
  SelectUnit();
}

// The unit is read before it joins the list, so a failed read leaves the list and the selection as
// they were.
TTSSpeaker::LoadResult TTSDriverComponent::OpenUnit(const std::string& fileName) {
  auto unit = std::make_unique<TTSSpeaker>(this);
  const TTSSpeaker::LoadResult read = unit->LoadFromFile(fileName);
  if (!read.unitRead) return read;
  units.push_back(std::move(unit));
  dIndex = static_cast<int>(units.size()) - 1;
  SelectUnit();
  return read;
}

void TTSDriverComponent::RemoveUnit() {
  if (units.size() <= 1) return;
  const int k = dIndexClamped();
  units.erase(units.begin() + k);
  // Removing index 2 selects 1. Removing index 0 leaves the index at the former second unit.
  if (k > 0) dIndex = k - 1;
  SelectUnit();
}

void TTSDriverComponent::SetDriverIndex(int index) {
  if (index < 0 || index >= dCount || index >= static_cast<int>(units.size())) return;
  dIndex = index;
  SelectUnit();
  UpdateCurveNames();
}

void TTSDriverComponent::ParameterChanged(int gridIndex) { unit().UpdateDependentParameters(gridIndex); }

// The four unit values a tolerance run scales.
void TTSDriverComponent::AppendToleranceItems(std::vector<ToleranceItem>& items) {
  if (units.empty()) return;
  TTSSpeaker& current = unit();
  for (int k : {TTSSpeaker::kRe, TTSSpeaker::kMmd, TTSSpeaker::kCms, TTSSpeaker::kBl}) {
    TComp* p = current.params[k].get();
    if (p && p->tol.enable) items.push_back({&p->tol, this});
  }
}

void TTSDriverComponent::ReloadData() {
  for (auto& u : units) LoadHFData(u->hf);
  TComponentBase::ReloadData();
}

bool TTSDriverComponent::IsNonlinear() {
  // Heating counts only while vcHeatEnable is set, and then needs a fixed rise above 0 K or a
  // thermal resistance above 0.001 K/W.
  const TTSSpeaker& u = unit();
  return u.nonLin->enable ||
         (vcHeatEnable && (u.vcHeatKperW > 0.001 || u.vcHeatIncrement > 0));
}

void TTSDriverComponent::UpdateCurveNames() {
  zCurveMagOwn.SetName(nickName + ", mag");
  gCurveMagOwn.SetName(nickName + ", mag");
  zCurvePhaseOwn.SetName(nickName + ", phase");
  gCurvePhaseOwn.SetName(nickName + ", phase");
  cExCurveOwn.SetName(nickName);
  hCurveGDelayOwn.SetName(nickName);
  if (dFilt) dFilt->SetCurveNames(nickName.c_str());
}

void TTSDriverComponent::UpdateGeometry() {
  const GridPoint o = pt[0];
  for (int i = 1; i <= lastPinIndex; ++i) {
    // Each lead runs level from the pin to the origin's column, then upright to the origin: with
    // the origin at (20, 10), pin 3 gives (26, 5), (20, 5), (20, 10).
    leads[i] = {GridPoint{o.x + pt[i].x, o.y + pt[i].y}, GridPoint{o.x, o.y + pt[i].y}, o};
    leadCount[i] = 2;
  }
  const int g = gridScale;
  bounds = {(o.x - 4) * g, (o.y - 7) * g, (o.x + 4) * g, (o.y + 7) * g};
}

bool TTSDriverComponent::Click(int x, int y) {
  if (!owner || page != owner->page) return false;
  if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) return false;
  return context().openComponentEditor(*this, AppContext::EditAction::Click, x, y);
}

bool TTSDriverComponent::Edit(int x, int y) {
  if (!owner || page != owner->page) return false;
  if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) return false;
  return context().openComponentEditor(*this, AppContext::EditAction::Edit, x, y);
}

// --- network ---------------------------------------------------------------------

void TTSDriverComponent::ConfigFactors(double* f, double* g) const {
  // f scales the coil impedance and g the force factor as seen at the terminals. The solved
  // velocity is the sum over the units, so for two units config 1 (parallel) gives 0.5 for both,
  // while the series default doubles the impedance and leaves g at 1.
  const double n = std::max(1, nUnits);
  switch (config) {
    case 1: *f = 1.0 / n; *g = 1.0 / n; break;
    case 2: *f = 1.0; *g = 0.5; break;
    default: *f = n; *g = 1.0; break;
  }
}

double TTSDriverComponent::DissipatedPower() const {
  // Works on voltage and workArray as PostSolve left them, so the result belongs to the previous
  // solve. A point with 2 V, a real part of 8 ohms and a psd of 1 adds 0.5.
  double p = kLevelFloor;
  if (!owner || !owner->settings || !workArray) return p;
  const auto& psd = owner->settings->powerSettings.psd;
  const int count = std::min<int>(GetFreqPointCount(), static_cast<int>(psd.size()));
  for (int i = 0; i < count; i += GetFreqStep()) {
    p += std::norm(voltage[i]) / (workArray[i].real() + 1e-32) * psd[i];
  }
  return p / std::max(1, nUnits);
}

void TTSDriverComponent::ComputeNonlinearParameters() {
  TTSSpeaker& u = unit();
  TTSNonLinModel& m = *u.nonLin;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();
  if (!m.blValid || !m.cmsValid) {
    for (int i = 0; i < count; i += step) {
      blAt[i] = u.V(TTSSpeaker::kBl);
      cmsAt[i] = u.V(TTSSpeaker::kCms);
    }
    return;
  }
  auto index = [](double v) {
    // Negated so that NaN gives entry 0, as zero and negative values do; large excursions stop at
    // entry 500.
    if (!(v > 0)) return 0;
    return static_cast<int>(std::min(500.0, v));
  };
  const double level = GetPowerSweepLevel();
  switch (owner ? owner->settings->nonLinMod : 0) {
    case 1: {
      double xp = 0;
      for (int i = 0; i < count; i += step) xp = std::max(xp, PsdWeight(*this, i) * excursion[i]);
      m.refBl = u.V(TTSSpeaker::kBl);
      m.refCms = u.V(TTSSpeaker::kCms);
      // One entry serves the whole grid, taken from the largest weighted excursion. Dividing the
      // peak-to-peak value by 2√2 gives rms, and at 5 entries per mm, 4 mm at level 1 gives 7.07,
      // so entry 7.
      const int k = index(5 * xp * level / (2 * std::sqrt(2.0)));
      for (int i = 0; i < count; i += step) {
        blAt[i] = m.meanBl[k];
        cmsAt[i] = m.meanCms[k];
      }
      break;
    }
    case 2:
      for (int i = 0; i < count; i += step) {
        m.refBl = u.V(TTSSpeaker::kBl);
        m.refCms = u.V(TTSSpeaker::kCms);
        // Here each point gets its own entry, from the peak, which is half the peak-to-peak value:
        // 4 mm at level 1 means 2 mm and entry 10.
        const int k = index(5 * excursion[i] * level * 0.5);
        blAt[i] = m.meanBl[k];
        cmsAt[i] = m.meanCms[k];
      }
      break;
    default:
      break;
  }
}

// Works in stages: coil temperature, then Bl and Cms per point, then the impedances built on them.
// A null s falls back to the grid in the settings; without either nothing is computed.
void TTSDriverComponent::Compute(const TComplex* s) {
  if (!s && owner && owner->settings) s = owner->settings->s.data();
  if (!s) return;
  using S = TTSSpeaker;
  TTSSpeaker& u = unit();
  const TGenSettings* st = owner ? owner->settings : nullptr;
  const bool thermal = st && st->powerSettings.enable;
  const bool laterPass = owner && owner->powerSweepPass;
  const bool tolerance = owner && owner->toleranceRun;
  const int count = GetFreqPointCount();
  const int step = GetFreqStep();

  double dT = u.vcHeatIncrement;
  // A fixed rise of 0.001 K or more takes precedence. Otherwise the rise follows from the
  // dissipated power, which needs an earlier solve and so waits for a later pass.
  if (vcHeatEnable && IsNonlinear() && laterPass && thermal && u.vcHeatIncrement < 0.001) {
    power = DissipatedPower();
    dT = power * u.vcHeatKperW;
  }
  if (u.nonLin->enable && laterPass) {
    ComputeNonlinearParameters();
  } else {
    for (int i = 0; i < count; i += step) {
      blAt[i] = u.V(S::kBl) + 1e-12;
      cmsAt[i] = u.V(S::kCms) + 1e-12;
    }
  }
  // The toleranced Bl goes into the per-point Bl, so that the stamp and the
  // coil current after the solve use the same force factor.
  if (const double blTol = TolFactor(u.P(S::kBl), tolerance); blTol != 1.0)
    for (int i = 0; i < count; i += step) blAt[i] *= blTol;

  const int n = std::max(1, nUnits);
  // Radius of a circle of area Sd: 0.0314 gives about 0.1. The 1e-12 added here and below keeps a
  // zero parameter from ending up as a zero divisor.
  const double a = std::sqrt(u.V(S::kSd) / kPiRounded) + 1e-12;
  const double mair = airLoadFactor * acoustics::kRho / (kPiRounded * a) / n;
  const double re = (u.V(S::kRe) + 1e-12) * TolFactor(u.P(S::kRe), tolerance);
  const double le = u.V(S::kLe) + 1e-12;
  const double reb = u.V(S::kReb) + 1e-12;
  const double leb = u.V(S::kLeb) + 1e-12;
  const double rms = u.V(S::kRms) + 1e-12;
  const double mmd = (u.V(S::kMmd) + 1e-12) * TolFactor(u.P(S::kMmd), tolerance);
  const double ke = u.V(S::kKe);
  // A rise of 50 K at 0.0039 per K gives 1.195, which turns 6 ohms into 7.17.
  const double heat = vcHeatEnable && thermal ? 1 + u.vcHeatCoeff * dT : 1.0;
  const double lambda = u.V(S::kLambdaS);
  const double ws = kTwoPiRounded * u.V(S::kFs);
  const double kappa = u.V(S::kKappa);
  const double t1 = u.V(S::kTmin), t2 = u.V(S::kTmax);
  const double cmsTol = TolFactor(u.P(S::kCms), tolerance);
  const double reHot = re * heat;

  for (int i = 0; i < count; i += step) {
    const TComplex si = s[i];
    const double w = std::abs(si);
    TComplex c(cmsAt[i] + 1e-12, 0);
    c *= cmsTol;
    switch (u.creepModel) {
      case 1:
        // Joins smoothly at ws, where the logarithm is 0; a decade lower it is -1 and the
        // compliance is multiplied by 1 + lambda.
        if (w < ws) c *= 1 - lambda * std::log10(w / ws);
        break;
      case 2:
        c *= 1.0 - lambda * Log10(si);
        break;
      case 3:
        c *= 1.0 - kappa * Log10(t1 * si / (1.0 + si * t1));
        break;
      case 4:
        // Tends to 1 at high frequency, like model 3, but t2 bounds the low end: with t1 = 0.1 and
        // t2 = 10 the logarithm settles at -2 and the factor at 1 + 2 kappa.
        c *= 1.0 - kappa * Log10((t1 / t2) * (1.0 + si * t2) / (1.0 + si * t1));
        break;
      default:
        break;
    }
    compliance[i] = c;
    if (indSim != 0) {
      TComplex zl = le * si;
      if (ke > 0) {
        const TComplex zk = ke * std::sqrt(si);
        // Le lies in parallel with the square-root term. An Le of 0 arrives here as 1e-12 and
        // would short the pair, so below 1e-9 the square-root term stands alone.
        zl = le >= 1e-9 ? 1.0 / (1.0 / zk + InverseOfImaginary(le * si)) : zk;
      }
      const TComplex zb = 1.0 / (1.0 / reb + InverseOfImaginary(leb * si));
      Ze[i] = reHot + zl + zb;
      ReOverZe[i] = reHot / (Ze[i] + TComplex(1e-32, 0));
    } else {
      Ze[i] = reHot;
    }
    Zm[i] = InverseOfImaginary(si * c) + rms + si * mmd;  // si·c is imaginary unless creep turns it
    Zair[i] = si * mair;
    const double f = si.imag() * kInvTwoPiRounded;
    Zrad[i] = acoustics::PistonRadiation(f, a) / static_cast<double>(n);
  }
}

// Takes the solved unknowns x for grid point i and relies on the Ze and blAt that Compute filled
// for that point.
void TTSDriverComponent::PostSolve(const TComplex* x, int i) {
  if (i < 0 || i >= kPoints || !owner || !owner->settings) return;
  const TGenSettings& st = *owner->settings;
  const TComplex v1 = x[nodeOfPin[1]] - x[nodeOfPin[2]];
  voltage[i] = v1;
  target[i] = v1 + TComplex(kLevelFloor, 0);
  const double vIn = st.activeRange ? st.activeRange->vIn : 1.0;
  if (gMag) gMag[i] = 20 * std::log10(std::abs(v1) / vIn + 1e-12);
  if (gPhase) gPhase[i] = PhaseDegrees(v1);
  const TComplex u = velocityIndex > 0 ? x[velocityIndex] : TComplex();
  velocity[i] = u;
  const TComplex ze = cplx::ModulusBelow(Ze[i], 1e-9) ? TComplex(1e-9, 0) : Ze[i];
  const double n = std::max(1, nUnits);
  const double k = config == 1 ? 1.0 / n : config == 2 ? 0.5 : 1.0;
  current[i] = (v1 - blAt[i] * k * u) / ze;
  // Terminal current as opposed to coil current: for two units in parallel f, g and k are all 0.5,
  // so it is twice current[i].
  double f = 1, g = 1;
  ConfigFactors(&f, &g);
  // With one unit (and for "2-2") that is the coil current again, bit for bit.
  const TComplex terminal =
      g == k && f == 1.0 ? current[i] : (v1 - g * blAt[i] * u) / (f * ze);
  // The floor on both sides turns 0/0 into 1 instead of NaN. DissipatedPower reads the result
  // through workArray in a later pass.
  const TComplex zt = (v1 + TComplex(kLevelFloor, 0)) / (terminal + TComplex(kLevelFloor, 0));
  if (workArray) workArray[i] = zt;
  if (zMag) zMag[i] = std::abs(zt);
  if (zPhase) zPhase[i] = PhaseDegreesNoOffset(zt);
  // The second coil's values go into the upper half of voltage and current, from kPoints on.
  if (unit().dualVc) {
    const TComplex v2 = x[nodeOfPin[7]] - x[nodeOfPin[8]];
    voltage[kPoints + i] = v2;
    current[kPoints + i] = (v2 - g * blAt[i] * u) / ze;
  }
  // 2.828 is 2√2, from rms to peak-to-peak, and 1000 converts metres to mm: |u/s| = 0.001 with one
  // unit gives 2.828 mm.
  excursion[i] = 2.828 * 1000 * SpeedOverS(u, st.s[i]) / n;
  if (i == GetFreqPointCount() - GetFreqStep()) {
    double band = 10000;
    if (st.nonLinMod != 0 && IsNonlinear()) {
      const auto& mean = unit().nonLin->meanBl;
      int j = TTSNonLinModel::kMeans;
      // Looks for the first entry where the mean Bl has fallen to 30 % of entry 0. Entries lie 0.2
      // mm apart, so j = 40 gives a band of 8 mm; if none falls that far, the table's length sets
      // it.
      for (int k2 = 0; k2 < TTSNonLinModel::kMeans; ++k2) {
        if (mean[k2] <= 0.3 * mean[0]) {
          j = k2;
          break;
        }
      }
      band = 0.2 * j;
    }
    cExCurveOwn.bandHigh = band;
  }
}
