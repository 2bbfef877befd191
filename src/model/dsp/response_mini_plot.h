#pragma once
#include <memory>
#include <string>

#include "core/plot/canvas.h"
#include "core/plot/curve.h"

class TComponentBase;
class TPlotXY;

// The small plot of a signal block's own response inside its symbol: the
// magnitude (dB) on the left axis, the phase (degrees) on the right. The
// groups point at the curves and the plot at the groups, so it stays where
// its block made it.
class ResponseMiniPlot {
 public:
  // "Total SPL, mag" (blue, 2) over magnitude and "Total SPL, phase" (red,
  // dotted, 1; -180..180) over phase: the transfer-function blocks.
  ResponseMiniPlot(const double* magnitude, const double* phase);
  // "Mag" (blue, 2) alone, the phase axis left empty: the processor blocks.
  explicit ResponseMiniPlot(const double* magnitude);
  ~ResponseMiniPlot();
  ResponseMiniPlot(const ResponseMiniPlot&) = delete;
  ResponseMiniPlot& operator=(const ResponseMiniPlot&) = delete;

  // Over the design's displayed range, the magnitude ranged over the grid
  // indices shown with 1 dB to spare below, drawn one pixel inside the
  // block's bounds (its frame). Nothing without a design or a range.
  void DrawInside(Canvas& canvas, const TComponentBase& block);

 private:
  ResponseMiniPlot(const double* magnitude, std::string name);

  TCurve magCurve_;
  TCurve phaseCurve_;
  TCurves magGroup_;
  TCurves phaseGroup_;
  std::unique_ptr<TPlotXY> plot_;
};
