/*
 * Turns measurement files or pasted results into complex curves on the tool's grid, then derives
 * the responses that are shown and summed. Creation runs in a fixed order: the base reset, loading
 * or copying, the subclass's own reset, and a first computation of dB and phase. `data` stays the
 * unprocessed curve; Evaluate and Scale start from it each time, so changed settings do not pile
 * up. Both remember their inputs bit for bit and return early when nothing changed.
 */
#include "lumo_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/plot/pen.h"
#include "core/document/prompter.h"
#include "core/curves/curve_check.h"
#include "core/curves/data_text.h"
#include "lumo_add.h"
#include "lumo_settings.h"
#include "core/document/text_line_file.h"
#include "core/support/angles.h"
#include "core/support/phase_degrees.h"
#include "core/support/level_floor.h"

namespace {

constexpr const char* kBrowseCaption = "Browse file";

TComplex Polar(double magnitude, double phase) {
  return {magnitude * std::cos(phase), magnitude * std::sin(phase)};
}

// The new phase brought within π of the previous one, as subtracting or
// adding 2π one at a time would, but in one step: a phase of 1e20 degrees
// is below 2π's precision and would never leave such a loop.
double Unwrap(double phase, double previous) {
  // For previous = 3 and phase = -3, d is -6, so one turn is added and the result is about 3.283,
  // which is 0.283 from the previous phase instead of 6.
  const double d = phase - previous;
  if (d > kPiRounded) return phase - kTwoPiRounded * std::ceil((d - kPiRounded) / kTwoPiRounded);
  if (d < -kPiRounded) return phase + kTwoPiRounded * std::ceil((-d - kPiRounded) / kTwoPiRounded);
  return phase;
}

struct FilePoint {
  double f = 0, m = 0, p = 0;  // Hz, dB, radians
};

}  // namespace

// The size check makes a key stored for another grid length, or not stored yet, count as
// different. Comparing bytes also lets identical NaNs match, which == would not.
bool SameBits(const std::vector<TComplex>& a, const TComplex* b, int n) {
  return static_cast<int>(a.size()) == n &&
         (n == 0 || std::memcmp(a.data(), b, sizeof(TComplex) * n) == 0);
}

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

double LumoDb(double magnitude) { return 20 * std::log10(std::max(magnitude, kLevelFloor)); }

TDataK::TDataK(TLumoSettings& settings)
    : dB(TLumoSettings::kPoints, 0.0),
      phase(TLumoSettings::kPoints, 0.0),
      data(TLumoSettings::kPoints, TComplex(1, 0)),
      lumoSettings(&settings) {
  curve.SetValues(dB.data());
  curve.pen = TPen{COLOR_GRAY, PS_SOLID, 1};
  curve.layer = 5;
  curve.nPoints = settings.n();
  curve.step = 1;
}

void TDataK::Reset() {
  const int n = lumoSettings->n();
  std::fill_n(dB.begin(), n, 0.0);
  std::fill_n(phase.begin(), n, 0.0);
  std::fill_n(data.begin(), n, TComplex(1, 0));
  name.clear();
}

void TDataK::ComputeDbPhase() {
  const int n = lumoSettings->n();
  for (int i = 0; i < n; ++i) {
    // The small addend keeps the logarithm finite: a zero value reads -240 dB.
    dB[i] = 20 * std::log10(std::abs(data[i]) + 1e-12);
    phase[i] = PhaseDegrees(data[i]);
  }
}

bool TDataK::ReadLine(TextLineFile& file, double& f, double& m, double& p) {
  std::string_view line;
  // At the end of the file the outputs are left as they were, so callers must test the return
  // value first.
  if (!file.Next(line)) return true;
  double numbers[3];
  const int count = ParseDataNumbers(line, numbers);
  f = count > 0 ? numbers[0] : 0;
  // The level is held between the limits and remembered, so a later line with only a frequency
  // repeats it.
  if (count > 1) lastDb_ = std::clamp(numbers[1], kMinSplLevelDb, kMaxSplLevelDb);
  // Degrees to radians in an order that cannot overflow: 1e308° is a finite
  // number, 1e308·π is not.
  if (count > 2) lastPhase_ = numbers[2] * kRadiansPerDegreeRounded;
  m = lastDb_;
  p = lastPhase_;
  return false;
}

namespace {

// The first line of the file whose level or phase no reader takes, or None;
// every line counts, also those past the grid's end, as for a measured curve.
CurveFileProblem FirstLineOutOfBounds(const std::string& path) {
  TextLineFile file;
  // A file that cannot be opened counts as no problem here; LoadFile opens it again and gives the
  // warning.
  if (!file.Open(path)) return {};
  int lineNumber = 0;
  for (std::string_view line; file.Next(line);) {
    CurveFileProblem problem = CheckLevelLine(line, ++lineNumber);
    if (problem.refused()) return problem;
  }
  return {};
}

}  // namespace

void TDataK::LoadFile() {
  // ReadLine carries level and phase over from line to line, so values from an earlier load must
  // not reach the first line of this one.
  lastDb_ = 0;
  lastPhase_ = 0;
  Prompter& prompter = lumoSettings->prompter();
  // The whole file is checked before any point is written, so a refused file leaves `data` as the
  // reset made it.
  if (const CurveFileProblem problem = FirstLineOutOfBounds(name); problem.refused()) {
    prompter.warning(CurveFileFailureText(name, problem), kBrowseCaption);
    return;
  }
  TextLineFile file;
  if (const DataFileRead opened = file.Open(name); !opened) {
    // A file too large for any reader is named as such: its path is right.
    prompter.warning(opened.error == DataFileError::TooLarge
                         ? "Could not open file.\nThe file is larger than " +
                               std::to_string(kMaxDataFileBytes >> 20) + " MB."
                         : "Could not open file.\nCheck if path and filename is correct.",
                     kBrowseCaption);
    return;
  }
  const int n = lumoSettings->n();
  const double* f = lumoSettings->f();
  // The first data line; header and comment lines read as frequency 0.
  FilePoint current;
  bool ended = false;
  do {
    ended = ReadLine(file, current.f, current.m, current.p);
  } while (!ended && current.f == 0);

  int i = 0;
  if (!ended) {
    // Held below the data.
    const TComplex first = Polar(std::pow(10.0, current.m / 20), current.p);
    while (i < n && f[i] < current.f) data[i++] = first;
    FilePoint previous = current;
    for (; i < n; ++i) {
      // From here on the grid point must lie between previous and current. The first pass always
      // enters this branch, since the loop above stopped at the first grid point not below the
      // data.
      if (current.f <= f[i]) {
        // The current point becomes the previous one; lines up to f[i] are
        // passed over.
        previous = current;
        FilePoint next;
        bool found = false;
        // Lines that are no data read as frequency 0 and so never pass the test against f[i].
        while (!ReadLine(file, next.f, next.m, next.p)) {
          if (next.f > f[i]) {
            found = true;
            break;
          }
        }
        // The data ends at or below f[i]; i stays at the first point without a value, for the fill
        // at the end.
        if (!found) break;
        // Unwrapped against the point it is interpolated with, so that a jump from 180 to -180
        // degrees does not sweep through zero.
        next.p = Unwrap(next.p, previous.p);
        current = next;
      }
      const double lnPrevious = std::log(previous.f);
      // The weight is linear in log frequency, and the level is interpolated in dB: between 80 dB
      // at 100 Hz and 86 dB at 400 Hz, a grid point at 200 Hz has t = 0.5 and gets 83 dB.
      const double t = (std::log(f[i]) - lnPrevious) / (std::log(current.f) - lnPrevious);
      const double magnitude = std::pow(10.0, ((1 - t) * previous.m + t * current.m) / 20);
      double ph;
      if (previous.p * current.p > 0) {
        ph = (1 - t) * previous.p + t * current.p;
      } else {
        // Phases of opposite sign, or with one at zero, are not blended; the point nearer in log
        // frequency gives its phase.
        ph = t >= 0.5 ? current.p : previous.p;
      }
      data[i] = Polar(magnitude, ph);
    }
  }
  // With no point computed there is no data[i - 1] for the fill below to repeat.
  if (i == 0) {
    prompter.warning(
        "No data found in file.\nExpected lines of frequency (Hz), magnitude (dB) and phase "
        "(degrees).",
        kBrowseCaption);
    return;
  }
  // The remaining points repeat the last computed value.
  for (int k = i; k < n; ++k) data[k] = data[i - 1];
}

void TDataK::CreateFromFile(const std::string& path) {
  // The qualified call resets only the base part; the subclass's settings are reset by its Create
  // function after loading.
  TDataK::Reset();
  name = path;
  curve.SetName(std::string(BaseFileName(path)));
  // This fills `data` only. dB and phase stay at zero until the caller runs Evaluate or
  // ComputeDbPhase.
  LoadFile();
}

void TDataK::CreatePasted(const std::string& nickname) {
  TDataK::Reset();
  name = nickname;
  curve.SetName(nickname);
  const int n = lumoSettings->n();
  std::copy_n(lumoSettings->result.begin(), n, data.begin());
  std::copy_n(lumoSettings->resultDb.begin(), n, dB.begin());
  std::copy_n(lumoSettings->resultPhase.begin(), n, phase.begin());
}

// --- calculator items --------------------------------------------------------

TAddData::TAddData(TLumoSettings& settings)
    : TDataK(settings), resp(TLumoSettings::kPoints, TComplex(1, 0)) {}

std::unique_ptr<TAddData> TAddData::Create(TLumoSettings& settings, const std::string& path) {
  auto item = std::make_unique<TAddData>(settings);
  item->CreateFromFile(path);
  // Runs after loading because it leaves data and name untouched, and it drops the cache key so
  // that the next line computes.
  item->TAddData::Reset();
  // Fills resp, dB and phase before the item is handed out. The reference radius equals the
  // default radius, so the area scaling starts at 1.
  item->Evaluate(nullptr, 0.1);
  return item;
}

std::unique_ptr<TAddData> TAddData::CreatePastedItem(TLumoSettings& settings,
                                                     const std::string& nickname) {
  auto item = std::make_unique<TAddData>(settings);
  item->CreatePasted(nickname);
  item->TAddData::Reset();
  item->Evaluate(nullptr, 0.1);
  return item;
}

void TAddData::Reset() {
  lastInputs_.reset();
  gain = 1;
  gainDb = 0;
  delay = 0;
  delayCm = 0;
  radius = 0.1;
  invert = false;
  enabled = true;
  stepFreq = 200;
  baffleModel = 0;
  x = 0.2;
  y = 0.44;
  z = 0.15;
  sideMount = false;
}

void TAddData::Evaluate(TAdd* calculator, double refRadius) {
  // Must run before the cache check: the factor is itself one of the compared inputs, and the
  // calculator's buffer may still hold another item's result.
  if (baffleModel == 2 && calculator) calculator->ComputeDiffraction(*this);
  const int n = lumoSettings->n();
  const bool withFactor = baffleModel == 2 && calculator;
  const TComplex* factor = withFactor ? calculator->baffleFactor.data() : nullptr;
  const Inputs inputs{gain, delay, radius, refRadius, stepFreq, baffleModel, n, invert, withFactor};
  if (Unchanged(inputs, factor)) return;
  const double* f = lumoSettings->f();
  for (int i = 0; i < n; ++i) {
    TComplex r = data[i] * gain;
    if (baffleModel == 1 && stepFreq != 0) {
      // The baffle step rises from half the amplitude (-6 dB) at low frequencies to the full
      // amplitude at high ones. At f = stepFreq the factor is 0.5 · (1 + 2j) / (1 + j), a
      // magnitude of about 0.79 or -2 dB. A stepFreq of 0 skips the step, as it cannot be divided
      // by.
      const double q = f[i] / stepFreq;
      const double y2 = q * q;
      r = r * 0.5 * TComplex(1, 2 * y2) / TComplex(1, y2);
    } else if (withFactor) {
      r *= factor[i];
    }
    if (invert) r = -r;
    // A delay turns the phase back in proportion to frequency: 1 ms at 250 Hz gives -π/2.
    const double angle = -kTwoPiRounded * f[i] * delay;
    r *= TComplex(std::cos(angle), std::sin(angle));
    // The amplitude goes with the radius: 0.05 m against a reference of 0.1 m halves it, about -6
    // dB.
    r = r * radius / refRadius;
    resp[i] = r;
    dB[i] = LumoDb(std::abs(r));
    phase[i] = PhaseDegreesNoOffset(r);
  }
  Remember(inputs, factor);
}

bool TAddData::Inputs::operator==(const Inputs& o) const {
  // A new setting that affects Evaluate has to be added to Inputs and compared here, or editing it
  // would leave the old response in place.
  return SameBits(gain, o.gain) && SameBits(delay, o.delay) && SameBits(radius, o.radius) &&
         SameBits(refRadius, o.refRadius) && SameBits(stepFreq, o.stepFreq) &&
         baffleModel == o.baffleModel && n == o.n && invert == o.invert &&
         withFactor == o.withFactor;
}

bool TAddData::Unchanged(const Inputs& inputs, const TComplex* factor) const {
  // Scalars are compared first, as the cheapest test; the curve and the factor follow only when
  // these match.
  if (!lastInputs_ || !(*lastInputs_ == inputs)) return false;
  if (!SameBits(lastData_, data.data(), inputs.n)) return false;
  return !factor || SameBits(lastFactor_, factor, inputs.n);
}

void TAddData::Remember(const Inputs& inputs, const TComplex* factor) {
  lastInputs_ = inputs;
  lastData_.assign(data.begin(), data.begin() + inputs.n);
  if (factor) {
    lastFactor_.assign(factor, factor + inputs.n);
  } else {
    lastFactor_.clear();
  }
}

// --- merger items ------------------------------------------------------------

TMergeData::TMergeData(TLumoSettings& settings)
    : TDataK(settings), scaled(TLumoSettings::kPoints, TComplex(0, 0)) {}

std::unique_ptr<TMergeData> TMergeData::Create(TLumoSettings& settings, const std::string& path) {
  auto item = std::make_unique<TMergeData>(settings);
  item->CreateFromFile(path);
  item->TMergeData::Reset();
  // Shows the unscaled curve at once; for a paste it replaces the copied dB and phase with values
  // computed from data.
  item->ComputeDbPhase();
  return item;
}

std::unique_ptr<TMergeData> TMergeData::CreatePastedItem(TLumoSettings& settings,
                                                         const std::string& nickname) {
  auto item = std::make_unique<TMergeData>(settings);
  item->CreatePasted(nickname);
  item->TMergeData::Reset();
  item->ComputeDbPhase();
  return item;
}

void TMergeData::Reset() {
  lastGainDelay_.reset();
  gain = 1;
  gainDb = 0;
  delay = 0;
}

void TMergeData::ComputeDbPhase() {
  // dB and phase are about to hold the unscaled curve. With the key kept, a Scale with the same
  // gain and delay would return early and leave them so.
  lastGainDelay_.reset();
  TDataK::ComputeDbPhase();
}

void TMergeData::Scale() {
  const int n = lumoSettings->n();
  // `data` is part of the key because it is public and can change without gain or delay changing.
  if (lastGainDelay_ && SameBits(lastGainDelay_->first, gain) &&
      SameBits(lastGainDelay_->second, delay) && SameBits(lastData_, data.data(), n)) {
    return;
  }
  const double* f = lumoSettings->f();
  for (int i = 0; i < n; ++i) {
    const double angle = -kTwoPiRounded * f[i] * delay;
    const TComplex s = data[i] * gain * TComplex(std::cos(angle), std::sin(angle));
    scaled[i] = s;
    dB[i] = 20 * std::log10(std::abs(s) + 1e-12);
    phase[i] = PhaseDegrees(s);
  }
  // Stored last, once scaled, dB and phase all match these inputs.
  lastGainDelay_.emplace(gain, delay);
  lastData_.assign(data.begin(), data.begin() + n);
}
