/*
 * Models a driver between two circuit nodes, from impedance to sound pressure. Compute joins the
 * impedances of the selected setup's units into workArray, PostSolve takes the solved node
 * voltages one grid point at a time, and ComputeAtPosition drives the units with them and sums
 * their responses, so the three depend on running in that order. They share arrays borrowed from
 * the pool, which the curves also plot, and the grid loops visit only every GetFreqStep-th point.
 * Changing the setup goes through SelectDriver, which relinks the unit data and takes over the
 * setup's name.
 */
#include "driver_component.h"

#include <algorithm>
#include <cmath>

#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/plot/graph_assignment.h"
#include "core/support/helpers.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/support/dpozefilt.h"
#include "loudspeaker/common/acoustics.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

// The curve is replaced whole, so layer and pen have to be set after it.
void InitCurve(TCurve& c, const double* data, int layer, int width, int style = PS_SOLID) {
  c = TCurve(data, "");
  c.layer = layer;
  c.pen = {RandomColor(), style, width};
}

// Without a design or an active range the input counts as 1 V, which keeps the division in
// PostSolve defined. PostSolve divides by this value and ComputeAtPosition multiplies by it again.
double InputVoltage(const TGenFilter* design) {
  if (!design || !design->settings || !design->settings->activeRange) return 1.0;
  return design->settings->activeRange->vIn;
}

// The grid points in use, bounded by the grid and the arrays.
int GridCount(const TGenFilter* design) {
  int count = std::min(GetFreqPointCount(), TDriverComponent::kPoints);
  if (design && design->settings) count = std::min(count, static_cast<int>(design->settings->f.size()));
  return std::max(0, count);
}

}  // namespace

TDriverComponent::TDriverComponent(TGenFilter* design, int scale) : TComponentBase(CT_DRIVER, 2, scale, design) {
  rot = 1;
  minDrag = 6;
  maxDrag = 40;
  pt[1] = {-6, 0};
  pt[2] = {6, 0};
  TDPoZeFiltList* pool = ArrayPool();
  // Borrowing comes first, because the pointers and curves below are taken from the arrays'
  // storage.
  for (PoolArray<TComplex>* a : {&admittance, &heatDeltaZ, &heatFactor, &voltage, &protNetFactor, &response})
    a->Borrow(pool);
  for (PoolArray<double>* a : {&zMagArray, &splMag, &splPhase, &groupDelay, &voltMag, &voltPhase}) a->Borrow(pool);
  zMag = zMagArray.data();
  hMag = splMag.data();
  hPhase = splPhase.data();
  hGDelay = groupDelay.data();
  gMag = voltMag.data();
  gPhase = voltPhase.data();
  positionResponse = response.data();
  InitCurve(zCurveMagOwn, zMag, 2, 1);
  InitCurve(gCurveMagOwn, gMag, 3, 2);
  InitCurve(gCurvePhaseOwn, gPhase, 3, 1, PS_DOT);
  InitCurve(hCurveMagOwn, hMag, 3, 2);
  InitCurve(hCurvePhaseOwn, hPhase, 3, 1, PS_DOT);
  InitCurve(hCurveGDelayOwn, hGDelay, 3, 1);
  zCurveMag = &zCurveMagOwn;
  gCurveMag = &gCurveMagOwn;
  gCurvePhase = &gCurvePhaseOwn;
  hCurveMag = &hCurveMagOwn;
  hCurvePhase = &hCurvePhaseOwn;
  hCurveGDelay = &hCurveGDelayOwn;
  // SelectDriver below needs at least one setup: with an empty list the upper limit in
  // CurrentIndex would be -1, below the lower one.
  setups.push_back(std::make_unique<TDriver>(this));
  dFilt.Attach(this, ArrayPool(), voltage.data(), protNetFactor.data());
  vcHeatEnable = false;
  dIndex = 0;
  dCount = 1;
  SelectDriver();
  offAxisDiffract = false;
  ResetArrays();
  // ResetArrays does not touch these three. Ones stand for full input voltage, no network effect
  // and no heating until the first solve fills them.
  voltage.fill(TComplex(1, 0));
  protNetFactor.fill(TComplex(1, 0));
  heatFactor.fill(TComplex(1, 0));
  diffraction = std::make_unique<TDiffraction>();
  dType = 0;
  UpdateGeometry();
}

TDriverComponent::~TDriverComponent() {
  // The units' data contexts point into the design: the units go first.
  setups.clear();
}

int TDriverComponent::CurrentIndex() const {
  return std::clamp(dIndex, 0, static_cast<int>(setups.size()) - 1);
}

void TDriverComponent::ResetArrays() {
  const int count = GridCount(owner);
  const int step = std::max(1, GetFreqStep());
  for (int i = 0; i < count; i += step) {
    splMag[i] = splPhase[i] = groupDelay[i] = voltMag[i] = voltPhase[i] = 0;
    // Impedance and admittance are both set to 1, so they stay each other's inverse.
    if (workArray) workArray[i] = TComplex(1, 0);
    admittance[i] = TComplex(1, 0);
  }
  showh = {true, true, true};
  showg = {true, true, true};
  combineR = true;
  combineZ = true;
  UpdateCurveNames();
}

void TDriverComponent::SelectDriver() {
  // The index is brought into range and stored before current() is used.
  dIndex = CurrentIndex();
  TDriver& d = current();
  d.LinkUnitData();
  SetNickName(d.nickName);
}

void TDriverComponent::SetDriverIndex(int k) {
  // Checked against both dCount and the list itself. An index outside either leaves the selection
  // as it was.
  if (k < 0 || k >= dCount || k >= static_cast<int>(setups.size())) return;
  dIndex = k;
  SelectDriver();
  UpdateCurveNames();
}

void TDriverComponent::UpdateCurveNames() {
  const TDriver& d = current();
  const std::string& s = d.nickName;
  // Both units are named, including a second one the setup does not use.
  for (int k = 0; k < 2; ++k)
    d.units[static_cast<std::size_t>(k)]->curve.SetName(s + ", mag,unit " + FmtInt(k + 1).str());
  zCurveMagOwn.SetName(s + ", mag");
  hCurveMagOwn.SetName(s + ", mag");
  gCurveMagOwn.SetName(s + ", mag");
  hCurvePhaseOwn.SetName(s + ", phase");
  gCurvePhaseOwn.SetName(s + ", phase");
  hCurveGDelayOwn.SetName(s);
  if (dFilt) dFilt->SetCurveNames(s.c_str());
  SetNickName(s);
}

void TDriverComponent::ReloadData() {
  for (auto& d : setups) d->ReloadData();
  TComponentBase::ReloadData();
}

void TDriverComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  const GridPoint o = pt[0];
  const int g = gridScale;
  // The box is 4 cells wide and 8 high around the origin: at (5, 5) with a scale of 10 it is 30,
  // 10, 70, 90.
  bounds = {(o.x - 2) * g, (o.y - 4) * g, (o.x + 2) * g, (o.y + 4) * g};
}

bool TDriverComponent::IsNonlinear() {
  const TDriver& d = current();
  // Either a temperature rise per watt or a fixed rise is enough, but only while heating is
  // enabled.
  return vcHeatEnable && (d.vcHeatKperW > 0.001 || d.vcHeatIncrement > 0);
}

bool TDriverComponent::Click(int x, int y) {
  if (!owner || page != owner->page || !PtInBounds(x, y)) return false;
  return context().openComponentEditor(*this, AppContext::EditAction::Click, x, y);
}

bool TDriverComponent::Edit(int x, int y) {
  if (!owner || page != owner->page || !PtInBounds(x, y)) return false;
  return context().openComponentEditor(*this, AppContext::EditAction::Edit, x, y);
}

std::vector<TCurve*> TDriverComponent::PageCurves(int graphPage) {
  if (graphPage != GP_SPL) return {};
  TDriver& d = current();
  std::vector<TCurve*> curves;
  // The pointers lead into the current setup's units, so they must not be kept once that setup is
  // deleted.
  for (int k = 0; k < d.UsedUnits(); ++k) curves.push_back(&d.units[static_cast<std::size_t>(k)]->curve);
  return curves;
}

void TDriverComponent::BaffleUnits(int baffleNum, std::vector<BaffleUnit>& out) {
  const TDriver& d = current();
  if (d.baffleRef != baffleNum) return;
  for (int k = 0; k < d.UsedUnits(); ++k) {
    const TSpeaker& u = *d.units[static_cast<std::size_t>(k)];
    // Position and angles are the unit's own, while the radius comes from the unit's SPL source.
    out.push_back({u.dX, u.dY, u.dZ, u.phiX, u.phiY, u.splSrc->radius, true});
  }
}

// --- network ---------------------------------------------------------------------

TComplex TDriverComponent::UnitImpedance(const TSpeaker& unit, int i) const {
  // Scale and data are both taken from the impedance source, so a unit that refers to another one
  // gets that one's scaling too.
  const TSpeaker& s = *unit.impSrc;
  return s.scImp * s.impData->data[static_cast<std::size_t>(i)];
}

// Sums |V|^2 / |Re Z| weighted by the power spectrum, then shares it among the units. The stored
// voltage is relative to the input, hence the vIn squared. With vIn 2, a relative voltage of 1, 8
// ohms and a weight of 0.5, a point adds 4 / 8 * 0.5 = 0.25. The 1e-32 keeps a zero real part from
// dividing by zero.
double TDriverComponent::DissipatedPower() const {
  if (!owner || !owner->settings || !workArray) return 0;
  const auto& psd = owner->settings->powerSettings.psd;
  const double vIn = InputVoltage(owner);
  const int count = std::min(GridCount(owner), static_cast<int>(psd.size()));
  double p = 0;
  for (int i = 0; i < count; i += std::max(1, GetFreqStep()))
    p += vIn * vIn * std::norm(voltage[i]) / std::fabs(workArray[i].real() + 1e-32) * psd[i];
  return p / current().UsedUnits();
}

void TDriverComponent::Compute(const TComplex*) {
  TDriver& d = current();
  const int n = d.UsedUnits();
  const int count = GridCount(owner);
  const int step = std::max(1, GetFreqStep());
  const bool thermal = owner && owner->settings && owner->settings->powerSettings.enable;

  double dT = d.vcHeatIncrement;
  // A fixed rise takes precedence; the power-based one is used only in the power sweep pass when
  // that is practically zero. The power has to be computed before the loop below overwrites
  // workArray, as it relies on the impedance and voltages already there.
  if (vcHeatEnable && IsNonlinear() && owner && owner->powerSweepPass && thermal && d.vcHeatIncrement < 0.001) {
    power = DissipatedPower();
    // The power is already per unit: the rise follows it once.
    dT = power * d.vcHeatKperW;
  }
  TComplex* z = workArray;
  if (!z) return;
  for (int i = 0; i < count; i += step) {
    // Connection 1 is parallel and adds admittances; otherwise the units are in series and
    // impedances add. Two 8 ohm units give 4 ohms or 16 ohms.
    if (d.elConn == 1) {
      TComplex y(0, 0);
      for (int k = 0; k < n; ++k) y += 1.0 / UnitImpedance(*d.units[static_cast<std::size_t>(k)], i);
      admittance[i] = y;
      z[i] = 1.0 / y;
    } else {
      TComplex sum(0, 0);
      for (int k = 0; k < n; ++k) sum += UnitImpedance(*d.units[static_cast<std::size_t>(k)], i);
      z[i] = sum;
      admittance[i] = 1.0 / sum;
    }
  }
  const bool heating = vcHeatEnable && thermal;
  const double heat = heating ? d.vcHeatCoeff * dT : 1e-32;
  double rMin = 1e32;
  // The lowest real part on the grid serves as the resistance that heats up, so the minimum must
  // be known before the second loop changes z.
  for (int i = 0; i < count; i += step) rMin = std::min(rMin, z[i].real());
  for (int i = 0; i < count; i += step) {
    if (heating) {
      // The same real increase applies at each point: a minimum of 6 ohms, a coefficient of 0.004
      // and a rise of 50 give 6 * 0.2 = 1.2 ohms.
      const double dz = rMin * heat;
      heatDeltaZ[i] = dz;
      z[i] += dz;
      admittance[i] = 1.0 / z[i];
      heatFactor[i] = z[i] / (z[i] + dz);
    } else {
      heatDeltaZ[i] = 1e-32;
      heatFactor[i] = TComplex(1, 0);
    }
    zMagArray[i] = std::abs(z[i]);
  }
}

void TDriverComponent::PostSolve(const TComplex* x, int i) {
  if (!x || i < 0 || i >= kPoints) return;
  const double vIn = InputVoltage(owner);
  const TComplex d = x[nodeOfPin[1]] - x[nodeOfPin[2]];
  // Stored relative to the input voltage: half of it gives 0.5, about -6 dB. The small floor on
  // the real part keeps equal node voltages from giving an exact zero.
  TComplex v((d.real() + kLevelFloor) / vIn, d.imag() / vIn);
  // Inverted here, before storing, so that the phase curve and the sound pressure both follow the
  // reversed polarity.
  if (current().invert) v = -v;
  voltage[i] = v;
  voltMag[i] = 20 * std::log10(std::abs(v) + 1e-12);
  voltPhase[i] = DriverVoltagePhaseDegrees(v);
  // The factor covers the whole grid, so it is worked out once, at the last grid point, instead of
  // at each one.
  if (i == GetFreqPointCount() - 1) ComputeProtNetFactor();
}

void TDriverComponent::ComputeProtNetFactor() {
  if (!owner || !owner->settings || !workArray || !dFilt) return;
  const double* f = owner->settings->f.data();
  const int count = GridCount(owner);
  const int step = std::max(1, GetFreqStep());
  for (int i = 0; i < count; i += step) {
    const TComplex s(0, kTwoPiRounded * f[i]);
    TComplex n = dFilt->Rres + dFilt->Lind * s + workArray[i];
    // A capacitance this small counts as no capacitor, since its term would otherwise swamp the
    // sum.
    if (dFilt->Ccap > 1e-12) n += 1.0 / (dFilt->Ccap * s);
    // Ratio of the network in series with the driver to the driver alone: 2 ohms before an 8 ohm
    // driver, without coil or capacitor, gives 1.25. It uses workArray, so Compute must have
    // filled it.
    protNetFactor[i] = n / workArray[i];
  }
}

void TDriverComponent::ComputeAtPosition(double h, double v, int index) {
  if (!owner || !owner->settings) return;
  const int count = GridCount(owner);
  const int step = std::max(1, GetFreqStep());
  if (index >= count) return;
  // A negative index means the whole grid, any other just that one point.
  const int from = index < 0 ? 0 : index;
  const int to = index < 0 ? count : index + 1;
  TDriver& d = current();
  const int n = d.UsedUnits();

  for (int i = from; i < to; i += step) {
    response[i] = TComplex(kLevelFloor, 0);
    if (d.elConn == 1) {
      // In parallel each unit gets the full voltage.
      for (int k = 0; k < n; ++k) d.units[static_cast<std::size_t>(k)]->drive[i] = voltage[i];
      continue;
    }
    // The voltage divides as the stamped (scaled) impedances do.
    TComplex sum(1e-9, 0);
    for (int k = 0; k < n; ++k) sum += UnitImpedance(*d.units[static_cast<std::size_t>(k)], i);
    for (int k = 0; k < n; ++k) {
      TSpeaker& u = *d.units[static_cast<std::size_t>(k)];
      // Voltage divider: units of 6 and 2 ohms in series get 0.75 and 0.25 of the voltage.
      u.drive[i] = voltage[i] * UnitImpedance(u, i) / sum;
    }
  }
  for (int k = 0; k < n; ++k) {
    TSpeaker& u = *d.units[static_cast<std::size_t>(k)];
    u.Compute(u.drive.data(), 1.0, h, v, index);
    // The sum is complex, so units out of phase cancel as they would in the air. The drives of all
    // used units must be in place before this loop.
    for (int i = from; i < to; i += step) response[i] += u.response[i];
  }
  const double vIn = InputVoltage(owner);
  // The drives were relative to the input voltage; vIn brings the response back to the actual
  // level.
  for (int i = from; i < to; i += step) response[i] = response[i] * heatFactor[i] * vIn;

  // Single-point and quick runs update only the response and leave the plotted arrays and the
  // group delay range as they were.
  if (index != -1 || IsQuickSimulation()) return;
  double most = -200;
  for (int i = 0; i < count; i += step) {
    splMag[i] = 20 * std::log10(std::abs(response[i]) + 1e-12);
    splPhase[i] = PhaseDegrees(response[i]);
    most = std::max(most, splMag[i]);
  }
  // The group delay is drawn only where the level lies within 20 dB of
  // its maximum.
  const double threshold = most - 20;
  int first = -1, last = -1;
  for (int i = 0; i < count; i += step) {
    if (splMag[i] < threshold) continue;
    if (first < 0) first = i;
    last = i;
  }
  // The last index the stepped loop reaches: 100 points with a step of 8 give 99 / 8 * 8 = 96.
  const int top = (count - 1) / step * step;
  // The range is widened by one step on each side, so with a step of 1 and levels in range from 10
  // to 80 it runs from 9 to 81. At either end of the grid it takes the grid's own limit instead.
  hCurveGDelayOwn.firstIndex = first <= 0 ? 0 : first - step;
  hCurveGDelayOwn.lastIndex = last < 0 || last >= top ? GetFreqPointCount() : last + step;
  // Needs the finished phase array, so it follows the level loop. The range set above limits only
  // what the curve shows.
  GroupDelayFromPhase(*owner->settings, splPhase.data(), groupDelay.data());
}
