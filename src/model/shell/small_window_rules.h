#pragma once
#include <string>
#include <string_view>

#include "core/plot/pen.h"

class TComp;

// The rules of the small shared windows (pen, callout and parameter
// dialogs) that do not depend on the widgets.

// Pen dialog: the style list is enabled and shows the pen's style when the
// width is below 2; wider pens draw solid only, so it shows "Solid" (index
// 0) disabled.
struct PenStyleListState {
  bool enabled = true;
  int shownIndex = 0;  // "Solid", "Dash", "Dot", "DashDot", "DashDotDot"
};
PenStyleListState PenStyleListFor(const TPen& pen);

// Callout editor: the text without trailing blanks, carriage returns and
// line feeds, at most 999 bytes, never cut inside a UTF-8 sequence.
inline constexpr std::size_t kMaxCalloutText = 999;
std::string TrimCalloutText(std::string_view text);

// Parameter dialog (TCompD): how each of its three edits is set up.
struct ParameterEditSetup {
  bool keepDefaults = false;  // step modes 1 and 3: the edit's own set-up
  double minimum = 0;         // limits, in dB for a dB edit
  double maximum = 0;
  double step = 0;
  double bigStep = 0;
  bool additive = false;      // steps are added to the shown number
  bool decibels = false;      // the edit shows 20 log10 of the value
  std::string format;         // printf-style format of the value
};
struct ParameterDialogSetup {
  ParameterEditSetup value;
  ParameterEditSetup min;
  ParameterEditSetup max;
};
// The lowest level a dB edit's limits are taken from (-240 dB), so that a
// hard minimum of 0 gives a finite limit.
inline constexpr double kSmallestDbLevel = 1e-12;

// Limits below 1e-12 (a hard minimum of 0) are raised to it before the
// logarithm of a dB edit, so the limits stay finite (-240 dB).
ParameterDialogSetup SetUpParameterDialog(const TComp& parameter);

// A value typed outside the optimizer range widens the range to it.
struct LimitsWidened {
  bool min = false;
  bool max = false;
};
LimitsWidened WidenLimitsToValue(TComp& parameter);
