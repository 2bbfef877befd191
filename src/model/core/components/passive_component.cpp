/*
 * Turns the value record of a two-pin part into an impedance and an admittance per grid point, and
 * edits, stores and measures that part. values[0] is the record in use, values[1] a stored copy.
 * SetValue, StepValue and a switch click change values[0] and run Compute at once; RestoreValues
 * does not, and leaves the difference to ComputeUnlessCurrent, which compares the inputs with
 * those of its last run. After a solve, PostSolve adds up stress point by point and relies on
 * index 0 coming first, since that call resets the sums.
 */
#include "passive_component.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "e_series.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/support/pool.h"
#include "core/document/program_values.h"
#include "core/document/update_codes.h"
#include "core/support/level_floor.h"

namespace {

struct KindGeometry {
  int minDrag;
  int maxDrag;
  int labelCount;
};

KindGeometry GeometryOf(int typeId) {
  switch (typeId) {
    case CT_SWITCH: return {4, 100, 1};
    case CT_WIRE: return {2, 100, 1};
    default: return {4, 40, 2};
  }
}

// 1 / z without the overhead of the general complex division (Smith's
// method keeps it safe for large and small parts). The solver's lanes
// repeat it where they work a coil or a capacitor out (TAdmittanceLaw).
inline TComplex Reciprocal(TComplex z) {
  // Dividing by the larger part first keeps the ratio r within -1..1, so no square is formed that
  // could overflow. For 3 + 4j, r = 0.75 and d = 6.25, which gives 0.12 - 0.16j. A z of 0 gives
  // 0/0, so callers keep it out.
  const double a = z.real(), b = z.imag();
  if (std::fabs(a) >= std::fabs(b)) {
    const double r = b / a, d = a + b * r;
    return {1.0 / d, -r / d};
  }
  const double r = a / b, d = a * r + b;
  return {r / d, -1.0 / d};
}

}  // namespace

TPassiveComponent::TPassiveComponent(int type, TGenFilter* design, int scale)
    : TComponentBase(type, 2, scale, design) {
  const KindGeometry g = GeometryOf(typeId);
  minDrag = g.minDrag;
  maxDrag = g.maxDrag;
  labelCount = g.labelCount;
  pt[1] = {-4, 0};
  pt[2] = {4, 0};
  pt[9] = {-3, -1};
  rot = 0;
  InitRecord(values[0], 0);
  InitRecord(values[1], 1);
  // Without a pool admittance stays null, and Compute then fills neither array.
  if (TDPoZeFiltList* pool = ArrayPool()) admittance = pool->GetComplexArray();
  UpdateGeometry();
}

TPassiveComponent::~TPassiveComponent() {
  // The array is on loan from the owner's pool, so it is handed back there, not deleted.
  if (owner && admittance) context().pool().ReleaseComplexArray(admittance);
}

void TPassiveComponent::InitRecord(TCData& record, int index) {
  record.type = static_cast<std::uint8_t>(typeId);
  record.index = index;
  record.owner = this;
  switch (typeId) {
    case CT_INDUCTOR:
      record.val = 0.001;
      record.minVal = 1e-9;
      record.maxVal = 1000;
      break;
    case CT_CAPACITOR:
      record.val = 1e-6;
      record.minVal = 1e-12;
      record.maxVal = 10;
      break;
    default:  // the resistor, and the kinds that do not use the values
      record.val = 1;
      record.minVal = 0.001;
      record.maxVal = 1e8;
      break;
  }
  // Both records get a file object of their own; in the other kinds the pointer stays null, which
  // the users of `file` test for.
  if (typeId == CT_COMPLEXZ) record.file = std::make_unique<TImpedanceFile>();
}

bool TPassiveComponent::HasValue() const {
  return typeId == CT_RESISTOR || typeId == CT_INDUCTOR || typeId == CT_CAPACITOR;
}

const TComplex* TPassiveComponent::GridS() const {
  return owner ? owner->Settings().s.data() : nullptr;
}

int TPassiveComponent::SnapSetting() const {
  return owner ? owner->Settings().snapType : 0;
}

// --- value records -----------------------------------------------------

void TPassiveComponent::CopyRecord(const TCData& from, TCData& to) const {
  // Copied field by field: type, index, owner and tolerance stay those of the target record, and
  // an impedance file passes on its name and scale but not its curve.
  to.val = from.val;
  to.minVal = from.minVal;
  to.maxVal = from.maxVal;
  switch (typeId) {
    case CT_SWITCH: to.swmode = from.swmode; break;
    case CT_INDUCTOR: to.ri = from.ri; break;
    case CT_CAPACITOR:
      to.esr = from.esr;
      to.loss = from.loss;
      break;
    case CT_COMPLEXZ:
      if (from.file && to.file) {
        to.file->scale = from.file->scale;
        to.file->fName = from.file->fName;
      }
      break;
    default: break;
  }
}

void TPassiveComponent::StoreValues(int index) {
  if (index < 0 || index >= static_cast<int>(values.size())) return;
  // Index 0 is the current record itself, so with two records only index 1 copies anything.
  if (index != 0) CopyRecord(values[0], values[static_cast<std::size_t>(index)]);
}

void TPassiveComponent::RestoreValues(int index) {
  if (index < 0 || index >= static_cast<int>(values.size())) return;
  if (index != 0) CopyRecord(values[static_cast<std::size_t>(index)], values[0]);
  // Only the name was copied; the curve comes from the file again.
  if (typeId == CT_COMPLEXZ) LoadCurve();
}

void TPassiveComponent::ReleaseData() {
  // The records live inside the part; what they own outside it is the curve.
  for (TCData& record : values)
    if (record.file) record.file->data.reset();
}

void TPassiveComponent::ReloadData() {
  if (typeId == CT_COMPLEXZ) LoadCurve();
  TComponentBase::ReloadData();
}

void TPassiveComponent::LoadCurve() {
  TImpedanceFile* file = values[0].file.get();
  if (!file || !file->data) return;
  // A part with no file named yet gets a flat curve and is not reported as missing.
  if (file->fName.empty()) {
    file->data->SetFlat();
    return;
  }
  if (owner) file->data->SetDataContext(&owner->dataContext());
  if (!file->data->LoadFromFile(file->fName) && owner)
    context().addMissingFile(file->fName, file->data->LoadFailureReason());
}

TComplex TPassiveComponent::FileImpedance(int freqIndex) const {
  const TImpedanceFile* file = values[0].file.get();
  // Other kinds end here, and so does a file part whose curve ReleaseData has dropped.
  if (!file || !file->data) return {1.0, 0.0};
  return file->data->At(freqIndex);
}

// --- geometry ----------------------------------------------------------

void TPassiveComponent::UpdateGeometry() {
  TComponentBase::UpdateGeometry();
  // The box is four grid units along the part and two across. At (10, 5) with a grid of 6 and rot
  // 0 it is 48, 24, 72, 36.
  const int g = gridScale;
  const int x = pt[0].x, y = pt[0].y;
  if (rot % 2 == 0)
    bounds = {(x - 2) * g, (y - 1) * g, (x + 2) * g, (y + 1) * g};
  else
    bounds = {(x - 1) * g, (y - 2) * g, (x + 1) * g, (y + 2) * g};
}

void TPassiveComponent::Rotate() {
  rot = (rot + 1) % 2;
  UpdateGeometry();
}

// --- simulation ----------------------------------------------------------

double TPassiveComponent::EffectiveValue() const {
  const TCData& d = values[0];
  double v = d.val;
  // Both tolerances are added to 1, so a downward one has to be negative: 100 ohm with tdown =
  // -0.05 counts as 95 ohm. The record itself keeps its nominal value.
  if (owner && owner->toleranceRun && d.tol.enable) v *= 1.0 + (d.tol.useUp ? d.tol.tup : d.tol.tdown);
  return v;
}

TPassiveComponent::ComputeInputs TPassiveComponent::InputsOf(const TComplex* s,
                                                             std::uint64_t gridVersion) const {
  const TCData& d = values[0];
  ComputeInputs in;
  in.s = s;
  in.gridVersion = gridVersion;
  in.work = workArray;
  in.admittance = admittance;
  in.count = GetFreqPointCount();
  in.step = GetFreqStep();
  // The effective value is compared, so a tolerance run or a change of its direction brings a new
  // computation. As bits a NaN equals itself; as a double it would force a computation on every
  // call.
  in.value = std::bit_cast<std::uint64_t>(EffectiveValue());
  in.ri = std::bit_cast<std::uint64_t>(d.ri);
  in.esr = std::bit_cast<std::uint64_t>(d.esr);
  in.loss = std::bit_cast<std::uint64_t>(d.loss);
  in.swmode = d.swmode;
  return in;
}

void TPassiveComponent::ComputeUnlessCurrent(const TComplex* s, std::uint64_t gridVersion) {
  // A null grid is resolved before the comparison, so it matches an earlier call that named the
  // same grid. The pointer cannot show that the grid's contents changed; gridVersion has to.
  if (!s) s = GridS();
  const ComputeInputs in = InputsOf(s, gridVersion);
  if (computed_ && in == computedFrom_) return;
  Compute(s);
  // Recorded only after Compute, which clears computed_ itself.
  computedFrom_ = in;
  computed_ = true;
}

void TPassiveComponent::Compute(const TComplex* s) {
  // A computation from elsewhere may see another grid under the same version.
  computed_ = false;
  admittanceLaw = TAdmittanceLaw();
  // Counted even when the checks below return early, because the law has already been reset by
  // then.
  admittanceLawChanges.fetch_add(1, std::memory_order_relaxed);
  if (!s) s = GridS();
  if (!s || !workArray || !admittance || typeId == CT_COMPLEXZ) return;
  const TCData& d = values[0];
  const double v = EffectiveValue();

  const int count = GetFreqPointCount();
  // Only every step-th point is written: a count of 10 with a step of 4 fills 0, 4 and 8, and the
  // points between keep their old contents.
  const int step = GetFreqStep();
  auto fillConstant = [&](double z) {
    const double y = 1.0 / z;
    for (int i = 0; i < count; i += step) {
      workArray[i] = z;
      admittance[i] = y;
    }
    admittanceLaw.kind = TAdmittanceLawKind::kConstant;
    admittanceLaw.constant = y;
  };
  switch (typeId) {
    case CT_SWITCH:
      // Any swmode other than 1 counts as open. Open is a finite resistance, so the admittance is
      // 1e-12 S and not 0.
      fillConstant(d.swmode == 1 ? kClosedSwitchOhm : kOpenSwitchOhm);
      break;
    case CT_WIRE:
      fillConstant(kWireOhm);
      break;
    case CT_RESISTOR:
      // A resistor of 0 becomes 1e-9 ohm, the same as a wire, because 1/0 would put an infinity
      // into the admittance.
      fillConstant(v == 0 ? 1e-9 : v);
      break;
    case CT_INDUCTOR: {
      // At f = 0 the s term vanishes and only r is left, so a coil without series resistance gets
      // 1e-6 ohm to keep z from being 0. The law below carries this r too, and so agrees with the
      // array.
      const double r = d.ri == 0 ? 1e-6 : d.ri;
      for (int i = 0; i < count; i += step) {
        const TComplex z = r + s[i] * v;
        workArray[i] = z;
        admittance[i] = Reciprocal(z);
      }
      admittanceLaw = {TAdmittanceLawKind::kCoil, s, TComplex(), v, r, 0.0};
      break;
    }
    case CT_CAPACITOR: {
      // Y = sC / (1 + sC esr + j 0.01 loss) is 1/Z of the series model
      // 1/(sC) + esr + loss % of the reactance, and stays finite (0) where
      // sC is 0, at f = 0 or C = 0.
      const TComplex jLoss(0.0, 0.01 * d.loss);
      admittanceLaw = CapacitorLaw(s, v, d.esr, jLoss.imag());
      for (int i = 0; i < count; i += step) {
        const TComplex sc = s[i] * v;
        admittance[i] = sc * Reciprocal(1.0 + sc * d.esr + jLoss);
        // Stays in place where sC is 0 or the sum below overflows. At sC = 0 the admittance is
        // exactly 0, so there the two arrays are not reciprocals of each other.
        TComplex z(kNoImpedanceOhm, 0.0);
        if (sc != 0.0) {
          const TComplex x = Reciprocal(sc);
          // The reactance x.imag() is negative for a positive capacitance and frequency, hence the
          // minus sign: -1000 ohm with a loss of 2 percent adds 20 ohm of resistance.
          const TComplex lossy(x.real() + d.esr + 0.01 * d.loss * -x.imag(), x.imag());
          if (std::isfinite(lossy.real()) && std::isfinite(lossy.imag())) z = lossy;
        }
        workArray[i] = z;
      }
      break;
    }
    default: break;
  }
}

OptimizerStage TPassiveComponent::optimizerStage() const {
  return HasValue() ? OptimizerStage::Parts : OptimizerStage::None;
}

void TPassiveComponent::MoveOptimizerValues(OptimizerMoves& moves) {
  // Each trial goes through SetValue, so it is clamped to minVal..maxVal and the arrays are
  // refilled before the error is evaluated. The direction is passed by reference, so a turn made
  // in the walk outlasts this call.
  moves.Walk([this] { return current().val; }, [this](double value) { SetValue(value); }, moves.PartDirection(),
             moves.NewFactor());
}

bool TPassiveComponent::ReadsBack() const {
  return owner && HasValue() && owner->Settings().powerSettings.enable;
}

void TPassiveComponent::AppendToleranceItems(std::vector<ToleranceItem>& items) {
  // The item points into this part's own record, so the list must not be used after the part is
  // gone.
  if (HasValue() && current().tol.enable) items.push_back({&current().tol, this});
}

void TPassiveComponent::PostSolve(const TComplex* result, int freqIndex) {
  if (!result || !ReadsBack()) return;
  const TGenSettings& settings = owner->Settings();
  if (freqIndex == 0) {
    // The first grid point adds no stress of its own; it only starts the sums, at the floor and
    // not at 0.
    powerSum = currentSquareSum = voltageSquareSum = kLevelFloor;
    return;
  }
  if (freqIndex < 0 || freqIndex >= kMaxFreqPoints) return;
  const std::size_t i = static_cast<std::size_t>(freqIndex);
  // A point beyond the end of the weights counts with weight 0.
  const double w = i < settings.powerSettings.psd.size() ? settings.powerSettings.psd[i] : 0.0;
  const TComplex v = result[nodeOfPin[1]] - result[nodeOfPin[2]];
  const TCData& d = values[0];
  switch (typeId) {
    case CT_RESISTOR:
      // norm is the squared magnitude: 2 V across 8 ohm with a weight of 0.5 adds 4 · 0.5 / 8 =
      // 0.25 W. The 1e-32 keeps a resistor of 0 from dividing by zero.
      powerSum += std::norm(v) * w / (d.val + 1e-32);
      break;
    case CT_INDUCTOR: {
      const TComplex current = v / (d.ri + 1e-32 + settings.s[i] * d.val);
      currentSquareSum += std::norm(current) * w;
      break;
    }
    case CT_CAPACITOR:
      voltageSquareSum += std::norm(v) * w;
      break;
    default: break;
  }
}

void TPassiveComponent::SetValue(double v) {
  const std::string designator = GetValueDisplay().designator;
  TCData& d = values[0];
  if (v > d.maxVal) {
    PutPendingMessage(designator + " reached upper limit");
    v = d.maxVal;
  }
  // Written as a negation so that a NaN, which passes the upper check, ends at minVal here.
  if (!(v >= d.minVal)) {
    PutPendingMessage(designator + " reached lower limit");
    v = d.minVal;
  }
  d.val = v;
  Compute(GridS());
}

// --- value steps -------------------------------------------------------

void TPassiveComponent::GetValueSteps(double* step, double* bigStep) const {
  // While snapping to a series the two results are factors, otherwise amounts to add; a caller has
  // to look at the snap setting to apply them properly.
  const int snap = SnapSetting();
  if (snap == SNAP_E24) {
    *step = 1.2;
    *bigStep = 1.44;
    return;
  }
  if (snap == SNAP_E12) {
    *step = 1.13;
    *bigStep = 1.13 * 1.13;
    return;
  }
  const double val = values[0].val;
  // The lower bound keeps log10 finite for a value of 0, whose step then becomes the kind's
  // smallest one.
  const double a = std::fmax(1e-32, std::fabs(val));
  // Two percent of the value's decade: 470 gives 100 · 0.02 = 2. Truncation goes towards zero, so
  // 0.047 yields the decade 0.1, and the extra 0.1 below brings the step to 0.0002.
  double s = std::pow(10.0, std::trunc(std::log10(a))) * 0.02;
  if (val < 1) s *= 0.1;
  const double smallest = typeId == CT_INDUCTOR ? 1e-9 : typeId == CT_CAPACITOR ? 1e-12 : 0.001;
  s = std::fmax(s, smallest);
  *step = s;
  *bigStep = 10 * s;
}

void TPassiveComponent::SnapToSeries(double& value) const {
  SnapToESeries(value, SnapSetting());
}

double PassiveValueLimits::Nearest(double v) const {
  // Zero passes only where the range reaches down to it, as for a resistor. Other values inside
  // the gap move to its edge and keep their sign: -1e-40 becomes -1e-30.
  if (v == 0 && lowest <= 0) return 0;
  const double clamped = std::clamp(v, lowest, highest);
  if (std::fabs(clamped) < smallest) return std::copysign(smallest, clamped);
  return clamped;
}

PassiveValueLimits PassiveValueLimitsOf(int typeId) {
  constexpr double kLargest = 1e30, kSmallest = 1e-30;
  if (typeId == CT_RESISTOR) return {-kLargest, kLargest, kSmallest};
  return {kSmallest, kLargest, kSmallest};
}

void TPassiveComponent::StepValue(bool up) {
  double step = 0, bigStep = 0;
  GetValueSteps(&step, &bigStep);
  const int snap = SnapSetting();
  double& val = values[0].val;
  if (snap == SNAP_E24 || snap == SNAP_E12)
    val = up ? val * step : val / step;
  else
    val = up ? val + step : val - step;
  SnapToSeries(val);
  // Limited after the snap, so that this has the last word. A capacitor of 1e-12 F steps down by
  // 1e-12 to 0, and if the snap leaves it there it becomes 1e-30.
  val = PassiveValueLimitsOf(typeId).Nearest(val);
  Compute(GridS());
}

// --- simulate-mode clicks ------------------------------------------------

bool TPassiveComponent::MouseAction(int x, int y, AppContext::EditAction action) {
  if (!owner || !PtInBounds(x, y) || page != owner->page) return false;
  if (typeId == CT_WIRE) return false;
  if (typeId == CT_SWITCH) {
    TCData& d = values[0];
    d.swmode = d.swmode == 1 ? 0 : 1;
    // Only the left click counts as an edit of the design.
    if (action == AppContext::EditAction::Click) owner->modified = true;
    // The arrays are refilled before the update is posted, so the new simulation finds the switch
    // in its new state.
    Compute(GridS());
    context().postUpdate(UPD_RESIMULATE_GRAPHS);
    return true;
  }
  context().closeActiveComponentDialog();
  context().openComponentEditor(*this, action, x, y);
  return true;
}

bool TPassiveComponent::Click(int x, int y) {
  return MouseAction(x, y, AppContext::EditAction::Click);
}

bool TPassiveComponent::Edit(int x, int y) {
  return MouseAction(x, y, AppContext::EditAction::Edit);
}

bool TPassiveComponent::EditValue(int row, int x, int y, bool header) {
  if (!owner || (typeId != CT_RESISTOR && typeId != CT_INDUCTOR && typeId != CT_CAPACITOR))
    return false;
  // gridRow comes from FillGrid, so the grid has to be filled before a row can match.
  if (row != gridRow) return false;
  // The design counts as modified as soon as the editor is opened, whether or not a new value is
  // entered.
  owner->modified = true;
  context().openComponentValueEditor(*this, x, y, nullptr);
  return true;
}
