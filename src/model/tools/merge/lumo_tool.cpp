/*
 * Drives the two-page tool: settings.page decides which engine computes, which curves the plot
 * shows and whose result is copied or saved. CopyResult and SaveResult take the arrays as the last
 * computation left them, so Recompute must run first after a change. The written file goes through
 * an atomic write, and its outcome comes back as a WriteResult.
 */
#include "lumo_tool.h"

#include <algorithm>
#include <charconv>
#include <ostream>

LumoTool::LumoTool(AppContext& context)
    : settings(context), add(settings), merge(settings), plot(kPlotWidth, kPlotHeight) {
  // The plot reads the grid that settings owns instead of a copy of its own.
  plot.x = settings.f();
  plot.xUnit = "Hz";
  // The legend starts low on the right, clear of the low-frequency data and
  // of the levels at the top; the user may drag it.
  plot.legendBox->x1 = 0.55;
  plot.legendBox->y1 = 0.6;
  ApplyFrequencyRange();
  add.AttachPlot(plot);
}

void LumoTool::SetPage(int page) {
  // Any value other than 1 selects the calculator, so the page is 0 or 1 after this call.
  settings.page = page == 1 ? 1 : 0;
  if (settings.page == 0) {
    add.AttachPlot(plot);
  } else {
    merge.AttachPlot(plot);
  }
}

void LumoTool::ApplyFrequencyRange() {
  plot.xMin = settings.fLow;
  plot.xMax = settings.fHigh;
}

std::string LumoTool::EmptyText() const {
  if (settings.page == 0) {
    return add.Count() > 0 ? std::string() : "No measurement yet: Add the near-field measurements to sum.";
  }
  // Counts the items in both lists, whether or not one is selected.
  return merge.Count(TMerge::Upper) + merge.Count(TMerge::Lower) > 0
             ? std::string()
             : "No measurement yet: add the far-field (upper) and near-field (lower) measurements to merge.";
}

void LumoTool::Recompute() {
  if (settings.page == 0) {
    add.Sum();
  } else {
    merge.Merge();
  }
  TCurves& mag = settings.page == 0 ? add.magCurves : merge.magCurves;
  TCurves& phase = settings.page == 0 ? add.phaseCurves : merge.phaseCurves;
  if (phase.curves[0]) phase.curves[0]->visible = !settings.hidePhase;
  mag.AutoRange(0, settings.n());
  // If AutoRange leaves yMax at 90 and range is 50, the axis runs from 91 down to 41.
  mag.yMax += 1;
  mag.yMin = mag.yMax - settings.range;
}

void LumoTool::CopyResult() {
  const int n = settings.n();
  const bool calculator = settings.page == 0;
  const auto& values = calculator ? add.total : merge.result;
  const auto& db = calculator ? add.totalDb : merge.resultDb;
  const auto& degrees = calculator ? add.totalPhase : merge.resultPhase;
  // Copies the n grid points; elements of the kPoints-long buffers beyond n keep their values.
  std::copy_n(values.begin(), n, settings.result.begin());
  std::copy_n(db.begin(), n, settings.resultDb.begin());
  std::copy_n(degrees.begin(), n, settings.resultPhase.begin());
}

WriteResult LumoTool::SaveResult(const std::string& path) const {
  const bool calculator = settings.page == 0;
  return WriteLumoResult(path, settings.f(),
                         calculator ? add.totalDb.data() : merge.resultDb.data(),
                         calculator ? add.totalPhase.data() : merge.resultPhase.data(),
                         settings.n());
}

WriteResult WriteLumoResult(const std::string& path, const double* f, const double* db,
                            const double* degrees, int n) {
  return WriteFileAtomically(path, [&](std::ostream& out) {
    out << "* Frequency [Hz]  Magnitude [dB]  Phase [deg]\n";
    char buf[96];
    for (int i = 0; i < n; ++i) {
      char* p = buf;
      // The shortest form of a double takes at most 24 characters, so three numbers, two spaces
      // and the newline need 75 of the 96 bytes. to_chars ignores the locale, so the decimal
      // separator is a point.
      for (double v : {f[i], db[i], degrees[i]}) {
        if (p != buf) *p++ = ' ';
        p = std::to_chars(p, buf + sizeof buf - 2, v).ptr;
      }
      *p++ = '\n';
      out.write(buf, p - buf);
    }
    // Hands a failed stream write back to the atomic writer as false.
    return static_cast<bool>(out);
  });
}

std::string LumoSaveFailureText(const WriteResult& result) {
  return "Could not save file.\n" + result.path + "\n" + result.reason;
}
