/*
 * Fits a label's box to its text, places it by rotation and label side, and draws it; drawing goes
 * through the same layout, so a box laid out alone matches the drawn one.
 */
#include "label_draw.h"

#include <algorithm>

namespace {

int WidestLine(Canvas& canvas, std::string_view text) {
  int widest = 0;
  while (true) {
    const std::size_t end = text.find('\n');
    // On the last line end is npos and substr takes the rest; returning then keeps end + 1 from
    // wrapping to 0.
    widest = std::max(widest, canvas.textExtent(text.substr(0, end)).x);
    if (end == std::string_view::npos) return widest;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

LabelBlock LayoutLabelBlock(Canvas& canvas, int x, int y, int g, int rot, int labelOffsetY,
                            std::string_view text, int extraWidth) {
  CanvasRect box{x, y, x + 6 * g, y + 2 * g};
  // A word longer than the box would be split mid-word; widen first.
  box.right = std::max(box.right, x + WidestLine(canvas, text));
  box = canvas.measureTextBox(box, text, {false, true});
  box.right += extraWidth;
  const int h = box.height();
  LabelBlock block;
  // With y = 100 and h = 30, a turned part's block spans 85 to 115, a level minus-y one 70 to 100.
  if (rot % 2 == 1) {
    box.top -= h / 2;
    block.alignRight = labelOffsetY >= 0;
  } else if (labelOffsetY < 0) {
    box.top -= h;
  }
  box.bottom = box.top + h;
  block.box = box;
  return block;
}

CanvasRect DrawLabelBlock(Canvas& canvas, int x, int y, int g, int rot, int labelOffsetY,
                          std::string_view text, int extraWidth) {
  const LabelBlock block = LayoutLabelBlock(canvas, x, y, g, rot, labelOffsetY, text, extraWidth);
  canvas.drawTextBox(block.box, text, {block.alignRight, true});
  return block.box;
}
