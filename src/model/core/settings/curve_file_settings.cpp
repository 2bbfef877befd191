/*
 * Turns measured-curve files into arrays on the program's frequency grid: a shifted level curve
 * for display, and weights that sum to 1. Refresh reloads a record's file and then derives its
 * array, through Apply or Normalize. Both take the point count and step from the program-wide
 * grid, so that grid has to be set first. Load stores only the file name and options; the arrays
 * follow at the next Refresh.
 */
#include "curve_file_settings.h"

#include <algorithm>

#include "gen_settings.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/curves/data.h"
#include "core/plot/pen.h"
#include "core/document/program_values.h"
#include "core/document/settings_block.h"
#include "settings_ranges.h"

namespace gensettings {

namespace {

constexpr int kGrey = RGBColor(128, 128, 128);
// The end marker of the file name stands one blank in, as the block has it.
constexpr std::string_view kMarkerIndent = " ";

}  // namespace

void ReferenceDisplay(const double* levelDb, double offset, int count, int step, double* display) {
  if (step < 1) return;
  for (int i = 0; i < count; i += step) display[i] = levelDb[i] + offset;
}

// For densities 1, 1, 1 at 100, 200 and 400 Hz with step 1, the raw weights are 100, 200 and a
// repeated 200; divided by their sum 500 they become 0.2, 0.4 and 0.4. The last used index is
// taken as count - step, so count has to be a multiple of step.
void PsdWeights(const double* m, const double* f, int count, int step, double* psd) {
  if (step < 1 || count < 2 * step) return;
  // The tiny start value keeps the division below defined when every density is zero; the weights
  // are then 0.
  double sum = 1e-32;
  for (int i = 0; i < count - step; i += step) {
    psd[i] = m[i] * (f[i + step] - f[i]);
    sum += psd[i];
  }
  psd[count - step] = psd[count - 2 * step];
  sum += psd[count - step];
  for (int i = 0; i < count; i += step) psd[i] /= sum;
}

// display gets its full size here because the curve keeps a pointer into it; resizing it later
// could leave that pointer dangling.
RefSettings::RefSettings() : display(kMaxFreqPoints, 0.0) {
  curve.SetValues(display.data());
  curve.SetName("Reference");
  curve.pen = TPen{kGrey, PS_SOLID, 3};
  curve.layer = 2;
}

void RefSettings::Apply() {
  // Without a measured curve the display keeps its last levels.
  if (!data) return;
  ReferenceDisplay(data->mag.data(), offset, GetFreqPointCount(), GetFreqStep(), display.data());
}

void RefSettings::Refresh() {
  if (!data) return;
  data->LoadFromFile(fileName);
  Apply();
}

void RefSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "RefSettings");
  WriteKeyString(out, "   fileName", fileName, kMarkerIndent);
  WriteKeyE9(out, "   offset", offset);
  WriteKeyPen(out, "   hCurve", curve.pen);
  WriteSubBlockClose(out, kept);
}

void RefSettings::Load(std::string& line, std::istream& in) {
  if (Contains(line, " RefSettings")) {
    // A block without an offset key means 0 dB, whereas the file name and pen are not reset.
    offset = 0;
    ReadSubBlockLines(line, in, kept, [this, &in](std::string& l) {
      ReadKeyChecked(l, "offset", offset, kReferenceOffsetRange);
      ReadKeyString(l, in, "fileName", fileName);
      ReadKeyPen(l, "hCurve", curve.pen);
    });
  }
}

PowerSettings::PowerSettings() : psd(kMaxFreqPoints, 0.0) { SetFlatWeights(); }

void PowerSettings::SetFlatWeights() {
  const int count = GetFreqPointCount();
  // With count 1000 and step 10, 100 points are in use and each weighs 10 / 1000 = 0.01.
  const double weight = count > 0 ? static_cast<double>(GetFreqStep()) / count : 0.0;
  std::fill(psd.begin(), psd.end(), weight);
}

void PowerSettings::Normalize() {
  // Without a measured curve (or after a failed load) the weights stay.
  if (!data || !data->valid || !owner) return;
  PsdWeights(data->mag.data(), owner->f.data(), GetFreqPointCount(), GetFreqStep(), psd.data());
}

void PowerSettings::Refresh() {
  if (!data) return;
  data->LoadFromFile(fileName);
  Normalize();
}

void PowerSettings::Save(std::ostream& out) const {
  WriteSubBlockOpen(out, "PowerSettings");
  WriteKeyString(out, "   fileName", fileName, kMarkerIndent);
  WriteKeyInt(out, "   enable", enable);
  WriteSubBlockClose(out, kept);
}

void PowerSettings::Load(std::string& line, std::istream& in) {
  if (Contains(line, " PowerSettings")) {
    ReadSubBlockLines(line, in, kept, [this, &in](std::string& l) {
      ReadKeyString(l, in, "fileName", fileName);
      ReadKeyBool(l, "enable", enable);
    });
  }
}

}  // namespace gensettings
