// The box family's labels: the name and the parameter block under the
// symbol, and the reference line drawn in simulate mode.
#include <algorithm>

#include "box_base.h"
#include "core/plot/canvas.h"
#include "core/document/gen_filter.h"
#include "core/components/label_draw.h"

void TBoxComponentBase::DrawLabels(Canvas& canvas, bool editMode) {
  if (!owner || page != owner->page) return;
  if (IsInEnclosureCard(owner)) return;
  const int g = gridScale;
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
  const GridPoint nameAt = GetLabelPos(0);
  const int nx = nameAt.x * g, ny = nameAt.y * g;
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(nx, ny, nickName);
  const CanvasPoint nameSize = canvas.textExtent(nickName);
  // The name is anchored at its bottom edge, so its box extends upward from the label position.
  GridRect ext{nx, ny - nameSize.y, nx + nameSize.x, ny};

  if (showParam && labelCount > 1) {
    const GridPoint at = GetLabelPos(1);
    const int px = at.x * g, py = at.y * g;
    const int shown = ShownParamCount();
    // A first pass measures the widest name and value together, because the second pass
    // right-aligns all values to one common edge.
    int w = 1;
    int lines = 0;
    for (int k = 0; k < shown; ++k) {
      const TComp& p = *params[k];
      if (!p.showInLabel) continue;
      w = std::max(w, canvas.textExtent(p.name).x + canvas.textExtent(ValueText(p)).x);
      ++lines;
    }
    // The 5 pixels keep the widest name and its value apart. For a widest pair of 40, values end
    // at px + 45 and units start at px + 50.
    w += 5;
    const bool target = IsOptimizerTarget();
    int row = 0;
    int unitWidth = 0;
    for (int k = 0; k < shown; ++k) {
      const TComp& p = *params[k];
      if (!p.showInLabel) continue;
      // The row advances only for parameters drawn, so hidden ones leave no gap; the third one
      // drawn stands at py + 28.
      const int y = py + 14 * row++;
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.setFont(ComponentLabelFont());
      canvas.textOut(px, y, p.name);
      // Only the value takes the optimizer marking; the plain font is set again before the unit.
      canvas.setFont(ComponentLabelFont(target && p.opt));
      canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
      canvas.textOut(px + w, y, ValueText(p));
      canvas.setFont(ComponentLabelFont());
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.textOut(px + w + 5, y, p.unit);
      unitWidth = std::max(unitWidth, canvas.textExtent(p.unit).x);
    }
    // With no parameter drawn, the block's position must not stretch the extent.
    if (lines > 0) {
      ext.left = std::min(ext.left, px);
      ext.top = std::min(ext.top, py);
      ext.right = std::max(ext.right, px + w + 5 + unitWidth);
      ext.bottom = std::max(ext.bottom, py + 14 * lines);
    }
  }
  canvas.restore();
  textExtent = ext;
  // A labelRect of zero width or height has no meaningful left or top edge yet, so the new extent
  // supplies it; otherwise the rectangle only grows.
  labelRect.left = std::min(labelRect.left == labelRect.right ? ext.left : labelRect.left, ext.left);
  labelRect.top = std::min(labelRect.top == labelRect.bottom ? ext.top : labelRect.top, ext.top);
  labelRect.right = std::max(labelRect.right, ext.right);
  labelRect.bottom = std::max(labelRect.bottom, ext.bottom);
}

void TBoxComponentBase::DrawReferenceLine(Canvas& canvas, bool editMode, bool showRef) {
  if (editMode || !showRef || !owner || page != owner->page) return;
  if (IsInEnclosureCard(owner)) return;
  // Both are needed: the number says that a reference is set, and the pointer gives the element
  // whose position ends the line.
  if (refNum == -1 || !refComponent) return;
  const int g = gridScale;
  const int x1 = pt[0].x * g, y1 = pt[0].y * g;
  const int x2 = refComponent->pt[0].x * g, y2 = refComponent->pt[0].y * g;
  canvas.save();
  canvas.setPen({COLOR_SILVER, PS_SOLID, 3});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.moveTo(x1, y1);
  canvas.lineTo(x2, y2);
  canvas.ellipse({x1 - 4, y1 - 4, x1 + 5, y1 + 5});
  canvas.ellipse({x2 - 4, y2 - 4, x2 + 5, y2 + 5});
  canvas.restore();
}
