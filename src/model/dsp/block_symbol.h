#pragma once
#include <string>
#include <vector>

#include "core/plot/canvas.h"

class Canvas;
class TComponentBase;
class TCurves;
class TPlotXY;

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
