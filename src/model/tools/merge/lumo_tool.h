#pragma once
#include <string>

#include "core/document/atomic_file.h"
#include "core/plot/plot_xy.h"
#include "lumo_add.h"
#include "lumo_merge.h"
#include "lumo_settings.h"

class AppContext;

// The merge tool's model as its window drives it: the shared settings, the
// calculator, the merger and the plot of the current page. Headless.
class LumoTool {
 public:
  static constexpr int kPlotWidth = 700;
  static constexpr int kPlotHeight = 520;

  explicit LumoTool(AppContext& context);
  LumoTool(const LumoTool&) = delete;
  LumoTool& operator=(const LumoTool&) = delete;

  // The page's engine gives the plot its curves.
  void SetPage(int page);
  // Sums or merges for the current page, then ranges the plot: top = the
  // largest value + 1 dB, bottom = top - range.
  void Recompute();
  // Why the current page has nothing to show (no measurement on it yet),
  // empty when it has.
  std::string EmptyText() const;
  // The plot's frequency range from fLow and fHigh.
  void ApplyFrequencyRange();
  // The current page's result becomes the source of every later paste.
  void CopyResult();
  // The current page's result as a curve file (atomic).
  WriteResult SaveResult(const std::string& path) const;

  TLumoSettings settings;
  TAdd add;
  TMerge merge;
  TPlotXY plot;
};

// Writes a result as a curve file the tool reads back: a "*" header line,
// then per grid point "f dB phase", each number the shortest text that reads
// back to the same double.
WriteResult WriteLumoResult(const std::string& path, const double* f, const double* db,
                            const double* degrees, int n);
inline constexpr const char* kLumoSaveCaption = "Save result to text file";
// "Could not save file.\n<path>\n<reason>".
std::string LumoSaveFailureText(const WriteResult& result);
