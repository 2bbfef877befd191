// When and what the schematic draws: the skip rule while something moves,
// the cached background with only the damaged part copied back, the moving
// parts on top, and the full drawing otherwise.
#include <algorithm>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "schematic_controller.h"
#include "schematic_grid.h"

using namespace schematic_grid;

std::vector<TComponentBase*> CurrentMembers(TGenFilter& design, TComponentBase* group) {
  std::vector<TComponentBase*> members;
  TComponentBase* head = design.components.head;
  if (!group || group->typeId != CT_GROUP || !head) return members;
  // CL_ALL holds the members of every group's current list; a member's own
  // group is the innermost one FindGroupOf reports.
  for (TComponentBase* c : design.components.list(CL_ALL))
    if (c != group && c->inGroup && head->FindGroupOf(c) == group) members.push_back(c);
  return members;
}

bool SchematicController::HasSelectedAncestor(TComponentBase* c) const {
  TComponentBase* head = design()->components.head;
  if (!head || !c->inGroup) return false;
  for (TComponentBase* g = head->FindGroupOf(c); g; g = g->inGroup ? head->FindGroupOf(g) : nullptr)
    if (g->IsSelected()) return true;
  return false;
}

void SchematicController::RebuildBackgroundCache(bool gridDots) {
  TGenFilter* d = design();
  surface_->paintCacheBackground(gridDots);
  Canvas& cache = surface_->cache();
  for (TComponentBase* c : d->components.list(CL_ALL)) {
    if (c->IsSelected() || HasSelectedAncestor(c)) continue;
    c->Draw(cache, d->editMode);
  }
  backgroundCached = true;
}

CanvasRect SchematicController::DamagedRect() {
  if (floating) {
    GridRect g{10000, 10000, 0, 0};
    floating->ExtendRect(&g);
    return DamageOfGridRect(g);
  }
  if (!selection.empty()) return DamageOfPixelRect(selRect);
  GridRect g{10000, 10000, 0, 0};
  for (TComponentBase* c : design()->components.list(CL_ALL))
    if (c->IsSelected()) c->ExtendRect(&g);
  return DamageOfGridRect(g);
}

void SchematicController::DrawMoving(Canvas& canvas, TComponentBase* c) {
  // Members first, nested groups recursively, then the group on top.
  if (c->typeId == CT_GROUP)
    for (TComponentBase* m : CurrentMembers(*design(), c)) DrawMoving(canvas, m);
  c->Draw(canvas, design()->editMode);
}

// Cards go over everything else of the page, nested groups' cards too.
void SchematicController::DrawCards(Canvas& canvas) { DrawEnclosureCards(*design(), canvas); }

bool SchematicController::Redraw(bool grid) {
  TGenFilter* d = design();
  if (!d || !surface_) return false;
  surface_->syncControls();

  const bool moving = !selection.empty() || handleDrag || floating;
  if (moving && mouseGrid == lastDrawnGrid) return false;
  lastDrawnGrid = mouseGrid;

  const bool gridDots = grid && d->editMode && !dragging;
  if (!backgroundCached) surface_->paintBackground(surface_->visibleRect(), gridDots);

  Canvas& screen = surface_->screen();
  if (((!selection.empty() || handleDrag) && dragging) || floating) {
    if (!backgroundCached) {
      RebuildBackgroundCache(gridDots);
      surface_->copyCache(nullptr);
    } else {
      const CanvasRect damaged = DamagedRect();
      surface_->copyCache(&damaged);
    }
    Canvas& top = surface_->screen();
    if (!selection.empty() || floating) {
      for (TComponentBase* c : selection) DrawMoving(top, c);
    } else {
      for (TComponentBase* c : d->components.list(CL_ALL))
        if (c->IsSelected()) c->Draw(top, d->editMode);
    }
  } else {
    backgroundCached = false;
    d->DrawSchematic(screen, grid);
  }

  Canvas& last = surface_->screen();
  if (d->editMode) {
    if (!(selRect == GridRect{})) {
      last.setPen({COLOR_BLACK, PS_SOLID, 1});
      last.focusRect({selRect.left, selRect.top, selRect.right, selRect.bottom});
    }
  } else {
    DrawCards(last);
  }
  surface_->present();
  return true;
}

void SchematicController::ForceRedraw(bool grid) {
  ForceNextRedraw();
  Redraw(grid);
}
