// Schematic texts of the signal blocks, drawn over the common drawing.
#include <string>

#include "active_delay.h"
#include "active_gain.h"
#include "active_generator.h"
#include "active_opamp.h"
#include "core/plot/canvas.h"
#include "core/plot/fault_mark.h"
#include "core/document/gen_filter.h"
#include "label_draw.h"

namespace {

bool OnShownPage(const TComponentBase& c) { return !c.owner || c.owner->page == c.page; }

// A plain label text, top-left at a label point.
void LabelAt(Canvas& canvas, TComponentBase& c, int k, const std::string& text) {
  const GridPoint p = c.GetLabelPos(k);
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
  canvas.textOut(p.x * c.gridScale, p.y * c.gridScale, text);
  canvas.restore();
}

// The name-and-value block of the delay and the gain at label T0.
void ValueBlock(Canvas& canvas, TComponentBase& c, const std::string& text) {
  const GridPoint p = c.GetLabelPos(0);
  canvas.save();
  canvas.setFont(ComponentLabelFont(c.IsOptimizerTarget()));
  const CanvasRect box =
      DrawLabelBlock(canvas, p.x * c.gridScale, p.y * c.gridScale, c.gridScale, c.rot, c.pt[9].y, text);
  c.labelRect = {box.left, box.top, box.right, box.bottom};
  canvas.restore();
}

}  // namespace

void TGeneratorComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (!OnShownPage(*this)) return;
  LabelAt(canvas, *this, 0, nickName);
  LabelAt(canvas, *this, 1, VoltageText());
}

void TOPComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (!OnShownPage(*this)) return;
  LabelAt(canvas, *this, 0, nickName);
  if (nodeOfPin[1] == 0) {
    // The solver leaves an op-amp with a grounded input out altogether.
    const GridPoint p = GetPinPos(1);
    canvas.save();
    DrawFaultNote(canvas, p.x * gridScale, p.y * gridScale, "Cannot connect directly to GND");
    canvas.restore();
  }
}

void TDelayComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (!OnShownPage(*this) || !showDelay) return;
  ValueBlock(canvas, *this, LabelText());
}

void TGainComponent::Draw(Canvas& canvas, bool editMode) {
  TComponentBase::Draw(canvas, editMode);
  if (!OnShownPage(*this)) return;
  ValueBlock(canvas, *this, LabelText());
}
