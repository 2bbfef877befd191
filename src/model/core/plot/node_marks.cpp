// Marks the netlist puts on the schematic: unconnected pins, connection
// faults, junctions and node numbers.
#include "canvas.h"
#include "core/components/component_base.h"
#include "fault_mark.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/components/label_draw.h"
#include "core/circuit/netlist.h"
#include "core/document/number_text.h"

namespace {

bool OnShownPage(const TComponentBase& c) { return !c.owner || c.owner->page == c.page; }

CanvasPoint PinPixel(TComponentBase& c, int pin, int g) {
  const GridPoint p = c.GetPinPos(pin);
  return {p.x * g, p.y * g};
}

void Cross(Canvas& canvas, CanvasPoint p) {
  canvas.setPen({COLOR_RED, PS_SOLID, 1});
  canvas.moveTo(p.x - 5, p.y - 5);
  canvas.lineTo(p.x + 5, p.y + 5);
  canvas.moveTo(p.x + 5, p.y - 5);
  canvas.lineTo(p.x - 5, p.y + 5);
}

void JunctionDot(Canvas& canvas, CanvasPoint p) {
  canvas.setPen({COLOR_GRAY, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, false);
  canvas.ellipse({p.x - 3, p.y - 3, p.x + 4, p.y + 4});
  canvas.setBrush(COLOR_GRAY, true);
  canvas.ellipse({p.x - 1, p.y - 1, p.x + 2, p.y + 2});
}

}  // namespace

void TCompNode::Draw(Canvas& canvas, int g, bool /*editMode*/) {
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  for (TCompNode* n = this; n; n = n->next.get()) {
    TSolderPoint* first = n->points.get();
    // The free head node of a design without pins has nothing to mark.
    if (!first) continue;
    if (!first->next) {
      if (OnShownPage(*first->component) && first->component->typeId != CT_USERNOTE) {
        Cross(canvas, PinPixel(*first->component, first->pin, g));
      }
    } else {
      for (TSolderPoint* p = first; p; p = p->next.get()) {
        if (OnShownPage(*p->component)) JunctionDot(canvas, PinPixel(*p->component, p->pin, g));
      }
    }
    TComponentBase& owner = *first->component;
    if (OnShownPage(owner) && owner.owner && owner.owner->Settings().showNodeNum) {
      const CanvasPoint p = PinPixel(owner, first->pin, g);
      canvas.setTextAlign(Canvas::AlignRight, Canvas::AlignBottom);
      canvas.textOut(p.x - 1, p.y - 1, FmtInt(n->number));
    }
  }
  // Faults go on top of the dots. The op-amp marks its own grounded input.
  for (const TConnectionFault& f : faults_) {
    if (f.kind == TConnectionFaultKind::Unconnected ||
        f.kind == TConnectionFaultKind::InputOnGround || !f.component || !OnShownPage(*f.component)) {
      continue;
    }
    const CanvasPoint p = PinPixel(*f.component, f.pin, g);
    DrawFaultNote(canvas, p.x, p.y, ConnectionFaultText(f.kind));
  }
  canvas.restore();
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
}
