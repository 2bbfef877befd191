#pragma once
#include "core/components/value_spec.h"

// The one description of a G(s) block's plain numbers, for its dialog and
// its reader alike. Rates in Hz (the analog form's fo in rad/s), levels in
// dB, the delay in s shown in µs.
struct GsValues {
  static constexpr ValueSpec kFs{"_fs", {1, 800000}, "%1.2f", 1, 100};
  static constexpr ValueSpec kFo{"_fo", {1, 800000}, "%1.2f", 1, 100};
  static constexpr ValueSpec kFcMult{"fcMult", {1, 100000}, "%1.1f", 10, 100};
  static constexpr ValueSpec kOffset{"offset", {-200, 200}, "%1.2f", 0.2, 5};
  static constexpr ValueSpec kMinLevel{"minLevel", {-200, 200}, "%1.2f", 0.2, 5};
  static constexpr ValueSpec kDelay{"delay", {-0.01, 0.01}, "%1.2f", 2e-7, 5e-6, 1e6};
  static constexpr ValueSpec kFirFcLp{"fcLp", {1, 200000}, "%1.1f", 10, 1000};
  static constexpr ValueSpec kFirFcHp{"fcHp", {0, 200000}, "%1.1f", 10, 1000};
};
