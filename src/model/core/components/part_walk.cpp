/*
 * Recursive walk that hands the members of a group's current list to the visitor before the group
 * itself.
 */
#include "part_walk.h"

#include "component_group.h"

void ForEachPart(TComponentBase* first, const std::function<void(TComponentBase&)>& visit) {
  for (TComponentBase* c = first; c; c = c->next) {
    // A group with no current list is still visited itself.
    if (auto* group = dynamic_cast<TComponentGroup*>(c)) {
      if (TComponentLList* list = group->CurrentList()) ForEachPart(list->first, visit);
    }
    visit(*c);
  }
}
