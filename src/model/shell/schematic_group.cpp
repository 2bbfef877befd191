// Group and ungroup: selected components become the first member list of
// a new group, and a group's current members take its place again.
#include "core/document/app_context.h"
#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/components/component_group.h"
#include "core/components/component_types.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "schematic_controller.h"

namespace {

bool KeptOutOfGroups(int typeId) {
  return typeId == CT_USERNOTE || typeId == CT_CONNECTOR || typeId == CT_DRIVER ||
         typeId == CT_TSDRIVER || typeId == CT_BAFFLE;
}

}  // namespace

void SchematicController::Group() {
  TGenFilter* d = design();
  if (!d || selection.empty()) return;
  d->modified = true;
  for (TComponentBase* c : selection) {
    if (KeptOutOfGroups(c->typeId)) {
      context_.prompter().warning(
          "Driver units, loudspeaker units, connectors or baffles cannot be included in a component group",
          "Group error");
      return;
    }
  }
  // Through the factory, so the component limit holds.
  TComponentGroup* group = TComponentGroup::Create(d);
  if (!group) return;
  TComponentLList& list = group->AddList();
  for (TComponentBase* c : selection) {
    d->RemoveComponent(c, false, nullptr);
    c->ClearSelection();
    list.Append(c);
  }
  group->page = d->page;
  group->pt[0] = selection.front()->pt[0];
  group->UpdateExtent();
  group->pt[0] = {(group->extent.left + group->extent.right) / 2,
                  (group->extent.top + group->extent.bottom) / 2};
  group->UpdateGeometry();
  d->components.Append(group);
  d->components.Rebuild();
  ClearSelectionList();
  UpdateSelectionRect();
  ForceRedraw(true);
}

void SchematicController::Ungroup() {
  TGenFilter* d = design();
  if (!d) return;
  Prompter& prompter = context_.prompter();
  if (selection.size() > 1) {
    prompter.warning("Select only one group to ungroup", "");
    return;
  }
  auto* group = selection.empty() ? nullptr : dynamic_cast<TComponentGroup*>(selection.front());
  if (!group) {
    prompter.warning("You must select a group to ungroup", "");
    return;
  }
  d->modified = true;
  const char* question =
      group->wizardType != 0
          ? "Wizard functionality is lost if you ungroup,\nmoreover only the current component set is "
            "preserved.\nDo you wish to proceed"
          : "Only the current component set is preserved if you ungroup.\nDo you wish to proceed";
  if (prompter.question(question, "Ungroup", Prompter::Buttons::YesNo) != Prompter::Answer::Yes) return;

  // Windows may be bound to the group or to members of its other lists,
  // which go with it; no part may keep referring to one of them.
  context_.closeActiveComponentDialog();
  std::vector<TComponentBase*> doomed{group};
  for (int i = 0; i < group->ListCount(); ++i) {
    TComponentLList& list = group->List(i);
    if (&list == group->CurrentList()) continue;
    TComponentGroup::CollectListMembers(list, doomed);
  }
  TComponentArray& chain = d->components;
  d->DropParts(doomed, [&] {
    TComponentBase* before = nullptr;
    for (TComponentBase* c = chain.head; c && c != group; c = c->next) before = c;
    TComponentBase* first = group->Ungroup();
    // Unlinking also makes the array look its chain's end up afresh.
    chain.Unlink(group);
    if (first) {
      // The members take the group's place in the chain.
      TComponentBase* last = first;
      while (last->next) last = last->next;
      TComponentBase*& link = before ? before->next : chain.head;
      last->next = link;
      link = first;
    }
  });
  group->ReleaseData();
  delete group;
  chain.ClearSelection();
  ClearSelectionList();
  chain.Rebuild();
  UpdateSelectionRect();
  ForceRedraw(true);
}
