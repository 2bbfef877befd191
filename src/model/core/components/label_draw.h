#pragma once
#include <string_view>

#include "core/plot/canvas.h"

// The component label font: Arial with a 14-unit text cell.
inline CanvasFont ComponentLabelFont(bool bold = false) {
  return CanvasFont::Cell(FontFamily::Sans, 14, bold);
}

// A word-broken text block at a label point, as the parts and blocks lay
// out their value texts: a box of 6 x 2 grid units from the point, fitted
// to the text; turned parts (rotations 1, 3) centre it vertically on the
// point and right-align the text unless the label lies on the minus-y side
// of the symbol; level parts move a minus-y label's block up above the
// point. extraWidth widens the fitted box (the passive parts' margin).
struct LabelBlock {
  CanvasRect box;
  bool alignRight = false;
};
LabelBlock LayoutLabelBlock(Canvas& canvas, int x, int y, int gridScale, int rot,
                            int labelOffsetY, std::string_view text, int extraWidth);

// Lays out and draws the block in the canvas's current font; returns its box.
CanvasRect DrawLabelBlock(Canvas& canvas, int x, int y, int gridScale, int rot, int labelOffsetY,
                          std::string_view text, int extraWidth = 0);
