#pragma once
#include "core/components/value_description.h"

// The one description of a G(s) block's plain numbers, for its dialog and
// its reader alike. Rates in Hz (the analog form's fo in rad/s), levels in
// dB, the delay in s shown in µs.
struct GsValues {
  static constexpr ValueDescription kFs{"_fs", {1, 800000}, "%1.2f", 1, 100};
  static constexpr ValueDescription kFo{"_fo", {1, 800000}, "%1.2f", 1, 100};
  static constexpr ValueDescription kFcMult{"fcMult", {1, 100000}, "%1.1f", 10, 100};
  static constexpr ValueDescription kOffset{"offset", {-200, 200}, "%1.2f", 0.2, 5};
  static constexpr ValueDescription kMinLevel{"minLevel", {-200, 200}, "%1.2f", 0.2, 5};
  static constexpr ValueDescription kDelay{"delay", {-0.01, 0.01}, "%1.2f", 2e-7, 5e-6, 1e6};
  static constexpr ValueDescription kFirFcLp{"fcLp", {1, 200000}, "%1.1f", 10, 1000};
  static constexpr ValueDescription kFirFcHp{"fcHp", {0, 200000}, "%1.1f", 10, 1000};
};
