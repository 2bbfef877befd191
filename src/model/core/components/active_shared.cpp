#include "active_shared.h"

#include "core/document/gen_filter.h"

bool OpenEditorAt(TComponentBase& part, AppContext::EditAction action, int x, int y) {
  if (!part.owner || part.page != part.owner->page || !part.PtInBounds(x, y)) return false;
  AppContext& app = part.context();
  app.closeActiveComponentDialog();
  // The UI places its window at the mouse or at the bounds, by kind.
  app.openComponentEditor(part, action, x, y);
  return true;
}

void SetBoundsAroundOrigin(TComponentBase& part, int halfSize) {
  const int g = part.gridScale;
  const GridPoint o = part.pt[0];
  part.bounds = {(o.x - halfSize) * g, (o.y - halfSize) * g, (o.x + halfSize) * g,
                 (o.y + halfSize) * g};
}

void SetStraightLead(TComponentBase& part, int pin, GridPoint to) {
  const GridPoint o = part.pt[0];
  const GridPoint end = part.RotatePoint(part.pt[pin].x, part.pt[pin].y);
  const GridPoint stop = part.RotatePoint(to.x, to.y);
  const GridPoint stopAbs{o.x + stop.x, o.y + stop.y};
  // Three points like every lead; the last repeats so the lead ends at `to`.
  part.leads[pin] = {GridPoint{o.x + end.x, o.y + end.y}, stopAbs, stopAbs};
  part.leadCount[pin] = 3;
}
