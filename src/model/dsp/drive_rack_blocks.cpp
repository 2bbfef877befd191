/*
 * Runs the DriveRack crossover and equalizer blocks: their response, texts, saved lines and
 * optimizer moves. The common base handles gain, delay, bypass and inversion, and its Compute
 * calls MultiplyFilters of the derived block for the filters. Model and mode settings reach the
 * filters only through ApplyModel, which hands each one its model, renews its limits and then
 * snaps, so it has to follow any change of them. Loading therefore reads all lines first and
 * applies the model last. The optimizer moves values off the grid until SnapOptimizerValues puts
 * them back and recomputes.
 */
#include "drive_rack_blocks.h"

#include <algorithm>
#include <cmath>

#include "core/components/active_shared.h"
#include "core/components/component_types.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "device_grid.h"
#include "sub_block.h"
#include "core/components/param_text.h"

namespace {

// Half the 48 kHz sample rate at which the filters are computed.
constexpr double kCutoffHz = 24000;

// Third-octave centres of the graphic bands per model family.
constexpr std::array<double, 31> kGeq31 = {20,   25,   31.5, 40,   50,   63,    80,    100,   125,   160,  200,
                                           250,  315,  400,  500,  630,  800,   1000,  1250,  1600,  2000, 2500,
                                           3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
// Every second entry of kGeq31, starting at 25 Hz.
constexpr std::array<double, 15> kGeq15 = {25,   40,   63,   100,  160,  250,   400,  630,
                                           1000, 1600, 2500, 4000, 6300, 10000, 16000};

// Padded to two digits, GEQ01 to GEQ09. Bands are saved under these names and found by them on
// loading, so a changed name would no longer match saved files.
std::string GeqName(int k) { return (k < 10 ? "GEQ0" : "GEQ") + std::to_string(k); }

void ClampCommon(DriveRackBlock::Common& d, LoadNotes& notes) {
  ClampLoaded(d.driveRackModel, 0, kDriveRackModels - 1, "driveRackModel", notes);
}

}  // namespace

// --- common part ---

DriveRackBlock::DriveRackBlock(int typeId, TGenFilter* design, const std::string& nickPrefix)
    : ProcessorBlock(typeId, design, nickPrefix) {
  // Fills the whole array, not just the points in use, so that it is flat before the first
  // Compute.
  filterResp.Fill(1.0, ProcessorResponse::kPoints);
}

void DriveRackBlock::SnapGain() {
  double& gain = current().gain_;
  const bool negative = gain < 0;
  const double g = std::fabs(std::clamp(gain, -20.0, 20.0));
  // Half dB steps on the magnitude, halves away from zero: 3.3 gives trunc(7.1) = 7, thus 3.5 dB,
  // and -3.3 gives -3.5.
  const double snapped = std::trunc(2 * g + 0.5) / 2;
  gain = negative ? -snapped : snapped;
}

void DriveRackBlock::StepGain(bool up, double s) {
  double& gain = current().gain_;
  gain = StepByAmount(gain, up, s, -20.0, 20.0);
}

// The total starts as gain and delay, and the product of the filters is multiplied in. The filters
// are collected separately because their response also goes to FinishResponse by itself. Bypass,
// or a missing frequency array, makes both flat, while the invert setting is still passed on.
void DriveRackBlock::Compute(const TComplex* s) {
  outputNode = nodeOfPin[2];
  const int n = std::min(GetFreqPointCount(), ProcessorResponse::kPoints);
  const Common& d = current();
  if (d.bypass || !s) {
    totalResp.Fill(1.0, n);
    filterResp.Fill(1.0, n);
  } else {
    // Decibels to an amplitude factor: 6 dB gives 10^0.3, about 2.
    StartWithGainAndDelay(s, n, std::pow(10.0, d.gain_ / 20), d.delay_);
    filterResp.Fill(1.0, n);
    MultiplyFilters(s, n);
    for (int i = 0; i < n; ++i) totalResp.H[static_cast<std::size_t>(i)] *= filterResp.H[static_cast<std::size_t>(i)];
  }
  FinishResponse(kCutoffHz, d.invert, {&filterResp});
}

std::vector<std::string> DriveRackBlock::DescribeHead() {
  const Common& d = current();
  std::vector<std::string> lines{nickName};
  if (d.bypass) lines.push_back(" Bypassed");
  lines.push_back(PatternText(" gain  = %2.1fdB", d.gain_));
  // Kept in seconds and shown in milliseconds: 0.0025 reads 2.50ms.
  lines.push_back(PatternText(" delay = %2.2fms", d.delay_ * 1000));
  return lines;
}

std::vector<SymbolLine> DriveRackBlock::SymbolHead() {
  const Common& d = current();
  // A value is marked only while the block is the optimizer's target and that value is released
  // for it.
  const bool target = IsOptimizerTarget();
  std::vector<SymbolLine> lines;
  if (d.bypass) lines.push_back({"Bypassed"});
  lines.push_back({PatternText("Gain=%2.1fdB", d.gain_), target && optGain});
  lines.push_back({PatternText("Delay=%2.2fms", d.delay_ * 1000), target && optDelay});
  return lines;
}

// Leaves invert and bypass to the derived blocks, because the equalizer writes its mode keys
// before them.
void DriveRackBlock::SaveHead(std::ostream& out) {
  const Common& d = current();
  SaveGainAndDelayHead(out, d.gain_, optGain, d.delay_, optDelay);
  WriteKeyInt(out, "    driveRackModel", d.driveRackModel);
}

// True as soon as one reader accepts the line, and the caller then goes on to the next one. The
// model is taken as any byte here; ClampCommon limits it once all lines are read.
bool DriveRackBlock::OfferCommonKey(std::string& line) {
  Common& d = current();
  return ReadKeyChecked(line, kGain, d.gain_) || ReadKeyChecked(line, kDelay, d.delay_) ||
         ReadKeyBool(line, "optGain", optGain) || ReadKeyBool(line, "optDelay", optDelay) ||
         ReadKeyBool(line, "invert", d.invert) || ReadKeyBool(line, "bypass", d.bypass) ||
         ReadKeyByte(line, "driveRackModel", d.driveRackModel);
}

// --- crossover ---

TDriveRackXOComponent::TDriveRackXOComponent(TGenFilter* design)
    : DriveRackBlock(CT_DRIVERACK_XO, design, "Drive Rack XO ") {
  // On its model's grid from the start, as the equalizer and as loading puts
  // it: a new block's 1000 Hz would become 1007.9368 Hz at the first reload.
  ApplyModel();
  UpdateCurveNames();
}

// The order matters: SetRanges reads the model just set, and the snap needs the limits and step
// that SetRanges gives. Without it the filters would stay on the former model's grid.
void TDriveRackXOComponent::ApplyModel() {
  for (TDriveRackXO* f : {&lpFilter, &hpFilter}) {
    f->data[0].model = data[0].driveRackModel;
    f->SetRanges();
  }
  SnapToGrid();
}

void TDriveRackXOComponent::SnapToGrid() {
  SnapGain();
  lpFilter.SnapToGrid();
  hpFilter.SnapToGrid();
}

// Each filter keeps its own stored record, so the filters and the common values have to be stored
// together, and restored together, to form one consistent set.
void TDriveRackXOComponent::StoreValues(int index) {
  if (index != 1) return;
  lpFilter.StoreValues(index);
  hpFilter.StoreValues(index);
  data[1] = data[0];
}

void TDriveRackXOComponent::RestoreValues(int index) {
  if (index != 1) return;
  lpFilter.RestoreValues(index);
  hpFilter.RestoreValues(index);
  data[0] = data[1];
}

void TDriveRackXOComponent::MultiplyFilters(const TComplex* s, int count) {
  for (TDriveRackXO* f : {&lpFilter, &hpFilter}) {
    // A filter that is off would only multiply by 1, so its computation is saved.
    if (f->data[0].xoType == kXoOff) continue;
    f->Compute(s);
    for (int i = 0; i < count; ++i) xoResp.H[static_cast<std::size_t>(i)] *= f->response[static_cast<std::size_t>(i)];
  }
}

std::vector<std::string> TDriveRackXOComponent::Describe() {
  std::vector<std::string> lines = DescribeHead();
  // High-pass first in the texts, while Save writes the low-pass first. Loading goes by name, so
  // the file's order is free.
  for (const TDriveRackXO* f : {&hpFilter, &lpFilter}) {
    if (f->data[0].xoType == kXoOff) continue;
    lines.push_back(std::string(f->isLowPass ? " LP " : " HP ") + DriveRackXoType(f->data[0].xoType).name);
    lines.push_back(PatternText("  fc = %2.0fHz", f->data[0].freq.val));
  }
  return lines;
}

std::vector<SymbolLine> TDriveRackXOComponent::SymbolLines() {
  std::vector<SymbolLine> lines = SymbolHead();
  const bool target = IsOptimizerTarget();
  for (const TDriveRackXO* f : {&hpFilter, &lpFilter}) {
    if (f->data[0].xoType == kXoOff) continue;
    lines.push_back({std::string(f->isLowPass ? "LP " : "HP ") + DriveRackXoType(f->data[0].xoType).name});
    lines.push_back({PatternText(" fc=%2.0fHz", f->data[0].freq.val), target && f->data[0].freq.opt});
  }
  return lines;
}

void TDriveRackXOComponent::Save(std::ostream& out) {
  SaveHead(out);
  WriteKeyInt(out, "    invert", data[0].invert);
  WriteKeyInt(out, "    bypass", data[0].bypass);
  lpFilter.Save(out);
  hpFilter.Save(out);
  // Lines that loading could not place go back inside the block, ahead of the closing braces.
  kindKept.Write(out);
  out << "   }\n  }\n }\n";
}

// Each line is offered to the common keys, then to the two filter names, and is kept for saving if
// nothing claims it. Filter values go in as read, because driveRackModel may stand after the
// filters; ApplyModel at the end fits them to the final model.
void TDriveRackXOComponent::ReadBlockLines(std::string&, std::istream& in) {
  LoadNotes notes;
  std::string line;
  bool open = true;
  SubBlockRest rest(kChannelIndent);
  LoneBraces braces(kInOwnBlock);
  GivenKeys keys;
  while (open && ReadLine(in, line) && !IsSectionEnd(line)) {
    if (rest.Skip(in, line) || braces.Stray(in, line)) continue;
    keys.See(in, line);
    if (ValuesGivenAgain(in, line) || OfferCommonKey(line)) continue;
    // Load returns false when the section or file ended inside the filter's lines, and the loop
    // must then stop, too.
    if (LineNames(line, lpFilter.name)) open = lpFilter.Load(in, notes);
    else if (LineNames(line, hpFilter.name)) open = hpFilter.Load(in, notes);
    else kindKept.Keep(in, line);
  }
  rest.NoteAll();
  braces.NoteAll();
  keys.NoteAll();
  // Has to come before ApplyModel, which copies the model into the filters; beyond the last model
  // SetRanges would leave their limits unchanged.
  ClampCommon(data[0], notes);
  // Reports what was repaired while reading. The snap that follows adds no notes, so a value moved
  // onto the grid is not reported.
  WarnRepairedValues(*this, notes);
  ApplyModel();
}

// --- equalizer ---

TDriveRackEQComponent::TDriveRackEQComponent(TGenFilter* design)
    : DriveRackBlock(CT_DRIVERACK_EQ, design, "DriveRack EQ ") {
  peq.reserve(kPeqBands);
  for (int k = 1; k <= kPeqBands; ++k) peq.emplace_back("PEQ" + std::to_string(k));
  geq.reserve(kGeqBands);
  for (int k = 1; k <= kGeqBands; ++k) {
    geq.emplace_back(GeqName(k));
    // The graphic bands share a fixed Q of 10, which is in neither Q table; SnapToGrid leaves it
    // alone.
    geq.back().data[0].Q.val = 10.0;
    geq.back().data[0].freq.val = kGeq31[static_cast<std::size_t>(k - 1)];
  }
  ApplyModel();
  UpdateCurveNames();
}

// Pointers into the two vectors, parametric bands first. They hold only as long as neither vector
// changes its size.
std::vector<TDriveRackEQ*> TDriveRackEQComponent::AllBands() {
  std::vector<TDriveRackEQ*> all;
  for (TDriveRackEQ& b : peq) all.push_back(&b);
  for (TDriveRackEQ& b : geq) all.push_back(&b);
  return all;
}

// Derives everything that follows from the model and its mode: band kinds, number of bands and
// graphic centres. It can be repeated at will, as it starts again from bells and builds on no
// earlier result.
void TDriveRackEQComponent::ApplyModel() {
  TCData& d = data[0];
  for (TDriveRackEQ* b : AllBands()) {
    // Back to a bell first, so that a band which was a shelf under the former mode does not stay
    // one.
    b->data[0].eqType = kEqBell;
    b->data[1].eqType = kEqBell;
    b->data[0].model = d.driveRackModel;
    b->SetRanges();
  }
  d.eqPrePost = 1;
  d.eqType = 0;
  peqCount = 4;
  bool lowShelf = false, highShelf = false;
  std::span<const double> centres;
  switch (d.driveRackModel) {
    case 0: case 1: case 2:
      geqCount = 31;
      centres = kGeq31;
      // Modes 2 and 3 both turn the first and the fourth parametric band into shelves.
      lowShelf = highShelf = d.eqMode480 == 2 || d.eqMode480 == 3;
      break;
    case 3: case 4:
      geqCount = 31;
      centres = kGeq31;
      // These models have a separate switch for each end, so one shelf can be on without the
      // other.
      lowShelf = d.eqMode240Lo == 1;
      highShelf = d.eqMode240Hi == 1;
      break;
    case 5: case 6:
      geqCount = d.driveRackModel == 5 ? 28 : 15;
      // Model 5 drops 20, 25 and 20000 Hz from the 31 centres and keeps 31.5 to 16000.
      centres = d.driveRackModel == 5 ? std::span<const double>(kGeq31).subspan(2, 28) : std::span<const double>(kGeq15);
      // Mode 1 gives the high shelf, 2 the low shelf and 3 both.
      lowShelf = d.eqMode260 == 2 || d.eqMode260 == 3;
      highShelf = d.eqMode260 == 1 || d.eqMode260 == 3;
      break;
    default: break;
  }
  if (lowShelf) peq[0].data[0].eqType = kEqLowShelf;
  if (highShelf) peq[3].data[0].eqType = kEqHighShelf;
  // Up to 31 centres are written, so geq needs at least that many bands. Bands past the model's
  // last centre keep the frequency they had.
  for (std::size_t k = 0; k < centres.size(); ++k) geq[k].data[0].freq.val = centres[k];
  SnapToGrid();
}

void TDriveRackEQComponent::SnapToGrid() {
  SnapGain();
  for (TDriveRackEQ& b : peq) b.SnapToGrid();
  // Only the gain: the centres are nominal frequencies off the grid, and a full snap would turn
  // 1000 Hz into 1007.94 on the first five models and Q 10 into a table value.
  for (TDriveRackEQ& b : geq) b.SnapGain();
}

void TDriveRackEQComponent::StoreValues(int index) {
  if (index != 1) return;
  for (TDriveRackEQ* b : AllBands()) b->StoreValues(index);
  data[1] = data[0];
}

void TDriveRackEQComponent::RestoreValues(int index) {
  if (index != 1) return;
  for (TDriveRackEQ* b : AllBands()) b->RestoreValues(index);
  data[0] = data[1];
}

void TDriveRackEQComponent::MultiplyFilters(const TComplex* s, int count) {
  for (TDriveRackEQ& b : peq) {
    // A band at 0 dB has a flat response, so leaving it out does not change the product.
    if (b.data[0].gain.val == 0) continue;
    b.Compute(s);
    for (int i = 0; i < count; ++i) eqResp.H[static_cast<std::size_t>(i)] *= b.response[static_cast<std::size_t>(i)];
  }
}

std::vector<std::string> TDriveRackEQComponent::Describe() {
  std::vector<std::string> lines = DescribeHead();
  for (int k = 0; k < peqCount && k < kPeqBands; ++k) {
    const TDriveRack::TCData& b = peq[static_cast<std::size_t>(k)].data[0];
    if (b.gain.val == 0) continue;
    lines.push_back(" " + peq[static_cast<std::size_t>(k)].KindText());
    std::string values = PatternText("  fo = %2.0fHz", b.freq.val) + PatternText(", gain = %2.1fdB", b.gain.val);
    // A shelf's slope is already in its kind text, so Q is given for bells only.
    if (b.eqType == kEqBell) values += PatternText(", Q = %2.2f", b.Q.val);
    lines.push_back(values);
  }
  return lines;
}

std::vector<SymbolLine> TDriveRackEQComponent::SymbolLines() {
  std::vector<SymbolLine> lines = SymbolHead();
  const bool target = IsOptimizerTarget();
  for (int k = 0; k < peqCount && k < kPeqBands; ++k) {
    const TDriveRack::TCData& b = peq[static_cast<std::size_t>(k)].data[0];
    if (b.gain.val == 0) continue;
    lines.push_back({peq[static_cast<std::size_t>(k)].KindText()});
    std::string values = PatternText(" fo=%2.0fHz", b.freq.val) + PatternText(", Gain=%2.1fdB", b.gain.val);
    if (b.eqType == kEqBell) values += PatternText(", Q=%2.2f", b.Q.val);
    // Frequency, gain and Q share one line, so a single released value marks the whole line.
    lines.push_back({values, target && (b.freq.opt || b.gain.opt || b.Q.opt)});
  }
  return lines;
}

void TDriveRackEQComponent::Save(std::ostream& out) {
  const TCData& d = data[0];
  SaveHead(out);
  WriteKeyInt(out, "    eqPrePost", d.eqPrePost);
  WriteKeyInt(out, "    eqType", d.eqType);
  WriteKeyInt(out, "    eqMode480", d.eqMode480);
  WriteKeyInt(out, "    eqMode240Lo", d.eqMode240Lo);
  WriteKeyInt(out, "    eqMode240Hi", d.eqMode240Hi);
  WriteKeyInt(out, "    eqMode260", d.eqMode260);
  WriteKeyInt(out, "    invert", d.invert);
  WriteKeyInt(out, "    bypass", d.bypass);
  for (TDriveRackEQ& b : peq) b.Save(out);
  // All graphic bands are written, even those beyond geqCount, so the gains of bands the current
  // model does not use survive saving and loading.
  for (TDriveRackEQ& b : geq) b.Save(out);
  kindKept.Write(out);
  out << "   }\n  }\n }\n";
}

// Works as the crossover's reading does, with the mode keys added and the bands looked up by name.
// The modes may stand anywhere among the lines, so the band kinds are set only by the ApplyModel
// at the end.
void TDriveRackEQComponent::ReadBlockLines(std::string&, std::istream& in) {
  TCData& d = data[0];
  LoadNotes notes;
  const RefusedValuesScope refused(notes);  // choices the block does not offer
  std::string line;
  bool open = true;
  SubBlockRest rest(kChannelIndent);
  LoneBraces braces(kInOwnBlock);
  GivenKeys keys;
  while (open && ReadLine(in, line) && !IsSectionEnd(line)) {
    if (rest.Skip(in, line) || braces.Stray(in, line)) continue;
    keys.See(in, line);
    // Every model places its graphic bands after the parametric ones and
    // no band kind of its own (ApplyModel): those are the only choices.
    if (ValuesGivenAgain(in, line) || OfferCommonKey(line) || ReadKeyChoice(line, "eqPrePost", d.eqPrePost, ChoiceRange{1, 1}) ||
        ReadKeyChoice(line, "eqType", d.eqType, ChoiceRange{0, 0}) || ReadKeyByte(line, "eqMode480", d.eqMode480) ||
        ReadKeyByte(line, "eqMode240Lo", d.eqMode240Lo) || ReadKeyByte(line, "eqMode240Hi", d.eqMode240Hi) ||
        ReadKeyByte(line, "eqMode260", d.eqMode260))
      continue;
    // Records that a band took the line: leaving the inner loop alone would not tell a match from
    // a search without result, and the line would be kept as unknown as well.
    bool band = false;
    for (TDriveRackEQ* b : AllBands()) {
      if (!LineNames(line, b->name)) continue;
      open = b->Load(in, notes);
      band = true;
      break;
    }
    if (!band) kindKept.Keep(in, line);
  }
  rest.NoteAll();
  braces.NoteAll();
  keys.NoteAll();
  ClampCommon(d, notes);
  // ApplyModel branches on these modes, and Save writes them back, so they are limited first.
  ClampLoaded(d.eqMode480, 0, 3, "eqMode480", notes);
  ClampLoaded(d.eqMode240Lo, 0, 1, "eqMode240Lo", notes);
  ClampLoaded(d.eqMode240Hi, 0, 1, "eqMode240Hi", notes);
  ClampLoaded(d.eqMode260, 0, 3, "eqMode260", notes);
  WarnRepairedValues(*this, notes);
  // Overrides any Q the file gave a graphic band. ApplyModel likewise replaces the frequencies of
  // the bands the model uses, so of their values the gain is what the file decides.
  for (TDriveRackEQ& b : geq) b.data[0].Q.val = 10.0;
  ApplyModel();
}

// --- the optimizer's moves ---

void DriveRackBlock::MoveOptimizerValues(OptimizerMoves& moves) {
  const std::function<void()> recompute = [this] { Compute(GridS()); };
  const double step = moves.NewDeviceStep();
  Common& common = current();
  if (optGain) {
    const OptimizerMoves::Stepper gain = [this, &common, step](double v, bool up) {
      // StepGain works on the member, so the trial's start value is put there first and the
      // stepped result is read back from it.
      common.gain_ = v;
      StepGain(up, step);
      return common.gain_;
    };
    moves.DeviceTrial(common.gain_, gain, recompute);
  }
  if (optDelay) moves.DeviceTrial(common.delay_, moves.NewDelayStepper(), recompute);
  MoveFilterValues(moves, step, recompute);
}

// One stepper for frequency, Q and gain. The value passed must be the very field of this filter
// that the given method changes; otherwise the trial would get its own start value back.
void DriveRackBlock::MoveValue(OptimizerMoves& moves, TDriveRack& filter, TDriveRackC& value,
                               void (TDriveRack::*stepper)(bool, double), double step,
                               const std::function<void()>& recompute) {
  const OptimizerMoves::Stepper move = [&filter, &value, stepper, step](double v, bool up) {
    value.val = v;
    (filter.*stepper)(up, step);
    return value.val;
  };
  moves.DeviceTrial(value.val, move, recompute);
}

// Steps leave values between grid points. After the snap the response has to be computed again, or
// it would still show the values before it.
void DriveRackBlock::SnapOptimizerValues() {
  SnapToGrid();
  Compute(GridS());
}

void TDriveRackXOComponent::MoveFilterValues(OptimizerMoves& moves, double step,
                                             const std::function<void()>& recompute) {
  for (TDriveRackXO* xo : {&hpFilter, &lpFilter}) {
    auto& d = xo->data[0];
    // The frequency of a filter that is off has no effect on the response, so trying it would tell
    // the optimizer nothing.
    if (!d.freq.opt || d.xoType == kXoOff) continue;
    MoveValue(moves, *xo, d.freq, &TDriveRack::StepFreq, step, recompute);
  }
}

void TDriveRackEQComponent::MoveFilterValues(OptimizerMoves& moves, double step,
                                             const std::function<void()>& recompute) {
  // Bounded by the vector as well as by the model's count, so the index stays valid if the two
  // ever differ.
  const int count = std::min<int>(peqCount, static_cast<int>(peq.size()));
  for (int k = 0; k < count; ++k) {
    TDriveRackEQ& band = peq[static_cast<std::size_t>(k)];
    auto& d = band.data[0];
    if (d.freq.opt) MoveValue(moves, band, d.freq, &TDriveRack::StepFreq, step, recompute);
    // Q is moved on bells only; a shelf is described by its slope, which is a fixed choice.
    if (d.Q.opt && d.eqType == kEqBell) MoveValue(moves, band, d.Q, &TDriveRack::StepQ, step, recompute);
    if (d.gain.opt) MoveValue(moves, band, d.gain, &TDriveRack::StepGain, step, recompute);
  }
}
