// The transfer-function block on the schematic: its body, the mini response
// plot in simulate mode, its name and its parameter lines.
#include "core/plot/canvas.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/label_draw.h"
#include "core/plot/plot_xy.h"
#include "core/document/program_values.h"
#include "core/settings/range_settings.h"
#include "core/plot/view_plot_device.h"
#include "block_mini_plot.h"
#include "gs_block.h"

namespace {

constexpr int kLineHeight = 14;
constexpr int kValueRight = 70;
constexpr int kUnitLeft = 75;
constexpr int kTextWidth = 100;

}  // namespace

void TGsComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (owner && owner->page != page) return;
  canvas.save();
  canvas.setPen({editMode ? COLOR_BLACK : 0xC0C0C0, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.rectangle({bounds.left, bounds.top, bounds.right, bounds.bottom});
  canvas.restore();
  if (!editMode) DrawMiniPlot(canvas);
  DrawTextLines(canvas, editMode);
}

void TGsComponent::DrawMiniPlot(Canvas& canvas) {
  const int g = gridScale;
  DrawBlockMiniPlot(canvas, *this, *miniPlot, magGroup,
                    {bounds.left + 1, bounds.top + 1, bounds.left + 1 + 12 * g - 2, bounds.top + 1 + 10 * g - 2});
}

void TGsComponent::DrawTextLines(Canvas& canvas, bool) {
  const int g = gridScale;
  const GridPoint t0 = GetLabelPos(0);
  const GridPoint t1 = GetLabelPos(1);
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(t0.x * g, t0.y * g, nickName);
  const int x = t1.x * g;
  int y = t1.y * g;
  for (const GsDrawLine& line : TextLines()) {
    canvas.setFont(ComponentLabelFont());
    canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
    canvas.textOut(x, y, line.name);
    if (!line.value.empty()) {
      canvas.setFont(ComponentLabelFont(line.bold));
      canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
      canvas.textOut(x + kValueRight, y, line.value);
    }
    if (!line.unit.empty()) {
      canvas.setFont(ComponentLabelFont());
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.textOut(x + kUnitLeft, y, line.unit);
    }
    y += kLineHeight;
  }
  labelRect = {x, t1.y * g, x + kTextWidth, y};
  canvas.restore();
}
