// Schematic labels of the two-pin parts: the value block and the name.
#include <string>

#include "core/plot/canvas.h"
#include "label_draw.h"
#include "passive_component.h"

void TPassiveComponent::DrawLabels(Canvas& canvas, bool /*editMode*/) {
  if (typeId == CT_SWITCH || typeId == CT_WIRE) return;
  canvas.save();
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  const int g = gridScale;

  const std::string block = ValueLabelText();
  if (!block.empty()) {
    canvas.setFont(ComponentLabelFont(IsOptimizerTarget()));
    const GridPoint at = GetLabelPos(0);
    // Ten spare pixels keep the block clear of a lead running past it.
    const CanvasRect box = DrawLabelBlock(canvas, at.x * g, at.y * g, g, rot, pt[9].y, block, 10);
    labelRect = {box.left, box.top, box.right, box.bottom};
  }

  const GridPoint name = GetLabelPos(1);
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(name.x * g, name.y * g, nickName);
  canvas.restore();
}
