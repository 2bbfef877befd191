/*
 * Holds the polar curves of a design, one for each selectable frequency, and gathers the enabled
 * ones for drawing. The constructor ties every curve to its own row of data, and AttachCurves
 * later sets their length, name and common scale. Save and Load carry the options, frequencies and
 * pens but not the levels in data.
 */
#include "polar_settings.h"

#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/settings_block.h"
#include "settings_choices.h"
#include "settings_ranges.h"
#include "core/document/number_text.h"
#include "core/document/key_list_writers.h"

namespace gensettings {

PolarSettings::PolarSettings() : data(kFrequencies) {
  for (auto& row : data) row.fill(0.0);
  // Angles rise with the index: 0 is -90 degrees, 45 is on axis and 90 is +90, the reverse of the
  // row order in TPolarMap.
  for (int i = 0; i < kAngles; ++i) angle[static_cast<std::size_t>(i)] = -90 + 2 * i;
  freq.fill(1000);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    // The curve keeps a pointer into this row, so data must not be resized afterwards.
    curve[i].SetValues(data[i].data());
    curve[i].nPoints = kHalfCircleAngles;
    curve[i].step = 1;
    curve[i].pen.width = 1;
    curve[i].layer = 2;
  }
  curves.polar = true;
  curves.layer = 2;
  curves.unit = "dB";
}

// The returned page points into this object, so it must not outlive it, and the next call changes
// the curves it shows.
PolarSettings::Page PolarSettings::AttachCurves() {
  curves.Clear();
  // polar180 set selects the full circle, not the half.
  const int points = polar180 ? kAngles : kHalfCircleAngles;
  if (enableAll) {
    for (std::size_t i = 0; i < curve.size(); ++i) {
      if (!enableF[i]) continue;
      curve[i].nPoints = points;
      curve[i].fullCircle = polar180;
      curve[i].SetName(FmtFixed(freq[i], 1).str() + "Hz");
      curves.Add(&curve[i]);
    }
  }
  curves.AutoRange(0, points);
  curves.yMax += 1;
  // The minimum found by AutoRange is replaced: if it leaves yMax at 89, the scale runs from 60 to
  // 90 dB.
  curves.yMin = curves.yMax - 30;
  return Page{&curves, angle.data(), curves.yMin, curves.yMax};
}

void PolarSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "PolarSettings");
  WriteKeyInt(out, "   enableAll", enableAll);
  WriteKeyBlankBefore(out, "   enableF", enableF, [](bool on) { return FmtInt(on); });
  WriteKeyInt(out, "   normalize", normalize);
  WriteKeyInt(out, "   polar180", polar180);
  WriteKeyInt(out, "   mapNormalize", mapNormalize);
  WriteKeyInt(out, "   mapColor", mapColor);
  WriteKeyE9(out, "   mapMargin", mapMargin);
  WriteKeyBlankBefore(out, "   freq", freq, [](double f) { return FmtFixed(f, 2); });
  WriteKeyInt(out, "   direction", direction);
  WriteKeyInt(out, "   enablePolarDiffract", enablePolarDiffract);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    WriteKeyPen(out, "   hCurve[" + FmtInt(static_cast<long long>(i)).str() + "]", curve[i].pen);
  }
  WriteSubBlockClose(out, kept);
}

void PolarSettings::Load(std::string& line, std::istream& in) {
  if (!Contains(line, " PolarSettings")) return;
  ReadSubBlockLines(line, in, kept, [this](std::string& l) {
    ReadKeyBool(l, "enableAll", enableAll);
    ReadKeyBools(l, "enableF", enableF);
    ReadKeyDoubles(l, "freq", freq, kPolarFreqRange);
    ReadKeyBool(l, "normalize", normalize);
    ReadKeyBool(l, "polar180", polar180);
    ReadKeyBool(l, "enablePolarDiffract", enablePolarDiffract);
    ReadKeyChoice(l, "mapNormalize", mapNormalize, kMapNormalizeChoices);
    ReadKeyChoice(l, "mapColor", mapColor, kMapColorChoices);
    ReadKeyChoice(l, "direction", direction, kDirectionChoices);
    ReadKeyChecked(l, "mapMargin", mapMargin, kMapMarginRange);
    // The index is part of the key, so each line is tried against every curve's name.
    for (std::size_t i = 0; i < curve.size(); ++i) {
      ReadKeyPen(l, "hCurve[" + FmtInt(static_cast<long long>(i)).str() + "]", curve[i].pen);
    }
  });
}

// An empty result means at least one curve is drawn. The tests mirror the conditions in
// AttachCurves and have to change with them.
std::string PolarPlotOffText(const PolarSettings& polar) {
  if (!polar.enableAll) return "The polar plot is switched off in this design's settings (Polar: enable).";
  for (bool on : polar.enableF) {
    if (on) return {};
  }
  return "No polar frequency is enabled in this design's settings (Polar: the ten frequencies), "
         "so the polar plot has no curve.";
}

}  // namespace gensettings
