#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/plot/canvas.h"

class Canvas;
class TComponentBase;
class TCurve;
class TCurves;
class TPlotXY;

// The mini plot of a block's own response, "Total SPL, mag" (blue, 2) over
// magnitude and "Total SPL, phase" (red, dotted, 1; -180..180) over phase.
void SetUpResponseMiniPlot(TCurve& magCurve, TCurve& phaseCurve, TCurves& magGroup, TCurves& phaseGroup,
                           std::unique_ptr<TPlotXY>& plot, const double* magnitude, const double* phase);

// The frame around a signal block's symbol (its bounds): black while
// editing, silver while simulating.
void DrawBlockFrame(Canvas& canvas, const TComponentBase& block, bool editMode);

// The small response plot inside a signal block's symbol: over the design's
// displayed range, the magnitude group ranged over the grid indices shown
// with 1 dB to spare below, drawn into inset (pixels).
void DrawBlockMiniPlot(Canvas& canvas, const TComponentBase& block, TPlotXY& plot, TCurves& magGroup,
                       const CanvasRect& inset);

// One text line under a signal block's symbol: the name at the left, the
// value right-aligned, the unit after it.
struct GsDrawLine {
  std::string name;
  std::string value;
  std::string unit;
  bool bold = false;
};

// The block's name at its first label (bottom-aligned) and the lines at its
// second, 14 pixels apart: values right-aligned at +70, units at +75. The
// text area becomes the block's label rectangle.
void DrawBlockValueLines(Canvas& canvas, TComponentBase& block, const std::vector<GsDrawLine>& lines);
