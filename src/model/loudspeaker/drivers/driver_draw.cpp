// The measured-data driver's labels: the setup's description and name, the
// plus sign of the positive terminal and the heating mark.
#include <algorithm>

#include "core/plot/canvas.h"
#include "core/document/gen_filter.h"
#include "core/document/line_reader.h"
#include "core/settings/gen_settings.h"
#include "core/components/label_draw.h"
#include "core/document/text_format.h"
#include "driver_component.h"

void TDriverComponent::DrawLabels(Canvas& canvas, bool) {
  if (!owner || page != owner->page) return;
  const int g = gridScale;
  const TDriver& d = current();
  const int ox = pt[0].x * g, oy = pt[0].y * g;
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});

  // The description, measured line by line for its widest line.
  const GridPoint t0 = GetLabelPos(0);
  CanvasRect box{t0.x * g, t0.y * g, (t0.x + 6) * g, (t0.y + 2) * g};
  const std::string text = DisplayText(d.dText);
  int right = box.left;
  for (std::string_view line : TextFieldLines(text))
    right = std::max(right, canvas.measureTextBox(box, line, {}).right);
  CanvasRect whole = canvas.measureTextBox(box, text, {});
  const int lift = whole.height() / 3;
  whole.top -= lift;
  whole.bottom -= lift;
  whole.right = right;
  canvas.drawTextBox(whole, text, {});

  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignBottom);
  canvas.textOut(whole.left, whole.top - 3, DisplayText(d.nickName));
  labelRect = {whole.left, whole.top, whole.right, whole.bottom};

  // The plus sign marks the positive terminal.
  const int px = ox + 5, py = oy + (d.invert ? 4 : -4) * g;
  canvas.setPen({COLOR_RED, PS_SOLID, 1});
  canvas.moveTo(px - 3, py);
  canvas.lineTo(px + 4, py);
  canvas.moveTo(px, py - 3);
  canvas.lineTo(px, py + 4);

  if (vcHeatEnable && owner->settings && owner->settings->powerSettings.enable) {
    canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
    canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignTop);
    canvas.textOut(ox - 2 * g, oy + 3 * g, "T");
  }
  canvas.restore();
}
