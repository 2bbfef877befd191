// The response at a listening position: every unit of the referenced
// element with its path delay, off-axis lag, piston directivity and baffle
// diffraction, then the extra transfer function and, for a T/S driver over
// the whole grid, its high-frequency merge, acoustic delay and
// load-impedance correction. Nothing here allocates: the totals call it
// for every listening position and polar point.
#include <algorithm>
#include <cmath>

#include "loudspeaker/common/acoustics.h"
#include "baffle_component.h"
#include "listening_path.h"
#include "core/document/app_context.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/program_values.h"
#include "core/curves/data.h"
#include "radiation_component.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

constexpr double kRearLoss = 0.2;
constexpr double kFarDistance = 10;               // m, the diffraction's far field

// One unit as the listener sees it: the delay of its path, the spreading
// loss, and its angles in the two planes (radians).
struct UnitView {
  double delay = 0;  // s
  double scale = 1;  // 1/R in the near field
  double angleX = 0, angleY = 0;
};

// Far field: the near-field geometry's limit for M → ∞.
UnitView FarView(double g, double h, double x, double y, double z, double ax, double ay) {
  const double sg = std::sin(g), sh = std::sin(h);
  const double path = z * std::sqrt(std::fabs(1 - sg * sg - sh * sh)) - x * sg - y * sh;
  return {path / kPathSound, 1.0, g + ax, h + ay};
}

UnitView NearView(double g, double h, double x, double y, double z, double ax, double ay, double m,
                  double r, bool excessPhase) {
  const double lx = m * std::sin(g), ly = m * std::sin(h);
  const double lz = std::sqrt(std::fabs(m * m - lx * lx - ly * ly));
  double ox = x - lx, oy = y - ly;
  const double oz = z + lz;
  double dist = std::sqrt(ox * ox + oy * oy + oz * oz);
  const double rx = std::sqrt(ox * ox + oz * oz), ry = std::sqrt(oy * oy + oz * oz);
  ox = std::clamp(ox, -rx, rx);
  oy = std::clamp(oy, -ry, ry);
  const double thetaX = rx == 0 ? 0 : std::asin(ox / rx);
  const double thetaY = ry == 0 ? 0 : std::asin(oy / ry);
  UnitView v;
  v.delay = (excessPhase ? dist : dist - m) / kPathSound;
  // A listener at or next to the unit counts as 2r and at least 1 cm away.
  dist = std::max({dist, 2 * r, 0.01});
  v.scale = 1 / dist;
  v.angleX = thetaX - ax;
  v.angleY = thetaY - ay;
  return v;
}

TComplex Turn(double radians) { return {std::cos(radians), std::sin(radians)}; }

}  // namespace

TBaffleComponent* TRadiationComponent::FindBaffle() const {
  TBaffleComponent* found = nullptr;
  for (TComponentBase* c : owner->components.list(CL_BAFFLES)) {
    if (c->num != baffleRef) continue;
    if (auto* b = dynamic_cast<TBaffleComponent*>(c)) found = b;
  }
  return found;
}

void TRadiationComponent::ComputeAtPosition(double a, double b, int freqIndex) {
  if (!source || !owner || !owner->settings) return;
  const PositionArrays out = source->PositionOutputs(*this);
  TComplex* response = out.response;
  if (!response) return;
  const TGenSettings& st = *owner->settings;
  const double* f = st.f.data();
  const int count = std::min(GetFreqPointCount(), static_cast<int>(st.f.size()));
  const int step = std::max(1, GetFreqStep());
  const int from = freqIndex < 0 ? 0 : freqIndex;
  const int to = freqIndex < 0 ? count : std::min(count, freqIndex + 1);

  for (int i = from; i < to; i += step) response[i] = TComplex(kLevelFloor, 0);
  const double g = a * kRadiansPerDegreeRounded, h = b * kRadiansPerDegreeRounded;
  const int units = source->RadiatingUnits();
  const double r = source->PistonRadius();
  const double weight = 1.0 / units;

  // Diffraction, when the caller allows it and the baffle simulates any.
  const TBaffleComponent* diffractor = nullptr;
  if (dType != 0 && offAxisDiffract) {
    TBaffleComponent* found = FindBaffle();
    baffle = found;
    diffractor = found;
    if (diffractor && !diffractor->enableDiffract && !diffractor->enableNearBoundary)
      diffractor = nullptr;
  }
  // The direct sound is a full-space monopole: with the edges simulated the
  // baffle doubles it, the room reflections alone do not.
  const double level = diffractor && diffractor->enableDiffract ? 2.0 : 1.0;
  const double offAxis = std::min(0.5, 1 - std::min(1.0, 2 * std::cos(g) * std::cos(h)));

  for (int k = 0; k < units; ++k) {
    const double ax = -phiX[k] * kRadiansPerDegreeRounded, ay = -phiY[k] * kRadiansPerDegreeRounded;
    const UnitView v = st.infDist
                           ? FarView(g, h, dX[k], dY[k], dZ[k], ax, ay)
                           : NearView(g, h, dX[k], dY[k], dZ[k], ax, ay, st.mDist, r, st.excessPhase);
    // Phase per Hz: the path delay and the off-axis lag.
    const double turn = -v.delay * kTwoPiRounded +
                        kLag * r * (std::fabs(v.angleY) + std::fabs(v.angleX));
    if (diffractor) {
      diffraction->Compute(diffState[k], GridOf(st), context().fft(), diffracted.data(), r, dX[k],
                           dY[k], dZ[k], st.infDist ? kFarDistance : st.mDist, g, h,
                           diffractor->Params());
    }
    // Straight ahead the directivity is exactly 1, and without a path
    // difference the turn is exactly 1 + j0, whose product changes at most
    // the sign of a zero part, which the sum below drops: both are skipped.
    const bool directed = !diffractOnly && (v.angleX != 0 || v.angleY != 0);
    const bool turned = turn != 0 || diffractor;
    for (int i = from; i < to; i += step) {
      TComplex u = pressure[i] * v.scale;
      if (turned) u *= Turn(turn * f[i]);
      if (directed)
        u *= PistonDirectivity(f[i], r, v.angleY, kRearLoss) *
             PistonDirectivity(f[i], r, v.angleX, kRearLoss);
      if (diffractor) {
        const TComplex w = (diffractOnly ? diffracted[i] - offAxis : diffracted[i] + 1.0) * level;
        u = dType == 1 ? u * w : u / w;
      }
      response[i] += u * weight;
    }
  }

  // A plain offset of 1 multiplies by 1 + j0, which leaves a sum that
  // started at kLevelFloor + j0 as it is.
  const bool transfer = tFuncEnable && tFuncData && tFuncData->valid;
  if (transfer || tFuncOffset != 1.0) {
    for (int i = from; i < to; i += step)
      response[i] *= transfer ? tFuncOffset * tFuncData->data[static_cast<std::size_t>(i)]
                              : TComplex(tFuncOffset, 0);
  }

  DriverRadiation driver;
  if (freqIndex < 0 && source->Driver(driver)) ApplyDriverExtras(driver, response, count, step);

  for (int i = from; i < to; i += step) {
    if (out.mag) out.mag[i] = 20 * std::log10(std::abs(response[i]) + 1e-12);
    if (out.phase)
      out.phase[i] = PhaseDegrees(response[i]);
  }
  if (!out.phase || !out.groupDelay) return;
  if (freqIndex < 0) {
    GroupDelayFromPhase(st, out.phase, out.groupDelay);
  } else {
    GroupDelayAround(f, out.phase, out.groupDelay, freqIndex);
  }
}

void TRadiationComponent::ApplyDriverExtras(DriverRadiation& driver, TComplex* response, int count,
                                            int step) {
  const double* f = owner->settings->f.data();
  DriverHFModel* hf = driver.hf;
  if (hf && hf->enable && hf->data && hf->data->valid && count > 0) {
    // The measured response, delayed, takes over from the last point below
    // hf.freq, scaled to the network's level at the first point above.
    int merge = 0;
    int above = -1;
    for (int i = 0; i < count; i += step) {
      hf->curve[i] = hf->data->data[static_cast<std::size_t>(i)] *
                     Turn(-kTwoPiRounded * f[i] * hf->delay);
      if (f[i] < hf->freq) merge = i;
      if (above < 0 && f[i] >= hf->freq) above = i;
    }
    const double m = above < 0 ? 1.0 : 1 / std::abs(hf->curve[above] + 1e-32);
    for (int i = merge; i < count; i += step) response[i] *= m * hf->curve[i];
  }
  if (driver.acDelay != 0) {
    for (int i = 0; i < count; i += step) response[i] *= Turn(-kTwoPiRounded * f[i] * driver.acDelay);
  }
  if (driver.indSim == 1 && driver.reOverZe) {
    for (int i = 0; i < count; i += step) response[i] /= driver.reOverZe[i];
  }
}
