#pragma once
#include <string>
#include <vector>

#include "core/plot/canvas.h"

class Canvas;
class TComponentBase;

// The size of a signal block's symbol: a frame halfWidth by halfHeight grid
// units either side of the origin.
struct BlockSymbolSize {
  int halfWidth = 0;
  int halfHeight = 0;
};

// Input pin 1 at (-10, 0), output pin 2 at (+10, 0), the name's label at
// the frame's top left corner and the settings' at its bottom left.
void PlaceBlockPinsAndLabels(TComponentBase& block, BlockSymbolSize size);

// The block's bounds: its frame, in pixels.
void SetBlockBounds(TComponentBase& block, BlockSymbolSize size);

// The frame around a signal block's symbol (its bounds): black while
// editing, silver while simulating.
void DrawBlockFrame(Canvas& canvas, const TComponentBase& block, bool editMode);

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
