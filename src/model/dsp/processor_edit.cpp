/*
 * Holds the rules behind the processor dialogs: how a frequency is shown, how a committed field is
 * snapped to the device's grid, how Q steps through its table, and how coefficients and plot
 * ranges are prepared. An edit code is a set of bits, so one call can snap several fields at once.
 * For the plots, dialogPlotWindow finds the index window that fitDialogPlot then scales the level
 * axis over.
 */
#include "processor_edit.h"

#include <algorithm>
#include <cmath>

#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "core/plot/curve.h"
#include "core/plot/graph_assignment.h"
#include "core/settings/gen_settings.h"
#include "device_grid.h"
#include "naim_biquad.h"

FreqDisplay driveRackFreqDisplay(double f) {
  return f >= 99.9 ? FreqDisplay{"%1.0f", 1, "Hz"} : FreqDisplay{"%1.1f", 1, "Hz"};
}

FreqDisplay xtaFreqDisplay(double f) {
  if (f < 99.9) return {"%1.1f", 1, "Hz"};
  if (f < 999.9) return {"%1.0f", 1, "Hz"};
  if (f < 9999.9) return {"%1.2f", 0.001, "kHz"};
  return {"%1.1f", 0.001, "kHz"};
}

void applyEditCode(TDriveRackXOComponent& block, int code) {
  if (code & kEditHpFreq) block.hpFilter.SnapFreq();
  if (code & kEditLpFreq) block.lpFilter.SnapFreq();
  if (code & kEditGain) block.SnapGain();
}

// A band index outside the block, such as -1, skips the band's bits, yet the output gain is still
// snapped. Code 36 (4 + 32) snaps both the band's gain and the output gain.
void applyEditCode(TDriveRackEQComponent& block, int band, int code) {
  if (band >= 0 && band < static_cast<int>(block.peq.size())) {
    TDriveRackEQ& b = block.peq[static_cast<std::size_t>(band)];
    if (code & kEditBandGain) b.SnapGain();
    if (code & kEditBandFreq) b.SnapFreq();
    if (code & kEditBandQ) b.SnapQ();
  }
  if (code & kEditGain) block.SnapGain();
}

namespace {

// The channel's snaps are free functions of the device's grid.
template <class Channel>
void ApplyChannelCode(Channel& block, int band, int code, double (*freq)(double), double (*q)(double),
                      double (*gain)(double)) {
  // Changes the values in data[0] only; the responses stay as they are until the block's Compute
  // runs.
  if (code & kEditHpFreq) block.hpFilter.data[0].freq_ = freq(block.hpFilter.data[0].freq_);
  if (code & kEditLpFreq) block.lpFilter.data[0].freq_ = freq(block.lpFilter.data[0].freq_);
  if (band >= 0 && band < static_cast<int>(block.bands.size())) {
    auto& b = block.bands[static_cast<std::size_t>(band)].data[0];
    if (code & kEditBandGain) b.gain_ = gain(b.gain_);
    if (code & kEditBandFreq) b.freq_ = freq(b.freq_);
    if (code & kEditBandQ) b.Q_ = q(b.Q_);
  }
  if (code & kEditGain) block.data[0].gain_ = gain(block.data[0].gain_);
}

}  // namespace

void applyEditCode(TBehringerDCX2496Component& block, int band, int code) {
  ApplyChannelCode(block, band, code, DCX2496SnapFreq, DCX2496SnapQ, DCX2496SnapGain);
}

void applyEditCode(TXTAXOComponent& block, int band, int code) {
  ApplyChannelCode(block, band, code, XTASnapFreq, XTASnapQ, XTASnapGain);
}

// With the table 0.4, 0.5, 0.7, 1.0 and q = 0.55, one step up finds 0.5 at index 1 and returns
// 0.7. An empty table gives q back unchanged.
double qTableStep(std::span<const double> table, double q, bool up, int n) {
  if (table.empty()) return q;
  const double nearest = NearestEntry(table, q);
  // Compares exactly, which works because `nearest` is meant to be an entry of this very table.
  // Were nothing found, the position would equal the table's size and the clamp would still keep
  // the index inside.
  const auto at = std::find(table.begin(), table.end(), nearest) - table.begin();
  const auto last = static_cast<std::ptrdiff_t>(table.size()) - 1;
  const auto to = std::clamp<std::ptrdiff_t>(up ? at + n : at - n, 0, last);
  return table[static_cast<std::size_t>(to)];
}

std::vector<std::string> biquadCoefficientLines(double g, double b1, double b2, double a1, double a2,
                                                int order) {
  std::vector<std::string> lines;
  // Small gains switch to scientific notation, since fixed digits would lose their precision:
  // 0.00001234 would keep only four significant digits.
  lines.push_back("g  = " + (std::abs(g) >= 0.001 ? FmtFixed(g, 8).str() : FmtSci(g, 5).str()));
  // Two entries each, so order must not exceed 2; order 1 leaves out b2 and a2.
  const double b[] = {b1, b2}, a[] = {a1, a2};
  for (int d = 1; d <= order; ++d) lines.push_back("b" + std::to_string(d) + " = " + FmtFixed(b[d - 1], 10).str());
  for (int d = 1; d <= order; ++d) lines.push_back("a" + std::to_string(d) + " = " + FmtFixed(a[d - 1], 10).str());
  return lines;
}

std::vector<std::string> naimCoefficientLines(const TNaimDSPBiQuadComponent& block) {
  return biquadCoefficientLines(block.g, block.b1, block.b2, block.a1, block.a2, block.Order());
}

PlotWindow dialogPlotWindow(const TGenSettings& settings) {
  const int count = std::min<int>(GetFreqPointCount(), static_cast<int>(settings.f.size()));
  // Has to precede the clamps: with a count of 0 the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  if (count <= 0 || !settings.activeRange) return {};
  PlotWindow w;
  DisplayedIndexWindow(settings.f.data(), count, GetFreqStep(), settings.activeRange->fLow,
                       settings.activeRange->fHigh, &w.from, &w.to);
  w.from = std::clamp(w.from, 0, count - 1);
  w.to = std::clamp(w.to, 0, count - 1);
  return w;
}

// AutoRange supplies only the peak; the lower end is set from the top. A peak of 92 with a head
// room of 5 and a range of 50 gives an axis from 47 to 97.
void fitDialogPlot(TCurves& magnitude, TCurves& phase, const TGenSettings& settings, PlotWindow window) {
  magnitude.AutoRange(window.from, window.to);
  const double top = magnitude.yMax + settings.splSettings.headRoom;
  magnitude.yMax = top;
  magnitude.yMin = top - settings.splSettings.range;
  phase.yMin = -180;
  phase.yMax = 180;
}
