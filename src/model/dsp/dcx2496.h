#pragma once
#include <span>
#include <string>

#include "core/components/component_types.h"
#include "core/components/value_description.h"
#include "dcx2496_grid.h"
#include "processor_channel.h"

// The Behringer DCX2496's output channel (type 43): filters at 96 kHz,
// nine bands, α = sin w0/(√2·Q), shelves at w0·√2 (low) and w0/√2 (high).
struct Dcx2496Traits {
  static constexpr int kTypeId = CT_DCX2496;
  static constexpr double kFs = 96000;
  static constexpr double kCutoff = 48000;
  static constexpr int kBands = 9;
  static constexpr bool kBypassLine = true;
  static constexpr const char* kNickPrefix = "DCX2496 ";
  // The low-pass cutoff line of the description has no blanks around "=".
  static constexpr const char* kLpFcDescribe = "  fc=";
  static constexpr BiquadOptions::Alpha kEqAlpha = BiquadOptions::Alpha::OverRoot2Q;
  static constexpr bool kShelfCornerScaled = true;
  // The values' one description (gain in dB, delay in s shown in ms).
  static constexpr ValueDescription kGain{"gain_", {-15, 15}, "%1.1f", 0.1, 1.0};
  static constexpr ValueDescription kDelay{"delay_", {0, 0.01167}, "%1.2f", 1e-5, 0.001, 1000};
  static constexpr ValueDescription kFreq{"freq_", {20, 20000}, "%1.0f", 1.1, 1.5, 1, EMode::Multiplicative};
  static constexpr ValueDescription kEqGain{"gain_", {-15, 15}, "%1.1f", 0.1, 1.0};
  static constexpr ValueDescription kQ{"Q_", {0.1, 10}, "%1.2f", 1.1, 1.5, 1, EMode::Multiplicative};

  static std::span<const XoType> XoTypes();
  static std::span<const BesselCorrection> Bessel();
  static std::string FreqText(double f);  // "%2.0fHz"
  static double SnapFreq(double f) { return DCX2496SnapFreq(f); }
  static double SnapQ(double q) { return DCX2496SnapQ(q); }
  static double SnapGain(double g) { return DCX2496SnapGain(g); }
  static double StepFreq(double v, bool up, double s) { return DCX2496StepFreq(v, up, s); }
  static double StepQ(double v, bool up, double s) { return DCX2496StepQ(v, up, s); }
  static double StepGain(double v, bool up, double s) { return DCX2496StepGain(v, up, s); }
};

extern template class ProcessorChannel<Dcx2496Traits>;
using TBehringerDCX2496Component = ProcessorChannel<Dcx2496Traits>;
using TBehringerDCX2496XO = TBehringerDCX2496Component::XO;
using TBehringerDCX2496EQ = TBehringerDCX2496Component::EQ;
