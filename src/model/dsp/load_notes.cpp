#include "load_notes.h"

#include "core/components/component_base.h"
#include "core/document/app_context.h"
#include "core/document/prompter.h"

void WarnRepairedValues(TComponentBase& block, const LoadNotes& notes) {
  if (notes.empty() || !block.owner) return;
  std::string list;
  for (const std::string& note : notes) list += (list.empty() ? "" : ", ") + note;
  block.context().prompter().warning("The component " + block.nickName + " holds invalid values: " + list + ".",
                                     "Load component");
}
