/*
 * Runs a tolerance analysis as a sequence of calls: Start takes the nominal curves and binds a
 * design, repeated Step calls simulate one corner each and widen the Max and Min arrays, and Stop
 * releases the design and simulates it at nominal again. While a run is in progress the SPL arrays
 * hold linear magnitudes, and splLinear tells the readers so. The plots and the export work from
 * the same arrays.
 */
#include "tol_analysis.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/circuit/simulation_status.h"
#include "core/components/comp.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/document/key_value.h"
#include "core/document/number_text.h"
#include "core/document/program_values.h"
#include "core/document/prompter.h"
#include "core/settings/gen_settings.h"
#include "core/settings/range_settings.h"
#include "core/support/random.h"
#include "core/document/release_stamp.h"

namespace {

void InitCurve(TCurve& curve, const double* data, const char* name, int color, int width,
               int layer) {
  curve = TCurve(data, name);
  curve.pen = {color, PS_SOLID, width};
  curve.layer = layer;
}

void InitGroup(TCurves& group, std::array<TCurve, 3>& curves, const char* unit,
               const double* nominal, const double* max, const double* min) {
  InitCurve(curves[0], nominal, "Nominal", COLOR_RED, 4, 1);
  InitCurve(curves[1], max, "Max", RGBColor(0, 128, 0), 1, 2);
  InitCurve(curves[2], min, "Min", COLOR_BLUE, 1, 2);
  group.unit = unit;
  group.layer = 2;
  for (TCurve& c : curves) group.Add(&c);
}

// The 1e-12 keeps the logarithm finite and sets the floor: a magnitude of 0 gives -240 dB.
double ToDb(double magnitude) { return 20.0 * std::log10(magnitude + 1e-12); }

// The design's level back as pressure. A level at the floor means nothing
// radiates there: no pressure, or the floor would count twice (6 dB above the
// corners, which carry the sum itself).
double FromDb(double level) { return level <= ToDb(0) ? 0.0 : std::pow(10.0, level / 20.0); }

}  // namespace

TolAnalysis::TolAnalysis() {
  InitGroup(splGroup, splCurves, "dB", splNominal.data(), splMax.data(), splMin.data());
  InitGroup(impedanceGroup, impedanceCurves, "Ohm", impedanceNominal.data(), impedanceMax.data(),
            impedanceMin.data());
  // The plots keep addresses of members of this object, so it has to stay where it was built.
  for (auto [plot, group] : {std::pair{&splPlot, &splGroup}, std::pair{&impedancePlot, &impedanceGroup}}) {
    plot->x = freq.data();
    plot->xUnit = "Hz";
    plot->groups[0] = group;
  }
}

// Needs freq and pointCount from CopyFreqAxis, and the SPL arrays in dB, as the range and headroom
// are in dB. Without an active range the axis is logarithmic from 20 to 20000 Hz.
void TolAnalysis::SetPlotRanges(const TGenFilter& design) {
  const TGenSettings& st = design.Settings();
  const double fLow = st.activeRange ? st.activeRange->fLow : 20;
  const double fHigh = st.activeRange ? st.activeRange->fHigh : 20000;
  for (TPlotXY* plot : {&splPlot, &impedancePlot}) {
    plot->xMin = fLow;
    plot->xMax = fHigh;
    plot->logX = !st.activeRange || st.activeRange->logFScale;
  }
  // The last index whose frequency lies below each limit.
  auto lastBelow = [&](double limit, int none) {
    int found = none;
    for (int i = 0; i < pointCount; ++i)
      if (freq[i] < limit) found = i;
    return found;
  };
  splGroup.AutoRange(lastBelow(fLow, 0), lastBelow(fHigh, pointCount));
  splGroup.yMax += st.splSettings.headRoom;
  // Taken after the headroom is added, so the axis spans exactly the set range: a yMax of 105 with
  // a range of 50 starts at 55.
  splGroup.yMin = splGroup.yMax - st.splSettings.range;
  impedanceGroup.yMin = st.impedanceSettings.minZ;
  impedanceGroup.yMax = st.impedanceSettings.maxZ;
}

void TolAnalysis::CopyFreqAxis(const TGenFilter& design) {
  const std::vector<double>& f = design.Settings().f;
  // The smallest of the three counts keeps the loops inside both the design's grid and the fixed
  // arrays here.
  pointCount = std::min<int>({GetFreqPointCount(), kPoints, static_cast<int>(f.size())});
  std::copy_n(f.begin(), pointCount, freq.begin());
  for (auto* curves : {&splCurves, &impedanceCurves}) {
    for (TCurve& c : *curves) {
      c.nPoints = pointCount;
      c.step = 1;
    }
  }
}

// 3 items give 8 runs and 8 give 256; beyond that 9 items still give 256, and 10 or more give 512.
// No items give one run, which has nothing to vary.
int TolAnalysis::RunCountFor(std::size_t n) {
  if (n <= static_cast<std::size_t>(kMaxExhaustiveItems)) return 1 << n;
  return static_cast<int>(std::min<std::size_t>(512, 256 * (n - kMaxExhaustiveItems)));
}

void TolAnalysis::Start(TGenFilter& design, TRandom& random) {
  if (design_) Stop();
  // The flag must be off for this simulation, because the nominal levels are read as dB below.
  design.toleranceRun = false;
  design.Simulate(/*quiet=*/false);
  CopyFreqAxis(design);
  for (int i = 0; i < pointCount; ++i) {
    // Max and Min start on the nominal curve, so they enclose it even if every corner turns out
    // singular.
    splNominal[i] = splMax[i] = splMin[i] = FromDb(design.splMag[i]);
    impedanceNominal[i] = impedanceMax[i] = impedanceMin[i] = design.zMag[i];
  }
  splLinear = true;
  items_ = CollectToleranceItems(design, kMaxItems);
  runCount = RunCountFor(items_.size());
  exhaustive = items_.size() <= static_cast<std::size_t>(kMaxExhaustiveItems);
  noTolerances = items_.empty();
  runIndex = 0;
  metSingular = false;
  partsChanged = false;
  // Step compares against this number before it touches an item, since the items point into the
  // design's parts.
  generation_ = design.components.generation();
  design_ = &design;
  resultsOf_ = &design;
  random_ = &random;
  // Set only after the nominal values are taken; from here on the design's splMag is read as a
  // linear magnitude.
  design.toleranceRun = true;
}

void TolAnalysis::SetCorner() {
  for (std::size_t k = 0; k < items_.size(); ++k) {
    // In an exhaustive run bit k of runIndex decides item k: run 5 (binary 101) puts items 0 and 2
    // up and item 1 down. Otherwise each item draws its own side, so a corner may come up more
    // than once.
    const bool up = exhaustive ? ((runIndex >> k) & 1) != 0 : random_->Next() >= 16384;
    items_[k].tol->useUp = up;
  }
}

bool TolAnalysis::Step() {
  // Calling again after the last corner, or with no run bound, changes nothing and reports the
  // end.
  if (!design_ || runIndex >= runCount) return true;
  TGenFilter& design = *design_;
  if (design.components.generation() != generation_) {
    // The items point into parts that may be gone: the run cannot go on.
    items_.clear();
    // The design stays bound and its flag set, so the caller still has to call Stop; another Step
    // would end here again.
    partsChanged = true;
    SplToDb();
    return true;
  }
  SetCorner();
  // The items of one component follow each other: each owner computes once.
  const TComponentBase* previous = nullptr;
  for (const ToleranceItem& item : items_) {
    if (item.owner == previous) continue;
    item.owner->Compute(nullptr);
    previous = item.owner;
  }
  const SimulationStatus solved = design.SolveNetwork(0);
  design.ComputeTotals(/*quiet=*/true);
  if (solved.singular || design.singular) {
    metSingular = true;  // the totals were left as they were: nothing to take
  } else {
    for (int i = 0; i < pointCount; ++i) {
      splMax[i] = std::max(splMax[i], design.splMag[i]);
      splMin[i] = std::min(splMin[i], design.splMag[i]);
      impedanceMax[i] = std::max(impedanceMax[i], design.zMag[i]);
      impedanceMin[i] = std::min(impedanceMin[i], design.zMag[i]);
    }
  }
  // A singular corner counts as a run too, so the number of steps stays at runCount.
  ++runIndex;
  if (runIndex < runCount) return false;
  SplToDb();
  return true;
}

void TolAnalysis::SplToDb() {
  // Step, Stop and ForgetDesign can each reach this for the same run; the flag lets only the first
  // convert, as a second pass would take the logarithm of dB values.
  if (!splLinear) return;
  for (auto* a : {&splNominal, &splMax, &splMin})
    for (int i = 0; i < pointCount; ++i) (*a)[i] = ToDb((*a)[i]);
  splLinear = false;
}

void TolAnalysis::Stop() {
  SplToDb();
  TGenFilter* design = design_;
  design_ = nullptr;
  random_ = nullptr;
  if (!design) return;
  // Cleared before the simulation so that the design's totals are built the normal way again.
  design->toleranceRun = false;
  // Every part recomputes at its nominal value.
  design->Simulate(/*quiet=*/true);
  if (metSingular) design->owner.prompter().warning(kSingularMatrixText, kNodeAnalysisCaption);
}

std::string TolAnalysis::SpreadNote() const {
  if (!noTolerances) return {};
  return "No value of the design has a tolerance: Nominal, Max and Min are one curve. Tick \"Tolerance "
         "analysis\" in a part's dialog, or a value under \"Tolerances\" in a T/S driver's.";
}

// Unlike Stop this neither clears the design's flag nor simulates, because the design is closing.
void TolAnalysis::ForgetDesign() {
  SplToDb();
  design_ = nullptr;
  random_ = nullptr;
  items_.clear();
}

// The two tests are separate because resultsOf_ outlives the run: a design whose run has ended
// still owns the curves shown.
void TolAnalysis::DesignClosing(const TGenFilter& closing) {
  if (design_ == &closing) ForgetDesign();
  if (resultsOf_ == &closing) ClearResults();
}

// pointCount and the frequency axis are kept, so the curves keep their length but read zero.
void TolAnalysis::ClearResults() {
  resultsOf_ = nullptr;
  runCount = runIndex = 0;
  exhaustive = true;
  metSingular = partsChanged = noTolerances = splLinear = false;
  for (auto* a : {&splNominal, &splMax, &splMin, &impedanceNominal, &impedanceMax, &impedanceMin}) a->fill(0.0);
}

void TolAnalysis::WriteTolExport(std::ostream& out, Page page) const {
  const bool spl = page == Page::Spl;
  const auto& nominal = spl ? splNominal : impedanceNominal;
  const auto& min = spl ? splMin : impedanceMin;
  const auto& max = spl ? splMax : impedanceMax;
  // Linear SPL of a run in progress is written in dB; the arrays stay.
  auto shown = [&](double v) { return spl && splLinear ? ToDb(v) : v; };
  out << "Quenor 6 tolerance analysis data\n"
      << (spl ? " SPL data\n" : " Impedance data\n");
  WriteKeyInts(out, " release", kRelease);
  out << "        Freq     Nominal         Min         Max\n";
  for (int i = 0; i < pointCount; ++i) {
    out << FixedText(freq[i], 10, 2) << "   " << FixedText(shown(nominal[i]), 10, 2) << "   "
        << FixedText(shown(min[i]), 10, 2) << "   " << FixedText(shown(max[i]), 10, 2) << '\n';
  }
}

WriteResult TolAnalysis::ExportFile(const std::string& path, Page page) const {
  return WriteFileAtomically(path, [&](std::ostream& out) {
    WriteTolExport(out, page);
    // The stream's state is handed back so that a failed write is reported to WriteFileAtomically.
    return static_cast<bool>(out);
  });
}
