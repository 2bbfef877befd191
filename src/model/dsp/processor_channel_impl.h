/*
 * Models one channel of a loudspeaker processor: a gain and delay stage, a high-pass and a
 * low-pass crossover filter and a row of EQ bands, with tables, limits, snaps and texts taken from
 * Traits. The values in use sit in data[0] of the channel, of each filter and of each band, while
 * data[1] holds one stored copy. Compute multiplies the parts' responses into totalResp, so a
 * change to data[0] shows in the curves only after Compute has run again. ReadBlockLines hands
 * each named sub-block to the Load of its filter or band, and Save writes the same keys back.
 */
#pragma once
// The member definitions of ProcessorChannel; included by the device files
// that instantiate it.
#include <cmath>

#include "core/components/active_shared.h"
#include "core/document/given_keys.h"
#include "core/document/key_scalar_writers.h"
#include "core/document/key_value.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "processor_channel.h"
#include "sub_block.h"
#include "core/components/param_text.h"

// --- crossover filter ---

template <class Traits>
ProcessorChannel<Traits>::XO::XO(std::string filterName, bool lowPass)
    : isLowPass(lowPass), name(std::move(filterName)) {}

// Slot 1 is the one stored set, and any other index is ignored. optFreq lies outside data, so
// storing and restoring leave the optimizer's choice as it is.
template <class Traits>
void ProcessorChannel<Traits>::XO::StoreValues(int index) {
  if (index == 1) data[1] = data[0];
}

// Brings back the values but not the response, which stays as it was until Compute runs.
template <class Traits>
void ProcessorChannel<Traits>::XO::RestoreValues(int index) {
  if (index == 1) data[0] = data[1];
}

// An index past the table falls back to its last entry: with 10 types, a code of 12 gives entry 9.
// The reference outlives the local `types`, so XoTypes must hand out a view of lasting storage.
template <class Traits>
const XoType& ProcessorChannel<Traits>::XO::Type() const {
  const auto types = Traits::XoTypes();
  return types[std::min<std::size_t>(data[0].xoType, types.size() - 1)];
}

// Sets the grid points to 1 and multiplies the filter's sections onto them, so a filter that is
// Off, or a null s, leaves a neutral response.
template <class Traits>
void ProcessorChannel<Traits>::XO::Compute(const TComplex* s) {
  // The count is held to kPoints, the bound used for the response arrays, and a step below 1 is
  // raised to 1 because the loop would not end with a step of 0.
  const int n = std::min(GetFreqPointCount(), kPoints), step = std::max(GetFreqStep(), 1);
  for (int i = 0; i < n; i += step) response[static_cast<std::size_t>(i)] = 1.0;
  if (data[0].xoType == kXoOff || !s) return;
  CrossoverFilter filter;
  filter.type = &Type();
  filter.bessel = Traits::Bessel();
  filter.lowPass = isLowPass;
  filter.fc = data[0].freq_;
  filter.sampleTime = 1.0 / Traits::kFs;
  MultiplyCrossover(filter, s, n, step, response.data());
}

template <class Traits>
void ProcessorChannel<Traits>::XO::SnapToGrid() {
  data[0].freq_ = Traits::SnapFreq(data[0].freq_);
}

// Writes the values in use; the stored copy in data[1] does not reach the file. `kept` is the same
// object Load passes to ReadSubBlock, so what reading put there is handed on for writing.
template <class Traits>
void ProcessorChannel<Traits>::XO::Save(std::ostream& out) const {
  out << "    " << name << "\n    {\n";
  WriteKeyE9(out, "     freq_", data[0].freq_);
  WriteKeyInt(out, "     optFreq", optFreq);
  WriteKeyInt(out, "     xoType", data[0].xoType);
  WriteSubBlockEnd(out, kept);
}

// Returns whether the sub-block was closed; on false, ReadBlockLines stops reading the channel. A
// key that is absent leaves its value as it was.
template <class Traits>
bool ProcessorChannel<Traits>::XO::Load(std::istream& in, LoadNotes& notes) {
  // Read whole, so that the note names the number the file holds.
  int xoType = data[0].xoType;
  const BandRefusals refusals(name);
  const bool closed = ReadSubBlock(in, kept, [&](std::string& line) {
    // The || chain stops at the first reader that accepts the line, so one line sets one value at
    // most.
    ReadKeyChecked(line, Traits::kFreq, data[0].freq_) || ReadKeyBool(line, "optFreq", optFreq) ||
        ReadKeyInt(line, "xoType", xoType);
  });
  // The clamp has to come before the narrowing: 256 cast straight to unsigned char would turn into
  // 0, which is kXoOff, and no note would tell of it.
  ClampLoaded(xoType, 0, static_cast<int>(Traits::XoTypes().size()) - 1, (name + " xoType").c_str(), notes);
  data[0].xoType = static_cast<unsigned char>(xoType);
  return closed;
}

// --- EQ band ---

template <class Traits>
ProcessorChannel<Traits>::EQ::EQ(std::string bandName) : name(std::move(bandName)) {}

// As with the crossover filter, slot 1 is the one stored set, and the three opt flags are not part
// of it.
template <class Traits>
void ProcessorChannel<Traits>::EQ::StoreValues(int index) {
  if (index == 1) data[1] = data[0];
}

template <class Traits>
void ProcessorChannel<Traits>::EQ::RestoreValues(int index) {
  if (index == 1) data[0] = data[1];
}

// Gathers the band's values and the device's fixed traits into the form MultiplyEqBand takes, so
// the filter code needs no knowledge of Traits.
template <class Traits>
EqBand ProcessorChannel<Traits>::EQ::Band() const {
  EqBand b;
  b.eqType = data[0].eqType;
  b.freq = data[0].freq_;
  b.gainDb = data[0].gain_;
  b.q = data[0].Q_;
  // Slope code 0 is the 6 dB/oct shelf with S = 0.5, any other code the 12 dB/oct one with S = 1;
  // KindText makes the same split.
  b.slope = data[0].eqSlope == 0 ? 0.5 : 1.0;
  b.sampleTime = 1.0 / Traits::kFs;
  b.alpha = Traits::kEqAlpha;
  b.shelfCornerScaled = Traits::kShelfCornerScaled;
  return b;
}

// Follows the same scheme as the crossover filter: unity first, then the section multiplied on, so
// a band that is switched off or a null s gives 1 at the grid points.
template <class Traits>
void ProcessorChannel<Traits>::EQ::Compute(const TComplex* s) {
  const int n = std::min(GetFreqPointCount(), kPoints), step = std::max(GetFreqStep(), 1);
  for (int i = 0; i < n; i += step) response[static_cast<std::size_t>(i)] = 1.0;
  if (!data[0].on_ || !s) return;
  MultiplyEqBand(Band(), s, n, step, response.data());
}

// Works on data[0] alone and leaves the response untouched; the caller has to recompute.
template <class Traits>
void ProcessorChannel<Traits>::EQ::SnapToGrid() {
  data[0].freq_ = Traits::SnapFreq(data[0].freq_);
  data[0].Q_ = Traits::SnapQ(data[0].Q_);
  data[0].gain_ = Traits::SnapGain(data[0].gain_);
}

// Every code other than the two shelves reads as parametric, matching EqBandCoefficients, which
// builds a peaking section for them.
template <class Traits>
std::string ProcessorChannel<Traits>::EQ::KindText() const {
  const char* slope = data[0].eqSlope == 0 ? "6dB/oct" : "12dB/oct";
  switch (data[0].eqType) {
    case kEqLowShelf: return std::string("Lo sh EQ ") + slope;
    case kEqHighShelf: return std::string("Hi sh EQ ") + slope;
    default: return "Parametric EQ";
  }
}

template <class Traits>
void ProcessorChannel<Traits>::EQ::Save(std::ostream& out) const {
  const TCData& d = data[0];
  out << "    " << name << "\n    {\n";
  WriteKeyE9(out, "     freq_", d.freq_);
  WriteKeyE9(out, "     Q_", d.Q_);
  WriteKeyE9(out, "     gain_", d.gain_);
  WriteKeyInt(out, "     optFreq", optFreq);
  WriteKeyInt(out, "     optQ", optQ);
  WriteKeyInt(out, "     optGain", optGain);
  WriteKeyInt(out, "     eqType", d.eqType);
  WriteKeyInt(out, "     eqSlope", d.eqSlope);
  WriteKeyInt(out, "     on_", d.on_);
  WriteSubBlockEnd(out, kept);
}

// The type and slope pass through int locals that start at the present values, so a file without
// those keys changes nothing.
template <class Traits>
bool ProcessorChannel<Traits>::EQ::Load(std::istream& in, LoadNotes& notes) {
  TCData& d = data[0];
  // Read whole, so that the notes name the numbers the file holds.
  int eqType = d.eqType;
  int eqSlope = d.eqSlope;
  const BandRefusals refusals(name);
  const bool closed = ReadSubBlock(in, kept, [&](std::string& line) {
    ReadKeyChecked(line, Traits::kFreq, d.freq_) || ReadKeyChecked(line, Traits::kQ, d.Q_) ||
        ReadKeyChecked(line, Traits::kEqGain, d.gain_) || ReadKeyBool(line, "optFreq", optFreq) ||
        ReadKeyBool(line, "optQ", optQ) || ReadKeyBool(line, "optGain", optGain) ||
        ReadKeyBool(line, "on_", d.on_) || ReadKeyInt(line, "eqType", eqType) ||
        ReadKeyInt(line, "eqSlope", eqSlope);
  });
  // The bounds are the codes kEqLowShelf (0) to kEqHighShelf (2), and the slope has just the codes
  // 0 and 1; both must be in range before they are narrowed.
  ClampLoaded(eqType, 0, 2, (name + " eqType").c_str(), notes);
  ClampLoaded(eqSlope, 0, 1, (name + " eqSlope").c_str(), notes);
  d.eqType = static_cast<unsigned char>(eqType);
  d.eqSlope = static_cast<unsigned char>(eqSlope);
  return closed;
}

// --- channel ---

template <class Traits>
ProcessorChannel<Traits>::ProcessorChannel(TGenFilter* design)
    : ProcessorBlock(Traits::kTypeId, design, Traits::kNickPrefix) {
  // The names run from EQ1 to EQ followed by kBands. They are both written by Save and matched by
  // ReadBlockLines, so changing them would stop existing files from finding their bands.
  bands.reserve(Traits::kBands);
  for (int k = 1; k <= Traits::kBands; ++k) bands.emplace_back("EQ" + std::to_string(k));
  // Unity over the full kPoints gives the two partial curves defined values before the first
  // Compute.
  xoResp.Fill(1.0, kPoints);
  eqResp.Fill(1.0, kPoints);
  UpdateCurveNames();
}

// Stores the channel together with its filters and bands, so that RestoreValues brings back one
// consistent setting.
template <class Traits>
void ProcessorChannel<Traits>::StoreValues(int index) {
  if (index != 1) return;
  lpFilter.StoreValues(index);
  hpFilter.StoreValues(index);
  for (EQ& b : bands) b.StoreValues(index);
  data[1] = data[0];
}

template <class Traits>
void ProcessorChannel<Traits>::RestoreValues(int index) {
  if (index != 1) return;
  lpFilter.RestoreValues(index);
  hpFilter.RestoreValues(index);
  for (EQ& b : bands) b.RestoreValues(index);
  data[0] = data[1];
}

// The delay is left out on purpose of the grid: only gains, frequencies and Q values have a snap
// here.
template <class Traits>
void ProcessorChannel<Traits>::SnapToGrid() {
  data[0].gain_ = Traits::SnapGain(data[0].gain_);
  lpFilter.SnapToGrid();
  hpFilter.SnapToGrid();
  for (EQ& b : bands) b.SnapToGrid();
}

// Snapping moves the values, so the response is computed again to match what the device can really
// be set to.
template <class Traits>
void ProcessorChannel<Traits>::SnapOptimizerValues() {
  SnapToGrid();
  Compute(GridS());
}

// Offers each value marked for optimizing to `moves` as a trial, by reference and together with a
// stepper for its grid and a callback that recomputes the channel. Values of filters that are Off
// and of bands that are switched off are passed over, since moving them could not change the
// response.
template <class Traits>
void ProcessorChannel<Traits>::MoveOptimizerValues(OptimizerMoves& moves) {
  auto recompute = [this] { Compute(GridS()); };
  // Drawn once, so all gain, frequency and Q trials of this call share one step size; the delay
  // has a stepper of its own.
  const double step = moves.NewDeviceStep();
  // Wraps a Traits step function as a Stepper. f and step are captured by value, so the result
  // does not depend on this lambda's locals.
  auto device = [step](double (*f)(double, bool, double)) {
    return OptimizerMoves::Stepper([f, step](double v, bool up) { return f(v, up, step); });
  };
  TCData& common = data[0];
  if (optGain) moves.DeviceTrial(common.gain_, device(&Traits::StepGain), recompute);
  if (optDelay) moves.DeviceTrial(common.delay_, moves.NewDelayStepper(), recompute);
  for (XO* xo : {&hpFilter, &lpFilter}) {
    if (!xo->optFreq || xo->data[0].xoType == kXoOff) continue;
    moves.DeviceTrial(xo->data[0].freq_, device(&Traits::StepFreq), recompute);
  }
  for (EQ& band : bands) {
    auto& b = band.data[0];
    if (!b.on_) continue;
    if (band.optFreq) moves.DeviceTrial(b.freq_, device(&Traits::StepFreq), recompute);
    if (band.optGain) moves.DeviceTrial(b.gain_, device(&Traits::StepGain), recompute);
    // Q is tried for bells alone, in line with Describe and SymbolLines, which show a Q only for
    // them.
    if (band.optQ && b.eqType == kEqBell) moves.DeviceTrial(b.Q_, device(&Traits::StepQ), recompute);
  }
}

// Builds totalResp from gain and delay, then multiplies in the crossover and EQ products, which
// are also kept apart as curves of their own.
template <class Traits>
void ProcessorChannel<Traits>::Compute(const TComplex* s) {
  outputNode = nodeOfPin[2];
  const int n = std::min(GetFreqPointCount(), kPoints);
  const TCData& d = data[0];
  // Bypass makes all three responses unity but does not return early: FinishResponse still runs
  // and still receives the invert flag.
  if (d.bypass || !s) {
    totalResp.Fill(1.0, n);
    xoResp.Fill(1.0, n);
    eqResp.Fill(1.0, n);
  } else {
    // Turns dB into a linear factor: 6 dB gives 10^0.3, about 1.995. This has to come before the
    // products below, which only scale what totalResp already holds.
    StartWithGainAndDelay(s, n, std::pow(10.0, 0.05 * d.gain_), d.delay_);
    xoResp.Fill(1.0, n);
    for (XO* x : {&lpFilter, &hpFilter}) {
      // An Off filter is not computed here, so its response array may still hold an earlier
      // setting and must stay out of the product.
      if (x->data[0].xoType == kXoOff) continue;
      x->Compute(s);
      for (int i = 0; i < n; ++i) xoResp.H[static_cast<std::size_t>(i)] *= x->response[static_cast<std::size_t>(i)];
    }
    eqResp.Fill(1.0, n);
    for (EQ& b : bands) {
      // The same holds for a band that is switched off: its array may be out of date.
      if (!b.data[0].on_) continue;
      b.Compute(s);
      for (int i = 0; i < n; ++i) eqResp.H[static_cast<std::size_t>(i)] *= b.response[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      totalResp.H[k] *= xoResp.H[k];
      totalResp.H[k] *= eqResp.H[k];
    }
  }
  FinishResponse(Traits::kCutoff, d.invert, {&xoResp, &eqResp});
}

template <class Traits>
std::vector<std::string> ProcessorChannel<Traits>::Describe() {
  const TCData& d = data[0];
  std::vector<std::string> lines{nickName};
  if (Traits::kBypassLine && d.bypass) lines.push_back(" Bypassed");
  lines.push_back(PatternText(" gain  = %2.1fdB", d.gain_));
  // The delay is kept in seconds and shown in milliseconds: 0.0025 prints as 2.50ms.
  lines.push_back(PatternText(" delay = %2.2fms", d.delay_ * 1000));
  if (hpFilter.data[0].xoType != kXoOff) {
    lines.push_back(std::string(" HP ") + hpFilter.Type().name);
    lines.push_back("  fc = " + Traits::FreqText(hpFilter.data[0].freq_));
  }
  if (lpFilter.data[0].xoType != kXoOff) {
    lines.push_back(std::string(" LP ") + lpFilter.Type().name);
    // The low-pass line takes its whole lead-in from Traits, unlike the fixed one of the high-pass
    // above, so the wording can differ between devices.
    lines.push_back(Traits::kLpFcDescribe + Traits::FreqText(lpFilter.data[0].freq_));
  }
  for (const EQ& b : bands) {
    const typename EQ::TCData& e = b.data[0];
    if (!e.on_) continue;
    lines.push_back(" " + b.KindText());
    std::string values = "  fo = " + Traits::FreqText(e.freq_) + PatternText(", gain = %2.1fdB", e.gain_);
    if (e.eqType == kEqBell) values += PatternText(", Q = %2.2f", e.Q_);
    lines.push_back(values);
  }
  return lines;
}

// Builds the text for the schematic symbol. The second field of a line is set when this block is
// the optimizer's target and the value on that line is marked for optimizing.
template <class Traits>
std::vector<SymbolLine> ProcessorChannel<Traits>::SymbolLines() {
  const TCData& d = data[0];
  const bool target = IsOptimizerTarget();
  std::vector<SymbolLine> lines;
  if (Traits::kBypassLine && d.bypass) lines.push_back({"Bypassed"});
  lines.push_back({PatternText("Gain=%2.1fdB", d.gain_), target && optGain});
  lines.push_back({PatternText("Delay=%2.2fms", d.delay_ * 1000), target && optDelay});
  for (const XO* x : {&hpFilter, &lpFilter}) {
    if (x->data[0].xoType == kXoOff) continue;
    lines.push_back({std::string(x->isLowPass ? "LP " : "HP ") + x->Type().name});
    lines.push_back({" fc=" + Traits::FreqText(x->data[0].freq_), target && x->optFreq});
  }
  for (const EQ& b : bands) {
    const typename EQ::TCData& e = b.data[0];
    if (!e.on_) continue;
    lines.push_back({b.KindText()});
    std::string values = " fo=" + Traits::FreqText(e.freq_) + PatternText(", Gain=%2.1fdB", e.gain_);
    if (e.eqType == kEqBell) values += PatternText(", Q=%2.2f", e.Q_);
    // Frequency, gain and Q share one line, so one marked value is enough to flag it.
    lines.push_back({values, target && (b.optFreq || b.optGain || b.optQ)});
  }
  return lines;
}

template <class Traits>
void ProcessorChannel<Traits>::Save(std::ostream& out) {
  const TCData& d = data[0];
  SaveGainAndDelayHead(out, d.gain_, optGain, d.delay_, optDelay);
  WriteKeyInt(out, "    invert", d.invert);
  WriteKeyInt(out, "    bypass", d.bypass);
  lpFilter.Save(out);
  hpFilter.Save(out);
  for (const EQ& b : bands) b.Save(out);
  // Puts back the lines that ReadBlockLines did not recognise, so loading and saving a file does
  // not drop them.
  kindKept.Write(out);
  out << "   }\n  }\n }\n";
}

// Returns true once a reader has accepted the line, which tells ReadBlockLines not to look for a
// sub-block name in it.
template <class Traits>
bool ProcessorChannel<Traits>::OfferChannelKey(std::string& line) {
  TCData& d = data[0];
  return ReadKeyChecked(line, Traits::kGain, d.gain_) || ReadKeyChecked(line, Traits::kDelay, d.delay_) ||
         ReadKeyBool(line, "optGain", optGain) || ReadKeyBool(line, "optDelay", optDelay) ||
         ReadKeyBool(line, "invert", d.invert) || ReadKeyBool(line, "bypass", d.bypass);
}

// Reads the channel's lines until the section ends, the input runs out or a sub-block turns out to
// be unclosed. A line is tried as a channel key first, then as the name of a filter or band, and
// is otherwise kept for Save.
template <class Traits>
void ProcessorChannel<Traits>::ReadBlockLines(std::string&, std::istream& in) {
  LoadNotes notes;
  std::string line;
  bool open = true;
  SubBlockRest rest(kChannelIndent);
  LoneBraces braces(kInOwnBlock);
  GivenKeys keys;
  // `open` is tested before ReadLine, so after an unclosed sub-block no further line is taken from
  // the stream.
  while (open && ReadLine(in, line) && !IsSectionEnd(line)) {
    // These two go first, so that lines they claim are not mistaken for keys or names.
    if (rest.Skip(in, line) || braces.Stray(in, line)) continue;
    keys.See(in, line);
    if (ValuesGivenAgain(in, line) || OfferChannelKey(line)) continue;
    if (LineNames(line, lpFilter.name)) {
      open = lpFilter.Load(in, notes);
    } else if (LineNames(line, hpFilter.name)) {
      open = hpFilter.Load(in, notes);
    } else {
      bool band = false;
      for (EQ& b : bands) {
        if (!LineNames(line, b.name)) continue;
        open = b.Load(in, notes);
        band = true;
        break;
      }
      if (!band) kindKept.Keep(in, line);
    }
  }
  rest.NoteAll();
  braces.NoteAll();
  keys.NoteAll();
  // Comes after the loop because the filters and bands all add to the same notes, which are then
  // reported together.
  WarnRepairedValues(*this, notes);
}
