#pragma once
#include <span>
#include <string>

#include "core/components/component_types.h"
#include "core/components/value_description.h"
#include "processor_channel.h"
#include "xta_grid.h"

// The XTA DP224/DP226 output channel (type 46): filters at 48 kHz, eight
// bands, α = sin w0/(2Q), shelves at the set frequency.
struct XtaTraits {
  static constexpr int kTypeId = CT_XTA_XO;
  static constexpr double kFs = 48000;
  static constexpr double kCutoff = 24000;
  static constexpr int kBands = 8;
  static constexpr bool kBypassLine = false;
  static constexpr const char* kNickPrefix = "XTA ";
  static constexpr const char* kLpFcDescribe = "  fc = ";
  static constexpr BiquadOptions::Alpha kEqAlpha = BiquadOptions::Alpha::HalfOverQ;
  static constexpr bool kShelfCornerScaled = false;
  // The values' one description (gain in dB, delay in s shown in ms); the
  // frequency steps by a 36th of an octave, and its field's format and unit
  // follow the value (XTAFormatFreq).
  static constexpr ValueDescription kGain{"gain_", {-40, 15}, "%1.1f", 0.1, 1.0};
  static constexpr ValueDescription kDelay{"delay_", {0, 1}, "%1.2f", 2e-6, 0.001, 1000};
  static constexpr ValueDescription kFreq{"freq_", {20, 20000}, "%1.0f", 1.0194406437021448, 1.5, 1,
                                   EMode::Multiplicative};
  static constexpr ValueDescription kEqGain{"gain_", {-25, 15}, "%1.1f", 0.1, 1.0};
  static constexpr ValueDescription kQ{"Q_", {0.1, 128}, "%1.2f", 1.1, 1.5, 1, EMode::Multiplicative};

  static std::span<const XoType> XoTypes();
  static std::span<const BesselCorrection> Bessel();
  static std::string FreqText(double f) { return XTAFormatFreq(f); }
  static double SnapFreq(double f) { return XTASnapFreq(f); }
  static double SnapQ(double q) { return XTASnapQ(q); }
  static double SnapGain(double g) { return XTASnapGain(g); }
  static double StepFreq(double v, bool up, double s) { return XTAStepFreq(v, up, s); }
  static double StepQ(double v, bool up, double s) { return XTAStepQ(v, up, s); }
  static double StepGain(double v, bool up, double s) { return XTAStepGain(v, up, s); }
};

extern template class ProcessorChannel<XtaTraits>;
using TXTAXOComponent = ProcessorChannel<XtaTraits>;
using TXTAXO = TXTAXOComponent::XO;
using TXTAEQ = TXTAXOComponent::EQ;
