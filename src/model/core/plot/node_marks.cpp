// Marks the netlist puts on the schematic: unconnected pins, connection
// faults, junctions and node numbers.
#include <cstdlib>
#include <vector>

#include "canvas.h"
#include "core/components/component_array.h"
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

bool Overlap(const CanvasRect& a, const GridRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CanvasRect Moved(const CanvasRect& box, int dx, int dy) {
  return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

// Where a node number goes at its pin: above left of it as long as that
// is clear; else the first corner around the pin that stays on the sheet
// and clear of every part's value label (a pin at the top or left edge,
// a label running past the pin); else a corner moved just off the label
// it meets (a label lying over the pin), not far; else above left.
// Measured in the label font.
CanvasRect NodeNumberBox(Canvas& canvas, CanvasPoint pin, std::string_view text,
                         const std::vector<GridRect>& labels) {
  const CanvasPoint size = canvas.textExtent(text);
  const CanvasRect aboveLeft{pin.x - 1 - size.x, pin.y - 1 - size.y, pin.x - 1, pin.y - 1};
  const int across = size.x + 3, down = size.y + 3;
  const CanvasRect corners[] = {aboveLeft, Moved(aboveLeft, 0, down), Moved(aboveLeft, across, 0),
                                Moved(aboveLeft, across, down)};
  auto met = [&labels](const CanvasRect& box) -> const GridRect* {
    for (const GridRect& label : labels) {
      if (Overlap(box, label)) return &label;
    }
    return nullptr;
  };
  auto fits = [&met](const CanvasRect& box) { return box.left >= 0 && box.top >= 0 && !met(box); };
  for (const CanvasRect& box : corners) {
    if (fits(box)) return box;
  }
  // Some kinds' boxes span a sketch or a card: a number pushed past one of
  // those would lose its pin (or leave the copied picture).
  auto near = [&size](const CanvasRect& moved, const CanvasRect& box) {
    return std::abs(moved.left - box.left) <= 3 * size.y && std::abs(moved.top - box.top) <= 3 * size.y;
  };
  for (const CanvasRect& box : corners) {
    const GridRect* label = met(box);
    if (!label) continue;
    const CanvasRect off[] = {Moved(box, label->left - 1 - box.right, 0),
                              Moved(box, label->right + 1 - box.left, 0),
                              Moved(box, 0, label->top - 1 - box.bottom),
                              Moved(box, 0, label->bottom + 1 - box.top)};
    for (const CanvasRect& moved : off) {
      if (near(moved, box) && fits(moved)) return moved;
    }
  }
  return aboveLeft;
}

// The parts' label boxes on the shown page. A group's box spans from its
// title above its members to its description below them, over its
// members' own labels and pins: its members' boxes stand for it.
std::vector<GridRect> ShownLabelBoxes(const TGenFilter& design) {
  std::vector<GridRect> boxes;
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    const GridRect& r = c->labelRect;
    if (c->typeId == CT_GROUP || !OnShownPage(*c)) continue;
    if (r.right > r.left && r.bottom > r.top) boxes.push_back(r);
  }
  return boxes;
}

}  // namespace

void TCompNode::Draw(Canvas& canvas, int g, bool /*editMode*/) {
  canvas.save();
  canvas.setFont(ComponentLabelFont());
  std::vector<GridRect> labels;
  bool labelsTaken = false;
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
      // The parts have drawn their labels by now (the first pass).
      if (!labelsTaken) labels = ShownLabelBoxes(*owner.owner);
      labelsTaken = true;
      const std::string text = FmtInt(n->number).str();
      const CanvasRect box = NodeNumberBox(canvas, PinPixel(owner, first->pin, g), text, labels);
      canvas.setTextAlign(Canvas::AlignLeft, Canvas::AlignTop);
      canvas.textOut(box.left, box.top, text);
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
