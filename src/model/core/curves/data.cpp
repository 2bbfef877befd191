/*
 * Reads measured curves onto the frequency grid and answers what a curve gives at an angle off
 * axis. LoadFromFile takes a cached result or calls ReadFile, which checks the whole text first
 * and then feeds its lines to a Resampler, one for the on-axis curve and one for each off-axis
 * block. SortOffAxis and UpdateMagPhase follow on every path, because GetOffAxisValue searches the
 * angle lists in ascending order and blends levels in dB and phases in degrees. A failed load
 * leaves a flat curve of 1.
 */
#include "data.h"

#include <algorithm>
#include <cmath>

#include "curve_check.h"
#include "curve_load_cache.h"
#include "curve_load_cache_entries.h"
#include "data_text.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"

namespace {

// One line of a measured-curve file.
struct DataLine {
  enum Kind { Skip, Data, Block } kind = Skip;
  double f = 1, m = 1, p = 0;  // Hz, dB or ohm, radians
  double h = 0, v = 0;         // angles of a block line
};

DataLine ParseBlockLine(std::string_view line) {
  DataLine out;
  if (!ReadOffAxisAngles(line, out.h, out.v)) return out;  // marker alone: no effect
  out.kind = DataLine::Block;
  return out;
}

DataLine ParseDataLine(std::string_view line, TDataKind kind) {
  if (line.find(kOffAxisBlockMarker) != std::string_view::npos) return ParseBlockLine(line);
  DataLine out;
  double numbers[3];
  const int n = ParseDataNumbers(line, numbers);
  if (n == 0) return out;
  // Columns the line lacks keep the defaults of DataLine: magnitude 1 and phase 0.
  out.f = numbers[0];
  if (n > 1) out.m = numbers[1];
  if (n > 2) out.p = numbers[2];
  if (kind == TDataKind::Spl && out.m > kMaxSplLevelDb) out.m = kMaxSplLevelDb;
  if (out.m < kMinSplLevelDb) out.m = kMinSplLevelDb;
  out.p *= kRadiansPerDegree;
  out.kind = DataLine::Data;
  return out;
}

TComplex Polar(double magnitude, double phase) {
  return {magnitude * std::cos(phase), magnitude * std::sin(phase)};
}

// Resamples the data lines of one curve onto the grid, point by point.
class Resampler {
 public:
  Resampler(const double* grid, int count, TDataKind kind, TComplex* target, const TComplex* divisor)
      : grid_(grid), n_(count), kind_(kind), target_(target), divisor_(divisor) {}

  // One line can compute several grid points or none: with a grid of 100, 200 and 400 Hz, a line
  // at 90 computes nothing and a following one at 250 computes both 100 and 200. The line is
  // remembered only after the loop, since Value interpolates between the previous line and this
  // one. Frequencies must rise, which CheckCurveText has ensured.
  void Add(double f, double m, double p) {
    while (i_ < n_ && Reaches(f)) {
      target_[i_] = Value(f, m, p);
      if (divisor_) target_[i_] /= divisor_[i_];
      ++i_;
    }
    f0_ = f;
    m0_ = m;
    p0_ = p;
  }
  // Grid points above the last computed one take its value.
  void Hold() {
    // Starting from k >= 1 leaves the target untouched when no point was computed, as there is no
    // value to repeat.
    for (int k = i_; k >= 1 && k < n_; ++k) target_[k] = target_[i_ - 1];
  }
  bool Computed() const { return i_ > 0; }

 private:
  // A line beyond grid point i computes it; the top grid point has no later
  // line to take its value from, so a line on it computes it too.
  bool Reaches(double f) const { return f > grid_[i_] || (i_ == n_ - 1 && f == grid_[i_]); }
  TComplex Value(double f, double m, double p) const {
    // No earlier line exists yet, so grid points below the first line take its value unchanged.
    if (f0_ == 0) return kind_ == TDataKind::Spl ? Polar(std::pow(10.0, m / 20), p) : Polar(m, p);
    // Interpolation is linear in log frequency, and for SPL in dB: between 80 dB at 100 Hz and 90
    // dB at 1000 Hz, a grid point at 316.2 Hz has t = 0.5 and gets 85 dB.
    double t = (std::log(grid_[i_]) - std::log(f0_)) / (std::log(f) - std::log(f0_));
    if (!(t >= 0)) t = 0;  // also a NaN from a grid point at or below 0 Hz
    if (t > 1) t = 1;
    const double level = (1 - t) * m0_ + t * m;
    const double magnitude = kind_ == TDataKind::Spl ? std::pow(10.0, level / 20) : level;
    double phase;
    // Phases of opposite sign are not blended, because going from 170° to -170° would pass through
    // 0°. The nearer line's phase is taken instead, the later one's from t = 0.5 on.
    if (p0_ * p > 0) {
      phase = (1 - t) * p0_ + t * p;
    } else {
      phase = t < 0.5 ? p0_ : p;
    }
    return Polar(magnitude, phase);
  }

  const double* grid_;
  int n_;
  TDataKind kind_;
  TComplex* target_;
  const TComplex* divisor_;
  int i_ = 0;
  double f0_ = 0, m0_ = 0, p0_ = 0;
};

void UpdateDisplay(const TComplex* data, int count, TDataKind kind, double* mag, double* phase) {
  for (int i = 0; i < count; ++i) {
    const TComplex z = data[i];
    // The small addend keeps the logarithm finite: a value of 0 shows as -240 dB.
    mag[i] = kind == TDataKind::Spl ? 20 * std::log10(std::abs(z) + 1e-12)
                                    : std::abs(z + TComplex(1e-12, 0));
    phase[i] = PhaseDegrees(z);
  }
}

}  // namespace

void GridDataContext::SetLogGrid(double f0, double f1, int points) {
  count = std::clamp(points, 0, TData::kPoints);
  f.assign(TData::kPoints, 0.0);
  if (count < 2) {
    if (count == 1) f[0] = f0;
    return;
  }
  // The step is in decades and needs at least two points: 20 to 20000 Hz in 4 points gives a = 1
  // and the grid 20, 200, 2000, 20000. Entries of f beyond count stay 0.
  const double a = std::log10(f1 / f0) / (count - 1);
  for (int i = 0; i < count; ++i) f[static_cast<std::size_t>(i)] = std::pow(10.0, i * a) * f0;
}

TData::TDataOffAxis::TDataOffAxis(double a) : angle(a) {
  // A 0° curve keeps its arrays empty, so UpdateMagPhase must skip it: writing count values there
  // would run past them.
  if (angle == 0) return;
  mag.assign(kPoints, 0.0);
  phase.assign(kPoints, 0.0);
  data.assign(kPoints, TComplex(0, 0));
}

void TData::TDataOffAxis::UpdateMagPhase(int count) {
  if (angle == 0) return;
  UpdateDisplay(data.data(), count, TDataKind::Spl, mag.data(), phase.data());
}

TData::TData(DataContext* context, TDataKind k)
    : mag(kPoints, 0.0), phase(kPoints, 0.0), data(kPoints, TComplex(1, 0)), kind(k),
      context_(context) {
  // The arrays and flags start as Clear leaves them (without filling the
  // arrays twice); the lists get their 0° curve.
  ResetOffAxis();
}

int TData::PointCount() const {
  if (!context_) return 0;
  // The clamp keeps every loop over the grid within the kPoints entries of the arrays.
  return std::clamp(context_->GridPointCount(), 0, kPoints);
}

void TData::Clear() {
  std::fill(mag.begin(), mag.end(), 0.0);
  std::fill(phase.begin(), phase.end(), 0.0);
  std::fill(data.begin(), data.end(), TComplex(1, 0));
  flat = false;
  valid = false;
  splSmoooth = 0;
  dShape = 0;
  fName = "*.txt";
  loadProblem = {};
  ResetOffAxis();
  hasH = false;
  hasV = false;
}

void TData::ResetOffAxis() {
  offAxisH.clear();
  offAxisV.clear();
  offAxisH.emplace_back(0.0);
  offAxisV.emplace_back(0.0);
  hasOffAxis = false;
}

void TData::SetFlatData() { std::fill(data.begin(), data.end(), TComplex(1, 0)); }

void TData::UpdateMagPhase() {
  const int n = PointCount();
  UpdateDisplay(data.data(), n, kind, mag.data(), phase.data());
  hasH = !offAxisH.empty();
  hasV = !offAxisV.empty();
  for (TDataOffAxis& c : offAxisH) c.UpdateMagPhase(n);
  for (TDataOffAxis& c : offAxisV) c.UpdateMagPhase(n);
}

bool TData::LoadFromFile(std::string_view name) {
  if (!name.empty()) fName = std::string(name);
  CurveLoadCache* cache = context_ ? CurveLoadScope::Current() : nullptr;
  if (cache) {
    const int n = PointCount();
    const double* grid = context_->GridFrequencies();
    // The key is built before ReadFile runs, because ReadFile replaces fName with the name that
    // opened, while later parts ask by the original name.
    CurveLoadCache::Key key{fName, context_->ProjectDirectory(), kind, std::vector<double>(grid, grid + n)};
    if (const CurveLoadCache::Entry* entry = cache->Find(key)) {
      const CurveLoadCache::Result& r = entry->result;
      fName = r.fName;
      valid = r.valid;
      loadProblem = r.loadProblem;
      std::copy(r.data.begin(), r.data.end(), data.begin());
      hasOffAxis = r.hasOffAxis;
      offAxisH = r.offAxisH;
      offAxisV = r.offAxisV;
    } else {
      ReadFile();
      // Failed reads are stored too. The next part naming the file skips the read but still passes
      // through the failure branch below and reports it.
      cache->Store(std::move(key), {fName, valid, loadProblem, std::vector<TComplex>(data.begin(), data.begin() + n),
                                    hasOffAxis, offAxisH, offAxisV});
    }
  } else {
    ReadFile();
  }
  if (!valid) {
    // A read that ends in NoData may already have added off-axis blocks, so the lists are reset
    // along with the data. A name with an asterisk, such as the one Clear sets, is not reported.
    SetFlatData();
    ResetOffAxis();
    if (context_ && fName.find('*') == std::string::npos)
      context_->ReportMissingFile(fName, CurveLoadReason(loadProblem));
  }
  SortOffAxis();
  UpdateMagPhase();
  return valid;
}

void TData::ReadFile() {
  valid = false;
  std::string opened, text;
  const std::string projectDir = context_ ? context_->ProjectDirectory() : std::string();
  std::string why;
  const bool open = context_ && ReadDataFileText(fName, projectDir, opened, text, &why);
  loadProblem = {};
  if (open) {
    loadProblem = CheckCurveText(text, kind);
  } else if (context_ && fName.find('*') == std::string::npos) {
    loadProblem.kind = CurveFileProblem::Kind::NotOpened;
    loadProblem.text = why;
  }
  // A refused file leaves before fName, the data or the lists are touched.
  if (!open || loadProblem.refused()) return;
  fName = opened;
  ResetOffAxis();
  const int n = PointCount();
  const double* grid = context_->GridFrequencies();
  Resampler onAxis(grid, n, kind, data.data(), nullptr);
  // This one has no target yet; current points to it only after a block line has replaced it with
  // a real one.
  Resampler block(grid, n, kind, nullptr, nullptr);
  Resampler* current = &onAxis;
  std::vector<TDataOffAxis>* blockPlane = nullptr;  // the plane of the open block
  bool skipping = false;                             // a block beyond the plane's room
  auto closeBlock = [&] {
    current->Hold();
    // A block that reached no grid point would read as a −240 dB curve.
    if (blockPlane && !current->Computed()) blockPlane->pop_back();
    blockPlane = nullptr;
  };
  ForEachTextLine(text, [&](std::string_view line) {
    const DataLine d = ParseDataLine(line, kind);
    if (d.kind == DataLine::Block) {
      if (d.h == 0 && d.v == 0) return true;
      // Closing first also completes the on-axis curve up to the top of the grid, which the blocks
      // divide by.
      closeBlock();
      hasOffAxis = true;
      std::vector<TDataOffAxis>& plane = d.h != 0 ? offAxisH : offAxisV;
      // The 0° entry counts towards the room. Lines of a skipped block are dropped until the next
      // block that fits.
      skipping = static_cast<int>(plane.size()) >= kMaxOffAxisCurves;
      if (skipping) return true;
      plane.emplace_back(d.h != 0 ? d.h : d.v);
      blockPlane = &plane;
      // SPL blocks are stored relative to the on-axis curve: 80 dB against 86 dB on axis becomes a
      // factor of -6 dB, which GetOffAxisValue multiplies back.
      const TComplex* divisor = kind == TDataKind::Spl ? data.data() : nullptr;
      block = Resampler(grid, n, kind, plane.back().data.data(), divisor);
      current = &block;
      return true;
    }
    if (d.kind == DataLine::Data && !skipping) current->Add(d.f, d.m, d.p);
    return true;
  });
  closeBlock();
  // Lines that all lie below the lowest grid point pass CheckCurveText but compute nothing, and
  // end here as NoData.
  valid = onAxis.Computed();
  if (!valid) loadProblem.kind = CurveFileProblem::Kind::NoData;
}

void TData::SortOffAxis() {
  if (!hasOffAxis) return;
  for (std::vector<TDataOffAxis>* plane : {&offAxisH, &offAxisV}) {
    std::stable_sort(plane->begin(), plane->end(),
                     [](const TDataOffAxis& a, const TDataOffAxis& b) { return a.angle < b.angle; });
    // After the sort the angles from 1000 up stand at the end, so one erase removes them.
    const auto tooLarge = std::find_if(plane->begin(), plane->end(),
                                       [](const TDataOffAxis& c) { return !(c.angle < 1000); });
    plane->erase(tooLarge, plane->end());
  }
}

namespace {

TComplex PlaneFactor(const std::vector<TData::TDataOffAxis>& list, bool present, double a, int i) {
  if (list.empty()) return {1, 0};
  if (a < 0 && list.front().angle >= 0) a = -a;  // measured on one side only: symmetric
  if (a == 0 || !present) return {1, 0};
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  std::size_t k = 0;
  while (k < list.size() && !(list[k].angle >= a)) ++k;
  const std::size_t at = static_cast<std::size_t>(i);
  double level, phaseDeg;
  // Outside the measured angles the end curve is held: with curves up to 60°, 75° gets the 60°
  // one.
  if (k == 0 || k == list.size()) {
    const TData::TDataOffAxis& c = k == 0 ? list.front() : list.back();
    level = c.MagAt(at);
    phaseDeg = c.PhaseAt(at);
  } else {
    const TData::TDataOffAxis& prev = list[k - 1];
    const TData::TDataOffAxis& cur = list[k];
    // The search stops at the first angle not below a, so prev lies strictly below it and the
    // divisor is above 0 even when an angle occurs twice. For 40° between 30° and 45°, w is 2/3.
    const double w = (a - prev.angle) / (cur.angle - prev.angle);
    const double p0 = prev.PhaseAt(at);
    double p1 = cur.PhaseAt(at);
    // Undoes a wrap between the two phases: 170° and -170° become 170° and 190°, whose middle is
    // 180° and not 0°.
    if (p1 - p0 > 300) p1 -= 360;
    if (p1 - p0 < -300) p1 += 360;
    phaseDeg = (1 - w) * p0 + w * p1;
    level = (1 - w) * prev.MagAt(at) + w * cur.MagAt(at);
  }
  return Polar(std::pow(10.0, level / 20), phaseDeg * kRadiansPerDegree);
}

}  // namespace

TComplex TData::GetOffAxisValue(int index, double hAngle, double vAngle) const {
  if (index < 0 || index >= kPoints) return {1, 0};
  const TComplex onAxis = data[static_cast<std::size_t>(index)];
  if (!hasOffAxis) return onAxis;
  // The planes combine as a product, so their levels add: -6 dB horizontally and -3 dB vertically
  // give -9 dB against the axis.
  return onAxis * PlaneFactor(offAxisH, hasH, hAngle, index) *
         PlaneFactor(offAxisV, hasV, vAngle, index);
}
