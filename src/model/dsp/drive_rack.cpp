/*
 * Keeps one DriveRack filter's values on the grid of its device model and turns them into a
 * frequency response at 48 kHz. The model in data[0] selects limits, frequency step and Q table
 * through SetRanges, which has to run after a change of model and before the next snap or step.
 * Snaps move a value onto the grid, optimizer steps only keep it inside the limits. Load stores
 * what the file holds without snapping, so the owning block applies the model afterwards. data[1]
 * is a stored set that no computation here reads.
 */
#include "drive_rack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "device_grid.h"
#include "load_notes.h"
#include "sub_block.h"

namespace {

constexpr double kSampleTime = 1.0 / 48000;

constexpr const char* kModelNames[kDriveRackModels] = {
    "480 Drive Rack", "481 Drive Rack", "482 Drive Rack", "240 Drive Rack",
    "241 Drive Rack", "260 Drive Rack", "221i Drive Rack"};

// The device's values (5.41 and 0.305 included).
constexpr std::array<double, 18> kQTableA = {0.2,  0.26, 0.33, 0.43, 0.56, 0.73, 0.94, 1.22, 1.57,
                                             2.03, 2.63, 3.41, 4.41, 5.41, 7.38, 9.55, 12.4, 16.0};
constexpr std::array<double, 40> kQTableB = {
    0.105, 0.119, 0.135, 0.154, 0.175, 0.2,   0.227, 0.258, 0.294, 0.305, 0.381, 0.433, 0.493, 0.561,
    0.638, 0.726, 0.826, 0.939, 1.068, 1.215, 1.381, 1.573, 1.789, 2.035, 2.315, 2.633, 2.996, 3.408,
    3.876, 4.41,  5.016, 5.706, 6.491, 7.384, 8.4,   9.555, 10.869, 12.364, 14.065, 16.0};

// Index into kDriveRackBesselPoly: 0 "BS 12", 1 "BS 18", 2 "BS 24".
const std::array<XoType, kDriveRackXoTypes> kXoTypes = {{
    {"Off", 0, {}},
    {"BS 6", 1, {}},
    {"BS 12", 2, {{{1.272, 0.58}}}, 0},
    {"BS 18", 3, {{{1.38, 0.81}}}, 1},
    {"BS 24", 4, {{{1.43, 0.52}, {1.603, 0.81}}}, 2},
    {"BW 6", 1, {}},
    {"BW 12", 2, {{{1.0, 0.707}}}},
    {"BW 18", 3, {{{1.0, 1.0}}}},
    {"BW 24", 4, {{{1.0, 0.541}, {1.0, 1.307}}}},
    {"L-R 12", 2, {{{1.0, 0.5}}}},
    {"L-R 24", 4, {{{1.0, 0.707}, {1.0, 0.707}}}},
    {"L-R 36", 6, {{{1.0, 0.579}, {1.0, 0.705}, {1.0, 1.235}}}},
    {"L-R 48", 8, {{{1.0, 0.541}, {1.0, 1.307}, {1.0, 0.541}, {1.0, 1.307}}}},
}};

// The slope is the named dB per octave over 12, as in 4.5 / 12 = 0.375. Both tables share one
// index and must keep the same order.
constexpr double kSlopes[kDriveRackSlopes] = {0.25, 0.375, 0.5, 0.75, 1.0};
constexpr const char* kSlopeNames[kDriveRackSlopes] = {"3dB/oct", "4.5dB/oct", "6dB/oct", "9dB/oct", "12dB/oct"};

// The grid's start points and the thresholds above which they apply.
struct StartPoint {
  // Exclusive: exactly 1250 Hz still belongs to the range before.
  double above;
  double start;
};
constexpr std::array<StartPoint, 7> kStartsTwelfth = {
    {{0, 20}, {100, 50}, {200, 100}, {500, 200}, {1250, 500}, {3150, 1250}, {8000, 3150}}};
// The first start lies just under the 19.7 Hz limit, so an input of 19.7 snaps down to 19.686 and
// SnapFreq's last clamp brings it back to 19.7.
constexpr std::array<StartPoint, 11> kStartsTwentyFourth = {{{0, 19.68626640460736},
                                                             {125, 62.5},
                                                             {250, 125},
                                                             {315, 250},
                                                             {500, 315},
                                                             {630, 500},
                                                             {1000, 630},
                                                             {2000, 1000},
                                                             {4000, 2000},
                                                             {8000, 4000},
                                                             {16000, 8000}}};

std::span<const StartPoint> StartsOf(int model) {
  if (model >= 5) return kStartsTwentyFourth;
  return kStartsTwelfth;
}

}  // namespace

const char* DriveRackModelName(int model) {
  return model >= 0 && model < kDriveRackModels ? kModelNames[model] : "";
}

// Clamped, so the reference points into the table for any index a caller passes.
const XoType& DriveRackXoType(int xoType) { return kXoTypes[static_cast<std::size_t>(std::clamp(xoType, 0, kDriveRackXoTypes - 1))]; }

double DriveRackShelfSlope(int eqSlope) { return kSlopes[std::clamp(eqSlope, 0, kDriveRackSlopes - 1)]; }

const char* DriveRackSlopeName(int eqSlope) { return kSlopeNames[std::clamp(eqSlope, 0, kDriveRackSlopes - 1)]; }

TDriveRack::TDriveRack() { SetRanges(); }

void TDriveRack::SetRanges() {
  TCData& d = data[0];
  // With an unknown model the former limits, step and Q table stay in force.
  if (d.model >= kDriveRackModels) return;
  const bool fine = d.model >= 5;
  d.freq.minVal = fine ? DriveRackBandValues::kFreq.range.lo : 20;
  d.freq.maxVal = fine ? DriveRackBandValues::kFreq.range.hi : 20000;
  // Twenty-four or twelve steps to the octave. The ratio must stay above 1, or the walks in
  // SnapFreq and OnWalk would never get past v and never end.
  d.freq.step = fine ? 1.02930223664349 : 1.0594630943593;
  d.gain.minVal = DriveRackBandValues::kGain.range.lo;
  d.gain.maxVal = DriveRackBandValues::kGain.range.hi;
  d.gain.step = 0.5;
  d.Q.minVal = fine ? DriveRackBandValues::kQ.range.lo : 0.2;
  d.Q.maxVal = DriveRackBandValues::kQ.range.hi;
  d.Q.optScale = 2;
  d.gain.optScale = 2;
  // The span refers to a table in this file, not to the object, so it stays valid when a band is
  // copied or moved.
  qTable = fine ? std::span<const double>(kQTableB) : std::span<const double>(kQTableA);
}

namespace {

// The values of a record; limits, steps, marks and the model stay.
void CopyValues(const TDriveRack::TCData& from, TDriveRack::TCData& to) {
  to.freq.val = from.freq.val;
  to.gain.val = from.gain.val;
  to.Q.val = from.Q.val;
  to.xoType = from.xoType;
  to.eqType = from.eqType;
  to.eqSlope = from.eqSlope;
}

}  // namespace

void TDriveRack::StoreValues(int index) {
  if (index == 1) CopyValues(data[0], data[1]);
}

void TDriveRack::RestoreValues(int index) {
  if (index != 1) return;
  CopyValues(data[1], data[0]);
  // The limits follow data[0].model, which CopyValues leaves alone. The restored values themselves
  // are neither clamped nor snapped here.
  SetRanges();
}

namespace {

// True when v lies within 1e-9·v of a point of the walk from start (the
// same repeated multiplication by r as the snap) inside (low, high).
bool OnWalk(double v, double start, double r, double low, double high) {
  // Runs one step past v, so a point that rounding puts slightly above v is still compared.
  for (double g = start; g < v * r; g *= r)
    if (g > low && g < high && std::fabs(g - v) <= 1e-9 * v) return true;
  return false;
}

}  // namespace

// A result of the snap lies within one step of its own range, on the walk
// of its own start point or of a neighbouring range's; such a value (or
// one read back from its saved text, 1e-9 covers the rounding) stays.
bool TDriveRack::OnFreqGrid(double v) const {
  const double r = data[0].freq.step;
  const std::span<const StartPoint> starts = StartsOf(data[0].model);
  std::size_t own = 0;
  // The thresholds rise, so the last one below v decides the range.
  for (std::size_t k = 0; k < starts.size(); ++k)
    if (v > starts[k].above) own = k;
  const double inf = std::numeric_limits<double>::infinity();
  if (OnWalk(v, starts[own].start, r, -inf, inf)) return true;
  // A value from the range below can snap across the threshold. For the twelfth-octave models 1240
  // Hz walks from 200 to 1269.92, above 1250, where the walk from 500 offers 1259.92 instead;
  // without this test a second snap would move it there. Such a result lies less than one step
  // above the threshold.
  if (own > 0 && OnWalk(v, starts[own - 1].start, r, -inf, r * starts[own].above)) return true;
  // The same downwards: 3151 Hz walks from 1250 to 3149.80, just under the 3150 threshold, where
  // the walk from 500 would pull it on to 3174.80.
  return own + 1 < starts.size() && OnWalk(v, starts[own + 1].start, r, starts[own + 1].above / r, inf);
}

void TDriveRack::SnapFreq() {
  TDriveRackC& f = data[0].freq;
  const double v = std::clamp(f.val, f.minVal, f.maxVal);
  // The walks of neighbouring start points interleave: a snapped value must
  // snap to itself.
  if (OnFreqGrid(v)) {
    f.val = v;
    return;
  }
  double g0 = 0;
  // The first threshold is 0 and v is at least minVal, so g0 always gets a start point. It must:
  // from 0 the multiplication below would never advance.
  for (const StartPoint& p : StartsOf(data[0].model))
    if (v > p.above) g0 = p.start;
  const double r = f.step;
  double kept = v, distance = 1000;
  // The walk includes the first point at or above v, so both neighbours compete, and a tie keeps
  // the lower. For model 0, 1000 Hz lies between 951.37 and 1007.94 and becomes 1007.94.
  for (double g = g0; g < v * r; g *= r) {
    if (std::fabs(g - v) < distance) {
      distance = std::fabs(g - v);
      kept = g;
    }
  }
  // The nearest point may lie outside the limits: 20000 Hz snaps to 20001.25 on the walk from 3150
  // and is brought back to 20000.
  f.val = std::clamp(kept, f.minVal, f.maxVal);
}

void TDriveRack::SnapQ() {
  TDriveRackC& q = data[0].Q;
  // Clamped first, then matched with the model's table: a Q of 1.0 becomes 0.94 on models 0 to 4.
  q.val = NearestEntry(qTable, std::clamp(q.val, q.minVal, q.maxVal));
}

void TDriveRack::SnapGain() {
  TDriveRackC& g = data[0].gain;
  const bool negative = g.val < 0;
  const double magnitude = std::fabs(std::clamp(g.val, g.minVal, g.maxVal));
  // Rounds the magnitude, so both signs behave alike and halves go away from zero: -3.3 dB gives
  // trunc(6.6 + 0.5) = 7 steps of 0.5, thus -3.5.
  const double snapped = std::trunc(magnitude / g.step + 0.5) * g.step;
  // A gain that snaps to 0 is +0: "-0" read back is not below 0, so it
  // would save as "0" the next time.
  g.val = negative && snapped != 0 ? -snapped : snapped;
}

void TDriveRack::StepFreq(bool up, double s) {
  TDriveRackC& f = data[0].freq;
  f.val = StepByRatio(f.val, up, 1 + s, f.minVal, f.maxVal);
}

void TDriveRack::StepQ(bool up, double s) {
  TDriveRackC& q = data[0].Q;
  // With optScale 2 a step of 0.05 multiplies or divides Q by 1.1, twice the relative move of a
  // frequency.
  q.val = StepByRatio(q.val, up, q.optScale * s + 1, q.minVal, q.maxVal);
}

void TDriveRack::StepGain(bool up, double s) {
  TDriveRackC& g = data[0].gain;
  // The same step of 0.05 moves the gain by 0.1 dB, as it is added and not a ratio.
  g.val = StepByAmount(g.val, up, s * g.optScale, g.minVal, g.maxVal);
}

// --- crossover filter ---

TDriveRackXO::TDriveRackXO(std::string filterName, bool lowPass) : isLowPass(lowPass), name(std::move(filterName)) {}

void TDriveRackXO::Compute(const TComplex* s) {
  // A step of 0 would keep the loop below from ending, hence the lower bound of 1.
  const int n = std::min(GetFreqPointCount(), kPoints), step = std::max(GetFreqStep(), 1);
  // The filter is multiplied onto the response, so the last result has to be replaced by 1 first.
  // This also leaves a flat response when the type is Off or there are no frequencies.
  for (int i = 0; i < n; i += step) response[static_cast<std::size_t>(i)] = 1.0;
  if (data[0].xoType == kXoOff || !s) return;
  CrossoverFilter filter;
  filter.type = &DriveRackXoType(data[0].xoType);
  filter.bessel = kDriveRackBesselPoly;
  filter.lowPass = isLowPass;
  filter.fc = data[0].freq.val;
  filter.sampleTime = kSampleTime;
  MultiplyCrossover(filter, s, n, step, response.data());
}

void TDriveRackXO::Save(std::ostream& out) const {
  const TCData& d = data[0];
  out << "    " << name << "\n    {\n";
  WriteKeyE9(out, "     freq.val", d.freq.val);
  WriteKeyInt(out, "     freq.opt", d.freq.opt);
  WriteKeyInt(out, "     xoType", d.xoType);
  WriteSubBlockEnd(out, kept);
}

bool TDriveRackXO::Load(std::istream& in, LoadNotes& notes) {
  TCData& d = data[0];
  const BandRefusals refusals(name);
  const bool closed = ReadSubBlock(in, kept, [&](std::string& line) {
    // The || chain stops at the first reader that accepts the line; its result is not used
    // further.
    ReadKeyChecked(line, DriveRackBandValues::kFreq, d.freq.val) || ReadKeyBool(line, "freq.opt", d.freq.opt) ||
        ReadKeyByte(line, "xoType", d.xoType);
  });
  // Save writes this index back and it selects the filter, so it is put inside the table right
  // after reading. The frequency waits for SetRanges and SnapFreq, as the model is not known to
  // this block of lines.
  ClampLoaded(d.xoType, 0, kDriveRackXoTypes - 1, (name + " xoType").c_str(), notes);
  return closed;
}

// --- EQ band ---

TDriveRackEQ::TDriveRackEQ(std::string bandName) : name(std::move(bandName)) {}

void TDriveRackEQ::Compute(const TComplex* s) {
  const int n = std::min(GetFreqPointCount(), kPoints), step = std::max(GetFreqStep(), 1);
  for (int i = 0; i < n; i += step) response[static_cast<std::size_t>(i)] = 1.0;
  const TCData& d = data[0];
  // At 0 dB the band stays flat whatever its type, so the ones just written are the result.
  if (d.gain.val == 0 || !s) return;
  EqBand band;
  band.eqType = d.eqType;
  band.freq = d.freq.val;
  band.gainDb = d.gain.val;
  band.q = d.Q.val;
  // Filled in for a bell as well; eqType tells which kind of band is wanted.
  band.slope = DriveRackShelfSlope(d.eqSlope);
  band.sampleTime = kSampleTime;
  MultiplyEqBand(band, s, n, step, response.data());
}

void TDriveRackEQ::SnapToGrid() {
  SnapFreq();
  SnapQ();
  SnapGain();
}

std::string TDriveRackEQ::KindText() const {
  const TCData& d = data[0];
  // A bell has no slope to name, so eqSlope shows only in the shelf texts.
  switch (d.eqType) {
    case kEqLowShelf: return std::string("Lo sh EQ ") + DriveRackSlopeName(d.eqSlope);
    case kEqHighShelf: return std::string("Hi sh EQ ") + DriveRackSlopeName(d.eqSlope);
    default: return "Parametric EQ";
  }
}

void TDriveRackEQ::Save(std::ostream& out) const {
  const TCData& d = data[0];
  out << "    " << name << "\n    {\n";
  WriteKeyE9(out, "     freq.val", d.freq.val);
  WriteKeyE9(out, "     Q.val", d.Q.val);
  WriteKeyE9(out, "     gain.val", d.gain.val);
  WriteKeyInt(out, "     freq.opt", d.freq.opt);
  WriteKeyInt(out, "     Q.opt", d.Q.opt);
  WriteKeyInt(out, "     gain.opt", d.gain.opt);
  WriteKeyInt(out, "     eqType", d.eqType);
  WriteKeyInt(out, "     eqSlope", d.eqSlope);
  WriteSubBlockEnd(out, kept);
}

bool TDriveRackEQ::Load(std::istream& in, LoadNotes& notes) {
  TCData& d = data[0];
  const BandRefusals refusals(name);
  const bool closed = ReadSubBlock(in, kept, [&](std::string& line) {
    ReadKeyChecked(line, DriveRackBandValues::kFreq, d.freq.val) || ReadKeyChecked(line, DriveRackBandValues::kQ, d.Q.val) ||
        ReadKeyChecked(line, DriveRackBandValues::kGain, d.gain.val) || ReadKeyBool(line, "freq.opt", d.freq.opt) ||
        ReadKeyBool(line, "Q.opt", d.Q.opt) || ReadKeyBool(line, "gain.opt", d.gain.opt) ||
        ReadKeyByte(line, "eqType", d.eqType) || ReadKeyByte(line, "eqSlope", d.eqSlope);
  });
  // Both indices are limited before anything uses them. The equalizer block sets eqType again from
  // its own mode in ApplyModel.
  ClampLoaded(d.eqType, 0, 2, (name + " eqType").c_str(), notes);
  ClampLoaded(d.eqSlope, 0, kDriveRackSlopes - 1, (name + " eqSlope").c_str(), notes);
  return closed;
}
