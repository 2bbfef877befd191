#pragma once
#include "core/plot/canvas.h"

class Canvas;
class TComponentBase;
class TCurves;
class TPlotXY;

// The small response plot inside a signal block's symbol: over the design's
// displayed range, the magnitude group ranged over the grid indices shown
// with 1 dB to spare below, drawn into inset (pixels).
void DrawBlockMiniPlot(Canvas& canvas, const TComponentBase& block, TPlotXY& plot, TCurves& magGroup,
                       const CanvasRect& inset);
