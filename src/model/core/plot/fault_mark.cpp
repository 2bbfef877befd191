/*
 * Draws the fault mark at a pin position and, for a note, a framed text beside it. The note draws
 * the ring first, then measures its text to size the frame.
 */
#include "fault_mark.h"

#include <algorithm>

#include "canvas.h"
#include "core/components/label_draw.h"

void DrawFaultRing(Canvas& canvas, int x, int y) {
  canvas.setBrush(COLOR_WHITE, false);
  canvas.setPen({COLOR_RED, PS_SOLID, 4});
  canvas.ellipse({x - 8, y - 8, x + 9, y + 9});
  canvas.setPen({COLOR_RED, PS_SOLID, 2});
  canvas.moveTo(x - 7, y - 7);
  canvas.lineTo(x + 7, y + 7);
  canvas.moveTo(x + 7, y - 7);
  canvas.lineTo(x - 7, y + 7);
}

void DrawFaultNote(Canvas& canvas, int x, int y, std::string_view text) {
  DrawFaultRing(canvas, x, y);
  CanvasFont font = ComponentLabelFont();
  font.color = COLOR_RED;
  canvas.setFont(font);
  constexpr int kTextInset = 4;
  const int textWidth = canvas.textExtent(text).x;
  // At x = 100 a text 250 wide needs 100 + 8 + 8 + 250 = 366, beyond the minimum edge of 310. The
  // font must be set before measuring.
  const int right = std::max(x + 210, x + 8 + 2 * kTextInset + textWidth);
  canvas.setPen({COLOR_RED, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.roundRect({x + 8, y - 15, right, y + 2}, 8, 8);
  const Canvas::HAlign h = canvas.textAlignH();
  const Canvas::VAlign v = canvas.textAlignV();
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(x + 8 + kTextInset, y + 1, text);
  canvas.setTextAlign(h, v);
  font.color = COLOR_BLACK;
  canvas.setFont(font);
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
}
