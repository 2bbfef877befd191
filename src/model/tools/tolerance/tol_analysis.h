#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/document/atomic_file.h"
#include "core/plot/curve.h"
#include "core/plot/plot_xy.h"
#include "tolerance_items.h"

class TGenFilter;
class TRandom;

// Worst-case corner analysis: every toleranced value of a design sits at its
// upper or lower extreme, the design is simulated corner by corner and the
// largest and smallest total SPL and impedance seen at each grid point are
// kept beside the nominal curves. Up to 8 values every corner is run, with
// more a bounded number of random corners.
class TolAnalysis {
 public:
  static constexpr int kPoints = 1000;
  static constexpr std::size_t kMaxItems = 1000;
  static constexpr int kMaxExhaustiveItems = 8;
  static constexpr int kPlotWidth = 961;  // logical size of both plots
  static constexpr int kPlotHeight = 691;
  enum class Page { Spl, Impedance };

  TolAnalysis();
  TolAnalysis(const TolAnalysis&) = delete;
  TolAnalysis& operator=(const TolAnalysis&) = delete;

  // The design's grid becomes the curves' abscissa.
  void CopyFreqAxis(const TGenFilter& design);

  // Simulates the design normally, takes its totals as the nominal curves,
  // collects the items, sets the design's tolerance-run flag and binds the
  // run to it. Random corners draw from `random`, which must outlive the run.
  void Start(TGenFilter& design, TRandom& random);
  // One corner; true when that was the last (the SPL arrays are then in dB
  // and the run is over, the design's flag still set until Stop). When the
  // design's parts changed since Start (a recall, a value set switched or
  // deleted), the items held are dropped unread, partsChanged is set and the
  // run is over too.
  bool Step();
  // Ends the run (complete or not): the flag cleared, SPL in dB, the design
  // simulated normally; a run that met a singular corner says so once.
  void Stop();

  bool running() const { return design_ != nullptr; }
  const TGenFilter* design() const { return design_; }
  // The design the curves are of: the one of the run in progress or of the
  // last run; null before any run and once that design has closed.
  const TGenFilter* resultsOf() const { return resultsOf_; }
  // A design is going away: a run on it ends untouched and curves of it
  // are dropped, so that they are never shown or taken for another's.
  void DesignClosing(const TGenFilter& design);

  // The number of runs for n items: 2^n up to 8 items, else
  // min(512, 256 (n - 8)).
  static int RunCountFor(std::size_t itemCount);

  // The export of one page: header lines and one row per grid point. SPL
  // columns are written in dB even while a run keeps them linear.
  void WriteTolExport(std::ostream& out, Page page) const;
  WriteResult ExportFile(const std::string& path, Page page) const;

  // --- state, read by the window and the snapshot window ---------------
  const std::vector<ToleranceItem>& items() const { return items_; }
  int runCount = 0;
  int runIndex = 0;
  bool exhaustive = true;
  bool metSingular = false;
  bool partsChanged = false;  // the run ended because the design's parts changed
  bool noTolerances = false;  // the last run found no toleranced value
  int pointCount = 0;
  std::array<double, kPoints> freq{};
  std::array<double, kPoints> splNominal{}, splMax{}, splMin{};
  std::array<double, kPoints> impedanceNominal{}, impedanceMax{}, impedanceMin{};
  bool splLinear = false;  // the SPL arrays hold magnitudes (a run in progress)

  // Why the last run's Max and Min lie on its Nominal, in one line: no
  // value of the design has a tolerance. Empty otherwise.
  std::string SpreadNote() const;

  // Both plots' x range is the design's displayed range; the SPL plot's y
  // range spans the graph's range below the highest level shown (plus its
  // headroom), the impedance plot's the impedance graph's limits.
  void SetPlotRanges(const TGenFilter& design);

  // Nominal, Max and Min of each page, in that order.
  TCurves splGroup, impedanceGroup;
  std::array<TCurve, 3> splCurves, impedanceCurves;
  TPlotXY splPlot{kPlotWidth, kPlotHeight};
  TPlotXY impedancePlot{kPlotWidth, kPlotHeight};

 private:
  void SetCorner();
  void SplToDb();

  // The run's design is going away: end without touching it again.
  void ForgetDesign();
  // The curves go back to before any run: nothing to show or take.
  void ClearResults();

  TGenFilter* design_ = nullptr;
  const TGenFilter* resultsOf_ = nullptr;
  TRandom* random_ = nullptr;
  std::vector<ToleranceItem> items_;
  std::uint64_t generation_ = 0;  // the design's parts generation at Start
};
