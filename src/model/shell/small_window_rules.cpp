/*
 * Works out what the pen, callout and parameter dialogs show and accept, from a pen, a text or a
 * component. Only WidenLimitsToValue changes the object it is given; the others return a set-up or
 * a new text.
 */
#include "small_window_rules.h"

#include <algorithm>
#include <cmath>

#include "core/components/comp.h"
#include "core/document/text_format.h"

namespace {

std::string WithoutTrailingBreaks(std::string text) {
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  // A text of blanks alone has no last kept character and is erased from 0, so it comes out empty.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

double Decibels(double v) { return 20 * std::log10(std::max(v, kSmallestDbLevel)); }

ParameterEditSetup EditFor(const TComp& p) {
  ParameterEditSetup e;
  e.format = p.valueFormat;
  switch (p.stepMode) {
    case StepMode::Decade:
      e.minimum = p.hardMin;
      e.maximum = p.hardMax;
      e.step = 10;
      e.bigStep = 100;
      e.additive = true;
      break;
    case StepMode::Tenth:
    case StepMode::FivePercent:
      e.minimum = p.hardMin;
      e.maximum = p.hardMax;
      e.step = 0.1;
      e.bigStep = 1;
      e.additive = true;
      break;
    // Only the limits are converted to dB here: a hard maximum of 10 becomes 20. The steps are
    // already in dB.
    case StepMode::Level:
      e.minimum = Decibels(p.hardMin);
      e.maximum = Decibels(p.hardMax);
      e.step = 0.1;
      e.bigStep = 1;
      e.decibels = true;
      break;
    default:
      e.keepDefaults = true;
      break;
  }
  return e;
}

}  // namespace

PenStyleListState PenStyleListFor(const TPen& pen) {
  if (pen.width < 2) return {true, pen.style};
  return {false, PS_SOLID};
}

std::string TrimCalloutText(std::string_view text) {
  std::string trimmed = WithoutTrailingBreaks(std::string(text));
  CutText(trimmed, kMaxCalloutText);
  // The cut can fall just after a blank inside the text, so the end is trimmed a second time.
  return WithoutTrailingBreaks(std::move(trimmed));
}

ParameterDialogSetup SetUpParameterDialog(const TComp& p) {
  ParameterDialogSetup setup{EditFor(p), EditFor(p), EditFor(p)};
  // Small voltages would show as 0.000 in the usual format.
  if (p.stepMode == StepMode::FivePercent && p.name == "V") {
    // Value and minimum are tested separately, so one can use the small format while the other
    // keeps the usual one.
    if (p.val < 0.001) setup.value.format = p.smallFormat;
    if (p.minVal < 0.001) setup.min.format = p.smallFormat;
  }
  return setup;
}

LimitsWidened WidenLimitsToValue(TComp& p) {
  LimitsWidened widened;
  // With limits 1 to 10, a value of 12 moves the maximum to 12 and reports max alone.
  if (p.minVal > p.val) {
    p.minVal = p.val;
    widened.min = true;
  }
  if (p.maxVal < p.val) {
    p.maxVal = p.val;
    widened.max = true;
  }
  return widened;
}
