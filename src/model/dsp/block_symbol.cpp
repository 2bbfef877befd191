/*
 * Lays out and draws the common symbol of a signal block: pins, frame, nickname and a table of
 * names, values and units. Pins and bounds are set first, in grid units and pixels respectively;
 * DrawBlockFrame then relies on the stored bounds. DrawBlockValueLines measures its text before
 * drawing and records the table's rectangle in the block.
 */
#include "block_symbol.h"

#include <algorithm>

#include "core/components/label_draw.h"

#include "core/components/component_base.h"

namespace {

constexpr int kLineHeight = 14;
constexpr int kValueRight = 70;
constexpr int kUnitLeft = 75;
constexpr int kTextWidth = 100;
constexpr int kUnitGap = kUnitLeft - kValueRight;

// Where the value column ends: at kValueRight, or further right where a
// name and its value would touch there (" b1" and "-1.572360" read as
// "b1-1.572360"), a space's width apart.
int ValueRight(Canvas& canvas, const std::vector<GsDrawLine>& lines) {
  int right = kValueRight;
  for (const GsDrawLine& line : lines) {
    if (line.value.empty()) continue;
    canvas.setFont(ComponentLabelFont());
    // Names are measured in the plain font and values in their own, as they are drawn, because
    // bold text may be wider. One wide line moves the column for all: a name with its space of 30
    // and a value of 50 give 80.
    const int name = canvas.textExtent(line.name).x + canvas.textExtent(" ").x;
    canvas.setFont(ComponentLabelFont(line.bold));
    right = std::max(right, name + canvas.textExtent(line.value).x);
  }
  return right;
}

}  // namespace

// The pins stay at ±10 grid units whatever the size given; only points 9 and 10 follow it.
void PlaceBlockPinsAndLabels(TComponentBase& block, BlockSymbolSize size) {
  block.pt[1] = {-10, 0};
  block.pt[2] = {10, 0};
  block.pt[9] = {-size.halfWidth, -size.halfHeight};
  block.pt[10] = {-size.halfWidth, size.halfHeight};
  block.labelCount = 2;
}

// Needs pt[0] and gridScale up to date, so call it again after either changes. An origin of (50,
// 40), half sizes 10 and 8 and a scale of 4 give 160, 128, 240, 192.
void SetBlockBounds(TComponentBase& block, BlockSymbolSize size) {
  const GridPoint o = block.pt[0];
  const int g = block.gridScale;
  block.bounds = {(o.x - size.halfWidth) * g, (o.y - size.halfHeight) * g, (o.x + size.halfWidth) * g,
                  (o.y + size.halfHeight) * g};
}

void DrawBlockFrame(Canvas& canvas, const TComponentBase& block, bool editMode) {
  canvas.save();
  canvas.setPen({editMode ? COLOR_BLACK : 0xC0C0C0, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.rectangle({block.bounds.left, block.bounds.top, block.bounds.right, block.bounds.bottom});
  canvas.restore();
}

// Label 0 places the nickname, which stands above its point, and label 1 the top left of the
// table.
void DrawBlockValueLines(Canvas& canvas, TComponentBase& block, const std::vector<GsDrawLine>& lines) {
  const int g = block.gridScale;
  const GridPoint t0 = block.GetLabelPos(0);
  const GridPoint t1 = block.GetLabelPos(1);
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(t0.x * g, t0.y * g, block.nickName);
  const int x = t1.x * g;
  int y = t1.y * g;
  const int valueRight = ValueRight(canvas, lines);
  int right = x + kTextWidth;
  for (const GsDrawLine& line : lines) {
    canvas.setFont(ComponentLabelFont());
    canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
    canvas.textOut(x, y, line.name);
    if (!line.value.empty()) {
      canvas.setFont(ComponentLabelFont(line.bold));
      canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
      canvas.textOut(x + valueRight, y, line.value);
    }
    if (!line.unit.empty()) {
      canvas.setFont(ComponentLabelFont());
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.textOut(x + valueRight + kUnitGap, y, line.unit);
      // The plain font is set again by now, so the unit is measured as drawn. With the value
      // column at 80 and a unit 20 wide, the right edge is x + 105 instead of x + 100.
      right = std::max(right, x + valueRight + kUnitGap + canvas.textExtent(line.unit).x);
    }
    y += kLineHeight;
  }
  // Covers the table only, not the nickname; y has already moved past the last line, so with no
  // lines the height is zero.
  block.labelRect = {x, t1.y * g, std::max(right, x + valueRight), y};
  canvas.restore();
}
