// The drawing every component kind shares: leads, symbol, edit handles,
// the shorted-part mark, then the kind's own labels.
#include <string>

#include "core/plot/canvas.h"
#include "component_base.h"
#include "core/plot/fault_mark.h"
#include "kind_roles.h"
#include "core/document/gen_filter.h"
#include "opaque_component.h"
#include "passive_component.h"

namespace {

std::string RotationSuffix(int rot) { return std::to_string(((rot % 4) + 4) % 4); }

CanvasRect BoxAround(int x, int y, int lo, int hi) { return {x + lo, y + lo, x + hi, y + hi}; }

}  // namespace

// The circuit kinds' symbols at the current rotation (and, for a switch,
// its state).
std::string TComponentBase::SymbolName() const {
  const bool h = LiesHorizontal();
  switch (typeId) {
    case CT_SWITCH: {
      const auto* part = dynamic_cast<const TPassiveComponent*>(this);
      const bool closed = part && part->current().swmode != 0;
      return std::string(closed ? "sw_short" : "sw_open") + (h ? "_h" : "_v");
    }
    case CT_RESISTOR: return h ? "resistorh" : "resistorv";
    case CT_INDUCTOR: return h ? "inductorh" : "inductorv";
    case CT_CAPACITOR: return h ? "capacitorh" : "capacitorv";
    case CT_COMPLEXZ: return h ? "zcomplexh" : "zcomplexv";
    case CT_TRAFO: return "trafov";
    case CT_TRAFO3: return "trafov3";
    case CT_GENERATOR: return "generator";
    case CT_OPAMP: return "op_" + RotationSuffix(rot);
    case CT_SUM2: return "sum_2_rot_" + RotationSuffix(rot);
    case CT_SUM3: return "sum_3_rot_" + RotationSuffix(rot);
    case CT_DELAY: return "delay_rot_" + RotationSuffix(rot);
    case CT_GAIN: return "amp_rot_" + RotationSuffix(rot);
    case CT_GND: return "gnd";
    case CT_CONNECTOR: return "connector";
    default: return {};
  }
}

void TComponentBase::Draw(Canvas& canvas, bool editMode) {
  // A kind still kept as file text has nothing to show.
  if (dynamic_cast<const OpaqueComponent*>(this)) return;
  if (owner && page != owner->page) return;
  if (roles().drawnByEnclosureCard && !editMode && IsInEnclosureCard(owner)) return;

  const int g = gridScale;
  UpdateGeometry();
  const bool anySelected = IsSelected();
  canvas.setPen({anySelected ? COLOR_RED : COLOR_BLACK, PS_SOLID, 1});
  for (int i = 1; i <= lastPinIndex; ++i) {
    if (leadCount[i] < 1) continue;
    canvas.moveTo(leads[i][0].x * g, leads[i][0].y * g);
    for (int j = 1; j < leadCount[i]; ++j) canvas.lineTo(leads[i][j].x * g, leads[i][j].y * g);
  }

  const int ox = pt[0].x * g;
  const int oy = pt[0].y * g;
  if (typeId == CT_WIRE) {
    // The wire's own stroke keeps a lone wire visible where its leads meet.
    if (rot != 0) {
      canvas.moveTo(ox, oy - 1);
      canvas.lineTo(ox, oy + 2);
    } else {
      canvas.moveTo(ox - 1, oy);
      canvas.lineTo(ox + 1, oy);
    }
  }

  if (typeId != CT_GROUP) {
    const std::string symbol = SymbolName();
    if (!symbol.empty()) {
      canvas.drawSymbol(symbol, ox, oy);
    }
  }

  if (editMode && !inGroup) {
    // Handles: a circle at each pin end, a square on the origin.
    canvas.setBrush(COLOR_WHITE, false);
    for (int i = 1; i <= lastPinIndex; ++i) {
      const GridPoint p = GetPinPos(i);
      canvas.setPen(selected[i] ? TPen{COLOR_RED, PS_SOLID, 3} : TPen{COLOR_GRAY, PS_SOLID, 1});
      canvas.ellipse(BoxAround(p.x * g, p.y * g, -5, 6));
    }
    canvas.setPen(selected[0] ? TPen{COLOR_RED, PS_SOLID, 3} : TPen{COLOR_BLACK, PS_SOLID, 1});
    if (typeId == CT_GROUP) {
      canvas.setPen({canvas.pen().color, PS_SOLID, 5});
      canvas.rectangle(BoxAround(ox, oy, -8, 9));
    } else {
      canvas.rectangle(BoxAround(ox, oy, -6, 6));
    }
  }

  if (editMode && typeId != CT_WIRE) {
    canvas.setBrush(COLOR_WHITE, false);
    for (int k = 0; k < labelCount && k < 3; ++k) {
      const GridPoint p = GetLabelPos(k);
      if (labelSelected[k]) {
        canvas.setPen({COLOR_RED, PS_SOLID, 3});
      } else {
        canvas.setPen({COLOR_PURPLE, PS_SOLID, typeId == CT_GROUP ? 2 : 1});
      }
      canvas.ellipse(BoxAround(p.x * g, p.y * g, -4, 5));
    }
  }

  const bool shortable = typeId >= CT_RESISTOR && typeId <= CT_CAPACITOR;
  if (shortable && lastPinIndex >= 2 && nodeOfPin[1] == nodeOfPin[2]) {
    // Both ends on one node: the part carries nothing and the solver skips it.
    for (int i = 1; i <= 2; ++i) {
      const GridPoint p = GetPinPos(i);
      DrawFaultRing(canvas, p.x * g, p.y * g);
    }
  }

  canvas.setBrush(COLOR_WHITE, true);
  labelRect = {};
  DrawLabels(canvas, editMode);
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
}
