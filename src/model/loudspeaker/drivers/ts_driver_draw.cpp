// The T/S driver's labels: name and parameters as every box-family kind,
// then maker and model, the heating mark and the grounded-coil warning.
#include <algorithm>

#include "core/plot/canvas.h"
#include "core/plot/fault_mark.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/label_draw.h"
#include "core/circuit/netlist.h"
#include "ts_driver_component.h"

void TTSDriverComponent::DrawLabels(Canvas& canvas, bool editMode) {
  TBoxComponentBase::DrawLabels(canvas, editMode);
  if (!owner || page != owner->page) return;
  const int g = gridScale;
  const TTSSpeaker& u = unit();
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
  if (showMakeModel) {
    const GridPoint at = GetLabelPos(2);
    const int x = at.x * g;
    const int w = std::max(canvas.textExtent(u.manufacturer).x, canvas.textExtent(u.model).x);
    // The two lines go under the name and parameter block when they would
    // be drawn over it (the shown parameters grow the block downwards).
    int y = at.y * g;
    const GridRect& block = textExtent;
    const bool overlaps = x < block.right && x + w > block.left && y < block.bottom && y + 28 > block.top;
    if (overlaps) y = block.bottom + 2;
    canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
    canvas.textOut(x, y, u.manufacturer);
    canvas.textOut(x, y + 14, u.model);
    labelRect.left = std::min(labelRect.left, x);
    labelRect.top = std::min(labelRect.top, y);
    labelRect.right = std::max(labelRect.right, x + w);
    labelRect.bottom = std::max(labelRect.bottom, y + 28);
  }
  if (vcHeatEnable && owner->settings && owner->settings->powerSettings.enable) {
    canvas.setTextAlign(Canvas::AlignCenter, Canvas::AlignBottom);
    canvas.textOut(pt[0].x * g, (pt[0].y + 7) * g + 1, "T");
  }
  const bool built = owner->nodes != nullptr;
  const int grounded = !built ? 0 : nodeOfPin[1] == 0 ? 1 : (u.dualVc && nodeOfPin[7] == 0 ? 7 : 0);
  if (grounded != 0) {
    const GridPoint p = GetPinPos(grounded);
    DrawFaultNote(canvas, p.x * g, p.y * g, "Cannot connect directly to GND");
  }
  canvas.restore();
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
}
