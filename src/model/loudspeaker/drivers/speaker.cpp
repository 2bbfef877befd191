// A measured-data driver unit: its sources, SPL smoothing and the pressure
// it sends towards a listening direction. Nothing here allocates per grid
// point: the totals call Compute for every listening position and polar
// point.
#include "speaker.h"

#include <algorithm>
#include <cmath>

#include "loudspeaker/radiation/baffle_component.h"
#include "loudspeaker/radiation/listening_path.h"
#include "core/document/app_context.h"
#include "core/components/component_array.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/helpers.h"
#include "core/document/program_values.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "driver_component.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

constexpr double kRearLoss = 0.2;

// A factor of magnitude 1: multiplying by it shifts the phase and leaves the level alone.
TComplex Turn(double radians) { return {std::cos(radians), std::sin(radians)}; }

// The phase (degrees) of k relative to its neighbour, unwrapped by a count
// that moves at jumps beyond the limit.
struct Unwrapper {
  double limit;
  int turns = 0;
  // Both arguments are raw phases, and turns carries over from call to call, so each run needs its
  // own instance. With a limit of 90, going from 170 to -170 is a jump of -340, so turns becomes 1
  // and the result is 190.
  double Next(double previous, double phase) {
    const double d = phase - previous;
    if (d > limit) --turns;
    if (d < -limit) ++turns;
    return phase + 360.0 * turns;
  }
};

}  // namespace

TSpeaker::TSpeaker(TDriver* driver) : owner(driver), offAxis(this) {
  DataContext* context = Context();
  splData = std::make_unique<TData>(context, TDataKind::Spl);
  impData = std::make_unique<TData>(context, TDataKind::Impedance);
  tFuncData = std::make_unique<TData>(context, TDataKind::Spl);
  curve = TCurve(magDb.data(), "");
  curve.layer = 2;
  curve.pen = {RandomColor(), PS_DOT, 1};
  // Until data is smoothed the unit has a flat response of 1, and until it is driven its drive is
  // 0.
  smoothed.fill(TComplex(1, 0));
  drive.fill(TComplex(0, 0));
}

TSpeaker::~TSpeaker() = default;

TDriverComponent* TSpeaker::Component() const { return owner ? owner->owner : nullptr; }

TGenFilter* TSpeaker::Design() const {
  TDriverComponent* c = Component();
  return c ? c->owner : nullptr;
}

// Null when the unit has no driver, the driver no component or the component no design; SmoothSpl
// then copies its data unsmoothed.
DataContext* TSpeaker::Context() const {
  TGenFilter* design = Design();
  return design ? &design->dataContext() : nullptr;
}

// A unit without a driver counts as unit 1. While a driver is still constructing its first unit,
// units[0] is null, so that unit gets false here.
bool TSpeaker::IsUnit1() const { return !owner || owner->units[0].get() == this; }

// Returns unit 1's set whichever unit asks, and null while unit 1 is still being constructed.
const TOffAxis* TSpeaker::Unit1Set() const {
  if (!owner || !owner->units[0]) return nullptr;
  return &owner->units[0]->offAxis;
}

void TSpeaker::ReloadData() {
  splData->LoadFromFile("");
  impData->LoadFromFile("");
  tFuncData->LoadFromFile("");
}

// --- smoothing -----------------------------------------------------------------

int TSpeaker::SmoothingHalfWidth(int choice, double f0, double f1, int n) {
  // The largest half width whose window still fits the grid: 1000 points give 499, a window of
  // 999.
  const int most = std::max(0, (n - 1) / 2);
  // Only the first two frequencies are used, which assumes a constant ratio between neighbours. A
  // ratio of 1.01 gives b = 100, so a third of an octave has a half width of 34 and a window of 69
  // points. Two equal frequencies make b infinite.
  const double b = 1 / (f1 / f0 - 1);
  double width = 1;
  switch (choice) {
    case kSmoothNone: width = 0; break;
    case kOct24: width = std::ceil(b / 24); break;
    case kOct12: width = std::ceil(b / 12); break;
    case kOct6: width = std::ceil(b / 6); break;
    case kOct3: width = std::ceil(b / 3); break;
    case kSmoothWide: width = std::ceil(b); break;
    // An unknown choice keeps the preset width of 1, a window of three points.
    default: break;
  }
  // A grid that does not rise (or a NaN) gives the widest window there is.
  if (!(width >= 0) || !(width <= most)) return width < 0 ? 0 : most;
  return static_cast<int>(width);
}

// Reads the data of the linked source but writes this unit's own array, so it must run again
// whenever the link or the source's data changes.
void TSpeaker::SmoothSpl() {
  const TData& d = *splSrc->splData;
  DataContext* context = Context();
  const int n = context ? std::min(context->GridPointCount(), kPoints) : 0;
  // Data with off-axis blocks, or a unit without a grid, is copied as it stands.
  if (d.hasOffAxis || n <= 0) {
    std::copy_n(d.data.begin(), kPoints, smoothed.begin());
    return;
  }
  const double* f = context->GridFrequencies();
  const int half = n >= 2 ? SmoothingHalfWidth(d.splSmoooth, f[0], f[1], n) : 0;
  const double w = 1.0 / (2 * half + 1);
  // Only points with a complete window are averaged here; the two loops at the end fill in the
  // rest.
  for (int i = half; i < n - half; ++i) {
    double level = 0;
    for (int k = i - half; k <= i + half; ++k) level += d.mag[static_cast<std::size_t>(k)];
    // The phase is unwrapped outwards from the centre point, whose raw value anchors the sum. With
    // 150, 170 and -170 in the window, the last counts as 190 and the mean is 170, where a plain
    // mean would give 50. The two directions use different jump limits.
    double sum = d.phase[static_cast<std::size_t>(i)];
    Unwrapper forward{90};
    for (int k = i + 1; k <= i + half; ++k)
      sum += forward.Next(d.phase[static_cast<std::size_t>(k - 1)], d.phase[static_cast<std::size_t>(k)]);
    Unwrapper backward{180};
    for (int k = i - 1; k >= i - half; --k)
      sum += backward.Next(d.phase[static_cast<std::size_t>(k + 1)], d.phase[static_cast<std::size_t>(k)]);
    // The mean is taken over decibels, not amplitudes: 80, 83 and 86 give 83.
    const double m = w * level;
    const double phi = w * sum * kRadiansPerDegreeRounded;
    smoothed[static_cast<std::size_t>(i)] = std::pow(10.0, m / 20) * Turn(phi);
  }
  // Points too close to an end take the nearest averaged value. With 1000 points and a half width
  // of 34, points 0 to 33 copy point 34 and points 966 to 999 copy point 965.
  for (int i = 0; i < half; ++i) smoothed[static_cast<std::size_t>(i)] = smoothed[static_cast<std::size_t>(half)];
  for (int i = n - half; i < n; ++i)
    smoothed[static_cast<std::size_t>(i)] = smoothed[static_cast<std::size_t>(n - half - 1)];
}

// --- response ------------------------------------------------------------------

TBaffleComponent* TSpeaker::FindBaffle() const {
  // Matches by component number, not list position, and the last match wins. Null means there is
  // no such baffle.
  TGenFilter* design = Design();
  if (!design || !owner) return nullptr;
  TBaffleComponent* found = nullptr;
  for (TComponentBase* c : design->components.list(CL_BAFFLES)) {
    if (c->num != owner->baffleRef) continue;
    if (auto* b = dynamic_cast<TBaffleComponent*>(c)) found = b;
  }
  return found;
}

// Works out the unit's pressure towards one direction, for the whole grid when index is -1 or for
// a single grid point. The steps build on one another in response: drive, level and directivity
// first, then the baffle, then the extra transfer function. It returns without touching response
// when the design, its settings or the drive is missing, or when index lies past the grid. The
// angles are in degrees.
void TSpeaker::Compute(const TComplex* driveIn, double gain, double hDeg, double vDeg, int index) {
  TDriverComponent* component = Component();
  TGenFilter* design = Design();
  if (!component || !design || !design->settings || !driveIn) return;
  const TGenSettings& st = *design->settings;
  const int count = std::min({GetFreqPointCount(), static_cast<int>(st.f.size()), kPoints});
  const int step = std::max(1, GetFreqStep());
  if (index >= count) return;
  const int from = index < 0 ? 0 : index;
  const int to = index < 0 ? count : index + 1;
  const double* f = st.f.data();

  // Scaling, delay, shape and size come from the linked source, while position, tilt, off-axis
  // model and the smoothed response are this unit's own.
  const TSpeaker& s = *splSrc;
  const TData& spl = *s.splData;
  const bool blocks = spl.hasOffAxis;
  // Data with its own off-axis blocks always takes the first branch, whatever model is chosen.
  const bool pistonModel = offAxisModel == kPistonModel || blocks;

  // Direction terms: the path difference's delay, the spreading loss and
  // the directions relative to the unit's axis.
  const double h = hDeg * kRadiansPerDegreeRounded, v = vDeg * kRadiansPerDegreeRounded;
  const double tx = phiX * kRadiansPerDegreeRounded, ty = phiY * kRadiansPerDegreeRounded;
  double tau = 0, distance = 0, aH = 0, aV = 0;
  if (st.infDist) {
    const double sh = std::sin(h), sv = std::sin(v);
    // At infinite distance only the path difference counts. With dX = 0.1 m and a horizontal angle
    // of 30 degrees, p is -0.05 m and the sound arrives earlier; a positive dZ lengthens the path.
    // The inner maximum is needed at steep angle pairs: 60 and 60 degrees would give 1 - 1.5 under
    // the root.
    const double p = -dX * sh - dY * sv + dZ * std::sqrt(std::max(0.0, 1 - sh * sh - sv * sv));
    tau = p / kPathSound + s.delay;
    aH = h - tx;
    aV = v - ty;
  } else {
    // At finite distance the listening point lies r away from the origin, and the vector from the
    // unit to it gives both the path length and the angles. The floor under the root covers angle
    // pairs that have no such point.
    const double r = st.mDist;
    const double lx = r * std::sin(h), ly = r * std::sin(v);
    const double lz = std::sqrt(std::max(1e-9, r * r - lx * lx - ly * ly));
    double qx = lx - dX, qy = ly - dY;
    const double qz = lz + dZ;
    distance = std::sqrt(qx * qx + qy * qy + qz * qz);
    const double dH = std::sqrt(qz * qz + qx * qx), dV = std::sqrt(qz * qz + qy * qy);
    // Rounding could push the ratio just beyond 1, where asin yields NaN, so the offsets are held
    // within the hypotenuse.
    qx = std::clamp(qx, -dH, dH);
    qy = std::clamp(qy, -dV, dV);
    aH = (dH > 0 ? std::asin(qx / dH) : 0) - tx;
    aV = (dV > 0 ? std::asin(qy / dV) : 0) - ty;
    // With excessPhase the whole path counts as delay, otherwise only its difference from r: a
    // path of 1.02 m at r = 1 m leaves 0.02 m.
    tau = (st.excessPhase ? distance : distance - r) / kPathSound + s.delay;
  }
  // Radians per hertz, multiplied by the frequency in the loops. A delay of 1 ms at 250 Hz turns
  // the phase back by a quarter turn.
  const double turnPerHz = -tau * 2 * kPiRounded;

  if (pistonModel) {
    const double ra = blocks ? 1e-6 : s.radius;
    const double rb = blocks ? 1e-6 : s.height;
    // The 1/distance gain stops rising closer than twice the radius, or 1 cm if that is larger. A
    // radius of 0.1 m at 0.15 m gives 1/0.2 = 5.
    const double amp = st.infDist ? 1.0 : 1 / std::max(0.01, std::max(2 * radius, distance));
    const double lag = s.enPhaseLag ? kLag : 0.0;
    // Block lookups take degrees relative to the unit's tilt, from the listening angles themselves
    // rather than the offset-corrected aH and aV.
    const double hBlock = (h - tx) * kDegreesPerRadian, vBlock = (v - ty) * kDegreesPerRadian;
    const std::uint8_t shape = spl.dShape;
    for (int i = from; i < to; i += step) {
      const TComplex base = blocks ? spl.GetOffAxisValue(i, hBlock, vBlock) : smoothed[static_cast<std::size_t>(i)];
      const TComplex x = TComplex(kLevelFloor, 0) + amp * gain * s.scSPL * base * driveIn[i];
      const double phi = turnPerHz * f[i];
      TComplex out;
      // Measured blocks already vary with angle, so only the delay is applied to them. Shapes
      // numbered above kRectangular get no directivity either.
      if (blocks || shape > kRectangular) {
        out = x * Turn(phi);
      } else if (shape == kCircular) {
        // The extra phase grows with frequency, size and angle; on axis, or with enPhaseLag off,
        // it is 0.
        const double lambda = lag * f[i] * (ra * std::fabs(aH) + ra * std::fabs(aV));
        out = x * (PistonDirectivity(f[i], ra, aH, kRearLoss) * PistonDirectivity(f[i], ra, aV, kRearLoss)) *
              Turn(phi + lambda);
      } else {
        const double lambda = lag * f[i] * (ra * std::fabs(aH) + rb * std::fabs(aV));
        out = x * (LineSourceDirectivity(f[i], ra, aH, kRearLoss) * LineSourceDirectivity(f[i], rb, aV, kRearLoss)) *
              Turn(phi + lambda);
      }
      response[static_cast<std::size_t>(i)] = out;
    }
  } else {
    // Without a piston size to go by, only the 1 cm minimum limits the gain.
    const double amp = st.infDist ? 1.0 : 1 / std::max(0.01, distance);
    for (int i = from; i < to; i += step) {
      const TComplex x = TComplex(kLevelFloor, 0) + amp * gain * s.scSPL * smoothed[static_cast<std::size_t>(i)] * driveIn[i];
      response[static_cast<std::size_t>(i)] = x * offAxis.Interpolate(f[i], aH, aV) * Turn(turnPerHz * f[i]);
    }
  }

  // Baffle diffraction.
  if (component->dType != 0 && (!pistonModel || index != -1 || component->offAxisDiffract)) {
    // A whole-grid pass of the piston model comes here only if offAxisDiffract is set; single
    // points and imported off-axis data always do when a diffraction type is chosen.
    TBaffleComponent* b = FindBaffle();
    owner->baffle = b;
    if (b && (!pistonModel || b->enableNearBoundary || b->enableDiffract)) {
      const double ra = pistonModel ? (blocks ? 1e-6 : s.radius) : 0.01;
      const double dist = pistonModel ? (st.infDist ? 10.0 : st.mDist) : 0.1;
      // Must run before the loop below, which reads its result from diffracted.
      component->diffraction->Compute(diffState, GridOf(st), component->context().fft(), diffracted.data(),
                                      ra, dX, dY, dZ, dist, h, v, b->Params());
      // With a diffracted part of 0, a g of 2 raises the pressure by about 6.02 dB and a g of 1
      // leaves it as it is. The 1 applies only to the piston model with near boundary on and
      // diffraction off.
      const double g = !pistonModel || !(b->enableNearBoundary && !b->enableDiffract) ? 2.0 : 1.0;
      // Type 2 divides the baffle's effect out instead of multiplying it in, but for the piston
      // model only.
      const bool divide = pistonModel && component->dType == 2;
      for (int i = from; i < to; i += step) {
        const TComplex w = g * (1.0 + diffracted[static_cast<std::size_t>(i)]);
        TComplex& r = response[static_cast<std::size_t>(i)];
        r = divide ? r / w : r * w;
      }
    }
  }

  // The extra transfer function.
  if (s.tFuncEnable && s.tFuncData->valid) {
    // The extra function is read on axis whatever the listening direction.
    for (int i = from; i < to; i += step)
      response[static_cast<std::size_t>(i)] *= s.tFuncOffset * s.tFuncData->GetOffAxisValue(i, 0, 0);
  }

  // The unit's own curves change only on a whole-grid pass, so single-point calls leave them
  // alone.
  if (index != -1 || IsQuickSimulation()) return;
  const bool unfiltered = st.splSettings.showIndividual == 2;
  const double vIn = st.activeRange ? st.activeRange->vIn : 1.0;
  for (int i = 0; i < count; i += step) {
    TComplex z = response[static_cast<std::size_t>(i)];
    // Dividing by the drive and multiplying by the input voltage shows the unit as if fed
    // directly, without the filter ahead of it.
    if (unfiltered) z = z / driveIn[i] * vIn;
    magDb[static_cast<std::size_t>(i)] = 20 * std::log10(std::abs(z) + 1e-12);
    phaseDeg[static_cast<std::size_t>(i)] = PhaseDegrees(z);
  }
}

// --- setup -----------------------------------------------------------------------

TDriver::TDriver(TDriverComponent* component) : owner(component) {
  // Both units exist even when one is in use, because LinkUnitData dereferences both.
  units[0] = std::make_unique<TSpeaker>(this);
  units[1] = std::make_unique<TSpeaker>(this);
  Reset();
}

// Resets the setup's own fields and leaves the two units and their data as they are. The default
// name is D followed by the component's number, or D0 without one.
void TDriver::Reset() {
  invert = false;
  nDriverUnits = 1;
  elConn = 0;
  dText.clear();
  nickName = "D" + FmtInt(owner ? owner->num : 0).str();
  kept.clear();
}

void TDriver::SetText(std::string text) {
  CutText(text, kMaxText);
  dText = std::move(text);
}

void TDriver::SetNickName(std::string text) {
  CutText(text, kMaxNickName);
  nickName = std::move(text);
}

// Unit 1 always uses its own data, and unit 2 borrows SPL and impedance independently of each
// other. The links must be set before smoothing, because SmoothSpl reads through splSrc.
void TDriver::LinkUnitData() {
  TSpeaker& u1 = *units[0];
  TSpeaker& u2 = *units[1];
  u1.splSrc = &u1;
  u1.impSrc = &u1;
  u2.splSrc = u2.splAs1 ? &u1 : &u2;
  u2.impSrc = u2.impAs1 ? &u1 : &u2;
  u1.SmoothSpl();
  u2.SmoothSpl();
}

// Leaves the links between the units as they are, so LinkUnitData must have set them earlier.
void TDriver::ReloadData() {
  for (auto& u : units) {
    u->ReloadData();
  }
  // Unit 2 may smooth unit 1's data: smooth after both are read.
  for (auto& u : units) u->SmoothSpl();
}
