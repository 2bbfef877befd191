// The whole schematic of the shown page: parts, node marks, references.
#include "canvas.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/document/gen_filter.h"
#include "core/circuit/netlist.h"

void TGenFilter::DrawSchematic(Canvas& canvas, bool drawNodes) {
  const auto& all = components.list(CL_ALL);
  for (TComponentBase* c : all) c->Draw(canvas, editMode);
  // Kinds may leave any pen or brush behind; the marks start from a known state.
  canvas.setBrush(COLOR_BLACK, true);
  canvas.setPen({COLOR_BLACK, PS_SOLID, 1});
  canvas.setBrush(COLOR_WHITE, true);
  if (drawNodes && nodes) nodes->Draw(canvas, 6, editMode);
  for (TComponentBase* c : all) c->DrawReference(canvas, editMode);
}
