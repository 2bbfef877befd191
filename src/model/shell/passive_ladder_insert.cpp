/*
 * Draws a planned ladder into the design as ordinary components. The plan is made and checked
 * against the component limit first, then the parts are placed one by one and the circuit is
 * rebuilt. The schematic's selection carries the new parts from the placing loop to the optional
 * grouping step, so it has to be emptied before the first part is placed.
 */
#include "passive_ladder_insert.h"

#include <algorithm>

#include "core/components/component_array.h"
#include "core/components/component_group.h"
#include "core/components/passive_component.h"
#include "core/document/app_context.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "dsp/passive_ladder.h"
#include "schematic_controller.h"

namespace {

// Pins 0, 1 and 2 take the plan's positions as they are, while points 9 and 10 are shifted from
// where creation put them. Returns null when the type cannot be created.
TComponentBase* Place(TGenFilter& design, const LadderPart& plan) {
  TComponentBase* c = CreateComponent(plan.typeId, &design);
  if (!c) return nullptr;
  c->pt[0] = plan.origin;
  c->rot = plan.rot;
  c->pt[1] = plan.pin1;
  if (plan.hasPin2) c->pt[2] = plan.pin2;
  c->pt[9].x += plan.label0Shift.x;
  c->pt[9].y += plan.label0Shift.y;
  c->pt[10].x += plan.label1Shift.x;
  c->pt[10].y += plan.label1Shift.y;
  c->gname = plan.gname;
  // A plan value of 0 or less leaves the value the part was created with.
  if (auto* part = dynamic_cast<TPassiveComponent*>(c); part && plan.value > 0)
    part->current().val = plan.value;
  c->SetPage(design.page);
  c->UpdateGeometry();
  design.components.Append(c);
  // Filed at once, so the next part of its type numbers after it.
  design.components.Rebuild();
  return c;
}

// Moves the selected parts out of the design into one group. The selection must not be empty,
// because its first part supplies the provisional origin.
void GroupSelection(SchematicController& schematic, TGenFilter& design, const LadderSpec& spec) {
  TComponentGroup* group = TComponentGroup::Create(&design);
  if (!group) return;
  group->wizardType = TComponentGroup::WT_PASSIVE_HPLP;
  TComponentLList& list = group->AddList();
  list.nickName = LadderGroupName(spec);
  for (TComponentBase* c : schematic.selection) {
    design.RemoveComponent(c, false, nullptr);
    c->ClearSelection();
    list.Append(c);
  }
  group->page = design.page;
  // The extent is measured from a provisional origin, then the origin moves to its centre: edges
  // at 10 and 30 give x = 20, and the labels start at -10 from there.
  group->pt[0] = schematic.selection.front()->pt[0];
  group->UpdateExtent();
  const GridRect e = group->extent;
  group->pt[0] = {(e.left + e.right) / 2, (e.top + e.bottom) / 2};
  // The labels start at the group's left edge, below its parts.
  const int halfWidth = (e.right - e.left) / 2;
  group->pt[9] = {-halfWidth, 18};
  group->pt[10] = {-halfWidth, 19};
  group->UpdateGeometry();
  design.components.Append(group);
  design.components.Rebuild();
  schematic.ClearSelectionList();
  group->selected[0] = true;
  schematic.AddToSelection(group);
  schematic.RebuildCircuit();
  schematic.UpdateSelectionRect();
}

}  // namespace

bool InsertLadder(SchematicController& schematic, const LadderSpec& spec) {
  TGenFilter* design = schematic.design();
  if (!design) return false;
  // The flags are cleared while the list still names the components; once it is empty they could
  // not be reached through it.
  for (TComponentBase* c : schematic.selection) c->ClearSelection();
  schematic.ClearSelectionList();
  const std::vector<LadderPart> plan = PlanLadder(spec, schematic.insertPos.x, schematic.insertPos.y);
  if (plan.empty()) {
    design->modified = true;
    return false;
  }
  // The group takes a slot of its own: five grouped parts need six. Checking before the loop
  // avoids a half-drawn ladder.
  const int needed = static_cast<int>(plan.size()) + (spec.group ? 1 : 0);
  if (design->components.liveCount + needed > TComponentArray::kCapacity) {
    design->context().prompter().warning("Max number of components reached", "Create component");
    return false;
  }
  for (const LadderPart& part : plan) {
    TComponentBase* c = Place(*design, part);
    if (!c) break;
    c->selected[0] = true;
    schematic.AddToSelection(c);
  }
  design->components.Rebuild();
  schematic.UpdateSelectionRect();
  design->modified = true;
  schematic.RebuildCircuit();
  // Runs last because it gathers its parts from the selection filled above.
  if (spec.group) GroupSelection(schematic, *design, spec);
  schematic.pendingRedraw = true;
  return true;
}
